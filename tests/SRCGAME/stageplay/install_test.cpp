/*
 * Checks that the one install call connects the characters, enemies and stages to the stage-play
 * code through their hook tables. Two tests ask whether the entries are filled; the one between
 * them calls through the entries and looks at the tasks that result. The install has to come
 * before any hook is used, and the tables are global, so they are reset after the tests.
 */
#include "SRCGAME/stageplay/install.h"

#include <gtest/gtest.h>

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stages/stageHooks.h"
#include "stageplay_fixture.h"

namespace {

class StagePlayInstall : public sptest::StagePlayTest {
 protected:
  void TearDown() override {
    charaHooksReset();
    enemyHooksReset();
    StagePlayTest::TearDown();
  }
  // Looks the fade up by its id on each call instead of keeping a pointer, so the result is null
  // once the task has been removed.
  FadeTask* fade() { return reinterpret_cast<FadeTask*>(taskGet(kTaskIdScreenFade)); }
};

// A filled entry proves that something was installed, not that it is the right function. The next
// test follows some of these entries to their effects.
TEST_F(StagePlayInstall, FillsTheEntriesBelow) {
  InstallStagePlay();
  const StagePlayServices& sp = stagePlayServices();
  EXPECT_TRUE(sp.captionPanelExec.filled());
  EXPECT_TRUE(sp.captionPanelDraw.filled());
  EXPECT_TRUE(sp.colorClampApply.filled());
  EXPECT_TRUE(sp.colorClampOff.filled());
  EXPECT_TRUE(sp.screenFadeClear.filled());
  EXPECT_TRUE(sp.screenFadeCreate.filled());
  EXPECT_TRUE(sp.screenFadeKill.filled());
  EXPECT_TRUE(sp.screenFadeSet.filled());
  EXPECT_TRUE(sp.screenFadeTaskState.filled());
  EXPECT_TRUE(charaHooks().screenFadeCover.filled());
  EXPECT_TRUE(charaHooks().screenFadeStart.filled());
  EXPECT_TRUE(enemyHooks().letterboxIn.filled());
  EXPECT_TRUE(enemyHooks().letterboxOut.filled());
}

TEST_F(StagePlayInstall, TheEntriesReachTheEffects) {
  InstallStagePlay();
  // The flow task has to exist before the screen is covered, because the fade is made as its
  // child.
  TaskRecord* flow = MakeFlowTask();
  // The characters cover the screen and start fades on the one fade under the flow task.
  charaHooks().screenFadeCover();
  ASSERT_NE(fade(), nullptr);
  EXPECT_EQ(fade()->task.parent, flow);
  // Covering puts the fade at full level at once and holds it there, before any task has run.
  EXPECT_EQ(fade()->level, 1.0f);
  EXPECT_EQ(fade()->holding, 1);
  // The step is negative, minus one thirtieth, so the fade leads from the full level back down.
  // Starting it puts the existing task in state 1.
  charaHooks().screenFadeStart(0xFF000000u, -0.033333335f);
  EXPECT_EQ(stagePlayServices().screenFadeTaskState(&fade()->task), 1);
  stagePlayServices().screenFadeKill();
  // The kill takes effect when the tasks run, so the fade is looked up after a frame.
  taskExecFrame();
  EXPECT_EQ(fade(), nullptr);
  // The enemies' letterbox calls slide over one frame.
  enemyHooks().letterboxIn();
  taskExecFrame();
  const auto* box = reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox));
  ASSERT_NE(box, nullptr);
  // One frame is enough to reach state 3, so the slide in is already over. Sliding out works on
  // the same task, which is why the pointer is read again below, and ends in state 1.
  EXPECT_EQ(box->state, 3);
  enemyHooks().letterboxOut();
  taskExecFrame();
  EXPECT_EQ(box->state, 1);
}

TEST_F(StagePlayInstall, FillsTheRunnersAndTheRunsEntries) {
  InstallStagePlay();
  const StagePlayServices& sp = stagePlayServices();
  EXPECT_TRUE(sp.stageRunnerExec.filled());
  EXPECT_TRUE(sp.stageRunnerInit.filled());
  EXPECT_TRUE(sp.stageRunnerDestroy.filled());
  const CharaHooks& c = charaHooks();
  // The entries are gathered into a list of plain bools, so each is checked even when an earlier
  // one fails.
  for (const bool filled : {c.sessionFlagA.filled(), c.sessionFlagB.filled(), c.sessionFlagC.filled(),
                            c.sessionFlagD.filled(), c.sessionFlagE.filled(), c.sessionSetState.filled(),
                            c.sessionSetFlagE.filled(), c.demoPlayWord.filled(), c.sessionHeldFlag.filled()})
    EXPECT_TRUE(filled);
  const StageHooks& st = stageHooks();
  for (const bool filled :
       {st.sessionSetFlagA.filled(), st.sessionSetFlagC.filled(), st.sessionSetFlagD.filled(),
        st.sessionRequestState.filled(), st.sessionCutInStart.filled(), st.stageRunnerSetScene.filled(),
        st.stageRunnerSetStage.filled(), st.stageRunnerNext.filled(), st.stageRunnerSetNextScene.filled(),
        st.stageRunnerSetNextStage.filled()})
    EXPECT_TRUE(filled);
  // The held word is the run's, cleared by the next run init.
  sessionHeldWord = 0;
  // The word is zeroed before the call to prove that the hook sets it, and again afterwards
  // because it is global and would reach the next test.
  charaHooks().sessionHeldFlag();
  EXPECT_EQ(sessionHeldWord, 1);
  sessionHeldWord = 0;
  stageHooksReset();
}

}  // namespace
