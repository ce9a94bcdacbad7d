// The mixer driven without threads: requests applied and voices mixed by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/vorbis_decoder.h"
#include "kit/audio_rig.h"
#include "kit/ogg_writer.h"
#include "kit/reports.h"
#include "kit/sound_bank_writer.h"

namespace {

constexpr int kVoice = 0;  // one-shot voice 0 = output voice 11
constexpr int kOut = kOneShotVoiceBase + kVoice;

// The product is cut to 16 bits. With a step of 1024 it leaves the range at i = 32, so tests
// should compare only the part before that.
std::vector<int16_t> Ramp(int n, int step) {
  std::vector<int16_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(i * step);
  return v;
}

std::vector<int16_t> Constant(int n, int16_t value) { return std::vector<int16_t>(n, value); }

// The count field has 16 bits, so a sound can hold at most 65,535 samples.
kit::BankSound Pcm16(const std::vector<int16_t>& samples, uint16_t frequency = 0, int octave = 0) {
  kit::BankSound s;
  s.format = 0;
  s.count = static_cast<uint16_t>(samples.size());
  s.frequency = frequency;
  s.octave = octave;
  s.data = kit::PcmBytes(samples);
  return s;
}

// Drives the mixer in one thread: a request is recorded, UpdateVoice applies it, and Mix returns
// the frames. Nothing else touches the voices in between, so exact frame values can be expected.
class MixerTest : public testing::Test {
 protected:
  void SetUp() override { rig_.Start(); }

