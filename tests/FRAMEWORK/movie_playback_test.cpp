// The game's intro movie from end to end: the video object's PlayMovie opens the real movie player, the
// decoding thread hands pictures over, and the end of the movie ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FRAMEWORK/movie_session.h"
#include "FRAMEWORK/subtitles.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "FRAMEWORK/video_win32.h"
#include "kit/movie_writer.h"
#include "kit/setup_file.h"
#include "kit/subtitle_writer.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

class MoviePlayback : public testing::Test {
 protected:
  void SetUp() override {
    kit::RemoveSetupFile();
    GetMovieSource() = MovieSession::VideoSource();
    rv = std::make_unique<kit::RecordingVideo>();
    ASSERT_EQ(rv->Init(), kit::RecordingVideo::kNoExit);
    rv->video()->CreateVertexBuffers(3, 1024);
    GetApplication()->SetupDirectories();
  }
  void TearDown() override {
    // The decoding thread hands its pictures to the video object reached through rv, so the movie
    // is stopped before rv is released.
    GameStopMovie();
    rv.reset();
    DestroyApplication();
  }

  // install comes before cwd because cwd is built from its path. Members are destroyed in reverse
  // order, so cwd also goes first at the end.
  kit::TempDir install;
  kit::ScopedCurrentFolder cwd{install.path()};
  std::unique_ptr<kit::RecordingVideo> rv;
};

TEST_F(MoviePlayback, IntroPlaysItsPicturesAndSubtitlesToTheEnd) {
  kit::MovieRecipe recipe;
  recipe.frames.assign(6, kit::MovieRgb{200, 40, 40});
  recipe.tracks.push_back(kit::MovieAudioTrack{});
  install.Write("DATA/VIDEOS/INTRO.ogv", kit::EncodeMovie(recipe));
  install.Write("DATA/VIDEOS/INTRO_EN.srt",
                kit::SubtitleWideBytes(kit::SubtitleText({{"1", kit::SubtitleTiming(0, 5000), {u"Hello"}}})));

  ASSERT_TRUE(GamePlayMovie("INTRO"));
  EXPECT_FALSE(GameIsMovieDone());
  EXPECT_GE(GetSubtitles()->EntryCount(), 1) << "the subtitles in the player's language";
  const CVideoWin32::MovieState& m = rv->video()->Movie();
  EXPECT_EQ(m.format.width, 64);
  EXPECT_EQ(m.format.height, 48);

  bool shown = false;
  // Ten seconds bound the wait: a movie that never ends fails the check after the loop instead of
  // hanging the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!GameIsMovieDone() && std::chrono::steady_clock::now() < deadline) {
    // The frame clock feeds the movie's time, so it moves on before UpdateMovieFrame in each turn.
    GetFrameClock()->Update();
    rv->video()->UpdateMovieFrame();
    // shown latches: a picture seen in either image on one turn still counts if both flags are
    // down again when the movie ends.
    shown = shown || m.hasPicture[0] || m.hasPicture[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(GameIsMovieDone()) << "the movie reaches its end";
  EXPECT_TRUE(shown) << "pictures reached the frame images";
}

TEST_F(MoviePlayback, AMissingMovieCountsAsDone) {
  // Nothing was opened, yet the movie reports done, so a caller that waits on GameIsMovieDone gets
  // past it.
  EXPECT_FALSE(GamePlayMovie("NOSUCH"));
  EXPECT_TRUE(GameIsMovieDone());
}

}  // namespace
