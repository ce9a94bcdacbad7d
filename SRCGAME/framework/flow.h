// The game flow, task 6: a machine of state functions that moves the game between its modes (title,
// intro, attract loop, hideout, game, save, load, ending, ...), and the small interface through which the
// rest of the game asks for a mode and reads the current one. Also here: the service tasks the flow and
// the game start on the way (loading screen, tutorial hints, pad vibration, pass-through scene, title
// screen, screen dimmer, the "LOAD" archive loader).
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/task.h"

struct SpriteSet;
struct ZbMotion;
struct ObjectNode;
struct TextureList;

constexpr TaskId kTaskIdFlow = 6;
constexpr TaskId kTaskIdDimmer = 5;
constexpr TaskId kTaskIdLoadArchive = 12;
constexpr TaskId kTaskIdTitleScreen = 24;
constexpr TaskId kTaskIdTutorialWindow = 86;
constexpr TaskId kTaskIdVibration = 2555;
constexpr TaskId kTaskIdPassThrough = 2560;
constexpr TaskId kTaskIdTutorial = 2563;

// The flow's mode numbers.
using GameMode = s32;
enum : GameMode {
  kModeTitle = 0,
  kModeIntro = 1,
  kModeBoot = 2,
  kModeAttract = 3,
  kModeSelect = 4,
  kModeHideout = 5,
  kModeStudio = 6,
  kModeEventDemo = 7,
  kModeGame = 8,
  kModeRatingLogo = 9,
  kModeLoad = 11,
  kModeSave = 12,
  kModeEnding = 14,
  kModePassThrough = 15,
  kModeLast = 16,  // 10, 13 and 16 are accepted by flowRequestMode, but no state enters them
};

using FlowStateFn = void (*)(TaskRecord* flow);

// The selection record: handed by address to the stage runner and the attract play.
enum : s32 {
  kSelectCharacter = 0,  // 0..16 (the attract order entry in attract mode)
  kSelectChapter = 1,    // 0..6
  kSelectMission = 2,    // 0..11
  kSelectRunWord = 3,    // cleared before each stage run
};

// Task 6's record.
struct FlowTaskRecord {
  TaskRecord task;
  s32 unused0[2];
  s32 exitCode;      // the scene that follows, as the end states test it; -1 after flowInit
  s32 selection[4];  // character, chapter, mission, one word cleared before each stage run
  s32 secondCharacter;  // the debug stage select's second character
  s32 unused1;
  s32 attractIndex;  // 0, 1, 2 or 4: the district the attract loop shows next
  s32 unused2[4];
  s32 hideoutFlag;
  void* unusedPointer;
  FlowStateFn state;  // called by every exec of task 6
  GameMode requestedMode;
  GameMode currentMode;
  GameMode previousMode;
};
// The fields behind the 108-byte header take 80 bytes: the record is 188 bytes, and every creator of task
// 6 passes sizeof(FlowTaskRecord).
static_assert(sizeof(FlowTaskRecord) == 188);
static_assert(offsetof(FlowTaskRecord, exitCode) == 116 && offsetof(FlowTaskRecord, selection) == 120 &&
              offsetof(FlowTaskRecord, attractIndex) == 144 && offsetof(FlowTaskRecord, hideoutFlag) == 164 &&
              offsetof(FlowTaskRecord, state) == 172 && offsetof(FlowTaskRecord, requestedMode) == 176 &&
              offsetof(FlowTaskRecord, previousMode) == 184);

// The flow task's record, null while task 6 does not exist.
FlowTaskRecord* flowRecord();

// Task 6's callbacks: the exec calls the state function; the init sets the defaults and asks for the boot.
void flowExec(TaskRecord* task);
void flowInit(TaskRecord* task);
// The mode interface. Each answers 0 (the exit code -1) when task 6 does not exist.
s32 flowRequestMode(GameMode mode);
s32 flowSetMode(GameMode mode);
s32 flowSetModeKeepHistory(GameMode mode);
GameMode flowGetRequestedMode();
GameMode flowGetMode();
GameMode flowGetPrevMode();
s32 flowClearModes();
s32 flowSetExitCode(s32 code);
s32 flowGetExitCode();
// Mode 3 clears the flag; modes 4, 5, 11 and 12 set it; other modes leave it.
void flowSetHideoutFlag(FlowTaskRecord* flow, GameMode mode);
// The presence call and the current mission bit for the record's chapter and mission.
void flowMissionPresence(TaskRecord* flow);
s32 flowAlwaysOne();
// The mission bit of the mission being played (0 outside a listed mission), read by the stage play.
u32 flowCurrentMissionBit();

// The mission table: 7 chapters x 12 missions, row chapter x 12 + mission.
constexpr s32 kFlowChapters = 7;
constexpr s32 kFlowMissions = 12;
struct MissionRow {
  u8 presenceState;
  u8 presenceValue;
  u8 unused[2];
  u32 missionBit;
};
static_assert(sizeof(MissionRow) == 8);
// The row of the chapter and mission; null outside the table.
const MissionRow* flowMissionRow(s32 chapter, s32 mission);

