#include "FRAMEWORK/audio_playback.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/sound_xaudio2.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/vorbis_decoder.h"
#include "HOST/base/report.h"
#include "HOST/clock/clock.h"

namespace {

// Set while a thread writes a stream request's fields, or while the audio thread copies them out.
constexpr s32 kRequestWriting = 0x40000000;
// Set by the audio thread while it opens the start request it took: the start bit is cleared when the
// request is taken, so a start bit seen after the open is always a later request.
constexpr s32 kRequestOpening = 0x20000000;

std::atomic<CSoundXAudio2*> g_output{nullptr};
bool g_decodersCreated = false;
bool g_oneShotsCleared = false;

VorbisVoice g_vorbis[SOUND_VORBIS_VOICES];
StreamRequest g_stream[SOUND_STREAM_VOICES];
OneShotVoice g_oneShot[SOUND_ONESHOT_VOICES];
OneShotRequest g_oneShotRequests[SOUND_ONESHOT_VOICES];
MidiRequest g_midiRequests[SOUND_MIDI_VOICES];

// The music queue: names and count belong to the main thread; the pending name and the next-request
// flag are shared with the audio thread under a spin lock held only for a copy of 64 bytes.
char g_queue[kMusicQueueSlots][kMusicQueueNameSize];
int g_queueCount = 0;
char g_pending[kMusicQueueNameSize];
std::atomic<u8> g_nextRequest{0};
std::atomic_flag g_queueLock = ATOMIC_FLAG_INIT;

struct QueueLock {
  QueueLock() {
    while (g_queueLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~QueueLock() { g_queueLock.clear(std::memory_order_release); }
};

// Re-entry guards of stream opening and closing.
std::atomic<bool> g_openGuard{false};
std::atomic<bool> g_closeGuard{false};

// Sequence sets.
constexpr int kMaxSetSounds = 19;
struct MidiSet {
  s32 id = 0;
  CVorbisDecoder* decoders[kMaxSetSounds] = {};
  std::atomic<int> count{0};  // published after each decoder is ready
};
MidiSet g_midiSets[SOUND_MIDI_SETS];
std::atomic<s32> g_midiBanks[SOUND_MIDI_SETS];
ThreadHandle g_loaderThread = nullptr;
std::atomic<u8> g_loaderRunning{0};
std::atomic<u8> g_setsLoaded{0};
const char* g_set1Names[17] = {};

MovieAudioSource g_movie;
std::atomic<StageSetHook> g_stageHook{nullptr};

s16 g_scratch[SOUND_BUFFER_SAMPLES * 8];

enum class OpenResult { kOpened, kFailed, kBusy };

int StageSet() {
  StageSetHook h = g_stageHook.load();
  return h ? h() : 0;
}

bool MoviePlaying() { return g_movie.isPlaying && g_movie.isPlaying(); }

void Factors(s32 v, s32 p, s32* left, s32* right) {
  *left = p > 0 ? v - p * v / 128 : v;
  *right = p < 0 ? v + p * v / 128 : v;
}

void CopyName(char* out, size_t cap, const char* name) {
  size_t n = 0;
  if (name)
    while (name[n] && n + 1 < cap) {
      out[n] = name[n];
      ++n;
    }
  out[n] = '\0';
}

OpenResult TryOggPlay2(int id, const char* name, int offset, int size, bool loop, int loopStart, int loopEnd,
                       int startSample) {
  if (g_openGuard.exchange(true)) return OpenResult::kBusy;
  VorbisVoice& vv = g_vorbis[id];
  CVorbisDecoder* d = vv.decoder.load();
  bool ok = false;
  if (d && name) {
    const bool inSounds = std::strchr(name, '/') && name[0] && name[1] != '/';
    CArchive* archive = inSounds ? g_soundArchive : g_musicArchive;
    if (archive && archive->Find(name) >= 0) {
      ok = d->InitFileFromContainer(archive, name, static_cast<u32>(offset), static_cast<u32>(size), loop, loopStart,
                                    loopEnd);
    } else {
      char path[CApplication::kPathSize];
      const char* full = nullptr;
      if (inSounds) {
        full = GetApplication()->CustomPath(name, path);
      } else {
        char relative[512];
        const int len = std::snprintf(relative, sizeof(relative), "zubwaves/%s", name);
        if (ZT_CHECK(len > 0 && len < static_cast<int>(sizeof(relative))))
          full = GetApplication()->DataPath(relative, path);
      }
      if (full) ok = d->InitFile(full, static_cast<u32>(offset), static_cast<u32>(size), loop, loopStart, loopEnd);
    }
    if (ok && startSample != 0) d->SeekSample(startSample);
    vv.ended = 0;
  }
  g_openGuard.store(false);
  return ok ? OpenResult::kOpened : OpenResult::kFailed;
}

bool TryOggCloseVoice(int id) {
  if (g_closeGuard.exchange(true)) return false;
  if (CVorbisDecoder* d = g_vorbis[id].decoder.load()) d->Close();
  g_vorbis[id].ended = 0;
  if (CSoundXAudio2* out = g_output.load()) out->Stop(id);
  g_closeGuard.store(false);
  return true;
}

// kBusy: another thread holds the record's fields for a moment (a queued start, or the audio thread
// copying a start it took); the caller may try again at once.
enum class PlayResult { kFilled, kPending, kBusy };

PlayResult FillStreamRequest(int id, const char* name, int offset, int size, bool loop, int loopStart, int loopEnd,
                             int startSample) {
  StreamRequest& r = g_stream[id];
  const s32 previous = r.flags.fetch_or(kRequestWriting);
  if (previous & kRequestWriting) return PlayResult::kBusy;
  if (previous & kRequestStart) {
    r.flags.fetch_and(~kRequestWriting);
    return PlayResult::kPending;
  }
  ZT_CHECK(name && std::strlen(name) < kStreamNameSize);
  r.voice = id;
  CopyName(r.name, sizeof(r.name), name);
  r.offset = offset;
  r.size = size;
  r.loop = loop ? 1 : 0;
  r.loopStart = loopStart;
  r.loopEnd = loopEnd;
  r.startSample = startSample;
  r.flags.fetch_or(kRequestStart, std::memory_order_release);
  r.flags.fetch_and(~kRequestWriting);
  return PlayResult::kFilled;
}

// Audio thread: takes the voice's start request and opens it. The request is taken (its start bit
// cleared, its fields copied under the writing bit) before the open, so that a stop and a new start
// that arrive during the open are both served afterwards, and never lost or mixed with this one.
void ServeStreamStart(int id) {
  StreamRequest& r = g_stream[id];
  s32 f = r.flags.load(std::memory_order_acquire);
  do {
    // A stop or a writer that came since the flags were read is served first, at the next fill.
    if (!(f & kRequestStart) || (f & (kRequestStop | kRequestWriting))) return;
  } while (!r.flags.compare_exchange_weak(f, (f & ~kRequestStart) | kRequestWriting | kRequestOpening,
                                          std::memory_order_acq_rel));
  char name[kStreamNameSize];
  std::memcpy(name, r.name, sizeof name);
  const int offset = r.offset, size = r.size, loopStart = r.loopStart, loopEnd = r.loopEnd;
  const int startSample = r.startSample;
  const bool loop = r.loop != 0;
  r.flags.fetch_and(~kRequestWriting, std::memory_order_release);
  if (TryOggPlay2(id, name, offset, size, loop, loopStart, loopEnd, startSample) == OpenResult::kBusy) {
    // Another open is under way: the request goes back for the next fill, unless a later wish (a stop
    // or a new start) came meanwhile and stands in its place.
    f = r.flags.load();
    while (!(f & (kRequestStart | kRequestStop | kRequestWriting)) &&
           !r.flags.compare_exchange_weak(f, (f & ~kRequestOpening) | kRequestStart)) {
    }
  }
  r.flags.fetch_and(~kRequestOpening, std::memory_order_release);
}

}  // namespace

void SetMovieAudioSource(const MovieAudioSource& source) { g_movie = source; }
void SetSceneStageHook(StageSetHook hook) { g_stageHook = hook; }

VorbisVoice& AudioPlayback::Vorbis(int id) { return g_vorbis[id]; }
StreamRequest& AudioPlayback::Stream(int id) { return g_stream[id]; }
OneShotVoice& AudioPlayback::OneShot(int k) { return g_oneShot[k]; }
OneShotRequest& AudioPlayback::OneShotRequestRecord(int k) { return g_oneShotRequests[k]; }
MidiRequest& AudioPlayback::MidiRequestRecord(int m) { return g_midiRequests[m]; }
CSoundXAudio2* AudioPlayback::Output() { return g_output.load(); }
void AudioPlayback::SetOutput(CSoundXAudio2* output) { delete g_output.exchange(output); }
CArchive* AudioPlayback::SoundArchive() { return g_soundArchive; }
CArchive* AudioPlayback::MusicArchive() { return g_musicArchive; }
int AudioPlayback::MidiBankSet(int bank) { return bank >= 0 && bank < SOUND_MIDI_SETS ? g_midiBanks[bank].load() : -1; }
int AudioPlayback::MidiSetId(int set) { return set >= 0 && set < SOUND_MIDI_SETS ? g_midiSets[set].id : 0; }
int AudioPlayback::MidiSetCount(int set) {
  return set >= 0 && set < SOUND_MIDI_SETS ? g_midiSets[set].count.load(std::memory_order_acquire) : 0;
}
CVorbisDecoder* AudioPlayback::MidiSetDecoder(int set, int sound) {
  if (sound < 0 || sound >= MidiSetCount(set)) return nullptr;
  return g_midiSets[set].decoders[sound];
}

// Stream voices.

bool AudioPlayback::OggPlay(int id, const char* name, int offset, int size, bool loop, int loopStart, int loopEnd,
                            int startSample) {
  if (!g_output.load()) return false;
  if (id < 0 || id >= SOUND_VORBIS_VOICES) return false;
  if (id < SOUND_STREAM_VOICES) {
    // The other thread holds the fields only for a copy: waiting for it keeps this request.
    while (FillStreamRequest(id, name, offset, size, loop, loopStart, loopEnd, startSample) == PlayResult::kBusy)
      YieldThread();
    return true;
  }
  // Sequence rows open here, on the main thread; an open on the audio thread is waited for, not dropped.
  for (;;) {
    OpenResult r = TryOggPlay2(id, name, offset, size, loop, loopStart, loopEnd, startSample);
    if (r != OpenResult::kBusy) return true;
    YieldThread();
  }
}

bool AudioPlayback::OggPlay2(int id, const char* name, int offset, int size, bool loop, int loopStart, int loopEnd,
                             int startSample) {
  if (id < 0 || id >= SOUND_VORBIS_VOICES) return false;
  return TryOggPlay2(id, name, offset, size, loop, loopStart, loopEnd, startSample) != OpenResult::kFailed;
}

void AudioPlayback::OggCloseVoice(int id) {
  if (id < 0 || id >= SOUND_VORBIS_VOICES) return;
  TryOggCloseVoice(id);
}

void AudioPlayback::OggStop(int id) {
  if (id < 0 || id >= SOUND_VORBIS_VOICES) return;
  if (id == 0) {
    g_queueCount = 0;
    QueueLock lock;
    g_pending[0] = '\0';
    g_nextRequest = 0;
  }
  if (id < SOUND_STREAM_VOICES) {
    // A start still waiting is dropped: the stop is the later wish.
    StreamRequest& r = g_stream[id];
    r.flags.fetch_and(~kRequestStart);
    r.flags.fetch_or(kRequestStop, std::memory_order_release);
    return;
  }
  while (!TryOggCloseVoice(id)) YieldThread();
  // A memory-backed sequence sound does not close; the row lets go of it as a sequence stop does.
  g_midiRequests[id - kMidiVoiceBase].flags.fetch_or(kRequestStop);
}

bool AudioPlayback::OggIsPlaying(int id) {
  if (id < 0 || id >= SOUND_VORBIS_VOICES) return false;
  if (id < SOUND_STREAM_VOICES) {
    const s32 f = g_stream[id].flags.load();
    // A start waiting, or one being opened that no stop has followed.
    if ((f & kRequestStart) || ((f & kRequestOpening) && !(f & kRequestStop))) return true;
  }
  CVorbisDecoder* d = g_vorbis[id].decoder.load();
  return d && d->IsOpen();
}

void AudioPlayback::OggSetVolume(int id, int volume) {
  if (id < 0 || id >= SOUND_VORBIS_VOICES) return;
  g_vorbis[id].volume = std::clamp(volume, 0, 1024);
}

void AudioPlayback::OggSetPan(int id, int pan) {
  if (id < 0 || id >= SOUND_VORBIS_VOICES) return;
  g_vorbis[id].pan = (pan < -128 || pan > 128) ? 0 : pan;
}

void AudioPlayback::OggSetPause(int id, bool flag) {
  if (id < 0 || id >= SOUND_VORBIS_VOICES) return;
  g_vorbis[id].pause = flag ? 1 : 0;
}

bool AudioPlayback::OggQueuePush(int queue, const char* name) {
  if (queue != 0 || !name) return false;
  // A cut name would play another file: refuse it.
  if (!ZT_CHECK(std::strlen(name) < kMusicQueueNameSize)) return false;
  if (g_queueCount >= kMusicQueueSlots) return false;
  CopyName(g_queue[g_queueCount], kMusicQueueNameSize, name);
  ++g_queueCount;
  return true;
}

void AudioPlayback::OggQueuePop() {
  if (g_queueCount <= 0) return;
  {
    QueueLock lock;
    if (g_pending[0] != '\0') return;
    std::memcpy(g_pending, g_queue[0], kMusicQueueNameSize);
  }
  std::memmove(g_queue[0], g_queue[1], static_cast<size_t>(kMusicQueueSlots - 1) * kMusicQueueNameSize);
  --g_queueCount;
}

int AudioPlayback::OggQueueCount() { return g_queueCount; }

void AudioPlayback::OggPlayNextQueued() { g_nextRequest = 1; }

bool AudioPlayback::IsSoundReady() {
  CSoundXAudio2* out = g_output.load();
  return out && out->IsInitialized();
}

// Start-up and shut-down.

void AudioPlayback::InitVorbisVoices() {
  if (g_decodersCreated) return;
  g_decodersCreated = true;
  for (int id = 0; id < SOUND_VORBIS_VOICES; ++id) {
    VorbisVoice& v = g_vorbis[id];
    v.decoder = id < SOUND_STREAM_VOICES ? new CVorbisDecoder() : nullptr;
    v.volume = 1024;
    v.pan = 0;
    v.pause = 0;
    v.ended = 0;
  }
}

bool AudioPlayback::InitAudioPlayback() {
  for (StreamRequest& r : g_stream) {
    r.flags = 0;
    r.name[0] = '\0';
  }
  for (OneShotRequest& r : g_oneShotRequests) r.flags = 0;
  for (MidiRequest& r : g_midiRequests) r.flags = 0;
  InitVorbisVoices();
  if (!g_oneShotsCleared) {
    g_oneShotsCleared = true;
    for (OneShotVoice& v : g_oneShot) {
      v.data = nullptr;
      v.size = v.rate = 0;
      v.gain = 0.0f;
      v.volume = 0;
      v.loop = 0;
      v.loopStart = v.loopEnd = 0;
      v.eightBit = 0;
      v.pan = 0;
      v.position = 0;
      v.previous = 0;
      v.step = 0;
      std::memset(v.delayLine, 0, sizeof(v.delayLine));
      v.remainingEcho = v.writeIndex = v.echoDelay = 0;
      v.bankRow = -1;
    }
  }
  if (!g_soundArchive) g_soundArchive = OpenArchive("SOUNDS.ARC");
  if (!g_musicArchive) g_musicArchive = OpenArchive("MUSIC.ARC");
  if (!g_loaderThread && !g_setsLoaded) {
    InitMidiSets();
    g_loaderThread = CreateThreadSimple(&AudioPlayback::MidiSetLoaderThread, nullptr);
    if (!g_loaderThread) g_loaderRunning = 0;
  }
  CSoundXAudio2* out = g_output.load();
  if (!out) {
    out = new CSound();
    g_output = out;
  }
  if (!out->IsInitialized()) out->Init();
  return true;
}

void AudioPlayback::Shutdown() {
  OggStop(0);
  if (CSoundXAudio2* out = g_output.exchange(nullptr)) {
    out->Shutdown();
    delete out;
  }
  // The loader must be done before its sets go.
  if (g_loaderThread) {
    JoinThreadHandle(g_loaderThread);
    g_loaderThread = nullptr;
    g_loaderRunning = 0;
  }
  FreeMidiSets();
  for (OneShotVoice& v : g_oneShot) {
    v.data = nullptr;
    v.bankRow = -1;
    v.remainingEcho = 0;
  }
  // A later start-up begins from clean voices.
  g_oneShotsCleared = false;
  for (int id = 0; id < SOUND_VORBIS_VOICES; ++id) {
    CVorbisDecoder* d = g_vorbis[id].decoder.exchange(nullptr);
    if (id < SOUND_STREAM_VOICES) delete d;
  }
  g_decodersCreated = false;
  delete g_soundArchive;
  g_soundArchive = nullptr;
  delete g_musicArchive;
  g_musicArchive = nullptr;
}

// Audio thread.

void AudioPlayback::UpdateVoice(int id) {
  if (id < 0 || id >= SOUND_VOICES) return;
  if (id < SOUND_STREAM_VOICES) {
    StreamRequest& r = g_stream[id];
    s32 f = r.flags.load(std::memory_order_acquire);
    if (id == 0 && (f & (kRequestStart | kRequestStop | kRequestWriting)) == 0 && g_vorbis[0].decoder.load()) {
      char next[kMusicQueueNameSize];
      next[0] = '\0';
      {
        QueueLock lock;
        if (g_pending[0] && (g_nextRequest.load() || g_vorbis[0].ended.load()))
          std::memcpy(next, g_pending, kMusicQueueNameSize);
      }
      if (next[0] && FillStreamRequest(0, next, 0, 0, false, 0, 0, 0) == PlayResult::kFilled) {
        QueueLock lock;
        g_nextRequest = 0;
        if (std::strncmp(g_pending, next, kMusicQueueNameSize) == 0) g_pending[0] = '\0';
      }
      f = r.flags.load(std::memory_order_acquire);
    }
    if (f & kRequestWriting) f &= ~kRequestStart;
    if (f & kRequestStop) {
      // Closing while another thread closes is retried at the next fill, never dropped.
      if (!TryOggCloseVoice(id)) return;
      r.flags.fetch_and(~kRequestStop);
    }
    if (f & kRequestStart) ServeStreamStart(id);
    return;
  }
  CSoundXAudio2* out = g_output.load();
  if (id < kOneShotVoiceBase) {
    MidiRequest& q = g_midiRequests[id - kMidiVoiceBase];
    VorbisVoice& vv = g_vorbis[id];
    const s32 f = q.flags.fetch_and(~(kRequestStart | kRequestStop), std::memory_order_acq_rel);
    if (f & kRequestStop) {
      if (CVorbisDecoder* d = vv.decoder.load()) {
        d->SeekToEnd();
        vv.decoder = nullptr;
        if (out) out->Stop(id);
      }
    }
    if (f & kRequestStart) {
      const int bank = q.bank;
      const int sound = q.sound;
      const int set = MidiBankSet(bank);
      if (CVorbisDecoder* d = MidiSetDecoder(set, sound)) {
        vv.decoder = d;
        d->Rewind();
      }
    }
    return;
  }
  if (id < kMovieVoice) {
    const int k = id - kOneShotVoiceBase;
    OneShotVoice& v = g_oneShot[k];
    OneShotRequest& q = g_oneShotRequests[k];
    const s32 f = q.flags.fetch_and(~(kRequestStart | kRequestStop | kRequestEcho), std::memory_order_acq_rel);
    if (f & kRequestStop) {
      if (v.data) {
        v.data = nullptr;
        if (out) out->Stop(id);
      }
      v.bankRow = -1;
    }
    if (f & kRequestStart) {
      const int row = q.row;
      const int sound = q.sound;
      if (row >= 0 && row < SOUND_ONESHOT_BANKS) {
        SoundBankRow& br = SoundDriverBankRow(row);
        const s32 held = v.bankRow.load();
        v.bankRow.store(row);
        if (br.replacing.load()) {
          // The row is being replaced: start once it is there.
          v.bankRow.store(held);
          q.flags.fetch_or(kRequestStart);
        } else if (sound >= 0 && sound < br.count && br.entries) {
          const SoundBankEntry& e = br.entries[sound];
          v.data = e.data;
          v.size = e.count;
          v.rate = e.rate;
          v.gain = e.gain;
          v.loop = e.loop;
          v.loopStart = e.loopStart;
          v.loopEnd = e.loopEnd;
          v.eightBit = e.format == 1 ? 1 : 0;
          v.pan = 0;
          v.position = 0;
          v.previous = 0;
          const s64 step = static_cast<s64>(e.rate) * 4096 / 44100;
          v.step = static_cast<s32>(std::clamp<s64>(step, 1, 0x7FFFFFFF));
        } else {
          v.bankRow.store(held);
        }
      }
    }
    if (f & kRequestEcho) {
      v.echoDelay = std::clamp(q.echoDelay, 0, kEchoMaxDelay);
      if (v.remainingEcho > 0 && v.echoDelay == 0) {
        v.remainingEcho = 0;
        std::memset(v.delayLine, 0, sizeof(v.delayLine));
      }
    }
  }
}

int AudioPlayback::MixVoice(int id, s32* block, int n, bool* endOfStream, bool* resample) {
  bool endDummy, resampleDummy;
  if (!endOfStream) endOfStream = &endDummy;
  if (!resample) resample = &resampleDummy;
  if (id < 0 || id >= SOUND_VOICES || !block || n <= 0) return 0;
  if (n > SOUND_BUFFER_SAMPLES) n = SOUND_BUFFER_SAMPLES;
  if (IsWindowInactive()) return 0;
  *endOfStream = true;
  *resample = true;
  const bool movie = MoviePlaying();
  if ((dvIsGameSuspended() || movie) && id != 2 && id != 3 && id != kMovieVoice) return 0;
  if (id < SOUND_VORBIS_VOICES) {
    CVorbisDecoder* d = g_vorbis[id].decoder.load();
    if (d && d->IsOpen() && !g_vorbis[id].pause) return GenerateSamplesVorbisDecoder(id, block, n, endOfStream);
    return 0;
  }
  if (id < kMovieVoice) {
    const int k = id - kOneShotVoiceBase;
    int c = 0;
    if (g_oneShot[k].data) c = GenerateSamplesOneShotSound(k, block, n, endOfStream);
    if (c < n) c += GenerateSamplesOneShotReverb(k, block + c * 2, n - c, endOfStream);
    return c;
  }
  if (!movie || !g_movie.read) return 0;
  const int rate = g_movie.rate ? g_movie.rate() : 44100;
  *resample = rate != 48000;
  int c = g_movie.read(block, n);
  *endOfStream = false;
  return std::clamp(c, 0, n);
}

namespace {

// Factors that fit 16 bits, so that 16 x 16-bit products give the 32-bit ones exactly.
bool ShortFactors(s32 left, s32 right) { return left >= -32768 && left <= 32767 && right >= -32768 && right <= 32767; }

// x / 1024 as C divides (toward zero), four lanes at a time.
__m128i DivideBy1024(__m128i x) {
  return _mm_srai_epi32(_mm_add_epi32(x, _mm_and_si128(_mm_srai_epi32(x, 31), _mm_set1_epi32(1023))), 10);
}

// Four frames of left/right samples (16-bit, interleaved) times their factors, divided by 1024, into s32.
void StoreScaled(__m128i pairs, __m128i factors, s32* block) {
  const __m128i low = _mm_mullo_epi16(pairs, factors), high = _mm_mulhi_epi16(pairs, factors);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block), DivideBy1024(_mm_unpacklo_epi16(low, high)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 4), DivideBy1024(_mm_unpackhi_epi16(low, high)));
}

__m128i FactorPairs(s32 left, s32 right) {
  return _mm_set1_epi32(static_cast<int>((static_cast<u32>(left) & 0xFFFFu) | (static_cast<u32>(right) << 16)));
}

// block[2i] = pcm[2i] * left / 1024, block[2i + 1] = pcm[2i + 1] * right / 1024.
void ScaleStereo(const s16* pcm, int frames, s32 left, s32 right, s32* block) {
  int i = 0;
  if (ShortFactors(left, right)) {
    const __m128i factors = FactorPairs(left, right);
    for (; i + 4 <= frames; i += 4)
      StoreScaled(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pcm + 2 * i)), factors, block + 2 * i);
  }
  for (; i < frames; ++i) {
    block[i * 2] = pcm[i * 2] * left / 1024;
    block[i * 2 + 1] = pcm[i * 2 + 1] * right / 1024;
  }
}

