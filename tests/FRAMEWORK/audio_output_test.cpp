// The sound output: resampling to 48 kHz with clipping, fills, stops, the output matrix and start-up
// failures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/sound_xaudio2.h"
#include "HOST/audio/audio_sink.h"
#include "kit/audio_rig.h"

namespace {

// The movie voice is the simplest source to drive: its frames come from here.
struct Source {
  // A 1000 Hz tone at a peak of 10000, unless a test switches to a constant. The frame counter
  // runs on from call to call, so the tone stays in phase across blocks.
  double hz = 1000.0;
  double amplitude = 10000.0;
  int rate = 44100;
  s32 constant = 0;
  bool useConstant = false;
  long frame = 0;
  int calls = 0;
} g_source;

// Writes interleaved stereo with the right channel negated, so a swapped or copied channel shows
// up in the samples. The sine is computed for 44100 Hz whatever rate is set, so tests at other
// rates use the constant.
int SourceRead(s32* frames, int count) {
  ++g_source.calls;
  for (int i = 0; i < count; ++i, ++g_source.frame) {
    const s32 s = g_source.useConstant
                      ? g_source.constant
                      : static_cast<s32>(std::lround(g_source.amplitude *
                                                     std::sin(2 * M_PI * g_source.hz * g_source.frame / 44100.0)));
    frames[2 * i] = s;
    frames[2 * i + 1] = -s;
  }
  return count;
}

class OutputTest : public testing::Test {
 protected:
  void SetUp() override {
    g_source = Source();
    // The rate is looked up in g_source at each call, so a test can still change it after SetUp
    // has run.
    SetMovieAudioSource({[] { return true; }, SourceRead, [] { return g_source.rate; }});
    rig_.Start();
    out_ = AudioPlayback::Output();
    ASSERT_NE(out_, nullptr);
    ASSERT_TRUE(out_->IsInitialized());
  }
  // Asks for n stereo frames and cuts the buffer to the count delivered, so the vector's size is
  // itself a result to check.
  std::vector<s16> Fill(int n = SOUND_BUFFER_SAMPLES, int* count = nullptr) {
    std::vector<s16> buffer(static_cast<size_t>(n) * 2);
    bool end = true;
    const int c = out_->FillBuffer(kMovieVoice, buffer.data(), n, &end);
    if (count) *count = c;
    buffer.resize(static_cast<size_t>(c) * 2);
    return buffer;
  }

