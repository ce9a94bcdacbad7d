// The sound-effect tasks' records: the rows of the sound-entry tables and the record of a task that owns one
// sound, takes a channel for it and follows the listener. The channel layer reads and writes the fields
// that say who holds a channel.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct SoundChannel;
struct SoundStreamSlot;

// SoundChannelKind: word 0 of a SoundEntry.
enum SoundChannelKind : s32 {
  kSoundKindOneShot = 0,
  kSoundKindSequence = 1,
  kSoundKindStream = 2,
};

// One row of a sound-entry table.
struct SoundEntry {
  s32 channelKind;     // SoundChannelKind
  s32 group;           // channel group 0..18
  float maxDistance;   // -1: not positional
  float farFraction;   // at (1 - f) x maximum and beyond: the far volume
  float nearFraction;  // at n x maximum and nearer: the near volume
  s32 repeatCount;     // -1: without end
  s32 endMode;         // 0 the task stays and is marked finished; 1 the task kills itself
};
static_assert(sizeof(SoundEntry) == 28);

// Where a sound source is and how it lies to the listener.
struct SoundSourceBlock {
  float position[3];
  float movement[3];
  float movementLength;
  float toSource[3];
  float distance;
  float horizontalDistance;
  s32 angle;  // 16-bit units 0..0xFFFF
  s32 angleDifference;
  s32 side;  // -1, 0 or 1
};
static_assert(sizeof(SoundSourceBlock) == 60);

// Tasks 563..662.
struct SoundEffectTaskRecord {
  TaskRecord task;
  s32 state;
  TaskRecord* owner;
  s32 type;
  s32 ownId;
  s32 value;
  s32 kind;
  s32 framesSinceStart;
  s32 fullScale;
  s32 pauseProof;
  s32 eventOnly;
  s32 eventProof;
  s32 protectedFlag;  // the holder keeps its channel against newcomers
  s32 status;
  s32 repeatLeft;
  s32 inRange;
  s32 finished;
  s32 playing;
  s32 paused;
  s32 eventMuted;
  s32 bankRow;
  s32 soundNumber;
  s32 volume;
  s32 pan;
  s32 third;
  s32 playCount;
  SoundSourceBlock previousSource;
  SoundSourceBlock source;
  // At most one link is set.
  SoundChannel* oneShotLink;
  SoundChannel* sequenceLink;
  SoundStreamSlot* streamLink;
  const SoundEntry* entry;
};
static_assert(offsetof(SoundEffectTaskRecord, protectedFlag) == 152 &&
              offsetof(SoundEffectTaskRecord, previousSource) == 208 &&
              offsetof(SoundEffectTaskRecord, oneShotLink) == 328 && sizeof(SoundEffectTaskRecord) == 344);
