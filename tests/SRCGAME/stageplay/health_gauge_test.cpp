// The health gauge over the stage-play block with a health sprite set of its own colour: the fill follows
// the player's health a point a frame, pulses while low or rising, and the result screen's gauge moves the
// shared depths forward for good.
#include <gtest/gtest.h>

#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/healthGauge.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "hud_fixture.h"
#include "kit/stageplay_block_writer.h"

// The linker's wrap option gives the original function this __real_ name, so the tests create a
// true gauge although other callers get the replacement. The mangled part has to match the
// function's signature exactly.
extern "C" TaskRecord* __real__Z17healthGaugeCreateP10TaskRecordi(TaskRecord* parent, s32 mode);

namespace {

// The low byte 0x40 lies above 21, the highest value a digit glyph's colour has there, so the
// sprite can't be mistaken for a digit.
constexpr u32 kHealthSprite = 0xFF000040u;
constexpr u32 kBack = 0xFF25273Bu;

class HealthGaugeTest : public hudtest::HudTest {
 protected:
  // The block installed here takes the place of the one from the base fixture, so the digit fonts
  // have to be given again beside the health sprites.
  void SetUp() override {
    HudTest::SetUp();
    kit::StagePlayBlockFile block;
    block.DigitFonts(24.0f, 32.0f, 12.0f);
    block.Sprites(stageplayslot::kHealthSprites, {{100.0f, 20.0f, kHealthSprite}});
    block.Install();
    // This table is global and a gauge in mode 1 changes it for good. It is put back here and
    // again in TearDown, so that no test sees the depths of another.
    healthGaugeGeometry.backDepth = -0.89f;
    healthGaugeGeometry.fillDepth = -0.88f;
    params_ = CharaParams{};
    // The tests below rely on this threshold: 20 points count as low, 40 and more don't.
    params_.lowHealth = 30;
  }
  void TearDown() override {
    healthGaugeGeometry.backDepth = -0.89f;
    healthGaugeGeometry.fillDepth = -0.88f;
    HudTest::TearDown();
  }
  // The record keeps a pointer to the fixture's own params_, which outlives the tasks of the test.
  CharaRecord* Player(s32 health, s32 maximum) {
    CharaRecord* p = MakePlayer(0, 10);
    p->health = health;
    p->healthMax = maximum;
    p->params = &params_;
    return p;
  }
  static HealthGaugeTask* Gauge() { return reinterpret_cast<HealthGaugeTask*>(taskGet(kTaskIdHealthGauge)); }
  static TaskRecord* Create(s32 mode) { return __real__Z17healthGaugeCreateP10TaskRecordi(nullptr, mode); }
  // The bars as queued: the background first, then the fill (the two quads that are neither the sprite
  // nor a digit glyph).
  static std::vector<hudtest::Sprite> Bars() {
    std::vector<hudtest::Sprite> out;
    for (const drawtest::Strip& s : Strips()) {
      if (s.v.size() != 4 || s.v[0].colour == kHealthSprite) continue;
      if ((s.v[0].colour & 0xFFFF0000u) == 0xFF000000u && (s.v[0].colour & 0xFF) <= 21) continue;
      // Vertices 0 and 2 lie on opposite sides of the quad, so their distance in x is the width.
      // The depth is recovered from rhw as -1 / rhw. No test compares the height, which stays 0.
      out.push_back({s.v[0].colour, s.v[0].x, s.v[0].y, -1.0f / s.v[0].rhw, s.v[2].x - s.v[0].x, 0.0f});
    }
    return out;
  }
  // Returns 0 unless exactly two bars were queued, so a missing bar fails the colour checks
  // instead of reading past the list.
  static u32 Fill() {
    const auto bars = Bars();
    return bars.size() == 2 ? bars[1].colour : 0;
  }
  CharaParams params_{};
};

TEST_F(HealthGaugeTest, ADropOfTenShowsOnePointAFrame) {
  CharaRecord* p = Player(100, 100);
  ASSERT_NE(Create(0), nullptr);
  EXPECT_EQ(Create(0), nullptr) << "one gauge at a time";
  Frame();
  EXPECT_EQ(Gauge()->shownHealth, 100);
  p->health = 90;
  Frame();  // seen: following from the next frame
  EXPECT_EQ(Gauge()->state, 2);
  for (s32 i = 1; i <= 10; ++i) {
    Frame();
    EXPECT_EQ(Gauge()->shownHealth, 100 - i);
  }
  // The tenth frame brings the shown value to 90. It takes one more for the gauge to find that it
  // has caught up and return to state 1.
  Frame();
  EXPECT_EQ(Gauge()->state, 1);
  EXPECT_EQ(Gauge()->rising, 0);
  EXPECT_EQ(Fill(), 0xFFFFAA00u) << "steady above the threshold";
  const auto bars = Bars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].colour, kBack);
  // A point of health is 240 / 150 = 1.6 wide, so the background for a maximum of 100 measures 160
  // and the fill at 90 measures 144.
  EXPECT_NEAR(bars[0].width, 100.0f / 150.0f * 240.0f, 1e-3);
  EXPECT_NEAR(bars[1].width, 90.0f / 150.0f * 240.0f, 1e-3);
  EXPECT_FLOAT_EQ(bars[0].x, 34.0f);
  EXPECT_FLOAT_EQ(bars[0].y, 36.0f);
  EXPECT_NEAR(bars[0].depth, -0.89f, 1e-4);
  EXPECT_NEAR(bars[1].depth, -0.88f, 1e-4);
  ASSERT_EQ(SpritesOf(kHealthSprite).size(), 1u);
  EXPECT_FLOAT_EQ(SpritesOf(kHealthSprite)[0].x, 0.0f);
  EXPECT_NEAR(SpritesOf(kHealthSprite)[0].depth, -0.9f, 1e-4);
}

