/*
 * Mixes queued 16-bit PCM from source voices into one output, pulled by SDL's audio callback or by
 * an AudioSink. The calls go in order: Initialize, CreateMasteringVoice, then CreateSourceVoice,
 * which takes its rate and output width from the mastering voice. Buffers submitted to a voice
 * wait in its queue until Engine::Render asks each listed voice to add its frames through MixInto.
 * The engine's mutex guards the voice list and the voices' queues, matrices and flags, because
 * rendering usually runs on another thread than the calls that change them.
 */
#include "HOST/audio/xaudio2.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "HOST/audio/audio_sink.h"

namespace host {
namespace {

class Engine;

// Carries only the output format. The engine owns it, and DestroyVoice has the engine stop the
// output and delete it.
class MasteringVoice final : public IXAudio2MasteringVoice {
 public:
  MasteringVoice(Engine* engine, uint32_t channels, uint32_t rate)
      : engine_(engine), channels_(channels), rate_(rate) {}
  void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override {
    if (details) *details = {0, channels_, rate_};
  }
  HRESULT SetOutputMatrix(IXAudio2Voice*, uint32_t, uint32_t, const float*) override { return E_INVALIDARG; }
  void DestroyVoice() override;

  uint32_t channels() const { return channels_; }
  uint32_t rate() const { return rate_; }

 private:
  Engine* engine_;
  uint32_t channels_;
  uint32_t rate_;
};

// Owned by whoever created it until DestroyVoice; the engine's list holds a plain pointer. It
// keeps a pointer to the engine as well, so it must be destroyed before the engine is released.
class SourceVoice final : public IXAudio2SourceVoice {
 public:
  SourceVoice(Engine* engine, uint32_t channels, uint32_t outChannels) : engine_(engine), channels_(channels) {
    // Until told otherwise each source channel goes to the output channel of the same number.
    matrix_.assign(XAUDIO2_MAX_CHANNELS * 2, 0.0f);
    // Entry d * channels + c is the gain from source channel c to output d. Stereo into stereo
    // sets entries 0 and 3; a mono voice sets entry 0 and is heard only in the first output
    // channel.
    for (uint32_t c = 0; c < channels && c < outChannels; ++c) matrix_[c * channels + c] = 1.0f;
    outChannels_ = outChannels;
  }
  void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override;
  HRESULT SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                          const float* matrix) override;
  void DestroyVoice() override;
  HRESULT Start(uint32_t) override;
  HRESULT Stop(uint32_t) override;
  HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer) override;
  HRESULT FlushSourceBuffers() override;
  void GetState(XAUDIO2_VOICE_STATE* state) override;

  // Adds this voice's next frames into the float mix (engine lock held).
  void MixInto(float* mix, uint32_t frames, uint32_t outChannels);

 private:
  // A copy of the caller's descriptor, not of the samples it points to, plus how far playback has
  // got.
  struct Queued {
    XAUDIO2_BUFFER buffer;
    uint32_t consumed;  // bytes
  };
  Engine* engine_;
  uint32_t channels_;
  uint32_t outChannels_;
  std::vector<float> matrix_;
  std::deque<Queued> queue_;
  bool started_ = false;
  bool playing_ = false;  // the front buffer has begun playing
  uint64_t samplesPlayed_ = 0;
};

