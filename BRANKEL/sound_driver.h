// The console sound-driver calls over the edition's mixer: one-shot banks decoded at load into ready PCM,
// one-shot and sequence-set channels, levels, pans and effect levels, and the bank transfer records.
#pragma once

#include <atomic>

#include "HOST/base/types.h"

// One decoded sound of a one-shot bank.
struct SoundBankEntry {
  void* data = nullptr;  // owned: 16-bit samples, or bytes for 8-bit sounds; null for format 3
  s32 count = 0;
  s32 rate = 0;
  s32 format = 0;  // 0 16-bit, 1 8-bit, 2 ADPCM (stored expanded to 16-bit), 3 no data
  u8 loop = 0;
  u16 loopStart = 0;
  u16 loopEnd = 0;
  float gain = 0.0f;
};

struct SoundBankRow {
  s32 count = 0;
  SoundBankEntry* entries = nullptr;
  // Set while the main thread replaces the row; the audio thread starts none of its sounds meanwhile.
  std::atomic<u8> replacing{0};
};

// Bank transfer record (made for the game's loader).
struct SoundTransfer {
  u32 source;
  u32 size;
  u32 word2;
  u32 word3;
};
static_assert(sizeof(SoundTransfer) == 16, "transfer record");

struct SoundDriverStatus {
  s32 state;
  s32 reserved[3];
};

constexpr s32 kSoundDriverBadSound = 0x3000001;
constexpr u32 kTagOneShotBank = 0x42534F53;  // "SOSB"
constexpr u32 kTagMidiBank = 0x42534D53;     // "SMSB"

SoundBankRow& SoundDriverBankRow(int row);

// Decoding of the one-shot bank fields, shared with the tools and tests that write banks.
s32 SoundDriverRateFromPitch(u16 pitch);
float SoundDriverGainFromVolume(u8 volume);
// Decodes count samples of 4-bit ADPCM (two per byte, low nibble first) from count / 2 bytes.
void SoundDriverDecodeAdpcm(const u8* in, s32 count, s16* out);
// The mixer volume for a driver level (127 full).
s32 SoundDriverLevelToVolume(s32 level);

s32 SoundDriverInit();
s32 SoundDriverExit();
s32 SoundDriverRequest(SoundTransfer* transfer, u32 tag, s32 slot, s32 value);
// The bank lies at bank and is size bytes long; sounds whose header or data reach past it are refused.
s32 SoundDriverLoadOneShotBank(s32 row, const void* bank, u32 size);
s32 SoundDriverFreeOneShotBank(s32 row);
s32 SoundDriverPlayOneShot(s32 voice, s32 row, s32 sound);
s32 SoundDriverStopOneShot(s32 voice);
s32 SoundDriverSetOneShotVolume(s32 voice, s8 level);
s32 SoundDriverSetOneShotPan(s32 voice, s8 pan);
s32 SoundDriverSetOneShotFxLevel(s32 voice, s8 level);
s32 SoundDriverPlayMidi(s32 voice, u8 bank, u8 sound);
s32 SoundDriverStopMidi(s32 voice);
s32 SoundDriverSetMidiVolume(s32 voice, s8 level);
s32 SoundDriverSetMidiPan(s32 voice, s8 pan);
s32 SoundDriverGetMidiStatus(s32 voice, SoundDriverStatus* status);
s32 SoundDriverGetOneShotStatus(s32 voice, SoundDriverStatus* status);
s32 SoundDriverIsLoaded(SoundTransfer* transfer, s32* result);
s32 SoundDriverAllocTransfer(SoundTransfer** record);
s32 SoundDriverSetupTransfer(SoundTransfer* record, u32 source, u32 size, u32 word2, u32 word3);
SoundTransfer* SoundDriverFreeTransfer(SoundTransfer* record);

s32 SoundDriverReleaseMidiVoice(s32 voice);
s32 SoundDriverSetMidiParam(s32 voice, s32 param, s32 value);
s32 SoundDriverSetOneShotParam(s32 voice, s32 param, s32 value);
s32 SoundDriverStartUpCheck();
s32 SoundDriverSetUp();
s32 SoundDriverReleaseOneShotVoice(s32 voice);
s32 SoundDriverReleaseMidiPlayer(s32 player);
s32 SoundDriverSetOutputMode(s32 mode);
s32 SoundDriverPrepareOutputMode(s32 mode);
s32 SoundDriverSetMidiFxLevel(s32 voice, s8 level);
s32 SoundDriverIsBusy();
s32 SoundDriverFlushRequest();