  void LoadBank(const std::vector<kit::BankSound>& sounds, int row = 0) {
    bank_ = kit::BuildSoundBank(sounds);
    SoundDriverLoadOneShotBank(row, bank_.data(), static_cast<u32>(bank_.size()));
  }
  // Starts sound 0 of row 0 on the voice at full volume and applies the start.
  void PlayFirst() {
    // The volume is set on the voice, apart from the gain stored with the sound; the two are
    // multiplied when mixing.
    AudioPlayback::OsbSetVolume(kVoice, 1024);
    ASSERT_EQ(SoundDriverPlayOneShot(kVoice, 0, 0), 0);
    // Applied here so that tests can look at the voice's step and position before a frame is
    // mixed.
    AudioPlayback::UpdateVoice(kOut);
  }
  // Collects interleaved frames until the voice returns none. The limit counts frames, hence the
  // factor of two, and ends the loop for a sound that never stops.
  std::vector<int32_t> MixAll(int id, int chunk, int limit = 200000) {
    std::vector<int32_t> all;
    while (static_cast<int>(all.size()) < limit * 2) {
      std::vector<int32_t> b = rig_.Mix(id, chunk);
      if (b.empty()) break;
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  }

  kit::AudioRig rig_;
  std::vector<uint8_t> bank_;
};

// Volumes are cut to the nearer end of 0 to 1024, but a pan outside its range becomes 0, the
// centre: 200 does not turn into hard right.
TEST_F(MixerTest, LevelsAndPansAreClampedAsStored) {
  AudioPlayback::OggSetPan(1, 200);
  EXPECT_EQ(AudioPlayback::Vorbis(1).pan.load(), 0);
  AudioPlayback::OggSetPan(1, -128);
  EXPECT_EQ(AudioPlayback::Vorbis(1).pan.load(), -128);
  AudioPlayback::OggSetVolume(1, -5);
  EXPECT_EQ(AudioPlayback::Vorbis(1).volume.load(), 0);
  AudioPlayback::OggSetVolume(1, 5000);
  EXPECT_EQ(AudioPlayback::Vorbis(1).volume.load(), 1024);
  AudioPlayback::OsbSetVolume(2, 5000);
  EXPECT_EQ(AudioPlayback::OneShot(2).volume.load(), 1024);
  AudioPlayback::OsbSetPan(2, -129);
  EXPECT_EQ(AudioPlayback::OneShot(2).pan.load(), 0);
  // Ids outside the ranges are refused without touching anything.
  AudioPlayback::OggSetVolume(11, 3);
  AudioPlayback::OsbSetVolume(8, 3);
  AudioPlayback::MidStop(8);
  AudioPlayback::OggStop(11);
}

TEST_F(MixerTest, GainAndPanLawAtTheEnds) {
  LoadBank({Pcm16(Constant(4000, 10000))});
  PlayFirst();
  rig_.Mix(kOut, 4);  // the first frame plays the silent previous sample
  struct Case {
    int volume, pan, left, right;
  };
  // Pan lowers only the far side. For volume 1024 and pan 64 the left factor is 1024 - 64 x 1024 /
  // 128 = 512, so 10000 becomes 5000 while the right stays full. For volume 512 and pan -64 the
  // factors are 512 and 256, giving 5000 and 2500.
  const Case cases[] = {{1024, 0, 10000, 10000}, {1024, 128, 0, 10000},  {1024, -128, 10000, 0},
                        {1024, 64, 5000, 10000}, {512, -64, 5000, 2500}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    AudioPlayback::OsbSetVolume(kVoice, c.volume);
    AudioPlayback::OsbSetPan(kVoice, c.pan);
    std::vector<int32_t> b = rig_.Mix(kOut, 2);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[2], c.left) << c.volume << "/" << c.pan;
    EXPECT_EQ(b[3], c.right) << c.volume << "/" << c.pan;
  }
}

TEST_F(MixerTest, OneShotInterpolatesBetweenSamples) {
  // 22,050 Hz: step 2048, two output frames per sample; the output trails the data by one sample.
  LoadBank({Pcm16(Ramp(64, 1024), 0, -1)});
  PlayFirst();
  EXPECT_EQ(AudioPlayback::OneShot(kVoice).step, 2048);
  std::vector<int32_t> left = rig_.MixLeft(kOut, 20);
  ASSERT_EQ(left.size(), 20u);
  // Frames 0 and 1 move from silence to sample 0, which is 0 as well. After that each frame adds
  // half of the 1024 between samples: frame 3 gives 512 and frame 4 gives 1024.
  for (int f = 0; f < 20; ++f) EXPECT_EQ(left[f], f < 2 ? 0 : (f - 2) * 512) << f;
}

// Whatever the chunks a voice is mixed in, the frames are the rule's: at position p (fraction f of 4096)
// the sample ((4096 - f) x previous + f x current) / 4096 rounded down, the previous sample the one last
// left, then times each side's factor / 1024; rates below and above 44.1 kHz, 8- and 16-bit data, panned.
TEST_F(MixerTest, OneShotFramesFollowTheRuleInEveryChunking) {
  struct Case {
    int format;  // 0 16-bit, 1 8-bit
    uint16_t frequency;
    int octave;
    int volume, pan;
  };
  const Case cases[] = {{0, 0, -1, 1024, 0}, {0, 200, 0, 900, 64}, {1, 500, 0, 700, -100}, {0, 1000, 1, 1000, 30}};
  // Calls of very different lengths follow one another, so a voice that lost its fraction or its
  // previous sample between calls would fail at a block border. The list is reused in turn until
  // the sound ends.
  const int chunks[] = {1, 7, 1000, 8192, 13, 3, 500};
  for (const Case& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.format) + " frequency " + std::to_string(c.frequency));
    kit::BankSound s;
    s.format = static_cast<uint8_t>(c.format);
    s.count = 5000;
    s.frequency = c.frequency;
    s.octave = c.octave;
    // A fixed generator gives noise-like samples that are the same on every run; a wrong neighbour
    // or fraction would hardly go unnoticed in them.
    u32 x = 5;
    std::vector<int16_t> pcm(s.count);
    for (int16_t& v : pcm) {
      x = x * 1103515245u + 12345u;
      v = static_cast<int16_t>(x >> 16);
    }
    if (c.format == 1) {
      // Keeps the high byte, which the sample function below multiplies by 256 again.
      for (size_t i = 0; i < pcm.size(); ++i) s.data.push_back(static_cast<uint8_t>(pcm[i] >> 8));
    } else {
      s.data = kit::PcmBytes(pcm);
    }
    LoadBank({s});
    AudioPlayback::OsbSetVolume(kVoice, c.volume);
    ASSERT_EQ(SoundDriverPlayOneShot(kVoice, 0, 0), 0);
    AudioPlayback::UpdateVoice(kOut);
    AudioPlayback::OsbSetPan(kVoice, c.pan);
    const OneShotVoice& v = AudioPlayback::OneShot(kVoice);
    // The volume times the sound's gain is cut to a whole number before panning. With factor 900
    // and pan 64 the left side is 900 - 450 = 450; another order of rounding could differ by one.
    const s32 factor = static_cast<s32>(static_cast<float>(c.volume) * v.gain);
    const s32 left = c.pan > 0 ? factor - c.pan * factor / 128 : factor;
    const s32 right = c.pan < 0 ? factor + c.pan * factor / 128 : factor;
    // Taken from the voice, so this test does not depend on how the rate was rounded into a step.
    const u32 step = static_cast<u32>(v.step);
    auto sample = [&](u32 i) -> s32 {
      return c.format == 1 ? static_cast<s32>(static_cast<int8_t>(s.data[i])) * 256 : pcm[i];
    };

