/*
 * Runs the intro task frame by frame against scripted movie and fade services and checks the state
 * it is in, what it draws and how long it lasts. introSequence creates the task, Frame advances
 * it, and the record is looked up again through its task id, so a null lookup means the intro has
 * ended. Movie() and Fade() are shared scripts: a test sets their lengths before creating the task
 * and afterwards reads back which movies were played or stopped and which fades were set. The
 * picture tests also need the image file written before the task is created.
 */
#include "SRCGAME/frontend/intro.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/system.h"
#include "KAPPO/kpPrim.h"
#include "frontend_fixture.h"
#include "kit/png_writer.h"

namespace {

using fetest::Fade;
using fetest::Movie;

class Intro : public fetest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    // introSequence clears this flag, and a creation that finds it at 0 starts in state 13 and
    // ends in its first exec. Setting it here lets every test start a full intro.
    introFirstRun = 1;
    introLogoImage = nullptr;
  }
  void TearDown() override {
    taskDestroyAll();
    if (introLogoImage) kpFreeImage(introLogoImage);
    introLogoImage = nullptr;
    FrontEndTest::TearDown();
  }
  void WritePicture() {
    install_.Write("CUSTOM/quor_big.png", kit::BuildPng(64, 48, kit::PatternTexels(64, 48)));
    GetApplication()->SetupDirectories();
  }
  // Looked up anew on each call, because the task can end during any frame; a record pointer kept
  // across Frame could dangle.
  IntroRecord* intro() { return reinterpret_cast<IntroRecord*>(taskGet(kTaskIdIntro)); }
  s32 state() { return intro() ? intro()->state : -1; }
  // Frames until the state is reached (false when the intro ends or max frames pass first).
  bool RunTo(s32 s, int max = 400) {
    for (int i = 0; i < max && intro(); ++i) {
      if (state() == s) return true;
      Frame();
    }
    // This last test catches a state reached by the final frame. When the intro has ended, state()
    // is -1 and the result is false.
    return state() == s;
  }
};

TEST_F(Intro, WithoutInputItRunsEveryStateInAFixedFrameCountHoldingThePictures61And91Frames) {
  struct Case {
    int movieFrames, fadeFrames;
  } cases[] = {{0, 0}, {5, 3}, {20, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "movie " << c.movieFrames << " fade " << c.fadeFrames);
    // The previous case left the flag at 0, and the scripts below are replaced so that stops and
    // sets count from zero again.
    introFirstRun = 1;
    Movie() = fetest::MovieScript{};
    Movie().framesLeft = c.movieFrames;
    Fade() = fetest::FadeScript{};
    Fade().frames = c.fadeFrames;
    ASSERT_NE(introSequence(nullptr), nullptr);
    EXPECT_EQ(introFirstRun, 0);
    // The states are sampled after each frame. State 4 is entered with its counter at 60 and is
    // seen 61 times; with the 91 frames of states 9 and 10 that makes 152 of the fixed 163. A
    // movie of 5 frames and fades of 3 give 5 + 4 * 3 + 163 = 180.
    int frames = 0, first = 0, second = 0;
    while (intro() && frames < 1000) {
      Frame();
      ++frames;
      if (state() == 4) ++first;
      if (state() == 9 || state() == 10) ++second;
    }
    EXPECT_EQ(frames, c.movieFrames + 4 * c.fadeFrames + 163);
    EXPECT_EQ(first, 61);
    EXPECT_EQ(second, 91);
    EXPECT_EQ(Movie().stops, 1);
    // Fade in from clear, out to black, twice.
    ASSERT_EQ(Fade().sets.size(), 4u);
    const std::pair<u32, float> want[4] = {{0u, -0.04f}, {0xFF000000u, 0.04f}, {0u, -0.04f}, {0xFF000000u, 0.04f}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Fade().sets[i].first, want[i].first) << i;
      EXPECT_FLOAT_EQ(Fade().sets[i].second, want[i].second) << i;
    }
  }
}

TEST_F(Intro, PressesSkipTheMovieAFadeInAndAHold) {
  Movie().framesLeft = -1;  // never ends by itself
  // Long enough that the fade cannot have ended by itself when the press below leaves state 3.
  Fade().frames = 50;
  introSequence(nullptr);
  Frames(5);
  ASSERT_EQ(state(), 1);
  EXPECT_EQ(Movie().stops, 0);
  padState.pressed = 0x8;  // start
  Frame();
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(Movie().stops, 1);
  ASSERT_EQ(Fade().sets.size(), 1u);
  EXPECT_EQ(Fade().sets[0].first, 0u);

  ASSERT_TRUE(RunTo(3));
  Frames(2);
  EXPECT_EQ(state(), 3) << "the fade-in runs on without a press";
  padState.pressed = 0x4;  // confirm
  Frame();
  EXPECT_EQ(state(), 4);
  EXPECT_EQ(intro()->counter, 60);

  Frames(10);
  EXPECT_EQ(state(), 4);
  padState.pressed = 0x4;
  Frame();
  EXPECT_EQ(state(), 5);
  // The press only moves to state 5; the fade-out is set by the frame after it.
  Frame();
  ASSERT_EQ(Fade().sets.size(), 2u);
  EXPECT_EQ(Fade().sets[1].first, 0xFF000000u);
  // A fade-out is not skipped.
  padState.pressed = 0x4;
  Frame();
  EXPECT_EQ(state(), 6);
}