class Engine final : public IXAudio2 {
 public:
  // The sink is picked up once, here: one installed later does not affect this engine, and this
  // one must outlive it.
  Engine() : sink_(CurrentAudioSink()) {}
  // There is no reference count, so the first call destroys the engine. Output is closed first
  // because the SDL callback and the sink both hold this pointer.
  uint32_t Release() override {
    CloseDevice();
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete this;
    return 0;
  }
  HRESULT Initialize(uint32_t, uint32_t) override {
    if (sink_) return sink_->failEngine ? E_FAIL : S_OK;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      // No usable sound system: fall back to SDL's silent driver so the program still runs its mixer.
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return E_FAIL;
    }
    // Records that SDL's audio subsystem was started, so Release shuts it down just once and not
    // at all when a sink is used.
    sdlAudio_ = true;
    return S_OK;
  }
  HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, uint32_t channels, uint32_t rate, uint32_t, uint32_t,
                               const void*) override {
    if (!voice) return E_INVALIDARG;
    *voice = nullptr;
    if (master_) return E_FAIL;
    if (rate == 0) rate = 48000;
    if (sink_) {
      if (sink_->failMastering) return E_FAIL;
      channels = std::clamp<uint32_t>(sink_->channels, 1, XAUDIO2_MAX_CHANNELS);
      master_ = new MasteringVoice(this, channels, rate);
      sink_->Attach(&Engine::RenderThunk, this);
    } else {
      if (!sdlAudio_) return E_FAIL;
      SDL_AudioSpec want{}, have{};
      want.freq = static_cast<int>(rate);
      want.format = AUDIO_S16SYS;
      want.channels = static_cast<Uint8>(channels ? std::min(channels, XAUDIO2_MAX_CHANNELS) : 2);
      want.samples = 1024;
      want.callback = &Engine::SdlCallback;
      want.userdata = this;
      // Zero channels asks for stereo but accepts the device's own count. No other change is
      // allowed, so SDL converts the rate and sample format itself and the requested rate stays
      // valid for the voices.
      const int flags = channels ? 0 : SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, flags);
      if (device_ == 0) return E_FAIL;
      master_ = new MasteringVoice(this, std::clamp<uint32_t>(have.channels, 1, XAUDIO2_MAX_CHANNELS), rate);
      // SDL opens devices paused. Starting only after master_ is set means the callback finds the
      // real channel count.
      SDL_PauseAudioDevice(device_, 0);
    }
    *voice = master_;
    return S_OK;
  }
  HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, uint32_t, float, void*,
                            const void*, const void*) override {
    if (!voice || !format) return E_INVALIDARG;
    *voice = nullptr;
    if (!master_) return E_FAIL;
    // There is no resampling or format conversion in the mixer, so anything but 16-bit mono or
    // stereo at the mastering rate is refused. Stereo needs a block size of 4 bytes.
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 || format->nChannels < 1 ||
        format->nChannels > 2 || format->nSamplesPerSec != master_->rate() ||
        format->nBlockAlign != format->nChannels * 2)
      return E_INVALIDARG;
    auto* v = new SourceVoice(this, format->nChannels, master_->channels());
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    sources_.push_back(v);
    *voice = v;
    return S_OK;
  }

  // Taking the lock waits for a mix in progress, so the voice can be deleted once this returns.
  void RemoveSource(SourceVoice* v) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    sources_.erase(std::remove(sources_.begin(), sources_.end(), v), sources_.end());
  }
  void RemoveMaster() {
    // Output has to stop before the delete, since rendering reads master_.
    CloseDevice();
    delete master_;
    master_ = nullptr;
  }
  bool IsMaster(IXAudio2Voice* v) const { return v && v == master_; }
  std::recursive_mutex& mutex() { return mutex_; }

  // Sums in float at 16-bit scale and clamps only the total: 30000 + 30000 is cut to 32767, but a
  // third voice at -30000 brings it back to 30000 without distortion.
  void Render(int16_t* out, uint32_t frames) {
    const uint32_t ch = master_ ? master_->channels() : 2;
    mix_.assign(static_cast<size_t>(frames) * ch, 0.0f);
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      for (SourceVoice* v : sources_) v->MixInto(mix_.data(), frames, ch);
    }
    for (size_t i = 0; i < mix_.size(); ++i) {
      const float s = std::round(mix_[i]);
      out[i] = static_cast<int16_t>(std::clamp(s, -32768.0f, 32767.0f));
    }
  }

 private:
  ~Engine() override = default;

  // Call this without the engine's mutex. SDL waits for a running callback and Detach waits for a
  // running pull, and both of those need that mutex to finish.
  void CloseDevice() {
    if (device_) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (sink_) sink_->Detach(this);
  }
  static void RenderThunk(void* context, int16_t* out, uint32_t frames) {
    static_cast<Engine*>(context)->Render(out, frames);
  }
  static void SdlCallback(void* userdata, Uint8* stream, int len) {
    auto* e = static_cast<Engine*>(userdata);
    const uint32_t ch = e->master_ ? e->master_->channels() : 2;
    // Two bytes per sample: 4096 bytes in stereo are 1024 frames.
    e->Render(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / (2 * ch));
  }

  AudioSink* sink_;
  bool sdlAudio_ = false;
  SDL_AudioDeviceID device_ = 0;
  MasteringVoice* master_ = nullptr;
  std::recursive_mutex mutex_;
  std::vector<SourceVoice*> sources_;
  std::vector<float> mix_;
};

