/*
 * Decodes one-shot sound banks into PCM and passes voice calls on to AudioPlayback. A bank load
 * arrives through SoundDriverRequest, makes the voices let go of the row, frees the old sounds,
 * decodes the new ones and publishes them; play calls then name a sound by row and index. The
 * row's replacing flag and each voice's bankRow form the handshake with the audio thread, and PCM
 * is freed only after no voice holds the row.
 */
#include "BRANKEL/sound_driver.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/sound_xaudio2.h"
#include "HOST/base/report.h"

namespace {

SoundBankRow g_rows[SOUND_ONESHOT_BANKS];

// 4-bit ADPCM of the sound processors: difference and step-scale tables of the published codec.
constexpr int kAdpcmDiff[16] = {1, 3, 5, 7, 9, 11, 13, 15, -1, -3, -5, -7, -9, -11, -13, -15};
// Factors in 256ths: 230 shrinks the step by about a tenth, 614 multiplies it by about 2.4.
constexpr int kAdpcmScale[8] = {230, 230, 230, 230, 307, 409, 512, 614};

u16 Read16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before the shift so that it cannot run into the sign bit.
// Reading byte by byte also works at unaligned addresses.
u32 Read32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }

// When this is false, the caller may change the voice records directly.
bool AudioThreadRuns() {
  CSoundXAudio2* out = AudioPlayback::Output();
  return out && out->IsInitialized() && out->HasThread();
}

// Makes every one-shot voice let go of the row before its PCM goes. With the audio thread running the
// voices are asked to stop (their queued audio is dropped so the thread reaches them at once) and the
// call waits until none holds the row; without it nothing else touches the voices.
void ReleaseRowVoices(int row) {
  SoundBankRow& r = g_rows[row];
  // Raised before the voices are examined; otherwise a new voice could take the row after the
  // loops below had passed it.
  r.replacing.store(1);
  for (int k = 0; k < SOUND_ONESHOT_VOICES; ++k) {
    OneShotRequest& q = AudioPlayback::OneShotRequestRecord(k);
    // A start that is still pending does not show in bankRow yet, so it has to be withdrawn
    // separately.
    if ((q.flags.load() & kRequestStart) && q.row == row) q.flags.fetch_and(~kRequestStart);
  }
  if (!AudioThreadRuns()) {
    for (int k = 0; k < SOUND_ONESHOT_VOICES; ++k) {
      OneShotVoice& v = AudioPlayback::OneShot(k);
      if (v.bankRow.load() == row) {
        v.data = nullptr;
        v.bankRow = -1;
      }
    }
    return;
  }
  CSoundXAudio2* out = AudioPlayback::Output();
  // Each voice is asked to stop once; later passes only wait for it.
  bool asked[SOUND_ONESHOT_VOICES] = {};
  for (;;) {
    bool held = false;
    for (int k = 0; k < SOUND_ONESHOT_VOICES; ++k) {
      if (AudioPlayback::OneShot(k).bankRow.load() != row) continue;
      held = true;
      if (!asked[k]) {
        asked[k] = true;
        AudioPlayback::OneShotRequestRecord(k).flags.fetch_or(kRequestStop);
        out->Stop(kOneShotVoiceBase + k);
      }
    }
    // Leaves only after a full pass in which no voice held the row. The wait depends on the audio
    // thread clearing bankRow, so this must not run on that thread.
    if (!held) return;
    YieldThread();
  }
}

void FreeRowEntries(SoundBankRow& r) {
  // Every sound is allocated as a u8 array, whatever its format, and has to be deleted as one.
  for (int i = 0; i < r.count; ++i) delete[] static_cast<u8*>(r.entries[i].data);
  delete[] r.entries;
  r.entries = nullptr;
  r.count = 0;
}

}  // namespace

SoundBankRow& SoundDriverBankRow(int row) { return g_rows[row]; }

