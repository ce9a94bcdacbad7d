// The graffiti designs of the save record as play marks them, the spot changes with the counter's notice,
// and the can counter (task 34) with its flying cans over frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "hud_fixture.h"
#include "kit/reports.h"
#include "kit/stageplay_block_writer.h"

namespace {

using hudtest::HudTest;
using hudtest::recorded;
using hudtest::Sprite;

// The keys by which SpritesOf() picks out the small and the large can icon, so that whatever else
// is drawn can be counted apart from them.
constexpr u32 kSmallIcon = 0xFF000030u;
constexpr u32 kLargeIcon = 0xFF000031u;

class DesignTest : public HudTest {
 protected:
  // Marks the first 34 designs of each of the three levels as used, except the one given: 3 x 34 -
  // 1 = 101 marks. A level starts every 37 bytes, so (2, 33) leaves out byte 2 x 37 + 33 = 107.
  void UseAllOrdinaryBut(s32 level, s32 design) {
    for (s32 l = 0; l < 3; ++l)
      for (s32 n = 0; n < 34; ++n)
        if (l != level || n != design) Save().spots[37 * l + n] |= 0x80;
  }
};

TEST_F(DesignTest, MarkingSetsTheUsedBitOfTheChosenDesign) {
  Save().designs[0] = 5;
  Save().designs[1] = 0;
  Save().designs[2] = 34;
  Save().spots[37 + 0] = 0x01;
  markGraffitiUsed(0);
  markGraffitiUsed(1);
  markGraffitiUsed(2);
  EXPECT_EQ(Save().spots[5], 0x80);
  EXPECT_EQ(Save().spots[37], 0x81) << "the owned bit stays";
  EXPECT_EQ(Save().spots[74 + 34], 0x80) << "a special design is marked too";
  // Counts over the whole record, so a mark that landed on a byte not checked above would show as
  // a fourth.
  s32 marked = 0;
  for (u8 b : Save().spots) marked += (b & 0x80) != 0;
  EXPECT_EQ(marked, 3);
  EXPECT_TRUE(recorded().achievements.empty());
}

TEST_F(DesignTest, TheAchievementComesWithTheHundredAndSecondOrdinaryDesign) {
  UseAllOrdinaryBut(2, 33);
  // Special designs do not count.
  Save().designs[2] = 35 - 1;
  markGraffitiUsed(2);
  EXPECT_EQ(graffitiUsedAll(), 0);
  EXPECT_TRUE(recorded().achievements.empty());
  Save().designs[2] = 33;
  markGraffitiUsed(2);
  EXPECT_EQ(graffitiUsedAll(), 1);
  EXPECT_EQ(recorded().achievements, std::vector<s32>{28});
}

TEST_F(DesignTest, MarksOutsideTheLevelsOrTheirDesignsAreRefused) {
  struct Case {
    std::string name;
    s32 level;
    u8 chosen;
    bool reported;
  };
  const std::vector<Case> cases = {
      {"level 3", 3, 0, true},
      {"level -1", -1, 0, true},
      {"the small size's own design", 0, 37, false},
      {"past the small designs", 0, 200, false},
      {"the large size's own design", 1, 35, false},
      {"the extra large size's own design", 2, 35, false},
  };
  // Leaves the set one design short, so the check at the end can tell whether a refused mark
  // counted towards it.
  UseAllOrdinaryBut(0, 0);
  for (const Case& c : cases) {
    kit::RecordedReports().Clear();
    const auto before = save;
    // The guard keeps the test itself from writing outside designs[] in the two cases with a bad
    // level.
    if (c.level >= 0 && c.level < 3) Save().designs[c.level] = c.chosen;
    // Taken after the choice is written, so the comparison sees nothing but what
    // markGraffitiUsed() changes.
    const auto chosen = save;
    markGraffitiUsed(c.level);
    EXPECT_EQ(save, chosen) << c.name;
    EXPECT_EQ(kit::RecordedReports().HasAssertion("level >= 0 && level < 3"), c.reported) << c.name;
    save = before;
  }
  EXPECT_TRUE(recorded().achievements.empty());
}

TEST_F(DesignTest, WithoutASaveRecordNothingIsWrittenButTheCountAndNoticeGoOn) {
  // Empty services leave play without a save record, while the change count and the counter's
  // notice do not depend on one.
  frontEndServices() = FrontEndServices{};
  TaskRecord* counter = hudtest::CanCounterCreate(nullptr, 0);
  markGraffitiUsed(0);
  graffitiSpotSet(10, 1);
  EXPECT_EQ(graffitiSpotChangeCount, 1);
  EXPECT_EQ(reinterpret_cast<CanCounterTask*>(counter)->noticeDesign, 10);
  EXPECT_EQ(graffitiUsedAll(), 0);
  EXPECT_TRUE(recorded().achievements.empty());
}

TEST_F(DesignTest, SpotChangesKeepTheUsedBitCountAndRestartTheNotice) {
  Save().spots[40] = 0x80;
  graffitiSpotSet(40, 0x01);
  EXPECT_EQ(Save().spots[40], 0x81);
  EXPECT_EQ(graffitiSpotChangeCount, 1) << "counted without a counter too";

  TaskRecord* task = hudtest::CanCounterCreate(nullptr, 0);
  auto* c = reinterpret_cast<CanCounterTask*>(task);
  // The notice runs from frame -30 up to 30, and 30 is where it rests with nothing to draw.
  EXPECT_EQ(c->noticeFrame, 30) << "no notice at first";
  graffitiSpotReport(75);
  EXPECT_EQ(c->noticeFrame, -30);
  EXPECT_EQ(c->noticeDesign, 75);
  EXPECT_EQ(c->noticeColour, 0xFFFFFF00u);
  for (s32 i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(c->noticeFrame, -18) << "one step a drawn frame";
  graffitiSpotSet(3, 0x01);
  EXPECT_EQ(c->noticeFrame, -30) << "a second notice starts over";
  EXPECT_EQ(c->noticeDesign, 3);
  // Reports count as well as sets: the set of 40, the report of 75 and the set of 3 make three.
  // The three calls below bring it to six, although none of them writes a byte.
  EXPECT_EQ(graffitiSpotChangeCount, 3);

  // The report touches no byte and takes any index; a set outside the bytes writes none.
  const auto before = save;
  graffitiSpotReport(112);
  // Three levels of 37 designs take bytes 0 to 110, so 111 is the first index outside.
  graffitiSpotSet(111, 0x01);
  graffitiSpotSet(-1, 0x01);
  EXPECT_EQ(save, before);
  EXPECT_EQ(graffitiSpotChangeCount, 6);
  EXPECT_EQ(c->noticeDesign, -1);
}

class CanCounterTest : public HudTest {
 protected:
  // Walks the ids upwards, so the cans come out in id order, which the launch angle test relies
  // on. A can that has asked to go is left out although its record may still be there.
  std::vector<FlyingCanTask*> Cans() {
    std::vector<FlyingCanTask*> out;
    for (TaskId id = kTaskIdFlyingCanFirst; id <= kTaskIdFlyingCanLast; ++id)
      if (TaskRecord* t = taskGet(id); t != nullptr && (t->flags & kTaskKill) == 0)
        out.push_back(reinterpret_cast<FlyingCanTask*>(t));
    return out;
  }
  CanCounterTask* Counter() { return reinterpret_cast<CanCounterTask*>(taskGet(kTaskIdCanCounter)); }
  // Frames until no can flies (at most limit); answers the frames run.
  s32 UntilLanded(s32 limit = 300) {
    // Runs a frame before it looks, so a can launched by a change of sprayCans just before the
    // call is seen. It answers 1 if nothing flies after that frame, and -1 if a can is still up at
    // the limit.
    for (s32 i = 1; i <= limit; ++i) {
      Frame();
      if (Cans().empty()) return i;
    }
    return -1;
  }
};

TEST_F(CanCounterTest, APickedUpCanFliesInAndOnlyItsArrivalShowsIt) {
  CharaRecord* p = MakePlayer(1, 10);
  hudtest::CanCounterCreate(nullptr, 0);
  Frame();
  EXPECT_EQ(Cans().size(), 1u) << "the first frame sees one can more than none";
  ASSERT_GT(UntilLanded(), 0);
  EXPECT_EQ(Counter()->shownCans, 1);
  p->sprayCans = 2;
  ASSERT_GT(UntilLanded(), 0);
  EXPECT_EQ(SpritesOf(kSmallIcon).size(), 2u);

  p->sprayCans = 3;
  Frame();
  ASSERT_EQ(Cans().size(), 1u);
  // Angles count 65536 to a full turn, so 270 degrees is 49152.
  EXPECT_EQ(Cans()[0]->launchAngle, 270 * 65536 / 360);
  EXPECT_EQ(Cans()[0]->task.parent, &Counter()->task);
  EXPECT_EQ(Counter()->shownCans, 2);
  EXPECT_EQ(SpritesOf(kSmallIcon).size(), 2u) << "not yet";
  const s32 frames = UntilLanded();
  ASSERT_GT(frames, 1);
  EXPECT_EQ(Counter()->shownCans, 3);
  EXPECT_EQ(SpritesOf(kSmallIcon).size(), 3u);
}

TEST_F(CanCounterTest, ACanStartsAboveThePlayerOnTheScreenAndEndsInTheCorner) {
  CharaRecord* p = MakePlayer(0, 10);
  hudtest::CanCounterCreate(nullptr, 0);
  // A frame with no cans first, so that the later change to one is what launches the can.
  Frame();
  // The player 10 below the game view's axis, 100 ahead: raised by 10 it lies at the screen's centre.
  p->position = {0.0f, -10.0f, -100.0f};
  const ScreenRecord before = *kpGetScreenRecord();
  const s32 depth = kpMatrixStack().depth;
  p->sprayCans = 1;
  // Runs the exec pass without a draw, so the can is still at its launch point and a change to the
  // projection or the matrix stack can be put down to the launch.
  taskExecFrame();
  ASSERT_EQ(Cans().size(), 1u);
  const PointMass& m = Cans()[0]->mass;
  EXPECT_NEAR(m.position.x, 320.0f, 1e-3);
  EXPECT_NEAR(m.position.y, 240.0f, 1e-3);
  EXPECT_FLOAT_EQ(m.position.z, -100.0f);
  EXPECT_FLOAT_EQ(kpGetScreenRecord()->distance, before.distance) << "the exec pass keeps the projection";
  EXPECT_EQ(kpMatrixStack().depth, depth);
  FlyingCanTask* can = Cans()[0];
  bool rose = false;
  // State 3 is the can's last, so the loop stops before it runs. The pointer is good while the
  // task lives, and nothing reads it after the frame that follows.
  for (s32 i = 0; i < 300 && can->state != 3; ++i) {
    Frame();
    rose = rose || can->mass.position.y < 240.0f;
    EXPECT_FLOAT_EQ(kpGetScreenRecord()->centreX, 320.0f) << "the view centre goes back after each can";
    EXPECT_FLOAT_EQ(kpGetScreenRecord()->centreY, 240.0f);
  }
  ASSERT_EQ(can->state, 3);
  EXPECT_TRUE(rose) << "kicked upwards at 270 degrees first";
  EXPECT_FLOAT_EQ(can->mass.position.z, -5.0f);
  EXPECT_EQ(Counter()->shownCans, 0) << "shown when the can's last state runs";
  Frame();
  EXPECT_EQ(Counter()->shownCans, 1);
}

TEST_F(CanCounterTest, ThreeCansAtOnceLaunchFiveAndALossShowsAtOnce) {
  CharaRecord* p = MakePlayer(0, 10);
  hudtest::CanCounterCreate(nullptr, 0);
  Frame();
  p->sprayCans = 3;
  Frame();
  std::vector<s32> angles;
  for (FlyingCanTask* c : Cans()) angles.push_back(c->launchAngle);
  // A gain of three launches five cans, 20 degrees apart, with the angles cut to whole units: 290
  // degrees gives 52792. The count shown afterwards is still the player's 3, not the number of
  // cans that flew.
  EXPECT_EQ(angles, (std::vector<s32>{270 * 65536 / 360, 290 * 65536 / 360, 310 * 65536 / 360, 330 * 65536 / 360,
                                      350 * 65536 / 360}));
  ASSERT_GT(UntilLanded(), 0);
  EXPECT_EQ(Counter()->shownCans, 3);
  p->sprayCans = 1;
  // A loss needs no flight, so the new count is shown within this one frame.
  Frame();
  EXPECT_EQ(Counter()->shownCans, 1);
  EXPECT_EQ(SpritesOf(kSmallIcon).size(), 1u);
  EXPECT_TRUE(Cans().empty());
}

TEST_F(CanCounterTest, TheClampWritesTheMaximumBackAndTheColourRunsToRed) {
  CharaRecord* p = MakePlayer(14, 10);
  hudtest::CanCounterCreate(nullptr, 1);
  Frame();
  // The counter changes the player's own record: 14 cans with a maximum of 10 become 10.
  EXPECT_EQ(p->sprayCans, 10);
  EXPECT_EQ(Counter()->cans, 10);
  EXPECT_EQ(Counter()->colour, 0xFFFF0000u);
  Frame();
  EXPECT_EQ(Counter()->full, 1);
  struct Case {
    s32 cans, maximum;
    u32 colour;
  };
  // Green and blue fall as the count nears the maximum: 0xFF when empty, 0x80 at half, 0 when
  // full. A maximum of 0 counts as full, so 0 of 0 is red and not white.
  for (const Case& c : std::vector<Case>{{0, 10, 0xFFFFFFFFu}, {5, 10, 0xFFFF8080u}, {0, 0, 0xFFFF0000u}}) {
    p->sprayCans = c.cans;
    p->sprayCansMax = c.maximum;
    Frame();
    EXPECT_EQ(Counter()->colour, c.colour) << c.cans << " of " << c.maximum;
  }
}

TEST_F(CanCounterTest, TheResultScreensCounterLaunchesNoCans) {
  CharaRecord* p = MakePlayer(0, 10);
  TaskRecord* c = hudtest::CanCounterCreate(nullptr, 1);
  Frame();
  p->sprayCans = 4;
  Frame();
  EXPECT_TRUE(Cans().empty());
  // With no can to wait for, the gain is shown in the frame that sees it.
  EXPECT_EQ(Counter()->shownCans, 4);
  EXPECT_FLOAT_EQ(reinterpret_cast<CanCounterTask*>(c)->depth, -0.1f);
}

TEST_F(CanCounterTest, WithEveryCanIdTakenNoCanIsLaunched) {
  CharaRecord* p = MakePlayer(0, 10);
  hudtest::CanCounterCreate(nullptr, 0);
  Frame();
  for (TaskId id = kTaskIdFlyingCanFirst; id <= kTaskIdFlyingCanLast; ++id)
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), id, 0);
  p->sprayCans = 1;
  Frame();
  for (TaskId id = kTaskIdFlyingCanFirst; id <= kTaskIdFlyingCanLast; ++id)
    EXPECT_NE(taskGet(id)->parent, &Counter()->task);
  // The count shown waits for a can to arrive, and none was launched, so the gain stays unshown.
  EXPECT_EQ(Counter()->shownCans, 0);
}