// Kept beside the attract order, read by the character code while the attract demo plays: after frames
// uses the character's heading turns by angle degrees.
struct AttractHeadingCorrection {
  s32 frames;
  float angle;
};
extern AttractHeadingCorrection attractHeadingCorrection;
void attractHeadingSet(s32 attractIndex);

// The attract order: ten entries and the position of the next, kept across flow restarts; reshuffled when
// the position comes back to 0.
struct AttractOrder {
  s32 order[10];
  s32 position;
};
extern AttractOrder attractOrder;

// The flow's service tasks.
void loadingScreenStart();
void loadingScreenKill();
// 1 while the loading screen is up (its init sets it, its destroy clears it); the root task, the loader
// and the video object's overlay update read it.
extern s32 loadingScreenWord;
TaskRecord* tutorialStart();
void tutorialTaskKill();
s32 tutorialCurrentStep();
void tutorialStepDone();
s32 vibrationStart(s32 pattern, float value);
s32 vibrationStop();
s32 vibrationRestart();
TaskRecord* vibrationTaskCreate(TaskRecord* parent);
TaskRecord* passThroughStart(TaskRecord* parent);
TaskRecord* titleScreenCreate(TaskRecord* parent);
TaskRecord* dimmerStart(TaskRecord* parent);
// 0 while the flow is in one of its load and hand-over states, in event-camera mode, while task 30 or 89
// exists, or while task 25 exists in a scene of type 6.
s32 dimmerAllowed();
TaskId loadArchiveTaskCreate();
s32 anyInputActive();

// The loading screen, task 11: its state and frame words (116 bytes in all).
struct LoadingScreenRecord {
  TaskRecord task;
  s32 state;
  s32 frame;
};
static_assert(sizeof(LoadingScreenRecord) == 116);
// The block load kind 28 fills at image address 0x20F70000: the two models of the loading screen and
// their motions.
constexpr u32 kLoadingModelBlock = 0x20F70000;
struct LoadingModelBlock {
  ObjectNode* modelA;
  const ZbMotion* motionA;
  ObjectNode* modelB;
  const ZbMotion* motionB;
};
static_assert(sizeof(LoadingModelBlock) == 16);
// The frames the two motions stand at.
extern float loadingScreenFrameA;
extern float loadingScreenFrameB;
void loadingScreenInit(TaskRecord* task);
void loadingScreenExec(TaskRecord* task);
void loadingScreenDisplay(TaskRecord* task);
void loadingScreenDestroy(TaskRecord* task);

// The tutorial hints, task 2563 (132 bytes): one step of the scene's step list of the current language at a
// time, shown in the message window task 86.
constexpr s32 kTutorialSteps = 24;
constexpr s32 kTutorialEndStep = 23;
struct TutorialStep {
  s32 pending;  // 1 to do, 0 done, -1 the end step
  const char* text;
};
static_assert(sizeof(TutorialStep) == 8);
struct TutorialRecord {
  TaskRecord task;
  s32 state;  // 0..5
  s32 step;   // the index of the step shown or awaited
  s32 done;   // set by tutorialStepDone
  s32 frames;
  s32 shown;  // the HUD icon of the next step shown
  TutorialStep* steps;
};
static_assert(sizeof(TutorialRecord) == 132);
void tutorialExec(TaskRecord* task);

// Pad vibration, task 2555 (132 bytes): a pattern of steps, each a vibration request held for some frames.
constexpr s32 kVibrationPatterns = 24;
struct VibrationStep {
  const u8* request;  // unit 1, flag 1, signed power, frequency; null ends a pattern
  s32 frames;
};
static_assert(sizeof(VibrationStep) == 8);
struct VibrationRecord {
  TaskRecord task;
  s32 state;  // 0 new, 1 idle, 2 start, 3 running, 4 stopped, 5 restart
  const VibrationStep* step;
  s32 frames;  // left of the current step
  float value;
  s32 port;
  s32 unused;
};
static_assert(sizeof(VibrationRecord) == 132);
// The first step of pattern n (0..23).
const VibrationStep* vibrationPattern(s32 n);
void vibrationInit(TaskRecord* task);
void vibrationExec(TaskRecord* task);

// The title screen, task 24 (112 bytes), draws the sprite set given here (nothing while it is null).
struct TitleScreenRecord {
  TaskRecord task;
  s32 state;  // 0..4
};
static_assert(sizeof(TitleScreenRecord) == 112);
struct TitleScreenPicture {
  SpriteSet* sprites;
  TextureList* textures;
};
extern TitleScreenPicture titleScreenPicture;

// The screen dimmer, task 5 (128 bytes).
struct DimmerRecord {
  TaskRecord task;
  float alpha, red, green, blue;
  s32 ending;  // set once input came or dimming is not allowed: the next exec deletes the task
};
static_assert(sizeof(DimmerRecord) == 128);

// The "LOAD" archive task 12 (112 bytes).
struct LoadArchiveRecord {
  TaskRecord task;
  s32 state;
};
static_assert(sizeof(LoadArchiveRecord) == 112);
