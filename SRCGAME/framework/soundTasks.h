// The sound manager's tasks: the listener (562) follows the camera and the game's pause, freeze and
// event-camera states for every sound task; the music state (663) keeps what the music requests decided;
// its child the music player (664) plays the music and voice streams. All live from game start to
// shut-down.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/soundStream.h"
#include "SRCGAME/framework/task.h"

struct SoundStreamSlot;
struct MusicPartNode;

constexpr TaskId kTaskIdSoundListener = 562;
constexpr TaskId kTaskIdMusicState = 663;
constexpr TaskId kTaskIdMusicPlayer = 664;
constexpr TaskId kTaskIdStageSession = 25;
constexpr s32 kSoundListenerSize = 352;
constexpr s32 kMusicStateSize = 356;
constexpr s32 kMusicPlayerSize = 356;
constexpr s32 kSoundTaskFlags = kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera;
constexpr s32 kMusicQueueTarget = 5;  // parts kept waiting in the stream queue

// SoundListenerMode
enum SoundListenerMode : s32 {
  kListenerNone = 0,
  kListenerStage = 1,
  kListenerEventCamera = 2,
};

// Where the listener is and where it looks.
struct SoundListenerBlock {
  float eye[3];
  float movement[3];
  float movementLength;
  float direction[3];
  float directionHorizontal;
  s32 heading;  // 16-bit units 0..0xFFFF
};
static_assert(sizeof(SoundListenerBlock) == 48);

struct SoundListenerRecord {
  TaskRecord task;
  s32 mode;
  s32 previousMode;
  s32 eventTransition;  // 1 first frame of an event after the stage, 2 first frame of the stage after an event
  s32 previousPause;
  s32 pause;
  s32 areaType;
  s32 previousAreaType;
  SoundListenerBlock block;
  SoundListenerBlock previousBlock;
  s32 frozen;
  s32 previousFrozen;
  s32 fxLevel;
  s32 oneShotBanks[8];   // file last loaded into each one-shot bank slot
  s32 sequenceBanks[3];  // ... and each sequence bank id
};
static_assert(sizeof(SoundListenerRecord) <= kSoundListenerSize);

struct MusicStateRecord {
  TaskRecord task;
  TaskRecord* player;
  s32 track;
  s32 trackClass;
  s32 chapter;
  s32 mission;
  s32 category;
  s32 previousTrack;
  s32 previousClass;
  s32 previousChapter;
  s32 previousMission;
  s32 previousCategory;
  s32 balanceLevel;
};
static_assert(sizeof(MusicStateRecord) <= kMusicStateSize);

// MusicVoiceMode
enum MusicVoiceMode : s32 {
  kVoiceRadio = 0,
  kVoiceDj = 1,
  kVoiceNone = 2,
};

struct MusicPlayerRecord {
  TaskRecord task;
  s32 voiceMode;
  s32 requestFlag;
  s32 radioState;  // -1 idle, 0 start pending, 1 playing, 2 ended
  s32 djState;
  s32 playMode;  // -1 none
  s32 trackClass;
  s32 variantState;
  s32 track;
  s32 radioNumber;
  s32 djNumber;
  s32 queueLength;
  s32 trackFlag;
  u32 frameCounter;
  s32 choiceValue;
  s32 previousPause;
  s32 pause;
  s32 previousFrozen;
  s32 frozen;
  SoundStreamStatus musicStatus;
  SoundStreamStatus voiceStatus;
  SoundStreamSlot* musicSlot;
  SoundStreamSlot* voiceSlot;
  const MusicPartNode* part;
};
static_assert(sizeof(MusicPlayerRecord) <= kMusicPlayerSize);

// The records of the tasks, null while a task does not exist.
SoundListenerRecord* soundListener();
MusicStateRecord* musicState();
MusicPlayerRecord* musicPlayer();

// Creates the listener, music state, music player and sound test tasks (game start-up) and hands the
// balance routine to the settings.
void soundTasksCreate();
// Creates the music player task 664 under the parent; a track other than -1 starts at its first exec.
TaskRecord* musicPlayerCreate(TaskRecord* parent, s32 track);
// Notes the file last loaded into a one-shot bank slot (which 0) or a sequence bank id (which 1).
void soundNoteBankLoaded(s32 which, s32 index, s32 file);

// The tasks' callbacks.
void soundListenerInit(TaskRecord* task);
void soundListenerExec(TaskRecord* task);
void musicStateInit(TaskRecord* task);
void musicStateExec(TaskRecord* task);
void musicPlayerInit(TaskRecord* task, s32 track);
void musicPlayerExec(TaskRecord* task);
void musicPlayerDestroy(TaskRecord* task);
// Queues the part after the current one and makes it current; 0 when the track has no further part.
s32 musicQueueNextPart(MusicPlayerRecord* player);
