// The time display (task 33) over frames: the countdown's models and DJ voices by scene type, the time
// left at the mode's place, the time-hold rule and the destroy rule; and the tutorial icon (task 2565).
#include <gtest/gtest.h>

#include <vector>

#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "SRCGAME/stages/stageState.h"
#include "hud_fixture.h"
#include "kit/reports.h"
#include "kit/stageplay_block_writer.h"

namespace {

using hudtest::HudTest;
using hudtest::recorded;
using hudtest::Sprite;
using hudtest::TimeHudCreate;
using kit::DigitColour;

// The countdown model drawn at a frame of the display's life, -1 for none.
s32 ModelAt(s32 frame) {
  // Both ends are inclusive: each window is 18 frames long and starts 26 after the one before, at
  // 12, 38, 64 and 90. Frame 29 gives model 0, frames 30 to 37 give -1 and frame 38 gives model 1.
  if (frame >= 12 && frame <= 29) return 0;
  if (frame >= 38 && frame <= 55) return 1;
  if (frame >= 64 && frame <= 81) return 2;
  if (frame >= 90 && frame <= 107) return 3;
  return -1;
}

class TimeHudTest : public HudTest {
 protected:
  // Frames the display through one exec and display pass at a time: the countdown model drawn (-1 none)
  // and the voices started in each.
  struct Seen {
    s32 model;
    std::vector<s32> voices;
  };
  // Both lists are emptied before the frame, so the result belongs to that frame alone. A recorded
  // model that matches none of the four countdown models leaves -1, and more than one model in a
  // frame fails the test here.
  Seen Step() {
    recorded().models.clear();
    recorded().voices.clear();
    Frame();
    Seen s{-1, recorded().voices};
    for (s32 m = 0; m < 4; ++m)
      for (const void* drawn : recorded().models)
        if (drawn == CountdownModel(m)) s.model = m;
    EXPECT_LE(recorded().models.size(), 1u);
    return s;
  }
  // The glyphs of the time (row 2), right to left.
  static std::vector<Sprite> TimeGlyphs() {
    // The glyph's row sits in bits 8 to 15 of its colour, so 0x200 picks row 2 and leaves out
    // glyphs of other rows.
    std::vector<Sprite> out;
    for (const Sprite& s : Glyphs())
      if ((s.colour & 0xFF00) == 0x200) out.push_back(s);
    return out;
  }
};

TEST_F(TimeHudTest, TimedScenesPlayTheCountdownModelsAndVoicesOverTheFirstFrames) {
  for (s32 type : {1, 2, 5, 8}) {
    SCOPED_TRACE(type);
    Scene(type);
    stageSetTimeLeft(600);
    TaskRecord* t = TimeHudCreate(nullptr, 0);
    ASSERT_NE(t, nullptr);
    std::vector<s32> voices;
    for (s32 frame = 1; frame <= 130; ++frame) {
      const Seen s = Step();
      EXPECT_EQ(s.model, ModelAt(frame)) << "frame " << frame;
      // Packs voice and frame into one number so that a single comparison checks both: 181012 is
      // voice 181 in frame 12. The four voices start in frames 12, 38, 64 and 90, the first frame
      // of each model's window.
      for (s32 v : s.voices) voices.push_back(v * 1000 + frame);
    }
    EXPECT_EQ(voices, (std::vector<s32>{181012, 182038, 180064, 179090}));
    // The kill and the frame after it remove task 33; while it lives, the next create would return
    // the old display instead of a new one.
    taskKill(t);
    Frame();
  }
}

TEST_F(TimeHudTest, OtherScenesAndTheResultModesShowTheTimeWithoutCountdown) {
  struct Case {
    s32 type, mode;
  };
  // Types 0, 3 and 6 have no countdown even in mode 0. Types 1 and 2 do have one in mode 0, so the
  // last two cases show that modes 1 and 2 suppress it.
  for (const Case& c : std::vector<Case>{{0, 0}, {3, 0}, {6, 0}, {1, 1}, {2, 2}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode);
    Scene(c.type);
    stageSetTimeLeft(61);
    TaskRecord* t = TimeHudCreate(nullptr, c.mode);
    Step();
    EXPECT_EQ(TimeGlyphs().size(), 4u) << "the time from the first frame";
    bool any = false;
    for (s32 frame = 2; frame <= 110; ++frame) {
      const Seen s = Step();
      any = any || s.model >= 0 || !s.voices.empty();
    }
    EXPECT_FALSE(any);
    taskKill(t);
    Frame();
  }
}

TEST_F(TimeHudTest, TheTimeFollowsTheStageInPlayAndNeverShowsBelowZero) {
  Scene(0);
  stageSetTimeLeft(61);
  TaskRecord* t = TimeHudCreate(nullptr, 0);
  EXPECT_EQ(TimeHudCreate(nullptr, 1), t) << "the existing task 33";
  Frame();
  std::vector<Sprite> g = TimeGlyphs();
  ASSERT_EQ(g.size(), 4u);
  // 61 frames at 30 a second are 2.033 seconds, shown as 2.03. Glyphs run from the right, so glyph
  // 0 is the 3, glyph 2 the point and glyph 3 the 2.
  EXPECT_EQ(g[0].colour, DigitColour(2, 3));
  EXPECT_EQ(g[3].colour, DigitColour(2, 2));
  EXPECT_NEAR(g[0].x, 594, 1e-3) << "mode 0 ends at x 600";
  EXPECT_NEAR(g[0].y, 40, 1e-3);
  stageSetTimeLeft(-45);
  Frame();
  g = TimeGlyphs();
  ASSERT_EQ(g.size(), 4u);
  for (s32 j : {0, 1, 3}) EXPECT_EQ(g[j].colour, DigitColour(2, 0)) << "0.00, glyph " << j;
  // The task's own copy is held at 0 too, not just the digits drawn from it.
  EXPECT_EQ(reinterpret_cast<TimeDisplayTask*>(t)->timeLeft, 0);
}

TEST_F(TimeHudTest, ModeTwoShowsAtItsOwnPlaceAndTheResultScreenWritesTheTime) {
  stageSetTimeLeft(61);
  TaskRecord* t = TimeHudCreate(nullptr, 2);
  Frame();
  // Written after a first frame and read back through the glyphs: 59 / 30 is 1.967, shown rounded
  // as 1.97, so glyphs 0, 1 and 3 are 7, 9 and 1. The stage's 900 would give other digits.
  reinterpret_cast<TimeDisplayTask*>(t)->timeLeft = 59;
  stageSetTimeLeft(900);  // not read outside play
  Frame();
  const std::vector<Sprite> g = TimeGlyphs();
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0].colour, DigitColour(2, 7));
  EXPECT_EQ(g[1].colour, DigitColour(2, 9));
  EXPECT_EQ(g[3].colour, DigitColour(2, 1));
  EXPECT_NEAR(g[0].x, 424, 1e-3);
  EXPECT_NEAR(g[0].y, 186, 1e-3);
  EXPECT_NEAR(g[0].depth, -0.15f, 1e-4);
}

