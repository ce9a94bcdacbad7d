/*
 * Drives a stage by sending each callback of the area task to the function in its module's column
 * of a table. Init builds the sub-tasks and then calls the module; exec steps the state from
 * set-up through running to ending and queues a draw entry for each running frame. Ending normally
 * passes through the module's end entry, while a kill from outside skips it, and the exit callback
 * clears the sub-tasks that do not hang under the area task.
 */
#include "SRCGAME/stages/areaTask.h"

#include "HOST/base/report.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/stages/areas/area0.h"
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/areas/area3.h"
#include "SRCGAME/stages/areas/area4.h"
#include "SRCGAME/stages/areas/area5.h"
#include "SRCGAME/stages/areas/area6.h"
#include "SRCGAME/stages/stageObject.h"

namespace {

// The rows are matched to the struct's members by position, so their order must stay the same as
// in AreaModeTable. Six of them share one function type, so the compiler would accept two of those
// swapped.
constexpr AreaModeTable kBuiltIn = {
    {areaInit0, areaInit1, areaInit2, areaInit3, areaInit4, areaInit5, areaInit6},
    {areaExit0, areaExit1, areaExit2, areaExit3, areaExit4, areaExit5, areaExit6},
    {areaSetup0, areaSetup1, areaSetup2, areaSetup3, areaSetup4, areaSetup5, areaSetup6},
    {areaEnd0, areaEnd1, areaEnd2, areaEnd3, areaEnd4, areaEnd5, areaEnd6},
    {areaExec0, areaExec1, areaExec2, areaExec3, areaExec4, areaExec5, areaExec6},
    {areaDisp0, areaDisp1, areaDisp2, areaDisp3, areaDisp4, areaDisp5, areaDisp6},
    {areaDraw0, areaDraw1, areaDraw2, areaDraw3, areaDraw4, areaDraw5, areaDraw6},
    {areaSlotQuery0, areaSlotQuery1, areaSlotQuery2, areaSlotQuery3, areaSlotQuery4, areaSlotQuery5, areaSlotQuery6},
};

struct SubTask {
  TaskId id;
  s32 size;
};
// Under task 26, in creation order.
constexpr SubTask kUnderObjectRoot[] = {
    {kTaskIdCanGroups, 132},     {kTaskIdCollectGroups, 132}, {kTaskIdTokenGroups, 132},
    {kTaskIdEnemyGroups, 132},   {kTaskIdWalkerGroups, 620},  {kTaskIdPlacedObjects, 620},
    {kTaskIdSkaterHolders, 108}, {kTaskIdMotionActors, 108},  {kTaskIdRouteObjects, 108}};
// Under the area task; they go with it.
constexpr SubTask kUnderArea[] = {{kTaskIdSpotGroups, 132}, {kTaskIdModuleObjects, 620}, {kTaskIdModule1Objects, 108}};

void SubTaskExec(TaskRecord*) {}

void CreateSubTasks(TaskRecord* parent, const SubTask* list, size_t count) {
  // Sub-tasks that already exist are kept as they are, so an id is not created twice.
  for (size_t i = 0; i < count; ++i)
    if (!taskGet(list[i].id)) taskCreate(parent, SubTaskExec, nullptr, nullptr, nullptr, list[i].size, list[i].id, 0);
}

void KillIfExists(TaskId id) {
  if (TaskRecord* t = taskGet(id)) taskKill(t);
}

// The module's column, null for a module number outside the table (the number comes from the scene data).
bool ModuleOk(s32 module) { return module >= 0 && module < kAreaModuleCount; }

// Answers null both for an empty cell and for a module outside the table, so callers need a single
// test.
template <class Fn>
Fn Cell(Fn const (&row)[kAreaModuleCount], s32 module) {
  return ModuleOk(module) ? row[module] : nullptr;
}

AreaModeTable& Table() {
  // A changeable copy, so that edits through areaModeTable leave the built-in table as it was.
  static AreaModeTable table = kBuiltIn;
  return table;
}

}  // namespace

AreaModeTable& areaModeTable() { return Table(); }
const AreaModeTable& areaModeTableBuiltIn() { return kBuiltIn; }

