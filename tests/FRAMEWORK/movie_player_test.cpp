/*
 * Checks the movie player against small Ogg movies encoded on the spot: picture order and timing,
 * sound, stream choice, refused files and the end of the movie. Apart from the last two tests,
 * which let Start run the decoding thread, the tests call Pass by hand, so decoding moves only
 * when the test says so. Each pass sees the time set on the shared frame clock, hands due pictures
 * to the sink, and fills sound that ReadPcm then drains. A movie with sound needs that draining to
 * move on and to end, so PlayToEnd does both in every turn.
 */
#include "FRAMEWORK/movie_player.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "FRAMEWORK/system.h"
#include "HOST/clock/clock.h"
#include "kit/movie_writer.h"
#include "kit/ogg_writer.h"
#include "kit/temp_dir.h"

namespace {

using kit::MovieRgb;

// Keeps what the decoding thread hands over: the plane geometry and the colour at the picture's centre.
class RecordingSink : public MoviePictureSink {
 public:
  // One accepted picture: the player's frame number at the moment of the call, the plane sizes,
  // and the three samples at the centre.
  struct Picture {
    int frame;
    int width, height, chromaWidth, chromaHeight;
    int y, cb, cr;
  };
  explicit RecordingSink(const CMoviePlayer* player) : player_(player) {}
  // While refuse is above zero it counts down and the picture is turned away, which makes the
  // player offer the same one again. offers counts both outcomes. The planes are read during the
  // call and no pointer to them is kept.
  bool SubmitMoviePicture(const th_img_plane* p) override {
    ++offers;
    if (refuse > 0) {
      --refuse;
      return false;
    }
    const int cx = p[0].width / 2, cy = p[0].height / 2;
    // Scales the centre into the smaller chroma planes. For 64x48 with 32x24 chroma, cx 32 gives
    // 32 * 32 / 64 = 16 and cy 24 gives 12. Multiplying first matters: 32 / 64 in integers would
    // be 0.
    const int sx = cx * p[1].width / p[0].width, sy = cy * p[1].height / p[0].height;
    // Rows are stepped by stride, not width, since a decoded plane may have padding after each
    // row.
    pictures.push_back({player_->GetFrameNumber(), p[0].width, p[0].height, p[1].width, p[1].height,
                        p[0].data[cy * p[0].stride + cx], p[1].data[sy * p[1].stride + sx],
                        p[2].data[sy * p[2].stride + sx]});
    return true;
  }
  std::vector<Picture> pictures;
  int offers = 0;
  int refuse = 0;

 private:
  const CMoviePlayer* player_;
};

// Counts the entries of Linux's descriptor folder. The total includes the dot entries and the
// descriptor opendir itself holds, so only the difference between two calls means anything.
int OpenFileCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// The default {{}} is a list with one default track, so movies have sound unless told otherwise.
// Passing {} gives a list with no track at all.
kit::MovieRecipe Colours(std::vector<MovieRgb> frames, std::vector<kit::MovieAudioTrack> tracks = {{}}) {
  kit::MovieRecipe s;
  s.frames = std::move(frames);
  s.tracks = std::move(tracks);
  return s;
}

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame clock is shared by the whole process, so each test starts it afresh at 0 and
    // TearDown resets it again.
    ResetFrameClock();
    GetFrameClock()->total = 0.0;
  }
  void TearDown() override {
    player.Close();
    ResetFrameClock();
  }
  std::string Write(const std::vector<uint8_t>& bytes, const std::string& name = "VIDEOS/TEST.ogv") {
    return dir.Write(name, bytes);
  }
  std::string Write(const kit::MovieRecipe& recipe) { return Write(kit::EncodeMovie(recipe)); }
  void SetClock(double t) { GetFrameClock()->total = t; }
  // Passes with the clock moving by step each time, the sound drained after every pass, until the end.
  std::vector<s32> PlayToEnd(double step, int maxPasses = 5000) {
    std::vector<s32> sound;
    std::vector<s32> block(2 * CMoviePlayer::kPcmFrames);
    double t = GetFrameClock()->total;
    // maxPasses ends the loop when a movie never finishes; callers then see it through IsDone.
    for (int i = 0; i < maxPasses && !player.IsDone(); ++i) {
      SetClock(t);
      player.Pass();
      player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames);
      // Whole blocks are appended, silence included, so the result's length is always a multiple
      // of 2 * kPcmFrames. The end-of-movie test relies on this when it cuts the sound back into
      // buffers.
      sound.insert(sound.end(), block.begin(), block.end());
      t += step;
    }
    return sound;
  }
  static int Peak(const std::vector<s32>& s) {
    int p = 0;
    for (s32 v : s) p = std::max(p, std::abs(v));
    return p;
  }

  kit::TempDir dir;
  CMoviePlayer player;
  // Declared after player because it is built with the player's address.
  RecordingSink sink{&player};
};