TEST_F(HealthGaugeTest, ARisePulsesTheBlueChannelUntilCaughtUp) {
  CharaRecord* p = Player(50, 100);
  Create(0);
  Frame();
  // Both values are set together so that the gauge sees no difference to follow. The rise to 45 is
  // then the one change under test.
  Gauge()->shownHealth = p->health = 40;
  Frame();
  p->health = 45;
  Frame();
  std::vector<u32> fills;
  while (Gauge()->state == 2) {
    Frame();
    fills.push_back(Fill());
  }
  ASSERT_EQ(fills.size(), 6u) << "five points up, then caught up";
  for (size_t i = 0; i + 1 < fills.size(); ++i) {
    EXPECT_EQ(fills[i] & 0xFFFFFF00u, 0xFFFFAA00u);
    // The angle grows by 1820 a frame, about 10 degrees. The first frame gives |sin| of about 0.17
    // and a blue value near 44, the second about 0.34 and 87.
    const s32 pulse = static_cast<s32>((i + 1) * 1820);
    EXPECT_EQ(fills[i] & 0xFF, static_cast<u32>(std::fabs(kpSin(pulse)) * 255.0f)) << i;
  }
  EXPECT_EQ(Gauge()->rising, 0);
  EXPECT_EQ(fills.back(), 0xFFFFAA00u) << "plain once caught up";
}

TEST_F(HealthGaugeTest, BelowTheThresholdTheFillRunsRedToYellowEveryEighteenFrames) {
  Player(20, 100);
  Create(0);
  std::vector<u32> greens;
  Frame();  // the first frame still holds the maximum
  for (s32 i = 0; i < 37; ++i) {
    Frame();
    const u32 fill = Fill();
    // The mask leaves out green, so alpha and red have to stay full and blue zero while green
    // alone moves the colour between red and yellow.
    EXPECT_EQ(fill & 0xFFFF00FFu, 0xFFFF0000u);
    greens.push_back((fill >> 8) & 0xFF);
  }
  EXPECT_EQ(Gauge()->low, 1);
  // |sin| of 1820 units a frame comes back near zero every 18 frames (32,760 of the half turn's 32,768).
  EXPECT_LT(greens[17], 4u);
  EXPECT_LT(greens[35], 8u);
  // Nine steps of 1820 make 16,380, four short of the quarter turn of 16,384 where the sine peaks.
  EXPECT_GT(greens[8], 250u) << "yellow half way";
  EXPECT_GT(greens[26], 250u);
}

TEST_F(HealthGaugeTest, TheResultScreensGaugeLeavesItsDepthsForTheNextGauge) {
  Player(70, 100);
  Create(1);
  Frame();
  EXPECT_EQ(Gauge()->shownHealth, 70);
  EXPECT_EQ(taskGet(kTaskIdScoreDisplay), nullptr) << "mode 1 makes no score display";
  EXPECT_TRUE(SpritesOf(kHealthSprite).empty()) << "nor draws the sprite set";
  auto bars = Bars();
  ASSERT_EQ(bars.size(), 2u);
  // Mode 1 brings the background from -0.89 to -0.19 and the fill from -0.88 to -0.18, both by
  // 0.7. The gauge made afterwards in mode 0 reads the same table and doesn't move them back.
  EXPECT_NEAR(bars[0].depth, -0.19f, 1e-4);
  // The old gauge has to be gone before the next is made, as there is one at a time, and the kill
  // takes a frame to show.
  taskKill(&Gauge()->task);
  Frame();
  ASSERT_EQ(Gauge(), nullptr);
  Create(0);
  Frame();
  bars = Bars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_NEAR(bars[0].depth, -0.19f, 1e-4) << "kept as the table was left";
  EXPECT_NEAR(bars[1].depth, -0.18f, 1e-4);
}

TEST_F(HealthGaugeTest, PlayMakesTheScoreDisplayBesideItAndSceneFlagTwoHidesIt) {
  Player(100, 100);
  Create(0);
  Frame();
  auto* score = reinterpret_cast<ScoreDisplayTask*>(taskGet(kTaskIdScoreDisplay));
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->task.parent, &Gauge()->task);
  EXPECT_FLOAT_EQ(score->x, 200.0f);
  EXPECT_FLOAT_EQ(score->y, 65.0f);
  EXPECT_FLOAT_EQ(score->depth, -0.89f);
  // The flag is set while the gauge is already running, so hiding can't depend on what the scene
  // held at its creation.
  Scene(0, 0x2);
  Display();
  EXPECT_TRUE(Bars().empty() && SpritesOf(kHealthSprite).empty());
}

class WideHealthGaugeTest : public HealthGaugeTest {
 protected:
  // The width is set in the constructor because gtest runs it before SetUp, where the base
  // fixtures prepare the screen.
  WideHealthGaugeTest() { outputWidth_ = 854; }
};

TEST_F(WideHealthGaugeTest, AWideScreenMovesTheGaugeLeft) {
  ASSERT_TRUE(kpIsWideScreen());
  Player(100, 100);
  Create(0);
  Frame();
  // The shift of 100 is divided by 0.75, which puts the gauge at about -133.3. The score display
  // keeps its distance of 200 and lands near 66.7.
  const float x = -100.0f / 0.75f;
  EXPECT_FLOAT_EQ(Gauge()->x, x);
  EXPECT_FLOAT_EQ(reinterpret_cast<ScoreDisplayTask*>(taskGet(kTaskIdScoreDisplay))->x, x + 200.0f);
}

}  // namespace
