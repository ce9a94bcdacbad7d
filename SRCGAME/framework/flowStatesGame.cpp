// The flow's states of the hideout and graffiti studio, the game (one stage run), saving and loading, the
// ending, the pass-through scene, the debug entry and the selection screen.
#include "BRANKEL/dvSystem.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/debugMenu.h"
#include "SRCGAME/framework/ending.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/trail.h"

using namespace flowdetail;

namespace {

// Takes the flow through the hideout, a stage run, saving, loading and the ending. A typical phase
// enters its mode, starts a load or a task, waits until that task id is gone, and then lets an end
// state release textures and choose what follows. The choice comes from the requested mode, the
// exit code or the previous mode. EnterMode sets the requested mode to -1, so an end state sees
// what was requested after the phase was entered. A wait state whose task was not created moves on
// at its next call.
constexpr s32 kEnd = kLoadKindEnd;
constexpr TaskId kTaskIdStageDataPreload = 9;
constexpr TaskId kTaskIdSelection = 23;
constexpr TaskId kTaskIdStageRunner = 28;
constexpr TaskId kTaskIdScreenFade = 535;
constexpr TaskId kTaskIdBackup = 543;
constexpr TaskId kTaskIdHideoutMenu = 546;
constexpr TaskId kTaskIdStudio = 547;
constexpr TaskId kTaskIdDebugSelect = 2557;

constexpr LoadScriptPair kHideoutScript[] = {{31, 56}, {31, 57}, {31, 58}, {3, 0}, {29, 0}, {kEnd, 0}};
constexpr LoadScriptPair kStudioScript[] = {{4, 0}, {kEnd, 0}};
constexpr LoadScriptPair kCommonScript[] = {{26, 1}, {kEnd, 0}};
constexpr LoadScriptPair kPassThroughScript[] = {{32, 0}, {kEnd, 0}};

// The flag stays set through later plain EnterMode calls, such as the studio's, until
// flowAttractStart clears it.
void EnterModeHideout(TaskRecord* task, GameMode mode) {
  EnterMode(task, mode);
  Flow(task)->hideoutFlag = 1;
}

// The save and load task; while its entry is empty the load still leaves what the load task asks for at
// its start (the hideout), so that the flow goes on.
void BackupStart(TaskRecord* task, s32 load) {
  FrontEndServices& fe = frontEndServices();
  fe.backupTaskStart(task, load);
  // flowLoadEnd stays where it is while no mode it handles is requested, so an empty entry would
  // hold the flow there without this request. A save needs none, because flowSaveEnd goes by the
  // previous mode.
  if (!fe.backupTaskStart.filled() && load) flowRequestMode(kModeHideout);
}

}  // namespace

// ---- Hideout and graffiti studio.

void flowHideoutStart(TaskRecord* task) {
  NopPresenceUpdate(1, 0, 0);
  EnterModeHideout(task, kModeHideout);
  // Released again in flowHideoutEnd, which reloads the same set if a stage follows.
  graffitiTexturesLoad(7);
  Load(task, kHideoutScript);
  stagePlayServices().screenFadeClear();
  loadingScreenStart();
  Next(task, flowHideoutMenu);
}

void flowHideoutMenu(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  loadingScreenKill();
  frontEndServices().hideoutMenuCreate(task);
  Next(task, flowHideoutWait);
}

void flowHideoutWait(TaskRecord* task) {
  if (Exists(kTaskIdHideoutMenu)) return;
  Next(task, flowHideoutEnd);
}

void flowHideoutEnd(TaskRecord* task) {
  graffitiTexturesRelease(7);
  textureGroupRelease(4);
  // The exit code carries the id of the studio task. Any other code leads to the stage.
  if (Flow(task)->exitCode == 547) {
    Next(task, flowStudioStart);
    return;
  }
  flowMissionPresence(task);
  graffitiTexturesLoad(7);
  loadingScreenStart();
  // Joins the game's loading chain at its fourth state: the scene list, mission set and stage
  // scripts of flowGameStart and its two successors are not run on this path.
  Next(task, flowGameCharacterLoad);
}

void flowStudioStart(TaskRecord* task) {
  EnterMode(task, kModeStudio);
  Load(task, kStudioScript);
  loadingScreenStart();
  Next(task, flowStudioMenu);
}

void flowStudioMenu(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  loadingScreenKill();
  // The hideout menu controller runs the studio as task 547.
  frontEndServices().hideoutMenuCreate(task);
  Next(task, flowStudioWait);
}

void flowStudioWait(TaskRecord* task) {
  if (Exists(kTaskIdStudio)) return;
  Next(task, flowStudioEnd);
}

void flowStudioEnd(TaskRecord* task) {
  textureGroupRelease(4);
  // Replaces the 547 that led here. Left in place, it would send flowHideoutEnd back to the studio
  // unless the menu wrote a new code.
  Flow(task)->exitCode = 539;
  Next(task, flowHideoutStart);
}

// ---- Game.