const std::vector<MovieRgb> kSix = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {200, 120, 40}};

TEST_F(MoviePlayerTest, PicturesComeInOrderWithTheirColours) {
  ASSERT_TRUE(player.Open(Write(Colours(kSix)).c_str(), 0, false));
  EXPECT_EQ(player.GetWidth(), 64);
  EXPECT_EQ(player.GetHeight(), 48);
  EXPECT_EQ(player.GetFrameRate(), 30.0);
  EXPECT_EQ(player.GetPixelFormat(), TH_PF_420);
  player.SetPictureSink(&sink);
  PlayToEnd(1.0 / 30);
  EXPECT_TRUE(player.IsDone());
  EXPECT_TRUE(player.StopRequested());
  ASSERT_EQ(sink.pictures.size(), kSix.size());
  for (size_t i = 0; i < kSix.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& p = sink.pictures[i];
    EXPECT_EQ(p.frame, static_cast<int>(i));
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 48);
    EXPECT_EQ(p.chromaWidth, 32);
    EXPECT_EQ(p.chromaHeight, 24);
    // The picture is compared as RGB within 12 steps per channel, because Theora is lossy and the
    // colour conversion rounds.
    const MovieRgb c = kit::MovieRgbFromYuv(p.y, p.cb, p.cr);
    EXPECT_NEAR(c.r, kSix[i].r, 12);
    EXPECT_NEAR(c.g, kSix[i].g, 12);
    EXPECT_NEAR(c.b, kSix[i].b, 12);
  }
}

TEST_F(MoviePlayerTest, PicturesFallDueAgainstTheMovieClock) {
  kit::MovieRecipe recipe = Colours(kSix);
  // An eighth of a second has an exact binary form, so the test can place the clock precisely on a
  // picture boundary.
  recipe.fpsNumerator = 8;  // pictures end at multiples of 0.125 s
  ASSERT_TRUE(player.Open(Write(recipe).c_str(), 0, false));
  player.SetPictureSink(&sink);
  // The clock at 0: nothing is due yet.
  for (int i = 0; i < 5; ++i) player.Pass();
  EXPECT_TRUE(sink.pictures.empty());
  // A movie time m where m - 0.2 is exactly the end of picture 0.
  const double t0 = 0.125;
  // 0.125 + 0.2 is rounded, so taking 0.2 away again may miss 0.125 by a tiny step. The two loops
  // move m one representable double at a time until the difference is exact.
  double m = t0 + 0.2;
  while (m - 0.2 < t0) m = std::nextafter(m, 1.0);
  while (m - 0.2 > t0) m = std::nextafter(m, 0.0);
  ASSERT_EQ(m - 0.2, t0);
  // The passes at 0 gave the clock its first reading, so the movie time now equals m. Exactly on
  // the boundary picture 0 is handed over but picture 1 is not, however many passes follow.
  SetClock(m);
  for (int i = 0; i < 5; ++i) player.Pass();
  ASSERT_EQ(sink.pictures.size(), 1u);
  EXPECT_DOUBLE_EQ(player.MovieTime(), m);
  // A microsecond past the boundary brings picture 1. Picture 2 has to wait until 0.25 + 0.2 s, so
  // the extra pass below adds nothing.
  SetClock(m + 1e-6);
  player.Pass();
  ASSERT_EQ(sink.pictures.size(), 2u);
  EXPECT_EQ(player.GetFrameNumber(), 1);
  player.Pass();
  EXPECT_EQ(sink.pictures.size(), 2u);
}

TEST_F(MoviePlayerTest, ARefusedPictureIsOfferedAgainAndNothingIsDecodedAhead) {
  ASSERT_TRUE(player.Open(Write(Colours(kSix)).c_str(), 0, false));
  player.SetPictureSink(&sink);
  sink.refuse = 3;
  player.Pass();   // the clock's first reading
  SetClock(10.0);  // everything is due
  player.Pass();
  player.Pass();
  player.Pass();
  // Three passes make three offers, one each. The frame number staying at 0 shows that a refused
  // picture holds back the decoding of the next.
  EXPECT_EQ(sink.offers, 3);
  EXPECT_TRUE(sink.pictures.empty());
  EXPECT_EQ(player.GetFrameNumber(), 0);
  // All six pictures are due at 10 s, yet one pass hands over just one, so catching up takes a
  // pass per picture.
  player.Pass();
  ASSERT_EQ(sink.pictures.size(), 1u);
  EXPECT_EQ(sink.pictures[0].frame, 0);
  player.Pass();
  ASSERT_EQ(sink.pictures.size(), 2u);
  EXPECT_EQ(sink.pictures[1].frame, 1);
}