TEST_F(CanCounterTest, TheIconsLayOutByTheCount) {
  struct Case {
    s32 cans;
    std::vector<std::pair<float, float>> small;  // icon places
    bool large, number;
  };
  // Up to nine cans are drawn one by one, 18 apart: five in the lower row, the rest 28 higher.
  // Seven cans give five at y 420 and two at y 392. From ten on, one large icon stands for them
  // with a number beside it, which is left out at 100.
  const std::vector<Case> cases = {
      {0, {}, false, false},
      {1, {{50, 420}}, false, false},
      {5, {{50, 420}, {68, 420}, {86, 420}, {104, 420}, {122, 420}}, false, false},
      {7, {{50, 420}, {68, 420}, {86, 420}, {104, 420}, {122, 420}, {50, 392}, {68, 392}}, false, false},
      {9,
       {{50, 420}, {68, 420}, {86, 420}, {104, 420}, {122, 420}, {50, 392}, {68, 392}, {86, 392}, {104, 392}},
       false,
       false},
      {10, {}, true, true},
      {99, {}, true, true},
      {100, {}, true, false},
  };
  // A maximum of 200 keeps the case of 100 cans from being clamped.
  CharaRecord* p = MakePlayer(0, 200);
  hudtest::CanCounterCreate(nullptr, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cans);
    p->sprayCans = c.cans;
    Frame();
    const std::vector<Sprite> small = SpritesOf(kSmallIcon);
    ASSERT_EQ(small.size(), c.small.size());
    for (size_t i = 0; i < small.size(); ++i) {
      EXPECT_FLOAT_EQ(small[i].x, c.small[i].first);
      EXPECT_FLOAT_EQ(small[i].y, c.small[i].second);
      EXPECT_NEAR(small[i].depth, -0.1f, 1e-4);
    }
    const std::vector<Sprite> large = SpritesOf(kLargeIcon);
    ASSERT_EQ(large.size(), c.large ? 1u : 0u);
    if (c.large) {
      EXPECT_FLOAT_EQ(large[0].x, 50);
      EXPECT_FLOAT_EQ(large[0].y, 397);
    }
    // The number is text: every other quad.
    const size_t others = Sprites().size() - small.size() - large.size();
    EXPECT_EQ(others > 0, c.number);
  }
  Scene(0, 0x10);
  Frame();
  EXPECT_TRUE(Sprites().empty()) << "scene flag 0x10 hides the counter";
}

