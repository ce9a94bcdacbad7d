// The flow's small service tasks: the pass-through scene, the title screen, the screen dimmer, the loader
// of the "LOAD" archive, and the pad's at-rest question the dimmer asks.
#include "KAPPO/kpPrim.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/stagePlayServices.h"

namespace {

// Runs short jobs as tasks that end themselves, so that a flow state can start one and take its
// absence as the signal to go on. The title screen and the archive loader step through a state
// number kept in their own records, while the dimmer raises its alpha until pad input or a
// forbidden situation marks it as ending. The dimmer's test compares the flow's current state
// function with a list kept here, so that list has to follow changes to the flow.
constexpr TaskId kTaskIdSession = 25;
constexpr TaskId kTaskIdDimmerBlockA = 30;
constexpr TaskId kTaskIdDimmerBlockB = 89;
constexpr s32 kSceneTypeNoDimmer = 6;
constexpr u32 kPadBitTitleStart = 0x4;
constexpr float kTitleFadeSpeed = 0.04f;
constexpr u32 kFadeBlack = 0xFF000000;
// Added once per run of dimmerExec: from 0 it takes about 75 runs to reach the cap of 0.5.
constexpr float kDimmerStep = 1.0f / 150.0f;
constexpr float kDimmerMaxAlpha = 0.5f;
constexpr LoadScriptPair kLoadArchiveScript[] = {{28, 0}, {kLoadKindEnd, 0}};

// While the flow runs one of these states, the screen is not dimmed.
const FlowStateFn kNoDimmerStates[] = {
    flowBootStart,
    flowBootNotices,
    flowBootNoticesWait,
    flowBootDone,
    flowTitleStart,
    flowRatingLogo,
    flowRatingLogoWait,
    flowIntroLoadWait,
    flowAttractStart,
    flowAttractSoundWait,
    flowAttractNext,
    flowSelectEnd,
    flowAttractPick,
    flowAttractSceneLoad,
    flowAttractMissionSetLoad,
    flowAttractAreaRequest,
    flowAttractCharacterLoad,
    flowAttractLoadWait,
    flowAttractPlay,
    flowAttractPlayWait,
    flowAttractEnd,
    flowHideoutStart,
    flowHideoutMenu,
    flowHideoutWait,
    flowHideoutEnd,
    flowStudioMenu,
    flowGameStart,
    flowGameMissionSetLoad,
    flowGameStageLoad,
    flowGameCharacterLoad,
    flowGameCommonLoad,
    flowGameRun,
    flowDemoStart,
    flowDemoPlay,
    flowDemoWait,
    flowDemoEnd,
    flowLoadRun,
    flowSaveRun,
    flowEndingStart,
    flowEndingWait,
    flowEndingEnd,
};
// Adding or removing a state in the list stops the build until this count is changed too. The
// stage run's flowGameWait is not in the list, so the screen can dim there.
static_assert(sizeof(kNoDimmerStates) / sizeof(kNoDimmerStates[0]) == 41);

// The negated test sends NaN to 0 along with zero and negative values, so the cast below sees
// nothing outside 0..1. An input of 0.5 gives 127.5, cut to 127.
u32 Channel(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<u32>(v * 255.0f);
}

// ---- Pass-through scene.

void passThroughExec(TaskRecord* task) { taskKill(task); }
// flowPassThroughEnd tests for this request: with it the flow goes on to flowSaveStart, without it
// to the hideout.
void passThroughDestroy(TaskRecord*) { flowRequestMode(kModeSave); }

// ---- Title screen.

void titleScreenInit(TaskRecord*) {
  if (titleScreenPicture.sprites) spriteSetPos(titleScreenPicture.sprites, 0.0f, 0.0f, -0.9f);
}

// Fades in, waits for the button, fades out and ends. titleScreenInit does not set the state, so
// the record has to arrive with state 0.
void titleScreenExec(TaskRecord* task) {
  TitleScreenRecord* title = reinterpret_cast<TitleScreenRecord*>(task);
  StagePlayServices& sp = stagePlayServices();
  switch (title->state) {
    case 0:
      sp.screenFadeSet(sp.screenFadeCreate(task), kFadeBlack, -kTitleFadeSpeed);
      title->state = 1;
      break;
    case 1:
      if (!sp.screenFadeTaskState(sp.screenFadeCreate(task))) title->state = 2;
      break;
    case 2:
      // The pad is read in this state alone, so a press during the fade-in is not remembered.
      if (!(padState.pressed & kPadBitTitleStart)) break;
      sp.screenFadeSet(sp.screenFadeCreate(task), kFadeBlack, kTitleFadeSpeed);
      title->state = 3;
      break;
    case 3:
      if (!sp.screenFadeTaskState(sp.screenFadeCreate(task))) title->state = 4;
      break;
    default: taskKill(task); break;
  }
}

void titleScreenDisplay(TaskRecord*) {
  if (titleScreenPicture.sprites) spriteSetDraw(titleScreenPicture.textures, titleScreenPicture.sprites);
}

// ---- Screen dimmer.

void dimmerExec(TaskRecord* task) {
  DimmerRecord* dimmer = reinterpret_cast<DimmerRecord*>(task);
  // The mark is set at the end of an earlier run, so the task lives one more run before it is
  // killed.
  if (dimmer->ending) {
    taskKill(task);
    return;
  }
  dimmer->alpha += kDimmerStep;
  if (dimmer->alpha > kDimmerMaxAlpha) dimmer->alpha = kDimmerMaxAlpha;
  if (anyInputActive() || !dimmerAllowed()) dimmer->ending = 1;
}

void dimmerInit(TaskRecord* task) {
  DimmerRecord* dimmer = reinterpret_cast<DimmerRecord*>(task);
  // Only alpha changes afterwards; the colour stays black.
  dimmer->alpha = dimmer->red = dimmer->green = dimmer->blue = 0.0f;
  dimmer->ending = 0;
}

void dimmerDisplay(TaskRecord* task) {
  const DimmerRecord* dimmer = reinterpret_cast<const DimmerRecord*>(task);
  // Packed as alpha, red, green, blue from the top byte down: at full dimming the value is
  // 0x7F000000.
  const u32 colour =
      Channel(dimmer->alpha) << 24 | Channel(dimmer->red) << 16 | Channel(dimmer->green) << 8 | Channel(dimmer->blue);
  const Vertex2D v[4] = {{0.0f, 0.0f, 10.0f, colour},
                         {0.0f, 480.0f, 10.0f, colour},
                         {640.0f, 0.0f, 10.0f, colour},
                         {640.0f, 480.0f, 10.0f, colour}};
  kpDrawPolygon2D(v, 4, 1);
}

// ---- "LOAD" archive.

void loadArchiveExec(TaskRecord* task) {
  LoadArchiveRecord* load = reinterpret_cast<LoadArchiveRecord*>(task);
  switch (load->state) {
    case 0:
      // The loader has one task id, so a load already running must finish first. State 1 then
      // waits for this task's own load.
      if (taskGet(kTaskIdLoader)) break;
      flowdetail::Load(task, kLoadArchiveScript);
      load->state = 1;
      break;
    default:
      if (!taskGet(kTaskIdLoader)) taskKill(task);
      break;
  }
}

}  // namespace

