#include "SRCGAME/stageplay/GAMECLEAR.h"

#include <cstdint>
#include <cstring>

#include "BRANKEL/adxt.h"
#include "BRANKEL/dvSystem.h"
#include "BRANKEL/random.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaSprayGuide.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/trail.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "SRCGAME/stageplay/healthGauge.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/messageWindow.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area0.h"
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"

SessionFlags sessionFlags;
s32 demoRunWord;
s32 sessionHeldWord;
char sessionPendingStream[kPendingStreamBytes];
float cutInShotTime;

namespace {

constexpr float kOneFrame = 1.0f / 30.0f;  // 0.033333335
constexpr float kHalfSecond = 0.5f;
constexpr float kFadeStep = 0.04f;
constexpr u32 kBlack = 0xFF000000u;
constexpr u32 kPadConfirm = 0x4;
constexpr u32 kPadStart = 0x8;
constexpr s32 kSceneFlagLetterbox = 0x20;
constexpr s32 kSceneFlagSkip = 0x8000;
constexpr s32 kCategorySwitchFrom = 27;
constexpr s32 kCategorySwitchTo = 28;
constexpr s32 kSwitchedPlayer = 3;
constexpr s32 kTutorialMission = 4;
constexpr s32 kWorldRootSize = sizeof(TaskRecord) + 16;
constexpr s32 kLoadKindPlayer = 5;
constexpr s32 kLoadKindRivalB = 7;
constexpr s32 kLoadKindRival = 8;
constexpr s32 kLoadKindBank = 31;

// (kind, index) pairs of the two sets; a zero kind ends a row early.
struct SetRow {
  s32 pairs[4][2];
};
constexpr SetRow kPlayerSet[kRunnerSetRows] = {
    {{{kLoadKindPlayer, 0}, {kLoadKindBank, 1}}},   {{{kLoadKindPlayer, 1}, {kLoadKindBank, 2}}},
    {{{kLoadKindPlayer, 2}, {kLoadKindBank, 4}}},   {{{kLoadKindPlayer, 3}, {kLoadKindBank, 9}}},
    {{{kLoadKindPlayer, 4}, {kLoadKindBank, 3}}},   {{{kLoadKindPlayer, 5}, {kLoadKindBank, 6}}},
    {{{kLoadKindPlayer, 6}, {kLoadKindBank, 8}}},   {{{kLoadKindPlayer, 7}, {kLoadKindBank, 5}}},
    {{{kLoadKindPlayer, 8}, {kLoadKindBank, 10}}},  {{{kLoadKindPlayer, 9}, {kLoadKindBank, 7}}},
    {{{kLoadKindPlayer, 10}, {kLoadKindBank, 11}}}, {{{kLoadKindPlayer, 11}, {kLoadKindBank, 13}}},
    {{{kLoadKindPlayer, 12}, {kLoadKindBank, 12}}}, {{{kLoadKindPlayer, 13}, {kLoadKindBank, 70}}},
    {{{kLoadKindPlayer, 14}, {kLoadKindBank, 69}}}, {{{kLoadKindPlayer, 15}, {kLoadKindBank, 11}}},
    {{{kLoadKindPlayer, 0}, {kLoadKindBank, 1}}},
};
constexpr SetRow kRivalSet[kRunnerSetRows] = {
    {{{kLoadKindRival, 0}}},
    {{{kLoadKindRival, 0}, {kLoadKindBank, 14}}},
    {{{kLoadKindRival, 1}, {kLoadKindBank, 15}}},
    {{{kLoadKindRival, 2}, {kLoadKindBank, 17}}},
    {{{kLoadKindRival, 3}, {kLoadKindBank, 22}}},
    {{{kLoadKindRival, 4}, {kLoadKindBank, 16}}},
    {{{kLoadKindRival, 5}, {kLoadKindBank, 19}}},
    {{{kLoadKindRival, 6}, {kLoadKindBank, 21}}},
    {{{kLoadKindRival, 7}, {kLoadKindBank, 18}}},
    {{{kLoadKindRival, 8}, {kLoadKindBank, 23}}},
    {{{kLoadKindRival, 9}, {kLoadKindBank, 20}}},
    {{{kLoadKindRivalB, 0}, {kLoadKindBank, 42}, {kLoadKindBank, 43}, {kLoadKindBank, 44}}},
    {{{kLoadKindRivalB, 1}, {kLoadKindBank, 34}, {kLoadKindBank, 35}, {kLoadKindBank, 36}}},
    {{{kLoadKindRivalB, 2}, {kLoadKindBank, 37}, {kLoadKindBank, 38}, {kLoadKindBank, 39}}},
    {{{kLoadKindRivalB, 5}, {kLoadKindBank, 42}, {kLoadKindBank, 43}, {kLoadKindBank, 44}}},
    {{{kLoadKindRivalB, 3}, {kLoadKindBank, 72}}},
    {{{kLoadKindRivalB, 4}, {kLoadKindBank, 71}}},
};
constexpr s32 kSpecialDesigns[5] = {0, 2, 1, 3, 4};

bool BuildRow(const SetRow* set, s32 n, RunnerScriptRow* out) {
  if (n < 0 || n >= kRunnerSetRows) return false;
  *out = RunnerScriptRow{};
  s32 at = 0;
  for (const auto& pair : set[n].pairs) {
    if (pair[0] == 0) break;
    out->pairs[at++] = LoadScriptPair{pair[0], pair[1]};
  }
  out->pairs[at] = LoadScriptPair{kLoadKindEnd, 0};
  return true;
}

StageRunner* Runner(TaskRecord* task) { return reinterpret_cast<StageRunner*>(task); }
StageRunner* RunnerTask() { return Runner(taskGet(kTaskIdRunner)); }
SessionTask* Session(TaskRecord* task) { return reinterpret_cast<SessionTask*>(task); }
SessionTask* SessionRun() { return Session(taskGet(kTaskIdRun)); }

// Loader task 7 under the runner with the script (copied at its init), then the loading screen.
void StartLoad(StageRunner* runner, const RunnerScriptRow& row) {
  taskCreateArg(&runner->task, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                kTaskIdLoader, static_cast<s32>(reinterpret_cast<uintptr_t>(row.pairs)), 0);
  loadingScreenStart();
}

void SelectRecords(s32 scene, s32 stage) {
  // A missing record keeps the previous one current, as the game always did.
  sceneRecordSelect(scene);
  stageRecordSelect(stage);
}

s32 AfterLoadOf(s32 type) {
  if (type == 6) return kRunnerAfterRecorded;
  if (type >= 0 && type <= 8) return kRunnerAfterRun;
  if (type == 9) {
    // Nothing creates a type-9 run: waiting for one would keep the flow waiting for this runner for ever.
    static bool reported = false;
    if (!reported) {
      reported = true;
      DebugAssert("scene type 9 has no run: the runner ends", __FILE__, __func__, __LINE__);
    }
  }
  return kRunnerAfterEnd;
}

// The area data the scene starts in (state 11).
void RequestArea(StageRunner* runner) {
  const AreaReadyFn ready = runnerAreaReadiness(runner->areaModule);
  if (!ready) {
    runner->state = 13;
    return;
  }
  const s32 area = sceneRecordAreaIndex();
  s32 q = areaSlotQuery(runner->areaModule, area);
  auto fold = [&] {
    if (runner->areaModule == 2) q = stageServices().area2SlotForQuery(area);
  };
  if (runner->slotsRequested == 0) {
    areaStreamUseHeap(0);
    fold();
    areaSlotRequest(&runner->task, q);
    runner->slotsRequested = 1;
    runner->state = 12;
    return;
  }
  if (ready(q) == 2) {
    runner->state = 13;
    return;
  }
  areaStreamUseHeap(0);
  for (s32 slot = 0; slot < kAreaSlotCount; ++slot) areaSlotRelease(slot);
  fold();
  areaSlotRequest(&runner->task, q);
  loadingScreenStart();
  runner->state = 12;
}

void CreateRun(StageRunner* runner, TaskInitArgCallback init, s32 waitState) {
  screenFadeFull();
  loadingScreenKill();
  runner->runTask =
      taskCreateArg(&runner->task, sessionExec, nullptr, init, sessionDestroy, kSessionTaskSize, kTaskIdRun,
                    static_cast<s32>(reinterpret_cast<uintptr_t>(runner->selection)), kTaskRunPaused);
  runner->state = taskGet(kTaskIdRun) ? waitState : 1;
}

}  // namespace

