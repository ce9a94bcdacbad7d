/*
 * Builds the sound tasks and runs their frame work. Each frame the listener samples camera, pause,
 * freeze and area type into its record, and the music player samples pause and freeze again for
 * its own streams. A new track reaches the player through its track and requestFlag fields; the
 * next exec starts it, and later execs keep its queue filled. Tasks find each other's records by
 * task id, and both streams run on slots of the shared streamHandles array.
 */
#include "SRCGAME/framework/soundTasks.h"

#include <cmath>

#include "BRANKEL/adxt.h"
#include "BRANKEL/dkFileSystem.h"
#include "FRAMEWORK/game_settings.h"
#include "HOST/base/report.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/musicData.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/soundTest.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"

namespace {

constexpr s32 kSettingBalance = 4;
constexpr s32 kAreaTypeCount = 6;
constexpr s32 kFxLevelByAreaType[kAreaTypeCount] = {0, 40, 50, 60, 80, 100};
constexpr s32 kOneShotBanksCleared = 7;  // slots 0..6; slot 7 keeps its zero
constexpr s32 kEventCameraViewFloats = 16;
constexpr s32 kHeadingTurn = 0x10000;
// Mode 1 queues a whole list; a list that loops on itself would never end.
constexpr s32 kQueueOnceLimit = 16;
constexpr s32 kMusicVolumeFixed = -50;
constexpr s32 kVoiceVolumeFixed = 0;

// The cast holds only while TaskRecord is the first member of each record type. A task that does
// not exist gives null.
template <class T>
T* Record(TaskId id) {
  return reinterpret_cast<T*>(taskGet(id));
}

void EmptyCallback(TaskRecord*) {}

// Classes that play at the balance's music and voice volumes; the title, garage, hideout-like and jukebox
// classes play at the fixed ones.
bool ClassFollowsBalance(s32 trackClass) {
  // Left on the fixed volumes are classes 0, 1, 14, 15, 26 and 27, negative ones and those above
  // 31.
  return (trackClass >= 2 && trackClass <= 13) || (trackClass >= 16 && trackClass <= 25) ||
         (trackClass >= 28 && trackClass <= 31);
}

const SoundStreamEntry* EntryOf(const MusicPartNode* node) {
  if (!node) return nullptr;
  // Part lists are replaceable data; an entry outside the table is not played.
  if (!ZT_CHECK(node->entry >= 0 && node->entry < soundStreamEntryTableCount())) return nullptr;
  return &soundStreamEntryTable()[node->entry];
}

// One step of the radio or DJ voice.
void VoiceStep(MusicPlayerRecord* player, s32& state, const SoundStreamEntry* row) {
  // state is the player's radioState or djState, so both voices share these steps. One case runs
  // per call: 0 starts the row, 1 waits for its end, 2 tidies up, and -1 does nothing.
  switch (state) {
    case 0:
      streamStop(player->voiceSlot);
      streamStart(player->voiceSlot, row, 1);
      state = 1;
      break;
    case 1:
      if (player->voiceStatus.valid && player->voiceStatus.state == kStreamStatusEnded) {
        streamStop(player->voiceSlot);
        state = 2;
      } else {
        // The pause state is sent again each frame. The flags are folded to exactly 0 or 1 because
        // streamPause refuses other values.
        streamPause(player->voiceSlot, (player->pause || player->frozen) ? 1 : 0);
      }
      break;
    case 2:
      // Wipes the ended state this voice left behind, so that the next voice is not taken as
      // finished from old data.
      streamStatusReset(&player->voiceStatus);
      player->voiceMode = kVoiceNone;
      state = -1;
      break;
    default: break;
  }
}

const SoundStreamEntry* RowOf(const SoundStreamEntry* table, s32 count, s32 n) {
  // A number outside the table gives null, which streamStart refuses, so no memory past the rows
  // is read.
  return n >= 0 && n < count ? &table[n] : nullptr;
}

void StartRequested(MusicPlayerRecord* player) {
  streamStop(player->musicSlot);
  // Cleared before the track is checked, so a request is handled once even when its track is
  // refused.
  player->requestFlag = 0;
  // A stop requested after a start in the same frame leaves -1 as the requested track with the flag set.
  if (player->track < 0 || player->track >= musicTrackTableCount()) {
    // With no part and no play mode, musicPlayerExec has nothing to refill from once the old track
    // has stopped.
    player->part = nullptr;
    player->playMode = -1;
    return;
  }
  const MusicTrackRow& row = musicTrackTable()[player->track];
  player->part = row.head;
  player->playMode = row.playMode;
  player->trackFlag = row.trackFlag;
  const SoundStreamEntry* head = EntryOf(row.head);
  switch (row.playMode) {
    case kPlayQueued:
      streamQueueFile(player->musicSlot, head);
      // The head plus four more parts makes the target of 5. On a shorter list the remaining calls
      // return 0 and change nothing. The queue is filled before it is started.
      for (s32 n = 0; n < kMusicQueueTarget - 1; ++n) musicQueueNextPart(player);
      streamSetOption(player->musicSlot, 0);
      streamStart(player->musicSlot, nullptr, 2);
      break;
    case kPlayQueuedOnce:
      streamQueueFile(player->musicSlot, head);
      // The call in the condition does the queueing. The loop ends at the last part or after 16
      // parts beyond the head, whichever comes first.
      for (s32 n = 0; n < kQueueOnceLimit && musicQueueNextPart(player); ++n) {
      }
      streamSetOption(player->musicSlot, 1);
      streamStart(player->musicSlot, nullptr, 2);
      break;
    case kPlayFile:
    // The file modes play the entry by its name, the AFS modes by its partition and file numbers.
    // A null head is refused by streamStart.
    case kPlayFileOther: streamStart(player->musicSlot, head, 0); break;
    case kPlayAfsFile:
    case kPlayAfsFileOther: streamStart(player->musicSlot, head, 1); break;
    default: break;
  }
}

}  // namespace

