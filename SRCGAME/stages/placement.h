// The placement dispatcher: what happens in a stage beyond its fixed geometry, scripted by the placement
// data of the scene record. At the area's set-up it installs the scene's command and trigger lists and runs
// the set-up command list; every frame it evaluates one trigger list in a rotation of nine and runs the
// commands of the entries whose condition is met; when the area ends it removes (end) or forgets (exit)
// what the commands made. Placed objects come as PlacementObject lists that the area modules create
// through their placement-type tables.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageState.h"

constexpr s32 kPlacementCommandLast = 45;

// One parameter or run-time word of a command.
union PlacementWord {
  s32 i;
  u32 u;
  void* p;
};
static_assert(sizeof(PlacementWord) == 4);

// A command (loaded data); lists end with command 0. at[k] is the word at byte offset 4 + 4k.
struct PlacementCommand {
  s32 number;
  PlacementWord at[7];
  PlacementWord& word(s32 offset) { return at[(offset - 4) / 4]; }
  const PlacementWord& word(s32 offset) const { return at[(offset - 4) / 4]; }
};
static_assert(sizeof(PlacementCommand) == 32 && offsetof(PlacementCommand, at) == 4);

// A placed object (loaded data).
struct PlacementObject {
  s32 type;  // index of the module's placement-type table; negative is skipped
  Point3 position;
  s32 angle[3];  // 16-bit units
  u32 flags;
  s32 parameter;       // written from the placement-type table
  TaskRecord* object;  // run time: the object made for the record; the object clears it when destroyed
};
static_assert(sizeof(PlacementObject) == 40 && offsetof(PlacementObject, angle) == 16 &&
              offsetof(PlacementObject, flags) == 28 && offsetof(PlacementObject, parameter) == 32 &&
              offsetof(PlacementObject, object) == 36);

// Trigger list entries (loaded data; the dispatcher writes the run-time words).
struct PlacementCrossing {  // ends at a null quad
  TriggerQuad* quad;
  u32 initialMask;
  u32 mask;  // run time
  s32 hold;  // tested only while 0
  PlacementCommand* list;
};
struct PlacementSpray {  // ends at kind 0
  s32 kind;              // 1 graffiti spot, 2 enemy-group target
  s32 spot;
  s32 area;
  PlacementCommand* command;  // a command 3 (kind 2)
  s32 armed;                  // run time
  PlacementCommand* list;
};
struct PlacementCount {  // ends at a negative threshold
  s32 threshold;
  s32 index;  // 0 to 5 an area's required sprayed count, 6 the total
  PlacementCommand* list;
};
struct PlacementSkater {      // ends at a null command
  PlacementCommand* command;  // a command 12
  s32 fired;                  // run time
  s32 word8;
  PlacementCommand* list;
};
struct PlacementScore {  // ends at a negative threshold
  s32 threshold;
  PlacementCommand* list;
};
struct PlacementGroup {       // group-step and group-cleared entries; end at a null command
  PlacementCommand* command;  // a command 2 or 3
  s32 unused;
  s32 fired;  // run time
  PlacementCommand* list;
};
struct PlacementRoute {       // ends at a null command
  PlacementCommand* command;  // a command 31
  s32 fired;                  // run time
  PlacementCommand* list;
};
static_assert(sizeof(PlacementCrossing) == 20 && sizeof(PlacementSpray) == 24 && sizeof(PlacementCount) == 12 &&
              sizeof(PlacementSkater) == 16 && sizeof(PlacementScore) == 8 && sizeof(PlacementGroup) == 16 &&
              sizeof(PlacementRoute) == 12);
static_assert(offsetof(PlacementCrossing, list) == 16 && offsetof(PlacementSpray, armed) == 16 &&
              offsetof(PlacementSpray, list) == 20 && offsetof(PlacementSkater, list) == 12 &&
              offsetof(PlacementGroup, fired) == 8 && offsetof(PlacementRoute, list) == 8);

// A placement-type table: per type a creator and its parameter (-1 when the kind takes none). A creator
// answers the object task or null.
using PlacementCreator = TaskRecord* (*)(TaskRecord* parent, PlacementObject* record, s32 parameter);
struct PlacementType {
  PlacementCreator creator;
  s32 parameter;
};
struct PlacementTypeTable {
  const PlacementType* types;
  s32 count;
};
// Creates the object of every record of the null-ended list that has a type the table knows and no object
// yet; parent task 2215, type 1 the area task.
void placementObjectsCreate(TaskRecord* areaTask, const PlacementTypeTable* table, PlacementObject* const* list);

// The object id pools (of the dynamic pool 1181 to 2204).
constexpr s32 kIdMotionActorFirst = 1181, kIdMotionActorLast = 1244;
constexpr s32 kIdInnerPropFirst = 1245, kIdInnerPropLast = 1308;
constexpr s32 kIdPlacedFirst = 1309, kIdPlacedLast = 1564;
constexpr s32 kIdSparkFirst = 1629, kIdSparkLast = 1692;
constexpr s32 kIdObjectFirst = 1693, kIdObjectLast = 1948;
constexpr s32 kIdGroupObjectFirst = 1949, kIdGroupObjectLast = 2204;

constexpr TaskId kTaskIdNoticePanel = 90;
constexpr TaskId kTaskIdMessageWindow = 86;
constexpr TaskId kTaskIdRouteGuide = 2558;
constexpr s32 kSkaterHolderSize = 108;
constexpr s32 kMoverTimerSize = 112;

// The module command handler: makes the module object of a command 9 (given the address of its +4) and
// stores it in the command's +28.
using PlacementModuleHandler = void (*)(PlacementWord* parameters);

void placementSetup(TaskRecord* areaTask, PlacementModuleHandler handler);
// Runs a command list (null runs nothing); answers the last command number read (0).
s32 placementRunCommands(TaskRecord* areaTask, PlacementCommand* list);
void placementExec(TaskRecord* areaTask);
// Removes what the commands made.
void placementEnd(TaskRecord* areaTask);
// Forgets what the commands made without removing it (its parents go with the area).
void placementExit(TaskRecord* areaTask);

// The deferred lists' trigger word (players' scripts write 0, 1 or 2 into it).
s32* placementTriggerWord();
// The three placement event words: 0 set by a recorded-input player when its stream ends, 1 and 2 set when
// deferred list 1 or 2 has run.
s32* placementEventFlags();
// The go signal the scripted skaters wait for.
s32 placementGoSignal();
// Drops pickup kind 0 to 3 of the current area at the position.
void pickupDrop(const Point3* position, s32 kind);

// The collectibles of the stage for the results: how many were left at the set-up, how many were taken.
s32 placementCollectibleTotal();
s32 placementCollectibleTaken();
// A collectible was taken.
void placementCollectibleTake();

// The random mover timer's exec (task 2220).
void placementMoverTimerExec(TaskRecord* task);

// The rotation counter (never reset).
u32 placementRotation();
