/*
 * Starts each requested sound either at once on a fixed voice or as a task that runs a small state
 * machine every frame. The task's exec step reads the voice's status, works out whether plays are
 * left and whether the source is in range, picks one state number from these and the listener's
 * flags, acts on it, then records a snapshot. Replaying a snapshot drives the recorded channel
 * directly, with volume and pan worked out again for the current listener. Distance and angle
 * change only in soundSourceUpdate, so owners of positional sounds must keep calling it.
 */
#include "SRCGAME/framework/soundEffect.h"

#include <cmath>

#include "BRANKEL/adxt.h"
#include "BRANKEL/sound_driver.h"
#include "HOST/base/report.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/soundEntryData.h"
#include "SRCGAME/framework/soundStream.h"
#include "SRCGAME/framework/soundTasks.h"

namespace {

constexpr s32 kFullLevel = 127;
constexpr s32 kFixedNear = 127;
constexpr s32 kFixedFar = -60;
constexpr s32 kFixedStreamNear = 0;
constexpr s32 kFixedStreamFar = -280;
// Lowest near volume in balanced mode. It is applied after the turn-down, so a near level of 0
// lowered by 50 ends at -40, not -50.
constexpr s32 kNearFloor = -40;
constexpr s32 kLoweredBy = 50;
constexpr s32 kReplayLoweredBy = 147;
constexpr s32 kReplayNearAboveFar = 20;
constexpr s32 kSilentBalanceLevel = 16;
constexpr s32 kEventMutedVolume = -60;
constexpr s32 kEventSoundStage = 5;
constexpr s32 kPanFull = 127;
// The stream library pans from -15 to 15, while driver voices use the 127 scale, so the same angle
// needs a different full value.
constexpr s32 kPanFullStream = 15;
constexpr s32 kQuarterTurn = 0x4000;
constexpr s32 kHalfTurn = 0x8000;
constexpr s32 kFullTurn = 0x10000;
// Sounds of kind 17 are timed by this frame count instead of by the driver's status; see StatusOf.
constexpr s32 kSequencePlayingFrames = 450;
constexpr s32 kThirdParam = 2;  // the voice parameter the third value goes to
// Maps the caller's number for the streamed kind to the row and file really used: number 0 plays
// 3, number 2 plays 0.
constexpr s32 kStreamNumbers[5] = {3, 4, 0, 1, 2};

// Without the listener task every sound behaves as with a listener that has not started yet.
const SoundListenerRecord& ListenerOf() {
  // Static because a reference to it is returned; it has to outlive the call.
  static const SoundListenerRecord none{};
  const SoundListenerRecord* listener = soundListener();
  return listener ? *listener : none;
}

bool Endless(const SoundEntry* e) { return e->repeatCount == -1; }
bool Positional(const SoundEntry* e) { return e->maxDistance != -1.0f; }

// The two sounds that play turned down against the others.
bool Lowered(s32 kind, s32 number) { return (kind == 16 && number == 18) || (kind == 17 && number == 4); }
// The one sound that keeps its channel through an event transition and is only turned down, and
// only in that stage.
bool EventSound(const SoundEffectTaskRecord* t) {
  return t->kind == 16 && t->soundNumber == 47 && sceneRecordStage() == kEventSoundStage;
}

// Limits before narrowing: without it a value such as 147 would wrap to a negative level in the
// s8.
s8 Level(s32 value) { return static_cast<s8>(value < -127 ? -127 : value > 127 ? 127 : value); }

// Recomputes how the source lies to the listener from the position in the block.
void Lay(SoundSourceBlock& b, const SoundListenerRecord& listener) {
  for (s32 i = 0; i < 3; ++i) b.toSource[i] = b.position[i] - listener.block.eye[i];
  const float x = b.toSource[0], y = b.toSource[1], z = b.toSource[2];
  b.distance = std::sqrt(x * x + y * y + z * z);
  b.horizontalDistance = std::sqrt(x * x + z * z);
  // Only x and z are used, so height changes the distance but not the pan.
  s32 angle = calcAngle2D(x, z);
  // Brings a negative angle into 0..0xFFFF: -0x4000 becomes 0xC000.
  if (angle < 0) angle += kFullTurn;
  b.angle = angle;
  // The difference is stored as a magnitude, with its direction kept apart in side. Angle 0x3000
  // against heading 0x1000 gives 0x2000 and side -1.
  s32 difference = angle - listener.block.heading;
  if (difference > 0) {
    b.side = -1;
  } else if (difference < 0) {
    b.side = 1;
    difference = -difference;
  } else {
    b.side = 0;
  }
  b.angleDifference = difference;
}

// Linear fall from the near to the far value between two thresholds. With maximum 1000, far
// fraction 0.5, near fraction 0.05 and values 127 and -60, the near value holds up to 50 and the
// far value from 500 on; at 275 the result is -60 + 187 * 225 / 450 = 33.5, cut to 33. Reaching
// the division means n * m < d < (1 - f) * m, so the divisor is positive there.
s32 DistanceVolume(float d, const SoundEntry* e, s32 nearValue, s32 farValue) {
  const float m = e->maxDistance, f = e->farFraction, n = e->nearFraction;
  if (d >= (1.0f - f) * m) return farValue;
  if (d <= n * m) return nearValue;
  return static_cast<s32>(static_cast<float>(farValue) +
                          static_cast<float>(nearValue - farValue) * (m - d - f * m) / (m - (n * m + f * m)));
}

s32 PanOf(s32 a, s32 side, s32 full) {
  // Pan grows from the centre towards the side: 0x2000 of a full 127 gives 63, with the sign of
  // side.
  if (a > 0 && a < kQuarterTurn) return a * full / kQuarterTurn * side;
  // Behind the listener it shrinks again, so 0x6000 gives the same 63 as 0x2000.
  if (a > kQuarterTurn && a < kHalfTurn) return (kHalfTurn - a) * full / kQuarterTurn * side;
  if (a == kQuarterTurn) return full;
  return 0;
}

// Sends the values to whichever link is set, and does nothing when the task holds no channel.
// Driver levels pass through Level; stream volumes must not, because they are tenths of a decibel
// and -280 would be cut to -127. The third value has no stream counterpart here.
void ApplyTo(SoundChannel* oneShot, SoundChannel* sequence, SoundStreamSlot* stream, s32 volume, s32 pan, s32 third) {
  if (oneShot) {
    SoundDriverSetOneShotVolume(oneShot->voice, Level(volume));
    SoundDriverSetOneShotPan(oneShot->voice, Level(pan));
    SoundDriverSetOneShotParam(oneShot->voice, kThirdParam, third);
  } else if (sequence) {
    SoundDriverSetMidiVolume(sequence->voice, Level(volume));
    SoundDriverSetMidiPan(sequence->voice, Level(pan));
    SoundDriverSetMidiParam(sequence->voice, kThirdParam, third);
  } else if (stream) {
    ADXT_SetVolume(stream->handle, volume);
    // Both channels of the stream get the same pan, so the whole sound moves to one side.
    ADXT_SetPan(stream->handle, 0, pan);
    ADXT_SetPan(stream->handle, 1, pan);
  }
}

// Stops the voice before starting it, so a restart begins from the top. For a stream, bankRow is
// the AFS partition and number the file within it.
void Play(SoundChannel* oneShot, SoundChannel* sequence, SoundStreamSlot* stream, s32 bankRow, s32 number) {
  if (oneShot) {
    SoundDriverStopOneShot(oneShot->voice);
    SoundDriverPlayOneShot(oneShot->voice, bankRow, number);
  } else if (sequence) {
    SoundDriverStopMidi(sequence->voice);
    SoundDriverPlayMidi(sequence->voice, static_cast<u8>(bankRow), static_cast<u8>(number));
  } else if (stream) {
    ADXT_Stop(stream->handle);
    ADXT_StartAfsFile(stream->handle, bankRow, number);
  }
}

// Stops the voice and leaves the channel with its holder.
void StopVoice(SoundChannel* oneShot, SoundChannel* sequence, SoundStreamSlot* stream) {
  if (oneShot) {
    SoundDriverStopOneShot(oneShot->voice);
  } else if (sequence) {
    SoundDriverStopMidi(sequence->voice);
    SoundDriverReleaseMidiVoice(sequence->voice);
  } else if (stream) {
    ADXT_Stop(stream->handle);
    // Clears the pause switch as well, so that a handle stopped while paused does not hold back
    // the next start.
    ADXT_Pause(stream->handle, 0);
  }
}

bool DriverPlays(SoundChannel* channel, bool sequence) {
  SoundDriverStatus status{};
  if (sequence)
    SoundDriverGetMidiStatus(channel->voice, &status);
  else
    SoundDriverGetOneShotStatus(channel->voice, &status);
  return (status.state & 1) != 0;
}

// A handle that has run to its end counts as silent just like an idle one.
bool StreamPlays(SoundStreamSlot* stream) {
  const s32 status = ADXT_GetStatus(stream->handle);
  return status != kStreamStatusIdle && status != kStreamStatusEnded;
}

// Returns 0 without a channel, 1 with a channel that is not playing, 2 while playing and 3 while
// paused. The task's own playing flag must agree with the driver, so a voice still busy with an
// earlier sound does not count as this one.
s32 StatusOf(SoundEffectTaskRecord* t) {
  if (t->oneShotLink || t->sequenceLink) {
    // Kind 17 reads as playing until framesSinceStart passes 450, or without limit when endless,
    // whatever the driver reports.
    if (t->kind == 17)
      return t->playing && (t->framesSinceStart <= kSequencePlayingFrames || Endless(t->entry)) ? 2 : 1;
    if (t->oneShotLink) return DriverPlays(t->oneShotLink, false) && t->playing ? 2 : 1;
    SoundDriverStatus status{};
    SoundDriverGetMidiStatus(t->sequenceLink->voice, &status);
    if ((status.state & 2) && t->playing) return 3;
    return (status.state & 1) && t->playing ? 2 : 1;
  }
  if (t->streamLink) {
    if (t->paused == 1 && t->playing) return 3;
    if (StreamPlays(t->streamLink) && t->playing) return 2;
    // A stream that has ended clears the flag here, so this status query also changes the task.
    t->playing = 0;
    return 1;
  }
  return 0;
}

// The end of a sound: finished and kept for its owner, or killed.
void End(SoundEffectTaskRecord* t) {
  if (t->entry->endMode == 0)
    t->finished = 1;
  else
    taskKill(&t->task);
}

// Works out this frame's volume and pan, stores them in the task and sends them to its channel.
// The player's balance applies only in stage mode and to sounds without fullScale; others use the
// fixed range. The stored values are what the snapshot records and what the end of an event
// transition restores.
void VolumeAndPan(SoundEffectTaskRecord* t, const SoundListenerRecord& listener) {
  const SoundEntry* e = t->entry;
  const bool balanced = listener.mode == kListenerStage && !t->fullScale;
  s32 nearValue = balanced ? soundBalance.fxNear : kFixedNear;
  const s32 farValue = balanced ? soundBalance.fxFar : kFixedFar;
  const s32 streamNear = balanced ? soundBalance.streamNear : kFixedStreamNear;
  const s32 streamFar = balanced ? soundBalance.streamFar : kFixedStreamFar;
  if (Lowered(t->kind, t->soundNumber)) nearValue -= kLoweredBy;
  if (balanced) {
    const MusicStateRecord* state = musicState();
    // Without the music state task the default level is assumed, so the silent level cannot apply.
    const s32 level = state ? state->balanceLevel : kBalanceLevelDefault;
    if (level == kSilentBalanceLevel)
      nearValue = -127;
    else if (nearValue < kNearFloor)
      nearValue = kNearFloor;
  }
  const bool streamCase = e->channelKind == kSoundKindStream && t->streamLink;
  // Driver levels and stream decibels are different scales, so near and far must both come from
  // the same one.
  const s32 nearOf = streamCase ? streamNear : nearValue;
  const s32 farOf = streamCase ? streamFar : farValue;
  const bool follows = Positional(e) && listener.mode != kListenerNone;
  t->volume = follows ? DistanceVolume(t->source.distance, e, nearOf, farOf) : nearOf;
  t->pan = follows ? PanOf(t->source.angleDifference, t->source.side, streamCase ? kPanFullStream : kPanFull) : 0;
  // This sound stays centred, though its volume still follows distance.
  if (t->kind == 4 && t->soundNumber == 0) t->pan = 0;
  ApplyTo(t->oneShotLink, t->sequenceLink, t->streamLink, t->volume, t->pan, t->third);
  // Counts frames with an update, not all frames since the start; kind 17 relies on it for its
  // length.
  ++t->framesSinceStart;
}

// Releases the channel as at the start of a pause: an endless sound waits to take one again, any other ends.
void ReleaseAsAtPause(SoundEffectTaskRecord* t) {
  soundChannelRelease(t);
  t->playing = 0;
  if (!Endless(t->entry)) End(t);
}

// Carries out the state chosen for this frame. State 1 falls to the default and leaves the sound
// as it is.
void Act(SoundEffectTaskRecord* t, const SoundListenerRecord& listener) {
  switch (t->state) {
    case 2:
      if (listener.pause) {
        ReleaseAsAtPause(t);
        t->paused = 1;
      } else {
        t->paused = 0;
      }
      break;
    case 3:
      if (listener.eventTransition == 1) {
        // The muted level goes to the channel only. t->volume keeps the old level, which
        // transition 2 sends back.
        if (EventSound(t))
          ApplyTo(t->oneShotLink, t->sequenceLink, t->streamLink, kEventMutedVolume, t->pan, t->third);
        else
          ReleaseAsAtPause(t);
        // Holds the sound in state 1 until transition 2 clears it, so released endless sounds do
        // not take a channel during the event.
        t->eventMuted = 1;
      } else if (listener.eventTransition == 2) {
        if (EventSound(t)) ApplyTo(t->oneShotLink, t->sequenceLink, t->streamLink, t->volume, t->pan, t->third);
        t->eventMuted = 0;
      }
      break;
    case 4:
      // The channel stays held. After the freeze an endless sound whose status reads 1 is started
      // again through state 6, if in range, while one with no plays left goes to 9.
      if (listener.frozen) StopVoice(t->oneShotLink, t->sequenceLink, t->streamLink);
      break;
    case 5: soundChannelAssign(t); break;
    case 6:
      // Volume and pan go out before the start, so the sound does not begin at the level its
      // channel's last user left.
      VolumeAndPan(t, listener);
      Play(t->oneShotLink, t->sequenceLink, t->streamLink, t->bankRow, t->soundNumber);
      ++t->playCount;
      t->playing = 1;
      // Must follow VolumeAndPan, which counts a frame; the first frame of the sound is then 0.
      t->framesSinceStart = 0;
      break;
    case 7: VolumeAndPan(t, listener); break;
    case 8:
      soundChannelRelease(t);
      t->playing = 0;
      break;
    case 9: End(t); break;
    default: break;
  }
}

// Turns the task's state into a replay action and copies what the replay needs, since the task may
// be gone by then. States other than 6 to 9 are recorded with no action.
void SnapshotInit(TaskRecord* task, DisplayEntry* entry) {
  auto* carrier = reinterpret_cast<SoundSnapshotEntry*>(entry);
  auto* snapshot = static_cast<SoundSnapshot*>(blockAlloc(sizeof(SoundSnapshot)));
  // Stored before the null test, so that replay and release find null, not garbage, when the pool
  // is empty.
  carrier->snapshot = snapshot;
  if (!snapshot) return;
  const auto* t = reinterpret_cast<const SoundEffectTaskRecord*>(task);
  s32 action = kSoundReplayNone;
  if (t->state == 6)
    action = kSoundReplayRestart;
  else if (t->state == 7)
    action = kSoundReplayUpdate;
  else if (t->state == 8 || t->state == 9)
    action = kSoundReplayStop;
  *snapshot = SoundSnapshot{action,         const_cast<SoundEffectTaskRecord*>(t),
                            t->value,       t->kind,
                            t->bankRow,     t->soundNumber,
                            t->volume,      t->pan,
                            t->third,       t->source,
                            t->oneShotLink, t->sequenceLink,
                            t->streamLink,  t->entry,
                            {0, 0}};
}

void RecordSnapshot(SoundEffectTaskRecord* t) {
  if (soundSnapshotSkipped(t->kind, t->soundNumber, t->value)) return;
  // The entry and its snapshot take a block each; with fewer free the frame is simply not recorded.
  if (blockPoolFreeCount() < 2) return;
  taskAddDisplayEntry(&t->task, soundSnapshotReplay, SnapshotInit, soundSnapshotRelease, sizeof(SoundSnapshotEntry));
}

bool RecordedVoicePlays(const SoundSnapshot& s) {
  if (s.oneShotLink) return DriverPlays(s.oneShotLink, false);
  if (s.sequenceLink) return DriverPlays(s.sequenceLink, true);
  if (s.streamLink) return StreamPlays(s.streamLink);
  return false;
}

// The recorded sound's volume and pan for the current listener, sent to the recorded channel.
void Recompute(const SoundSnapshot& s, bool restart) {
  if (!restart && !RecordedVoicePlays(s)) return;
  SoundSourceBlock b = s.source;
  Lay(b, ListenerOf());
  const s32 farValue = soundBalance.fxFar;
  s32 nearValue = soundBalance.fxNear;
  if (Lowered(s.kind, s.soundNumber)) nearValue -= kReplayLoweredBy;
  // Keeps near at least 20 above far, so distance cannot make a sound louder. With near 100 and
  // far -60, the turn-down gives -47 and this raises it to -40.
  if (nearValue < farValue + kReplayNearAboveFar) nearValue = farValue + kReplayNearAboveFar;
  const bool positional = Positional(s.entry);
  const bool streamCase = s.entry->channelKind == kSoundKindStream && s.streamLink;
  const s32 volume = positional ? DistanceVolume(b.distance, s.entry, nearValue, farValue) : nearValue;
  s32 pan = positional ? PanOf(b.angleDifference, b.side, streamCase ? kPanFullStream : kPanFull) : 0;
  if (s.kind == 4 && s.soundNumber == 0) pan = 0;
  ApplyTo(s.oneShotLink, s.sequenceLink, s.streamLink, volume, pan, s.third);
}

// Plays without a task: no owner is recorded, nothing follows the sound afterwards, and whatever
// the voice was playing is cut off. Pan is centred explicitly because the voice keeps its last
// setting otherwise.
void PlayAtOnce(SoundChannel& channel, bool sequence, s32 volume, s32 bankRow, s32 number) {
  if (sequence) {
    SoundDriverStopMidi(channel.voice);
    SoundDriverSetMidiVolume(channel.voice, Level(volume));
    SoundDriverSetMidiPan(channel.voice, 0);
    SoundDriverPlayMidi(channel.voice, static_cast<u8>(bankRow), static_cast<u8>(number));
  } else {
    SoundDriverStopOneShot(channel.voice);
    SoundDriverSetOneShotVolume(channel.voice, Level(volume));
    SoundDriverSetOneShotPan(channel.voice, 0);
    SoundDriverPlayOneShot(channel.voice, bankRow, number);
  }
}

}  // namespace