SoundListenerRecord* soundListener() { return Record<SoundListenerRecord>(kTaskIdSoundListener); }
MusicStateRecord* musicState() { return Record<MusicStateRecord>(kTaskIdMusicState); }
MusicPlayerRecord* musicPlayer() { return Record<MusicPlayerRecord>(kTaskIdMusicPlayer); }

void soundTasksCreate() {
  dkFsChangeDir(kDataRoot);
  soundChannelsReset();
  TaskRecord* stateTask = taskCreate(nullptr, musicStateExec, EmptyCallback, musicStateInit, EmptyCallback,
                                     kMusicStateSize, kTaskIdMusicState, kSoundTaskFlags);
  if (stateTask) {
    MusicStateRecord* state = reinterpret_cast<MusicStateRecord*>(stateTask);
    // The state task comes first because the player is created as its child. kTrackNone leaves the
    // player without a pending request.
    TaskRecord* playerTask = musicPlayerCreate(stateTask, kTrackNone);
    state->player = playerTask;
    if (playerTask) {
      const MusicPlayerRecord* player = reinterpret_cast<MusicPlayerRecord*>(playerTask);
      state->track = player->track;
      state->trackClass = player->trackClass;
    }
  }
  taskCreate(nullptr, soundListenerExec, nullptr, soundListenerInit, nullptr, kSoundListenerSize, kTaskIdSoundListener,
             kSoundTaskFlags);
  // soundTestInit looks up the music state and music player tasks, so the sound test is created
  // after both.
  soundTestCreate(nullptr);
  SetVolumeLevelHook(soundApplyVolumeLevel);
}

TaskRecord* musicPlayerCreate(TaskRecord* parent, s32 track) {
  return taskCreateArg(parent, musicPlayerExec, nullptr, musicPlayerInit, musicPlayerDestroy, kMusicPlayerSize,
                       kTaskIdMusicPlayer, track, kSoundTaskFlags);
}