// ---- The stage runner.

bool runnerPlayerRow(s32 n, RunnerScriptRow* out) { return BuildRow(kPlayerSet, n, out); }
bool runnerRivalRow(s32 n, RunnerScriptRow* out) { return BuildRow(kRivalSet, n, out); }

s32 runnerSpecialDesign(s32 n) { return n >= 1 && n <= 5 ? kSpecialDesigns[n - 1] : -1; }

AreaReadyFn runnerAreaReadiness(s32 module) {
  switch (module) {
    case 0: return areaSlotReady0;
    case 1: return areaSlotReady1;
    case 2: return areaSlotReady2;
    default: return nullptr;
  }
}

void stageRunnerInit(TaskRecord* task, s32 selection) {
  StageRunner* runner = Runner(task);
  soundBankListAltSet();
  runner->selection = reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(selection)));
  runner->areaModule = runner->selection ? runner->selection[1] : 0;
  runner->state = 0;
  runner->slotsRequested = 0;
  screenFadeFull();
}

void stageRunnerExec(TaskRecord* task) {
  StageRunner* r = Runner(task);
  switch (r->state) {
    case 0:
      areaSlotsInit(r->areaModule);
      r->rivalSet = 0;
      r->category = sceneRecordCategory();
      r->specialGraffiti = 0;
      r->scene = r->stage = r->nextScene = r->nextStage = 0;
      SelectRecords(0, 0);
      r->state = 1;
      [[fallthrough]];
    case 1:
      if (r->scene < 0 || r->stage < 0) {
        r->afterLoad = kRunnerAfterEnd;
        r->state = 23;
        break;
      }
      SelectRecords(r->scene, r->stage);
      r->afterLoad = AfterLoadOf(sceneRecordType());
      r->state = 2;
      break;
    case 2: {
      const s32 c = sceneRecordCategory();
      r->state = 4;
      if (r->category == kCategorySwitchFrom && c == kCategorySwitchTo && r->selection) {
        r->selection[0] = kSwitchedPlayer;
        textureGroupRelease(5);
        RunnerScriptRow row;
        if (runnerPlayerRow(r->selection[0], &row)) {
          StartLoad(r, row);
          r->state = 3;
        }
      }
      r->category = c;
      break;
    }
    case 3:
    case 6:
      if (!taskGet(kTaskIdLoader)) r->state += 1;
      break;
    case 4: r->state = 5; break;
    case 5: {
      const s32 rival = sceneRecordRival();
      r->state = 7;
      if (rival != r->rivalSet && rival != 0) {
        RunnerScriptRow row;
        if (ZT_CHECK_TEXT(runnerRivalRow(rival, &row), "a second character 0..16")) {
          textureGroupRelease(6);
          StartLoad(r, row);
          r->state = 6;
        }
      }
      r->rivalSet = rival;
      break;
    }
    case 7: r->state = 8; break;
    case 8: {
      const s32 g = sceneRecordSpecialGraffiti();
      r->state = 10;
      if (g != r->specialGraffiti && g != 0) {
        const s32 design = runnerSpecialDesign(g);
        if (ZT_CHECK_TEXT(design >= 0, "a special graffiti 1..5")) {
          r->graffitiLoader = graffitiImageLoadStart(3, design);
          loadingScreenStart();
          r->state = 9;
        }
      }
      r->specialGraffiti = g;
      break;
    }
    case 9:
      if (!taskGet(r->graffitiLoader)) {
        graffitiTexturesLoad(7);
        r->state = 10;
      }
      break;
    case 10: r->state = 11; break;
    case 11: RequestArea(r); break;
    case 12:
      if (!taskGet(areaLoaderTaskId())) r->state = 13;
      break;
    case 13: r->state = r->afterLoad; break;
    case 17: CreateRun(r, sessionInitRecorded, 18); break;
    case 20: CreateRun(r, sessionInit, 21); break;
    case 18:
    case 21:
      if (!taskGet(kTaskIdRun)) r->state = 1;
      break;
    case 23:
      screenFadeFull();
      SelectRecords(0, 0);
      areaSlotReleaseAll();
      taskKill(task);
      break;
    default: break;  // 14, 15, 16, 19, 22: nothing
  }
}