// block[2i] = mono[i] * left / 1024, block[2i + 1] = mono[i] * right / 1024.
void ScaleMono(const s16* mono, int frames, s32 left, s32 right, s32* block) {
  int i = 0;
  if (ShortFactors(left, right)) {
    const __m128i factors = FactorPairs(left, right);
    for (; i + 8 <= frames; i += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mono + i));
      StoreScaled(_mm_unpacklo_epi16(v, v), factors, block + 2 * i);
      StoreScaled(_mm_unpackhi_epi16(v, v), factors, block + 2 * i + 8);
    }
  }
  for (; i < frames; ++i) {
    block[i * 2] = mono[i] * left / 1024;
    block[i * 2 + 1] = mono[i] * right / 1024;
  }
}

}  // namespace

int AudioPlayback::GenerateSamplesVorbisDecoder(int id, s32* block, int n, bool* endOfStream) {
  VorbisVoice& vv = g_vorbis[id];
  CVorbisDecoder* d = vv.decoder.load();
  s32 left, right;
  Factors(vv.volume.load(), vv.pan.load(), &left, &right);
  // The busy mark goes up before the open check, so a close on another thread either is seen here or
  // waits for this decode to finish.
  d->SetBusy(true);
  int channels = d->IsOpen() ? d->GetChannels() : 0;
  s32 bytes = -1;
  if (channels > 0) {
    const int room = static_cast<int>(sizeof(g_scratch) / sizeof(g_scratch[0])) / channels;
    if (n > room) n = room;
    bytes = d->Decode(g_scratch, n * channels * 2);
  }
  d->SetBusy(false);
  if (bytes <= 0) {
    d->Close();
    // The data ran out (or could not be read): the stream has ended.
    if (!d->IsOpen()) vv.ended = 1;
    *endOfStream = !d->IsOpen();
    return 0;
  }
  const int frames = bytes / (channels * 2);
  if (channels == 2) {
    ScaleStereo(g_scratch, frames, left, right, block);
  } else {
    for (int i = 0; i < frames; ++i) {
      const s32 s = g_scratch[i * channels];
      block[i * 2] = s * left / 1024;
      block[i * 2 + 1] = s * right / 1024;
    }
  }
  *endOfStream = !d->IsOpen();
  return frames;
}