TEST_F(TimeHudTest, SceneFlagEightDrawsAndPlaysNothing) {
  // Type 1 would normally count down, and 40 frames reach both the first model's window and the
  // second voice at frame 38, so the silence comes from the flag.
  Scene(1, 0x8);
  stageSetTimeLeft(600);
  TimeHudCreate(nullptr, 0);
  for (s32 frame = 1; frame <= 40; ++frame) {
    const Seen s = Step();
    EXPECT_EQ(s.model, -1);
    EXPECT_TRUE(s.voices.empty());
    EXPECT_TRUE(TimeGlyphs().empty());
  }
}

TEST_F(TimeHudTest, TheTimeHoldWordPutsTheStageTimeBackToItsStart) {
  // This value is in the stage when the display is made, and it is the one the hold returns to,
  // not the later 500.
  stageSetTimeLeft(600);
  TimeHudCreate(nullptr, 0);
  Frame();
  stageSetTimeLeft(500);
  timeHoldWord = 1;
  Frame();
  EXPECT_EQ(stageGetTimeLeft(), 500) << "only with the player character";
  MakePlayer(0, 10);
  Frame();
  EXPECT_EQ(stageGetTimeLeft(), 600);
  // With the word back at 0, a new stage time stays as set, even though the player still exists.
  timeHoldWord = 0;
  stageSetTimeLeft(450);
  Frame();
  EXPECT_EQ(stageGetTimeLeft(), 450);
}

TEST_F(TimeHudTest, DeletingTheDisplayStopsTheDjVoiceOnlyWhileTheCountdownSpeaks) {
  struct Case {
    s32 frames;
    bool stops;
  };
  // Frame 5 lies before the countdown and 120 after it; 12 and 107 are the first and last frames
  // of its span, and 50 falls inside the second model's window.
  for (const Case& c : std::vector<Case>{{5, false}, {12, true}, {50, true}, {107, true}, {120, false}}) {
    SCOPED_TRACE(c.frames);
    Scene(1);
    TaskRecord* t = TimeHudCreate(nullptr, 0);
    for (s32 i = 0; i < c.frames; ++i) Frame();
    // Drops the countdown's own voices, so what remains comes from the deletion; a stop shows up
    // as voice -1.
    recorded().voices.clear();
    taskKill(t);
    Frame();
    EXPECT_EQ(taskGet(kTaskIdTimeHud), nullptr);
    EXPECT_EQ(recorded().voices, c.stops ? std::vector<s32>{-1} : std::vector<s32>{});
  }
}

// On a wide output the time of modes 0 and 1 moves right by 100 / the horizontal factor (0.75).
class WideTimeHudTest : public TimeHudTest {
 protected:
  // Set in the constructor because the base SetUp runs after it and should already find the wide
  // output.
  WideTimeHudTest() { outputWidth_ = 854; }
};

