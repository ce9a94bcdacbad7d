// The service tables: an empty entry reports its name once and answers 0 or null, an empty task exec
// deletes its task, assigning null empties an entry, and the task system's hooks are entries of the
// stage and stage-play tables.
#include <gtest/gtest.h>

#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/charaServices.h"
#include "SRCGAME/framework/editionServices.h"
#include "SRCGAME/framework/enemyServices.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/task.h"
#include "kit/reports.h"

namespace {

// Counts the reports of a name instead of just finding one, so that a second report of the same
// entry fails a test.
int Reported(const std::string& name) {
  int n = 0;
  for (const std::string& r : kit::RecordedReports().unimplemented) n += r == name;
  return n;
}

class ServicesTest : public testing::Test {
 protected:
  // The once-only memory outlives a test. Without forgetting it, an entry already reported by an
  // earlier test would stay silent here and the counts of 1 would fail.
  void SetUp() override { serviceForgetReports(); }
  // The tables are global, so entries filled by a test are emptied again by assigning fresh
  // tables.
  void TearDown() override {
    stageServices() = StageServices{};
    stagePlayServices() = StagePlayServices{};
    frontEndServices() = FrontEndServices{};
    enemyServices() = EnemyServices{};
  }
};

TEST_F(ServicesTest, AnEmptyEntryReportsItsNameOnceAndAnswersNothing) {
  EXPECT_EQ(stagePlayServices().eventDemoChoose(), 0);
  EXPECT_EQ(stagePlayServices().eventDemoChoose(), 0);
  EXPECT_EQ(Reported("eventDemoChoose"), 1);
  EXPECT_EQ(frontEndServices().saveRecord(), nullptr);
  EXPECT_EQ(stagePlayServices().LogoScreenTask(nullptr), nullptr);
  EXPECT_EQ(stagePlayServices().eventDemoSkipped(), nullptr);
  EXPECT_EQ(enemyServices().enemyAllocTaskId(), 0);
  stageServices().areaSlotRequest(nullptr, 3);
  editionServices().HideLoadIndicator();
  EXPECT_EQ(Reported("saveRecord"), 1);
  EXPECT_EQ(Reported("areaSlotRequest"), 1);
  EXPECT_EQ(Reported("HideLoadIndicator"), 1);
  // Being called does not fill an entry; it stays empty after its report.
  EXPECT_FALSE(stageServices().areaSlotRequest.filled());
}

TEST_F(ServicesTest, AFilledEntryIsCalledAndNullEmptiesItAgain) {
  // Static, so that the lambda can write it without a capture.
  static s32 asked = -1;
  stageServices().graffitiClassSprayed = [](s32 n) {
    asked = n;
    return 7;
  };
  EXPECT_TRUE(stageServices().graffitiClassSprayed.filled());
  EXPECT_EQ(stageServices().graffitiClassSprayed(2), 7);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Reported("graffitiClassSprayed"), 0);
  stageServices().graffitiClassSprayed = nullptr;
  EXPECT_FALSE(stageServices().graffitiClassSprayed.filled());
  EXPECT_EQ(stageServices().graffitiClassSprayed(2), 0);
  // Exactly 1: the call while the entry was filled reported nothing, and the one after null did.
  EXPECT_EQ(Reported("graffitiClassSprayed"), 1);
}

TEST_F(ServicesTest, AnEmptyTaskExecDeletesItsTaskSoWaitersGoOn) {
  blockPoolInit();
  taskInit();
  // The callbacks are empty entries, yet the task is still created and found under id 28.
  TaskRecord* runner =
      taskCreateArg(nullptr, stagePlayServices().stageRunnerExec, nullptr, stagePlayServices().stageRunnerInit,
                    stagePlayServices().stageRunnerDestroy, kStageRunnerTaskSize, 28, 0, 0x08);
  ASSERT_EQ(taskGet(28), runner);
  taskExecFrame();
  taskExecFrame();
  EXPECT_EQ(taskGet(28), nullptr);
  EXPECT_EQ(Reported("stageRunnerExec"), 1);
  EXPECT_EQ(Reported("stageRunnerInit"), 1);
  // The destroy entry has reported before taskDestroyAll runs, so the deletion by the empty exec
  // went through the task's destroy callback.
  EXPECT_EQ(Reported("stageRunnerDestroy"), 1);
  taskDestroyAll();
  blockPoolFree();
}

TEST_F(ServicesTest, TheTaskSystemsHooksAreEntriesOfTheStageTables) {
  TaskHooks hooks{};
  hooks.warpGateMatchAll = [] {};
  hooks.captionPanelDraw = [] {};
  hooks.stageGetArea = [] { return 4; };
  // One assignment reaches two tables: the warp gate and area hooks land in the stage table, the
  // caption panel hook in the stage-play table.
  taskHooks() = hooks;
  EXPECT_TRUE(stageServices().warpGateMatchAll.filled());
  EXPECT_TRUE(stagePlayServices().captionPanelDraw.filled());
  EXPECT_EQ(stageServices().stageGetArea(), 4);
  // A hook left null stays an empty entry.
  EXPECT_FALSE(stageServices().warpGateFrameReset.filled());
  EXPECT_FALSE(stagePlayServices().captionPanelExec.filled());
  // And what the stages fill is what the task system calls.
  stageServices().areaTypeReset = [] {};
  // Compared as plain function pointers, which shows that both sides hold the same function.
  EXPECT_EQ(static_cast<void (*)()>(taskHooks().areaTypeReset), static_cast<void (*)()>(stageServices().areaTypeReset));
  // Assigning empty hooks also empties areaTypeReset, though it was filled through the stage
  // table, and stageGetArea falls back from 4 to 0.
  taskHooks() = TaskHooks{};
  EXPECT_FALSE(stageServices().areaTypeReset.filled());
  EXPECT_EQ(stageServices().stageGetArea(), 0);
}

}  // namespace
