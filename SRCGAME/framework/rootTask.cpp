/*
 * A small state machine, stepped once per exec visit, takes the game from a running flow back to a
 * new attract flow. State 1 waits for a request, 2 tears down, 3 counts frames, 4 starts the load,
 * 5 waits until the loader task is gone and 7 builds the flow. The attract index travels in the
 * root record: rootTaskReset advances it, state 4 picks the load script by it and BuildFlow hands
 * it to the new flow, so the tear-down has to come before both.
 */
#include "SRCGAME/framework/rootTask.h"

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/trail.h"

namespace {

constexpr s32 kEnd = kLoadKindEnd;
constexpr TaskId kTaskIdSaveCatalogue = 542;
constexpr u32 kAttractBackColor = 0xFF37640A;
constexpr s32 kResetWaitFrames = 30;
constexpr s32 kHideoutStartScreen = 2;

// The attract data reloaded after a reset, by the attract index the rebuilt flow starts with.
constexpr s32 kResetScriptPairs = 9;
// Each row is shorter than nine pairs and its tail is zero-filled, so the kEnd pair has to stop
// the reader. NextAttractIndex does not yield 3, yet row 3 must stay so that index 4 finds its own
// row.
constexpr LoadScriptPair kResetScripts[5][kResetScriptPairs] = {
    {{27, 0}, {27, 37}, {27, 74}, {27, 111}, {1, 0}, {14, 0}, {19, 0}, {kEnd, 0}},
    {{27, 0}, {27, 37}, {27, 74}, {27, 111}, {1, 0}, {14, 1}, {19, 1}, {kEnd, 0}},
    {{27, 0}, {27, 37}, {27, 74}, {27, 111}, {1, 0}, {14, 2}, {19, 2}, {kEnd, 0}},
    {{27, 0}, {27, 37}, {27, 74}, {27, 111}, {1, 0}, {14, 2}, {19, 2}, {kEnd, 0}},
    {{27, 0}, {27, 37}, {27, 74}, {27, 111}, {1, 0}, {19, 3}, {kEnd, 0}},
};

RootTaskRecord* Root(TaskRecord* task) { return reinterpret_cast<RootTaskRecord*>(task); }

// The attract cycle 0, 1, 2, 4, 0, ...
s32 NextAttractIndex(s32 index) {
  // The increment comes first: 2 becomes 3 and moves on to 4, 4 becomes 5 and wraps to 0, and -5
  // becomes -4 and also restarts at 0.
  ++index;
  if (index == 3) index = 4;
  if (index > 4 || index < 0) index = 0;
  return index;
}

// Without a save task nothing is being written: an empty entry counts as idle.
bool BackupIdle() {
  FrontEndServices& fe = frontEndServices();
  const s32 idle = fe.backupTaskIdle();
  return !fe.backupTaskIdle.filled() || idle != 0;
}

void BuildFlow(TaskRecord* task) {
  RootTaskRecord* root = Root(task);
  TaskRecord* created =
      taskCreate(task, flowExec, nullptr, flowInit, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, kTaskRunPaused);
  if (!ZT_CHECK_TEXT(created != nullptr, "the rebuilt flow task")) return;
  FlowTaskRecord* flow = reinterpret_cast<FlowTaskRecord*>(created);
  flow->attractIndex = root->attractIndex;
  FrontEndServices& fe = frontEndServices();
  // The catalogue task is started under the new flow only when no task holds its id yet.
  if (!taskGet(kTaskIdSaveCatalogue)) fe.saveCatalogueStart(created);
  fe.lcdShowImage(0);
  for (int i = 0; i < 3; ++i) kpSetBackColor(kAttractBackColor);
  flow->state = flowAttractStart;
}

}  // namespace

void rootTaskInit(TaskRecord* task) {
  RootTaskRecord* root = Root(task);
  root->state = root->frames = root->resetRequest = root->attractIndex = 0;
}

void rootTaskExec(TaskRecord* task) {
  RootTaskRecord* root = Root(task);
  switch (root->state) {
    case 0: root->state = 1; break;
    case 1:
      // The request word is cleared only by the tear-down, so a request made during a save or a
      // loading screen stays set and is tested again at the next visit.
      if (!root->resetRequest || !BackupIdle() || loadingScreenWord) break;
      NopGameModeChange();
      [[fallthrough]];
    case 2:
      rootTaskReset(task);
      root->frames = 0;
      root->state = 3;
      break;
    case 3:
      // The count is tested after the increment, so with 30 wait frames the 31st visit moves on.
      if (++root->frames > kResetWaitFrames) {
        root->frames = 0;
        root->state = 4;
      }
      break;
    case 4: {
      graffitiTexturesLoad(7);
      const s32 index = root->attractIndex;
      // An index outside 0..4 falls back to row 0 instead of reading past the table.
      flowdetail::Load(task, kResetScripts[index >= 0 && index < 5 ? index : 0]);
      loadingScreenStart();
      root->state = 5;
      break;
    }
    case 5:
      if (!taskGet(kTaskIdLoader)) root->state = 6;
      break;
    case 6: root->state = 7; break;
    case 7:
      BuildFlow(task);
      // A request made during states 3 to 7 is still set here, so state 1 will start another
      // reset.
      root->state = 0;
      break;
    default: root->state = 0; break;
  }
}

void rootTaskReset(TaskRecord* task) {
  RootTaskRecord* root = Root(task);
  FrontEndServices& fe = frontEndServices();
  vibrationStop();
  fe.lcdShowImage(0);

  FlowTaskRecord* flow = flowRecord();
  // The flow's index is read before the flow is killed below. A flow at 2 gives 4; without a flow
  // the root's own copy from the last reset is advanced.
  root->attractIndex = NextAttractIndex(flow ? flow->attractIndex : root->attractIndex);
  root->resetRequest = 0;

  taskSystem.resumeRequest = 1;
  taskSystem.thawRequest = 1;
  taskSystem.eventCameraEndRequest = 1;
  flowClearModes();

  graffitiTexturesRelease(7);
  graffitiTexturesInvalidate(7);
  textureGroupRelease(4);
  textureMemGroupRelease(1);
  kpReleaseTextureAll();

  trailResetAll();
  stageServices().areaSlotReleaseAll();

  // The flow and every sub-scene under it are freed at the flow's next exec visit.
  if (flow) taskKill(&flow->task);
  taskHistoryClear();

  textSetFont(0);
  soundStopAllAndMusic();
  fe.saveDataReset();

  drawEnabled = 1;
  if (s32* screen = fe.hideoutLastScreen()) *screen = kHideoutStartScreen;
}

// Nothing of its own to draw or free: the root task lives until the program ends.
void rootTaskDisplay(TaskRecord*) {}
void rootTaskDestroy(TaskRecord*) {}

// This only sets a word. The tear-down runs later, in the root task's exec, so a caller inside the
// flow is not torn down during its own call.
TaskRecord* flowRequestReset() {
  TaskRecord* task = taskGet(kTaskIdRoot);
  if (task) Root(task)->resetRequest = 1;
  return task;
}
