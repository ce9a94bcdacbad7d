#include "FRAMEWORK/sound_xaudio2.h"

#include <emmintrin.h>

#include <algorithm>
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
  narrow = false;
}

VoiceMixState& GetVoiceMixState(int voice) { return g_mixStates[voice]; }

namespace {

static_assert(kResampleStep > 0 && kResampleStep < 4096, "the resampler passes every source frame");

bool BlockIsNarrow(const s32* samples, int count) {
  // Each sample plus 0x8000 lies in 0..0xFFFF exactly when it fits 16 bits.
  const __m128i bias = _mm_set1_epi32(0x8000);
  __m128i any0 = _mm_setzero_si128(), any1 = _mm_setzero_si128();
  auto at = [samples](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i)); };
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    any0 = _mm_or_si128(any0, _mm_add_epi32(at(i), bias));
    any1 = _mm_or_si128(any1, _mm_add_epi32(at(i + 4), bias));
  }
  u32 rest = 0;
  for (; i < count; ++i) rest |= static_cast<u32>(samples[i]) + 0x8000u;
  alignas(16) u32 lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_or_si128(any0, any1));
  return ((lanes[0] | lanes[1] | lanes[2] | lanes[3] | rest) & 0xFFFF0000u) == 0;
}

// Four output frames at a time from positions p, p + step, ... of a narrow block, each position's frame
// index at least 1 (so the previous frame is the block's own) and below the block's end: the same sums
// as the general path, previous x (4096 - f) + current x f, made by one multiply-add per frame pair.
u32 ResampleNarrow(const s32 (*block)[2], u32 p, u32 step, int count, s16* out) {
  const __m128i fractionMask = _mm_set1_epi32(4095), whole = _mm_set1_epi32(4096);
  const __m128i advance = _mm_set1_epi32(static_cast<int>(4 * step));
  __m128i positions = _mm_setr_epi32(static_cast<int>(p), static_cast<int>(p + step), static_cast<int>(p + 2 * step),
                                     static_cast<int>(p + 3 * step));
  // Frame i - 1 and frame i, left and right, as one 16-byte load.
  auto frames = [block](u32 position) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(block[(position >> 12) - 1]));
  };
  // previous L, R, current L, R of two frames, reordered to previous/current pairs per channel
  auto pairs = [](__m128i a, __m128i b) {
    const __m128i packed = _mm_packs_epi32(a, b);
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(packed, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
  };
  for (int k = 0; k < count; k += 4) {
    // Weights 4096 - f and f of the four positions, two 16-bit halves per lane.
    const __m128i f = _mm_and_si128(positions, fractionMask);
    const __m128i w = _mm_or_si128(_mm_sub_epi32(whole, f), _mm_slli_epi32(f, 16));
    const __m128i a = frames(p), b = frames(p + step), c = frames(p + 2 * step), d = frames(p + 3 * step);
    p += 4 * step;
    const __m128i first = _mm_srai_epi32(_mm_madd_epi16(pairs(a, b), _mm_unpacklo_epi32(w, w)), 12);
    const __m128i second = _mm_srai_epi32(_mm_madd_epi16(pairs(c, d), _mm_unpackhi_epi32(w, w)), 12);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k), _mm_packs_epi32(first, second));
    positions = _mm_add_epi32(positions, advance);
  }
  return p;
}

}  // namespace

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
      // No clearing first: every generator writes each frame it counts, and only those are read.
      bool resample = true;
      const int count = AudioPlayback::MixVoice(v, &m.block[0][0], SOUND_BUFFER_SAMPLES, endOfStream, &resample);
      m.frames = count < 0 ? 0 : count;
      if (m.frames == 0) break;
      m.position = 0;
      m.narrow = BlockIsNarrow(&m.block[0][0], m.frames * 2);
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
    if (m.narrow && m.step == kResampleStep && m.position >= 4096) {
      // The frames whose positions stay inside the block, in fours.
      const u32 end = static_cast<u32>(m.frames) << 12;
      const u32 inside = (end - 1 - m.position) / static_cast<u32>(m.step) + 1;
      const int run = static_cast<int>(std::min<u32>(inside, static_cast<u32>(n - produced))) & ~3;
      if (run > 0) {
        m.position = ResampleNarrow(m.block, m.position, static_cast<u32>(m.step), run, out + produced * 2);
        const u32 last = (m.position >> 12) - 1;
        m.previousLeft = m.block[last][0];
        m.previousRight = m.block[last][1];
        produced += run;
        continue;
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
