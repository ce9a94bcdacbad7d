#include "kit/audio_rig.h"

#include <gtest/gtest.h>

#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/system.h"
#include "HOST/clock/clock.h"

namespace kit {

AudioRig::AudioRig(bool threaded, uint32_t channels) : sink(channels), cwd_(dir.path()), threaded_(threaded) {
  GetApplication()->SetupDirectories();
  host::SetAudioSink(&sink);
}

AudioRig::~AudioRig() {
  if (started_) SoundDriverExit();
  AudioPlayback::SetOutput(nullptr);
  SetMovieAudioSource({});
  SetSceneStageHook(nullptr);
  host::SetAudioSink(nullptr);
}

void AudioRig::Start() {
  if (!threaded_) AudioPlayback::SetOutput(new ManualSoundOutput());
  SoundDriverInit();
  started_ = true;
}

std::string AudioRig::WriteMusic(const std::string& name, const std::vector<uint8_t>& bytes) {
  return dir.Write("DATA/zubwaves/" + name, bytes);
}

std::string AudioRig::WriteCustom(const std::string& name, const std::vector<uint8_t>& bytes) {
  return dir.Write("CUSTOM/" + name, bytes);
}

void AudioRig::WaitLoader() {
  const uint64_t until = host::NowMicroseconds() + 20000000;
  while (!AudioPlayback::MidLoadFinished()) {
    ASSERT_LT(host::NowMicroseconds(), until) << "sequence-set loader did not finish";
    host::SleepMicroseconds(1000);
  }
}

std::vector<int32_t> AudioRig::Mix(int id, int n, bool* end) {
  std::vector<int32_t> block(static_cast<size_t>(n) * 2, 0);
  AudioPlayback::UpdateVoice(id);
  bool e = false, r = false;
  const int c = AudioPlayback::MixVoice(id, block.data(), n, &e, &r);
  block.resize(static_cast<size_t>(c) * 2);
  if (end) *end = e;
  return block;
}

std::vector<int32_t> AudioRig::MixLeft(int id, int n) {
  std::vector<int32_t> both = Mix(id, n);
  std::vector<int32_t> left(both.size() / 2);
  for (size_t i = 0; i < left.size(); ++i) left[i] = both[2 * i];
  return left;
}

}  // namespace kit