namespace {

// A one-shot voice without echo over count frames from *position: each frame interpolates from the sample
// last left (*previous) to the current one, then takes each side's factor. Every interpolated sample lies
// between two 16-bit ones, so the samples are made first and scaled to both sides afterwards, a stretch
// at a time. Every position but the last one's next lies inside the data (count was cut to the end), so
// the next sample is read without a test; it equals the current one while the step stays on a sample.
template <bool kEightBit>
void InterpolateOneShot(const void* data, u32* position, u32 step, u32 end, int count, s32* previous, s32* current,
                        s32 left, s32 right, s32* block) {
  auto sample = [data](u32 index) -> s32 {
    if (kEightBit) return static_cast<s32>(static_cast<const s8*>(data)[index]) * 256;
    return static_cast<const s16*>(data)[index];
  };
  u32 p = *position;
  s32 before = *previous, now = *current;
  for (int done = 0; done < count;) {
    s16 mono[1024];
    const int stretch = std::min(count - done, 1024);
    // The last frame of the call is left to the careful step below.
    const int plain = done + stretch == count ? stretch - 1 : stretch;
    u32 index = p >> 12;
    for (s16 *out = mono, *stop = mono + plain; out != stop; ++out) {
      const s32 fraction = static_cast<s32>(p & 4095);
      *out = static_cast<s16>(((4096 - fraction) * before + fraction * now) >> 12);
      p += step;
      const u32 next = p >> 12;
      const s32 read = sample(next);
      before = next != index ? now : before;
      now = read;
      index = next;
    }
    if (plain < stretch) {
      const s32 fraction = static_cast<s32>(p & 4095);
      mono[plain] = static_cast<s16>(((4096 - fraction) * before + fraction * now) >> 12);
      const u32 next = p + step;
      if ((next >> 12) != (p >> 12)) {
        before = now;
        // Past the end nothing is read: the last frame's step may leave the data.
        if ((next >> 12) < end) now = sample(next >> 12);
      }
      p = next;
    }
    ScaleMono(mono, stretch, left, right, block + 2 * done);
    done += stretch;
  }
  *position = p;
  *previous = before;
  *current = now;
}

}  // namespace

