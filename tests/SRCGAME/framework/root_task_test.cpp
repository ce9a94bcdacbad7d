// The root task's soft reset: the tear-down of a running game under the flow, the wait, the reload of the
// attract data and the rebuilt flow that starts in the attract loop.
#include <malloc.h>

#include <algorithm>

#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/rootTask.h"
#include "flow_fixture.h"
#include "kit/reports.h"

namespace {

using flowtest::FlowTest;
using flowtest::Script;

Script ResetScript(s32 index) {
  Script s = {{27, 0}, {27, 37}, {27, 74}, {27, 111}, {1, 0}};
  if (index == 4) {
    s.push_back({19, 3});
  } else {
    const s32 n = index == 3 ? 2 : index;
    s.push_back({14, n});
    s.push_back({19, n});
  }
  return s;
}

// Execs of the first flow and of the stage runner under it.
int g_oldFlowExecs = 0;
int g_runnerExecs = 0;
s32 g_hideoutScreen = 0;

class RootTaskTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    g_oldFlowExecs = g_runnerExecs = 0;
    g_hideoutScreen = 0;
    // The root task as gameInit makes it; its exec notes the loader it starts before the loader's first
    // turn, as the flow's does.
    root_ = taskCreate(nullptr, rootTaskExec, rootTaskDisplay, rootTaskInit, rootTaskDestroy, sizeof(RootTaskRecord),
                       kTaskIdRoot, kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera);
    root_->exec = [](TaskRecord* task) {
      rootTaskExec(task);
      static_cast<RootTaskTest*>(current_)->NoteLoader();
    };
    TaskRecord* flowTask =
        taskCreate(root_, flowExec, nullptr, flowInit, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, kTaskRunPaused);
    flowTask->exec = [](TaskRecord* task) {
      ++g_oldFlowExecs;
      flowExec(task);
    };
    current_ = this;
  }

  RootTaskRecord* root() { return reinterpret_cast<RootTaskRecord*>(taskGet(kTaskIdRoot)); }

  // A stage run under the flow: the runner lives until the test ends it.
  void StartStageRun() {
    flow()->state = flowGameWait;
    TaskRecord* runner = taskCreate(
        &flow()->task, [](TaskRecord*) { ++g_runnerExecs; }, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 28,
        kTaskRunPaused);
    ASSERT_NE(runner, nullptr);
  }

  // Frames until a rebuilt flow exists (after the old one was freed); -1 when none appears within max.
  int FramesUntilRebuilt(int max = 200) {
    bool gone = taskGet(kTaskIdFlow) == nullptr;
    for (int i = 1; i <= max; ++i) {
      Frame();
      if (!taskGet(kTaskIdFlow))
        gone = true;
      else if (gone)
        return i;
    }
    return -1;
  }

  // Frames until the root task waits for a request and the rebuilt flow's loading screen is gone.
  void Settle() {
    for (int i = 0; i < 200 && (root()->state != 1 || loadingScreenWord); ++i) Frame();
    ASSERT_EQ(root()->state, 1);
    ASSERT_EQ(loadingScreenWord, 0);
  }

  TaskRecord* root_ = nullptr;
};

TEST_F(RootTaskTest, AResetDuringAStageRunFreesTheRunnerAndTheWholeFlowAtTheTearDownFrame) {
  StartStageRun();
  Frames(3);
  ASSERT_GT(g_runnerExecs, 0);
  EXPECT_EQ(flowRequestReset(), root_);
  Frame();
  EXPECT_EQ(taskGet(kTaskIdFlow), nullptr) << "freed at its visit in the tear-down frame";
  EXPECT_EQ(taskGet(28), nullptr);
  EXPECT_EQ(root_->child, nullptr);
  const int flowExecs = g_oldFlowExecs, runnerExecs = g_runnerExecs;
  ASSERT_GT(FramesUntilRebuilt(), 0);
  EXPECT_EQ(g_oldFlowExecs, flowExecs) << "no exec of the old flow after the tear-down frame";
  EXPECT_EQ(g_runnerExecs, runnerExecs);
  EXPECT_EQ(taskGet(kTaskIdFlow)->parent, root_);
}

