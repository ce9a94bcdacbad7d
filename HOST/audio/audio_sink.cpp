/*
 * Collects rendered audio in a growing sample vector in place of a device. Pull calls the attached
 * renderer while holding mutex_, either for its caller or on the thread StartPulling runs. Attach
 * and Detach take the same lock, so once Detach returns no render with the old context is still
 * running.
 */
#include "HOST/audio/audio_sink.h"

#include <algorithm>
#include <chrono>

namespace host {
namespace {
std::atomic<AudioSink*> g_sink{nullptr};
}

AudioSink* SetAudioSink(AudioSink* sink) { return g_sink.exchange(sink); }
AudioSink* CurrentAudioSink() { return g_sink.load(); }

AudioSink::AudioSink(uint32_t channelCount) : channels(std::max<uint32_t>(channelCount, 1)) {}

AudioSink::~AudioSink() { StopPulling(); }

void AudioSink::Pull(uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t at = samples_.size();
  samples_.resize(at + static_cast<size_t>(frames) * channels, 0);
  if (renderer_) renderer_(context_, samples_.data() + at, frames);
  frames_ += frames;
}

void AudioSink::StartPulling(uint32_t framesPerTick, uint64_t tickMicroseconds) {
  StopPulling();
  stop_ = false;
  thread_ = std::thread([this, framesPerTick, tickMicroseconds] {
    auto next = std::chrono::steady_clock::now();
    while (!stop_) {
      Pull(framesPerTick);
      // Advancing the deadline by a fixed step keeps rendering time from adding up as drift.
      next += std::chrono::microseconds(tickMicroseconds);
      std::this_thread::sleep_until(next);
    }
  });
}

// May block for the rest of a tick, since the thread sees the flag only after its sleep.
void AudioSink::StopPulling() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::vector<int16_t> AudioSink::Samples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return samples_;
}

uint64_t AudioSink::FramesPulled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

void AudioSink::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  samples_.clear();
  frames_ = 0;
}

void AudioSink::Attach(Renderer renderer, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  renderer_ = renderer;
  context_ = context;
}

void AudioSink::Detach(void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A detach from an older context leaves a newer renderer in place.
  if (context_ == context) {
    renderer_ = nullptr;
    context_ = nullptr;
  }
}

}  // namespace host
