/*
 * Drives the tint task through its calls and checks three stages of its data. Setting colours or
 * an overlay creates the task, an exec pass publishes the colours in tintState(), and
 * colorClampApply() copies them to the applied words that the display draws from, so the tests
 * keep the order set, exec, apply, display. A release fades everything back to neutral in state 3,
 * reaches state 4, and the next exec ends the task.
 */
#include "SRCGAME/stageplay/tint.h"

#include <gtest/gtest.h>

#include "kit/reports.h"
#include "stageplay_fixture.h"

namespace {

class Tint : public sptest::StagePlayTest {
 protected:
  // Looked up at each use, so it turns null as soon as the task is gone.
  TintTask* tint() { return reinterpret_cast<TintTask*>(taskGet(kTaskIdTint)); }
};

TEST_F(Tint, PackingAndUnpacking) {
  // The bytes run a, r, g, b from the top: 0x80, 0xFF, 0x00 and 0x01, each divided by 255.
  const TintColour c = tintUnpack(0x80FF0001u);
  EXPECT_EQ(c.a, 128 * 0.003921569f);
  EXPECT_EQ(c.r, 255 * 0.003921569f);
  EXPECT_EQ(c.g, 0.0f);
  EXPECT_EQ(c.b, 0.003921569f);
  // Fractions are cut, not rounded: 0.5 x 255 = 127.5 gives 0x7F and 0.25 x 255 = 63.75 gives
  // 0x3F.
  EXPECT_EQ(tintPack(TintColour{1.0f, 0.5f, 0.25f, 0.0f}), 0xFF7F3F00u);
  // Each field is taken to its 8 bits: 2.0 x 255 = 510 keeps 0xFE.
  EXPECT_EQ(tintPack(TintColour{2.0f, 0.0f, 0.0f, 0.0f}), 0xFE000000u);
}

TEST_F(Tint, SetColorsHoldsThemAndTheClampTakesThem) {
  TaskRecord* flow = MakeFlowTask();
  tintSetColors(0x80808080u, 0x10203040u);
  ASSERT_NE(tint(), nullptr);
  EXPECT_EQ(tint()->task.parent, flow);
  EXPECT_EQ(tint()->task.flags & kTaskRunEventCamera, kTaskRunEventCamera);
  EXPECT_EQ(tint()->state, 2);
  EXPECT_EQ(tintState().appliedUpper, 0xFFFFFFFFu);
  taskExecFrame();
  EXPECT_EQ(tintState().on, 1);
  EXPECT_EQ(tintState().upper, 0x80808080u);
  EXPECT_EQ(tintState().lower, 0x10203040u);
  colorClampApply();
  EXPECT_EQ(tintState().appliedUpper, 0x80808080u);
  colorClampOff();
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("kpSetColorClamp"));
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("kpColorClampMode"));
}

TEST_F(Tint, AReleaseOver30FramesReturnsToNeutralAndEnds) {
  tintSetColors(0x80808080u, 0x00000000u);
  tintSetOverlay(0x80FF0000u);
  taskExecFrame();
  colorClampApply();
  tintRelease(30);
  EXPECT_EQ(tint()->state, 3);
  u32 lastAlpha = 0x80;
  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE(k);
    taskExecFrame();
    ASSERT_NE(tint(), nullptr);
    EXPECT_EQ(tint()->state, k < 30 ? 3 : 4);
    const u32 alpha = tint()->overlay >> 24;
    EXPECT_LT(alpha, lastAlpha);
    // Alpha has to fall in every frame. Skipping zero keeps the last non-zero value, so the
    // comparison still holds if alpha reaches 0 before the last frame.
    if (alpha) lastAlpha = alpha;
  }
  EXPECT_EQ(tint()->overlay, 0x00FF0000u);
  EXPECT_EQ(tintState().upper, 0xFFFFFFFFu);
  EXPECT_EQ(tintState().lower, 0u);
  // Nothing has called colorClampApply() since the release, so the applied word still holds the
  // old colour.
  EXPECT_EQ(tintState().appliedUpper, 0x80808080u);
  taskExecFrame();
  EXPECT_EQ(tint(), nullptr);
  EXPECT_EQ(tintState().on, 0);
  // The destroy puts the applied word back to neutral.
  EXPECT_EQ(tintState().appliedUpper, 0xFFFFFFFFu);
}

