/*
 * Hands one-shot, sequence and stream channels to sound effect tasks, and applies volume balance,
 * effect level and output mode to the sound driver. A channel and its holder point at each other:
 * assigning sets the channel's owner and the task's link together, and releasing clears both. A
 * newcomer takes a channel from its holder unless the holder is protected. The balance is copied
 * from a table row into one shared value, while the effect level and output mode go straight to
 * the driver. Small helpers for stopping everything, loading enemy banks and polling transfers
 * complete it.
 */
#include "SRCGAME/framework/soundChannel.h"

#include "BRANKEL/adxt.h"
#include "BRANKEL/dvSystem.h"
#include "BRANKEL/sound_driver.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/soundTasks.h"
#include "SRCGAME/framework/task.h"

// Rows are indexed by balance level. Up to row 8 only the last two columns rise; from row 9 on
// these stay at -50 and 0 while the first and third columns fall. Row 16 is the low end for the
// first three columns.
const SoundBalanceRow soundBalanceTable[kBalanceLevelCount] = {
    {127, -60, 0, -999, -999},  {127, -60, 0, -160, -110}, {127, -60, 0, -150, -100}, {127, -60, 0, -140, -90},
    {127, -60, 0, -130, -80},   {127, -60, 0, -110, -60},  {127, -60, 0, -90, -40},   {127, -60, 0, -70, -20},
    {127, -60, 0, -50, 0},      {-3, -60, -20, -50, 0},    {-8, -60, -40, -50, 0},    {-13, -60, -60, -50, 0},
    {-18, -60, -80, -50, 0},    {-23, -60, -90, -50, 0},   {-28, -60, -100, -50, 0},  {-33, -60, -110, -50, 0},
    {-127, -127, -999, -50, 0},
};

namespace {

constexpr s32 kTaskIdEnemyHost = 26;
constexpr s32 kEnemyBankLoadKind = 31;
constexpr s32 kEnemyBankTypeFirst = 11;
constexpr s32 kEnemyBankTypeLast = 14;
constexpr s32 kEnemyBankSlotFirst = 2;
constexpr s32 kFullLevel = 127;
constexpr s32 kOutputCodeStereoOff = 15;
constexpr s32 kOutputCodeStereoOn = 14;
constexpr s32 kOutputCodeRefresh0 = 11;
constexpr s32 kOutputCodeRefresh1 = 9;

// The level is not checked here, so callers must pass one inside the table. The far stream volume
// is the one value that does not come from the row: it is the same at every level.
SoundBalance BalanceOf(s32 level) {
  const SoundBalanceRow& r = soundBalanceTable[level];
  return SoundBalance{r.fxNear, r.fxFar, r.streamNear, kStreamFarVolume, r.music, r.voice};
}

// The channel to take next of each alternating pair.
SoundChannel* g_toggle8 = &oneShotSlots[3];
// These start values are repeated in soundChannelsReset; change both together.
SoundChannel* g_toggle15 = &sequenceSlots[1];
SoundChannel* g_toggle16 = &sequenceSlots[3];
SoundChannel* g_toggle17 = &sequenceSlots[5];

SoundChannel** ToggleOf(s32 group) {
  switch (group) {
    case 8: return &g_toggle8;
    case 15: return &g_toggle15;
    case 16: return &g_toggle16;
    case 17: return &g_toggle17;
    default: return nullptr;
  }
}

// The pair of an alternating group.
void PairOf(s32 group, SoundChannel** first, SoundChannel** second) {
  // Call this only for groups that ToggleOf knows, since the default branch gives the pair of
  // group 17 to any other number.
  switch (group) {
    case 8: *first = &oneShotSlots[3], *second = &oneShotSlots[4]; break;
    case 15: *first = &sequenceSlots[1], *second = &sequenceSlots[2]; break;
    case 16: *first = &sequenceSlots[3], *second = &sequenceSlots[4]; break;
    default: *first = &sequenceSlots[5], *second = &sequenceSlots[6]; break;
  }
}

// The fixed channel of a group that has one.
SoundChannel* FixedChannel(s32 group) {
  // Fixed groups share channels with the pairs: groups 3 and 4 with group 8, groups 10 and 11 with
  // group 16, groups 12 and 13 with group 17. A sound of one group can therefore displace a sound
  // of another.
  if (group >= 0 && group <= 7) return &oneShotSlots[group];
  switch (group) {
    case 9: return &sequenceSlots[0];
    case 10: return &sequenceSlots[3];
    case 11: return &sequenceSlots[4];
    case 12: return &sequenceSlots[5];
    case 13: return &sequenceSlots[6];
    case 14: return &sequenceSlots[7];
    default: return nullptr;
  }
}

bool IsOneShotGroup(s32 group) { return group >= 0 && group <= 8; }

// Stops what the displaced holder played on its channel and clears its link.
void StopDisplaced(SoundEffectTaskRecord* holder, s32 group) {
  // The link must be cleared as well as the sound stopped. soundChannelRelease acts on whatever
  // the link names, so a displaced task that kept its link would later silence the new holder and
  // wipe its ownership.
  if (group == kSoundGroupStream) {
    ADXT_Stop(streamHandles[kStreamSlotEffect].handle);
    holder->streamLink = nullptr;
  } else if (IsOneShotGroup(group)) {
    if (holder->oneShotLink) SoundDriverStopOneShot(holder->oneShotLink->voice);
    holder->oneShotLink = nullptr;
  } else {
    if (holder->sequenceLink) SoundDriverStopMidi(holder->sequenceLink->voice);
    holder->sequenceLink = nullptr;
  }
}

void WriteSaveOutputByte(u8 value) {
  // Without a save record the choice is simply not stored; the driver and platform settings still
  // change.
  if (u8* save = frontEndServices().saveRecord()) save[kSaveRecordSoundOutput] = value;
}

}  // namespace

