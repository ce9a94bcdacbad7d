#include <gtest/gtest.h>

#include <map>

#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/loader.h"
#include "boot_fixture.h"

namespace {

using boottest::BootTest;

constexpr u32 kConfirm = 0x4;
constexpr u32 kStart = 0x8;

class LogoScreen : public BootTest {
 protected:
  // Turns null in the frame the task asks to go, while its record is still there for taskGet()
  // until a later exec pass.
  LogoScreenTask* Logo() { return Live<LogoScreenTask>(kTaskIdLogoScreen); }
  // Runs task 14 to its end: the execs each state took, the press given at one exec.
  std::map<s32, int> Run(int pressAt = -1, u32 bits = 0, int limit = 400) {
    std::map<s32, int> execs;
    for (int exec = 0; Logo() && exec < limit; ++exec) {
      // Counted before the step, so an exec belongs to the state it starts in. Execs count from 0:
      // exec 0 is state 5 and execs 1 to 30 are state 6, so a press at 40 falls on the tenth exec
      // of state 7.
      ++execs[Logo()->state];
      Step(exec == pressAt ? bits : 0);
    }
    return execs;
  }
};

TEST_F(LogoScreen, RunsItsStatesAsTabled) {
  struct Case {
    const char* name;
    int pressAt;  // exec of the press (-1 none)
    u32 bits;
    std::map<s32, int> execs;
  } cases[] = {
      {"no input: black, fade, hold, fade to white", -1, 0, {{5, 1}, {6, 30}, {7, 61}, {8, 1}, {9, 29}, {10, 1}}},
      {"confirm in the first fade", 10, kConfirm, {{5, 1}, {6, 10}, {8, 1}, {9, 29}, {10, 1}}},
      {"Start in the first fade", 3, kStart, {{5, 1}, {6, 3}, {8, 1}, {9, 29}, {10, 1}}},
      {"confirm in the hold", 40, kConfirm, {{5, 1}, {6, 30}, {7, 10}, {8, 1}, {9, 29}, {10, 1}}},
      {"Start in the hold", 31, kStart, {{5, 1}, {6, 30}, {7, 1}, {8, 1}, {9, 29}, {10, 1}}},
      {"another button in the hold", 40, 0x2, {{5, 1}, {6, 30}, {7, 61}, {8, 1}, {9, 29}, {10, 1}}},
      {"confirm in the fade to white changes nothing",
       100,
       kConfirm,
       {{5, 1}, {6, 30}, {7, 61}, {8, 1}, {9, 29}, {10, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start clears this flag, and with it at 0 the logo would go straight to state 10, so each
    // case has to set it again.
    logoFirstRun = 1;
    ASSERT_NE(logoScreenStart(&flow_->task), nullptr);
    EXPECT_EQ(logoFirstRun, 0);
    EXPECT_EQ(Run(c.pressAt, c.bits), c.execs);
    EXPECT_EQ(kpGetBackColor(), 0xFFFFFFFFu) << "white once it ends without a loading screen";
    EXPECT_EQ(titletest::calls().musicStops, 1);
    // The count adds up over the cases, and each of them expects exactly one stop.
    titletest::calls().musicStops = 0;
    // One more exec pass drops the record that asked to go, which frees the id for the next case.
    taskExecFrame();
    EXPECT_EQ(taskGet(kTaskIdLogoScreen), nullptr);
  }
}

TEST_F(LogoScreen, TheFirstFrameIsBlackAndTheEndLeavesTheColourToTheLoadingScreen) {
  // A marker colour that neither the black start nor the white end would write, so a change by the
  // task shows.
  kpSetBackColor(0xFF123456u);
  logoScreenStart(&flow_->task);
  Step();
  EXPECT_EQ(kpGetBackColor(), 0xFF000000u);
  // The loading screen comes up while the logo runs: it keeps the colour.
  TaskRecord* loading = taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdLoadingScreen, 0);
  ASSERT_NE(loading, nullptr);
  kpSetBackColor(0xFF123456u);
  Run();
  EXPECT_EQ(kpGetBackColor(), 0xFF123456u);
}

TEST_F(LogoScreen, ALaterLogoScreenEndsInItsFirstExecAndLeavesTheLoadingScreenUp) {
  logoFirstRun = 0;
  kpSetBackColor(0xFF123456u);
  ASSERT_NE(logoScreenStart(&flow_->task), nullptr);
  ASSERT_NE(taskGet(kTaskIdLoadingScreen), nullptr) << "started by the init";
  const std::map<s32, int> expected = {{10, 1}};
  EXPECT_EQ(Run(), expected);
  taskExecFrame();
  EXPECT_EQ(taskGet(kTaskIdLogoScreen), nullptr);
  EXPECT_NE(taskGet(kTaskIdLoadingScreen), nullptr);
  EXPECT_EQ(titletest::calls().musicStops, 0);
  EXPECT_NE(kpGetBackColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(quads().empty());
}

TEST_F(LogoScreen, TheFadeRectangleCoversTheScreenOverBlackThenOverWhite) {
  logoScreenStart(&flow_->task);
  struct Seen {
    s32 state;
    std::vector<boottest::Quad> quads;
  };
  std::vector<Seen> frames;
  while (Logo()) {
    Step();
    // The state noted is the one the frame left the task in. The frame that ends the task is not
    // noted, so frames.back() is the last one with the logo still running.
    if (Logo()) frames.push_back({Logo()->state, quads()});
  }
  ASSERT_GT(frames.size(), 100u);
  int uncovered = 0;
  for (const Seen& f : frames) {
    SCOPED_TRACE(f.state);
    if (f.quads.empty()) {
      ++uncovered;
      continue;
    }
    ASSERT_EQ(f.quads.size(), 1u);
    const boottest::Quad& q = f.quads[0];
    EXPECT_EQ(q.x0, -200.0f);
    EXPECT_EQ(q.y0, 0.0f);
    EXPECT_EQ(q.x1, 1080.0f);
    EXPECT_EQ(q.y1, 480.0f);
    EXPECT_EQ(q.depth, -2.0f);
    EXPECT_EQ(q.attribute, 96);
    EXPECT_EQ(q.colour & 0xFFFFFFu, f.state >= 9 ? 0xFFFFFFu : 0u);
  }
  // The hold's 60 frames and the one that sets up the fade to white show the black screen alone.
  EXPECT_EQ(uncovered, 61);
  // Alpha: trunc(alpha x 255) in the top byte, full at the start, 0 into the hold, full white at the end.
  const float afterOne = 1.0f - 1.0f / 30.0f;
  // frames[0] is the exec of state 5 and frames[1] the first step of the fade: 29/30 x 255 =
  // 246.5, cut to 246.
  EXPECT_EQ(frames[1].quads[0].colour >> 24, static_cast<u32>(static_cast<s32>(afterOne * 255.0f)));
  EXPECT_EQ(frames.back().quads[0].colour, 0xFFFFFFFFu);
}

class PictureSequence : public BootTest {
 protected:
  PictureSequenceTask* Sequence() { return Live<PictureSequenceTask>(kTaskIdPictureSequence); }
};

TEST_F(PictureSequence, APictureSeenThroughTakesItsFadesAndHold) {
  ASSERT_NE(pictureSequenceStart(&flow_->task), nullptr);
  std::map<s32, int> execs;
  while (Sequence() && Sequence()->picture == 0) {
    ++execs[Sequence()->state];
    Step();
  }
  // The counts add up to 275 frames a picture: 1 + 61 + 151 + 1 + 60 + 1.
  const std::map<s32, int> expected = {{0, 1}, {1, 61}, {2, 151}, {3, 1}, {4, 60}, {5, 1}};
  EXPECT_EQ(execs, expected);
  ASSERT_NE(Sequence(), nullptr);
  EXPECT_EQ(Sequence()->state, 0);
  // The whole sequence: four pictures in turn, then the task goes; it leaves the exit code alone.
  int total = 275;
  while (Sequence() && total < 2000) {
    Step();
    ++total;
  }
  EXPECT_EQ(total, 4 * 275);
  EXPECT_EQ(flow_->exitCode, -1);
}

TEST_F(PictureSequence, EachConfirmMovesOnToTheNextPictureWhichFadesInFromBlack) {
  pictureSequenceStart(&flow_->task);
  // One frame in state 0 and 61 in state 1 leave 38 of the 100 for state 2, so the first press
  // lands in the hold.
  for (int i = 0; i < 100; ++i) Step();
  ASSERT_EQ(Sequence()->state, 2);
  for (s32 press = 1; press <= 3; ++press) {
    SCOPED_TRACE(press);
    // The second and later presses come two frames after a picture change, while the fade in of
    // state 1 still runs: a press counts there as well as in the hold.
    Step(kConfirm);
    ASSERT_NE(Sequence(), nullptr);
    EXPECT_EQ(Sequence()->picture, press);
    EXPECT_EQ(Sequence()->state, 0);
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_EQ(quads()[0].colour, 0xFF000000u) << "the next picture starts fully covered";
    Step();
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_EQ(quads()[0].colour, 0xFF000000u);
    Step();
    EXPECT_LT(quads()[0].colour >> 24, 0xFFu) << "and fades in";
    EXPECT_EQ(Sequence()->state, 1);
  }
  Step(kConfirm);
  EXPECT_EQ(Sequence(), nullptr) << "the fourth press ends the sequence";
}

TEST_F(PictureSequence, TheFadeRectangleIsBlackOverTheWholeScreen) {
  pictureSequenceStart(&flow_->task);
  Step();
  Step();
  ASSERT_EQ(quads().size(), 1u);
  const boottest::Quad& q = quads()[0];
  EXPECT_EQ(q.x0, 0.0f);
  EXPECT_EQ(q.y0, 0.0f);
  EXPECT_EQ(q.x1, 640.0f);
  EXPECT_EQ(q.y1, 480.0f);
  EXPECT_EQ(q.depth, -2.0f);
  EXPECT_EQ(q.attribute, 96);
  EXPECT_EQ(q.colour & 0xFFFFFFu, 0u);
  // With the two frames before, 72 have run: 1 in state 0, 61 in state 1 and 10 in the hold.
  for (int i = 0; i < 70; ++i) Step();
  EXPECT_TRUE(quads().empty()) << "no rectangle while the picture holds";
}

TEST_F(PictureSequence, TheCurrentPictureFillsTheScreenUnderTheFade) {
  pictureSequenceStart(&flow_->task);
  Step();
  const std::vector<boottest::QueuedSprite> sprites = QueuedSprites();
  ASSERT_EQ(sprites.size(), 1u) << "the picture (the rectangle is the front end's)";
  // A 512 x 512 picture centred on 640 x 480: 64 is left free on either side, and 16 is cut off at
  // the top and at the bottom.
  EXPECT_EQ(sprites[0].x, 64.0f);
  EXPECT_EQ(sprites[0].y, -16.0f);
  EXPECT_EQ(sprites[0].width, 512.0f);
  EXPECT_EQ(sprites[0].height, 512.0f);
}

TEST(BootSprites, TheProgramsSpriteSetsAreAsGiven) {
  const SpriteSet* logo = logoSpriteSet();
  ASSERT_EQ(logo->count, 1);
  EXPECT_EQ(logo->entries[0].texture, 1);
  EXPECT_EQ(logo->entries[0].y, -2147483264.0f);
  EXPECT_EQ(logo->x, 20.0f);
  EXPECT_EQ(logo->depth, -3.0f);
  for (s32 n = 0; n < 4; ++n) {
    const SpriteSet* p = pictureSpriteSet(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->entries[0].texture, n);
    EXPECT_EQ(p->entries[0].x, 64.0f);
    EXPECT_EQ(p->entries[0].y, -16.0f);
    EXPECT_EQ(p->entries[0].width, 512.0f);
  }
  // Sets 0 to 3 exist; the first index past them answers null.
  EXPECT_EQ(pictureSpriteSet(4), nullptr);
}

}  // namespace
