/*
 * Steps the fade task through exec passes and checks its level, state and holding flag, then the
 * strip it draws and the report made when it is destroyed. There is one fade at a time, found by
 * its task id, so the tests read it back through fade() whichever call made it. A killed fade goes
 * away in the next exec pass, so a frame follows a kill before the test makes a new fade or checks
 * the result.
 */
#include <gtest/gtest.h>

#include "SRCGAME/stageplay/screenFade.h"
#include "kit/reports.h"
#include "stageplay_fixture.h"

namespace {

class ScreenFade : public sptest::StagePlayTest {
 protected:
  FadeTask* fade() { return reinterpret_cast<FadeTask*>(taskGet(kTaskIdScreenFade)); }
};

// The sign of the speed picks the direction: positive runs the level up to 1, negative down to 0.
// At 0.04 a frame that takes 25 execs, at 1/30 it takes 30. The levels are compared exactly, so a
// fade must land on its end value with no rounding left over.
TEST_F(ScreenFade, AFadeEndsInTheStatedExec) {
  struct Case {
    const char* name;
    float speed;
    bool coveredFirst;
    int endingExec;
    float level;
    u8 holding;
  } cases[] = {
      {"out at 0.04, single-precision sums", 0.04f, false, 25, 1.0f, 1},
      {"out at 1/30", 0.033333335f, false, 30, 1.0f, 1},
      {"in at -0.04 from full cover", -0.04f, true, 25, 0.0f, 0},
      {"in at -1/30 from full cover", -0.033333335f, true, 30, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskRecord* task = screenFadeCreate(nullptr);
    ASSERT_NE(task, nullptr);
    if (c.coveredFirst) screenFadeFull();
    screenFadeSet(task, 0xFF000000u, c.speed);
    int exec = 0;
    // The limit of 100 keeps a fade that never finishes from hanging the test; the count then
    // fails the check below.
    while (screenFadeTaskState(task) != 0 && exec < 100) {
      taskExecFrame();
      ++exec;
    }
    EXPECT_EQ(exec, c.endingExec);
    EXPECT_EQ(fade()->level, c.level);
    EXPECT_EQ(fade()->holding, c.holding);
    screenFadeKill();
    taskExecFrame();
    ASSERT_EQ(taskGet(kTaskIdScreenFade), nullptr);
  }
}

// The level and the holding flag are separate: a fade-in starts at level 1 even on an uncovered
// screen, but holding is set only by a fade-out or a full cover, and stays set after a fade-out
// ends.
TEST_F(ScreenFade, HoldingFlagFollowsTheCover) {
  TaskRecord* task = screenFadeCreate(nullptr);
  // A fade-in over a screen that was never covered does not claim to hold it.
  screenFadeSet(task, 0xFF000000u, -0.04f);
  EXPECT_EQ(fade()->level, 1.0f);
  EXPECT_EQ(fade()->holding, 0);
  for (int i = 0; i < 30; ++i) taskExecFrame();
  EXPECT_EQ(fade()->holding, 0);
  // A finished fade-out keeps holding the screen until it is cleared.
  screenFadeSet(task, 0xFF000000u, 0.04f);
  EXPECT_EQ(fade()->holding, 1);
  for (int i = 0; i < 30; ++i) taskExecFrame();
  EXPECT_EQ(fade()->state, 0);
  EXPECT_EQ(fade()->holding, 1);
  screenFadeClear();
  EXPECT_EQ(fade()->level, 0.0f);
  EXPECT_EQ(fade()->holding, 0);
}

TEST_F(ScreenFade, TheGlobalCallsMakeTheFadeUnderTheFlowTask) {
  TaskRecord* flow = MakeFlowTask();
  // Asking for the state is enough to make the fade, which is idle and hangs under the flow task.
  EXPECT_EQ(screenFadeState(), 0);
  ASSERT_NE(fade(), nullptr);
  EXPECT_EQ(fade()->task.parent, flow);
  EXPECT_EQ(fade()->task.flags & kTaskRunEventCamera, kTaskRunEventCamera);
  EXPECT_EQ(fade()->colour, 0xFF000000u);
  // The parent of an existing fade does not matter: the one task is answered.
  EXPECT_EQ(screenFadeCreate(nullptr), &fade()->task);
  EXPECT_EQ(screenFadeTask(nullptr), &fade()->task);

  screenFadeKill();
  taskExecFrame();
  screenFadeStart(0xFFFFFFFFu, 0.04f);
  ASSERT_NE(fade(), nullptr);
  EXPECT_EQ(fade()->task.parent, flow);
  EXPECT_EQ(screenFadeState(), 1);
  EXPECT_EQ(fade()->colour, 0xFFFFFFFFu);

  screenFadeKill();
  taskExecFrame();
  screenFadeFull();
  ASSERT_NE(fade(), nullptr);
  EXPECT_EQ(fade()->level, 1.0f);
  EXPECT_EQ(fade()->holding, 1);
  EXPECT_EQ(fade()->state, 0);
}

TEST_F(ScreenFade, ANullFadeTaskDoesNothing) {
  screenFadeSet(nullptr, 0xFF000000u, 0.04f);
  EXPECT_EQ(screenFadeTaskState(nullptr), 0);
  // Clearing and killing without a fade task make none.
  screenFadeClear();
  screenFadeKill();
  EXPECT_EQ(fade(), nullptr);
}

TEST_F(ScreenFade, TheDisplayCoversTheScreenInTheColour) {
  TaskRecord* task = screenFadeCreate(nullptr);
  Frame();  // level 0: nothing is drawn
  EXPECT_TRUE(Strips().empty());

  screenFadeSet(task, 0xFFFFFFFFu, 0.2f);
  // One bit starts off and the other on, so the checks at the end show that the display restores
  // both values and does not just clear them.
  kpSetModifierIgnore(0);
  kpSetDepthWriteDisable(1);
  kpSetStripTag(7);
  Frame();
  const u32 wordBefore = kpCurrentRenderState()->stateWord;
  std::vector<drawtest::Strip> strips = Strips();
  ASSERT_EQ(strips.size(), 1u);
  const drawtest::Strip& s = strips[0];
  EXPECT_EQ(s.list, 2);
  EXPECT_EQ(s.strip.tag, 254);
  EXPECT_NE(s.strip.state.stateWord & kRsModifierIgnore, 0u);
  EXPECT_NE(s.strip.state.stateWord & kRsNoDepthWrite, 0u);
  // Blended by its alpha: source alpha, inverse source alpha.
  EXPECT_EQ(RsSourceBlend(s.strip.state.stateWord), 4u);
  EXPECT_EQ(RsDestBlend(s.strip.state.stateWord), 5u);
  ASSERT_EQ(s.v.size(), 4u);
  const float corners[4][2] = {{0, 0}, {0, 480}, {640, 0}, {640, 480}};
  // One frame at speed 0.2 gives level 0.2, and 0.2 times 255 is 51, so the white strip's colour
  // is 0x33FFFFFF.
  const u32 alpha = static_cast<u32>(static_cast<s32>(0.2f * 255.0f));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.v[size_t(i)].x, corners[i][0]);
    EXPECT_EQ(s.v[size_t(i)].y, corners[i][1]);
    EXPECT_EQ(s.v[size_t(i)].rhw, 10.0f);
    EXPECT_EQ(s.v[size_t(i)].colour, (alpha << 24) | 0xFFFFFFu);
  }
  // The two bits are put back as they were; the tag ends at 0.
  EXPECT_EQ(wordBefore & kRsModifierIgnore, 0u);
  EXPECT_NE(wordBefore & kRsNoDepthWrite, 0u);
  EXPECT_EQ(kpCurrentRenderState()->tag, 0);
  EXPECT_EQ(kpGet3DControl(), 0u);
}

TEST_F(ScreenFade, TheDestroyReportsTheFadeOff) {
  screenFadeCreate(nullptr);
  screenFadeKill();
  // The destroy function runs in this pass and not in the kill itself, so the report can only be
  // looked for afterwards.
  taskExecFrame();
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("kpFadeDisable"));
}

}  // namespace
