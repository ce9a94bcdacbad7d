// The sound output: the audio engine, a 48 kHz mastering voice and one source voice per logical voice
// of the mixer, kept supplied by the audio thread every 10 ms (mixed at 44.1 kHz, converted here).
#pragma once

#include <atomic>

#include "FRAMEWORK/audio_playback.h"
#include "HOST/audio/xaudio2.h"
#include "HOST/base/types.h"

// The resampler's state for one output voice.
struct VoiceMixState {
  s32 block[SOUND_BUFFER_SAMPLES][2];
  u32 position;
  s32 step;
  s32 previousLeft;
  s32 previousRight;
  s32 frames;
  // Every sample of the block fits 16 bits, so its interpolation cannot overflow or clip (the fast path).
  bool narrow;
  VoiceMixState() { Reset(); }
  void Reset();
};

// 44,100 / 48,000 in 12-bit fixed point, truncated.
constexpr s32 kResampleStep = 3763;
constexpr int kVoiceBuffers = 3;
constexpr const char* kNoEngineText = "Could not initialize XAudio. Please check DirectX is up to date";

VoiceMixState& GetVoiceMixState(int voice);

class CVoice {
 public:
  ~CVoice() { Destroy(); }
  void Create(host::IXAudio2* engine, host::IXAudio2MasteringVoice* master);
  void Destroy();

  u8 created = 0;
  host::IXAudio2SourceVoice* voice = nullptr;
  s32 nextBuffer = 0;
  s16 buffers[kVoiceBuffers][SOUND_BUFFER_SAMPLES * 2] = {};
};

class CSoundXAudio2 {
 public:
  CSoundXAudio2() = default;
  virtual ~CSoundXAudio2();
  CSoundXAudio2(const CSoundXAudio2&) = delete;
  CSoundXAudio2& operator=(const CSoundXAudio2&) = delete;

  virtual void Init();
  virtual void Shutdown();
  virtual void Stop(int voice);
  virtual bool IsVoicePlaying(int voice);
  virtual void StartThread() = 0;
  virtual void PlatformInit() {}
  virtual void CheckEngine() {}

  void LockMixer();
  void UnlockMixer();
  // Fills up to n output frames of voice v (48 kHz, 16-bit stereo); audio thread, under the mixer flag.
  int FillBuffer(int v, s16* out, int n, bool* endOfStream);
  // One pass of the audio thread over the 20 voices (without the sleep).
  void ServiceVoices();
  static u32 ThreadProc(void* parameter);

  bool IsInitialized() const { return initialised_.load() != 0; }
  bool HasThread() const { return thread_ != nullptr; }
  host::IXAudio2* Engine() const { return engine_; }
  host::IXAudio2MasteringVoice* Master() const { return master_; }
  CVoice& Voice(int v) { return voices_[v]; }

 protected:
  std::atomic<u8> initialised_{0};
  CVoice voices_[SOUND_VOICES];
  host::IXAudio2* engine_ = nullptr;
  host::IXAudio2MasteringVoice* master_ = nullptr;
  void* thread_ = nullptr;
  std::atomic<u8> stop_{0};
  std::atomic<s32> mixerFlag_{0};
};

// The one output object the program makes.
class CSound : public CSoundXAudio2 {
 public:
  ~CSound() override;
  void StartThread() override;
  void PlatformInit() override;
  void CheckEngine() override;
};

// The output matrix from two source channels to a mastering voice of the given channel count.
void FillOutputMatrix(float* matrix, u32 channels);
