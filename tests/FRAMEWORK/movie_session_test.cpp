/*
 * Checks the session that turns a movie name into a playing movie. It builds paths in the VIDEOS
 * folder, opens the shared movie player, loads the subtitles for the language, and connects the
 * sound to the movie voice. Begin only prepares, Start sets the decoding thread and the voice
 * going, and Stop ends both and clears the subtitles. The player, subtitles and frame clock are
 * shared by the process, so each test stops the session and resets the clock when it ends.
 */
#include "FRAMEWORK/movie_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/movie_player.h"
#include "FRAMEWORK/subtitles.h"
#include "FRAMEWORK/system.h"
#include "HOST/clock/clock.h"
#include "kit/audio_rig.h"
#include "kit/movie_writer.h"
#include "kit/reports.h"
#include "kit/subtitle_writer.h"

namespace {

class CountingSink : public MoviePictureSink {
 public:
  bool SubmitMoviePicture(const th_img_plane*) override {
    ++pictures;
    return true;
  }
  // Atomic because the decoding thread adds to it while the test's thread may read it.
  std::atomic<int> pictures{0};
};

class MovieSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameClock();
    rig.Start();
  }
  void TearDown() override {
    // The decoding thread may still call sink, a member of this fixture, so the session stops
    // before the members are destroyed.
    MovieSession::Stop();
    ResetFrameClock();
  }
  std::string Data() const { return rig.dir.path() + "\\DATA\\"; }
  void WriteMovie(const std::string& name, int rate = 44100, uint32_t fps = 10) {
    kit::MovieRecipe recipe;
    recipe.fpsNumerator = fps;
    recipe.frames.assign(10, kit::MovieRgb{90, 90, 90});
    kit::MovieAudioTrack track;
    track.rate = rate;
    // Three seconds of sound against ten pictures, which last one second at the default 10 frames
    // per second. The sound therefore decides when the movie ends.
    track.frames = 3 * rate;
    recipe.tracks = {track};
    rig.dir.Write("DATA/VIDEOS/" + name, kit::EncodeMovie(recipe));
  }
  void WriteSubtitles(const std::string& name) {
    rig.dir.Write("DATA/VIDEOS/" + name,
                  kit::SubtitleWideBytes(kit::SubtitleText({{"1", kit::SubtitleTiming(1500, 2000), {u"line"}}})));
  }

  kit::AudioRig rig;
  CountingSink sink;
};

TEST_F(MovieSessionTest, PathsInTheVideosFolder) {
  // A known extension is kept as written, in either case, and dropped from the base. The .B of A.B
  // is not taken for one, so .ogv is added and the base keeps the whole name.
  struct Case {
    const char* name;
    const char* movie;
    const char* base;
  } cases[] = {
      {"INTRO", "VIDEOS\\INTRO.ogv", "VIDEOS\\INTRO"},        {"INTRO.ogv", "VIDEOS\\INTRO.ogv", "VIDEOS\\INTRO"},
      {"ENDING.OGV", "VIDEOS\\ENDING.OGV", "VIDEOS\\ENDING"}, {"A.B", "VIDEOS\\A.B.ogv", "VIDEOS\\A.B"},
      {"clip.mpg", "VIDEOS\\clip.mpg", "VIDEOS\\clip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char movie[300], base[300];
    ASSERT_TRUE(MovieSession::BuildPaths(c.name, movie, sizeof(movie), base, sizeof(base)));
    EXPECT_EQ(std::string(movie), Data() + c.movie);
    EXPECT_EQ(std::string(base), Data() + c.base);
  }
  char movie[300], base[300];
  // 400 characters cannot fit in the 300-byte buffers. The call fails, leaves an empty string
  // rather than a cut path, and reports an assertion.
  const std::string longName(400, 'x');
  EXPECT_FALSE(MovieSession::BuildPaths(longName.c_str(), movie, sizeof(movie), base, sizeof(base)));
  EXPECT_EQ(movie[0], '\0');
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("movie path too long"));
}

