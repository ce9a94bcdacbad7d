/*
 * Keeps the task tree and its id table and walks the tree twice a frame, once to run the tasks and
 * once to draw them. taskExecFrame applies the mode requests, advances the draw history, lets
 * execWalk run, create, move and free tasks, then has the world services check what was
 * registered. taskDisplayFrame sets the camera the walk found, draws the live tasks and, while
 * frozen, replays one history slot on top. Both passes share taskSystem: the modes stay fixed from
 * one applyRequests to the next, and the walks rely on every link change going through unlink and
 * appendChild.
 */
#include "SRCGAME/framework/task.h"

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/trail.h"
#include "SRCGAME/framework/volume.h"

TaskSystemState taskSystem{};
ViewRecord gameView{};
Point3 playerWarpOffset{};

namespace {

TaskHooks g_hooks{};

TaskSystemState& S = taskSystem;

// The unsigned cast turns a negative id into a huge number, so one comparison covers both ends: -1
// becomes 4294967295 and fails against 2566.
inline bool validId(TaskId id) { return static_cast<u32>(id) < static_cast<u32>(kTaskIdCount); }

inline void callHook(void (*hook)()) {
  if (hook) hook();
}

// An all-zero offset stands for "no offset", so callers leave out the extra draw, which would land
// exactly on the first one.
inline bool isZero(const Point3& p) { return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f; }

void setUnit(Matrix44* m) {
  // Indices 0, 5, 10 and 15 are the multiples of 5 and form the diagonal of the 4x4 matrix.
  for (int i = 0; i < 16; ++i) m->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// A level pushed onto the matrix stack, popped at the end of the scope; a push refused at the stack's
// limit is not popped, so the levels below stay as they were.
class MatrixLevel {
 public:
  MatrixLevel() : pushed_(kpPushMatrixEx() != 0) {}
  ~MatrixLevel() {
    if (pushed_) kpPopMatrixEx();
  }
  // A copy would pop the same level a second time.
  MatrixLevel(const MatrixLevel&) = delete;
  MatrixLevel& operator=(const MatrixLevel&) = delete;

 private:
  bool pushed_;
};

// Takes the task out of its sibling list but leaves its child pointer alone, so the whole subtree
// stays attached to it. The parent's first-child pointer is changed only if it really names this
// task.
void unlink(TaskRecord* task) {
  if (task->prev) {
    task->prev->next = task->next;
  } else if (task->parent && task->parent->child == task) {
    task->parent->child = task->next;
  }
  if (task->next) task->next->prev = task->prev;
  task->parent = nullptr;
  task->prev = nullptr;
  task->next = nullptr;
}

// Appending at the end keeps siblings in creation order, which is also their exec and draw order.
// The task must be unlinked already, since its old links are overwritten here.
void appendChild(TaskRecord* parent, TaskRecord* task) {
  task->parent = parent;
  task->next = nullptr;
  TaskRecord* last = parent->child;
  if (!last) {
    parent->child = task;
    task->prev = nullptr;
    return;
  }
  while (last->next) last = last->next;
  last->next = task;
  task->prev = last;
}

void markReleased(TaskId id) {
  if (validId(id)) S.released[id] = 1;
}

void moveTo(TaskRecord* task, TaskRecord* parent) {
  unlink(task);
  // The id table keeps naming the task; the id counts as released so this pass's world checks skip it.
  markReleased(task->id);
  appendChild(parent ? parent : &S.root, task);
}

// Every child, with its subtree, goes to the end of the task's parent's list, in order.
void handOverChildren(TaskRecord* task) {
  TaskRecord* to = task->parent ? task->parent : &S.root;
  while (TaskRecord* child = task->child) moveTo(child, to);
}

// Does not look at the children: callers must have killed or handed them over first, or they would
// be left pointing at a freed parent.
void deleteTask(TaskRecord* task) {
  unlink(task);
  if (validId(task->id)) {
    // A later task may have taken over the id; its registration stays.
    if (S.idTable[task->id] == task) S.idTable[task->id] = nullptr;
    // Marked even when a later task has taken over the id, so taskIdReleased then also answers 1
    // for the new owner until the next exec pass.
    S.released[task->id] = 1;
  }
  // The display pass calls through these two pointers, so they must not outlive the record.
  if (S.mainCamera == task) S.mainCamera = nullptr;
  if (S.eventCamera == task) S.eventCamera = nullptr;
  // Runs before the work and the record are freed, so the callback can still read both, but the
  // task is already out of the tree.
  if (task->destroy) task->destroy(task);
  if (task->work) dvMemFree(task->work);
  dvMemFree(task);
}

void killWalk(TaskRecord* first) {
  TaskRecord* task = first;
  while (task) {
    // Read first, because deleteTask clears the links and frees the record.
    TaskRecord* next = task->next;
    killWalk(task->child);
    deleteTask(task);
    task = next;
  }
}

// The first mode that is on decides alone. While paused in event-camera mode, a task with only
// kTaskRunEventCamera (0x20) does not run; it needs kTaskRunPaused (0x08).
bool execAllowed(const TaskRecord* task) {
  if (S.paused) return (task->flags & kTaskRunPaused) != 0;
  if (S.frozen) return (task->flags & kTaskRunFrozen) != 0;
  if (S.eventCameraMode) return (task->flags & kTaskRunEventCamera) != 0;
  return true;
}

TaskWork* referenceWork(const TaskWork* work) {
  if (!validId(work->referenceId)) return nullptr;
  TaskRecord* ref = S.idTable[work->referenceId];
  return ref ? ref->work : nullptr;
}

// The matrix level of a task stays open while its children are walked and closes before the next
// sibling, so matrix changes made by exec reach the subtree only. The modes hold back exec
// callbacks, not the walk: children of a task that may not run are still visited, and kill flags
// are honoured even while paused.
void execWalk(TaskRecord* first) {
  TaskRecord* task = first;
  while (task) {
    // Read before exec. If the last sibling's exec appends another sibling, that one is first
    // visited in the next pass and, still flagged kTaskNew, is not drawn until then.
    TaskRecord* next = task->next;
    MatrixLevel level;
    // These bits last for one visit: exec must set kTaskMatrixValid again each time, and a
    // kTaskKillChildren set before this turn is dropped. kTaskKill is left standing, so a request
    // made earlier by another task still counts.
    task->flags &= ~(kTaskMatrixValid | kTaskNew | kTaskKillChildren);
    if (TaskWork* work = task->work; work && (work->flags & kTaskWorkRelative)) {
      if (const TaskWork* ref = referenceWork(work)) {
        work->position.x += ref->position.x;
        work->position.y += ref->position.y;
        work->position.z += ref->position.z;
      }
    }
    if (!task->exec) {
      // A task without exec goes at its first visit and leaves its children to its parent.
      task->flags |= kTaskKill | kTaskKeepChildren;
    } else if (!(task->flags & kTaskKill) && execAllowed(task)) {
      task->exec(task);
    }
    if (task->flags & kTaskKill) {
      if (task->flags & kTaskKeepChildren) {
        // Handed-over children are still visited in this pass. With siblings A, B and A dying with
        // children X, Y, the list becomes B, X, Y and the walk reaches them through B; without B
        // it goes straight on to X.
        TaskRecord* handed = task->child;
        handOverChildren(task);
        // The children now follow the dying task; when it was the last, they would be missed.
        if (!next) next = handed;
      } else {
        killWalk(task->child);
      }
      deleteTask(task);
    } else {
      if (task->flags & kTaskKillChildren) {
        killWalk(task->child);
      } else {
        // The child pointer is read after exec, so children created during that turn run, and can
        // be drawn, in the same frame.
        execWalk(task->child);
      }
      // Recorded for any surviving camera task, even if the current mode kept its exec from
      // running; if several share the id, the last one met wins.
      if (task->id == kTaskIdMainCamera) S.mainCamera = task;
      if (task->id == kTaskIdEventCamera) S.eventCamera = task;
    }
    task = next;
  }
}

void defaultView() {
  kpSetView(&gameView);
  kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkSimpleSetLightIntensity(1.0f, 0.0f);
  kpCnkSimpleSetLight(1.0f, 0.0f, 0.0f);
  kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkEasySetLightIntensity(1.0f, 0.0f);
  kpCnkEasySetLight(1.0f, 0.0f, 0.0f);
  kpCnkTinySetLightColor(0xFFFFFFFFu, 0xFFFFFFFFu);
  kpCnkTinySetLightIntensity(1.0f, 0.0f);
  kpCnkTinySetLight(1.0f, 0.0f, 1.0f);
  const Vector3 shadow{1.0f, 0.0f, 0.0f};
  zbSetShadowLight(&shadow, 500.0f);
}

void cameraDisplay() {
  // Event-camera mode without an event camera falls back to the default view, not to the main
  // camera.
  TaskRecord* camera = S.eventCameraMode ? S.eventCamera : S.mainCamera;
  if (camera && camera->display) {
    camera->display(camera);
  } else {
    defaultView();
  }
}

// One draw of a task at the current matrix, translated first when an offset is given.
void drawTask(TaskRecord* task, const Point3* offset) {
  MatrixLevel level;
  if (offset) translateMatrixVec(offset);
  kpMultiMatrix(nullptr, &task->matrix);
  task->display(task);
}

// Pause is not tested, so paused tasks keep being drawn. Nor is kTaskKill: a task killed after its
// own exec turn is drawn once more before the next pass frees it.
bool displaySkipped(const TaskRecord* task) {
  if (task->id == kTaskIdMainCamera || task->id == kTaskIdEventCamera) return true;
  if (task->flags & kTaskNew) return true;
  if (!task->display) return true;
  if (S.frozen) return !(task->flags & kTaskRunFrozen);
  if (S.eventCameraMode) return !(task->flags & kTaskRunEventCamera);
  return false;
}

// The translation by the work position stays in force for the extra draws, so offsets add up: a
// relative work at (10, 0, 0) with a second position of (0, 0, 5) is drawn again at (10, 0, 5).
void displayOne(TaskRecord* task) {
  MatrixLevel level;
  TaskWork* work = task->work;
  if (work && (work->flags & kTaskWorkRelative)) translateMatrixVec(&work->position);
  drawTask(task, nullptr);
  if (!work) return;
  const bool warped = !isZero(playerWarpOffset);
  // The mask has two bits and either one is enough. Flags of 0x0400 use the task's own second
  // position; 0x0800 also passes the kTaskWorkSecondOfRef test and uses the reference task's, with
  // no extra draw if that task has no work.
  if (work->flags & kTaskWorkSecondDraw) {
    const Point3* at = nullptr;
    if (warped) {
      at = &playerWarpOffset;
    } else if (work->flags & kTaskWorkSecondOfRef) {
      if (const TaskWork* ref = referenceWork(work)) at = &ref->secondPosition;
    } else {
      at = &work->secondPosition;
    }
    if (at && !isZero(*at)) drawTask(task, at);
  }
  if (work->flags & kTaskWorkThirdDraw) {
    const Point3* at = nullptr;
    if (warped) {
      at = &playerWarpOffset;
    } else if (const TaskWork* ref = referenceWork(work)) {
      at = &ref->secondPosition;
    }
    if (at && !isZero(*at)) drawTask(task, at);
  }
}

void displayWalk(TaskRecord* first) {
  TaskRecord* task = first;
  while (task) {
    TaskRecord* next = task->next;
    S.cameraRedrawRequest = 0;
    if (!displaySkipped(task)) {
      displayOne(task);
      // The task asked for the camera to be set again after its draw, so the tasks that follow
      // start from the camera's view.
      if (S.cameraRedrawRequest) {
        unitMatrix();
        cameraDisplay();
      }
    }
    // Children are walked even when their parent was skipped, and after its matrix levels were
    // popped, so they do not inherit its matrix.
    displayWalk(task->child);
    task = next;
  }
}

void releaseEntry(DisplayEntry* entry) {
  // The callback comes first, as it may still need the entry's data; the block goes back to the
  // pool afterwards.
  if (entry->release) entry->release(entry);
  blockFree(entry);
}

void releaseSlot(s32 slot) {
  if (DisplayEntry* camera = S.cameraHistory[slot]) releaseEntry(camera);
  S.cameraHistory[slot] = nullptr;
  DisplayEntry* entry = S.entryHistory[slot];
  while (entry) {
    DisplayEntry* next = entry->next;
    releaseEntry(entry);
    entry = next;
  }
  S.entryHistory[slot] = nullptr;
}

// Runs before any task, so requests written by tasks take effect in the next pass. When opposite
// requests meet, the ending one wins: pause with resume leaves the game running.
void applyRequests() {
  bool modeChanged = false;
  if (S.pauseRequest) S.paused = 1;
  if (S.resumeRequest) S.paused = 0;
  // Pausing ends a freeze, and a freeze or thaw asked for during a pause is thrown away with the
  // other request words below.
  if (S.paused) {
    S.frozen = 0;
  } else {
    if (S.freezeRequest) S.frozen = 1;
    if (S.thawRequest) S.frozen = 0;
  }
  if (S.eventCameraRequest) S.eventCameraMode = 1;
  if (S.eventCameraEndRequest) S.eventCameraMode = 0;
  // Counts requests, not real changes: a freeze ignored because of a pause still resets the
  // trails. Pause and resume do not count.
  modeChanged = S.freezeRequest || S.thawRequest || S.eventCameraRequest || S.eventCameraEndRequest;
  S.pauseRequest = S.resumeRequest = S.freezeRequest = S.thawRequest = 0;
  S.eventCameraRequest = S.eventCameraEndRequest = 0;

  // Recording advances only in normal mode, so during a freeze a given replayIndex keeps naming
  // the same frame.
  if (!S.paused && !S.frozen && !S.eventCameraMode) {
    // The oldest slot must be emptied before the shift overwrites its pointers. The loop then runs
    // downwards, 88 to 89 first and 0 to 1 last, so that no slot is overwritten before it was
    // copied.
    releaseSlot(kTaskHistoryFrames - 1);
    for (s32 i = kTaskHistoryFrames - 1; i > 0; --i) {
      S.cameraHistory[i] = S.cameraHistory[i - 1];
      S.entryHistory[i] = S.entryHistory[i - 1];
    }
    S.cameraHistory[0] = nullptr;
    S.entryHistory[0] = nullptr;
    S.appendPoint = &S.entryHistory[0];
  } else {
    S.appendPoint = nullptr;
  }

  if (!S.frozen && !S.paused) {
    if (!S.eventCameraMode) {
      collisionResetFrame();
      callHook(g_hooks.warpGateFrameReset);
      sprayTargetReset();
      volumeTriggerReset();
      volumeObjectReset();
      zoneQueryReset();
    }
    callHook(g_hooks.areaTypeClearQuery);
  }
  callHook(g_hooks.captionPanelExec);
  trailFrameStart();
  if (modeChanged) trailResetAll();
}

// Comes after the walk, because the checks work on what the tasks registered during it. The mode
// tests mirror those in applyRequests, so the lists cleared there are the ones checked here.
void worldChecks() {
  if (S.frozen || S.paused) return;
  if (!S.eventCameraMode) {
    collisionCheckAll();
    callHook(g_hooks.warpGateMatchAll);
    sprayTargetCheckAll();
    volumeTriggerCheckAll();
    volumeObjectCheckAll();
    zoneQueryCheckAll();
  }
  callHook(g_hooks.areaTypeUpdate);
}

// Leaves init to the caller, which runs it once the task is registered and linked, so init can
// already find the task by id and create children under it.
TaskRecord* createRecord(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitAny init,
                         TaskCallback destroy, s32 size, TaskId id, s32 flags) {
  // The header is written whatever size the creator gave.
  if (!ZT_CHECK_TEXT(size >= static_cast<s32>(sizeof(TaskRecord)), "taskCreate: size holds the task header")) {
    size = sizeof(TaskRecord);
  }
  auto* task = static_cast<TaskRecord*>(dvMemAlloc(static_cast<u32>(size)));
  if (!ZT_CHECK_TEXT(task != nullptr, "taskCreate: record allocated")) return nullptr;
  std::memset(task, 0, static_cast<size_t>(size));
  task->flags = flags | kTaskNew;
  task->init = init;
  task->exec = exec;
  task->display = display;
  task->destroy = destroy;
  task->id = id;
  setUnit(&task->matrix);
  // A task under an id outside the table runs and draws but cannot be found.
  if (ZT_CHECK_TEXT(validId(id), "taskCreate: id in 0..2565")) S.idTable[id] = task;
  appendChild(parent ? parent : &S.root, task);
  return task;
}

}  // namespace

TaskHooks& taskHooks() { return g_hooks; }

// Clears the pointers without freeing what they name. Tasks or history entries still alive would
// be lost, so taskDestroyAll has to come before a second call.
void taskInit() {
  std::memset(&S.root, 0, sizeof(S.root));
  std::memset(S.cameraHistory, 0, sizeof(S.cameraHistory));
  std::memset(S.entryHistory, 0, sizeof(S.entryHistory));
  std::memset(S.idTable, 0, sizeof(S.idTable));
  std::memset(S.released, 0, sizeof(S.released));
  S.appendPoint = nullptr;
  S.mainCamera = S.eventCamera = nullptr;
  S.paused = S.frozen = S.eventCameraMode = 0;
  S.pauseRequest = S.resumeRequest = S.freezeRequest = S.thawRequest = 0;
  S.eventCameraRequest = S.eventCameraEndRequest = 0;
  S.cameraRedrawRequest = S.replayCameraRedrawRequest = 0;
  S.replayIndex = 0;
  S.printColumn = S.printRow = 0;
  collisionInit();
  trailInit();
  cameraZoneReset();
  callHook(g_hooks.areaTypeReset);
  kpInitView(&gameView);
  kpInit3D();
}

TaskRecord* taskCreate(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback init,
                       TaskCallback destroy, s32 size, TaskId id, s32 flags) {
  TaskRecord* task = createRecord(parent, exec, display, reinterpret_cast<TaskInitAny>(init), destroy, size, id, flags);
  if (task && init) init(task);
  return task;
}

TaskRecord* taskCreateArg(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                          TaskCallback destroy, s32 size, TaskId id, s32 argument, s32 flags) {
  TaskRecord* task = createRecord(parent, exec, display, reinterpret_cast<TaskInitAny>(init), destroy, size, id, flags);
  if (task && init) init(task, argument);
  return task;
}

TaskRecord* taskCreateCamera(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback init,
                             TaskCallback destroy, s32 size) {
  return taskCreate(parent, exec, display, init, destroy, size, kTaskIdMainCamera, 0);
}

TaskRecord* taskCreateCameraArg(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                                TaskCallback destroy, s32 size, s32 argument) {
  return taskCreateArg(parent, exec, display, init, destroy, size, kTaskIdMainCamera, argument, 0);
}

TaskRecord* taskCreateEventCamera(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback init,
                                  TaskCallback destroy, s32 size) {
  // The flag keeps this task running and drawing in event-camera mode; the main camera is created
  // without it and stands still meanwhile.
  return taskCreate(parent, exec, display, init, destroy, size, kTaskIdEventCamera, kTaskRunEventCamera);
}

TaskRecord* taskCreateEventCameraArg(TaskRecord* parent, TaskCallback exec, TaskCallback display,
                                     TaskInitArgCallback init, TaskCallback destroy, s32 size, s32 argument) {
  return taskCreateArg(parent, exec, display, init, destroy, size, kTaskIdEventCamera, argument, kTaskRunEventCamera);
}

TaskRecord* taskKill(TaskRecord* task) {
  if (task) task->flags |= kTaskKill;
  return task;
}

TaskRecord* taskKillKeepChildren(TaskRecord* task) {
  // The bits add up, so if both kill calls hit the same task, the children are kept whatever the
  // order.
  if (task) task->flags |= kTaskKill | kTaskKeepChildren;
  return task;
}

TaskRecord* taskKillChildren(TaskRecord* task) {
  if (task) task->flags |= kTaskKillChildren;
  return task;
}

TaskRecord* taskGet(TaskId id) { return validId(id) ? S.idTable[id] : nullptr; }

// Reserves nothing: two calls without a creation between them return the same id. For 10 to 12
// with 10 registered and 11 released this pass, the answer is 12; if 12 is registered too, it is
// 11.
TaskId taskFindFreeId(TaskId first, TaskId last) {
  if (!ZT_CHECK_TEXT(validId(first) && validId(last), "taskFindFreeId: range inside 0..2565")) {
    if (first < 0) first = 0;
    if (last >= kTaskIdCount) last = kTaskIdCount - 1;
  }
  for (TaskId id = first; id <= last; ++id) {
    // Released ids are passed over at first because world checks ignore them for the rest of the
    // pass, and a new task's registrations would be ignored too.
    if (!S.idTable[id] && !S.released[id]) return id;
  }
  for (TaskId id = first; id <= last; ++id) {
    if (!S.idTable[id]) return id;
  }
  return -1;
}

s32 taskIdReleased(TaskId id) { return validId(id) ? S.released[id] : 0; }

namespace {
// A task moved under itself or one of its descendants would leave the tree as a loop.
bool movable(const TaskRecord* task, const TaskRecord* parent) {
  // Climbs from the new parent to the root; meeting the task on the way means the parent lies in
  // its subtree. A null parent passes at once.
  for (const TaskRecord* p = parent; p; p = p->parent) {
    if (p == task) return false;
  }
  return true;
}
}  // namespace

void taskMove(TaskRecord* task, TaskRecord* parent) {
  if (!task || !ZT_CHECK_TEXT(movable(task, parent), "taskMove: new parent outside the task's subtree")) return;
  moveTo(task, parent);
}

// Allows a move under the task's own child: with P > T > C, moving T under C first gives P > T, C
// and then P > C > T. taskMove would refuse this. The handed-over children count as released for
// this pass as well.
void taskMoveHandOver(TaskRecord* task, TaskRecord* parent) {
  if (!task || !ZT_CHECK_TEXT(parent != task, "taskMove: new parent outside the task's subtree")) return;
  // Once the children are handed over, no descendant is left under which the task could be moved.
  handOverChildren(task);
  moveTo(task, parent);
}

// After a second attach, pointers to the earlier work are dangling, so callers must use the
// returned one.
TaskWork* taskAttachWork(TaskRecord* task, s32 flags, TaskId referenceId) {
  if (!task) return nullptr;
  auto* work = static_cast<TaskWork*>(dvMemAlloc(sizeof(TaskWork)));
  if (!ZT_CHECK_TEXT(work != nullptr, "taskAttachWork: record allocated")) return nullptr;
  std::memset(work, 0, sizeof(TaskWork));
  work->flags = flags;
  work->referenceId = referenceId;
  // A second attach replaces the work; the first would otherwise never be freed.
  if (task->work) dvMemFree(task->work);
  task->work = work;
  if (task->id == kTaskIdPlayer) playerWarpOffset = Point3{};
  return work;
}

DisplayEntry* taskAddDisplayEntry(TaskRecord* task, DisplayEntryCallback draw, DisplayEntryInitCallback init,
                                  DisplayEntryCallback release, s32 size) {
  if (S.frozen || S.paused || S.eventCameraMode || !S.appendPoint || !draw) return nullptr;
  if (!ZT_CHECK_TEXT(size <= kDisplayEntryMaxSize, "taskAddDisplayEntry: size fits a block")) return nullptr;
  auto* entry = static_cast<DisplayEntry*>(blockAlloc(size));
  if (!entry) return nullptr;
  std::memset(entry, 0,
              static_cast<size_t>(size > static_cast<s32>(sizeof(DisplayEntry)) ? size : sizeof(DisplayEntry)));
  entry->draw = draw;
  entry->release = release;
  entry->next = nullptr;
  // The matrix is copied now, so later changes to the task do not alter the recorded frame. The
  // flag must be set earlier in the same exec turn, since each visit clears it.
  if (task && (task->flags & kTaskMatrixValid)) {
    entry->matrix = task->matrix;
  } else {
    setUnit(&entry->matrix);
  }
  if (init) init(task, entry);
  if (task && task->id == kTaskIdMainCamera) {
    // Slot 0 holds one camera entry; an earlier one of the same frame is released, not lost.
    if (S.cameraHistory[0]) releaseEntry(S.cameraHistory[0]);
    S.cameraHistory[0] = entry;
  } else {
    *S.appendPoint = entry;
    // Keeping the address of the last next pointer lets entries replay in recording order without
    // a walk through the list.
    S.appendPoint = &entry->next;
  }
  return entry;
}

// Counts only when called from a display callback during displayWalk, which clears the word before
// each task.
void taskRequestCameraRedraw() { S.cameraRedrawRequest = 1; }

void taskRequestReplayCameraRedraw() { S.replayCameraRedrawRequest = 1; }

void taskExecFrame() {
  // Cleared here and not after the pass, so taskIdReleased still answers for this pass during the
  // display that follows.
  std::memset(S.released, 0, sizeof(S.released));
  applyRequests();
  unitMatrix();
  // The walk must find the cameras anew, so one that no longer exists falls back to the default
  // view.
  S.mainCamera = S.eventCamera = nullptr;
  execWalk(S.root.child);
  worldChecks();
}

void taskDisplayFrame() {
  kpFadeDisable();
  unitMatrix();
  cameraZoneDisable();
  callHook(g_hooks.captionPanelDraw);
  cameraDisplay();
  cameraZoneUpdate();
  viewSetCullCone(&gameView);
  displayWalk(S.root.child);
  // The unsigned comparison makes a negative replayIndex switch the replay off, just like one of
  // 90 or more.
  if (S.frozen && static_cast<u32>(S.replayIndex) < static_cast<u32>(kTaskHistoryFrames)) {
    DisplayEntry* camera = S.cameraHistory[S.replayIndex];
    // The draw pointer needs no test, because taskAddDisplayEntry refuses entries without one.
    if (camera) camera->draw(camera);
    cameraZoneDisable();
    cameraZoneUpdate();
    for (DisplayEntry* entry = S.entryHistory[S.replayIndex]; entry; entry = entry->next) {
      S.replayCameraRedrawRequest = 0;
      {
        // The scope closes this level before a requested camera redraw, which must start from the
        // unit matrix, not the entry's.
        MatrixLevel level;
        kpMultiMatrix(nullptr, &entry->matrix);
        entry->draw(entry);
      }
      if (S.replayCameraRedrawRequest) {
        unitMatrix();
        if (camera) camera->draw(camera);
      }
    }
  }
  trailDrawAll();
}

// Must not be called from a task's exec: the running walk would go on using records freed here.
void taskDestroyAll() {
  killWalk(S.root.child);
  S.root.child = nullptr;
  S.mainCamera = S.eventCamera = nullptr;
  taskHistoryClear();
  collisionResetFrame();
}

void taskHistoryClear() {
  for (s32 slot = 0; slot < kTaskHistoryFrames; ++slot) releaseSlot(slot);
  // It may point into an entry just released. Recording stays off until the next normal exec pass
  // sets it again.
  S.appendPoint = nullptr;
  trailFreeAll();
}

namespace {
// Returns the next free row, so a sibling is printed below the whole subtree before it. The
// position packs the column into the upper 16 bits: column 4, row 2 is 0x00040002.
s32 printTree(const TaskRecord* task, s32 column, s32 row) {
  kpPrintDecimal(column << 16 | row, task->id, 3);
  ++row;
  for (const TaskRecord* child = task->child; child; child = child->next) row = printTree(child, column + 4, row);
  return row;
}
}  // namespace

void taskTreePrint() { printTree(&S.root, S.printColumn, S.printRow); }
