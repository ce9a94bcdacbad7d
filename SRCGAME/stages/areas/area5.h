// Area module 5: a district of 81 sections whose stage data is loaded whole with the stage (no streaming).
// It draws the player's section and those visible from it, keeps exactly their objects alive, and has two
// kinds of its own: a scenery object with a looping motion and a gate that opens for the player. Its
// column of the area-mode table.
#pragma once

#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areas/areaModuleTable.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageObject.h"

struct ZbMotion;
struct UvAnimTable;

constexpr s32 kArea5Sections = 81;
constexpr s32 kArea5ReactiveTypes = 17;

s32 areaInit5(TaskRecord* task);
s32 areaExit5(TaskRecord* task);
s32 areaSetup5(TaskRecord* task);
s32 areaEnd5(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec5(TaskRecord* task);
s32 areaDisp5(TaskRecord* task);
s32 areaDraw5(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery5(s32 section);

// The module's tables: the program's own, and the one in use (tests point it at a kit-made record).
const AreaModuleTable& area5TableBuiltIn();
const AreaModuleTable*& area5Table();

// The section hook (new section, old section) and the objects switch it runs.
void area5SectionChanged(s32 now, s32 before);
void area5SectionObjectsSwitch(TaskRecord* area, s32 now, s32 before);
void area5SectionObjectsCreate(TaskRecord* area, s32 section);
void area5SectionObjectsKill(TaskRecord* area, s32 section);
// The module handler of placement command 9: module 5's actor tables have no motions, so none is made.
void area5ActorCreate(PlacementWord* parameters);

// The kinds of module 5 (in area5Kinds.cpp).
constexpr s32 kLoopScenerySize = 180;
constexpr s32 kGateSize = 216;
struct LoopScenery {
  TaskRecord task;
  s32 state;
  s32 flags;
  ScaledPlacement* record;
  Point3 position;
  s32 angle[3];
  Point3 scale;
  ObjectNode* tree;
  TextureList* textures;
  const ZbMotion* motion;
  float frame;
};
static_assert(sizeof(LoopScenery) <= kLoopScenerySize);

struct Gate {
  StageObject head;                 // sound: slot 1
  SoundEffectTaskRecord* slots[3];  // slots 2 to 4
  UvAnimTable* uvAnim;
};
static_assert(sizeof(Gate) == kGateSize);

// Scenery with a looping motion; the flag word is ORed into its flags (0x04: drawn in Simple mode).
TaskRecord* area5LoopSceneryCreate(TaskRecord* parent, ScaledPlacement* record, s32 flags);
// The gate of type 10.
TaskRecord* area5GateCreate(TaskRecord* parent, ScaledPlacement* record);
