// Area module 2: the third streamed district. 46 sections in six areas streamed through two slots; its
// placement lists are scaled records whose objects it makes by type, some of which live for the whole
// stage; six sections' static lists are swapped at set-up by the scene's area flags; trigger quads drive its
// slot switching, groups, path vehicles and session events; each section has its own draw range. Its column
// of the area-mode table, its tables (area2Table.cpp) and its object kinds (area2Kinds.cpp).
#pragma once

#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areas/streamed.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageObject.h"

struct MotionRecord;
struct ZbMotion;
struct WarpGate;
struct UvAnimTable;

constexpr s32 kArea2Sections = 46;
constexpr s32 kArea2Swaps = 6;
constexpr s32 kArea2ExtraDefs = 10;
constexpr s32 kArea2Quads = 40;
constexpr s32 kArea2Paths = 4;
constexpr s32 kArea2VehicleRows = 8;
constexpr s32 kArea2Ambients = 4;
constexpr s32 kArea2PropRows = 13;
constexpr s32 kArea2Actors = 12;
constexpr s32 kArea2ActorMotions = 4;
constexpr s32 kArea2CueTypes = 70;  // types with a cue of their own; at and above: none

s32 areaInit2(TaskRecord* task);
s32 areaExit2(TaskRecord* task);
s32 areaSetup2(TaskRecord* task);
s32 areaEnd2(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec2(TaskRecord* task);
s32 areaDisp2(TaskRecord* task);
s32 areaDraw2(DisplayEntry* entry);
// The area of a section (-1 outside 0 to 45).
s32 areaSlotQuery2(s32 section);
// Folds an area into one of the module's two streamed slots: areas 0, 3 and 4 give 1, the others 0.
s32 area2SlotForQuery(s32 area);
// Areas 0, 3 and 4 answer slot 1's state, 1 and 2 slot 0's, area 5 is always ready (2); 0 outside 0 to 5.
s32 areaSlotReady2(s32 area);

// ---- The module's tables (loaded-data addresses, 0 for none, and the module's own values).

// The per-type tables of one list (each `types` entries): model tree, texture list, collision definition,
// UV animation table.
struct Area2TypeTables {
  u32 models, textures, collisions, uvAnims;
  s32 types;
};
struct Area2VehicleRow {
  s32 path;
  s32 startFrame;
};
struct Area2Ambient {
  s32 bank, cue;
  Point3 point;
  float rangeSq;
};
struct Area2Table {
  s32 sectionCount;
  u32 sections;     // StageSection per section
  u32 cameraZones;  // CameraZoneTable
  s32 areaSizes[6];
  s32 areaOfSection[kArea2Sections];
  float drawRange[kArea2Sections];  // squared
  // Per section the address of its scenery A, scenery B, static objects and animated scenery (record
  // arrays) and its first and second placement lists (null-ended pointer lists).
  u32 sceneryA, sceneryB, statics, animated, firstLists, secondLists;
  Area2TypeTables sceneryATypes, sceneryBTypes, staticTypes, animatedTypes, firstTypes, secondTypes;
  s32 swapSections[kArea2Swaps];  // bound to area-flag bits 0 to 5 in this order
  u32 swapLists[kArea2Swaps];     // the replacement static lists
  u32 extraDefs[kArea2ExtraDefs];
  u32 quads;  // null-ended TriggerQuad pointer list
  u32 regions;
  u32 colorTable, lightTable;
  u32 sky[2];  // sky models 1 and 3
  u32 skyTextures;
  u32 effects[7];
  u32 collision;
  u32 spotTable;
  u32 typeMotions[kArea2CueTypes];  // the first lists' ZbMotion by type (0: none)
  u32 secondMotion;                 // the second lists' type 6
  u32 pathMotions[kArea2Paths];
  Area2VehicleRow vehicleRows[kArea2VehicleRows];
  u32 vehicleTree, vehicleTextures, vehicleModel, vehicleMeshEarly, vehicleMeshLate;
  u32 machineModel;
  u32 spinMotions[3];
  Area2Ambient ambients[kArea2Ambients];
  streamed::ReactiveRow props[kArea2PropRows];
  streamed::ActorRow actors[kArea2Actors];
  u32 actorMotions[kArea2ActorMotions];
};

// The program's tables and the one in use (tests point it at a kit-made record).
const Area2Table& area2TableBuiltIn();
const Area2Table*& area2Table();

// The area task's work area: one contact head per section for the swapped meshes, the four ambient sounds,
// the module's 188-byte block.
constexpr s32 kArea2BlockBytes = 188;
struct Area2Work {
  ContactRecord* sectionContacts[kArea2Sections];
  SoundEffectTaskRecord* ambient[kArea2Ambients];
  void* block;
};

// A swap record {active flag, section, replacement static list, the section's own static list}.
struct Area2Swap {
  s32 active;
  s32 section;
  ScaledPlacement* replacement;
  ScaledPlacement* own;
};
const Area2Swap* area2Swaps();

// ---- Steps of the column.
// The first and second lists' motions by type (flag 0x04), the lists' back pointers forgotten, the three
// draw ranges saved.
void area2ParamsAssign();
void area2SwapReset();
void area2SwapApply(u32 flags);
void area2SwapRestore();
void area2ExtraCollisionBuild();
void area2ExtraCollisionFree();
void area2CollisionFrame();
void area2StageCollisionFrame();
void area2DrawSections();
void area2DrawSection(s32 section);
void area2SectionChanged(s32 now, s32 before);
void area2SectionObjectsSwitch(TaskRecord* area, s32 now, s32 before);
void area2ObjectsCreate(TaskRecord* area, s32 section);
void area2ObjectsKill(TaskRecord* area, s32 section);
void area2FixedObjectsCreate();
void area2SecondObjectsCreate(TaskRecord* area, s32 section);
void area2SecondObjectsKill(TaskRecord* area, s32 section);
void area2PropsCreate(TaskRecord* area, s32 section);
void area2PropsKill(TaskRecord* area, s32 section);
// The sound cue of a placed type (-1 for none, and outside 0 to 69) and its bank.
s32 area2TypeCue(s32 type);
s32 area2TypeBank(s32 type);
// Bank 17 for cues 7, 8 and 12, bank 16 for 27 to 34 and 42 to 44; nothing for any other cue.
SoundEffectTaskRecord* area2PlaySound(TaskRecord* object, s32 cue, const Point3* point);

// The trigger-quad hook (the quad's index in the list; forward while bit 0x10000 of the flags is clear).
void area2QuadCrossed(s32 quad, s32 flags);
void area2SlotSwitchByQuad(s32 quad, bool forward);
void area2VehiclesByQuad(s32 quad, bool forward);
void area2GroupsSwitch(s32 quad, bool forward);
void area2GroupsStart(s32 groupArea);
void area2VehiclesBySection();
void area2AmbientSounds();
u32& area2AmbientCounter();
// The module handler of placement command 9.
void area2ActorCreate(PlacementWord* parameters);
const WarpGate* area2WarpGates();

// ---- The kinds (area2Kinds.cpp).

// Sizes: the records share the stage object head (200 bytes), so each is larger than the kind's own
// record would need.
struct Area2Object {
  StageObject head;   // motion: the record's ZbMotion; model: the collision model; mesh: the mesh
  u32 flags;          // bit 0: the signal given / hidden; the vanishing model's mode word
  ObjectNode* tree2;  // unused by most
  CollisionModel* model2;
  ContactRecord* contacts2;
  UvAnimTable* uvAnim;
  Vector3 velocity;
  s32 spin[3];
  float lastFrame;
};

// Creators (parent, scaled record, cue): null when no id is free (the record keeps a null back pointer).
TaskRecord* area2ProximityDoorCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue);
TaskRecord* area2ContactModelCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue);
TaskRecord* area2SignalPlatformCreate(TaskRecord* parent, ScaledPlacement* record);
TaskRecord* area2PosedMachineCreate(TaskRecord* parent, ScaledPlacement* record);
TaskRecord* area2HingedDoorCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue);
TaskRecord* area2MachineCreate(TaskRecord* parent, ScaledPlacement* record);
TaskRecord* area2BlinkModelCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue);
TaskRecord* area2SpinPropCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue);
TaskRecord* area2FacingModelCreate(TaskRecord* parent, ScaledPlacement* record);
TaskRecord* area2KickPropCreate(TaskRecord* parent, ScaledPlacement* record, s32 cue);
TaskRecord* area2DecorationCreate(TaskRecord* parent, ScaledPlacement* record);
TaskRecord* area2VanishModelCreate(TaskRecord* parent, ScaledPlacement* record, u32 mode);

// The signal platform kept in the module's signal slot (null when none lives).
TaskRecord*& area2SignalSlot();
// Shows the signal platform: sets bit 0 of its flags word (an event-script command calls it).
void area2ObjectSignal();

// The path vehicles: the request of a row (0 to 7; others make nothing) under a parent, and each path's
// busy byte and vehicle.
void area2VehicleRequest(TaskRecord* parent, s32 row);
s32 area2PathBusy(s32 path);
TaskRecord* area2PathVehicle(s32 path);
// Forgets every path (the module's set-up; the vehicles of an earlier stage went with the session).
void area2VehiclesReset();
struct Area2Vehicle {
  TaskRecord task;
  s32 state;
  s32 path;
  ObjectNode* tree;
  TextureList* textures;
  const MotionRecord* motion;
  float frame;
  Point3 position;
  s32 angle[3];
  CollisionModel* model;
  CollisionMeshModel* mesh;
  ContactRecord* contacts;
  ContactRecord* meshContacts;
  SoundEffectTaskRecord* engine;
  s32 horn;
};
constexpr s32 kArea2VehicleSize = 180;
static_assert(sizeof(Area2Vehicle) <= kArea2VehicleSize);