TEST_F(WideTimeHudTest, AWideScreenMovesTheTimeOfModesZeroAndOne) {
  ASSERT_TRUE(kpIsWideScreen());
  struct Case {
    s32 mode;
    float x, y;  // the last hundredths glyph in screen units
  };
  // 100 / 0.75 is 133.33, which moves the right glyph from 594 to 727.33. Mode 2 keeps its place
  // at 424.
  for (const Case& c : std::vector<Case>{{0, 594 + 100 / 0.75f, 40}, {1, 594 + 100 / 0.75f, 40}, {2, 424, 186}}) {
    SCOPED_TRACE(c.mode);
    stageSetTimeLeft(61);
    TaskRecord* t = TimeHudCreate(nullptr, c.mode);
    Frame();
    const std::vector<Sprite> g = TimeGlyphs();
    ASSERT_EQ(g.size(), 4u);
    kpQueueReset();
    // Draws the same last digit, the 3 of 2.03, at the expected place into an emptied queue.
    // Comparing the two queued sprites leaves the wide screen's scaling to the drawing code
    // instead of repeating it in the test.
    digitsDrawLeft(c.x, c.y, -0.15f, 3, 0.75f, 2);
    const std::vector<Sprite> reference = Glyphs();
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_NEAR(g[0].x, reference[0].x, 1e-2);
    EXPECT_NEAR(g[0].y, reference[0].y, 1e-2);
    taskKill(t);
    Frame();
  }
}

class TutorialIconTest : public HudTest {
 protected:
  // The models drawn in the last display pass, with the motion of each.
  std::vector<hudtest::MotionDraw> Drawn() {
    // Reading also empties the list, so each call returns the draws since the previous call, which
    // may span several frames.
    std::vector<hudtest::MotionDraw> d = recorded().motions;
    recorded().motions.clear();
    return d;
  }
};

TEST_F(TutorialIconTest, NoIconWithoutTheStageRunnerOrOutsideTheTable) {
  EXPECT_EQ(hudIconShow(0), nullptr);
  MakeRunner();
  // 25 and -1 are the nearest values outside the table on either side; both are refused although
  // the runner now exists.
  EXPECT_EQ(hudIconShow(25), nullptr);
  EXPECT_EQ(hudIconShow(-1), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("tutorial icon 0..24"));
  EXPECT_EQ(taskGet(kTaskIdTutorialIcon), nullptr);
}

TEST_F(TutorialIconTest, AnIconPlaysOverItsPlateHoldsSixtyFramesAndEnds) {
  TaskRecord* runner = MakeRunner();
  TaskRecord* icon = hudIconShow(3);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->parent, runner);
  Frame();
  std::vector<hudtest::MotionDraw> d = Drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].root, IconModel(3));
  EXPECT_EQ(d[0].motion, IconMotion(3));
  EXPECT_EQ(d[1].root, IconModel(23)) << "the plate, posed by the icon's motion";
  EXPECT_EQ(d[1].motion, IconMotion(3));
  EXPECT_EQ(d[0].mode, 1);
  EXPECT_FLOAT_EQ(d[0].frame, 0.0f);
  for (s32 i = 0; i < 5; ++i) Frame();
  d = Drawn();
  // Five frames have gathered since the last reading, so the newest draw is at the back.
  EXPECT_FLOAT_EQ(d.back().frame, 5.0f);
  // The plate's motion (10 frames) ends the play at its last frame; then 60 frames of hold.
  for (s32 i = 6; i < 71; ++i) Frame();
  // 71 frames have run by now: motion frames 0 to 9, the 60 of hold and one more. The task is
  // still alive, and the next two frames remove it.
  ASSERT_NE(taskGet(kTaskIdTutorialIcon), nullptr);
  EXPECT_FLOAT_EQ(reinterpret_cast<TutorialIconTask*>(icon)->frame, 9.0f);
  Frame(), Frame();
  EXPECT_EQ(taskGet(kTaskIdTutorialIcon), nullptr);
}

TEST_F(TutorialIconTest, ShowingAgainRestartsTheSameTaskWithTheNewIcon) {
  MakeRunner();
  TaskRecord* icon = hudIconShow(2);
  for (s32 i = 0; i < 8; ++i) Frame();
  Drawn();
  // Eight frames of icon 2 have played, yet the same task comes back and its motion starts again
  // at 0.
  EXPECT_EQ(hudIconShow(24), icon);
  Frame();
  const std::vector<hudtest::MotionDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u) << "icon 24 has no plate";
  EXPECT_EQ(d[0].root, IconModel(24));
  EXPECT_FLOAT_EQ(d[0].frame, 0.0f);
}

TEST_F(TutorialIconTest, NothingIsDrawnWhileTheWorldIsPaused) {
  MakeRunner();
  hudIconShow(1);
  Frame();
  Drawn();
  // The earlier draws were emptied first and no exec pass runs, so an empty list speaks for the
  // display pass alone.
  taskSystem.paused = 1;
  Display();
  EXPECT_TRUE(Drawn().empty());
  taskSystem.paused = 0;
}

}  // namespace