int AudioPlayback::GenerateSamplesOneShotSound(int k, s32* block, int n, bool* endOfStream) {
  OneShotVoice& v = g_oneShot[k];
  if (v.size <= 0 || (v.position >> 12) >= static_cast<u32>(v.size)) return 0;
  const s32 x = static_cast<s32>(static_cast<float>(v.volume.load()) * v.gain);
  s32 left, right;
  Factors(x, v.pan.load(), &left, &right);
  const u32 end = v.loop ? std::min<u32>(v.loopEnd, static_cast<u32>(v.size)) : static_cast<u32>(v.size);
  int count = 0;
  const u64 limit = static_cast<u64>(end) << 12;
  if (v.position < limit) {
    const u64 frames = (limit - v.position + static_cast<u64>(v.step) - 1) / static_cast<u64>(v.step);
    count = static_cast<int>(std::min<u64>(frames, static_cast<u64>(n)));
  }
  const bool echo = v.echoDelay != 0 && !v.loop;
  if (count > 0 && echo) v.remainingEcho = v.echoDelay;
  // The voice's fields live in locals for the loop: the block's stores could otherwise alias them.
  u32 position = v.position;
  const u32 step = static_cast<u32>(v.step);
  s32 writeIndex = v.writeIndex;
  const s32 echoDelay = v.echoDelay;
  s16* const line = v.delayLine;
  const void* const data = v.data;
  const bool eightBit = v.eightBit != 0;
  auto sample = [data, eightBit](u32 index) -> s32 {
    if (eightBit) return static_cast<s32>(static_cast<const s8*>(data)[index]) * 256;
    return static_cast<const s16*>(data)[index];
  };
  s32 previous = v.previous;
  s32 current = sample(position >> 12);
  if (!echo && count > 0) {
    if (eightBit)
      InterpolateOneShot<true>(data, &position, step, end, count, &previous, &current, left, right, block);
    else
      InterpolateOneShot<false>(data, &position, step, end, count, &previous, &current, left, right, block);
  }
  for (int f = 0; echo && f < count; ++f) {
    const s32 fraction = static_cast<s32>(position & 4095);
    s32 s = ((4096 - fraction) * previous + fraction * current) >> 12;
    s /= 2;
    line[(writeIndex + echoDelay) % kEchoLineSamples] = static_cast<s16>(s / 2);
    s += line[writeIndex];
    line[writeIndex] = static_cast<s16>(line[writeIndex] / 2);
    writeIndex = (writeIndex + 1) % kEchoLineSamples;
    block[f * 2] = s * left / 1024;
    block[f * 2 + 1] = s * right / 1024;
    const u32 next = position + step;
    if ((next >> 12) != (position >> 12)) {
      previous = current;
      // Past the end nothing is read: the last frame's step may leave the data.
      if ((next >> 12) < end) current = sample(next >> 12);
    }
    position = next;
  }
  v.position = position;
  v.writeIndex = writeIndex;
  v.previous = static_cast<s16>(previous);
  *endOfStream = false;
  if (v.loop) {
    if ((v.position >> 12) >= v.loopEnd) v.position = static_cast<u32>(v.loopStart) << 12;
  } else if ((v.position >> 12) >= static_cast<u32>(v.size)) {
    v.data = nullptr;
    v.bankRow = -1;
    *endOfStream = true;
  }
  return count;
}