void flowGameStart(TaskRecord* task) {
  FlowTaskRecord* flow = Flow(task);
  flowMissionPresence(task);
  EnterMode(task, kModeGame);
  graffitiTexturesLoad(7);
  // First link of a chain of loads. Each following state waits for the loader before it starts the
  // next script, and the mission set and stage are read from the scene record only after this
  // script has finished.
  Load(task, flowSceneListScript(flow->selection[kSelectChapter], flow->selection[kSelectMission]));
  loadingScreenStart();
  Next(task, flowGameMissionSetLoad);
}

void flowGameMissionSetLoad(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  // The attract loop sets mode 1 at the same point, so a stage run has to set its own value again.
  calcAngleSetMode(0);
  Load(task, flowMissionSetScript(sceneRecordMissionSet()));
  Next(task, flowGameStageLoad);
}

void flowGameStageLoad(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  FlowTaskRecord* flow = Flow(task);
  const s32 stage = sceneRecordStage();
  const s32 mission = flow->selection[kSelectMission];
  // A stage outside 1..6 becomes chapter 0 unless the mission is 4. Stage 7 with mission 1 stores
  // 0, stage 7 with mission 4 stores 7, and stage 3 stores 3 for either mission. The script below
  // still takes the unchanged stage.
  flow->selection[kSelectChapter] = (stage < 1 || stage > 6) && mission != 4 ? 0 : stage;
  Load(task, flowStageScript(stage, mission));
  Next(task, flowGameCharacterLoad);
}

void flowGameCharacterLoad(TaskRecord* task) {
  // Both tasks have to be gone: flowHideoutEnd comes straight here, so task 9 may still be at work
  // even when the loader is idle.
  if (Exists(kTaskIdLoader) || Exists(kTaskIdStageDataPreload)) return;
  Load(task, flowCharacterScript(Flow(task)->selection[kSelectCharacter]));
  Next(task, flowGameCommonLoad);
}

void flowGameCommonLoad(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  Load(task, kCommonScript);
  Next(task, flowGameRun);
}

void flowGameRun(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  StagePlayServices& sp = stagePlayServices();
  FlowTaskRecord* flow = Flow(task);
  // With an empty entry no task 28 appears, so flowGameWait passes at once and the flow reaches
  // flowGameEnd as after a finished run.
  if (sp.stageRunnerExec.filled())
    taskCreateArg(task, sp.stageRunnerExec, nullptr, sp.stageRunnerInit, sp.stageRunnerDestroy, kStageRunnerTaskSize,
                  kTaskIdStageRunner, static_cast<s32>(reinterpret_cast<uintptr_t>(flow->selection)), kTaskRunPaused);
  else
    sp.stageRunnerExec.Empty(nullptr);
  flow->selection[kSelectRunWord] = 0;
  Next(task, flowGameWait);
}

void flowGameWait(TaskRecord* task) {
  if (Exists(kTaskIdStageRunner)) return;
  Next(task, flowGameEnd);
}

// Gives up the run's textures, trails, area slots and task history before the successor starts its
// own loads. An unhandled request goes to the hideout here instead of waiting.
void flowGameEnd(TaskRecord* task) {
  ReleaseGroups();
  trailResetAll();
  stageServices().areaSlotReleaseAll();
  taskHistoryClear();
  // Matches the load made in flowGameStart or, when the run began in the hideout, in
  // flowHideoutEnd.
  graffitiTexturesRelease(7);
  switch (flowGetRequestedMode()) {
    case kModeGame: Next(task, flowGameStart); break;
    case kModeBoot: Next(task, flowBootStart); break;
    case kModeTitle:
      stagePlayServices().screenFadeKill();
      Next(task, flowTitleStart);
      break;
    case kModeAttract: Next(task, flowAttractStart); break;
    case kModeEventDemo: Next(task, flowDemoStart); break;
    case kModeEnding: Next(task, flowEndingStart); break;
    case kModePassThrough: Next(task, flowPassThroughStart); break;
    default: Next(task, flowHideoutStart); break;
  }
}

// ---- Save and load.

void flowSaveStart(TaskRecord* task) {
  EnterModeHideout(task, kModeSave);
  Next(task, flowSaveRun);
}

void flowSaveRun(TaskRecord* task) {
  BackupStart(task, 0);
  Next(task, flowSaveWait);
}

void flowSaveWait(TaskRecord* task) {
  if (Exists(kTaskIdBackup)) return;
  Next(task, flowSaveEnd);
}

void flowSaveEnd(TaskRecord* task) {
  ReleaseGroups();
  // flowSaveStart made the mode it came from the previous one. A save after an event demo (7)
  // therefore returns to the hideout, and one after the ending (14) restarts from boot.
  switch (Flow(task)->previousMode) {
    case kModeAttract: Next(task, flowAttractStart); break;
    case kModeHideout:
    case kModeEventDemo:
    case kModePassThrough: Next(task, flowHideoutStart); break;
    default: Next(task, flowBootStart); break;
  }
}