TEST_F(MoviePlayerTest, SoundFollowsTheToneOnBothSides) {
  // 44100 and 48000 come out at their own rate, while 22050 and 32000 are raised to 48000.
  struct Case {
    int channels, rate, outputRate;
  } cases[] = {{2, 44100, 44100}, {1, 48000, 48000}, {2, 22050, 48000}, {1, 32000, 48000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    kit::MovieAudioTrack track;
    track.channels = c.channels;
    track.rate = c.rate;
    track.hz = 440.0;
    track.amplitude = 10000.0;
    track.frames = c.rate;  // a second of sound
    ASSERT_TRUE(player.Open(Write(Colours(kSix, {track})).c_str(), 0, true));
    EXPECT_EQ(player.GetAudioRate(), c.rate);
    EXPECT_EQ(player.GetOutputRate(), c.outputRate);
    std::vector<s32> block(2 * CMoviePlayer::kPcmFrames);
    std::vector<s32> sound;
    for (int b = 0; b < 2; ++b) {
      player.Pass();
      // Asking for 100 frames too many returns one buffer's worth. The limit also keeps the write
      // inside block, which has room for kPcmFrames frames only.
      ASSERT_EQ(player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames + 100), CMoviePlayer::kPcmFrames);
      sound.insert(sound.end(), block.begin(), block.end());
    }
    double worst = 0.0;
    for (size_t i = 0; i < sound.size() / 2; ++i) {
      ASSERT_EQ(sound[2 * i], sound[2 * i + 1]) << i;
      // i runs on across both buffers, so a gap or repeat where they meet would shift the phase
      // and raise worst. Dividing by the output rate checks that resampling keeps the pitch. The
      // limit of 800 against an amplitude of 10000 leaves room for Vorbis losses.
      const double expected = 10000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / c.outputRate);
      worst = std::max(worst, std::abs(sound[2 * i] - expected));
    }
    EXPECT_LT(worst, 800.0);
    player.Close();
  }
}

TEST_F(MoviePlayerTest, TheVoiceIsSilentWhileNoFullBufferWaits) {
  kit::MovieAudioTrack track;
  track.frames = 44100;
  ASSERT_TRUE(player.Open(Write(Colours(kSix, {track})).c_str(), 0, true));
  // Filled with 7 so that silence has to be written: a ReadPcm that left the block alone would
  // show a peak of 7.
  std::vector<s32> block(2 * CMoviePlayer::kPcmFrames, 7);
  player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames);
  EXPECT_EQ(Peak(block), 0);
  player.Pass();
  // Taken in two halves: the buffer's full flag goes only after the second.
  player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames / 2);
  EXPECT_GT(Peak(block), 5000);
  player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames / 2);
  // Half a buffer is kPcmFrames / 2 stereo frames, or kPcmFrames values, so only the front of
  // block holds fresh sound.
  EXPECT_GT(Peak(std::vector<s32>(block.begin(), block.begin() + CMoviePlayer::kPcmFrames)), 5000);
  // The frame clock still stands at 0, so this time comes from the sound alone: one buffer of 8192
  // frames at 44100, about 0.186 s.
  EXPECT_DOUBLE_EQ(player.MovieTime(), 8192.0 / 44100.0);
  // No new buffer yet: silence, not the old samples again.
  std::fill(block.begin(), block.end(), 7);
  player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames);
  EXPECT_EQ(Peak(block), 0);
  player.Pass();
  player.ReadPcm(block.data(), 10);
  // Ten frames into the second buffer the time is already two whole buffers, about 0.372 s. It
  // moves by buffers, not by frames read, and the silent read before added nothing.
  EXPECT_DOUBLE_EQ(player.MovieTime(), 16384.0 / 44100.0);
}

TEST_F(MoviePlayerTest, WithoutSoundTheClockIsTheFrameClockAlone) {
  ASSERT_TRUE(player.Open(Write(Colours(kSix)).c_str(), 0, false));
  // Starting at 5.0 instead of 0 shows that the movie time is a difference: 5.75 - 5.0 = 0.75.
  SetClock(5.0);
  player.Pass();  // the first reading is the start
  SetClock(5.75);
  player.Pass();
  EXPECT_DOUBLE_EQ(player.MovieTime(), 0.75);
  std::vector<s32> block(2 * 16, 7);
  player.ReadPcm(block.data(), 16);
  EXPECT_EQ(Peak(block), 0);
}