void stageRunnerDestroy(TaskRecord*) {
  SelectRecords(0, 0);
  areaSlotReleaseAll();
}

TaskRecord* stageRunnerSetScene(s32 n) {
  StageRunner* r = RunnerTask();
  if (r) r->scene = n;
  return r ? &r->task : nullptr;
}

TaskRecord* stageRunnerSetStage(s32 n) {
  StageRunner* r = RunnerTask();
  if (r) r->stage = n;
  return r ? &r->task : nullptr;
}

TaskRecord* stageRunnerSetNextScene(s32 n) {
  StageRunner* r = RunnerTask();
  if (r) r->nextScene = n;
  return r ? &r->task : nullptr;
}

TaskRecord* stageRunnerSetNextStage(s32 n) {
  StageRunner* r = RunnerTask();
  if (r) r->nextStage = n;
  return r ? &r->task : nullptr;
}

void stageRunnerNext() {
  StageRunner* r = RunnerTask();
  TaskRecord* run = taskGet(kTaskIdRun);
  if (!r || !run) return;
  taskKill(run);
  r->scene = r->nextScene;
  r->stage = r->nextStage;
  r->state = 1;
}

void stageRunnerKill() { taskKill(taskGet(kTaskIdRunner)); }

// ---- The run.

void sessionSetPendingStream(const char* name) {
  std::memset(sessionPendingStream, 0, sizeof sessionPendingStream);
  if (!name) return;
  const size_t length = strnlen(name, sizeof sessionPendingStream - 1);
  std::memcpy(sessionPendingStream, name, length);
}

