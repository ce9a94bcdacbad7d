// The stream layer the music player plays through: thin calls over the stream library's handles that
// refuse what the library must not see (a missing slot or entry, names longer than 12 characters).
#pragma once

#include "HOST/base/types.h"

struct SoundStreamSlot;

constexpr s32 kStreamNameMax = 12;
constexpr s32 kStreamStatusIdle = 0;
constexpr s32 kStreamStatusEnded = 5;

// A file a stream plays: an AFS file (partition, file) or a loose file by name.
struct SoundStreamEntry {
  s32 partition;  // -1: none
  s32 file;       // -1: none
  char name[16];  // zero-terminated, at most 12 characters; empty: none
};
static_assert(sizeof(SoundStreamEntry) == 24);

// What the stream library reports of a stream.
struct SoundStreamStatus {
  s32 first;
  s32 state;  // 5: the stream ended
  s32 valid;  // 0: nothing reported
  s32 position[2];
  s32 info[3];
  float values[4];
};
static_assert(sizeof(SoundStreamStatus) == 48);

// Each answers 0 for a null slot; otherwise 1 unless said.
s32 streamStop(SoundStreamSlot* slot);
// 1 when the stream is idle or ended, or the library says it is ready.
s32 streamIsSettled(SoundStreamSlot* slot);
// 0 for a null entry and a name that is empty or longer than 12 characters.
s32 streamQueueFile(SoundStreamSlot* slot, const SoundStreamEntry* entry);
// how 0: the entry's file by name; 1: the entry's AFS file; 2: the queue. 0 for other values and for an
// entry that cannot be played that way.
s32 streamStart(SoundStreamSlot* slot, const SoundStreamEntry* entry, s32 how);
s32 streamSetVolume(SoundStreamSlot* slot, s32 volume);
s32 streamSetPan(SoundStreamSlot* slot, s32 channel, s32 pan);
// on must be 0 or 1.
s32 streamPause(SoundStreamSlot* slot, s32 on);
s32 streamSetOption(SoundStreamSlot* slot, s32 value);
s32 streamSetOption2(SoundStreamSlot* slot, s32 value);
// The library's answer.
s32 streamIsPrepared(SoundStreamSlot* slot);
// Writes the reset values; 0 for a null record.
s32 streamStatusReset(SoundStreamStatus* status);
// The stream information of this platform: none (answers 0, the record unchanged).
s32 streamInfoQuery(SoundStreamSlot* slot, SoundStreamStatus* status);
