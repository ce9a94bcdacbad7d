// Sound effects: the one entry every effect of the game is played through, and the sound-effect tasks
// (ids 563 to 662) that own one sound each, take a channel for it, follow the listener for volume and pan,
// react to pause, freeze and event-camera changes, and leave a snapshot of each frame for the frame replay.
// The channel layer reads and writes the fields that say who holds a channel.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct SoundChannel;
struct SoundStreamSlot;
struct SoundListenerRecord;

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

constexpr TaskId kTaskIdSoundEffectFirst = 563;
constexpr TaskId kTaskIdSoundEffectLast = 662;
constexpr s32 kSoundEffectTaskFlags = 0x38;  // runs while paused, frozen and in event-camera mode

// SoundReplayAction: what a recorded frame does to its sound when replayed.
enum SoundReplayAction : s32 {
  kSoundReplayRestart = 0,
  kSoundReplayUpdate = 1,
  kSoundReplayStop = 2,
  kSoundReplayNone = 3,
};

// What a sound-effect task recorded of one frame for the frame replay.
struct SoundSnapshot {
  s32 action;                   // SoundReplayAction
  SoundEffectTaskRecord* task;  // may be gone by the time the frame is replayed: never followed
  s32 value;
  s32 kind;
  s32 bankRow;
  s32 soundNumber;
  s32 volume;
  s32 pan;
  s32 third;
  SoundSourceBlock source;
  SoundChannel* oneShotLink;
  SoundChannel* sequenceLink;
  SoundStreamSlot* streamLink;
  const SoundEntry* entry;
  s32 reserved[2];
};
static_assert(sizeof(SoundSnapshot) == 120);

// The deferred display entry that carries a snapshot.
struct SoundSnapshotEntry {
  DisplayEntry header;
  SoundSnapshot* snapshot;  // null when there was no room for it
};
static_assert(sizeof(SoundSnapshotEntry) == 80);

// Plays a sound effect. Types 1 and 2 and kinds 0, 2 and 3 play at once on fixed channels; anything else
// becomes a sound-effect task under the parent (null: the flow task 6). The unused argument is kept for
// the callers' shape. Null when played at once, when no id is free, for a refused kind, number or value,
// and for an entry that ends by itself.
SoundEffectTaskRecord* soundPlayEffect(s32 type, TaskRecord* parent, s32 unused, s32 kind, s32 number, s32 value);
// Moves the task's sound to the position (null: where it was) and recomputes how it lies to the listener.
void soundSourceUpdate(SoundEffectTaskRecord* task, const float* position);

// The state a task takes this frame from its status, flags and the listener (null: the listener task's).
s32 soundEffectChooseState(const SoundEffectTaskRecord* task, const SoundListenerRecord* listener);
// The task's callbacks and the snapshot entry's, for those who drive them directly.
void soundEffectExec(TaskRecord* task);
void soundEffectDestroy(TaskRecord* task);
void soundSnapshotReplay(DisplayEntry* entry);
void soundSnapshotRelease(DisplayEntry* entry);
// 1 when the sound records no snapshot.
s32 soundSnapshotSkipped(s32 kind, s32 number, s32 value);