TEST_F(Intro, ASecondCreationEndsInItsFirstExecShowingNothing) {
  introSequence(nullptr);
  while (intro()) Frame();
  Movie() = fetest::MovieScript{};
  Fade() = fetest::FadeScript{};
  ASSERT_NE(introSequence(nullptr), nullptr);
  EXPECT_EQ(state(), 13);
  // The exec and display passes are run separately around a queue reset, so Strips holds just what
  // this display pass drew.
  taskExecFrame();
  kpQueueReset();
  taskDisplayFrame();
  EXPECT_EQ(intro(), nullptr);
  EXPECT_TRUE(Strips().empty());
  EXPECT_TRUE(Movie().played.empty());
  EXPECT_TRUE(Fade().sets.empty());
}

TEST_F(Intro, TheMoviesNameFollowsTheOutputsShape) {
  introSequence(nullptr);
  Frame();
  ASSERT_EQ(Movie().played.size(), 1u);
  EXPECT_EQ(Movie().played[0], "Cadrowen_4_3");
}

class WideIntro : public Intro {
 protected:
  // The constructor runs before SetUp, so the size is already in place when the fixture starts up.
  WideIntro() {
    outputWidth_ = 1280;
    outputHeight_ = 720;
  }
};

TEST_F(WideIntro, AWideOutputPlaysTheWideMovie) {
  introSequence(nullptr);
  Frame();
  ASSERT_EQ(Movie().played.size(), 1u);
  EXPECT_EQ(Movie().played[0], "Cadrowen");
}

TEST_F(Intro, ThePictureIsDrawnInStates3To6AndTheSpriteQuadFrom7) {
  WritePicture();
  Fade().frames = 2;
  introSequence(nullptr);
  ASSERT_TRUE(RunTo(2));
  EXPECT_TRUE(Strips().empty()) << "the movie is the platform's";
  ASSERT_NE(introLogoImage, nullptr);
  ASSERT_TRUE(RunTo(4));
  std::vector<drawtest::Strip> strips = Strips();
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].strip.state.texture, introLogoImage->texture);
  ASSERT_EQ(strips[0].v.size(), 4u);
  // 64 x 48 kept in shape over the 480 rows: 640 wide, centred.
  EXPECT_FLOAT_EQ(strips[0].v[0].x, 0.0f);
  EXPECT_FLOAT_EQ(strips[0].v[3].x, 640.0f);
  EXPECT_FLOAT_EQ(strips[0].v[3].y, 480.0f);

  ASSERT_TRUE(RunTo(8));
  EXPECT_EQ(introLogoImage, nullptr) << "the first picture is released";
  strips = Strips();
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0].v.size(), 4u);
  float maxX = 0, maxY = 0, maxU = 0, maxV = 0;
  for (const QueueVertex& v : strips[0].v) {
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
    maxU = std::max(maxU, v.u);
    maxV = std::max(maxV, v.v);
    EXPECT_FLOAT_EQ(v.rhw, 1.0f / 5.0f);
  }
  // The quad covers the 640 x 480 screen at depth 5, and its largest texture coordinates equal 640
  // / 1024 and 480 / 1024.
  EXPECT_FLOAT_EQ(maxX, 640.0f);
  EXPECT_FLOAT_EQ(maxY, 480.0f);
  EXPECT_FLOAT_EQ(maxU, 0.625f);
  EXPECT_FLOAT_EQ(maxV, 0.46875f);

  // Without the boot list nothing is drawn, and the states run on.
  bootTextureList = nullptr;
  Frame();
  EXPECT_TRUE(Strips().empty());
  while (intro()) Frame();
}

TEST_F(Intro, AMissingPictureDrawsNothingAndTheIntroGoesOn) {
  introSequence(nullptr);
  ASSERT_TRUE(RunTo(4));
  EXPECT_EQ(introLogoImage, nullptr);
  EXPECT_TRUE(Strips().empty());
  int frames = 0;
  while (intro() && frames++ < 400) Frame();
  EXPECT_EQ(intro(), nullptr);
}

TEST_F(Intro, TheTaskMatrixTurns300AFrameBehindTheScreen) {
  introSequence(nullptr);
  Frame();
  Frame();
  ASSERT_NE(intro(), nullptr);
  EXPECT_EQ(intro()->angle, 600);
  EXPECT_NE(intro()->task.flags & kTaskMatrixValid, 0);
  const float* m = intro()->task.matrix.m;
  // The depth offset is accepted at either index, as its place depends on whether the matrix keeps
  // its translation in a row or a column.
  EXPECT_TRUE(m[11] == -7.5f || m[14] == -7.5f);
}

}  // namespace
