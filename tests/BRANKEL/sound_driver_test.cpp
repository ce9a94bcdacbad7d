// The sound-driver calls: bank decoding, rates, gains, ADPCM, levels, sequence sets and bank reloads.
#include "BRANKEL/sound_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/vorbis_decoder.h"
#include "HOST/clock/clock.h"
#include "HOST/files/async_read.h"
#include "kit/audio_rig.h"
#include "kit/ogg_writer.h"
#include "kit/reports.h"
#include "kit/sound_bank_writer.h"

namespace {

// Each nibble gives one sample: its low three bits n move the predictor by step x (2n + 1) / 8,
// bit 3 makes the move negative, and the step is then rescaled and held at 127 or more. Decoding
// starts from predictor 0 and step 127, so the call needs no earlier state.
TEST(SoundDriverAdpcm, MatchesHandWorkedSamples) {
  // Nibbles 1, 7, 15, 8 (low nibble first). Predictor 0, step 127:
  //   1: +127*3/8 = 47; step 127*230>>8 = 114 -> 127
  //   7: +127*15/8 = 238 -> 285; step 127*614>>8 = 304
  //  15: -304*15/8 = -570 -> -285; step 304*614>>8 = 729
  //   8: -729/8 = -91 (toward zero) -> -376; step 729*230>>8 = 654
  const uint8_t in[2] = {0x71, 0x8F};
  s16 out[4];
  SoundDriverDecodeAdpcm(in, 4, out);
  EXPECT_EQ(out[0], 47);
  EXPECT_EQ(out[1], 285);
  EXPECT_EQ(out[2], -285);
  EXPECT_EQ(out[3], -376);
}

// Every nibble here is 7, the largest upward move, and the step grows by 614/256 after each one,
// so the predictor soon passes the 16-bit limit and has to stay at 32767.
TEST(SoundDriverAdpcm, SaturatesAndHandlesOddCounts) {
  std::vector<uint8_t> up(40, 0x77);
  std::vector<s16> out(80);
  SoundDriverDecodeAdpcm(up.data(), 80, out.data());
  EXPECT_EQ(out[79], 32767);
  // A sum that wrapped instead of saturating would show up as a drop between neighbours.
  for (size_t i = 1; i < out.size(); ++i) ASSERT_GE(out[i], out[i - 1]);
  // The ones mark slots the decoder did not write. Two samples come out of the first byte, 238 and
  // 238 + 570 = 808, and the third must be 808 too, although the input has more bytes that could
  // have been read.
  s16 odd[3] = {1, 1, 1};
  SoundDriverDecodeAdpcm(up.data(), 3, odd);
  EXPECT_EQ(odd[2], odd[1]) << "the sample without a nibble repeats the one before";
}

// The rate is 44100 x (1024 + f) / 1024 x 2^o, with the fraction dropped. For f = 512 and o = 0
// that is 66150; for f = 0 and o = -8 it is 172.27, so 172.
TEST(SoundDriverFields, RatesFromPitch) {
  struct Case {
    int f, o;
    s32 rate;
  };
  const Case cases[] = {{0, 0, 44100}, {0, -1, 22050}, {512, 0, 66150},
                        {0, 1, 88200}, {0, -8, 172},   {1023, 4, 1410510}};
  for (const Case& c : cases) {
    // The fraction takes bits 0 to 9 and the octave bits 11 to 14 as a four-bit two's complement
    // number: -1 is stored as 15 and -8 as 8. Bit 10 stays clear.
    const u16 pitch = static_cast<u16>((c.f & 0x3FF) | ((c.o & 15) << 11));
    EXPECT_EQ(SoundDriverRateFromPitch(pitch), c.rate) << c.f << " " << c.o;
  }
  // The result, 5,644,800, fits in 32 bits, but 44100 x 1024 x 128 = 5,780,275,200 does not, so a
  // product formed before the division by 1024 needs a wider type.
  EXPECT_EQ(SoundDriverRateFromPitch(static_cast<u16>(7 << 11)), 44100 * 128) << "no 32-bit wrap";
}

// Volume 15 is full level and each step below it takes off 3 dB: 11 is -12 dB, or 0.2512. Volume 0
// is -45 dB, about 0.0056, so it is quiet but not silent.
TEST(SoundDriverFields, GainsInThreeDecibelSteps) {
  EXPECT_FLOAT_EQ(SoundDriverGainFromVolume(15), 1.0f);
  EXPECT_NEAR(SoundDriverGainFromVolume(11), 0.2512f, 0.0005f);
  EXPECT_NEAR(SoundDriverGainFromVolume(0), std::pow(10.0f, -45.0f / 20.0f), 1e-6f);
}

// The mapping is not one straight line: a line from (-60, 128) to (127, 1024) would give 415 at
// level 0, not 509. The points therefore have to be checked one by one.
TEST(SoundDriverFields, LevelMapping) {
  EXPECT_EQ(SoundDriverLevelToVolume(127), 1024);
  EXPECT_EQ(SoundDriverLevelToVolume(-60), 128);
  EXPECT_EQ(SoundDriverLevelToVolume(0), 509);
  EXPECT_EQ(SoundDriverLevelToVolume(-127), 0);
}

// Loads banks by the route a caller takes: allocate a transfer, describe the memory, send the
// request, free the transfer. The rig runs without the output thread, so requests stay in their
// records until a test looks at them.
class SoundDriverTest : public testing::Test {
 protected:
  void SetUp() override { rig_.Start(); }
  // A size of 0 means the whole bank. A smaller one makes the transfer end before the data its
  // headers describe, which is how the size checks are reached.
  void Load(int row, const std::vector<kit::BankSound>& sounds, uint32_t size = 0) {
    bank_ = kit::BuildSoundBank(sounds);
    SoundTransfer* t = nullptr;
    SoundDriverAllocTransfer(&t);
    SoundDriverSetupTransfer(t, static_cast<u32>(reinterpret_cast<uintptr_t>(bank_.data())),
                             size ? size : static_cast<u32>(bank_.size()), 0xFFFFFFFF, 0);
    EXPECT_EQ(SoundDriverRequest(t, kTagOneShotBank, row, 0), 0);
    EXPECT_EQ(SoundDriverFreeTransfer(t), nullptr);
  }
  kit::AudioRig rig_;
  std::vector<uint8_t> bank_;
};

// One bank with four formats shows what the driver prepares at load time: loop points, rate and
// gain are worked out per entry, and format 2 is already expanded to 16-bit samples.
TEST_F(SoundDriverTest, BankEntriesAreDecoded) {
  kit::BankSound a;
  a.format = 0;
  a.count = 4;
  a.data = kit::PcmBytes({1, -2, 3, -4});
  a.loop = true;
  a.loopStart = 1;
  a.loopEnd = 900;  // past the end: cut to the count
  a.frequency = 512;
  a.volume = 11;
  kit::BankSound b;
  b.format = 1;
  b.count = 3;
  b.data = {0x80, 0x00, 0x7F};
  b.octave = -1;
  kit::BankSound c;
  c.format = 2;
  c.count = 4;
  c.data = {0x71, 0x8F};
  kit::BankSound d;
  // Format 3 brings no data. Its entry still takes a slot, so the indexes of the other sounds do
  // not shift.
  d.format = 3;
  d.count = 10;
  Load(2, {a, b, c, d});
  const SoundBankRow& r = SoundDriverBankRow(2);
  ASSERT_EQ(r.count, 4);
  EXPECT_EQ(r.entries[0].loopEnd, 4);
  EXPECT_EQ(r.entries[0].loopStart, 1);
  EXPECT_TRUE(r.entries[0].loop);
  EXPECT_EQ(r.entries[0].rate, 66150);
  EXPECT_NEAR(r.entries[0].gain, 0.2512f, 0.0005f);
  EXPECT_EQ(static_cast<s16*>(r.entries[0].data)[3], -4);
  EXPECT_EQ(r.entries[1].format, 1);
  EXPECT_EQ(r.entries[1].rate, 22050);
  // Format 1 stays as signed bytes in the row; widening to 16 bits is left to the mixer.
  EXPECT_EQ(static_cast<int8_t*>(r.entries[1].data)[0], -128);
  EXPECT_EQ(static_cast<s16*>(r.entries[2].data)[3], -376);
  EXPECT_EQ(r.entries[3].data, nullptr);
  // A sound without data is a valid index, so the call succeeds but leaves the request flags at 0.
  // Index 4 is one past the four entries and, like row 8, gets an error instead.
  EXPECT_EQ(SoundDriverPlayOneShot(0, 2, 3), 0) << "no data: nothing happens";
  EXPECT_EQ(AudioPlayback::OneShotRequestRecord(0).flags.load(), 0);
  EXPECT_EQ(SoundDriverPlayOneShot(0, 2, 4), kSoundDriverBadSound);
  EXPECT_EQ(SoundDriverPlayOneShot(0, 8, 0), kSoundDriverBadSound);
  EXPECT_EQ(SoundDriverPlayOneShot(0, 2, 0), 0);
  // A one-shot start sets the stop bit along with the start bit, so one request both ends what the
  // voice was playing and begins the new sound.
  EXPECT_EQ(AudioPlayback::OneShotRequestRecord(0).flags.load(), kRequestStart | kRequestStop);
}

// The sound claims 1,000 samples of 16 bits, 2,000 bytes, but the transfer is declared as 200
// bytes. The entry is kept with null data, so the bank still counts one sound.
TEST_F(SoundDriverTest, HeadersAreCheckedAgainstTheTransferSize) {
  kit::BankSound a;
  a.count = 1000;
  a.data = kit::PcmBytes(std::vector<int16_t>(1000, 5));
  Load(1, {a}, 200);
  ASSERT_EQ(SoundDriverBankRow(1).count, 1);
  EXPECT_EQ(SoundDriverBankRow(1).entries[0].data, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("sound data within the transfer size"));
  // A sound count the transfer cannot hold refuses the bank.
  std::vector<uint8_t> bad(32, 0);
  // Bytes 12 and 13 hold the sound count; 0xFFFF sounds cannot have headers in 32 bytes.
  bad[12] = 0xFF;
  bad[13] = 0xFF;
  SoundDriverLoadOneShotBank(1, bad.data(), static_cast<u32>(bad.size()));
  // Row 1 held one sound from the load above, so a count of 0 shows that a refused bank does not
  // leave the previous one in place.
  EXPECT_EQ(SoundDriverBankRow(1).count, 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("sound count within the transfer size"));
}

// Sequence requests only choose which loaded set a slot uses, so an empty transfer is enough. The
// ids do not map by a fixed offset: 70 gives set 1 and 72 gives set 5.
TEST_F(SoundDriverTest, SequenceBankMapping) {
  SoundTransfer t{};
  SoundDriverRequest(&t, kTagMidiBank, 2, 70);
  EXPECT_EQ(AudioPlayback::MidiBankSet(2), 1);
  SoundDriverRequest(&t, kTagMidiBank, 3, 72);
  EXPECT_EQ(AudioPlayback::MidiBankSet(3), 5);
  SoundDriverRequest(&t, kTagMidiBank, 3, 99);
  EXPECT_EQ(AudioPlayback::MidiBankSet(3), 5) << "an unknown set id changes nothing";
  // A tag the driver does not know leaves the slot as it was, just like an unknown set id.
  SoundDriverRequest(&t, 0x1234, 3, 67);
  EXPECT_EQ(AudioPlayback::MidiBankSet(3), 5);
}

class SequenceSetTest : public testing::Test {
 protected:
  void SetUp() override {
    ogg_ = kit::EncodeOgg(kit::SinePcm(6000, 2, 44100, 700.0), 2, 44100);
    rig_.WriteCustom("MIDI/e_se_seq/e_se000.ogg", ogg_);  // loops 78,490..390,426: cut to the sound
    rig_.WriteCustom("MIDI/e_se_seq/e_se007.ogg", ogg_);
    rig_.WriteCustom("MIDI/sys_se/e_s002.ogg", ogg_);
    // The files must be written before the start, because the loader begins reading the sets then.
    // Waiting for it here lets the tests look at finished sets.
    rig_.Start();
    rig_.WaitLoader();
  }
  kit::AudioRig rig_;
  std::vector<uint8_t> ogg_;
};

// Has static storage because the stage hook is a lambda without captures.
int g_stage = 0;

TEST_F(SequenceSetTest, SetsLoadFromLooseFilesAndPlay) {
  EXPECT_TRUE(AudioPlayback::MidLoadFinished());
  EXPECT_TRUE(AudioPlayback::MidLoadFinished());
  // The counts are the sizes of the sets, not the number of files found: set 0 has 19 slots
  // although only two of its files exist here.
  EXPECT_EQ(AudioPlayback::MidiSetCount(0), 19);
  EXPECT_EQ(AudioPlayback::MidiSetCount(1), 17);
  EXPECT_EQ(AudioPlayback::MidiSetCount(5), 16);
  EXPECT_TRUE(AudioPlayback::MidiSetDecoder(0, 7)->IsMemoryBacked());
  EXPECT_FALSE(AudioPlayback::MidiSetDecoder(0, 8)->IsOpen()) << "a missing file stays silent";
  SoundDriverPlayMidi(1, 0, 7);
  EXPECT_EQ(rig_.Mix(kMidiVoiceBase + 1, 1000).size(), 2000u);
  // Mix returns interleaved stereo, so 1,000 frames are 2,000 values. The loop halves each block
  // and adds up to the 6,000 frames that were encoded.
  int total = 1000;
  for (std::vector<int32_t> b; !(b = rig_.Mix(kMidiVoiceBase + 1, 8192)).empty();)
    total += static_cast<int>(b.size() / 2);
  EXPECT_EQ(total, 6000);
  // The sound plays again from the start: a memory-backed sound is never closed.
  SoundDriverPlayMidi(1, 0, 7);
  EXPECT_EQ(rig_.Mix(kMidiVoiceBase + 1, 1000).size(), 2000u);
  SoundDriverStopMidi(1);
  EXPECT_TRUE(rig_.Mix(kMidiVoiceBase + 1, 1000).empty());
  // The voice only borrows the decoder from the set, so stopping clears the voice's pointer and
  // leaves the set's sound loaded.
  EXPECT_EQ(AudioPlayback::Vorbis(kMidiVoiceBase + 1).decoder.load(), nullptr);
  // Valid sounds in set 0 are 0 to 18, so 19 is the first index refused, and no request is
  // recorded.
  SoundDriverPlayMidi(1, 0, 19);
  EXPECT_EQ(AudioPlayback::MidiRequestRecord(1).flags.load(), 0) << "sound outside the set";
}

TEST_F(SequenceSetTest, InterfaceSoundsAndStageRule) {
  SoundTransfer t{};
  SoundDriverRequest(&t, kTagMidiBank, 0, 72);
  AudioPlayback::MidPlayBack();
  // Requests take effect on the next update of the voice, so its decoder can be compared only
  // after this call.
  AudioPlayback::UpdateVoice(kMidiVoiceBase);
  EXPECT_EQ(AudioPlayback::Vorbis(kMidiVoiceBase).decoder.load(), AudioPlayback::MidiSetDecoder(5, 3));
  SoundDriverRequest(&t, kTagMidiBank, 0, 68);
  SetSceneStageHook([] { return g_stage; });
  // With a nonzero stage a play call adds no start: the confirm sound leaves only a stop, and
  // voice 2 gets no flag at all. At stage 0 the same MidPlay call records its start.
  g_stage = 1;
  AudioPlayback::MidPlayConfirm();
  EXPECT_EQ(AudioPlayback::MidiRequestRecord(0).flags.load(), kRequestStop);
  AudioPlayback::MidPlay(2, 0, 1);
  EXPECT_EQ(AudioPlayback::MidiRequestRecord(2).flags.load(), 0);
  g_stage = 0;
  AudioPlayback::MidPlay(2, 0, 1);
  EXPECT_EQ(AudioPlayback::MidiRequestRecord(2).flags.load(), kRequestStart);
}

// The flow waits for the sequence sets before play starts: held at its first read, the loader is still
// running, and the answer is false until it has finished.
TEST(SequenceSetLoader, NotFinishedWhileTheLoaderRuns) {
  // The rig is built here, not in a fixture, because the pause on reads has to be in force before
  // the loader starts.
  kit::AudioRig rig;
  rig.WriteCustom("MIDI/e_se_seq/e_se000.ogg", kit::EncodeOgg(kit::SinePcm(3000, 2, 44100, 500.0), 2, 44100));
  {
    host::ScopedAsyncPause hold;
    rig.Start();
    // Five looks over about 100 ms show that the answer stays false while the loader is held, not
    // just at the first call.
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(AudioPlayback::MidLoadFinished()) << i;
      host::SleepMicroseconds(20000);
    }
    EXPECT_LT(AudioPlayback::MidiSetCount(5), 16) << "the loader has not got past its first set";
  }
  rig.WaitLoader();
  // The loader can go on once the pause has left its scope; the wait above ends when it has
  // finished.
  EXPECT_TRUE(AudioPlayback::MidLoadFinished());
  EXPECT_TRUE(AudioPlayback::MidLoadFinished()) << "and on every later call";
  EXPECT_TRUE(AudioPlayback::MidiSetDecoder(0, 0)->IsMemoryBacked());
  EXPECT_EQ(AudioPlayback::MidiSetCount(5), 16);
}