// The low 10 bits are a fraction on top of an implied 1024, and bits 11 to 14 are a signed octave.
// Pitch 0 gives 44100, 0x0800 gives 88200, and 0x7800 (octave -1) gives 22050.
s32 SoundDriverRateFromPitch(u16 pitch) {
  const s64 f = pitch & 0x3FF;
  int octave = (pitch >> 11) & 0xF;
  if (octave >= 8) octave -= 16;
  // Octaves above 4 pass 32 bits in the console's arithmetic; here they are computed wide and capped.
  s64 rate = (f | 0x400) * 44100;
  rate = octave >= 0 ? rate << octave : rate >> -octave;
  rate >>= 10;
  return static_cast<s32>(rate > 0x7FFFFFFF ? 0x7FFFFFFF : rate);
}

// Each step is 3 dB: 15 gives gain 1.0, 14 about 0.71, and 0 gives -45 dB, which is quiet but not
// silent.
float SoundDriverGainFromVolume(u8 volume) {
  const int v = volume & 15;
  return std::pow(10.0f, static_cast<float>(3 * v - 45) / 20.0f);
}

// Each nibble moves the predictor by a share of the current step and then rescales the step. From
// the start, nibble 7 adds 127 x 15 / 8 = 238 and raises the step to 304.
void SoundDriverDecodeAdpcm(const u8* in, s32 count, s16* out) {
  s32 predictor = 0;
  s32 step = 127;
  for (s32 i = 0; i < count / 2 * 2; ++i) {
    const int nibble = (i & 1) ? (in[i / 2] >> 4) : (in[i / 2] & 15);
    predictor += step * kAdpcmDiff[nibble] / 8;
    if (predictor > 32767) predictor = 32767;
    if (predictor < -32768) predictor = -32768;
    step = (step * kAdpcmScale[nibble & 7]) >> 8;
    // Without this floor, a run of small nibbles would shrink the step to zero, and multiplying
    // could never bring it back.
    if (step < 127) step = 127;
    if (step > 24576) step = 24576;
    out[i] = static_cast<s16>(predictor);
  }
  // An odd count has no nibble for its last sample: it repeats the one before.
  if (count & 1) out[count - 1] = count > 1 ? out[count - 2] : 0;
}

// The two special levels do not follow the line: the formula would give 1019 for 127 and 269 for
// -60. Level 0 gives 509.
s32 SoundDriverLevelToVolume(s32 level) {
  if (level == 127) return 1024;
  if (level == -60) return 128;
  return static_cast<s32>(static_cast<float>(level + 127) * 1024.0f / 255.0f);
}

s32 SoundDriverInit() {
  AudioPlayback::InitAudioPlayback();
  // The rows are emptied without freeing anything, so SoundDriverExit must run before a repeated
  // initialisation.
  for (SoundBankRow& r : g_rows) {
    r.count = 0;
    r.entries = nullptr;
    r.replacing = 0;
  }
  return 0;
}

s32 SoundDriverExit() {
  // The rows go before the shutdown because freeing them still uses the voice records and may need
  // the audio thread to release them.
  for (int row = 0; row < SOUND_ONESHOT_BANKS; ++row) SoundDriverFreeOneShotBank(row);
  AudioPlayback::Shutdown();
  return 0;
}

s32 SoundDriverRequest(SoundTransfer* transfer, u32 tag, s32 slot, s32 value) {
  if (tag == kTagOneShotBank) {
    if (!ZT_CHECK(transfer != nullptr)) return 0;
    // The record carries a 32-bit console address, which must be translated before it can be read.
    const void* bank = TranslateConsolePtr(reinterpret_cast<const void*>(static_cast<uintptr_t>(transfer->source)));
    SoundDriverLoadOneShotBank(slot, bank, transfer->size);
  } else if (tag == kTagMidiBank) {
    AudioPlayback::MidSetBank(slot, value);
  }
  return 0;
}

s32 SoundDriverFreeOneShotBank(s32 row) {
  if (!ZT_CHECK(row >= 0 && row < SOUND_ONESHOT_BANKS)) return 0;
  SoundBankRow& r = g_rows[row];
  ReleaseRowVoices(row);
  FreeRowEntries(r);
  r.replacing.store(0);
  return 0;
}