SoundBalance soundBalance = BalanceOf(kBalanceLevelDefault);

SoundChannel* soundGroupToggle(s32 group) {
  SoundChannel** toggle = ToggleOf(group);
  return toggle ? *toggle : nullptr;
}

// Owners and links are left alone, so this does not free a channel that a task still holds.
void soundChannelsReset() {
  g_toggle8 = &oneShotSlots[3];
  g_toggle15 = &sequenceSlots[1];
  g_toggle16 = &sequenceSlots[3];
  g_toggle17 = &sequenceSlots[5];
  soundBalance = BalanceOf(kBalanceLevelDefault);
}

void soundApplyVolumeLevel(s32 level) {
  MusicStateRecord* state = musicState();
  if (!state) return;
  // The level indexes the table: one from outside the table would read past it.
  if (!ZT_CHECK(level >= 0 && level < kBalanceLevelCount)) return;
  // The stored level and the working balance change together; nothing is sent to the driver here.
  state->balanceLevel = level;
  soundBalance = BalanceOf(level);
}

void soundSetFxLevel(s32 level) {
  SoundListenerRecord* listener = soundListener();
  if (!listener) return;
  const s8 value = static_cast<s8>(level);
  for (const SoundChannel& c : oneShotSlots) SoundDriverSetOneShotFxLevel(c.voice, value);
  // Starts at 1, so sequence channel 0 keeps its level, as it does in soundStopAll.
  for (s32 n = 1; n < kSequenceSlotCount; ++n) SoundDriverSetMidiFxLevel(sequenceSlots[n].voice, value);
  listener->fxLevel = value;
}