TEST_F(MovieSessionTest, SubtitleSuffixByLanguage) {
  const struct {
    int language;
    // Numbers without a suffix of their own, here 3, 6 and -1, get the English one.
    const char* suffix;
  } cases[] = {{0, "_EN"}, {1, "_ES"}, {2, "_JP"}, {3, "_EN"}, {4, "_FR"}, {5, "_DE"}, {6, "_EN"}, {-1, "_EN"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(MovieSession::LanguageSuffix(c.language), c.suffix) << c.language;
    char out[64];
    ASSERT_TRUE(MovieSession::SubtitlePath("V\\INTRO", c.language, out, sizeof(out)));
    EXPECT_EQ(std::string(out), std::string("V\\INTRO") + c.suffix + ".srt");
  }
  // The full path V\INTRO_EN.srt needs 14 characters and a terminator, so ten bytes are too few
  // and the call fails.
  char small[10];
  EXPECT_FALSE(MovieSession::SubtitlePath("V\\INTRO", 0, small, sizeof(small)));
}

TEST_F(MovieSessionTest, IntroOpensWithItsEnglishSubtitlesAtTheMovieFrameRate) {
  WriteMovie("INTRO.ogv");
  WriteSubtitles("INTRO_EN.srt");
  WriteSubtitles("INTRO_DE.srt");
  ASSERT_EQ(GetApplication()->Language(), 0);
  EXPECT_TRUE(MovieSession::IsMovieDone());  // nothing open yet
  ASSERT_TRUE(MovieSession::Begin("INTRO", -1, &sink));
  EXPECT_FALSE(MovieSession::IsMovieDone());
  EXPECT_FALSE(MovieSession::IsPlaying());
  // Both subtitle files hold one line, so a count of 1 shows that only one of them was loaded.
  ASSERT_EQ(GetSubtitles()->EntryCount(), 1);
  EXPECT_EQ(GetSubtitles()->First()->startFrame, 15);  // 1.5 s at 10 frames per second
  EXPECT_EQ(GetMoviePlayer()->GetWidth(), 64);
  MovieSession::Stop();
  EXPECT_TRUE(MovieSession::IsMovieDone());
  EXPECT_EQ(GetSubtitles()->First(), nullptr);
}

TEST_F(MovieSessionTest, AMovieWithoutSubtitlesStillPlays) {
  WriteMovie("INTRO.ogv");
  ASSERT_TRUE(MovieSession::Begin("INTRO", 0, &sink));
  EXPECT_EQ(GetSubtitles()->First(), nullptr);
}

TEST_F(MovieSessionTest, AMovieThatDoesNotOpenCountsAsDone) {
  // The file exists but holds no movie, so this name fails in the player while MISSING fails for
  // want of a file.
  rig.dir.Write("DATA/VIDEOS/BROKEN.ogv", std::vector<uint8_t>(500, 1));
  for (const char* name : {"MISSING", "BROKEN"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(MovieSession::Begin(name, -1, &sink));
    EXPECT_TRUE(MovieSession::IsMovieDone());
    // Start after a failed Begin has nothing to play and must leave the session idle.
    MovieSession::Start();
    EXPECT_FALSE(MovieSession::IsPlaying());
  }
  // Also after a movie that did play.
  WriteMovie("INTRO.ogv");
  ASSERT_TRUE(MovieSession::Begin("INTRO", -1, &sink));
  EXPECT_FALSE(MovieSession::IsMovieDone());
  // No Stop comes between: the failed Begin itself gives up the movie opened before. Otherwise a
  // caller would go on waiting for the old movie to end.
  EXPECT_FALSE(MovieSession::Begin("MISSING", -1, &sink));
  EXPECT_TRUE(MovieSession::IsMovieDone());
  EXPECT_TRUE(GameIsMovieDone());
}

TEST_F(MovieSessionTest, TheSoundReachesTheMovieVoice) {
  const struct { int rate, voiceRate; } cases[] = {{44100, 44100}, {48000, 48000}, {22050, 48000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    WriteMovie("INTRO.ogv", c.rate);
    ASSERT_TRUE(AudioPlayback::IsSoundReady());
    ASSERT_TRUE(MovieSession::Begin("INTRO", -1, &sink));
    // An empty mix means the voice is not playing. Once started, it returns full blocks even while
    // they are silent.
    EXPECT_TRUE(rig.Mix(kMovieVoice, 8192).empty());  // not playing yet
    MovieSession::Start();
    EXPECT_TRUE(MovieSession::IsPlaying());
    EXPECT_EQ(MovieSession::GetMovieAudioRate(), c.voiceRate);
    // The decoding thread fills the first buffer; the voice gives silence until then.
    std::vector<int32_t> mixed;
    const uint64_t until = host::NowMicroseconds() + 10000000;
    int peak = 0;
    // Blocks drawn before the first buffer is ready are silence and use up none of the tone, so
    // the first loud block starts at the tone's first sample.
    while (peak == 0 && host::NowMicroseconds() < until) {
      mixed = rig.Mix(kMovieVoice, 8192);
      ASSERT_EQ(mixed.size(), 2u * 8192);
      for (int32_t v : mixed) peak = std::max(peak, std::abs(v));
      if (peak == 0) host::SleepMicroseconds(2000);
    }
    EXPECT_NEAR(peak, 12000, 1200);
    // The first buffer starts the tone at its beginning.
    double worst = 0.0;
    for (int i = 0; i < 4000; ++i)
      worst = std::max(worst, std::abs(mixed[2 * i] - 12000.0 * std::sin(2.0 * M_PI * 440.0 * i / c.voiceRate)));
    EXPECT_LT(worst, 1000.0);
    // The movie voice stops with the movie.
    MovieSession::Stop();
    EXPECT_FALSE(MovieSession::IsPlaying());
    EXPECT_TRUE(rig.Mix(kMovieVoice, 8192).empty());
  }
}

TEST_F(MovieSessionTest, PicturesReachTheSinkWhileTheFrameClockRuns) {
  WriteMovie("INTRO.ogv");
  ASSERT_TRUE(MovieSession::Begin("INTRO", -1, &sink));
  MovieSession::Start();
  const uint64_t until = host::NowMicroseconds() + 10000000;
  double t = 0.0;
  while (!MovieSession::IsMovieDone() && host::NowMicroseconds() < until) {
    // Each turn moves the clock by half a picture, since a picture lasts 0.1 s here.
    t += 0.05;
    GetFrameClock()->total = t;
    // The voice has to be drawn from as well: the three seconds of sound are 132300 frames, which
    // takes 17 mixes of 8192.
    rig.Mix(kMovieVoice, 8192);
    host::SleepMicroseconds(3000);
  }
  EXPECT_TRUE(MovieSession::IsMovieDone());
  EXPECT_EQ(sink.pictures.load(), 10);
}

}  // namespace
