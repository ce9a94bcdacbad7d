// The program's own stand-in for the XAudio2 engine: an engine object, one mastering voice and PCM
// source voices whose queued buffers are summed through per-voice output matrices. The mix goes to an
// SDL2 audio device (SDL's dummy driver when there is none), or to a memory sink installed by tests.
#pragma once

#include <cstdint>

namespace host {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = -2147467259;  // 0x80004005
constexpr HRESULT E_INVALIDARG = -2147024809;
inline bool SUCCEEDED(HRESULT r) { return r >= 0; }
inline bool FAILED(HRESULT r) { return r < 0; }

constexpr uint32_t XAUDIO2_END_OF_STREAM = 0x40;
constexpr uint32_t XAUDIO2_DEFAULT_CHANNELS = 0;
constexpr uint32_t XAUDIO2_DEFAULT_PROCESSOR = 1;
constexpr uint32_t XAUDIO2_MAX_CHANNELS = 8;
constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};

struct XAUDIO2_BUFFER {
  uint32_t Flags = 0;
  uint32_t AudioBytes = 0;
  const uint8_t* pAudioData = nullptr;
  uint32_t PlayBegin = 0;
  uint32_t PlayLength = 0;
  uint32_t LoopBegin = 0;
  uint32_t LoopLength = 0;
  uint32_t LoopCount = 0;
  void* pContext = nullptr;
};

struct XAUDIO2_VOICE_STATE {
  void* pCurrentBufferContext;
  uint32_t BuffersQueued;
  uint64_t SamplesPlayed;
};

struct XAUDIO2_VOICE_DETAILS {
  uint32_t CreationFlags;
  uint32_t InputChannels;
  uint32_t InputSampleRate;
};

class IXAudio2Voice {
 public:
  virtual void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
  // matrix[destination channel * sourceChannels + source channel].
  virtual HRESULT SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                                  const float* matrix) = 0;
  virtual void DestroyVoice() = 0;

 protected:
  virtual ~IXAudio2Voice() = default;
};

class IXAudio2MasteringVoice : public IXAudio2Voice {};

class IXAudio2SourceVoice : public IXAudio2Voice {
 public:
  virtual HRESULT Start(uint32_t flags = 0) = 0;
  virtual HRESULT Stop(uint32_t flags = 0) = 0;
  // The caller keeps the buffer's data unchanged until the voice has played it (or it is flushed).
  virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer) = 0;
  // A stopped voice drops every queued buffer; a started one keeps the buffer it is playing.
  virtual HRESULT FlushSourceBuffers() = 0;
  virtual void GetState(XAUDIO2_VOICE_STATE* state) = 0;
};

class IXAudio2 {
 public:
  virtual uint32_t Release() = 0;
  // Starts the audio system; fails when it cannot start.
  virtual HRESULT Initialize(uint32_t flags, uint32_t processor) = 0;
  // Opens the output device; fails when there is none.
  virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, uint32_t channels, uint32_t sampleRate,
                                       uint32_t flags, uint32_t device, const void* effectChain) = 0;
  // 16-bit PCM, one or two channels, at the mastering rate.
  virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, uint32_t flags,
                                    float maxFrequencyRatio, void* callback, const void* sendList,
                                    const void* effectChain) = 0;

 protected:
  virtual ~IXAudio2() = default;
};

// In place of the COM class creation: a new engine object (not yet initialised), or a failure.
HRESULT CreateXAudio2Object(IXAudio2** engine);
// COM start-up of the thread; nothing to do here.
HRESULT CoInitialize(void* reserved);

}  // namespace host