namespace {

void ClearFlags() {
  for (s32 w = kSessionFlagA; w <= kSessionFlagE; ++w) sessionFlags.word[w] = 0;
  sessionHeldWord = 0;
}

TaskRecord* CreateWorldRoot(TaskRecord* run) {
  return taskCreate(run, worldRootExec, nullptr, nullptr, nullptr, kWorldRootSize, kTaskIdWorldRoot, 0);
}

// The opening event and the covered screen the run starts from (the init's step 7).
void StartOpening(SessionTask* s) {
  s->playFrames = 0;
  stageTimerStop();
  const s32 event = sceneRecordIntroEvent();
  screenFadeFull();
  eventScriptStart(event);
  if (event >= 0) {
    s->openingEvent = 1;
    stageTimerStop();
    taskSystem.eventCameraRequest = 1;
  } else {
    s->openingEvent = 0;
  }
}

// The spawn word of a recorded run: the first word of the stage record's first object entry.
s32 RecordedSpawnWord() {
  if (stageRecordObjectCount() <= 0) return 0;
  const void* entry = stageRecordObjectTable()[0];
  if (!host::InImage(entry, sizeof(s32))) return 0;
  s32 word;
  std::memcpy(&word, entry, sizeof word);
  return word;
}

void SeedFromTimer() { srand(static_cast<unsigned>(dvTimerGetCount() & 0xFFFF)); }

bool FadeRunning() {
  TaskRecord* fade = taskGet(kTaskIdScreenFade);
  return fade && screenFadeTaskState(fade) != 0;
}

bool FadeDrawn() {
  TaskRecord* fade = taskGet(kTaskIdScreenFade);
  return fade && reinterpret_cast<FadeTask*>(fade)->holding != 0;
}

bool StoreOverlayShown() {
  SteamWrapper* store = GetSteamWrapper();
  return store && store->IsOverlayActive();
}

s32 SelectionWord(const SessionTask* s, s32 n) { return s->selection ? s->selection[n] : 0; }

void PlayStep(SessionTask* s) {
  TaskRecord* run = &s->task;
  const s32 type = sceneRecordType();
  ++s->playFrames;
  const bool startPressed = (padState.pressed & kPadStart) != 0 || StoreOverlayShown();
  if (startPressed && s->playFrames > 15 && demoRunWord == 0 && !taskGet(kTaskIdTitleHost) && type != 6 &&
      !FadeDrawn()) {
    soundPlayEffect(1, nullptr, 0, 0, 1, -1);
    s->playFrames = 0;
    taskSystem.pauseRequest = 1;
    s->pauseTask = pauseScreenStart(run, 0);
    // Without a pause screen the run goes on as if it had closed at once.
    if (s->pauseTask)
      s->state = 4;
    else
      taskSystem.resumeRequest = 1;
    return;
  }
  if ((padState.pressed & kPadConfirm) != 0 && ((sceneRecordFlags() & kSceneFlagSkip) != 0 || type == 6)) {
    s->state = 13;
    return;
  }
  if (taskSystem.eventCameraMode)
    stageTimerStop();
  else
    stageTimerStart();
  if (!taskGet(kTaskIdPlayerController)) {
    if (type == 6) screenFadeFull();
    taskKill(run);
  }
}

void LeaveStep(SessionTask* s) {
  if (FadeRunning()) return;
  if (sceneRecordStage() == 0 && SelectionWord(s, kSelectMission) == kTutorialMission) {
    flowRequestMode(kModeTitle);
  } else if (sessionPendingStream[0] != 0) {
    ADXT_StartFileAtLoop(sessionPendingStream);
    sessionSetPendingStream(nullptr);
    flowRequestMode(kModeEventDemo);
  } else {
    flowRequestMode(kModeHideout);
  }
  stageRunnerKill();
}

bool Ending(s32 state) { return state == 6 || state == 10 || state == 12 || state == 14; }
bool EndingRequest(s32 state) { return state == 5 || state == 7 || state == 9 || state == 11 || state == 13; }

s32 FlagWord(s32 w) { return taskGet(kTaskIdPauseScreen) ? 0 : sessionFlags.word[w]; }

}  // namespace