TEST_F(MoviePlayerTest, TheMovieEndsAfterItsLastPictureAndItsLastSound) {
  // Sound a little longer than the pictures: the end waits for the last, partly filled buffer.
  kit::MovieAudioTrack track;
  // With 8192 frames to a buffer this is 25576 frames: three full buffers and 1000 frames in a
  // fourth.
  track.frames = 3 * CMoviePlayer::kPcmFrames + 1000;
  ASSERT_TRUE(player.Open(Write(Colours(kSix, {track})).c_str(), 0, true));
  player.SetPictureSink(&sink);
  const std::vector<s32> sound = PlayToEnd(1.0 / 30);
  ASSERT_TRUE(player.IsDone());
  EXPECT_EQ(sink.pictures.size(), kSix.size());
  // Every sample of the tone was heard: the fourth buffer held its last 1000 frames, then silence.
  int lastLoud = -1;
  // Looks at the left value of each stereo frame, so lastLoud counts frames, not values.
  for (size_t i = 0; i < sound.size() / 2; ++i)
    if (std::abs(sound[2 * i]) > 2000) lastLoud = static_cast<int>(i);
  int buffersWithSound = 0;
  // Every part is in range because the sound consists of whole blocks. Silent blocks drawn while
  // no buffer waited don't count.
  for (size_t b = 0; b * 2 * CMoviePlayer::kPcmFrames < sound.size(); ++b) {
    std::vector<s32> part(sound.begin() + b * 2 * CMoviePlayer::kPcmFrames,
                          sound.begin() + (b + 1) * 2 * CMoviePlayer::kPcmFrames);
    buffersWithSound += Peak(part) > 2000;
  }
  EXPECT_EQ(buffersWithSound, 4);
  // The remainder is the position within the block. The tone repeats about every 100 frames, so
  // its last loud sample must lie within the final 100 of the 1000.
  EXPECT_GE(lastLoud % CMoviePlayer::kPcmFrames, 900);
  EXPECT_LT(lastLoud % CMoviePlayer::kPcmFrames, 1000);
}

TEST_F(MoviePlayerTest, TheTrackNumberChoosesTheSoundStream) {
  // Each track has its own rate and loudness, so the rate identifies the stream that was opened
  // and the peak the one that was decoded.
  const std::vector<kit::MovieAudioTrack> tracks = {
      {2, 44100, 440.0, 2000.0, 44100}, {2, 48000, 440.0, 8000.0, 48000}, {2, 32000, 440.0, 16000.0, 32000}};
  const std::string path = Write(Colours(kSix, tracks));
  struct Case {
    int track, rate;
    double amplitude;
  } cases[] = {{0, 44100, 2000}, {1, 48000, 8000}, {2, 32000, 16000},
               {3, 44100, 2000}, {5, 44100, 2000}, {-1, 44100, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    // Opens over the movie of the previous turn without a Close between. Numbers outside 0 to 2,
    // such as 3 or -1, fall back to the first track.
    ASSERT_TRUE(player.Open(path.c_str(), c.track, true));
    EXPECT_EQ(player.SoundTrackCount(), 3);
    EXPECT_EQ(player.GetAudioRate(), c.rate);
    player.Pass();
    std::vector<s32> block(2 * CMoviePlayer::kPcmFrames);
    player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames);
    EXPECT_NEAR(Peak(block), c.amplitude, c.amplitude * 0.1);
  }
}

TEST_F(MoviePlayerTest, AtMostFiveSoundStreamsAreKept) {
  std::vector<kit::MovieAudioTrack> tracks;
  // Loudness rises by 1000 per track, so track 4 peaks near 5000. Only the sixth has 48000, which
  // would give it away if it were kept.
  for (int k = 0; k < 6; ++k) tracks.push_back({2, k == 5 ? 48000 : 44100, 440.0, 1000.0 * (k + 1), 0});
  kit::MovieRecipe recipe = Colours(kSix, tracks);
  recipe.extraUnknownStream = true;
  const std::string path = Write(recipe);
  ASSERT_TRUE(player.Open(path.c_str(), 4, true));
  EXPECT_EQ(player.SoundTrackCount(), 5);
  player.Pass();
  std::vector<s32> block(2 * CMoviePlayer::kPcmFrames);
  player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames);
  EXPECT_NEAR(Peak(block), 5000, 500);
  ASSERT_TRUE(player.Open(path.c_str(), 5, true));
  EXPECT_EQ(player.GetAudioRate(), 44100);  // the sixth stream is not there: track 5 plays the first
}

