// The task system: every object of the game is a task record in one tree, found by its id, run once a
// frame by the exec pass and drawn by the display pass. The passes also apply the world modes (pause,
// freeze, event camera), keep 90 frames of deferred draw entries for replaying a frozen frame, and run
// the per-frame resets and world checks of the world services around the exec walk.
//
// Deletion is deferred: the kill calls only set flags, and a task is freed at its next exec visit,
// children first, its destroy callback running with its id already free.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"

struct TaskRecord;
struct TaskWork;
struct DisplayEntry;

using TaskId = s32;
using TaskCallback = void (*)(TaskRecord* task);
using TaskInitArgCallback = void (*)(TaskRecord* task, s32 argument);
// The stored init callback: one of the two forms above, cast back by the creation call that set it.
using TaskInitAny = void (*)();
using DisplayEntryCallback = void (*)(DisplayEntry* entry);
using DisplayEntryInitCallback = void (*)(TaskRecord* task, DisplayEntry* entry);

constexpr TaskId kTaskIdCount = 2566;  // ids 0..2565
constexpr TaskId kTaskIdMainCamera = 1;
constexpr TaskId kTaskIdEventCamera = 2;
constexpr TaskId kTaskIdPlayer = 106;
constexpr s32 kTaskHistoryFrames = 90;

// TaskFlags: bits of TaskRecord::flags.
enum TaskFlags : s32 {
  kTaskKill = 0x01,            // deletion requested
  kTaskKeepChildren = 0x02,    // on deletion the children go to the parent
  kTaskMatrixValid = 0x04,     // a display entry recorded for the task copies its matrix (cleared each visit)
  kTaskRunPaused = 0x08,       // exec runs while paused
  kTaskRunFrozen = 0x10,       // exec and display run while frozen
  kTaskRunEventCamera = 0x20,  // exec and display run in event-camera mode
  kTaskNew = 0x40,             // not yet visited by the exec pass: not displayed
  kTaskKillChildren = 0x80,    // delete all children after this exec turn
};

// The common header; the task's own data follows directly.
struct TaskRecord {
  s32 flags;
  TaskId id;
  TaskCallback exec;
  TaskInitAny init;
  TaskCallback destroy;
  TaskCallback display;
  TaskRecord* parent;
  TaskRecord* child;  // first child
  TaskRecord* prev;   // previous sibling, null for a first child
  TaskRecord* next;   // next sibling
  TaskWork* work;
  Matrix44 matrix;  // multiplied onto the current matrix before the display callback
};
static_assert(sizeof(TaskRecord) == 108);
static_assert(offsetof(TaskRecord, exec) == 8 && offsetof(TaskRecord, display) == 20 &&
              offsetof(TaskRecord, parent) == 24 && offsetof(TaskRecord, next) == 36 &&
              offsetof(TaskRecord, work) == 40 && offsetof(TaskRecord, matrix) == 44);

// The task's own data behind the header.
template <class T>
T* taskData(TaskRecord* task) {
  return reinterpret_cast<T*>(task + 1);
}

// Bits of TaskWork::flags read by the task system.
enum TaskWorkFlags : s32 {
  kTaskWorkRelative = 0x1200,     // position relative to the reference task's work position; drawn translated
  kTaskWorkSecondDraw = 0x0C00,   // drawn once more at a second position
  kTaskWorkSecondOfRef = 0x0800,  // ... the reference task's second position, else the own one
  kTaskWorkThirdDraw = 0x1000,    // drawn a further time at the reference task's second position
};

struct TaskWork {
  s32 flags;
  Point3 position;
  Point3 secondPosition;
  TaskId referenceId;
};
static_assert(sizeof(TaskWork) == 32 && offsetof(TaskWork, secondPosition) == 16 &&
              offsetof(TaskWork, referenceId) == 28);

// One deferred draw, one block of the block pool: the header, then the caller's data (zero-filled).
struct DisplayEntry {
  DisplayEntryCallback draw;
  DisplayEntryCallback release;  // or null
  DisplayEntry* next;
  Matrix44 matrix;  // the task's matrix when its matrix-valid flag was set, else unit
};
static_assert(sizeof(DisplayEntry) == 76 && offsetof(DisplayEntry, matrix) == 12);
constexpr s32 kDisplayEntryMaxSize = 124;  // header and caller's data together