void sessionInit(TaskRecord* task, s32 selection) {
  SessionTask* s = Session(task);
  // 1. A stage run, its flags clear, area data through the fixed buffer.
  demoRunWord = 0;
  ClearFlags();
  areaStreamUseHeap(0);
  s->selection = reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(selection)));
  // 2. The player by scene type.
  const s32 type = sceneRecordType();
  if (type == 6) {
    sessionFlags.word[kSessionSpawnWord] = RecordedSpawnWord();
    charaSpawnRecordedPlayer(task, reinterpret_cast<void* const*>(&sessionFlags.word[kSessionSpawnWord]),
                             placementEventFlags());
  } else if (type == 9) {
    charaSpawnFromTable(task);
  } else if (type >= 0 && type <= 8) {
    sessionSpawnPlayer(task);
  }
  // 3. and 4. The world root and the area task.
  TaskRecord* root = CreateWorldRoot(task);
  areaTaskCreate(SelectionWord(s, 1));
  // 5. The tallies and windows under the world root, the memory unit's pictures.
  sprayScoreTaskCreate();
  canCounterCreate(root, 0);
  messageWindowTaskCreate(root);
  frontEndServices().lcdCycleImages(0, 6);
  // 6. The enemies and the random seed.
  enemyManagerCreate();
  SeedFromTimer();
  // 7. and 8.
  StartOpening(s);
  s->state = 0;
  graffitiSpotChangeCount = 0;
}