// The word at byte 12 is the sound count, and a table of 32-bit offsets starts at byte 16. The old
// sounds are gone before the new bank is checked, so a refused bank leaves the row empty. A single
// refused sound only leaves its own entry without data.
s32 SoundDriverLoadOneShotBank(s32 row, const void* bank, u32 size) {
  if (!ZT_CHECK(row >= 0 && row < SOUND_ONESHOT_BANKS)) return 0;
  SoundBankRow& r = g_rows[row];
  ReleaseRowVoices(row);
  FreeRowEntries(r);
  const u8* b = static_cast<const u8*>(bank);
  if (!ZT_CHECK_TEXT(b && size >= 16, "bank header within the transfer size")) {
    // Each early return has to lower the flag, or the audio thread would go on refusing this row.
    r.replacing.store(0);
    return 0;
  }
  const u32 n = Read32(b + 12);
  // Dividing the size avoids the overflow that multiplying a huge count by 4 could cause. A
  // 100-byte bank has room for at most 21 offsets.
  if (!ZT_CHECK_TEXT(n <= (size - 16) / 4, "sound count within the transfer size")) {
    r.replacing.store(0);
    return 0;
  }
  auto* entries = new SoundBankEntry[n ? n : 1];
  for (u32 i = 0; i < n; ++i) {
    SoundBankEntry& e = entries[i];
    // The entry stays at format 3 until its data has passed the checks, so a skipped sound plays
    // nothing and the later sounds keep their numbers.
    e.format = 3;
    const u64 header = 4 + static_cast<u64>(Read32(b + 16 + 4 * i));
    // The last field read is the 16-bit count at byte 48, so the header needs 50 bytes.
    if (!ZT_CHECK_TEXT(header + 50 <= size, "sound header within the transfer size")) continue;
    const u8* h = b + header;
    const u16 flags = Read16(h);
    // The low three flag bits extend the offset to 19 bits: flags 0x0102 with low word 0x3000 give
    // 0x23000, and the same flags select format 2 without a loop.
    const u32 dataOffset = (static_cast<u32>(flags & 7) << 16) + Read16(h + 2);
    const s32 format = (flags >> 7) & 3;
    e.loop = (flags >> 9) & 1;
    e.loopStart = Read16(h + 4);
    e.loopEnd = Read16(h + 6);
    e.count = Read16(h + 48);
    e.rate = SoundDriverRateFromPitch(Read16(h + 12));
    e.gain = SoundDriverGainFromVolume(h[19] & 15);
    // Keeps the loop end within the decoded samples.
    if (e.loopEnd > e.count) e.loopEnd = static_cast<u16>(e.count);
    // Size of the data in the bank, not after decoding: 1000 samples take 2000, 1000 or 500 bytes
    // in formats 0, 1 and 2.
    const u64 bytes = format == 0   ? static_cast<u64>(e.count) * 2
                      : format == 1 ? e.count
                      : format == 2 ? e.count / 2
                                    : 0;
    if (format == 3) continue;
    if (!ZT_CHECK_TEXT(dataOffset + bytes <= size, "sound data within the transfer size")) {
      e.count = 0;
      continue;
    }
    e.format = format;
    if (format == 1) {
      auto* pcm = new u8[e.count ? e.count : 1];
      std::memcpy(pcm, b + dataOffset, e.count);
      e.data = pcm;
    } else {
      // ADPCM needs the same room as 16-bit sound because it is stored expanded.
      auto* pcm = new u8[e.count ? static_cast<size_t>(e.count) * 2 : 2];
      if (format == 0) {
        std::memcpy(pcm, b + dataOffset, static_cast<size_t>(e.count) * 2);
      } else {
        SoundDriverDecodeAdpcm(b + dataOffset, e.count, reinterpret_cast<s16*>(pcm));
      }
      e.data = pcm;
    }
  }
  r.entries = entries;
  r.count = static_cast<s32>(n);
  // Lowered last: an audio thread that sees 0 here also sees the new entries and count.
  r.replacing.store(0);
  return 0;
}