// On a wide output the icons' anchor moves left by 100 / the horizontal factor (0.75).
class WideCanCounterTest : public CanCounterTest {
 protected:
  // gtest runs the constructor before SetUp(), so the width is in place when the fixture starts
  // up.
  WideCanCounterTest() { outputWidth_ = 854; }
};

TEST_F(WideCanCounterTest, AWideScreenMovesTheAnchorLeft) {
  ASSERT_TRUE(kpIsWideScreen());
  MakePlayer(0, 10);
  hudtest::CanCounterCreate(nullptr, 0);
  Frame();
  // 100 / 0.75 is 133.33, which puts the anchor at about -83.33.
  EXPECT_FLOAT_EQ(Counter()->x, 50.0f - 100.0f / 0.75f);
  EXPECT_FLOAT_EQ(Counter()->y, 448.0f);
  EXPECT_FLOAT_EQ(Counter()->depth, -0.9f);
}

TEST_F(CanCounterTest, TheNoticeSlidesInHoldsAndSlidesOut) {
  struct Case {
    s32 frame;
    float x;
  };
  // The places fit 450 + 2 x d x d, where d is how far the frame lies beyond 20 on either side:
  // -25 gives 450 + 2 x 25 = 500 and 29 gives 450 + 2 x 81 = 612.
  for (const Case& c : std::vector<Case>{{-30, 650}, {-25, 500}, {-20, 450}, {0, 450}, {20, 450}, {29, 612}})
    EXPECT_FLOAT_EQ(canCounterNoticeX(c.frame), c.x) << c.frame;

  MakePlayer(0, 10);
  TaskRecord* task = hudtest::CanCounterCreate(nullptr, 0);
  auto* c = reinterpret_cast<CanCounterTask*>(task);
  Frame();
  graffitiSpotReport(80);
  s32 drawn = 0;
  for (s32 i = 0; i < 70; ++i) {
    // Read before the frame runs, as the draw uses this value and then steps it on.
    const s32 frame = c->noticeFrame;
    Frame();
    const std::vector<Sprite> text = Sprites();
    if (text.empty()) continue;
    ++drawn;
    float left = text[0].x;
    for (const Sprite& q : text) left = std::min(left, q.x);
    EXPECT_FLOAT_EQ(left, canCounterNoticeX(frame)) << frame;
  }
  // Frame -30 puts the text at x 650, past the screen's right edge.
  EXPECT_EQ(drawn, 59) << "frames -29 to 29";
  EXPECT_EQ(c->noticeFrame, 30);
  graffitiSpotReport(80);
  c->shown = 0;
  Frame();
  EXPECT_TRUE(Sprites().empty()) << "the pause screen hides the notice";
  // While hidden, the notice does not step either, so it has its full run left once the counter is
  // shown again.
  EXPECT_EQ(c->noticeFrame, -30);
}

