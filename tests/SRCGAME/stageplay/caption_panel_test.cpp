/*
 * Tests a caption panel that slides in from one of four sides, holds and slides out, as one global
 * state machine. A start picks side, hold, image slot and image half, and draws a random
 * background pattern; each exec then advances a phase, and the draw queues three quads while the
 * panel is busy. Because that state is shared and a busy panel ignores a start, a test that starts
 * it repeatedly must bring it back to idle in between.
 */
#include <gtest/gtest.h>

#include "BRANKEL/random.h"
#include "SRCGAME/stageplay/captionPanel.h"
#include "kit/reports.h"
#include "stageplay_fixture.h"

namespace {

class CaptionPanelTest : public sptest::StagePlayTest {
 protected:
  // Execs until idle; how many the panel was busy.
  static int BusyExecs() {
    int n = 0;
    // The bound ends the loop if the panel never goes idle; the 1000 returned then fails the
    // caller's exact count.
    while (captionPanelSide() != kCaptionPanelIdle && n < 1000) {
      captionPanelExec();
      ++n;
    }
    return n;
  }
};

TEST_F(CaptionPanelTest, ThePanelIsBusyForItsSlidesAndHold) {
  for (s32 side = 0; side < 4; ++side) {
    for (s32 hold : {0, 5}) {
      SCOPED_TRACE(testing::Message() << "side " << side << " hold " << hold);
      srand(7);
      captionPanelStart(side, hold, 1, 0);
      EXPECT_EQ(captionPanelSide(), side);
      EXPECT_EQ(captionPanel.offset, captionPanelHiddenOffset(side));
      // Phase 0 sets up in an exec of its own; the slide in takes 30.
      captionPanelExec();
      EXPECT_EQ(captionPanel.phase, 1);
      // The slide's 30 execs are split 29 and 1 to pin the exec on which phase 2 begins.
      for (int i = 0; i < 29; ++i) captionPanelExec();
      EXPECT_EQ(captionPanel.phase, 1);
      captionPanelExec();
      EXPECT_EQ(captionPanel.phase, 2);
      EXPECT_EQ(captionPanel.offset, captionPanelShownOffset(side));
      // The hold lasts one exec more than asked: hold 0 gives 1 + 30 = 31, hold 5 gives 6 + 30 =
      // 36.
      EXPECT_EQ(BusyExecs(), (hold + 1) + 30);
      EXPECT_EQ(captionPanel.offset, captionPanelHiddenOffset(side));
    }
  }
}

TEST_F(CaptionPanelTest, AStartWhileBusyIsIgnored) {
  srand(1);
  captionPanelStart(2, 0, 0, 1);
  captionPanelExec();
  // Side, hold and slot all differ from the first start, so a leak of any of them shows below.
  captionPanelStart(0, 40, 2, 0);
  EXPECT_EQ(captionPanelSide(), 2);
  EXPECT_EQ(captionPanel.holdFrames, 0);
  EXPECT_EQ(captionPanel.imageSlot, 0);
  // One exec has run, so 30 of slide in, 1 of hold and 30 of slide out remain; a hold of 40 would
  // give 101.
  EXPECT_EQ(BusyExecs(), 61);
}

TEST_F(CaptionPanelTest, ThePatternComesFromTheGenerator) {
  // State s answers (s x 214013 + 2531011) >> 16 & 0x7FFF next: find states that answer 0, 8192 x k and
  // the top value 32767, whose scaled value 4 would name a fifth strip.
  struct Case {
    int answer;
    s32 pattern;
  } cases[] = {{0, 0}, {8191, 0}, {8192, 1}, {16384, 2}, {24575, 2}, {24576, 3}, {32767, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The state whose next answer is c.answer: the high half of the next state fixed, the low half 0.
    const u32 next = static_cast<u32>(c.answer) << 16;
    const u32 inverse = 0xB9B33155u;  // 214013 x inverse = 1 (mod 2^32)
    ASSERT_EQ(214013u * inverse, 1u);
    // Solves the generator's step backwards, with unsigned wraparound as the modulus. For answer
    // 8192, next is 0x20000000, whose bits from 16 up are 0x2000, or 8192 again.
    srand((next - 2531011u) * inverse);
    captionPanelStart(0, 0, 0, 0);
    EXPECT_EQ(captionPanel.pattern, c.pattern);
    // No exec runs here, so the panel is still busy and would ignore the next case's start.
    captionPanel.side = kCaptionPanelIdle;
  }
}

TEST_F(CaptionPanelTest, ValuesOutsideTheTablesAreRefused) {
  // Each row puts just one argument out of range, on either side of its limits.
  struct Case {
    s32 side, slot, half;
  } cases[] = {{4, 0, 0}, {-1, 0, 0}, {0, 3, 0}, {0, -1, 0}, {0, 0, 2}, {3, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.slot << " " << c.half);
    // Cleared per row, so that each refusal must raise its own assertion.
    kit::RecordedReports().Clear();
    captionPanelStart(c.side, 0, c.slot, c.half);
    EXPECT_EQ(captionPanelSide(), kCaptionPanelIdle);
    EXPECT_FALSE(kit::RecordedReports().assertions.empty());
    EXPECT_EQ(captionPanelDraw(), -1);
  }
}

TEST_F(CaptionPanelTest, TheThreeQuadsOfEverySide) {
  TextureNameEntry entries[3] = {};
  IDirect3DTexture9* background = Load(&entries[0], 702);
  // Slot 2 has no texture of its own: its image is the background's.
  IDirect3DTexture9* images[3] = {Load(&entries[1], 700), Load(&entries[2], 701), background};
  ASSERT_NE(background, nullptr);
  // The shown offset is 272 along x for sides 0 and 1, and 240 along y for sides 2 and 3. On side
  // 0 the image spans x 16 to 272 and the background 270 to 398, an overlap of 2.
  struct Case {
    s32 side, slot, half;
    // The four points of background, image, frame after the offset (in the order given), and the image's
    // texel corners in that order.
    float points[3][8];
    // Half 1 starts at texel 128. On sides 2 and 3 the image is turned a quarter, so u follows y,
    // and a half is 120 texels wide instead of 127.
    s32 imageUv[8];
  } cases[] = {
      {0,
       0,
       0,
       {{126 + 272, 512, -2 + 272, 512, -2 + 272, 0, 126 + 272, 0},
        {-256 + 272, 0, 272, 0, 272, 512, -256 + 272, 512},
        {-416 + 272, 0, 272, 0, 272, 512, -416 + 272, 512}},
       {0, 0, 127, 0, 127, 255, 0, 255}},
      {1,
       1,
       1,
       {{514 - 272, 0, 642 - 272, 0, 642 - 272, 512, 514 - 272, 512},
        {640 - 272, 0, 896 - 272, 0, 896 - 272, 512, 640 - 272, 512},
        {640 - 272, 0, 1056 - 272, 0, 1056 - 272, 512, 640 - 272, 512}},
       {128, 0, 255, 0, 255, 255, 128, 255}},
      {2,
       2,
       0,
       {{-160, 126 + 240, -160, -2 + 240, 800, -2 + 240, 800, 126 + 240},
        {64, 0, 576, 0, 576, 240, 64, 240},
        {-160, 0, 800, 0, 800, 240, -160, 240}},
       {0, 255, 0, 0, 120, 0, 120, 255}},
      {3,
       1,
       1,
       {{800, 354 - 240, 800, 482 - 240, -160, 482 - 240, -160, 354 - 240},
        {64, 240, 576, 240, 576, 480, 64, 480},
        {-160, 240, 800, 240, 800, 480, -160, 480}},
       {128, 255, 128, 0, 248, 0, 248, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    srand(3);
    captionPanelStart(c.side, 0, c.slot, c.half);
    for (int i = 0; i < 31; ++i) captionPanelExec();  // shown
    ASSERT_EQ(captionPanel.phase, 2);
    // Read back instead of predicted from the seed, so only the texels depend on it.
    const s32 p = captionPanel.pattern;
    kpQueueReset();
    EXPECT_EQ(captionPanelDraw(), 0);
    const std::vector<drawtest::Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 3u);
    const float depth[3] = {-1.001f, -1.0f, -1.001f};
    const u32 colour[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
    // Pattern p is a strip 64 texels wide, entered 4 texels in: p = 2 gives u 132 to 191.
    const s32 backgroundUv[8] = {4 + 64 * p, 0, 63 + 64 * p, 0, 63 + 64 * p, 255, 4 + 64 * p, 255};
    const s32* uv[3] = {backgroundUv, c.imageUv, nullptr};
    const int list[3] = {2, 1, 1};
    for (int q = 0; q < 3; ++q) {
      SCOPED_TRACE(q);
      const drawtest::Strip& s = strips[size_t(q)];
      EXPECT_EQ(s.list, list[q]);
      EXPECT_EQ((s.strip.state.stateWord & kRsTextured) != 0, uv[q] != nullptr);
      if (q == 0) {
        EXPECT_EQ(s.strip.state.texture, background);
      } else if (q == 1) {
        EXPECT_EQ(s.strip.state.texture, images[c.slot]);
      }
      ASSERT_EQ(s.v.size(), 4u);
      // A filled quad is queued as the strip P0, P3, P1, P2.
      const int order[4] = {0, 3, 1, 2};
      for (int k = 0; k < 4; ++k) {
        const QueueVertex& v = s.v[size_t(k)];
        const int i = order[k];
        EXPECT_EQ(v.x, c.points[q][2 * i]) << k;
        EXPECT_EQ(v.y, c.points[q][2 * i + 1]) << k;
        EXPECT_EQ(v.intensity, -depth[q]);
        EXPECT_EQ(v.colour, colour[q]);
        if (uv[q]) {
          EXPECT_EQ(v.u, float(uv[q][2 * i]) / 255.0f) << k;
          EXPECT_EQ(v.v, float(uv[q][2 * i + 1]) / 255.0f) << k;
        }
      }
    }
    // The panel is still in its hold, and the next side's start needs it idle.
    captionPanel.side = kCaptionPanelIdle;
  }
}

TEST_F(CaptionPanelTest, TheTaskSystemRunsItsHooks) {
  TaskHooks hooks{};
  hooks.captionPanelExec = captionPanelExec;
  hooks.captionPanelDraw = [] { captionPanelDraw(); };
  taskHooks() = hooks;
  srand(2);
  captionPanelStart(1, 0, 0, 0);
  Frame();
  EXPECT_EQ(captionPanel.phase, 1);
  EXPECT_EQ(Strips().size(), 3u);
  // The first frame did the setup; 30 + 1 + 30 more finish a panel with hold 0.
  for (int i = 0; i < 61; ++i) Frame();
  EXPECT_EQ(captionPanelSide(), kCaptionPanelIdle);
  Display();
  EXPECT_TRUE(Strips().empty());
}

}  // namespace