void MasteringVoice::DestroyVoice() { engine_->RemoveMaster(); }

void SourceVoice::GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) {
  if (details) *details = {0, channels_, 48000};
}

HRESULT SourceVoice::SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                                     const float* matrix) {
  // A null destination stands for the mastering voice, the only one there is.
  if (!matrix || sourceChannels != channels_ || destinationChannels == 0 ||
      destinationChannels > XAUDIO2_MAX_CHANNELS || (destination && !engine_->IsMaster(destination)))
    return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> lock(engine_->mutex());
  std::fill(matrix_.begin(), matrix_.end(), 0.0f);
  // Rows beyond the output's channels are dropped; missing rows stay silent.
  const uint32_t rows = std::min(destinationChannels, outChannels_);
  // Rows are stored per output channel, so cutting the count drops whole outputs: a stereo source
  // with a 6-row matrix on a stereo device copies 2 * 2 values.
  std::copy(matrix, matrix + rows * sourceChannels, matrix_.begin());
  return S_OK;
}

void SourceVoice::DestroyVoice() {
  engine_->RemoveSource(this);
  delete this;
}

HRESULT SourceVoice::Start(uint32_t) {
  std::lock_guard<std::recursive_mutex> lock(engine_->mutex());
  started_ = true;
  return S_OK;
}

HRESULT SourceVoice::Stop(uint32_t) {
  std::lock_guard<std::recursive_mutex> lock(engine_->mutex());
  started_ = false;
  return S_OK;
}

HRESULT SourceVoice::SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer) {
  // Only whole frames are accepted, 4 bytes each in stereo, so MixInto never copies past the end
  // of the data.
  if (!buffer || !buffer->pAudioData || buffer->AudioBytes == 0 || buffer->AudioBytes % (channels_ * 2) != 0)
    return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> lock(engine_->mutex());
  queue_.push_back({*buffer, 0});
  return S_OK;
}

HRESULT SourceVoice::FlushSourceBuffers() {
  std::lock_guard<std::recursive_mutex> lock(engine_->mutex());
  // The buffer being heard is kept so a running voice does not break off in the middle. Between
  // two buffers playing_ is false, and the whole queue goes even if the voice is started.
  if (started_ && playing_ && !queue_.empty()) {
    queue_.erase(queue_.begin() + 1, queue_.end());
  } else {
    queue_.clear();
    playing_ = false;
  }
  return S_OK;
}

void SourceVoice::GetState(XAUDIO2_VOICE_STATE* state) {
  if (!state) return;
  std::lock_guard<std::recursive_mutex> lock(engine_->mutex());
  // This is the front buffer, even when none of it has played yet.
  state->pCurrentBufferContext = queue_.empty() ? nullptr : queue_.front().buffer.pContext;
  state->BuffersQueued = static_cast<uint32_t>(queue_.size());
  state->SamplesPlayed = samplesPlayed_;
}

// Takes one frame at a time so that a buffer ending mid-block is followed by the next without a
// gap. When the queue runs dry the rest of the block gets nothing from this voice, which stays
// started and resumes with the next submitted buffer.
void SourceVoice::MixInto(float* mix, uint32_t frames, uint32_t outChannels) {
  if (!started_) return;
  const uint32_t frameBytes = channels_ * 2;
  for (uint32_t f = 0; f < frames && !queue_.empty(); ++f) {
    Queued& q = queue_.front();
    playing_ = true;
    int16_t s[2];
    std::memcpy(s, q.buffer.pAudioData + q.consumed, frameBytes);
    float* o = mix + static_cast<size_t>(f) * outChannels;
    for (uint32_t d = 0; d < outChannels && d < outChannels_; ++d)
      for (uint32_t c = 0; c < channels_; ++c) o[d] += matrix_[d * channels_ + c] * s[c];
    // Counts frames, not single samples, and runs on across buffers, stops and flushes.
    ++samplesPlayed_;
    q.consumed += frameBytes;
    if (q.consumed >= q.buffer.AudioBytes) {
      queue_.pop_front();
      playing_ = false;
    }
  }
}

}  // namespace

HRESULT CreateXAudio2Object(IXAudio2** engine) {
  if (!engine) return E_INVALIDARG;
  *engine = new Engine();
  return S_OK;
}

HRESULT CoInitialize(void*) { return S_OK; }

}  // namespace host