void flowLoadStart(TaskRecord* task) {
  EnterModeHideout(task, kModeLoad);
  Next(task, flowLoadRun);
}

void flowLoadRun(TaskRecord* task) {
  loadingScreenStart();
  BackupStart(task, 1);
  Next(task, flowLoadWait);
}

void flowLoadWait(TaskRecord* task) {
  if (Exists(kTaskIdBackup)) return;
  Next(task, flowLoadEnd);
}

void flowLoadEnd(TaskRecord* task) {
  ReleaseGroups();
  switch (Flow(task)->requestedMode) {
    case kModeTitle: Next(task, flowTitleStart); break;
    case kModeBoot: Next(task, flowBootStart); break;
    case kModeAttract: Next(task, flowAttractStart); break;
    case kModeHideout: Next(task, flowHideoutStart); break;
    case kModeEventDemo:
      SetSelection(task, 0, 0, 1);
      Next(task, flowDemoStart);
      break;
    // Without a handled request the state is called again and releases the groups each time, until
    // a request arrives.
    default: break;
  }
}

// ---- Ending and pass-through scene.

void flowEndingStart(TaskRecord* task) {
  EnterMode(task, kModeEnding);
  endingStart(task);
  Next(task, flowEndingWait);
}

void flowEndingWait(TaskRecord* task) {
  if (Exists(kTaskIdEnding)) return;
  Next(task, flowEndingEnd);
}

void flowEndingEnd(TaskRecord* task) {
  textureGroupRelease(4);
  trailResetAll();
  NopPresenceUpdate(0, 0, 0);
  // flowEndingStart cleared the request, so a save follows only if it was asked for during the
  // ending.
  Next(task, Flow(task)->requestedMode == kModeSave ? flowSaveStart : flowBootStart);
}

void flowPassThroughStart(TaskRecord* task) {
  // Runs again on each call while the loader is busy. The later EnterMode leaves save as the
  // previous mode and pass-through as the current one, which lets flowSaveEnd recognise where a
  // following save came from.
  EnterModeHideout(task, kModeSave);
  if (Exists(kTaskIdLoader)) return;
  Load(task, kPassThroughScript);
  EnterMode(task, kModePassThrough);
  Next(task, flowPassThroughRun);
}

void flowPassThroughRun(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  // A fade left over from an earlier phase is ended before the scene starts.
  if (TaskRecord* fade = taskGet(kTaskIdScreenFade)) taskKill(fade);
  passThroughStart(task);
  Next(task, flowPassThroughWait);
}

void flowPassThroughWait(TaskRecord* task) {
  if (Exists(kTaskIdPassThrough)) return;
  Next(task, flowPassThroughEnd);
}

void flowPassThroughEnd(TaskRecord* task) {
  textureGroupRelease(4);
  Next(task, Flow(task)->requestedMode == kModeSave ? flowSaveStart : flowHideoutStart);
}

// ---- Debug entry and selection screen.

void flowDebugStart(TaskRecord* task) {
  EnterMode(task, kModeBoot);
  debugStageSelectStart(task);
  Next(task, flowDebugWait);
}

void flowDebugWait(TaskRecord* task) {
  if (Exists(kTaskIdDebugSelect)) return;
  Next(task, flowDebugEnd);
}

void flowDebugEnd(TaskRecord* task) {
  // Modes other than these three keep the flow here, with no further work per call.
  switch (flowGetRequestedMode()) {
    case kModeTitle: Next(task, flowTitleStart); break;
    case kModeHideout: Next(task, flowHideoutStart); break;
    case kModeGame: Next(task, flowGameStart); break;
    default: break;
  }
}

void flowSelectEnd(TaskRecord* task) {
  // Codes 543 and 546 equal the ids of the backup and hideout menu tasks whose phases they open.
  // An unknown code releases group 4 and the trails again on every call and names no successor.
  switch (Flow(task)->exitCode) {
    case 22:
      textureGroupRelease(1);
      textureGroupRelease(3);
      Next(task, flowAttractPick);
      break;
    case 23:
      textureGroupRelease(1);
      textureGroupRelease(2);
      trailResetAll();
      Next(task, flowSelectStart);
      break;
    case 543: Next(task, flowLoadStart); break;
    case 546: Next(task, flowHideoutStart); break;
    default:
      textureGroupRelease(4);
      trailResetAll();
      break;
  }
}

void flowSelectStart(TaskRecord* task) {
  EnterModeHideout(task, kModeSelect);
  Next(task, flowSelectRun);
}

void flowSelectRun(TaskRecord* task) {
  stagePlayServices().PictureSequenceTask(task);
  Next(task, flowSelectWait);
}

void flowSelectWait(TaskRecord* task) {
  if (Exists(kTaskIdSelection)) return;
  Next(task, flowSelectDone);
}

void flowSelectDone(TaskRecord* task) {
  textureGroupRelease(3);
  // The selection screen has one way out: a new game from the scene list onward.
  Next(task, flowGameStart);
}
