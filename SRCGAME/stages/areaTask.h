// The area task (id 98): the one task that runs a stage. Its behaviour comes from one of the seven area
// modules, each a column of the area-mode table; the task makes the area sub-tasks under which the stage's
// objects live, runs the module's set-up once, its exec every frame until the module ends the area, then
// its end entry, and its exit entry when the task is deleted.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdSession = 25;
constexpr TaskId kTaskIdObjectRoot = 26;
constexpr TaskId kTaskIdArea = 98;
constexpr s32 kAreaTaskSize = 1796;
constexpr s32 kAreaTaskFlags = kTaskRunEventCamera;
constexpr s32 kAreaModuleCount = 7;

// The area sub-tasks (plain parent tasks) and the two fixed ids of the area's life made elsewhere.
constexpr TaskId kTaskIdCanGroups = 2207;
constexpr TaskId kTaskIdCollectGroups = 2208;
constexpr TaskId kTaskIdTokenGroups = 2209;
constexpr TaskId kTaskIdSpotGroups = 2210;
constexpr TaskId kTaskIdEnemyGroups = 2211;
constexpr TaskId kTaskIdWalkerGroups = 2212;
constexpr TaskId kTaskIdSkaterHolders = 2213;
constexpr TaskId kTaskIdRouteObjects = 2214;
constexpr TaskId kTaskIdPlacedObjects = 2215;
constexpr TaskId kTaskIdMotionActors = 2216;
constexpr TaskId kTaskIdModuleObjects = 2217;
constexpr TaskId kTaskIdModule1Objects = 2218;
constexpr TaskId kTaskIdWaitObject = 2219;
constexpr TaskId kTaskIdMoverTimer = 2220;

// Task 2212 holds one walker-group slot word per section.
constexpr s32 kWalkerGroupSlots = 128;

constexpr s32 kAreaStateSetup = 0;
constexpr s32 kAreaStateRunning = 1;
constexpr s32 kAreaStateEnding = 2;

constexpr s32 kAreaWorkBytes = 1632;

// The area task record. The ten module words and the two table pointers sit at the same offsets for every
// module; the work area before them is each module's own.
struct AreaTask {
  TaskRecord task;
  s32 state;   // kAreaState...; any other value makes exec and display do nothing
  s32 module;  // column of the area-mode table
  s32 work[kAreaWorkBytes / 4];
  s32 words[10];            // cleared before the module's init entry
  const void** walkerSets;  // per section: the path-walker set the section holds now
  void* reactiveProps;
};
static_assert(sizeof(AreaTask) == kAreaTaskSize);
static_assert(offsetof(AreaTask, state) == 108 && offsetof(AreaTask, module) == 112 &&
              offsetof(AreaTask, work) == 116 && offsetof(AreaTask, words) == 1748 &&
              offsetof(AreaTask, walkerSets) == 1788 && offsetof(AreaTask, reactiveProps) == 1792);

inline AreaTask* areaTask(TaskRecord* task) { return reinterpret_cast<AreaTask*>(task); }
// The module's view of the work area.
template <class T>
T* areaTaskWork(TaskRecord* task) {
  static_assert(sizeof(T) <= kAreaWorkBytes);
  return reinterpret_cast<T*>(areaTask(task)->work);
}

// The replay draw entry of the area task.
struct AreaDrawEntry {
  DisplayEntry head;
  TaskRecord* task;
  s32 module;
  s32 spare;
};
static_assert(sizeof(AreaDrawEntry) == 88 && offsetof(AreaDrawEntry, task) == 76 &&
              offsetof(AreaDrawEntry, module) == 80);

// The rows of the area-mode table.
enum AreaModeEntry : s32 {
  kAreaEntryInit = 0,
  kAreaEntryExit = 1,
  kAreaEntrySetup = 2,
  kAreaEntryEnd = 3,
  kAreaEntryExec = 4,
  kAreaEntryDisp = 5,
  kAreaEntryDraw = 6,
  kAreaEntrySlotQuery = 7,
};

using AreaTaskEntryFn = s32 (*)(TaskRecord* task);
using AreaDrawEntryFn = s32 (*)(DisplayEntry* entry);
using AreaSlotQueryFn = s32 (*)(s32 section);

// Eight rows by seven module columns. A null cell of rows 0 to 6 is skipped; row 7 is called without a
// check, so every module fills it.
struct AreaModeTable {
  AreaTaskEntryFn init[kAreaModuleCount];
  AreaTaskEntryFn exit[kAreaModuleCount];
  AreaTaskEntryFn setup[kAreaModuleCount];
  AreaTaskEntryFn end[kAreaModuleCount];
  AreaTaskEntryFn exec[kAreaModuleCount];
  AreaTaskEntryFn disp[kAreaModuleCount];
  AreaDrawEntryFn draw[kAreaModuleCount];
  AreaSlotQueryFn slotQuery[kAreaModuleCount];
};
// The table the area task uses; tests may point it at their own.
AreaModeTable& areaModeTable();
// The program's own table.
const AreaModeTable& areaModeTableBuiltIn();

void areaTaskInit(TaskRecord* task, s32 module);
void areaTaskExec(TaskRecord* task);
void areaTaskDisp(TaskRecord* task);
void areaTaskExit(TaskRecord* task);
void areaTaskDraw(DisplayEntry* entry);
void areaDrawEntryInit(TaskRecord* task, DisplayEntry* entry);
void areaDrawEntryRelease(DisplayEntry* entry);

// Flags for deletion every existing sub-task 2207 to 2218 and the mover timer 2220; the wait object stays.
void areaChildrenKill();
// Ends the area at once from outside: black background, sub-tasks flagged, the area task flagged (its exit
// entry runs, its end entry does not).
void areaTaskEnd();

// The session init's creation of the area task under the session task 25 (null without it).
TaskRecord* areaTaskCreate(s32 module);
// The module number of task 98; -1 while there is none.
s32 areaTaskModule();
// Entry 7 of the module's column: the area data slot of a section; 0 for a module outside 0 to 6.
s32 areaSlotQuery(s32 module, s32 section);