void areaTaskInit(TaskRecord* task, s32 module) {
  AreaTask* area = areaTask(task);
  if (!ModuleOk(module)) DebugAssert("area module 0 to 6", __FILE__, __func__, __LINE__);
  area->module = module;
  area->state = kAreaStateSetup;
  for (s32& w : area->words) w = 0;
  areaEffectSetClear();
  if (TaskRecord* root = taskGet(kTaskIdObjectRoot))
    CreateSubTasks(root, kUnderObjectRoot, sizeof(kUnderObjectRoot) / sizeof(kUnderObjectRoot[0]));
  CreateSubTasks(task, kUnderArea, sizeof(kUnderArea) / sizeof(kUnderArea[0]));
  // Comes last because the module's init may then rely on the cleared words and on the sub-tasks
  // being there.
  if (AreaTaskEntryFn init = Cell(Table().init, module)) init(task);
}

void areaTaskExec(TaskRecord* task) {
  if (taskSystem.eventCameraMode) return;
  AreaTask* area = areaTask(task);
  const AreaModeTable& table = Table();
  // Not joined to the next test by an else, so set-up and the first exec run in the same frame.
  if (area->state == kAreaStateSetup) {
    if (AreaTaskEntryFn setup = Cell(table.setup, area->module)) setup(task);
    area->state = kAreaStateRunning;
  }
  if (area->state == kAreaStateRunning) {
    if (AreaTaskEntryFn exec = Cell(table.exec, area->module))
      if (exec(task) >= 0) area->state = kAreaStateEnding;
    taskAddDisplayEntry(task, areaTaskDraw, areaDrawEntryInit, areaDrawEntryRelease, sizeof(AreaDrawEntry));
  } else if (area->state == kAreaStateEnding) {
    if (AreaTaskEntryFn end = Cell(table.end, area->module)) end(task);
    taskKill(task);
  }
}

void areaTaskDisp(TaskRecord* task) {
  AreaTask* area = areaTask(task);
  if (area->state != kAreaStateRunning) return;
  if (AreaTaskEntryFn disp = Cell(Table().disp, area->module)) disp(task);
}

void areaTaskExit(TaskRecord* task) {
  // These tasks are not children of the area task, so they have to be flagged by id. The ones
  // created under the area task are left out.
  for (TaskId id :
       {kTaskIdCanGroups, kTaskIdCollectGroups, kTaskIdTokenGroups, kTaskIdEnemyGroups, kTaskIdWalkerGroups,
        kTaskIdPlacedObjects, kTaskIdSkaterHolders, kTaskIdMotionActors, kTaskIdRouteObjects, kTaskIdMoverTimer})
    KillIfExists(id);
  if (AreaTaskEntryFn exit = Cell(Table().exit, areaTask(task)->module)) exit(task);
}

void areaTaskDraw(DisplayEntry* entry) {
  AreaDrawEntry* e = reinterpret_cast<AreaDrawEntry*>(entry);
  if (AreaDrawEntryFn draw = Cell(Table().draw, e->module)) draw(entry);
}

// Copies the module number into the entry, so that drawing can pick its function without reading
// the area task.
void areaDrawEntryInit(TaskRecord* task, DisplayEntry* entry) {
  AreaDrawEntry* e = reinterpret_cast<AreaDrawEntry*>(entry);
  e->task = task;
  e->module = areaTask(task)->module;
}

void areaDrawEntryRelease(DisplayEntry*) {}

void areaChildrenKill() {
  // Relies on the sub-task ids being consecutive, from 2207 to 2218; a sub-task with an id outside
  // that run needs its own line, as the mover timer has.
  for (TaskId id = kTaskIdCanGroups; id <= kTaskIdModule1Objects; ++id) KillIfExists(id);
  KillIfExists(kTaskIdMoverTimer);
}

void areaTaskEnd() {
  kpSetBackColor(0xFF000000u);
  areaChildrenKill();
  KillIfExists(kTaskIdArea);
}

TaskRecord* areaTaskCreate(s32 module) {
  TaskRecord* session = taskGet(kTaskIdSession);
  if (!session) return nullptr;
  return taskCreateArg(session, areaTaskExec, areaTaskDisp, areaTaskInit, areaTaskExit, kAreaTaskSize, kTaskIdArea,
                       module, kAreaTaskFlags);
}

s32 areaTaskModule() {
  TaskRecord* task = taskGet(kTaskIdArea);
  return task ? areaTask(task)->module : -1;
}

s32 areaSlotQuery(s32 module, s32 section) {
  AreaSlotQueryFn query = Cell(Table().slotQuery, module);
  // An empty cell is treated like a bad module number. The 0 returned is also a valid slot number,
  // so callers cannot tell the two apart.
  if (!query) {
    DebugAssert("area module 0 to 6", __FILE__, __func__, __LINE__);
    return 0;
  }
  return query(section);
}
