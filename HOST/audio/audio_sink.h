// Test back end of the audio engine: while a sink is installed, the mastering voice renders into memory
// when the sink is pulled (by the test, or by the sink's own thread at a fixed rate) instead of playing
// through SDL.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

class AudioSink {
 public:
  explicit AudioSink(uint32_t channels = 2);
  ~AudioSink();
  AudioSink(const AudioSink&) = delete;
  AudioSink& operator=(const AudioSink&) = delete;

  // What the engine is to do at start-up while this sink is installed.
  bool failEngine = false;     // the audio system does not start
  bool failMastering = false;  // there is no output device
  uint32_t channels;

  // Renders frames of the current mix and keeps them (16-bit, interleaved by channel). Without a
  // mastering voice the frames are silence.
  void Pull(uint32_t frames);
  // Pulls framesPerTick frames every tickMicroseconds on a thread of the sink until StopPulling.
  void StartPulling(uint32_t framesPerTick, uint64_t tickMicroseconds);
  void StopPulling();

  std::vector<int16_t> Samples() const;
  uint64_t FramesPulled() const;
  void Clear();

  // Engine side: the mastering voice's renderer attaches while it exists.
  using Renderer = void (*)(void* context, int16_t* out, uint32_t frames);
  void Attach(Renderer renderer, void* context);
  void Detach(void* context);

 private:
  mutable std::mutex mutex_;
  std::vector<int16_t> samples_;
  uint64_t frames_ = 0;
  Renderer renderer_ = nullptr;
  void* context_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Installs the sink the engine uses (null goes back to SDL); returns the previous one.
AudioSink* SetAudioSink(AudioSink* sink);
AudioSink* CurrentAudioSink();

}  // namespace host
