#include "FRAMEWORK/sound_xaudio2.h"

#include <cstdlib>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/clock/clock.h"
#include "HOST/window/message_box.h"

namespace {

VoiceMixState g_mixStates[SOUND_VOICES];
// A stop asked from outside the voice's fill: the fill applies the reset itself, so the main thread
// never touches a mix state the audio thread is working on.
std::atomic<u8> g_resetPending[SOUND_VOICES];

}  // namespace

void VoiceMixState::Reset() {
  position = 0;
  step = kResampleStep;
  previousLeft = 0;
  previousRight = 0;
  frames = 0;
}

VoiceMixState& GetVoiceMixState(int voice) { return g_mixStates[voice]; }

void FillOutputMatrix(float* matrix, u32 channels) {
  static const float kRows[6][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.8f, 0.0f}, {0.0f, 0.8f}};
  for (u32 d = 0; d < channels; ++d) {
    matrix[d * 2] = d < 6 ? kRows[d][0] : 0.0f;
    matrix[d * 2 + 1] = d < 6 ? kRows[d][1] : 0.0f;
  }
}

void CVoice::Create(host::IXAudio2* engine, host::IXAudio2MasteringVoice* master) {
  Destroy();
  if (!engine || !master) return;
  host::XAUDIO2_VOICE_DETAILS details{};
  master->GetVoiceDetails(&details);
  host::WAVEFORMATEX format{};
  format.wFormatTag = host::WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 48000;
  format.nAvgBytesPerSec = 192000;
  format.nBlockAlign = 4;
  format.wBitsPerSample = 16;
  format.cbSize = 0;
  // Failures here are not reported: the voice simply stays silent.
  if (host::FAILED(engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, nullptr))) {
    voice = nullptr;
    return;
  }
  const u32 channels = details.InputChannels ? details.InputChannels : 2;
  float matrix[host::XAUDIO2_MAX_CHANNELS * 2];
  FillOutputMatrix(matrix, channels);
  voice->SetOutputMatrix(master, 2, channels, matrix);
  voice->Start(0);
  nextBuffer = 0;
  created = 1;
}

void CVoice::Destroy() {
  if (voice) voice->DestroyVoice();
  voice = nullptr;
  created = 0;
}

CSoundXAudio2::~CSoundXAudio2() {
  Shutdown();
  for (CVoice& v : voices_) v.Destroy();
}

void CSoundXAudio2::Init() {
  Shutdown();
  PlatformInit();
  host::IXAudio2* engine = nullptr;
  if (host::SUCCEEDED(host::CreateXAudio2Object(&engine)) && engine) {
    if (host::FAILED(engine->Initialize(0, host::XAUDIO2_DEFAULT_PROCESSOR))) {
      engine->Release();
    } else {
      engine_ = engine;
    }
  }
  CheckEngine();
  if (!engine_) return;
  if (host::FAILED(engine_->CreateMasteringVoice(&master_, host::XAUDIO2_DEFAULT_CHANNELS, 48000, 0, 0, nullptr))) {
    master_ = nullptr;
    return;
  }
  stop_ = 0;
  mixerFlag_ = 0;
  for (int v = 0; v < SOUND_VOICES; ++v) {
    voices_[v].Create(engine_, master_);
    g_mixStates[v].Reset();
    g_resetPending[v] = 0;
  }
  StartThread();
  initialised_ = 1;
}

void CSoundXAudio2::Shutdown() {
  if (initialised_.exchange(0)) {
    stop_ = 1;
    if (thread_) JoinThreadHandle(thread_);
    thread_ = nullptr;
  }
  if (master_) {
    for (CVoice& v : voices_) v.Destroy();
    master_->DestroyVoice();
    master_ = nullptr;
  }
  // Also without a mastering voice: the engine would otherwise outlive its output.
  if (engine_) engine_->Release();
  engine_ = nullptr;
}

void CSoundXAudio2::Stop(int voice) {
  if (voice < 0 || voice >= SOUND_VOICES) return;
  if (!initialised_) return;
  CVoice& v = voices_[voice];
  if (v.voice) {
    v.voice->Stop(0);
    v.voice->FlushSourceBuffers();
    v.voice->Start(0);
  }
  g_resetPending[voice] = 1;
}

bool CSoundXAudio2::IsVoicePlaying(int voice) {
  if (voice < 0 || voice >= SOUND_VOICES || !voices_[voice].voice) return false;
  host::XAUDIO2_VOICE_STATE state{};
  voices_[voice].voice->GetState(&state);
  return state.BuffersQueued > 0;
}