TEST_F(CanCounterTest, TheNoticeTextFormatsTheDesignsNumberAndMovesByLanguage) {
  struct Case {
    s32 language, design;
    float x;        // at frame 0
    size_t glyphs;  // one quad a character
  };
  // "DESIGN %d" then " GOT": the shown number is the design's index less 3 above 37, less 6 above 74.
  const std::vector<Case> cases = {
      {1, 5, 450, 12},    // DESIGN 5 GOT
      {1, 80, 450, 13},   // DESIGN 74 GOT
      {2, 40, 420, 13},   // DESIGN 37 GOT
      {4, 100, 340, 13},  // DESIGN 94 GOT
      {3, 2, 450, 12},
  };
  MakePlayer(0, 10);
  auto* c = reinterpret_cast<CanCounterTask*>(hudtest::CanCounterCreate(nullptr, 0));
  std::vector<float> heights;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.design);
    gameLanguage = k.language;
    graffitiSpotReport(k.design);
    // Has to follow the report, which puts the notice back to -30. Frame 0 is in the middle of the
    // hold, where the place depends on the language alone.
    c->noticeFrame = 0;
    Frame();
    const std::vector<Sprite> text = Sprites();
    // Spaces take a quad too: DESIGN 5 GOT is 6 + 1 + 1 + 1 + 3 = 12.
    ASSERT_EQ(text.size(), k.glyphs);
    float left = text[0].x;
    for (const Sprite& q : text) left = std::min(left, q.x);
    EXPECT_FLOAT_EQ(left, k.x);
    heights.push_back(text[0].height);
  }
  EXPECT_FLOAT_EQ(heights[0] * 2.0f, heights[2]) << "half scale for language words 0 and 1";
  EXPECT_FLOAT_EQ(heights[2], heights[4]);
}

TEST_F(CanCounterTest, ANoticeFormatIsReadAsTextNotAsPrintfConversions) {
  kit::StagePlayBlockFile block;
  std::vector<std::string> texts(14, "");
  // Given to printf, %s would take the design number for a pointer and %n would write through one.
  // Here the text yields the number once and a single percent sign for %%, so design 7 makes two
  // quads.
  texts[12] = "%s%n%x%%";
  texts[13] = "";
  block.Texts(stageplayslot::kResultTexts, texts);
  block.Install();
  MakePlayer(0, 10);
  auto* c = reinterpret_cast<CanCounterTask*>(hudtest::CanCounterCreate(nullptr, 0));
  graffitiSpotReport(7);
  c->noticeFrame = 0;
  Frame();
  EXPECT_EQ(Sprites().size(), 2u) << "the number once and the percent sign";
}

}  // namespace
