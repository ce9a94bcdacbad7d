// One-shot sound banks: a bank loaded into a row from a block of exactly its size, each of its first
// sounds started on a one-shot voice and mixed for a while (with levels and pans), then the row freed.
// Input: the row byte, the level and pan bytes, then the bank.
#include <vector>

#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/audio_playback.h"
#include "HOST/audio/audio_sink.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "kit/audio_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  static const bool started = [] {
    fuzz::OnceForTheRun once;
    static host::AudioSink sink(2);
    host::SetAudioSink(&sink);
    AudioPlayback::SetOutput(new kit::ManualSoundOutput());
    SoundDriverInit();
    return true;
  }();
  (void)started;
  fuzz::FuzzInput in(data, size);
  const s32 row = in.Byte() % SOUND_ONESHOT_BANKS;
  const s8 level = static_cast<s8>(in.Byte()), pan = static_cast<s8>(in.Byte());
  const std::vector<u8> bank = in.Rest();
  SoundDriverLoadOneShotBank(row, bank.data(), static_cast<u32>(bank.size()));
  const SoundBankRow& r = SoundDriverBankRow(row);
  std::vector<s32> block(2 * 2048);
  for (s32 sound = 0; sound < r.count && sound < SOUND_ONESHOT_VOICES; ++sound) {
    if (SoundDriverPlayOneShot(sound, row, sound) != 0) continue;
    SoundDriverSetOneShotVolume(sound, level);
    SoundDriverSetOneShotPan(sound, pan);
    const int id = kOneShotVoiceBase + sound;
    for (int pass = 0; pass < 4; ++pass) {
      AudioPlayback::UpdateVoice(id);
      bool end = false, resample = false;
      if (AudioPlayback::MixVoice(id, block.data(), 2048, &end, &resample) == 0 || end) break;
    }
    SoundDriverStopOneShot(sound);
    AudioPlayback::UpdateVoice(id);
  }
  SoundDriverFreeOneShotBank(row);
  return 0;
}