s32 soundSnapshotSkipped(s32 kind, s32 number, s32 value) {
  if ((kind == 0 && number == 15) || (kind == 4 && number == 11) || kind == 5) return 1;
  if (kind == 15 && number >= 3 && number <= 11) return 1;
  // These kinds are judged by value, not by number.
  if (kind >= 11 && kind <= 14) {
    switch (value) {
      case 27:
      case 29:
      case 30:
      case 32:
      case 34:
      case 35:
      case 36:
      case 37:
      case 38:
      case 39:
      case 40:
      case 42:
      case 43:
      case 44:
      case 45:
      case 47:
      case 48:
      case 51:
      case 55: return 1;
      default: break;
    }
  }
  return 0;
}

// Fixed-voice cases return first and need no entry table. The rest picks a row from the kind's
// table, or from the value's table for types 5, 6 and 8, and creates a task around it. Nothing
// sounds yet: the first exec steps take a channel and then start the voice.
SoundEffectTaskRecord* soundPlayEffect(s32 type, TaskRecord* parent, s32, s32 kind, s32 number, s32 value) {
  if (type == 1) {
    PlayAtOnce(sequenceSlots[0], true, kFullLevel, 0, number);
    return nullptr;
  }
  if (type == 2) {
    PlayAtOnce(oneShotSlots[0], false, kFullLevel, 0, number);
    return nullptr;
  }
  if (kind == 2 || kind == 3) {
    PlayAtOnce(oneShotSlots[2], false, kFullLevel, kind == 2 ? 1 : 2, number);
    return nullptr;
  }
  if (kind == 0) {
    PlayAtOnce(sequenceSlots[0], true, soundBalance.fxNear, 0, number);
    return nullptr;
  }

  // Kinds and numbers index the entry tables as they stand.
  if (!ZT_CHECK(kind >= 0 && kind < kSoundEffectKindCount)) return nullptr;
  // Only these types read value; for the others it is ignored and not stored in the task.
  const bool valueType = type == 5 || type == 6 || type == 8;
  SoundEntryTable table = soundEntryTable(kind);
  if (valueType && value >= kSoundValueFirst && value <= kSoundValueLast) table = soundValueTable(value);
  // An enemy kind only has the table its value chooses.
  if (!ZT_CHECK_TEXT(table.count > 0, "soundPlayEffect: the kind has an entry table for this type and value"))
    return nullptr;
  if (!ZT_CHECK(number >= 0 && number < table.count)) return nullptr;
  s32 row = number;
  // After this, soundNumber holds the mapped row, so later tests on it see the mapped number and
  // not the caller's.
  if (kind == kSoundStreamKind) {
    if (!ZT_CHECK(number < static_cast<s32>(sizeof kStreamNumbers / sizeof kStreamNumbers[0]))) return nullptr;
    row = kStreamNumbers[number];
    if (!ZT_CHECK(row < table.count)) return nullptr;
  }

  // The id range allows 100 such sounds at once; finished tasks that nobody kills still use theirs
  // up.
  const TaskId id = taskFindFreeId(kTaskIdSoundEffectFirst, kTaskIdSoundEffectLast);
  if (id < 0) return nullptr;
  if (!parent) parent = taskGet(kTaskIdFlow);
  TaskRecord* task = taskCreate(parent, soundEffectExec, nullptr, nullptr, soundEffectDestroy,
                                sizeof(SoundEffectTaskRecord), id, kSoundEffectTaskFlags);
  if (!task) return nullptr;
  auto* t = reinterpret_cast<SoundEffectTaskRecord*>(task);
  t->owner = parent;
  t->type = type;
  t->ownId = id;
  t->kind = kind;
  t->soundNumber = row;
  t->bankRow = kSoundKindBankRow[kind];
  t->entry = &table.rows[row];
  // Number 0 of kinds 4 and 5 cannot be pushed off its channel by a newcomer.
  t->protectedFlag = (kind == 4 || kind == 5) && number == 0 ? 1 : 0;
  // The type is turned into flags here, and the later steps look only at these. Types 3, 4 and 6
  // ignore pause, 7 and 8 sound only under the event camera, 9 ignores both pause and event
  // transitions, and 4 and 9 skip the balance.
  switch (type) {
    case 3: t->pauseProof = 1; break;
    case 4: t->pauseProof = t->fullScale = 1; break;
    case 5: t->value = value; break;
    case 6:
      t->value = value;
      t->pauseProof = 1;
      break;
    case 7: t->eventOnly = 1; break;
    case 8:
      t->eventOnly = 1;
      t->value = value;
      break;
    case 9: t->eventProof = t->fullScale = 1; break;
    default: break;
  }
  // A task that kills itself would leave the caller with a dangling pointer, so none is handed
  // out.
  return t->entry->endMode != 0 ? nullptr : t;
}

