// Start and stop requests hammered from the main thread while the audio thread serves them: no request
// is lost and the last wish of each voice holds.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/vorbis_decoder.h"
#include "HOST/clock/clock.h"
#include "HOST/files/async_read.h"
#include "kit/audio_rig.h"
#include "kit/ogg_writer.h"
#include "kit/sound_bank_writer.h"

namespace {

TEST(AudioHandover, StressOfStartAndStopRequests) {
  kit::AudioRig rig(true);
  rig.WriteMusic("A.OGG", kit::EncodeOgg(kit::SinePcm(44100, 2, 44100, 330.0), 2, 44100));
  rig.WriteCustom("MIDI/e_se_seq/e_se007.ogg", kit::EncodeOgg(kit::SinePcm(8000, 2, 44100, 660.0), 2, 44100));
  rig.Start();
  rig.WaitLoader();
  rig.sink.StartPulling(960, 10000);
  kit::BankSound s;
  s.count = 4000;
  s.data = kit::PcmBytes(std::vector<int16_t>(4000, 3000));
  std::vector<uint8_t> bank = kit::BuildSoundBank({s});
  SoundDriverLoadOneShotBank(0, bank.data(), static_cast<u32>(bank.size()));

  std::mt19937 random(7);
  bool wantPlaying[3] = {};
  const uint64_t until = host::NowMicroseconds() + 1500000;
  while (host::NowMicroseconds() < until) {
    const int id = static_cast<int>(random() % 3);
    switch (random() % 5) {
      case 0:
      case 1:
        // A start refused as pending leaves the earlier start in force: that one plays too.
        AudioPlayback::OggPlay(id, "A.OGG", 0, 0, true, 0, 0, 0);
        wantPlaying[id] = true;
        break;
      case 2:
        AudioPlayback::OggStop(id);
        wantPlaying[id] = false;
        break;
      case 3:
        SoundDriverPlayOneShot(static_cast<int>(random() % 8), 0, 0);
        SoundDriverPlayMidi(static_cast<int>(random() % 8), 0, 7);
        break;
      default:
        SoundDriverStopOneShot(static_cast<int>(random() % 8));
        SoundDriverStopMidi(static_cast<int>(random() % 8));
        break;
    }
    if (random() % 50 == 0) host::SleepMicroseconds(random() % 3000);
  }
  // Every voice settles on the last request made for it.
  // Generous: a loaded machine (sanitizer build, parallel tests) may take a while to get round to it.
  const uint64_t settle = host::NowMicroseconds() + 10000000;
  bool settled = false;
  while (!settled && host::NowMicroseconds() < settle) {
    settled = true;
    for (int id = 0; id < 3; ++id) {
      const bool open = AudioPlayback::Vorbis(id).decoder.load()->IsOpen();
      const bool pending = AudioPlayback::Stream(id).flags.load() != 0;
      if (pending || open != wantPlaying[id]) settled = false;
    }
    host::SleepMicroseconds(5000);
  }
  EXPECT_TRUE(settled);
  for (int id = 0; id < 3; ++id) EXPECT_EQ(AudioPlayback::OggIsPlaying(id), wantPlaying[id]) << id;
  for (int id = 0; id < 3; ++id) AudioPlayback::OggStop(id);
  host::SleepMicroseconds(100000);
  for (int id = 0; id < 3; ++id) EXPECT_FALSE(AudioPlayback::OggIsPlaying(id)) << id;
  rig.sink.StopPulling();
}

// A stop and a new start that arrive while the audio thread opens a stream voice (the interleaving forced
// from the stream's first read, which runs while the open waits for it) are both served afterwards: the
// later start plays, and with its own file.
TEST(AudioHandover, AStopAndAStartDuringTheOpenAreBothServed) {
  kit::AudioRig rig;
  rig.WriteMusic("A.OGG", kit::EncodeOgg(kit::SinePcm(44100, 2, 44100, 330.0), 2, 44100));
  rig.WriteMusic("B.OGG", kit::EncodeOgg(kit::SinePcm(22050, 2, 44100, 440.0), 2, 44100));
  rig.Start();
  rig.WaitLoader();
  constexpr int kVoice = 1;
  ASSERT_TRUE(AudioPlayback::OggPlay(kVoice, "A.OGG", 0, 0, false, 0, 0, 0));
  std::atomic<int> reads{0};
  {
    host::ScopedAsyncReadFault duringTheOpen([&](uint64_t, uint32_t) {
      if (reads.fetch_add(1) == 0) {
        AudioPlayback::OggStop(kVoice);
        AudioPlayback::OggPlay(kVoice, "B.OGG", 0, 0, false, 0, 0, 0);
      }
      return 0;
    });
    AudioPlayback::UpdateVoice(kVoice);
  }
  ASSERT_GT(reads.load(), 0) << "the open read nothing";
  EXPECT_TRUE(AudioPlayback::OggIsPlaying(kVoice));
  // The next fills serve the stop, then the start.
  for (int i = 0; i < 3 && AudioPlayback::Stream(kVoice).flags.load() != 0; ++i) AudioPlayback::UpdateVoice(kVoice);
  EXPECT_EQ(AudioPlayback::Stream(kVoice).flags.load(), 0);
  EXPECT_TRUE(AudioPlayback::OggIsPlaying(kVoice));
  CVorbisDecoder* d = AudioPlayback::Vorbis(kVoice).decoder.load();
  ASSERT_TRUE(d->IsOpen());
  EXPECT_EQ(d->TotalSamples(), 22050);
  AudioPlayback::OggStop(kVoice);
  AudioPlayback::UpdateVoice(kVoice);
  EXPECT_FALSE(AudioPlayback::OggIsPlaying(kVoice));
}

}  // namespace