void soundSetOutputMode(s32 mode) {
  if (!musicState()) return;
  // -1 means "use the platform's current mode". After that only 0 and 1 have an effect; another
  // value changes nothing.
  if (mode == -1) {
    s32 platform = 0;
    dvGetSoundOutputMode(&platform);
    mode = platform;
  }
  if (mode == 1) {
    // The prepare call takes the opposite of the mode: 0 for mode 1, and 1 for mode 0.
    SoundDriverPrepareOutputMode(0);
    SoundDriverSetOutputMode(kOutputCodeStereoOn);
    dvSetSoundOutputMode(1);
    WriteSaveOutputByte(1);
  } else if (mode == 0) {
    SoundDriverPrepareOutputMode(1);
    SoundDriverSetOutputMode(kOutputCodeStereoOff);
    dvSetSoundOutputMode(0);
    WriteSaveOutputByte(0);
  }
}

void soundOutputModeRefresh(s32 flag) {
  s32 platform = 0;
  dvGetSoundOutputMode(&platform);
  // Only the driver gets a new code, chosen by flag and platform mode: with platform mode 0, flag
  // 1 sends 11 and flag 0 sends 15. The platform setting and the save record stay as they are.
  if (flag == 1)
    SoundDriverSetOutputMode(platform == 0 ? kOutputCodeRefresh0 : kOutputCodeRefresh1);
  else if (flag == 0)
    SoundDriverSetOutputMode(platform == 0 ? kOutputCodeStereoOff : kOutputCodeStereoOn);
}

void soundChannelAssign(SoundEffectTaskRecord* task) {
  if (!task || !task->entry) return;
  const s32 group = task->entry->group;
  // The group comes from replaceable entry rows and picks a table entry.
  if (!ZT_CHECK(group >= 0 && group < kSoundGroupCount)) return;

  SoundEffectTaskRecord* previous = nullptr;
  if (group == kSoundGroupStream) {
    SoundStreamSlot& slot = streamHandles[kStreamSlotEffect];
    previous = reinterpret_cast<SoundEffectTaskRecord*>(slot.owner);
    slot.owner = &task->task;
    slot.inUse = 1;
    task->streamLink = &slot;
  } else {
    SoundChannel* channel = FixedChannel(group);
    if (channel) {
      previous = channel->owner;
    } else {
      SoundChannel* first = nullptr;
      SoundChannel* second = nullptr;
      PairOf(group, &first, &second);
      SoundChannel** toggle = ToggleOf(group);
      // A free channel is preferred, the first before the second. For group 8 with both free, the
      // first sound takes slot 3 and the second slot 4, leaving the toggle at slot 3; a third
      // displaces slot 3 and moves the toggle to slot 4.
      if (!first->owner) {
        channel = first;
        *toggle = second;
      } else if (!second->owner) {
        channel = second;
        *toggle = first;
      } else {
        channel = *toggle;
        previous = channel->owner;
        *toggle = channel == first ? second : first;
      }
    }
    channel->owner = task;
    (IsOneShotGroup(group) ? task->oneShotLink : task->sequenceLink) = channel;
  }
  // A free channel, or one this task already held, leaves nobody to displace.
  if (!previous || previous == task) return;

  // Ownership was already written above, so it is handed back here. The toggle of a pair stays
  // advanced, so if both channels are still held, the next attempt tries the other one.
  if (previous->protectedFlag) {
    // The holder keeps the channel; the newcomer tries again next frame.
    if (group == kSoundGroupStream) {
      streamHandles[kStreamSlotEffect].owner = &previous->task;
      task->streamLink = nullptr;
    } else if (IsOneShotGroup(group)) {
      task->oneShotLink->owner = previous;
      task->oneShotLink = nullptr;
    } else {
      task->sequenceLink->owner = previous;
      task->sequenceLink = nullptr;
    }
    return;
  }
  StopDisplaced(previous, group);
  // The newcomer's entry, not the holder's, decides whether the displaced task is deleted.
  if (task->entry->endMode == 1) taskKill(&previous->task);
  previous->playing = 0;
  previous->finished = 1;
}