  kit::AudioRig rig_;
  CSoundXAudio2* out_ = nullptr;
};

TEST_F(OutputTest, ResamplesKnownSine) {
  std::vector<s16> out = Fill();
  ASSERT_EQ(out.size(), 8192u * 2);
  // Output frame k reads the source at k x 3763 / 4096, one source frame late (the interpolation runs
  // from the previous frame to the current one).
  double worst = 0;
  // Frames 0 and 1 lie at source positions 0 and 0.92, where the previous frame is still the
  // silence before the block. Frame 2, at 1.84, is the first between two real source frames.
  for (int k = 2; k < 8192; ++k) {
    const double t = k * 3763.0 / 4096.0 - 1.0;
    const double expect = 10000.0 * std::sin(2 * M_PI * 1000.0 * t / 44100.0);
    worst = std::max(worst, std::fabs(out[2 * k] - expect));
    // The channels are negatives of each other, but rounding down moves both towards minus
    // infinity: 10.5 and -10.5 become 10 and -11, which sum to -1.
    ASSERT_LE(std::abs(out[2 * k + 1] + out[2 * k]), 1) << k;
  }
  // A straight line between samples misses a sine by up to amplitude x w² / 8. With w = 2 pi x
  // 1000 / 44100 = 0.1425 that is about 25.4, and rounding takes up little of the rest.
  EXPECT_LT(worst, 30.0);
}

TEST_F(OutputTest, ClipsInsteadOfWrapping) {
  g_source.useConstant = true;
  g_source.constant = 40000;
  std::vector<s16> out = Fill(100);
  // Frame 50 is well clear of the ramp up from silence. Cut to 16 bits without clipping, 40000
  // would come out as -25536.
  EXPECT_EQ(out[2 * 50], 32767);
  EXPECT_EQ(out[2 * 50 + 1], -32768);
}

TEST_F(OutputTest, FortyEightKilohertzIsCopiedAndLimited) {
  g_source.rate = 48000;
  g_source.useConstant = true;
  g_source.constant = 70000;
  int count = 0;
  std::vector<s16> out = Fill(SOUND_BUFFER_SAMPLES, &count);
  EXPECT_EQ(count, 8192);
  // 70000 cut to 16 bits would be 4464, so this value also proves the limit holds on the path
  // without interpolation.
  EXPECT_EQ(out[0], 32767) << "copied straight, no interpolation delay";
  EXPECT_EQ(out[1], -32768);
}

TEST_F(OutputTest, FullBlocksGiveFullBuffersAndMostFillsMixOnce) {
  constexpr int kFills = 24;
  for (int i = 0; i < kFills; ++i) {
    int count = 0;
    Fill(SOUND_BUFFER_SAMPLES, &count);
    ASSERT_EQ(count, 8192);
  }
  // One block of 8192 source frames lasts about 8,917 output frames.
  const double blocks = kFills * 8192.0 / (8192.0 * 4096.0 / 3763.0);
  // 24 fills need 196,608 output frames, or 22.05 blocks, so the source is called 23 times. A
  // mixer that threw away the rest of a block at each fill would call it 24 times.
  EXPECT_EQ(g_source.calls, static_cast<int>(std::ceil(blocks)));
  EXPECT_LT(g_source.calls, kFills);
}

TEST_F(OutputTest, StopStartsAFreshBlock) {
  g_source.useConstant = true;
  g_source.constant = 1000;
  Fill(100);
  EXPECT_EQ(g_source.calls, 1);
  // The first fill used only about 92 of the block's 8192 source frames. Without the stop, the
  // second fill would go on from the rest and the call count would stay at 1.
  out_->Stop(kMovieVoice);
  std::vector<s16> out = Fill(100);
  EXPECT_EQ(g_source.calls, 2) << "the next fill mixes anew";
  EXPECT_EQ(out[0], 0) << "and interpolates from silence";
  out_->Stop(20);  // refused
}

TEST_F(OutputTest, NothingMixedMeansNothingFilled) {
  SetMovieAudioSource({[] { return false; }, SourceRead, [] { return 44100; }});
  // Starts at -1 so that the 0 below must have come from the fill.
  int count = -1;
  Fill(SOUND_BUFFER_SAMPLES, &count);
  EXPECT_EQ(count, 0);
  out_->ServiceVoices();
  EXPECT_FALSE(out_->IsVoicePlaying(kMovieVoice)) << "nothing was submitted";
}

// Fills of every size give the rule's samples exactly: source blocks of 8192 frames, output frame k of a
// block at position k x 3763 (fraction f of 4096) is (previous x (4096 - f) + current x f) / 4096 rounded
// down and clipped, the previous frame of the block's first being the last of the block before. Most
// blocks stay within 16 bits; one reaches past them, so both kinds of block are covered.
TEST_F(OutputTest, EveryFillSizeGivesTheRulesSamples) {
  // A generator with a fixed start value, so the same sequence can be produced again below for the
  // expected samples.
  struct Noise {
    u32 x = 99;
    long frame = 0;
  };
  // Static because the lambdas capture nothing, and reset on the next line so that a repeated run
  // starts from the same state.
  static Noise noise;
  noise = Noise();
  SetMovieAudioSource({[] { return true; },
                       [](s32* frames, int count) {
                         for (int i = 0; i < 2 * count; ++i) {
                           noise.x = noise.x * 1103515245u + 12345u;
                           s32 v = static_cast<s32>(noise.x >> 16) - 32768;
                           // The frame counter moves only after the loop, so the test for the
                           // third block holds for a whole call. It relies on the mixer asking for
                           // 8192 frames at a time.
                           if (noise.frame / 8192 == 2 && i % 97 == 0) v *= 3;  // the third block leaves 16 bits
                           frames[i] = v;
                         }
                         noise.frame += count;
                         return count;
                       },
                       [] { return 44100; }});
  std::vector<s16> got;
  // The sizes add up to 43,020 output frames. At 8917 per block that reaches into the fifth block,
  // passes the loud third one and puts block edges in the middle of fills.
  const int sizes[] = {1, 2, 3, 5, 8, 100, 4093, 8192, 7, 6000, 8192, 8192, 33, 8192};
  for (int n : sizes) {
    std::vector<s16> part = Fill(n);
    ASSERT_EQ(part.size(), static_cast<size_t>(n) * 2);
    got.insert(got.end(), part.begin(), part.end());
  }

  Noise replay;
  std::vector<s32> block(8192 * 2);
  s32 carry[2] = {0, 0};
  size_t at = 0;
  while (at < got.size()) {
    for (s32& v : block) {
      replay.x = replay.x * 1103515245u + 12345u;
      v = static_cast<s32>(replay.x >> 16) - 32768;
    }
    // Tripling after the whole block is generated gives the source's values, because the scaled
    // sample never feeds back into the generator.
    for (size_t i = 0; i < block.size(); i += 97)
      if (replay.frame / 8192 == 2) block[i] *= 3;
    replay.frame += 8192;
    // The position restarts at 0 in each block. The 8917th step ends 239 / 4096 of a frame past
    // the block, and that remainder is dropped, not carried over.
    for (u32 p = 0; p < (8192u << 12) && at < got.size(); p += 3763, at += 2) {
      const u32 i = p >> 12;
      const s64 f = p & 4095;
      for (int ch = 0; ch < 2; ++ch) {
        const s64 previous = i ? block[(i - 1) * 2 + ch] : carry[ch];
        const s64 l = previous * (4096 - f) + block[i * 2 + ch] * f;
        // 0x8000000 is 32768 x 4096, so the limits are tested before the division. The shift
        // rounds down, so a sum of -1 gives -1, not 0.
        const s16 want = static_cast<s16>(l >= 0x8000000 ? 32767 : (l < -0x8000000 ? -32768 : (l >> 12)));
        ASSERT_EQ(got[at + ch], want) << "output frame " << at / 2 << " channel " << ch;
      }
    }
    carry[0] = block[8191 * 2];
    carry[1] = block[8191 * 2 + 1];
  }
}

TEST(OutputMatrix, StereoToSurround) {
  float m[16];
  FillOutputMatrix(m, 8);
  // Each pair holds the left and right gains of one output channel: the third takes half of both,
  // the fifth and sixth take 0.8 of one side.
  const float expect[16] = {1, 0, 0, 1, 0.5f, 0.5f, 0, 0, 0.8f, 0, 0, 0.8f, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expect[i]) << i;
}

TEST(OutputMatrix, SixChannelDeviceGetsTheMatrix) {
  g_source = Source();
  g_source.useConstant = true;
  g_source.constant = 10000;
  g_source.rate = 48000;
  SetMovieAudioSource({[] { return true; }, SourceRead, [] { return 48000; }});
  kit::AudioRig rig(false, 6);
  rig.Start();
  // Servicing comes before the pull, since it submits the voice's buffer for the sink to play.
  AudioPlayback::Output()->ServiceVoices();
  rig.sink.Pull(64);
  std::vector<int16_t> s = rig.sink.Samples();
  ASSERT_EQ(s.size(), 64u * 6);
  // The third channel is 0 because 0.5 x 10000 and 0.5 x -10000 cancel out; the last two are 0.8 x
  // 10000 and its negative.
  const int16_t expect[6] = {10000, -10000, 0, 0, 8000, -8000};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(s[6 * 10 + c], expect[c]) << c;
}

TEST(OutputStartUp, NoOutputDeviceRunsSilent) {
  kit::AudioRig rig(true);
  // Set before Start, which is where the failure has to happen. The output object still exists
  // afterwards, so callers can use it without a null check.
  rig.sink.failMastering = true;
  rig.Start();
  ASSERT_NE(AudioPlayback::Output(), nullptr);
  EXPECT_FALSE(AudioPlayback::Output()->IsInitialized());
  EXPECT_FALSE(AudioPlayback::IsSoundReady());
  AudioPlayback::Output()->Stop(0);
  EXPECT_TRUE(AudioPlayback::OggPlay(1, "A.OGG", 0, 0, false, 0, 0, 0)) << "requests are still taken";
}

TEST(OutputStartUpDeathTest, NoEngineShowsMessageAndExits) {
  // This style runs the test program anew for the child process instead of only forking, which
  // matters when other threads may be running. The rig is built inside the statement so that it
  // starts up in the child.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        kit::AudioRig rig(true);
        rig.sink.failEngine = true;
        rig.Start();
      },
      testing::ExitedWithCode(255), "Error: Could not initialize XAudio. Please check DirectX is up to date");
}

}  // namespace