TEST_F(Tint, AReleaseOfNoFramesTakesOneExec) {
  tintSetColors(0x40102030u, 0x80808080u);
  taskExecFrame();
  tintRelease(0);
  taskExecFrame();
  EXPECT_EQ(tint()->state, 4);
  EXPECT_EQ(tintState().upper, 0xFFFFFFFFu);
  EXPECT_EQ(tintState().lower, 0u);
}

TEST_F(Tint, ReleaseWithoutTheTaskDoesNothing) {
  tintRelease(30);
  EXPECT_EQ(tint(), nullptr);
  // The overlay alone makes the task, as the colours do.
  tintSetOverlay(0x40000000u);
  ASSERT_NE(tint(), nullptr);
  EXPECT_EQ(tint()->flags & kTintOverlay, kTintOverlay);
  EXPECT_EQ(tint()->overlay, 0x40000000u);
  EXPECT_EQ(tint()->upper.a, 1.0f);
  taskExecFrame();
  // An overlay without colours leads to state 1, where setting colours gives state 2, and leaves
  // the clamp off.
  EXPECT_EQ(tint()->state, 1);
  taskExecFrame();
  EXPECT_EQ(tintState().on, 0);
}

TEST_F(Tint, TheDisplayDrawsThreeRectanglesWithTheirBlendingCodes) {
  tintSetColors(0xFF804020u, 0);
  tintSetOverlay(0x80112233u);
  taskExecFrame();
  colorClampApply();
  Display();
  const std::vector<drawtest::Strip> strips = Strips();
  ASSERT_EQ(strips.size(), 3u);
  struct Expect {
    u32 colour;
    float rhw;
    u32 destination;  // the state word's blend codes
    u32 source;
  } expect[3] = {
      {0x80112233u, 2.0f, 1, RsSourceBlend(kRsInitialWord)},
      {0xFF7FBFDFu, 2.5f, 1, 1},
      {0xFF804020u, 1.0f / 0.3f, 2, 0},
  };
  // The rhw values are reciprocals of depths 0.5, 0.4 and 0.3, in drawing order. The first
  // rectangle is the overlay, the second the applied upper colour inverted (0x80, 0x40, 0x20
  // become 0x7F, 0xBF, 0xDF), and the third that colour itself.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const drawtest::Strip& s = strips[size_t(i)];
    ASSERT_EQ(s.v.size(), 4u);
    EXPECT_EQ(s.v[0].colour, expect[i].colour);
    EXPECT_FLOAT_EQ(s.v[0].rhw, expect[i].rhw);
    EXPECT_EQ(s.v[0].x, 0.0f);
    EXPECT_EQ(s.v[0].y, 0.0f);
    EXPECT_EQ(s.v[3].x, 640.0f);
    EXPECT_EQ(s.v[3].y, 480.0f);
    EXPECT_EQ(RsDestBlend(s.strip.state.stateWord), expect[i].destination);
    EXPECT_EQ(RsSourceBlend(s.strip.state.stateWord), expect[i].source);
  }
  // Codes 6 and 8 afterwards.
  EXPECT_EQ(RsDestBlend(kpCurrentRenderState()->stateWord), 5u);
  EXPECT_EQ(RsSourceBlend(kpCurrentRenderState()->stateWord), 4u);
}

TEST_F(Tint, WithoutTheOverlayTwoRectangles) {
  tintSetColors(0xFF808080u, 0);
  taskExecFrame();
  Display();  // the applied word is still neutral: inverted black, then white
  const std::vector<drawtest::Strip> strips = Strips();
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_EQ(strips[0].v[0].colour, 0xFF000000u);
  EXPECT_EQ(strips[1].v[0].colour, 0xFFFFFFFFu);
}

}  // namespace