    u32 position = 0;
    // A voice starts with a silent previous sample, so its first frame, at fraction 0, is 0.
    s32 previous = 0, current = sample(0);
    size_t frame = 0;
    // The model runs until its position passes the last sample. The voice must still deliver
    // frames up to that point and none after it.
    for (int k = 0; (position >> 12) < s.count; ++k) {
      const std::vector<int32_t> b = rig_.Mix(kOut, chunks[k % 7]);
      ASSERT_FALSE(b.empty()) << "ended early at frame " << frame;
      for (size_t i = 0; i < b.size(); i += 2, ++frame) {
        const s32 f = static_cast<s32>(position & 4095);
        // The shift rounds down, also below zero, whereas the division by 1024 in the checks
        // rounds toward zero. For -1 the shift by 12 gives -1, but a division by 4096 would give
        // 0.
        const s32 want = ((4096 - f) * previous + f * current) >> 12;
        ASSERT_EQ(b[i], want * left / 1024) << "frame " << frame;
        ASSERT_EQ(b[i + 1], want * right / 1024) << "frame " << frame;
        const u32 next = position + step;
        // The previous sample is the one last used, not the neighbour of the new one. At the
        // highest rate here the step is about 16,191, nearly four samples, so the first move goes
        // from sample 0 to 3 and blends those two.
        if ((next >> 12) != (position >> 12)) {
          previous = current;
          // Past the end there is no sample to fetch. The model keeps the old one, and the loop
          // ends before it is used.
          if ((next >> 12) < s.count) current = sample(next >> 12);
        }
        position = next;
      }
    }
    EXPECT_TRUE(rig_.Mix(kOut, 100).empty());
  }
}

TEST_F(MixerTest, LoopingSoundReturnsToLoopStartAndHasNoEchoTail) {
  kit::BankSound s = Pcm16(Ramp(300, 10));
  s.loop = true;
  s.loopStart = 100;
  s.loopEnd = 200;
  LoadBank({s});
  // Asks for echo, so that the zero echo count below is due to the loop and not to a missing
  // request.
  AudioPlayback::OsbSetFxLev(kVoice, 50);
  PlayFirst();
  std::vector<int32_t> all;
  for (int i = 0; i < 5; ++i) {
    std::vector<int32_t> b = rig_.MixLeft(kOut, 8192);
    // The first call plays samples 0 to 199 and then stops, although 8,192 frames were asked for;
    // later calls each play the 100 samples from 100 to 199.
    ASSERT_EQ(b.size(), i == 0 ? 200u : 100u) << "a call stops at the loop end";
    all.insert(all.end(), b.begin(), b.end());
    EXPECT_EQ(AudioPlayback::OneShot(kVoice).position >> 12, 100u);
    EXPECT_EQ(AudioPlayback::OneShot(kVoice).remainingEcho, 0);
  }
  std::vector<int> order;
  for (int i = 0; i < 200; ++i) order.push_back(i);
  while (order.size() < all.size()) order.push_back(100 + static_cast<int>((order.size() - 200) % 100));
  // The output trails by one frame, so sample 199 is heard at the start of the next pass. The
  // values are at full amplitude: a looping sound is mixed without echo even though a level was
  // set.
  for (size_t f = 1; f < all.size(); ++f) ASSERT_EQ(all[f], order[f - 1] * 10) << f;
  EXPECT_NE(AudioPlayback::OneShot(kVoice).data, nullptr);
}