void soundSourceUpdate(SoundEffectTaskRecord* task, const float* position) {
  if (!task) return;
  // The old block is saved first, since the movement is the new position minus this one. A null
  // position therefore gives zero movement but still recomputes distance and angle against the
  // listener.
  task->previousSource = task->source;
  SoundSourceBlock& b = task->source;
  if (position)
    for (s32 i = 0; i < 3; ++i) b.position[i] = position[i];
  for (s32 i = 0; i < 3; ++i) b.movement[i] = b.position[i] - task->previousSource.position[i];
  b.movementLength =
      std::sqrt(b.movement[0] * b.movement[0] + b.movement[1] * b.movement[1] + b.movement[2] * b.movement[2]);
  Lay(b, ListenerOf());
}

// The tests run in order of priority and the first match wins. A plain sound with one play goes 5
// (take a channel), 6 (start), 7 each frame while it plays, then 9.
s32 soundEffectChooseState(const SoundEffectTaskRecord* t, const SoundListenerRecord* listener) {
  const SoundListenerRecord& l = listener ? *listener : ListenerOf();
  const bool endless = Endless(t->entry);
  const bool pauseGuarded = !t->pauseProof && !t->eventProof;
  if (t->eventOnly && l.mode != kListenerEventCamera) return 1;
  // State 0 exists only before the first choice, so a finite sound that starts out of range is
  // dropped without taking a channel.
  if (t->state == 0 && !t->inRange && !endless) return 9;
  if (t->finished) return 1;
  // Only the frame on which pause changes gives 2; the later paused frames fall to the next test.
  if (l.pause != l.previousPause && pauseGuarded) return 2;
  if (l.pause && t->status != 2 && pauseGuarded) return 1;
  // Stands before the eventMuted test, because a muted sound could otherwise never reach the
  // transition that unmutes it.
  if (l.eventTransition != 0 && !t->eventOnly && !t->eventProof) return 3;
  if (t->eventMuted) return 1;
  if (l.frozen != l.previousFrozen) return 4;
  if (l.frozen) return 1;
  // The last play is under way or over. Out of range it is released by 8, and the next frame, no
  // longer playing, it ends with 9.
  if (!t->repeatLeft) {
    if (t->status == 2) return t->inRange ? 7 : 8;
    return 9;
  }
  if (t->inRange) {
    if (t->status == 2) return 7;
    if (t->status == 1) return 6;
    // Status 0 means no channel yet. If none is granted the status stays 0, and the request is
    // repeated next frame.
    return 5;
  }
  return 1;
}