void CSoundXAudio2::LockMixer() {
  s32 expected = 0;
  while (!mixerFlag_.compare_exchange_weak(expected, 1, std::memory_order_acquire)) expected = 0;
}

void CSoundXAudio2::UnlockMixer() { mixerFlag_.exchange(0, std::memory_order_release); }

int CSoundXAudio2::FillBuffer(int v, s16* out, int n, bool* endOfStream) {
  if (v < 0 || v >= SOUND_VOICES || !out) return 0;
  if (n > SOUND_BUFFER_SAMPLES) n = SOUND_BUFFER_SAMPLES;
  AudioPlayback::UpdateVoice(v);
  VoiceMixState& m = g_mixStates[v];
  if (g_resetPending[v].exchange(0)) m.Reset();
  int produced = 0;
  while (produced < n) {
    if (m.position >= static_cast<u32>(m.frames) << 12) {
      std::memset(m.block, 0, sizeof(m.block));
      bool resample = true;
      const int count = AudioPlayback::MixVoice(v, &m.block[0][0], SOUND_BUFFER_SAMPLES, endOfStream, &resample);
      m.frames = count < 0 ? 0 : count;
      if (m.frames == 0) break;
      m.position = 0;
      if (!resample) {
        int c = m.frames;
        if (c > n - produced) c = n - produced;
        for (int i = 0; i < c; ++i) {
          for (int ch = 0; ch < 2; ++ch) {
            s32 s = m.block[i][ch];
            out[(produced + i) * 2 + ch] = static_cast<s16>(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
          }
        }
        m.position = static_cast<u32>(m.frames) << 12;
        return produced + c;
      }
    }
    const u32 i = m.position >> 12;
    const s64 f = m.position & 4095;
    const s64 l = static_cast<s64>(m.previousLeft) * (4096 - f) + static_cast<s64>(m.block[i][0]) * f;
    const s64 r = static_cast<s64>(m.previousRight) * (4096 - f) + static_cast<s64>(m.block[i][1]) * f;
    out[produced * 2] = static_cast<s16>(l >= 0x8000000 ? 32767 : (l < -0x8000000 ? -32768 : (l >> 12)));
    out[produced * 2 + 1] = static_cast<s16>(r >= 0x8000000 ? 32767 : (r < -0x8000000 ? -32768 : (r >> 12)));
    m.position += static_cast<u32>(m.step);
    if ((m.position >> 12) != i) {
      m.previousLeft = m.block[i][0];
      m.previousRight = m.block[i][1];
    }
    ++produced;
  }
  return produced;
}

void CSoundXAudio2::ServiceVoices() {
  for (int v = 0; v < SOUND_VOICES; ++v) {
    CVoice& cv = voices_[v];
    if (!cv.created || !cv.voice) continue;
    host::XAUDIO2_VOICE_STATE state{};
    cv.voice->GetState(&state);
    if (state.BuffersQueued >= 2) continue;
    s16* buffer = cv.buffers[cv.nextBuffer];
    LockMixer();
    bool end = true;
    const int frames = FillBuffer(v, buffer, SOUND_BUFFER_SAMPLES, &end);
    UnlockMixer();
    // A stop that came in during the fill drops what was just mixed.
    if (frames <= 0 || g_resetPending[v].load()) continue;
    host::XAUDIO2_BUFFER b;
    b.AudioBytes = static_cast<u32>(frames) * 4;
    b.pAudioData = reinterpret_cast<const u8*>(buffer);
    b.Flags = end ? host::XAUDIO2_END_OF_STREAM : 0;
    cv.voice->SubmitSourceBuffer(&b);
    cv.nextBuffer = (cv.nextBuffer + 1) % kVoiceBuffers;
  }
}

u32 CSoundXAudio2::ThreadProc(void* parameter) {
  auto* self = static_cast<CSoundXAudio2*>(parameter);
  while (!self->stop_.load()) {
    self->ServiceVoices();
    host::SleepMicroseconds(10000);
  }
  return 0;
}

CSound::~CSound() { Shutdown(); }

void CSound::StartThread() { thread_ = CreateThreadSimple(&CSoundXAudio2::ThreadProc, this); }

void CSound::PlatformInit() { host::CoInitialize(nullptr); }

void CSound::CheckEngine() {
  if (engine_) return;
  host::ShowMessageBox("Error", kNoEngineText);
  std::exit(-1);
}
