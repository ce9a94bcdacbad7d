/*
 * Drives the two black bars that slide in over the top and bottom of the screen, and checks them
 * frame by frame. A call sets the direction and speed, and taskExecFrame() then moves a shared
 * phase between 0 and 0x4000 whose sine scales both bar heights. States run 0 (new), 1 (out), 2
 * (sliding in), 3 (in) and 4 (sliding out). The last test goes on to the vertices that a full
 * Frame() queues.
 */
#include "SRCGAME/stageplay/letterbox.h"

#include <gtest/gtest.h>

#include "KAPPO/kpMatrix.h"
#include "kit/reports.h"
#include "stageplay_fixture.h"

namespace {

class Letterbox : public sptest::StagePlayTest {
 protected:
  // Looks the task up afresh at each call and has no null check, so a letterbox call must have
  // made the task first.
  LetterboxTask* box() { return reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox)); }
};

TEST_F(Letterbox, IsFoundOrMadeUnderTheFlowTask) {
  TaskRecord* flow = MakeFlowTask();
  TaskRecord* task = letterboxCreate();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->parent, flow);
  EXPECT_EQ(task->flags & 0x38, 0x38);
  EXPECT_EQ(letterboxCreate(), task);
  EXPECT_EQ(box()->top.fullHeight, 70.0f);
  EXPECT_EQ(box()->bottom.fullHeight, 90.0f);
  EXPECT_EQ(box()->top.depth, -2.0f);
  EXPECT_EQ(box()->bottom.colour, 0xFF000000u);
  EXPECT_EQ(box()->state, 0);
  taskExecFrame();
  EXPECT_EQ(box()->state, 1);
}

TEST_F(Letterbox, SlidingInAlongTheQuarterSine) {
  // Half a second is 15 frames at 30 a second, and 0x4000 / 15 = 1092.27 is cut to 1092.
  EXPECT_EQ(letterboxSpeed(0.5f), 1092);
  EXPECT_EQ(letterboxSpeed(1.0f / 30.0f), 16384);
  letterboxIn(0.5f);
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    taskExecFrame();
    EXPECT_EQ(box()->state, 2);
    // Exact equality holds only while the code multiplies the same sine by the same full height;
    // another order of operations could differ in the last bit.
    EXPECT_EQ(box()->top.height, kpSin(1092 * k) * 70.0f);
    EXPECT_EQ(box()->bottom.height, kpSin(1092 * k) * 90.0f);
  }
  EXPECT_LT(box()->top.height, 70.0f);
  // Because the speed was cut, 15 steps reach 16380, four short of 0x4000. The 16th step would
  // give 17472 and is held at 0x4000, which makes the heights exactly full.
  taskExecFrame();
  EXPECT_EQ(box()->state, 3);
  EXPECT_EQ(box()->phase, 0x4000);
  EXPECT_EQ(box()->top.height, 70.0f);
  EXPECT_EQ(box()->bottom.height, 90.0f);
}

TEST_F(Letterbox, AOneFrameSlideAndSlidesOfNoTimeEndInOneExec) {
  // Zero and negative times have no usable quotient, and 1e-12 seconds gives one far beyond 32
  // bits. They must behave as a slide of one frame, in both directions.
  for (float seconds : {1.0f / 30.0f, 0.0f, -1.0f, 1e-12f}) {
    SCOPED_TRACE(seconds);
    letterboxIn(seconds);
    taskExecFrame();
    EXPECT_EQ(box()->state, 3);
    EXPECT_EQ(box()->top.height, 70.0f);
    letterboxOut(seconds);
    taskExecFrame();
    EXPECT_EQ(box()->state, 1);
    EXPECT_EQ(box()->top.height, 0.0f);
    EXPECT_EQ(box()->phase, 0);
  }
}