void soundEffectExec(TaskRecord* task) {
  auto* t = reinterpret_cast<SoundEffectTaskRecord*>(task);
  const SoundEntry* e = t->entry;
  if (!e) return;
  const SoundListenerRecord& listener = ListenerOf();
  t->status = StatusOf(t);
  // playCount rises when a play starts, so during the single play of a sound with repeatCount 1
  // this is already 0.
  t->repeatLeft = t->playCount < e->repeatCount || Endless(e) ? 1 : 0;
  t->inRange = !Positional(e) || t->source.distance <= e->maxDistance ? 1 : 0;
  t->state = soundEffectChooseState(t, &listener);
  Act(t, listener);
  // Recorded after Act, so the snapshot holds the volume and pan just worked out.
  RecordSnapshot(t);
}

void soundEffectDestroy(TaskRecord* task) {
  auto* t = reinterpret_cast<SoundEffectTaskRecord*>(task);
  if (!t->entry) return;
  // State 9 makes the snapshot a stop action. It has to be recorded before the release, while the
  // links still name the channel to be stopped.
  t->state = 9;
  RecordSnapshot(t);
  soundChannelRelease(t);
  t->playing = 0;
}

void soundSnapshotReplay(DisplayEntry* entry) {
  const SoundSnapshot* s = reinterpret_cast<SoundSnapshotEntry*>(entry)->snapshot;
  if (!s || !s->entry) return;
  const SoundListenerRecord& listener = ListenerOf();
  s32 action = s->action;
  // When the freeze flips, the voice may have been stopped and an update would be dropped as
  // silent. Endless sounds are started again instead; others are left alone.
  if (listener.frozen != listener.previousFrozen && action == kSoundReplayUpdate) {
    if (!Endless(s->entry)) return;
    action = kSoundReplayRestart;
  }
  switch (action) {
    case kSoundReplayRestart:
      Recompute(*s, true);
      Play(s->oneShotLink, s->sequenceLink, s->streamLink, s->bankRow, s->soundNumber);
      break;
    case kSoundReplayUpdate: Recompute(*s, false); break;
    case kSoundReplayStop: StopVoice(s->oneShotLink, s->sequenceLink, s->streamLink); break;
    default: break;
  }
}

// Gives back the block SnapshotInit took; the display entry itself is not freed here.
void soundSnapshotRelease(DisplayEntry* entry) {
  auto* carrier = reinterpret_cast<SoundSnapshotEntry*>(entry);
  blockFree(carrier->snapshot);
  carrier->snapshot = nullptr;
}