TEST_F(MixerTest, DoubleRateSoundNeverReadsPastItsEnd) {
  // 88,200 Hz: step 8192. The bank copy is exactly the sound's size, so a read past it is caught.
  LoadBank({Pcm16(Ramp(101, 100), 0, 1)});
  PlayFirst();
  EXPECT_EQ(AudioPlayback::OneShot(kVoice).step, 8192);
  bool end = false;
  std::vector<int32_t> b = rig_.Mix(kOut, 8192, &end);
  // Two samples per frame visit 0, 2, up to 100, which makes 51 frames. The next position, 102, is
  // past the end, so the voice ends and drops its data pointer.
  EXPECT_EQ(b.size() / 2, 51u);
  EXPECT_TRUE(end);
  EXPECT_EQ(AudioPlayback::OneShot(kVoice).data, nullptr);
  EXPECT_TRUE(rig_.Mix(kOut, 8192).empty());
}

TEST_F(MixerTest, EchoAddsQuarterCopyAndPlaysItsTail) {
  LoadBank({Pcm16(Constant(10000, 8000))});
  OneShotRequest& q = AudioPlayback::OneShotRequestRecord(kVoice);
  // The delay is written straight into the request record, in frames, with the flag that makes the
  // next update take it over; 4,410 frames are a tenth of a second at 44,100 Hz.
  q.echoDelay = 4410;
  q.flags.fetch_or(kRequestEcho);
  PlayFirst();
  std::vector<int32_t> all = MixAll(kOut, 8192);
  ASSERT_EQ(all.size() / 2, 10000u + 4410u);
  // With echo on, the direct sound plays at half, 4000, and a quarter copy, 2000, joins after the
  // delay. Frame 4410 would repeat the silent frame 0, so the sum of 6000 starts one frame later.
  for (int f = 1; f < 10000; ++f) ASSERT_EQ(all[f * 2], f <= 4410 ? 4000 : 6000) << f;
  // After the data has run out the voice goes on for the length of the delay with the quarter copy
  // alone.
  for (int f = 10000; f < 14410; ++f) ASSERT_EQ(all[f * 2], 2000) << f;
  EXPECT_EQ(AudioPlayback::OneShot(kVoice).remainingEcho, 0);
}

// Level 0 turns echo off altogether: the direct sound is not halved, and no tail follows the 1,000
// frames.
TEST_F(MixerTest, EchoLevelZeroPlaysAtFullAmplitude) {
  LoadBank({Pcm16(Constant(1000, 8000))});
  AudioPlayback::OsbSetFxLev(kVoice, 0);
  PlayFirst();
  std::vector<int32_t> all = MixAll(kOut, 8192);
  ASSERT_EQ(all.size() / 2, 1000u);
  EXPECT_EQ(all[2 * 500], 8000);
}

TEST_F(MixerTest, FxLevelOutsideRangeMeansNoEcho) {
  AudioPlayback::OsbSetFxLev(kVoice, 101);
  AudioPlayback::UpdateVoice(kOut);
  EXPECT_EQ(AudioPlayback::OneShot(kVoice).echoDelay, 0);
  AudioPlayback::OsbSetFxLev(kVoice, 100);
  AudioPlayback::UpdateVoice(kOut);
  EXPECT_EQ(AudioPlayback::OneShot(kVoice).echoDelay, 13230);
}

TEST_F(MixerTest, EightBitSamplesAreScaled) {
  kit::BankSound s;
  s.format = 1;
  s.count = 4;
  s.data = {0x10, 0xF0, 0x7F, 0x80};
  LoadBank({s});
  PlayFirst();
  std::vector<int32_t> left = rig_.MixLeft(kOut, 8);
  // Four samples give four frames, the first of them silent, so the last sample, 0x80, is not
  // heard at full value.
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[1], 16 * 256);
  EXPECT_EQ(left[2], -16 * 256);
  EXPECT_EQ(left[3], 127 * 256);
}