// The calls the task system makes into the stage and stage-play subsystems: entries of their service
// tables (stageServices, stagePlayServices), reached here by these names. A TaskHooks value holds a set
// of them; assigning it to taskHooks() fills the entries, a null one leaving its entry empty.
struct TaskHooks {
  void (*warpGateFrameReset)();  // before the tasks of a normal exec pass
  void (*warpGateMatchAll)();    // after the collision check of a normal exec pass
  void (*areaTypeReset)();       // from taskInit
  void (*areaTypeClearQuery)();  // before the tasks run (also in event-camera mode)
  void (*areaTypeUpdate)();      // after the tasks ran, unless paused or frozen
  void (*captionPanelExec)();    // every exec pass, in every mode
  void (*captionPanelDraw)();    // at the start of every display pass
  s32 (*stageGetArea)();         // the stage's current area number; 0 while empty
};
// The entries themselves: each member reads and assigns its entry in the service tables.
struct TaskHooksRef {
  decltype(StageServices::warpGateFrameReset)& warpGateFrameReset;
  decltype(StageServices::warpGateMatchAll)& warpGateMatchAll;
  decltype(StageServices::areaTypeReset)& areaTypeReset;
  decltype(StageServices::areaTypeClearQuery)& areaTypeClearQuery;
  decltype(StageServices::areaTypeUpdate)& areaTypeUpdate;
  decltype(StagePlayServices::captionPanelExec)& captionPanelExec;
  decltype(StagePlayServices::captionPanelDraw)& captionPanelDraw;
  decltype(StageServices::stageGetArea)& stageGetArea;
  TaskHooksRef& operator=(const TaskHooks& hooks);
};
TaskHooksRef taskHooks();

// The task system's own state. Other code writes the six request words (applied and cleared by the next
// exec pass) and replayIndex; the rest belongs to the task system.
struct TaskSystemState {
  TaskRecord root;  // parent of all top-level tasks; not registered
  TaskRecord* idTable[kTaskIdCount];
  s32 released[kTaskIdCount];  // 1 when the id's task was freed or moved during the current exec pass
  s32 paused;
  s32 frozen;
  s32 eventCameraMode;
  s32 pauseRequest;
  s32 resumeRequest;
  s32 freezeRequest;
  s32 thawRequest;
  s32 eventCameraRequest;
  s32 eventCameraEndRequest;
  DisplayEntry* cameraHistory[kTaskHistoryFrames];  // slot 0 is the current frame, 89 the oldest
  DisplayEntry* entryHistory[kTaskHistoryFrames];
  DisplayEntry** appendPoint;  // null while no frame is being recorded
  TaskRecord* mainCamera;      // met by the current exec walk
  TaskRecord* eventCamera;
  s32 cameraRedrawRequest;
  s32 replayCameraRedrawRequest;
  s32 replayIndex;  // the history slot replayed while frozen
  s32 printColumn;  // where taskTreePrint starts; the debug menu moves it
  s32 printRow;
};
extern TaskSystemState taskSystem;

// The game's view record: the view set when no camera task sets one.
extern ViewRecord gameView;
// Written by the warp-gate match for the player; while not zero, the extra draws of TaskWork use it.
extern Point3 playerWarpOffset;

void taskInit();

// Size is the whole record in bytes, header included; a null parent means top level. The record is
// zero-filled, registered under the id (replacing an older registration) and appended as the parent's
// last child before init runs. Null when the record cannot be allocated.
TaskRecord* taskCreate(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback init,
                       TaskCallback destroy, s32 size, TaskId id, s32 flags);
TaskRecord* taskCreateArg(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                          TaskCallback destroy, s32 size, TaskId id, s32 argument, s32 flags);
TaskRecord* taskCreateCamera(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback init,
                             TaskCallback destroy, s32 size);
TaskRecord* taskCreateCameraArg(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                                TaskCallback destroy, s32 size, s32 argument);
TaskRecord* taskCreateEventCamera(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback init,
                                  TaskCallback destroy, s32 size);
TaskRecord* taskCreateEventCameraArg(TaskRecord* parent, TaskCallback exec, TaskCallback display,
                                     TaskInitArgCallback init, TaskCallback destroy, s32 size, s32 argument);

// The kill calls only set flags and return the task (null accepted).
TaskRecord* taskKill(TaskRecord* task);
TaskRecord* taskKillKeepChildren(TaskRecord* task);
// Takes effect only when set during the task's own exec turn.
TaskRecord* taskKillChildren(TaskRecord* task);

// Null for a free id and for one outside 0..2565.
TaskRecord* taskGet(TaskId id);
// The first id in [first, last] neither registered nor released this pass, else the first not
// registered, else -1.
TaskId taskFindFreeId(TaskId first, TaskId last);
// 1 when the id's task was freed or moved during the current exec pass; world services skip
// registrations of such owners.
s32 taskIdReleased(TaskId id);

// Moves the task with its subtree to the end of the new parent's children (null = top level).
void taskMove(TaskRecord* task, TaskRecord* parent);
// Hands the task's children to its own parent first, then taskMove.
void taskMoveHandOver(TaskRecord* task, TaskRecord* parent);

TaskWork* taskAttachWork(TaskRecord* task, s32 flags, TaskId referenceId);

// A deferred draw recorded for this frame and kept for 90 frames, or null while recording is off, when
// draw is null, when size does not fit a block or the block pool is empty.
DisplayEntry* taskAddDisplayEntry(TaskRecord* task, DisplayEntryCallback draw, DisplayEntryInitCallback init,
                                  DisplayEntryCallback release, s32 size);
void taskRequestCameraRedraw();
void taskRequestReplayCameraRedraw();

void taskExecFrame();
void taskDisplayFrame();

// Frees every task (destroy callbacks run, children first) and the display history.
void taskDestroyAll();
// Releases every recorded display entry and frees all trails.
void taskHistoryClear();
// Debug print of the tree's ids.
void taskTreePrint();