void soundNoteBankLoaded(s32 which, s32 index, s32 file) {
  SoundListenerRecord* listener = soundListener();
  if (!listener) return;
  // The loader passes its bank slot as it stands, 255 for the alternative list among others.
  if (which == 0 && index >= 0 && index < 8)
    listener->oneShotBanks[index] = file;
  else if (which == 1 && index >= 0 && index < 3)
    listener->sequenceBanks[index] = file;
}

void soundListenerInit(TaskRecord* task) {
  SoundListenerRecord* listener = reinterpret_cast<SoundListenerRecord*>(task);
  for (s32 n = 0; n < kOneShotBanksCleared; ++n) listener->oneShotBanks[n] = -1;
  for (s32& bank : listener->sequenceBanks) bank = -1;
  soundSetFxLevel(0);
}

void soundListenerExec(TaskRecord* task) {
  SoundListenerRecord* listener = reinterpret_cast<SoundListenerRecord*>(task);
  // Each previous value is saved before its current one is overwritten; the transitions below
  // depend on that order.
  listener->previousMode = listener->mode;
  float eventView[kEventCameraViewFloats] = {};
  bool follow = true;
  // The order of the tests is the priority: an event camera wins even over a freeze, and a freeze
  // over a stage session. Only the call's result is used here, not the matrix.
  if (stagePlayServices().eventCameraGetMatrix(eventView) != 0) {
    listener->mode = kListenerEventCamera;
    // Modes of stage, event, event, stage give transitions 1, 0 and 2 from the second frame on. A
    // frame in mode none between stage and event suppresses the transition.
    listener->eventTransition = listener->previousMode == kListenerStage ? 1 : 0;
  } else if (taskSystem.frozen) {
    listener->mode = kListenerNone;
    listener->eventTransition = 0;
  } else if (taskGet(kTaskIdStageSession)) {
    listener->mode = kListenerStage;
    listener->eventTransition = listener->previousMode == kListenerEventCamera ? 2 : 0;
  } else {
    listener->mode = kListenerNone;
    listener->eventTransition = 0;
    // Without a stage session the block keeps its last values. A freeze still updates it, because
    // follow stays true there.
    follow = false;
  }

  if (follow) {
    SoundListenerBlock& b = listener->block;
    listener->previousBlock = b;
    // The first three floats are the eye, the next three the direction. Without a view record both
    // become zero.
    const float* view = stageServices().stageViewRecord();
    for (s32 i = 0; i < 3; ++i) {
      const float eye = view ? view[i] : 0.0f;
      // Must be taken before eye is overwritten: an old x of 10 and a new one of 13 give a
      // movement of 3. After frames without following, it spans the whole gap.
      b.movement[i] = eye - b.eye[i];
      b.eye[i] = eye;
      b.direction[i] = view ? view[3 + i] : 0.0f;
    }
    b.movementLength =
        std::sqrt(b.movement[0] * b.movement[0] + b.movement[1] * b.movement[1] + b.movement[2] * b.movement[2]);
    b.directionHorizontal = std::sqrt(b.direction[0] * b.direction[0] + b.direction[2] * b.direction[2]);
    s32 heading = calcAngle2D(b.direction[0], b.direction[2]);
    // Brings a negative angle into the range of heading: -0x4000 becomes 0xC000.
    if (heading < 0) heading += kHeadingTurn;
    b.heading = heading;
  }

  listener->previousPause = listener->pause;
  listener->pause = taskSystem.paused;

  listener->previousAreaType = listener->areaType;
  listener->areaType = stageServices().areaTypeCurrent();
  const s32 type = listener->areaType;
  // Area type 3 gives level 60; a type outside 0 to 5 gives level 0 instead of reading past the
  // table.
  soundSetFxLevel(type >= 0 && type < kAreaTypeCount ? kFxLevelByAreaType[type] : 0);

  listener->previousFrozen = listener->frozen;
  listener->frozen = taskSystem.frozen;
}