s32 SoundDriverPlayOneShot(s32 voice, s32 row, s32 sound) {
  if (row < 0 || row >= SOUND_ONESHOT_BANKS) return kSoundDriverBadSound;
  const SoundBankRow& r = g_rows[row];
  if (sound < 0 || sound >= r.count) return kSoundDriverBadSound;
  // A sound without data is accepted silently; only a row or index out of range returns the error
  // code.
  if (r.entries[sound].format == 3 || !r.entries[sound].data) return 0;
  AudioPlayback::OsbPlay(voice, row, sound);
  return 0;
}

s32 SoundDriverStopOneShot(s32 voice) {
  AudioPlayback::OsbStop(voice);
  return 0;
}

s32 SoundDriverSetOneShotVolume(s32 voice, s8 level) {
  AudioPlayback::OsbSetVolume(voice, SoundDriverLevelToVolume(level));
  return 0;
}

s32 SoundDriverSetOneShotPan(s32 voice, s8 pan) {
  AudioPlayback::OsbSetPan(voice, pan);
  return 0;
}

s32 SoundDriverSetOneShotFxLevel(s32 voice, s8 level) {
  AudioPlayback::OsbSetFxLev(voice, level);
  return 0;
}

s32 SoundDriverPlayMidi(s32 voice, u8 bank, u8 sound) {
  AudioPlayback::MidPlay(voice, bank, sound);
  return 0;
}

s32 SoundDriverStopMidi(s32 voice) {
  AudioPlayback::MidStop(voice);
  return 0;
}

s32 SoundDriverSetMidiVolume(s32 voice, s8 level) {
  AudioPlayback::MidSetVolume(voice, SoundDriverLevelToVolume(level));
  return 0;
}

s32 SoundDriverSetMidiPan(s32 voice, s8 pan) {
  AudioPlayback::MidSetPan(voice, pan);
  return 0;
}

s32 SoundDriverGetMidiStatus(s32, SoundDriverStatus* status) {
  if (status) status->state = 1;
  return 0;
}

s32 SoundDriverGetOneShotStatus(s32, SoundDriverStatus* status) {
  if (status) status->state = 1;
  return 0;
}

s32 SoundDriverIsLoaded(SoundTransfer*, s32* result) {
  // One-shot banks are decoded inside SoundDriverRequest, so there is no pending load to report
  // for them.
  if (result) *result = 1;
  return 0;
}

// The caller owns the record and gives it back through SoundDriverFreeTransfer.
s32 SoundDriverAllocTransfer(SoundTransfer** record) {
  if (record) *record = new SoundTransfer{};
  return 0;
}

s32 SoundDriverSetupTransfer(SoundTransfer* record, u32 source, u32 size, u32 word2, u32 word3) {
  if (record) *record = {source, size, word2, word3};
  return 0;
}

// Returns null so the caller can clear its pointer in the same statement; a null record is
// accepted.
SoundTransfer* SoundDriverFreeTransfer(SoundTransfer* record) {
  delete record;
  return nullptr;
}

s32 SoundDriverReleaseMidiVoice(s32) { return 0; }
s32 SoundDriverSetMidiParam(s32, s32, s32) { return 0; }
s32 SoundDriverSetOneShotParam(s32, s32, s32) { return 0; }
s32 SoundDriverStartUpCheck() { return 0; }
s32 SoundDriverSetUp() { return 0; }
s32 SoundDriverReleaseOneShotVoice(s32) { return 0; }
s32 SoundDriverReleaseMidiPlayer(s32) { return 0; }
s32 SoundDriverSetOutputMode(s32) { return 0; }
s32 SoundDriverPrepareOutputMode(s32) { return 0; }
s32 SoundDriverSetMidiFxLevel(s32, s8) { return 0; }
s32 SoundDriverIsBusy() { return 0; }
s32 SoundDriverFlushRequest() { return 0; }