TEST_F(SequenceSetTest, LoopedSetSoundLoopsOverWhatIsThere) {
  CVorbisDecoder* d = AudioPlayback::MidiSetDecoder(0, 0);
  ASSERT_TRUE(d->IsOpen());
  EXPECT_EQ(d->LoopEnd(), 6000);
}

// A bank replaced while its sound plays on the running output: the voice lets go first.
TEST(SoundDriverThreaded, BankReloadedDuringPlay) {
  kit::AudioRig rig(true);
  rig.Start();
  rig.sink.StartPulling(480, 10000);
  kit::BankSound s;
  s.count = 20000;
  // Looping keeps the voice busy until the next round, so each later load meets a sound that is
  // still playing.
  s.loop = true;
  s.loopStart = 0;
  s.loopEnd = 20000;
  for (int round = 0; round < 12; ++round) {
    s.data = kit::PcmBytes(std::vector<int16_t>(20000, static_cast<int16_t>(1000 + round)));
    std::vector<uint8_t> bank = kit::BuildSoundBank({s});
    SoundDriverLoadOneShotBank(0, bank.data(), static_cast<u32>(bank.size()));
    // By the time the load returns, the voice must have dropped row 0; otherwise the audio thread
    // could read samples that have just been replaced.
    EXPECT_EQ(AudioPlayback::OneShot(1).bankRow.load(), -1);
    SoundDriverSetOneShotVolume(1, 127);
    SoundDriverPlayOneShot(1, 0, 0);
    // Leaves the audio thread time to pick up the start and play from this round's copy.
    host::SleepMicroseconds(30000);
    // The bank copy lives in the row, not in the caller's buffer.
    std::fill(bank.begin(), bank.end(), 0xEE);
  }
  EXPECT_EQ(AudioPlayback::OneShot(1).bankRow.load(), 0);
  // Freeing follows the same rule as loading: when it returns, the voice no longer points into the
  // row.
  SoundDriverFreeOneShotBank(0);
  EXPECT_EQ(AudioPlayback::OneShot(1).data, nullptr);
  rig.sink.StopPulling();
}

}  // namespace