int AudioPlayback::GenerateSamplesOneShotReverb(int k, s32* block, int n, bool* endOfStream) {
  OneShotVoice& v = g_oneShot[k];
  if (v.remainingEcho <= 0) {
    v.remainingEcho = 0;
    *endOfStream = true;
    return 0;
  }
  if (v.loop) {
    std::memset(v.delayLine, 0, sizeof(v.delayLine));
    v.remainingEcho = 0;
    *endOfStream = true;
    return 0;
  }
  const s32 x = static_cast<s32>(static_cast<float>(v.volume.load()) * v.gain);
  s32 left, right;
  Factors(x, v.pan.load(), &left, &right);
  int f = 0;
  while (f < n && v.remainingEcho > 0) {
    const s32 s = v.delayLine[v.writeIndex];
    v.delayLine[v.writeIndex] = 0;
    v.writeIndex = (v.writeIndex + 1) % kEchoLineSamples;
    block[f * 2] = s * left / 1024;
    block[f * 2 + 1] = s * right / 1024;
    --v.remainingEcho;
    ++f;
  }
  *endOfStream = v.remainingEcho == 0;
  return f;
}

// One-shot and sequence-set operations.

void AudioPlayback::OsbPlay(int voice, int row, int sound) {
  if (!g_output.load() || voice < 0 || voice >= SOUND_ONESHOT_VOICES) return;
  OneShotRequest& q = g_oneShotRequests[voice];
  q.row = row;
  q.sound = sound;
  q.flags.fetch_or(kRequestStop | kRequestStart, std::memory_order_release);
}