TitleScreenPicture titleScreenPicture = {nullptr, nullptr};

TaskRecord* passThroughStart(TaskRecord* parent) {
  return taskCreate(parent, passThroughExec, nullptr, nullptr, passThroughDestroy, 120, kTaskIdPassThrough, 0);
}

TaskRecord* titleScreenCreate(TaskRecord* parent) {
  return taskCreate(parent, titleScreenExec, titleScreenDisplay, titleScreenInit, nullptr, sizeof(TitleScreenRecord),
                    kTaskIdTitleScreen, 0);
}

TaskRecord* dimmerStart(TaskRecord* parent) {
  // A second call while the dimmer exists returns the running one, so its alpha is not reset.
  if (TaskRecord* task = taskGet(kTaskIdDimmer)) return task;
  // dimmerAllowed refuses event camera mode, and the dimmer has to keep running in that mode to
  // notice this and end itself.
  return taskCreate(parent, dimmerExec, dimmerDisplay, dimmerInit, nullptr, sizeof(DimmerRecord), kTaskIdDimmer,
                    kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera);
}

s32 dimmerAllowed() {
  if (const FlowTaskRecord* flow = flowRecord())
    for (FlowStateFn state : kNoDimmerStates)
      if (flow->state == state) return 0;
  if (taskSystem.eventCameraMode) return 0;
  if (taskGet(kTaskIdDimmerBlockA) || taskGet(kTaskIdDimmerBlockB)) return 0;
  // The scene record is consulted only while the session task exists.
  if (taskGet(kTaskIdSession) && sceneRecordType() == kSceneTypeNoDimmer) return 0;
  return 1;
}

TaskId loadArchiveTaskCreate() {
  // The task has no parent; the caller gets the id to watch for its end.
  taskCreate(nullptr, loadArchiveExec, nullptr, nullptr, nullptr, sizeof(LoadArchiveRecord), kTaskIdLoadArchive, 0);
  return kTaskIdLoadArchive;
}

s32 anyInputActive() {
  const PadState& p = padState;
  // The angle rests at 0x4000, so an angle of 0 counts as input.
  return p.held || p.pressed || p.released || p.stickX || p.stickY || p.trigger1 || p.trigger2 ||
                 p.stickMagnitude != 0.0f || p.stickAngle != 0x4000
             ? 1
             : 0;
}