void sessionInitRecorded(TaskRecord* task, s32 selection) {
  SessionTask* s = Session(task);
  demoRunWord = 0;
  ClearFlags();
  areaStreamUseHeap(0);
  s->selection = reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(selection)));
  sessionFlags.word[kSessionSpawnWord] = RecordedSpawnWord();
  charaSpawnRecordedPlayer(task, reinterpret_cast<void* const*>(&sessionFlags.word[kSessionSpawnWord]),
                           placementEventFlags());
  CreateWorldRoot(task);
  areaTaskCreate(SelectionWord(s, 1));
  StartOpening(s);
  s->state = 0;
  graffitiSpotChangeCount = 0;
}

void sessionInitDemo(TaskRecord* task, s32 demoRecord) {
  SessionTask* s = Session(task);
  demoRunWord = 1;
  ClearFlags();
  areaStreamUseHeap(1);
  s->selection = reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(demoRecord)));
  charaSpawnDemoSkaters(task);
  CreateWorldRoot(task);
  taskCreateArg(task, areaTaskExec, areaTaskDisp, areaTaskInit, areaTaskExit, kAreaTaskSize, kTaskIdArea,
                SelectionWord(s, 5), 0);
  enemyManagerCreate();
  srand(0);
  s->openingEvent = 0;
  s->state = 3;
}

void sessionInitTable(TaskRecord* task, s32 selection) {
  SessionTask* s = Session(task);
  demoRunWord = 0;
  ClearFlags();
  areaStreamUseHeap(0);
  s->selection = reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(selection)));
  charaSpawnFromTable(task);
  CreateWorldRoot(task);
  taskCreateArg(task, areaTaskExec, areaTaskDisp, areaTaskInit, areaTaskExit, kAreaTaskSize, kTaskIdArea,
                SelectionWord(s, 1), 0);
  enemyManagerCreate();
  srand(0);
  s->openingEvent = 0;
  s->state = 3;
}

void sessionSpawnPlayer(TaskRecord* task) {
  SessionTask* s = Session(task);
  const s32 route = stageRecordValue72();
  charaSpawnPlayer(task, SelectionWord(s, 0), reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<u32>(route))),
                   route ? placementTriggerWord() : nullptr);
}

void worldRootExec(TaskRecord* task) { ++*taskData<s32>(task); }

void sessionExec(TaskRecord* task) {
  SessionTask* s = Session(task);
  const s32 type = sceneRecordType();
  switch (s->state) {
    case 0: s->state = 1; break;
    case 1:
      if (taskSystem.eventCameraMode) break;
      if (type == 1 || type == 2 || type == 5 || type == 8) {
        letterboxOut(kOneFrame);
        s->playFrames = 0;
        taskSystem.pauseRequest = 1;
        s->pauseTask = pauseScreenStart(task, 1);
        if (!s->pauseTask) taskSystem.resumeRequest = 1;
      }
      s->state = 2;
      break;
    case 2: {
      if (taskGet(kTaskIdPauseScreen)) break;
      if (s->openingEvent == 0) screenFadeStart(kBlack, -kFadeStep);
      if ((sceneRecordFlags() & kSceneFlagLetterbox) != 0) {
        letterboxIn(kOneFrame);
        letterboxSetDepth(-0.2f, 2);
      } else {
        letterboxOut(kOneFrame);
      }
      TaskRecord* root = taskGet(kTaskIdWorldRoot);
      healthGaugeCreate(root, 0);
      timeHudCreate(root, 0);
      s->state = 3;
      break;
    }
    case 3: PlayStep(s); break;
    case 5:
    case 7:
      musicPlayClear();
      stageClearStart(task);
      s->state = 6;
      break;
    case 6:
      if (!taskGet(kTaskIdResults)) taskKill(task);
      break;
    case 8:
    case 9:
      musicPlayFail();
      gameOverStart(task, s->state == 8 ? 1 : 0);
      s->state = 10;
      break;
    case 11:
      screenFadeStart(kBlack, kFadeStep);
      s->state = 12;
      [[fallthrough]];
    case 12: LeaveStep(s); break;
    case 13:
      screenFadeStart(kBlack, kFadeStep);
      s->state = 14;
      [[fallthrough]];
    case 14:
      if (!FadeRunning()) taskKill(task);
      break;
    default: break;  // 4 paused, 10 the game over decides
  }
}