void AudioPlayback::OsbStop(int voice) {
  if (voice < 0 || voice >= SOUND_ONESHOT_VOICES) return;
  g_oneShotRequests[voice].flags.fetch_or(kRequestStop);
}

void AudioPlayback::OsbSetVolume(int voice, int volume) {
  if (!g_output.load() || voice < 0 || voice >= SOUND_ONESHOT_VOICES) return;
  g_oneShot[voice].volume = std::clamp(volume, 0, 1024);
}

void AudioPlayback::OsbSetPan(int voice, int pan) {
  if (!g_output.load() || voice < 0 || voice >= SOUND_ONESHOT_VOICES) return;
  g_oneShot[voice].pan = (pan < -128 || pan > 128) ? 0 : pan;
}

void AudioPlayback::OsbSetFxLev(int voice, int level) {
  if (!g_output.load() || voice < 0 || voice >= SOUND_ONESHOT_VOICES) return;
  if (level < 0 || level > 100) level = 0;
  OneShotRequest& q = g_oneShotRequests[voice];
  q.echoDelay = level * kEchoMaxDelay / 100;
  q.flags.fetch_or(kRequestEcho, std::memory_order_release);
}

void AudioPlayback::MidPlay(int voice, int bank, int sound) {
  if (!g_output.load() || voice < 0 || voice >= SOUND_MIDI_VOICES || bank < 0 || bank >= SOUND_MIDI_SETS) return;
  const int set = g_midiBanks[bank].load();
  if (sound < 0 || sound >= MidiSetCount(set)) return;
  if (StageSet() == 1 && set == 1 && sound == 1) return;
  MidiRequest& q = g_midiRequests[voice];
  q.bank = bank;
  q.sound = sound;
  q.flags.fetch_or(kRequestStart, std::memory_order_release);
}

