// The control of a stage run: the stage runner (task 28), which brings in what a scene needs behind the
// loading screen and creates one run after another, and the run itself (task 25), which builds the playing
// world, plays the intro, the play with its pause and one of the endings, and owns the outcome flags through
// which the stage scripts, the stage timer and the player agree on how the run ends. The replay cut-in
// (task 31) and the result, game-over and pause screens the run hands over to live here too.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdRun = 25;
constexpr TaskId kTaskIdWorldRoot = 26;
constexpr TaskId kTaskIdRunner = 28;
constexpr TaskId kTaskIdPauseScreen = 30;
constexpr TaskId kTaskIdCutIn = 31;
constexpr TaskId kTaskIdResults = 88;
constexpr TaskId kTaskIdGameOver = 89;
constexpr TaskId kTaskIdTitleHost = 22;

// ---- The stage runner.

// The state the runner enters after loading, by scene type.
enum : s32 {
  kRunnerAfterRecorded = 17,  // type 6
  kRunnerAfterRun = 20,       // types 0-5, 7, 8
  kRunnerAfterTable = 14,     // type 9 (never taken: see the runner's state 1)
  kRunnerAfterEnd = 23,       // above 9, or a negative index
};

struct StageRunner {
  TaskRecord task;
  s32 state;            // 0..23
  s32* selection;       // the flow's selection record: word 0 the player character, word 1 the area module
  s32 areaModule;       // selection word 1 at creation
  TaskRecord* runTask;  // the run created last
  s32 slotsRequested;   // 1 once this runner asked for an area slot
  s32 rivalSet;         // second-character row loaded last (0 none)
  s32 category;         // scene category of the scene loaded last
  s32 specialGraffiti;  // special graffiti loaded last (0 none)
  s32 graffitiLoader;   // the task id graffitiImageLoadStart answered
  s32 scene;
  s32 stage;
  s32 nextScene;
  s32 nextStage;
  s32 afterLoad;
};
static_assert(sizeof(StageRunner) <= kStageRunnerTaskSize);
static_assert(offsetof(StageRunner, state) == sizeof(TaskRecord));

// A load script row: up to four (kind, index) pairs, then the end kind 34, the rest zero.
constexpr s32 kRunnerScriptPairs = 5;
constexpr s32 kRunnerSetRows = 17;
struct RunnerScriptRow {
  LoadScriptPair pairs[kRunnerScriptPairs];
};
static_assert(sizeof(RunnerScriptRow) == 40);

// Row n of the player set and the second-character set, built on the caller's stack; false (nothing
// written) for a row outside 0..16.
bool runnerPlayerRow(s32 n, RunnerScriptRow* out);
bool runnerRivalRow(s32 n, RunnerScriptRow* out);
// The special graffiti design of number 1..5; -1 for any other number.
s32 runnerSpecialDesign(s32 n);
// The area module's slot readiness (2 when ready); null for modules without one (3..6 and outside 0..6).
using AreaReadyFn = s32 (*)(s32 area);
AreaReadyFn runnerAreaReadiness(s32 module);

void stageRunnerInit(TaskRecord* task, s32 selection);
void stageRunnerExec(TaskRecord* task);
void stageRunnerDestroy(TaskRecord* task);
// Each writes its index into task 28 and answers the task; nothing (null) without it.
TaskRecord* stageRunnerSetScene(s32 n);
TaskRecord* stageRunnerSetStage(s32 n);
TaskRecord* stageRunnerSetNextScene(s32 n);
TaskRecord* stageRunnerSetNextStage(s32 n);
// With a run: the run flagged for deletion, the next indexes taken, the runner back to state 1.
void stageRunnerNext();
void stageRunnerKill();

// ---- The run.

struct SessionTask {
  TaskRecord task;
  s32 state;              // 0..14
  TaskRecord* pauseTask;  // the intro card or pause screen created last
  s32* selection;         // the creation argument
  s32 playFrames;         // frames of play since it began or resumed
  s32 openingEvent;       // 1 when the init started an opening event script
};
static_assert(offsetof(SessionTask, state) == sizeof(TaskRecord));
constexpr s32 kSessionTaskSize = sizeof(SessionTask);

// The outcome words: word 0 the recorded player's spawn word, word 1 unused, words 2..6 the five flags.
struct SessionFlags {
  s32 word[7];
};
extern SessionFlags sessionFlags;
enum : s32 {
  kSessionSpawnWord = 0,
  kSessionFlagA = 2,  // clear
  kSessionFlagB = 3,  // spare clear
  kSessionFlagC = 4,  // time-up clear
  kSessionFlagD = 5,  // time-up failure
  kSessionFlagE = 6,  // failure
};
// 1 while an attract demo run plays, 0 for every other run.
extern s32 demoRunWord;
// Set when the player was held by enemies for more than half a second; cleared by every run init.
extern s32 sessionHeldWord;