void sessionDestroy(TaskRecord*) {
  if (taskGet(kTaskIdLetterbox)) letterboxOut(kOneFrame);
  frontEndServices().lcdShowImage(0);
}

TaskRecord* sessionSetState(s32 state) {
  SessionTask* s = SessionRun();
  if (!s) return nullptr;
  s->state = state;
  return &s->task;
}

TaskRecord* sessionRequestState(s32 state) {
  SessionTask* s = SessionRun();
  if (!s) return nullptr;
  if (!(EndingRequest(state) && Ending(s->state))) s->state = state;
  return &s->task;
}

s32 sessionFlagA() { return FlagWord(kSessionFlagA); }
s32 sessionFlagB() { return FlagWord(kSessionFlagB); }
s32 sessionFlagC() { return FlagWord(kSessionFlagC); }
s32 sessionFlagD() { return FlagWord(kSessionFlagD); }
s32 sessionFlagE() { return FlagWord(kSessionFlagE); }
void sessionSetFlagA(s32 value) { sessionFlags.word[kSessionFlagA] = value; }
void sessionSetFlagC(s32 value) { sessionFlags.word[kSessionFlagC] = value; }
void sessionSetFlagD(s32 value) { sessionFlags.word[kSessionFlagD] = value; }
void sessionSetFlagE(s32 value) { sessionFlags.word[kSessionFlagE] = value; }

// ---- The replay cut-in.

void sessionCutInStart(TaskRecord* parent, void* shot) {
  cameraSetShot(static_cast<const CameraShotRecord*>(shot));
  taskSystem.freezeRequest = 1;
  taskCreate(
      parent, cutInExec, [](TaskRecord*) {}, cutInInit, cutInDestroy, kCutInTaskSize, kTaskIdCutIn, kTaskRunFrozen);
}

void cutInInit(TaskRecord* task) {
  CutInTask* c = reinterpret_cast<CutInTask*>(task);
  c->framesLeft = 89;
  c->elapsed = 0.0f;
  letterboxSetColorOf(kBlack, 2);
  letterboxIn(kHalfSecond);
  trailResetAll();
}

void cutInExec(TaskRecord* task) {
  CutInTask* c = reinterpret_cast<CutInTask*>(task);
  taskSystem.replayIndex = c->framesLeft;
  cutInShotTime = c->elapsed;
  c->framesLeft -= 1;
  c->elapsed += 1.0f;
  if (c->framesLeft < 0) {
    taskKill(task);
    taskSystem.thawRequest = 1;
  }
}

void cutInDestroy(TaskRecord*) {
  trailResetAll();
  letterboxOut(kHalfSecond);
}

// ---- The screens the run hands over to.

// Not yet built: the intro card and pause screen. None is made; the run goes on as if it had closed.
TaskRecord* pauseScreenStart(TaskRecord*, s32) { return nullptr; }

// Not yet built: the stage results. None is made, so the run ends at once and the runner replays the stage.
TaskRecord* stageClearStart(TaskRecord*) { return nullptr; }

// Not yet built: the game-over screen. None is made; the run rests in its state 10.
TaskRecord* gameOverStart(TaskRecord*, s32) { return nullptr; }