void soundChannelRelease(SoundEffectTaskRecord* task) {
  if (!task || !task->entry) return;
  // The channel kind picks the link to release. A null link returns early, so releasing twice, or
  // after being displaced, does nothing.
  switch (task->entry->channelKind) {
    case kSoundKindOneShot:
      if (!task->oneShotLink) return;
      SoundDriverStopOneShot(task->oneShotLink->voice);
      task->oneShotLink->owner = nullptr;
      task->oneShotLink = nullptr;
      break;
    case kSoundKindSequence:
      if (!task->sequenceLink) return;
      SoundDriverStopMidi(task->sequenceLink->voice);
      SoundDriverReleaseMidiVoice(task->sequenceLink->voice);
      task->sequenceLink->owner = nullptr;
      task->sequenceLink = nullptr;
      break;
    case kSoundKindStream:
      if (!task->streamLink) return;
      ADXT_Stop(task->streamLink->handle);
      // Clears the pause state, so that a paused sound does not leave the handle paused for the
      // next one.
      ADXT_Pause(task->streamLink->handle, 0);
      task->streamLink->owner = nullptr;
      task->streamLink->inUse = 0;
      task->streamLink = nullptr;
      break;
    default: break;
  }
}

void soundStopAll() {
  // This also stores 0 as the listener's effect level. Channel owners and task links are not
  // touched by the stop.
  soundSetFxLevel(0);
  for (const SoundChannel& c : oneShotSlots) {
    SoundDriverStopOneShot(c.voice);
    SoundDriverSetOneShotVolume(c.voice, kFullLevel);
    SoundDriverSetOneShotPan(c.voice, 0);
  }
  // Sequence channel 0 carries the interface sounds, which outlive a stop.
  for (s32 n = 1; n < kSequenceSlotCount; ++n) {
    const s32 voice = sequenceSlots[n].voice;
    SoundDriverStopMidi(voice);
    SoundDriverSetMidiVolume(voice, kFullLevel);
    SoundDriverSetMidiPan(voice, 0);
    SoundDriverReleaseMidiVoice(voice);
  }
  ADXT_Stop(streamHandles[kStreamSlotEffect].handle);
}

void soundStopAllAndMusic() {
  soundStopAll();
  musicStop();
  voiceRadioPlay(-1);
}

TaskRecord* enemySoundBankLoad(s32 type, s32 file) {
  TaskRecord* host = taskGet(kTaskIdEnemyHost);
  if (!host) return nullptr;
  // The loader copies the script in its init, so it may live on the stack.
  const LoadScriptPair script[2] = {{kEnemyBankLoadKind, file}, {kLoadKindEnd, 0}};
  TaskRecord* task =
      taskCreateArg(host, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                    kTaskIdLoader, static_cast<s32>(reinterpret_cast<uintptr_t>(script)), kSoundTaskFlags);
  // Types 11 to 14 map to bank slots 2 to 5: type 13 gives 2 + (13 - 11) = 4. Other types still
  // load the file but leave the loader's slot fields unset here.
  if (task && type >= kEnemyBankTypeFirst && type <= kEnemyBankTypeLast) {
    LoaderTaskRecord* loader = reinterpret_cast<LoaderTaskRecord*>(task);
    loader->bankSlot = kEnemyBankSlotFirst + (type - kEnemyBankTypeFirst);
    loader->bankSlotFlag = 1;
  }
  return task;
}

s32 soundBankIsLoaded(SoundTransfer* transfer) {
  if (!transfer) return 0;
  // Starts at 0, so a query that writes nothing counts as not loaded.
  s32 result = 0;
  SoundDriverIsLoaded(transfer, &result);
  return result != 0 ? 1 : 0;
}

s32 musicChoiceValue(const MusicPlayerRecord* player) {
  if (!player) return 0;
  // Yields 0 to 29 from the running frame count: frame 65 gives 5.
  return static_cast<s32>(player->frameCounter % 30u);
}