TEST_F(MixerTest, SuspendedGameSilencesAllButVoicesTwoAndThree) {
  std::vector<uint8_t> ogg = kit::EncodeOgg(kit::SinePcm(20000, 2, 44100, 440.0), 2, 44100);
  rig_.WriteMusic("TONE.OGG", ogg);
  LoadBank({Pcm16(Constant(4000, 5000))});
  PlayFirst();
  SetGameSuspended(true);
  ASSERT_TRUE(AudioPlayback::OggPlay(2, "TONE.OGG", 0, 0, false, 0, 0, 0));
  ASSERT_TRUE(AudioPlayback::OggPlay(0, "TONE.OGG", 0, 0, false, 0, 0, 0));
  // Suspending does not drop anything: the one-shot and stream 0 return no frames now but play
  // once the game resumes, while stream 2 is heard throughout.
  EXPECT_TRUE(rig_.Mix(kOut, 256).empty());
  EXPECT_EQ(AudioPlayback::OneShot(kVoice).position, 0u) << "a silenced voice keeps its place";
  EXPECT_TRUE(rig_.Mix(0, 256).empty());
  EXPECT_EQ(rig_.Mix(2, 256).size(), 512u);
  SetGameSuspended(false);
  EXPECT_EQ(rig_.Mix(kOut, 256).size(), 512u);
  EXPECT_EQ(rig_.Mix(0, 256).size(), 512u);
}

// Global because the movie source is given functions without captures.
bool g_moviePlaying = false;
// The count is in stereo frames, so twice as many values are written.
int MovieRead(s32* frames, int count) {
  for (int i = 0; i < count * 2; ++i) frames[i] = 7;
  return count;
}

TEST_F(MixerTest, MoviePlaysOnVoiceNineteenAndSilencesOthers) {
  // The source is three functions: whether a movie is playing, a reader for its frames, and its
  // sample rate.
  SetMovieAudioSource({[] { return g_moviePlaying; }, MovieRead, [] { return 48000; }});
  LoadBank({Pcm16(Constant(4000, 5000))});
  PlayFirst();
  EXPECT_TRUE(rig_.Mix(kMovieVoice, 64).empty());
  g_moviePlaying = true;
  // Both start as true, so the false values below must have been written by the call.
  bool end = true, resample = true;
  std::vector<s32> block(128);
  EXPECT_EQ(AudioPlayback::MixVoice(kMovieVoice, block.data(), 64, &end, &resample), 64);
  EXPECT_FALSE(end);
  EXPECT_FALSE(resample) << "a 48 kHz movie sound is not resampled";
  EXPECT_EQ(block[0], 7);
  EXPECT_TRUE(rig_.Mix(kOut, 64).empty());
  // The source stays registered after this test, so a flag left true would silence the voices in
  // later ones.
  g_moviePlaying = false;
}

class StreamTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      // Different lengths tell the streams apart.
      rig_.WriteMusic(names_[i], kit::EncodeOgg(kit::SinePcm(3000 + 1000 * i, 2, 44100, 300.0), 2, 44100));
    }
  }
  // Returns the frames played, or -1 if the stream has not ended after 100 calls. An empty block
  // alone does not mean the end, since a paused or silenced voice returns one too; the voice must
  // also have stopped playing.
  int PlayToEnd(int id) {
    int frames = 0;
    for (int i = 0; i < 100; ++i) {
      std::vector<int32_t> b = rig_.Mix(id, 8192);
      if (b.empty() && !AudioPlayback::OggIsPlaying(id)) return frames;
      frames += static_cast<int>(b.size() / 2);
    }
    return -1;
  }
  const char* names_[3] = {"Q1.OGG", "Q2.OGG", "Q3.OGG"};
};

