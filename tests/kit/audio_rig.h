// Brings the sound path up for a test: an install folder of its own, the memory sink in place of the
// sound device, and either the real output with its audio thread or one without, driven by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FRAMEWORK/sound_xaudio2.h"
#include "HOST/audio/audio_sink.h"
#include "kit/temp_dir.h"

namespace kit {

// An output whose thread never starts: the test calls UpdateVoice, MixVoice and FillBuffer itself.
class ManualSoundOutput : public CSoundXAudio2 {
 public:
  void StartThread() override {}
};

class AudioRig {
 public:
  explicit AudioRig(bool threaded = false, uint32_t channels = 2);
  ~AudioRig();
  AudioRig(const AudioRig&) = delete;
  AudioRig& operator=(const AudioRig&) = delete;

  // Starts the sound driver (files the start-up reads must be written first).
  void Start();
  // Files of the install: DATA/zubwaves/<name> (music) and CUSTOM/<name> (archives, loose sounds).
  std::string WriteMusic(const std::string& name, const std::vector<uint8_t>& bytes);
  std::string WriteCustom(const std::string& name, const std::vector<uint8_t>& bytes);
  // Waits until the sequence-set loader has finished.
  void WaitLoader();
  // Applies the voice's requests and mixes n frames; returns the interleaved left/right samples.
  std::vector<int32_t> Mix(int id, int n, bool* end = nullptr);
  // Left channel of Mix.
  std::vector<int32_t> MixLeft(int id, int n);

  TempDir dir;
  host::AudioSink sink;

 private:
  ScopedCurrentFolder cwd_;
  bool threaded_;
  bool started_ = false;
};

}  // namespace kit