TEST_F(RootTaskTest, TheRebuiltFlowEntersTheAttractLoopWithTheReloadScriptOfItsIndex) {
  Frames(2);
  scripts_.clear();
  flowRequestReset();
  const int frames = FramesUntilRebuilt();
  ASSERT_GT(frames, 0);
  EXPECT_GE(frames, 32) << "the tear-down frame, 31 waiting frames, then the reload";
  FlowTaskRecord* rebuilt = flow();
  EXPECT_EQ(rebuilt->attractIndex, 0) << "4 at the first flow's init, advanced to 0";
  EXPECT_EQ(root()->attractIndex, 0);
  EXPECT_EQ(root()->resetRequest, 0);
  EXPECT_EQ(root()->state, 0);
  EXPECT_GE(malloc_usable_size(rebuilt), sizeof(FlowTaskRecord));
  // flowAttractStart ran in place of the boot: attract mode, and the boot script never loaded.
  Frame();
  EXPECT_EQ(flowGetMode(), kModeAttract);
  EXPECT_NE(rebuilt->state, flowBootStart);
  ASSERT_FALSE(scripts_.empty());
  EXPECT_EQ(scripts_.front(), ResetScript(0));
  for (const Script& s : scripts_) EXPECT_NE(s.front(), (std::pair<s32, s32>{28, 0})) << "no boot load";
  EXPECT_EQ(drawEnabled, 1);
}

TEST_F(RootTaskTest, ResetsInARowAdvanceTheAttractIndexEachTime) {
  Frames(2);
  std::vector<s32> indices;
  for (int reset = 0; reset < 2; ++reset) {
    flowRequestReset();
    ASSERT_GT(FramesUntilRebuilt(), 0) << reset;
    indices.push_back(flow()->attractIndex);
    Settle();
  }
  EXPECT_EQ(indices, (std::vector<s32>{0, 1}));
  // 2 is followed by 4, and index 4's script has no stage pair.
  flow()->attractIndex = 2;
  scripts_.clear();
  flowRequestReset();
  ASSERT_GT(FramesUntilRebuilt(), 0);
  EXPECT_EQ(flow()->attractIndex, 4);
  ASSERT_FALSE(scripts_.empty());
  EXPECT_EQ(scripts_.front(), ResetScript(4));
}

TEST_F(RootTaskTest, AResetInAWorldModeRunsAndTheModesAreClearedByTheNextPass) {
  struct Case {
    const char* name;
    s32 TaskSystemState::*request;
    s32 TaskSystemState::*mode;
  };
  // Pause and freeze exclude each other; the event camera goes with either.
  const Case cases[] = {{"paused", &TaskSystemState::pauseRequest, &TaskSystemState::paused},
                        {"frozen", &TaskSystemState::freezeRequest, &TaskSystemState::frozen}};
  Frames(2);
  for (const Case& c : cases) {
    taskSystem.*c.request = 1;
    taskSystem.eventCameraRequest = 1;
    Frame();
    ASSERT_EQ(taskSystem.*c.mode, 1) << c.name;
    ASSERT_EQ(taskSystem.eventCameraMode, 1) << c.name;
    flowRequestReset();
    Frame();
    EXPECT_EQ(taskGet(kTaskIdFlow), nullptr) << c.name << ": the tear-down ran";
    Frame();
    EXPECT_EQ(taskSystem.paused, 0) << c.name;
    EXPECT_EQ(taskSystem.frozen, 0) << c.name;
    EXPECT_EQ(taskSystem.eventCameraMode, 0) << c.name;
    ASSERT_GT(FramesUntilRebuilt(), 0) << c.name;
    Settle();
  }
}

TEST_F(RootTaskTest, AResetWaitsWhileASaveIsWrittenOrTheLoadingScreenShows) {
  static s32 idle = 0;
  idle = 0;
  frontEndServices().backupTaskIdle = [] { return idle; };
  Frames(2);
  flowRequestReset();
  Frames(10);
  EXPECT_NE(taskGet(kTaskIdFlow), nullptr) << "a save is being written";
  EXPECT_EQ(root()->state, 1);
  idle = 1;
  loadingScreenWord = 1;
  Frames(10);
  EXPECT_NE(taskGet(kTaskIdFlow), nullptr) << "the loading screen shows";
  loadingScreenWord = 0;
  Frame();
  EXPECT_EQ(taskGet(kTaskIdFlow), nullptr);
  EXPECT_EQ(root()->state, 3);
}

TEST_F(RootTaskTest, EmptyEntriesCountAsNoSaveTaskAndTheHideoutScreenWordBecomesTwo) {
  Frames(2);
  flowRequestReset();
  Frame();
  EXPECT_EQ(taskGet(kTaskIdFlow), nullptr) << "an empty backupTaskIdle answers idle";
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("backupTaskIdle"));
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("saveDataReset"));
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("hideoutLastScreen"));

  frontEndServices().hideoutLastScreen = [] { return &g_hideoutScreen; };
  ASSERT_GT(FramesUntilRebuilt(), 0);
  Settle();
  flowRequestReset();
  Frame();
  EXPECT_EQ(g_hideoutScreen, 2);
}

TEST_F(RootTaskTest, WithoutTheRootTaskAResetRequestAnswersNull) {
  taskKill(root_);
  Frame();
  ASSERT_EQ(taskGet(kTaskIdRoot), nullptr);
  EXPECT_EQ(flowRequestReset(), nullptr);
}

}  // namespace