// A name goes from the queue to a single pending slot, one per application update, and from there
// to the voice. OggPlayNextQueued is needed only for the first; later names follow when the stream
// before them ends, if an update has filled the slot.
TEST_F(StreamTest, QueuedNamesPlayInPushOrderUntilStopped) {
  for (const char* n : names_) ASSERT_TRUE(AudioPlayback::OggQueuePush(0, n));
  EXPECT_FALSE(AudioPlayback::OggQueuePush(1, "X.OGG")) << "only queue 0 exists";
  EXPECT_EQ(AudioPlayback::OggQueueCount(), 3);
  GetApplication()->Update();  // moves the first name to the pending slot
  EXPECT_EQ(AudioPlayback::OggQueueCount(), 2);
  AudioPlayback::UpdateVoice(0);
  EXPECT_FALSE(AudioPlayback::OggIsPlaying(0)) << "nothing starts without the next request";
  AudioPlayback::OggPlayNextQueued();
  AudioPlayback::UpdateVoice(0);
  EXPECT_TRUE(AudioPlayback::OggIsPlaying(0));
  EXPECT_STREQ(AudioPlayback::Stream(0).name, "Q1.OGG");
  // Fills the slot again while Q1 is playing; without this, Q2 would not be ready when Q1 ends.
  GetApplication()->Update();
  EXPECT_EQ(PlayToEnd(0), 3000) << "every sample of the stream is played";
  AudioPlayback::UpdateVoice(0);
  EXPECT_STREQ(AudioPlayback::Stream(0).name, "Q2.OGG");
  GetApplication()->Update();
  EXPECT_EQ(PlayToEnd(0), 4000);
  AudioPlayback::UpdateVoice(0);
  EXPECT_STREQ(AudioPlayback::Stream(0).name, "Q3.OGG");
  EXPECT_EQ(AudioPlayback::OggQueueCount(), 0);
  AudioPlayback::OggStop(0);
  AudioPlayback::UpdateVoice(0);
  EXPECT_FALSE(AudioPlayback::OggIsPlaying(0));
}

TEST_F(StreamTest, StopDropsTheRestOfTheQueue) {
  for (const char* n : names_) AudioPlayback::OggQueuePush(0, n);
  // Moves Q1 to the pending slot, so the stop has to clear that slot as well as the two names
  // still queued.
  GetApplication()->Update();
  AudioPlayback::OggStop(0);
  EXPECT_EQ(AudioPlayback::OggQueueCount(), 0);
  AudioPlayback::OggPlayNextQueued();
  AudioPlayback::UpdateVoice(0);
  // The second update gives a start left over from the first its chance to show.
  AudioPlayback::UpdateVoice(0);
  EXPECT_FALSE(AudioPlayback::OggIsPlaying(0));
}

TEST_F(StreamTest, QueueRefusesAseventeenthName) {
  // No update runs in between, so no name moves to the pending slot and all 16 places stay taken.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(AudioPlayback::OggQueuePush(0, "Q1.OGG"));
  EXPECT_FALSE(AudioPlayback::OggQueuePush(0, "Q1.OGG"));
}

TEST_F(StreamTest, SecondStartWhilePendingIsAcceptedAndIgnored) {
  ASSERT_TRUE(AudioPlayback::OggPlay(1, "Q1.OGG", 0, 0, false, 0, 0, 0));
  // The second call also returns true, but its file is not used: 3,000 frames is the length of Q1,
  // while Q3 would give 5,000.
  EXPECT_TRUE(AudioPlayback::OggPlay(1, "Q3.OGG", 0, 0, false, 0, 0, 0));
  EXPECT_TRUE(AudioPlayback::OggIsPlaying(1)) << "a pending start counts as playing";
  EXPECT_EQ(PlayToEnd(1), 3000);
}

TEST_F(StreamTest, StopAfterStartInOnePeriodWins) {
  AudioPlayback::OggPlay(1, "Q1.OGG", 0, 0, false, 0, 0, 0);
  // The stop comes last and cancels the start still pending. In the other order both are served by
  // one update, the stop first.
  AudioPlayback::OggStop(1);
  AudioPlayback::UpdateVoice(1);
  EXPECT_FALSE(AudioPlayback::OggIsPlaying(1));
  // A start after a stop in one period plays.
  AudioPlayback::OggStop(1);
  AudioPlayback::OggPlay(1, "Q2.OGG", 0, 0, false, 0, 0, 0);
  AudioPlayback::UpdateVoice(1);
  EXPECT_TRUE(AudioPlayback::OggIsPlaying(1));
}

TEST_F(StreamTest, MissingFileLeavesVoiceSilent) {
  // True only means that the request was taken. The file is opened when the voice is updated, so a
  // missing one shows up there as a voice that is not playing.
  ASSERT_TRUE(AudioPlayback::OggPlay(1, "NONE.OGG", 0, 0, false, 0, 0, 0));
  AudioPlayback::UpdateVoice(1);
  EXPECT_FALSE(AudioPlayback::OggIsPlaying(1));
  EXPECT_TRUE(rig_.Mix(1, 100).empty());
}