TEST_F(Letterbox, OutWhileSlidingInReversesFromThePhase) {
  letterboxIn(0.5f);
  for (int k = 0; k < 5; ++k) taskExecFrame();
  EXPECT_EQ(box()->phase, 5 * 1092);
  // The phase is 5460 here, so the way out starts there and not at 0x4000: the next exec gives
  // 4368.
  letterboxSlideOut(nullptr, 0.5f);
  taskExecFrame();
  EXPECT_EQ(box()->state, 4);
  EXPECT_EQ(box()->phase, 4 * 1092);
  EXPECT_EQ(box()->top.height, kpSin(4 * 1092) * 70.0f);
  for (int k = 0; k < 3; ++k) taskExecFrame();
  EXPECT_EQ(box()->state, 4);
  EXPECT_EQ(box()->phase, 1092);
  // The step from 1092 lands exactly on 0, and reaching 0 already ends the slide.
  taskExecFrame();
  EXPECT_EQ(box()->state, 1);
  EXPECT_EQ(box()->phase, 0);
  EXPECT_EQ(box()->top.height, 0.0f);
  // Sliding in from the slide form works as the plain call.
  letterboxSlideIn(nullptr, 1.0f / 30.0f);
  taskExecFrame();
  EXPECT_EQ(box()->state, 3);
}

TEST_F(Letterbox, DepthsAndColoursByBar) {
  letterboxSetDepth(-3.0f, 0);
  EXPECT_EQ(box()->top.depth, -3.0f);
  EXPECT_EQ(box()->bottom.depth, -2.0f);
  letterboxSetDepth(-4.0f, 1);
  EXPECT_EQ(box()->top.depth, -3.0f);
  EXPECT_EQ(box()->bottom.depth, -4.0f);
  letterboxSetBothDepths(nullptr, -5.0f);
  EXPECT_EQ(box()->top.depth, -5.0f);
  EXPECT_EQ(box()->bottom.depth, -5.0f);
  letterboxSetColorOf(0xFF112233u, 1);
  EXPECT_EQ(box()->top.colour, 0xFF000000u);
  EXPECT_EQ(box()->bottom.colour, 0xFF112233u);
  // For the colour, 2 means both bars.
  letterboxSetColorOf(0x80FFFFFFu, 2);
  EXPECT_EQ(box()->top.colour, 0x80FFFFFFu);
  EXPECT_EQ(box()->bottom.colour, 0x80FFFFFFu);

  LetterboxBar bar{};
  letterboxGetColor(&bar, 7);  // any bar but 0 is the bottom set
  EXPECT_EQ(bar.fullHeight, 90.0f);
  const LetterboxBar set{10.0f, 50.0f, -9.0f, 0xFF00FF00u};
  letterboxSetColor(&set, 0);
  letterboxGetColor(&bar, 0);
  EXPECT_EQ(bar.height, 10.0f);
  EXPECT_EQ(bar.fullHeight, 50.0f);
  EXPECT_EQ(bar.depth, -9.0f);
  EXPECT_EQ(bar.colour, 0xFF00FF00u);
}

TEST_F(Letterbox, TheBarsOnTheScreen) {
  letterboxCreate();
  Frame();  // state 0 becomes 1: out, nothing drawn
  EXPECT_TRUE(Strips().empty());
  // Different depths let rhw tell the bars apart: 1/2 for the top, 1/4 for the bottom.
  letterboxSetDepth(-4.0f, 1);
  letterboxIn(1.0f / 30.0f);
  Frame();
  const std::vector<drawtest::Strip> strips = Strips();
  ASSERT_EQ(strips.size(), 2u);
  // Corners are in strip order: left top, left bottom, right top, right bottom. The bottom bar
  // starts at 480 - 90 = 390.
  struct Expect {
    float corners[4][2];
    float rhw;
  } expect[2] = {
      {{{0, 0}, {0, 70}, {640, 0}, {640, 70}}, 0.5f},
      {{{0, 390}, {0, 480}, {640, 390}, {640, 480}}, 0.25f},
  };
  for (int b = 0; b < 2; ++b) {
    ASSERT_EQ(strips[size_t(b)].v.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const QueueVertex& v = strips[size_t(b)].v[size_t(i)];
      EXPECT_EQ(v.x, expect[b].corners[i][0]) << b << i;
      EXPECT_EQ(v.y, expect[b].corners[i][1]) << b << i;
      EXPECT_EQ(v.rhw, expect[b].rhw) << b << i;
      EXPECT_EQ(v.colour, 0xFF000000u);
    }
  }
  // Colour clamping off for the bars and back on after them (calls that only report here).
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("kpColorClampMode"));
}

}  // namespace