void AudioPlayback::MidStop(int voice) {
  if (voice < 0 || voice >= SOUND_MIDI_VOICES) return;
  g_midiRequests[voice].flags.fetch_or(kRequestStop);
}

void AudioPlayback::MidSetVolume(int voice, int volume) {
  if (!g_output.load() || voice < 0 || voice >= SOUND_MIDI_VOICES) return;
  OggSetVolume(kMidiVoiceBase + voice, volume);
}

void AudioPlayback::MidSetPan(int voice, int pan) {
  if (!g_output.load() || voice < 0 || voice >= SOUND_MIDI_VOICES) return;
  OggSetPan(kMidiVoiceBase + voice, pan);
}

void AudioPlayback::MidSetBank(int bank, int setId) {
  if (!g_output.load() || bank < 0 || bank >= SOUND_MIDI_SETS) return;
  for (int s = 0; s < SOUND_MIDI_SETS; ++s) {
    if (g_midiSets[s].id != setId) continue;
    g_midiBanks[bank] = (setId >= 68 && setId <= 71) ? 1 : s;
    return;
  }
}

namespace {

void PlayInterfaceSound(int sound, bool allowed) {
  MidiRequest& q = g_midiRequests[0];
  q.flags.fetch_or(kRequestStop);
  if (!g_output.load() || !allowed) return;
  q.bank = 0;
  q.sound = sound;
  q.flags.fetch_or(kRequestStart, std::memory_order_release);
}

}  // namespace