// The stream that must go on playing after the game mode is left; empty when none.
constexpr s32 kPendingStreamBytes = 32;
extern char sessionPendingStream[kPendingStreamBytes];
// Copies the name (null clears it), cut to the buffer and always terminated.
void sessionSetPendingStream(const char* name);

void sessionInit(TaskRecord* task, s32 selection);
void sessionInitRecorded(TaskRecord* task, s32 selection);
void sessionInitDemo(TaskRecord* task, s32 demoRecord);
void sessionInitTable(TaskRecord* task, s32 selection);
void sessionSpawnPlayer(TaskRecord* task);
void sessionExec(TaskRecord* task);
void sessionDestroy(TaskRecord* task);
void worldRootExec(TaskRecord* task);

TaskRecord* sessionSetState(s32 state);
TaskRecord* sessionRequestState(s32 state);
s32 sessionFlagA();
s32 sessionFlagB();
s32 sessionFlagC();
s32 sessionFlagD();
s32 sessionFlagE();
void sessionSetFlagA(s32 value);
void sessionSetFlagC(s32 value);
void sessionSetFlagD(s32 value);
void sessionSetFlagE(s32 value);

// ---- The replay cut-in, task 31.

struct CutInTask {
  TaskRecord task;
  s32 framesLeft;
  float elapsed;
};
constexpr s32 kCutInTaskSize = 120;
static_assert(sizeof(CutInTask) <= kCutInTaskSize);
// The shot time the cut-in publishes each frame.
extern float cutInShotTime;

void sessionCutInStart(TaskRecord* parent, void* shot);
void cutInInit(TaskRecord* task);
void cutInExec(TaskRecord* task);
void cutInDestroy(TaskRecord* task);

// ---- The screens the run hands over to.

// ---- The intro card and pause screen, task 30: the mission card, and the district map with its markers
// while the menu shows its map page, over the stopped world behind the edition's pause menu.

struct PauseMapView;
struct PauseLayoutRow;

constexpr s32 kPauseTaskSize = 176;
enum : s32 { kPauseModePause = 0, kPauseModeIntro = 1 };

struct PauseTask {
  TaskRecord task;
  s32 state;
  s32 remainingSpots;  // required spots minus sprayed ones, taken 30 frames after opening
  const PauseMapView* mapView;
  s32 spin;    // + 1820 a frame
  s32 frames;  // motions play at frames mod 30
  const PauseLayoutRow* layout;
  s32 sceneType;
  s32 mapIndex;
  s32 rankGap;  // the rank table's first entry minus the stage score, taken with remainingSpots
  s32 mode;     // 0 pause, 1 intro card
  s32 district;
};
static_assert(sizeof(PauseTask) <= kPauseTaskSize);
static_assert(offsetof(PauseTask, state) == sizeof(TaskRecord));

// 1 while the pause menu shows its map page; 1 after the menu asked to quit; the wipe of a quit.
extern s32 pauseMapPageWord;
extern s32 pauseQuitWord;
extern TaskRecord* pauseWipeTask;

// The intro card (mode 1) or the pause screen (mode 0), task 30 under the run (the existing one when there
// is one); null when none was made.
TaskRecord* pauseScreenStart(TaskRecord* run, s32 mode);
// The pause menu's answers (the user data is the task record; nothing once task 30 is another or gone).
void pauseMenuHandler(void* task, s32 code, s32 value);
void pauseInit(TaskRecord* task);
// The intro card's own callbacks (the front end's intro sequence has the plain names).
void introCardInit(TaskRecord* task);
s32 pauseMapIndex(s32 district);
void pauseExec(TaskRecord* task);
void introCardExec(TaskRecord* task);
void pauseQuit(PauseTask* pause);
void pauseDestroy(TaskRecord* task);
void tutorialPauseInit(TaskRecord* task);
void tutorialPauseExec(TaskRecord* task);
void tutorialPauseDisplay(TaskRecord* task);
void pauseDisplay(TaskRecord* task);
void introCardDisplay(TaskRecord* task);
void pauseDrawLayout(PauseTask* pause);
void pauseDrawMap(PauseTask* pause);

// The results of a cleared run, task 88 under the run.
TaskRecord* stageClearStart(TaskRecord* run);
// The game-over screen, task 89 under the run; timeUp 1 when the time ran out.
TaskRecord* gameOverStart(TaskRecord* run, s32 timeUp);
