// Sound channels, banks and streams over the sound driver: which sound task holds which voice of the sound
// driver and which stream handle, how a newcomer takes a channel from its holder, the balance between
// music and effects, the effect level, the output mode, stopping everything at once, and the start of an
// enemy sound bank's load.
#pragma once

#include "HOST/base/types.h"

struct TaskRecord;
struct SoundEffectTaskRecord;
struct SoundTransfer;
struct MusicPlayerRecord;

// A voice of the sound driver (one-shot or sequence) and the sound task that holds it.
struct SoundChannel {
  s32 voice;
  SoundEffectTaskRecord* owner;  // null while free
};
static_assert(sizeof(SoundChannel) == 8);

// A stream handle of the stream library: 0 the music stream, 1 the voice stream, 2 the effect stream.
struct SoundStreamSlot {
  s32 handle;
  s32 inUse;
  TaskRecord* owner;
};
static_assert(sizeof(SoundStreamSlot) == 12);

constexpr s32 kSoundGroupCount = 19;  // groups 0..18
constexpr s32 kSoundGroupStream = 18;
constexpr s32 kBalanceLevelCount = 17;  // levels 0..16
constexpr s32 kBalanceLevelDefault = 8;
constexpr s32 kStreamFarVolume = -280;
constexpr s32 kStreamSlotMusic = 0;
constexpr s32 kStreamSlotVoice = 1;
constexpr s32 kStreamSlotEffect = 2;

// One row of the balance table. Effect volumes are sound-driver levels (127 full); the others stream
// decibels x 10 (0 full, -999 silent).
struct SoundBalanceRow {
  s32 fxNear;
  s32 fxFar;
  s32 streamNear;
  s32 music;
  s32 voice;
};
extern const SoundBalanceRow soundBalanceTable[kBalanceLevelCount];

// The balance values in force.
struct SoundBalance {
  s32 fxNear;
  s32 fxFar;
  s32 streamNear;
  s32 streamFar;  // always kStreamFarVolume
  s32 music;
  s32 voice;
};
extern SoundBalance soundBalance;

// The channel an alternating group takes next (groups 8, 15, 16, 17); null for the other groups.
SoundChannel* soundGroupToggle(s32 group);
// Points every toggle at the first channel of its pair and the balance at the default level.
void soundChannelsReset();

// Makes balance row `level` (0 to 16) the current balance; nothing without the music state task.
void soundApplyVolumeLevel(s32 level);
// The effect level of every one-shot voice and of sequence voices 1..7; nothing without the listener.
void soundSetFxLevel(s32 level);
// Output mode 0 or 1 (-1: the platform's); also written to the save record's sound-output byte.
void soundSetOutputMode(s32 mode);
// Sends the output code of the platform's mode for flag 0 or 1.
void soundOutputModeRefresh(s32 flag);
// Gives the task the channel of its entry's group, taking it from its holder unless that is protected.
void soundChannelAssign(SoundEffectTaskRecord* task);
// Stops the task's voice and frees its channel.
void soundChannelRelease(SoundEffectTaskRecord* task);
// Stops every effect; sequence channel 0 and the music and voice streams go on.
void soundStopAll();
// soundStopAll, and the music and the radio stopped.
void soundStopAllAndMusic();
// Starts the loader task 7 under task 26 for an enemy sound bank; types 11..14 load into bank slots 2..5.
// Null without task 26.
TaskRecord* enemySoundBankLoad(s32 type, s32 file);
// 1 once the sound driver reports the bank transfer complete; 0 for a null transfer.
s32 soundBankIsLoaded(SoundTransfer* transfer);
// The player's frame counter modulo 30.
s32 musicChoiceValue(const MusicPlayerRecord* player);