void AudioPlayback::MidPlayCursor() { PlayInterfaceSound(0, true); }
void AudioPlayback::MidPlayConfirm() { PlayInterfaceSound(1, !(StageSet() == 1 && g_midiBanks[0].load() == 1)); }
void AudioPlayback::MidPlayBack() { PlayInterfaceSound(3, true); }
void AudioPlayback::MidPlayNotice() { PlayInterfaceSound(12, true); }

bool AudioPlayback::MidLoadFinished() {
  if (g_loaderRunning.load()) return false;
  if (g_loaderThread) {
    JoinThreadHandle(g_loaderThread);
    g_loaderThread = nullptr;
  }
  return true;
}

// Sequence sets.

namespace {

struct SetSound {
  bool loop;
  s32 start;
  s32 end;
};

// Set 0: loop points in samples (end 0: to the end of the sound).
const SetSound kSet0[19] = {{true, 78490, 390426}, {true, 4900, 47261}, {true, 142010, 222812}, {true, 0, 0},
                            {true, 0, 0},          {true, 0, 0},        {true, 0, 0},           {false, 0, 0},
                            {false, 0, 0},         {false, 0, 0},       {false, 0, 0},          {false, 0, 0},
                            {true, 5370, 57656},   {true, 50930, 0},    {true, 0, 0},           {true, 0, 0},
                            {false, 0, 0},         {false, 0, 0},       {true, 4510, 36376}};

CVorbisDecoder* LoadSetSound(const char* name, const SetSound& s) {
  auto* d = new CVorbisDecoder();
  if (!name || !name[0]) return d;
  if (g_soundArchive) {
    d->LoadFileFromContainer(g_soundArchive, name, s.loop, s.start, s.end);
  } else {
    char path[CApplication::kPathSize];
    if (const char* full = GetApplication()->CustomPath(name, path)) d->LoadFile(full, s.loop, s.start, s.end);
  }
  return d;
}

}  // namespace

void AudioPlayback::SetMidiSet1Names(const char* const* names, int count) {
  for (int k = 0; k < 17; ++k) g_set1Names[k] = (names && k < count) ? names[k] : nullptr;
}

void AudioPlayback::InitMidiSets() {
  for (int s = 0; s < SOUND_MIDI_SETS; ++s) {
    g_midiBanks[s] = 0;
    g_midiSets[s].id = 67 + s;
  }
  g_loaderRunning = 1;
}

void AudioPlayback::LoadMidiSets() {
  if (g_setsLoaded.exchange(1)) return;
  for (auto& b : g_midiBanks) b = 0;
  char name[64];
  MidiSet& set0 = g_midiSets[0];
  for (int k = 0; k < 19; ++k) {
    std::snprintf(name, sizeof(name), "MIDI/e_se_seq/e_se%03d.ogg", k);
    set0.decoders[k] = LoadSetSound(name, kSet0[k]);
    set0.count.store(k + 1, std::memory_order_release);
  }
  MidiSet& set1 = g_midiSets[1];
  for (int k = 0; k < 17; ++k) {
    const bool loop = k == 3 || k == 6 || k == 12 || k == 13;
    set1.decoders[k] = LoadSetSound(g_set1Names[k], {loop, 0, 0});
    set1.count.store(k + 1, std::memory_order_release);
  }
  MidiSet& set5 = g_midiSets[5];
  for (int k = 0; k < 16; ++k) {
    std::snprintf(name, sizeof(name), "MIDI/sys_se/e_s%03d.ogg", k);
    set5.decoders[k] = LoadSetSound(name, {false, 0, 0});
    set5.count.store(k + 1, std::memory_order_release);
  }
}

u32 AudioPlayback::MidiSetLoaderThread(void*) {
  LoadMidiSets();
  g_loaderRunning = 0;
  ThreadExitHook();
  return 0;
}

void AudioPlayback::FreeMidiSets() {
  // Sequence rows may still hold set decoders.
  for (int id = kMidiVoiceBase; id < kOneShotVoiceBase; ++id) g_vorbis[id].decoder = nullptr;
  for (MidiSet& s : g_midiSets) {
    const int n = s.count.exchange(0);
    for (int k = 0; k < n; ++k) {
      delete s.decoders[k];
      s.decoders[k] = nullptr;
    }
  }
  g_setsLoaded = 0;
}