TEST_F(MoviePlayerTest, AZeroFrameRateIsRefusedByTheDecoderAndTheMovieDoesNotOpen) {
  // The Theora decoder refuses such a header, so the 30-frames fallback of GetFrameRate only serves a
  // player that is not open.
  kit::MovieRecipe recipe = Colours(kSix);
  recipe.zeroFrameRateNumerator = true;
  EXPECT_FALSE(player.Open(Write(recipe).c_str(), 0, false));
  EXPECT_EQ(player.GetFrameRate(), 30.0);
}

TEST_F(MoviePlayerTest, FilesThatDoNotOpenReleaseEverything) {
  const std::vector<uint8_t> good = kit::EncodeMovie(Colours(kSix));
  const size_t headers = kit::MovieHeaderBytes(good);
  ASSERT_GT(headers, 100u);
  // The player is opened with sound on, and then a file with only one kind of stream is refused
  // just like a damaged one.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(10000, 0x5A)},
      {"sound only", kit::EncodeOgg(kit::SinePcm(4410, 2, 44100, 440.0), 2, 44100)},
      {"pictures only", kit::EncodeMovie(Colours(kSix, {}))},
      {"cut inside the headers", std::vector<uint8_t>(good.begin(), good.begin() + headers - 30)},
      {"cut after the first pages", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
  };
  // Taken before the first attempt, so a handle left open by any failed Open shows as a higher
  // count.
  const int files = OpenFileCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(player.Open(Write(c.bytes, "VIDEOS/BAD.ogv").c_str(), 0, true));
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.GetWidth(), 0);
    EXPECT_EQ(OpenFileCount(), files);
    player.Start();  // never starts a closed player
    EXPECT_FALSE(player.IsRunning());
  }
  EXPECT_FALSE(player.Open(dir.Join("VIDEOS/MISSING.ogv").c_str(), 0, true));
  EXPECT_EQ(OpenFileCount(), files);
  // The same player opens a good file afterwards, and Close without Start frees it.
  ASSERT_TRUE(player.Open(Write(good).c_str(), 0, true));
  EXPECT_EQ(OpenFileCount(), files + 1);
  player.Close();
  EXPECT_EQ(OpenFileCount(), files);
}

TEST_F(MoviePlayerTest, TheThreadPlaysToTheEndAndStopsByItself) {
  kit::MovieAudioTrack track;
  track.frames = 2 * CMoviePlayer::kPcmFrames;
  ASSERT_TRUE(player.Open(Write(Colours(kSix, {track})).c_str(), 0, true));
  player.SetPictureSink(&sink);
  player.Start();
  EXPECT_TRUE(player.IsRunning());
  std::vector<s32> block(2 * CMoviePlayer::kPcmFrames);
  const uint64_t until = host::NowMicroseconds() + 20000000;
  double t = 0.0;
  while (!player.IsDone() && host::NowMicroseconds() < until) {
    t += 1.0 / 30;
    SetClock(t);
    // This thread stands in for the sound voice. The decoding thread needs its buffers emptied
    // before it can reach the end.
    player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames);
    host::SleepMicroseconds(5000);
  }
  ASSERT_TRUE(player.IsDone());
  while (player.StopRequested() == false) host::SleepMicroseconds(1000);
  // Close comes before the pictures are looked at, because the decoding thread fills that vector
  // without a lock.
  player.Close();
  EXPECT_FALSE(player.IsRunning());
  ASSERT_EQ(sink.pictures.size(), kSix.size());
  for (size_t i = 0; i < kSix.size(); ++i) EXPECT_EQ(sink.pictures[i].frame, static_cast<int>(i));
}

TEST_F(MoviePlayerTest, CloseStopsAPlayingThread) {
  kit::MovieAudioTrack track;
  ASSERT_TRUE(player.Open(Write(Colours(kSix, {track})).c_str(), 0, true));
  player.Start();
  // The clock stays at 0 and nobody drains the sound, so the movie cannot finish by itself and
  // Close meets a thread that is still at work.
  host::SleepMicroseconds(5000);
  player.Close();
  EXPECT_FALSE(player.IsRunning());
  EXPECT_FALSE(player.IsOpen());
  std::vector<s32> block(2 * 64, 7);
  // A closed player still reports all 64 frames and writes zeros, so a voice that asks once more
  // gets silence instead of stale data.
  EXPECT_EQ(player.ReadPcm(block.data(), 64), 64);
  EXPECT_EQ(Peak(block), 0);
}

}  // namespace