void musicStateInit(TaskRecord* task) {
  MusicStateRecord* state = reinterpret_cast<MusicStateRecord*>(task);
  // Scales the setting to sixteenths and cuts off the fraction: 50 gives level 8, 99 gives 15 and
  // 100 gives 16.
  const s32 level = static_cast<s32>(static_cast<double>(GetGameSetting(kSettingBalance) * 16) * 0.01);
  soundApplyVolumeLevel(level);
  soundSetOutputMode(-1);
  state->previousTrack = kTrackNone;
  state->previousClass = -1;
  state->track = kTrackNone;
  state->trackClass = -1;
}

// There is no frame work; the record is storage that other code reads through musicState.
void musicStateExec(TaskRecord*) {}

void musicPlayerInit(TaskRecord* task, s32 track) {
  MusicPlayerRecord* player = reinterpret_cast<MusicPlayerRecord*>(task);
  player->track = track;
  player->variantState = 0;
  // The slots belong to the shared array; the player only points at them and never frees them.
  player->musicSlot = &streamHandles[kStreamSlotMusic];
  player->voiceSlot = &streamHandles[kStreamSlotVoice];
  streamStatusReset(&player->musicStatus);
  streamStatusReset(&player->voiceStatus);
  player->voiceMode = kVoiceNone;
  player->playMode = -1;
  player->radioState = -1;
  player->djState = -1;
  player->requestFlag = track != kTrackNone ? 1 : 0;
}

void musicPlayerDestroy(TaskRecord* task) {
  MusicPlayerRecord* player = reinterpret_cast<MusicPlayerRecord*>(task);
  // The slots outlive the task, so both streams are stopped here rather than left playing without
  // a player.
  streamStop(player->musicSlot);
  streamStop(player->voiceSlot);
}

void musicPlayerExec(TaskRecord* task) {
  MusicPlayerRecord* player = reinterpret_cast<MusicPlayerRecord*>(task);
  ++player->frameCounter;

  const bool balanced = ClassFollowsBalance(player->trackClass);
  // Volumes are sent every frame, so a change of the balance or of the track class is heard from
  // the next exec on.
  streamSetVolume(player->musicSlot, balanced ? soundBalance.music : kMusicVolumeFixed);
  streamSetVolume(player->voiceSlot, balanced ? soundBalance.voice : kVoiceVolumeFixed);

  // Read before any part is queued in this exec; the refill test at the end relies on this count.
  player->queueLength = ADXT_GetQueueLength(player->musicSlot->handle);
  player->musicStatus.valid = streamInfoQuery(player->musicSlot, &player->musicStatus);
  player->voiceStatus.valid = streamInfoQuery(player->voiceSlot, &player->voiceStatus);
  player->previousPause = player->pause;
  player->pause = taskSystem.paused;
  player->previousFrozen = player->frozen;
  player->frozen = taskSystem.frozen;

  if (player->requestFlag) {
    StartRequested(player);
    // The queue length read above belongs to the old track, so no refill is decided on it. The
    // voices also wait until the next exec.
    return;
  }
  switch (player->voiceMode) {
    case kVoiceRadio:
      VoiceStep(player, player->radioState, RowOf(radioTable(), kRadioRowCount, player->radioNumber));
      break;
    case kVoiceDj: VoiceStep(player, player->djState, RowOf(djTable(), kDjRowCount, player->djNumber)); break;
    case kVoiceNone: break;
    // An unknown voice mode also skips the music refill below.
    default: return;
  }
  // At most one part is added per exec: a queue that has fallen to 3 is back at 5 after two execs
  // if nothing finishes meanwhile.
  if (player->playMode == kPlayQueued && player->queueLength < kMusicQueueTarget) musicQueueNextPart(player);
}

s32 musicQueueNextPart(MusicPlayerRecord* player) {
  if (!player || !player->part) return 0;
  const MusicPartNode* next = player->part->next;
  if (!next) return 0;
  streamQueueFile(player->musicSlot, EntryOf(next));
  // The part moves on even when its entry was refused, so an unplayable part is passed over
  // instead of being tried again every frame.
  player->part = next;
  return 1;
}
