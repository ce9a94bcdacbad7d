// Area module 4: a district of 71 sections whose stage data is loaded whole with the stage (no streaming),
// with four variant sections chosen by the scene's area flags, trigger volumes that launch the props linked
// to them, and kinds of its own: a pushed door, a fall-over object, a fading object and a vehicle that
// drives along a path motion. Its column of the area-mode table.
#pragma once

#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areas/areaModuleTable.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageObject.h"

struct MotionRecord;

constexpr s32 kArea4Sections = 71;
constexpr s32 kArea4ReactiveTypes = 17;

// Module 4's part of the area task's work area: one contact head per section for the variant meshes.
struct Area4Work {
  ContactRecord* variantContacts[kArea4Sections];
};

s32 areaInit4(TaskRecord* task);
s32 areaExit4(TaskRecord* task);
s32 areaSetup4(TaskRecord* task);
s32 areaEnd4(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec4(TaskRecord* task);
s32 areaDisp4(TaskRecord* task);
s32 areaDraw4(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery4(s32 section);

const AreaModuleTable& area4TableBuiltIn();
const AreaModuleTable*& area4Table();

void area4SectionChanged(s32 now, s32 before);
void area4SectionObjectsSwitch(TaskRecord* area, s32 now, s32 before);
void area4SectionObjectsCreate(TaskRecord* area, s32 section);
void area4SectionObjectsKill(TaskRecord* area, s32 section);
// The module handler of placement command 9: a motion actor from the actor record at +4, kept at +28.
void area4ActorCreate(PlacementWord* parameters);

// The variant slots as they stand (applied flag, section, alternative list, regular list).
const AreaVariantSlot* area4Variants();
// Puts every applied slot's regular list back, frees its meshes and clears the four flags.
void area4VariantsEnd();

// The kinds of module 4 (in area4Kinds.cpp).
constexpr s32 kPushedDoorSize = 216;
constexpr s32 kFallOverSize = 200;  // the shared head is larger than the 196 bytes of a record of its own
constexpr s32 kFadingSize = 208;
constexpr s32 kPathMoverSize = 184;
struct PushedDoor {
  StageObject head;  // mesh: the first mesh; contacts: the model's
  CollisionMeshModel* mesh2;
  ContactRecord* meshContacts[2];
  float sign;
};
static_assert(sizeof(PushedDoor) == kPushedDoorSize);

struct Fading {
  StageObject head;
  float alpha;
  s32 spare;
};
static_assert(sizeof(Fading) == kFadingSize);

struct PathMover {
  TaskRecord task;
  s32 state;
  s32 slot;
  ObjectNode* tree;
  TextureList* textures;
  const MotionRecord* motion;
  float frame;
  float speed;
  Point3 root;
  s32 rootAngle[3];
  CollisionModel* model;
  CollisionMeshModel* mesh;
  ContactRecord* contacts;
  ContactRecord* meshContacts;
  SoundEffectTaskRecord* sound;
  s32 warned;
};
static_assert(sizeof(PathMover) == kPathMoverSize);

TaskRecord* area4PushedDoorCreate(TaskRecord* parent, ScaledPlacement* record, u32 soundWord);
TaskRecord* area4FallOverCreate(TaskRecord* parent, ScaledPlacement* record, u32 soundWord);
TaskRecord* area4FadingCreate(TaskRecord* parent, ScaledPlacement* record, u32 soundWord);
// The current section's hiding of the fall-over objects: sections 15, 20, 23, 27, 29, 31 and 38.
bool area4FallOverHidden(s32 section);

// Starts module 4's path mover in slot 0 or 1 (others refused) at a start frame and speed; nothing while the
// slot holds a mover, task 2215 is missing or no id is free.
void area4MoverCreate(s32 slot, float startFrame, float speed);
// The mover of a slot (null for none).
TaskRecord* area4Mover(s32 slot);