TEST_F(StreamTest, PausedStreamKeepsItsPlace) {
  AudioPlayback::OggPlay(1, "Q1.OGG", 0, 0, false, 0, 0, 0);
  rig_.Mix(1, 1000);
  AudioPlayback::OggSetPause(1, true);
  EXPECT_TRUE(rig_.Mix(1, 1000).empty());
  AudioPlayback::OggSetPause(1, false);
  // 1,000 of the 3,000 frames were played before the pause, and the paused call used up none.
  EXPECT_EQ(PlayToEnd(1), 2000);
}

TEST_F(StreamTest, StartSampleSkipsAhead) {
  // The last argument is the first sample to play: 4,000 - 2,500 leaves 1,500 frames.
  AudioPlayback::OggPlay(1, "Q2.OGG", 0, 0, false, 0, 0, 2500);
  EXPECT_EQ(PlayToEnd(1), 1500);
}

// A stream's frames are the decoder's samples times each side's factor / 1024, in any chunking.
TEST_F(StreamTest, StreamFramesAreTheDecodedSamplesScaled) {
  std::vector<int16_t> pcm = kit::SinePcm(5000, 2, 44100, 300.0);
  // Turns the right channel over and shifts both by -2000, so swapped channels would not match.
  // Halving first keeps the result within 16 bits.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(pcm[i] * (i % 2 ? -1 : 1) / 2 - 2000);
  const std::string path = rig_.WriteMusic("S.OGG", kit::EncodeOgg(pcm, 2, 44100));
  // Vorbis does not return the exact input, so the mixer is compared with a second decoder on the
  // same file and not with the samples that were encoded.
  CVorbisDecoder reference;
  ASSERT_TRUE(reference.InitFile(path.c_str(), 0, 0, false, 0, 0));
  // Room for more than the expected samples, so a decoder that returned too many would not be cut
  // to the right length unnoticed. Decode counts in bytes, hence the factors of two.
  std::vector<int16_t> decoded(pcm.size() + 4096);
  const s32 bytes = reference.Decode(decoded.data(), static_cast<s32>(decoded.size() * 2));
  decoded.resize(static_cast<size_t>(bytes) / 2);
  struct Case {
    int volume, pan;
  };
  for (const Case& c : {Case{700, 40}, Case{1024, -128}, Case{333, -7}}) {
    AudioPlayback::OggSetVolume(1, c.volume);
    AudioPlayback::OggSetPan(1, c.pan);
    AudioPlayback::OggPlay(1, "S.OGG", 0, 0, false, 0, 0, 0);
    // For volume 700 and pan 40 the cut is 28000 / 128 = 218, so the left factor is 482 and the
    // right stays 700.
    const s32 left = c.pan > 0 ? c.volume - c.pan * c.volume / 128 : c.volume;
    const s32 right = c.pan < 0 ? c.volume + c.pan * c.volume / 128 : c.volume;
    size_t at = 0;
    // The sizes add up to more than the 5,000 frames, so the stream runs out before the next case
    // starts it again on the same voice.
    for (int n : {1, 6, 1000, 8192, 8192}) {
      for (int32_t v : rig_.Mix(1, n)) {
        ASSERT_LT(at, decoded.size());
        // Blocks hold whole stereo frames, so an even running index stays on the left channel
        // across calls.
        ASSERT_EQ(v, decoded[at] * (at % 2 ? right : left) / 1024) << c.volume << "/" << c.pan << " sample " << at;
        ++at;
      }
    }
    EXPECT_EQ(at, decoded.size());
  }
}

// No rig is started here, so there is no output. Play calls have to refuse, and a one-shot play
// must not leave a start waiting in its record.
TEST(MixerWithoutOutput, CallsDoNothing) {
  EXPECT_FALSE(AudioPlayback::OggPlay(0, "A.OGG", 0, 0, false, 0, 0, 0));
  EXPECT_FALSE(AudioPlayback::IsSoundReady());
  AudioPlayback::OsbPlay(0, 0, 0);
  EXPECT_EQ(AudioPlayback::OneShotRequestRecord(0).flags.load() & kRequestStart, 0);
}

}  // namespace
