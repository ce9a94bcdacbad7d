// Area module 0: the first streamed district. 63 sections in six areas, of which areas 1, 2 and 3 stream
// into the area data slots of the same number while the player moves; the slots switch at four section
// borders and in one camera zone. Its column of the area-mode table, its section hooks, slot switching,
// trigger quads and ambient sounds, and its five object kinds (in area0Kinds.cpp).
#pragma once

#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areas/streamed.h"
#include "SRCGAME/stages/placement.h"

struct MotionRecord;
struct ZbMotion;
struct WarpGate;
struct VolumeTriggerList;

constexpr s32 kArea0Sections = 63;

s32 areaInit0(TaskRecord* task);
s32 areaExit0(TaskRecord* task);
s32 areaSetup0(TaskRecord* task);
s32 areaEnd0(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec0(TaskRecord* task);
s32 areaDisp0(TaskRecord* task);
s32 areaDraw0(DisplayEntry* entry);
// The area data slot that holds a section's data (-1 outside 0 to 63).
s32 areaSlotQuery0(s32 section);
// 2 when the area's data is in memory (areas 0 and 5 are resident), else the area's slot state; 0 for an
// area outside 0 to 5.
s32 areaSlotReady0(s32 area);

// The module's tables: the program's own, and the one in use (tests point it at a kit-made record).
const streamed::StreamedTable& area0TableBuiltIn();
const streamed::StreamedTable*& area0Table();

// Module 0's part of the area task's work area: one contact head per section for the switchable meshes.
struct Area0Work {
  ContactRecord* sectionContacts[kArea0Sections];
};

// The section hook (new, old) and the steps it runs.
void area0SectionChanged(s32 now, s32 before);
void area0SelectVariants(u32 flags);
void area0SectionObjectsSwitch(TaskRecord* area, s32 now, s32 before);
void area0PropsCreate(TaskRecord* area, s32 section);
void area0ObjectsCreate(TaskRecord* area, s32 section);
void area0SlotSwitchBySection(TaskRecord* area, s32 now, s32 before);
void area0SlotSwitchByZone();
// The zone value the zone switching remembers.
s32 area0ZoneValue();

void area0StaticCollisionBuild();
void area0StaticCollisionFree();
void area0CollisionFrame();
void area0SurfaceSound(const ContactRecord* head);
void area0AmbientSounds();
// The ambient-sound frame counter (1 after the set-up).
u32& area0AmbientCounter();

void area0DrawSections();
void area0DrawSection(s32 section);

// The trigger-quad hook: quads 0 to 4 switch the group areas.
void area0QuadCrossed(s32 quad, s32 flags);
void area0GroupsSwitch(s32 groupArea);
void area0GroupsSetup(TaskRecord* area, s32 startArea);

// The module handler of placement command 9.
void area0ActorCreate(PlacementWord* parameters);
// Fills the placement-type table from the types met in the sections' placement lists.
void areaSetObjectFuncs0();
const PlacementTypeTable* area0PlacementTypes();

// The four warp gates and the one-entry volume-trigger list of the interior volume, registered every frame.
const WarpGate* area0WarpGates();

// ---- The kinds (area0Kinds.cpp).
constexpr s32 kArea0DoorSize = 192;
constexpr s32 kArea0CrossingSize = 180;
constexpr s32 kArea0TouchSize = 176;
constexpr s32 kArea0LoopSize = 184;

struct Area0Door {
  TaskRecord task;
  s32 state;  // 0 rest, 1 opening (swinging), 2 open, 3 closing
  PlacementObject* record;
  Point3 position;
  s32 angle[3];
  float scale;
  ObjectNode* tree;
  TextureList* textures;
  const MotionRecord* motion;  // null before the first swing
  const MotionRecord* motions[2];
  CollisionModel* model;
  ContactRecord* contacts;
  float frame;
  float step;
  SoundEffectTaskRecord* sound;
  s32 cue;
  s32 bank;
};
static_assert(sizeof(Area0Door) == kArea0DoorSize);

struct Area0Crossing {
  TaskRecord task;
  s32 state;
  PlacementObject* record;
  Point3 position;
  s32 angle[3];
  float scale;
  ObjectNode* tree;
  TextureList* textures;
  const ZbMotion* motion;
  CollisionMeshModel* mesh;
  ContactRecord* contacts;
  float frame;
  float step;
  SoundEffectTaskRecord* sound;
  s32 cue;
};
static_assert(sizeof(Area0Crossing) == kArea0CrossingSize);

struct Area0Touch {
  TaskRecord task;
  s32 state;
  PlacementObject* record;
  Point3 position;
  s32 angle[3];
  float scale;
  ObjectNode* tree;
  TextureList* textures;
  const ZbMotion* motion;
  CollisionModel* model;
  ContactRecord* contacts;
  float frame;
  SoundEffectTaskRecord* sound;
  s32 cue;
};
static_assert(sizeof(Area0Touch) == kArea0TouchSize);

struct Area0Loop {
  TaskRecord task;
  s32 state;
  PlacementObject* record;
  Point3 position;
  s32 angle[3];
  float scale;
  ObjectNode* tree;
  TextureList* textures;
  const MotionRecord* motion;
  CollisionMeshModel* mesh;
  ContactRecord* contacts;
  float frame;
  float step;
  SoundEffectTaskRecord* sound;
  s32 cue;
  s32 spare;
};
static_assert(sizeof(Area0Loop) == kArea0LoopSize);

// Creators of the placement-type table (parent, record, parameter = sound cue).
TaskRecord* area0PushedDoorCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area0SwingDoorCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area0CrossingCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area0TouchCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area0LoopCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
// The door side test: 1 for the second motion, 0 for the first.
s32 area0DoorSide(const Vector3& direction, s32 angleY);
