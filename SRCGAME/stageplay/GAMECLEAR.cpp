/*
 * Drives play from loading a scene to leaving it. The stage runner selects the scene and stage
 * records, loads the player, rival, graffiti and area they need, and creates the run; when the run
 * ends it reads its scene and stage again. The run passes through the opening, the intro card,
 * play and one of several endings, and owns the intro card and pause screen. The tasks work
 * together through state numbers, the request words of taskSystem, the session flags and the name
 * of a pending stream. Their init functions must run before their exec functions, since they set
 * the selection and the first state.
 */
#include "SRCGAME/stageplay/GAMECLEAR.h"

#include <cstdint>
#include <cstring>

#include "BRANKEL/adxt.h"
#include "BRANKEL/dvSystem.h"
#include "BRANKEL/random.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpView.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaSprayGuide.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/trail.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "SRCGAME/stageplay/healthGauge.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/messageWindow.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "SRCGAME/stageplay/pauseLayout.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/screenWipe.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area0.h"
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/graffitiSpot.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"

SessionFlags sessionFlags;
// 1 in a run made by sessionInitDemo, where the start button opens no pause screen; the other run
// inits set it to 0.
s32 demoRunWord;
s32 sessionHeldWord;
// Name of the stream to start when play is left for the event demo mode; a zero first byte means
// none is pending.
char sessionPendingStream[kPendingStreamBytes];
// The cut-in's elapsed count for the current frame, 0 to 89 in steps of 1.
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
// Indexed by the player number in selection word 0. Each row pairs the player's own load with a
// bank; the last row repeats row 0.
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
// Indexed by the scene's rival number. The runner treats 0 as no rival, so it does not load row 0.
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
// Indexed by the special graffiti number less one: number 2 gives design 2 and number 3 gives
// design 1.
constexpr s32 kSpecialDesigns[5] = {0, 2, 1, 3, 4};

bool BuildRow(const SetRow* set, s32 n, RunnerScriptRow* out) {
  if (n < 0 || n >= kRunnerSetRows) return false;
  *out = RunnerScriptRow{};
  s32 at = 0;
  for (const auto& pair : set[n].pairs) {
    if (pair[0] == 0) break;
    out->pairs[at++] = LoadScriptPair{pair[0], pair[1]};
  }
  // The end mark follows the last pair copied, so a row with four pairs needs a fifth place in the
  // script.
  out->pairs[at] = LoadScriptPair{kLoadKindEnd, 0};
  return true;
}

StageRunner* Runner(TaskRecord* task) { return reinterpret_cast<StageRunner*>(task); }
StageRunner* RunnerTask() { return Runner(taskGet(kTaskIdRunner)); }
SessionTask* Session(TaskRecord* task) { return reinterpret_cast<SessionTask*>(task); }
SessionTask* SessionRun() { return Session(taskGet(kTaskIdRun)); }

// Loader task 7 under the runner with the script (copied at its init), then the loading screen.
void StartLoad(StageRunner* runner, const RunnerScriptRow& row) {
  // The script's address travels in a 32-bit argument and the row is a local of the caller, so the
  // loader's copy must be made before the caller returns.
  taskCreateArg(&runner->task, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                kTaskIdLoader, static_cast<s32>(reinterpret_cast<uintptr_t>(row.pairs)), 0);
  loadingScreenStart();
}

void SelectRecords(s32 scene, s32 stage) {
  // A missing record keeps the previous one current, as the game always did.
  sceneRecordSelect(scene);
  stageRecordSelect(stage);
}

// Picks the state that follows loading: type 6 gets a recorded run, the other types from 0 to 8 an
// ordinary run, and the rest end the runner.
s32 AfterLoadOf(s32 type) {
  if (type == 6) return kRunnerAfterRecorded;
  if (type >= 0 && type <= 8) return kRunnerAfterRun;
  if (type == 9) {
    // Nothing creates a type-9 run: waiting for one would keep the flow waiting for this runner for ever.
    static bool reported = false;
    // The report is made once per program run, however often such a scene comes up.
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
  // Modules other than 0, 1 and 2 have no readiness test, so the area step is skipped for them.
  if (!ready) {
    runner->state = 13;
    return;
  }
  const s32 area = sceneRecordAreaIndex();
  s32 q = areaSlotQuery(runner->areaModule, area);
  auto fold = [&] {
    // Module 2 requests a slot worked out from the area instead of the plain query; the readiness
    // test below still takes the plain one.
    if (runner->areaModule == 2) q = stageServices().area2SlotForQuery(area);
  };
  // The runner's first request goes out without a readiness test or a loading screen; later ones
  // test first and may need neither loader nor wait.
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
  // The slots are emptied before the new request, so data of the previous area does not stay
  // beside it.
  for (s32 slot = 0; slot < kAreaSlotCount; ++slot) areaSlotRelease(slot);
  fold();
  areaSlotRequest(&runner->task, q);
  loadingScreenStart();
  runner->state = 12;
}

void CreateRun(StageRunner* runner, TaskInitArgCallback init, s32 waitState) {
  // The screen is covered before the loading screen goes, so nothing unfinished shows between the
  // two.
  screenFadeFull();
  loadingScreenKill();
  runner->runTask =
      taskCreateArg(&runner->task, sessionExec, nullptr, init, sessionDestroy, kSessionTaskSize, kTaskIdRun,
                    static_cast<s32>(reinterpret_cast<uintptr_t>(runner->selection)), kTaskRunPaused);
  // When no run task exists after the call, waiting for its end would make no sense, so the runner
  // goes back to state 1 and selects again.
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
  // The pointer arrives as a 32-bit value, so the selection words must lie below 4 GB. The step
  // through u32 keeps an address from 0x80000000 up from being sign-extended.
  runner->selection = reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(selection)));
  // Selection word 1 names the area module; without a selection it is module 0.
  runner->areaModule = runner->selection ? runner->selection[1] : 0;
  runner->state = 0;
  runner->slotsRequested = 0;
  screenFadeFull();
}

// The states run upwards: 1 selects the records, 2 to 4 handle a player switch, 5 to 7 the rival,
// 8 to 10 the special graffiti, 11 and 12 the area. State 13 jumps to the state chosen in state 1.
// A load adds a waiting state in between, and without one it is skipped.
void stageRunnerExec(TaskRecord* task) {
  StageRunner* r = Runner(task);
  switch (r->state) {
    case 0:
      areaSlotsInit(r->areaModule);
      r->rivalSet = 0;
      // Read before the records are selected anew, so that state 2 can compare the earlier
      // category with the one of the first scene.
      r->category = sceneRecordCategory();
      r->specialGraffiti = 0;
      r->scene = r->stage = r->nextScene = r->nextStage = 0;
      SelectRecords(0, 0);
      r->state = 1;
      [[fallthrough]];
    case 1:
      // A negative scene or stage is the signal to stop; it is tested before the numbers reach the
      // record selection.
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
      // Going from category 27 to 28 changes the player to number 3. The number is written into
      // the caller's selection words, so the run created later reads it as well.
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
      // Both waiting states lead to the next number, 3 to 4 and 6 to 7, once the loader task is
      // gone.
      if (!taskGet(kTaskIdLoader)) r->state += 1;
      break;
    case 4: r->state = 5; break;
    case 5: {
      const s32 rival = sceneRecordRival();
      r->state = 7;
      // A rival that stays the same from scene to scene is not loaded twice. Because 0 is
      // remembered too, the sequence 2, 0, 2 loads rival 2 both times.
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
          // The returned task id is kept, because state 9 waits for that particular task and then
          // loads the textures.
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
    // The target was fixed in state 1, before any loading began.
    case 13: r->state = r->afterLoad; break;
    case 17: CreateRun(r, sessionInitRecorded, 18); break;
    case 20: CreateRun(r, sessionInit, 21); break;
    case 18:
    case 21:
      // The end of a run does not choose a new scene. Unless scene and stage were changed in the
      // meantime, state 1 prepares the same ones again.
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
  // Without both tasks nothing changes, so the next scene and stage stay stored for a later call.
  if (!r || !run) return;
  taskKill(run);
  r->scene = r->nextScene;
  r->stage = r->nextStage;
  // Goes straight to the selection, so the runner need not notice the end of the run in its
  // waiting state first.
  r->state = 1;
}

void stageRunnerKill() { taskKill(taskGet(kTaskIdRunner)); }

// ---- The run.

void sessionSetPendingStream(const char* name) {
  std::memset(sessionPendingStream, 0, sizeof sessionPendingStream);
  if (!name) return;
  // One byte is held back: the buffer was zeroed above, so a name that is too long is cut and
  // still ends in a zero.
  const size_t length = strnlen(name, sizeof sessionPendingStream - 1);
  std::memcpy(sessionPendingStream, name, length);
}

namespace {

void ClearFlags() {
  // Clears the words from A to E, which therefore have to be numbered without a gap.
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
  // An event number from 0 up means there is an opening event. Its camera is requested here, and
  // the run stays in state 1 while the event camera mode is on; a negative number leaves the
  // fade-in to state 2.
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
  // An entry outside the console memory is not read and counts as spawn word 0.
  if (!host::InImage(entry, sizeof(s32))) return 0;
  s32 word;
  std::memcpy(&word, entry, sizeof word);
  return word;
}

// Only the low 16 bits count, so there are 65536 possible seeds.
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

// A run without a selection reads every word as 0.
s32 SelectionWord(const SessionTask* s, s32 n) { return s->selection ? s->selection[n] : 0; }

void PlayStep(SessionTask* s) {
  TaskRecord* run = &s->task;
  const s32 type = sceneRecordType();
  ++s->playFrames;
  const bool startPressed = (padState.pressed & kPadStart) != 0 || StoreOverlayShown();
  // Pausing takes at least 16 frames of play since the count was last zeroed, and is ruled out in
  // demo runs, under the title host, in recorded scenes and while the fade holds the screen. The
  // store overlay counts as a press of start.
  if (startPressed && s->playFrames > 15 && demoRunWord == 0 && !taskGet(kTaskIdTitleHost) && type != 6 &&
      !FadeDrawn()) {
    soundPlayEffect(1, nullptr, 0, 0, 1, -1);
    // The count starts again, so a new pause cannot follow directly on the return from this one.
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
  // In recorded scenes, and in scenes whose flags permit it, the confirm button ends the run by
  // way of a fade.
  if ((padState.pressed & kPadConfirm) != 0 && ((sceneRecordFlags() & kSceneFlagSkip) != 0 || type == 6)) {
    s->state = 13;
    return;
  }
  if (taskSystem.eventCameraMode)
    stageTimerStop();
  else
    stageTimerStart();
  // The run depends on the player's controller: once that task is gone the run ends, in a recorded
  // scene with the screen covered first.
  if (!taskGet(kTaskIdPlayerController)) {
    if (type == 6) screenFadeFull();
    taskKill(run);
  }
}

void LeaveStep(SessionTask* s) {
  // A missing fade task counts as finished, so the run cannot get stuck here.
  if (FadeRunning()) return;
  if (sceneRecordStage() == 0 && SelectionWord(s, kSelectMission) == kTutorialMission) {
    flowRequestMode(kModeTitle);
  } else if (sessionPendingStream[0] != 0) {
    // Started before the name is cleared, since the call reads it from that same buffer.
    ADXT_StartFileAtLoop(sessionPendingStream);
    sessionSetPendingStream(nullptr);
    flowRequestMode(kModeEventDemo);
  } else {
    flowRequestMode(kModeHideout);
  }
  // Comes last: the mode has been requested by now, and the run is a child of the runner that ends
  // here.
  stageRunnerKill();
}

// These are the states in which an ending is already under way; EndingRequest lists states that
// ask for one.
bool Ending(s32 state) { return state == 6 || state == 10 || state == 12 || state == 14; }
bool EndingRequest(s32 state) { return state == 5 || state == 7 || state == 9 || state == 11 || state == 13; }

// While a pause screen exists every flag reads as 0. The stored word is untouched and shows again
// afterwards.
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
    // The spawn gets the address of the word and not its value. The word lies in the global flags,
    // so the address stays good after this init returns.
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

// Compared with sessionInit, this run makes no enemies, tallies or message window and leaves the
// random seed alone, but it has the same opening.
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
  // Set before the tasks are created, and with it start cannot pause the demo.
  demoRunWord = 1;
  ClearFlags();
  areaStreamUseHeap(1);
  s->selection = reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(demoRecord)));
  charaSpawnDemoSkaters(task);
  // Needed before the run reaches state 2 or its windows are made, as other tasks are created
  // under this root.
  CreateWorldRoot(task);
  taskCreateArg(task, areaTaskExec, areaTaskDisp, areaTaskInit, areaTaskExit, kAreaTaskSize, kTaskIdArea,
                SelectionWord(s, 5), 0);
  enemyManagerCreate();
  // A fixed seed starts rand with the same sequence for each demo.
  srand(0);
  s->openingEvent = 0;
  // Starts directly in play, so a demo has no opening event, intro card, health gauge or time
  // display from the states before.
  s->state = 3;
}

// Resembles the demo in its fixed seed and its start in state 3, but it is an ordinary run: it
// reads the module from selection word 1 and can be paused.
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
  // A stage value of 0 means no route, and then the trigger word is withheld as well.
  const s32 route = stageRecordValue72();
  charaSpawnPlayer(task, SelectionWord(s, 0), reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<u32>(route))),
                   route ? placementTriggerWord() : nullptr);
}

// Counts its own calls in the first word after the task record.
void worldRootExec(TaskRecord* task) { ++*taskData<s32>(task); }

// States 0 to 2 lead in, 3 is play and 4 is the pause. The endings come in pairs, a request and
// then a wait: 5 or 7 then 6 for a clear, 8 or 9 then 10 for a failure, 11 then 12 for leaving, 13
// then 14 for a plain fade-out.
void sessionExec(TaskRecord* task) {
  SessionTask* s = Session(task);
  const s32 type = sceneRecordType();
  switch (s->state) {
    case 0: s->state = 1; break;
    case 1:
      // The opening event still has the camera, so neither the card nor the gauges may appear yet.
      if (taskSystem.eventCameraMode) break;
      if (type == 1 || type == 2 || type == 5 || type == 8) {
        letterboxOut(kOneFrame);
        s->playFrames = 0;
        taskSystem.pauseRequest = 1;
        s->pauseTask = pauseScreenStart(task, 1);
        // No card came up, so nothing else would lift the pause requested two lines above.
        if (!s->pauseTask) taskSystem.resumeRequest = 1;
      }
      s->state = 2;
      break;
    case 2: {
      // Passes at once when the scene type has no card, since no pause screen exists then.
      if (taskGet(kTaskIdPauseScreen)) break;
      // The negative step uncovers the screen. After an opening event this is left out here.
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
      // Ending the run is what lets the runner go on to the next selection.
      if (!taskGet(kTaskIdResults)) taskKill(task);
      break;
    case 8:
    case 9:
      musicPlayFail();
      // State 8 hands over 1 and state 9 hands over 0; apart from that the two failures are
      // treated alike.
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
  // Without the test the call would be made even when no letterbox task is there to close.
  if (taskGet(kTaskIdLetterbox)) letterboxOut(kOneFrame);
  frontEndServices().lcdShowImage(0);
}

TaskRecord* sessionSetState(s32 state) {
  SessionTask* s = SessionRun();
  if (!s) return nullptr;
  // Sets the state without any condition; sessionRequestState is the guarded way.
  s->state = state;
  return &s->task;
}

TaskRecord* sessionRequestState(s32 state) {
  SessionTask* s = SessionRun();
  if (!s) return nullptr;
  // An ending under way is not started over: request 9 is dropped in state 6. A request that has
  // not been taken up yet can still be replaced, as when 7 arrives in state 5.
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
  // The rest of the game is held during the shot. The cut-in is created with kTaskRunFrozen, since
  // it is the cut-in that asks for the thaw when it ends.
  taskSystem.freezeRequest = 1;
  taskCreate(
      parent, cutInExec, [](TaskRecord*) {}, cutInInit, cutInDestroy, kCutInTaskSize, kTaskIdCutIn, kTaskRunFrozen);
}

void cutInInit(TaskRecord* task) {
  CutInTask* c = reinterpret_cast<CutInTask*>(task);
  // Counting from 89 down through 0 gives 90 frames.
  c->framesLeft = 89;
  c->elapsed = 0.0f;
  letterboxSetColorOf(kBlack, 2);
  letterboxIn(kHalfSecond);
  trailResetAll();
}

void cutInExec(TaskRecord* task) {
  CutInTask* c = reinterpret_cast<CutInTask*>(task);
  // Both values are published before they change: the first frame shows 89 and 0.0, the last 0 and
  // 89.0.
  taskSystem.replayIndex = c->framesLeft;
  cutInShotTime = c->elapsed;
  c->framesLeft -= 1;
  c->elapsed += 1.0f;
  // Reached on the 90th call, when the count goes from 0 to -1.
  if (c->framesLeft < 0) {
    taskKill(task);
    taskSystem.thawRequest = 1;
  }
}

void cutInDestroy(TaskRecord*) {
  // The trails are reset at both ends of the cut-in, so no trail runs on from the shot into play.
  trailResetAll();
  letterboxOut(kHalfSecond);
}

// ---- The screens the run hands over to.

// ---- The intro card and pause screen.

s32 pauseMapPageWord;
// Set to 1 when the menu answers with quit, and back to 0 by the intro card and the tutorial
// pause.
s32 pauseQuitWord;
TaskRecord* pauseWipeTask;

namespace {

constexpr u32 kConsoleBase = 0x8C000000u;
constexpr s32 kSpinStep = 1820;
constexpr s32 kOpenFrame = 30;
constexpr s32 kMotionFrames = 30;
constexpr s32 kBlinkPeriod = 30;
constexpr s32 kBlinkShown = 15;
constexpr u32 kCardTextColour = 0xFFE6E600u;
constexpr float kCardTextDepth = -0.4f;
constexpr float kMapDistance = 500.0f;
constexpr float kCardDistance = 500.0f;  // ours: the card's screen keeps the map's distance
constexpr float kDepthScale = -0.5f;
// When the map index equals this entry, the spots of all six groups are drawn. The -1 entries
// cannot match, because districts 3 to 5 have map index 0.
constexpr s32 kWholeDistrictView[kPauseDistricts] = {4, 4, 5, -1, -1, -1};
constexpr s32 kLastAreaView[3] = {4, 4, 5};
constexpr s32 kIntroView[kPauseDistricts] = {4, 4, 5, 0, 0, 0};
constexpr s32 kFirstSkater = 107;
constexpr s32 kLastSkater = 109;

PauseTask* Pause(TaskRecord* task) { return reinterpret_cast<PauseTask*>(task); }

s32 DistrictOfArea() {
  const auto* area = reinterpret_cast<const AreaTask*>(taskGet(kTaskIdArea));
  // A result of 0 to 5 is guaranteed, which keeps the district tables from being indexed past
  // their end.
  return area && area->module >= 1 && area->module <= 5 ? area->module : 0;
}

// View n of the district, the last one for an n past its list; null for a district without views.
const PauseMapView* MapView(s32 district, s32 n) {
  s32 count = 0;
  const PauseMapView* views = pauseMapViews(district, &count);
  if (views == nullptr || count <= 0) return nullptr;
  return &views[n < 0 ? 0 : (n >= count ? count - 1 : n)];
}

// Certain progress values have a fixed view whatever the area; the others use the map index passed
// in.
s32 ProgressView(s32 progress, s32 mapIndex) {
  switch (progress) {
    case 1:
    case 6: return 2;
    case 2: return 3;
    case 3:
    case 7:
    case 9: return 1;
    case 5:
    case 10: return 0;
    case 11:
    case 15:
    case 18: return 4;
    case 20: return 5;
    default: return mapIndex;
  }
}

// The light's scale is the view's; without a view (district 3) it is 1.
float ViewScale(const PauseTask* p) { return p->mapView && p->mapView->scale != 0.0f ? p->mapView->scale : 1.0f; }

void SetHudShown(s32 shown) {
  if (auto* w = reinterpret_cast<MessageWindowTask*>(taskGet(kTaskIdMessageWindow))) w->visible = shown;
  if (auto* n = reinterpret_cast<NoticePanelTask*>(taskGet(kTaskIdNoticePanel))) n->shown = shown;
  if (auto* c = reinterpret_cast<CanCounterTask*>(taskGet(kTaskIdCanCounter))) c->shown = shown;
}

void HideHud() {
  SetHudShown(0);
  vibrationStop();
}

// The word a layout row or marker names (the console address of a block word): what it points to.
const void* WordTarget(u32 wordAddress, u32 bytes) {
  if (wordAddress == 0) return nullptr;
  // Turns the console address into an offset from 0x8C000000 and adds it to the image base. The
  // word found there is itself an address, which is then followed to the model or motion.
  const u8* word = ImagePtr<const u8>(host::kNominalImageBase + (wordAddress - kConsoleBase));
  // Four bytes must lie in the image before the word may be read.
  if (!host::InImage(word, 4)) return nullptr;
  u32 value;
  std::memcpy(&value, word, sizeof value);
  return stagePlayDataFollow(value, bytes);
}
ObjectNode* WordModel(u32 wordAddress) {
  return const_cast<ObjectNode*>(static_cast<const ObjectNode*>(WordTarget(wordAddress, sizeof(ObjectNode))));
}
const ZbMotion* WordMotion(u32 wordAddress) {
  return static_cast<const ZbMotion*>(WordTarget(wordAddress, sizeof(ZbMotion)));
}

void DrawModel(ObjectNode* model, const ZbMotion* motion, float frame) {
  if (model == nullptr) return;
  if (motion)
    zbDrawMotion(model, motion, frame, 1);
  else
    kpCnkEasyDrawObject(model);
}

// The card and map draw under the flat screens' fixed camera on a screen of their own; the caller's view,
// screen and matrix stack come back afterwards (the screen centre at (320, 240) again).
CameraRecord pauseCamera;
// Tied to a scope: the constructor saves the view and switches it, the destructor puts it back.
// Declare it before any ScopedMatrix in the same scope, so that the matrix level is popped before
// the stack is reset.
class CardScreen {
 public:
  CardScreen(float centreX, float centreY, float distance) : screen_(kpScreenState()) {
    // Taken before the camera calls below, so the matrix restored at the end is the caller's own.
    kpGetMatrix(&before_);
    kpInitCamera(&pauseCamera);
    kpSetCamera(&pauseCamera);
    kpSet3DControl(0);
    const ScreenRecord record{distance, 640.0f, 480.0f, centreX, centreY};
    kpSetScreen(&record);
  }
  ~CardScreen() {
    kpScreenState() = screen_;
    // The stack is emptied first and the saved matrix is then loaded into the bare level.
    kpResetMatrixStack();
    kpSetMatrix(nullptr, &before_);
  }

 private:
  ScreenState screen_;
  Matrix44 before_;
};

void DrawRow(const PauseLayoutRow& row, s32 mode, s32 frames) {
  if (row.kind == kPauseRowHidden0 || row.kind == kPauseRowHidden1 || row.kind == kPauseRowHidden5) return;
  ScopedMatrix level;
  if (row.kind == kPauseRowVolume) {
    // The picture grows with the setting: at 50 the width factor is 0.575 and the height factor
    // 0.75, at 100 they are 0.85 and 1.0, each times the row's scale.
    const float v = static_cast<float>(GetGameSetting(4)) * 0.01f;
    translateMatrix(row.x + 0.1f, row.y + 0.09f, row.z);
    scaleMatrix((v * 0.55f + 0.3f) * row.scale, (v + 1.0f) * 0.5f * row.scale, row.scale);
  } else {
    translateMatrix(row.x, row.y, row.z);
    scaleMatrix(row.scale, row.scale, row.scale);
  }
  // A row carries two motions; the intro card plays one and every other mode the other.
  const u32 motion = mode == kPauseModeIntro ? row.introMotion : row.pauseMotion;
  DrawModel(WordModel(row.model), WordMotion(motion), static_cast<float>(frames % kMotionFrames));
}

struct Marker {
  float x, z;
  s32 heading;
  float size;
  float depth;
  u32 model, motion;  // block offsets; motion kNoMotion for none
};
constexpr u32 kNoMotion = 0xFFFFFFFFu;

void DrawMarker(const PauseTask* p, const Marker& m) {
  const float s = ViewScale(p);
  // Converts world units to map units depending on the view's scale: a scale of 0.5 gives 0.00424.
  // World z points the other way from the map's y, hence the minus sign below.
  const float k = 0.01024f - 0.012f * s;
  ObjectNode* model = const_cast<ObjectNode*>(stagePlayData<ObjectNode>(m.model));
  if (model == nullptr) return;
  ScopedMatrix level;
  translateMatrix(m.x * k, -(m.z * k), m.depth);
  // The map is already scaled by s around this, so dividing by s keeps markers the same size in
  // every view.
  scaleMatrix(m.size * 0.035f / s, m.size * 0.035f / s, 0.035f / s);
  rotateMatrixZ(m.heading);
  const ZbMotion* motion = m.motion == kNoMotion ? nullptr : stagePlayData<ZbMotion>(m.motion);
  // A motion without frames is drawn as a still model; the test also prevents a modulo by zero.
  if (motion && motion->frameCount > 0)
    zbDrawMotion(model, motion, static_cast<float>(p->frames % motion->frameCount), 1);
  else
    drawObjectDepthScaleEasy(model, kDepthScale);
}

void SkaterMarkerWords(s32 character, u32* model, u32* motion) {
  switch (character) {
    case 10:
    case 15: *model = 0x194, *motion = 0x198; return;
    case 11: *model = 0x19C, *motion = 0x1A0; return;
    case 12: *model = 0x1A4, *motion = 0x1A8; return;
    default: *model = stageplayslot::kMarkerSkater, *motion = kNoMotion; return;
  }
}

void EnemyMarkerWords(s32 kind, u32* model, u32* motion) {
  if (kind == 13 || kind == 15 || kind == 32) {
    *model = 0x1AC, *motion = 0x1B0;
  } else if (kind == 17) {
    *model = 0x180, *motion = 0x184;
  } else {
    *model = 0x188, *motion = 0x18C;
  }
}

void DrawSpotsOf(const PauseTask* p, s32 group, float size) {
  for (s32 n = 0;; ++n) {
    // The spots of a group are numbered without a known count, and the first null ends the list.
    auto* spot = reinterpret_cast<GraffitiSpotObject*>(graffitiSpotRequiredNth(group, n));
    if (spot == nullptr) break;
    if (graffitiSpotComplete(spot)) continue;
    DrawMarker(p, {spot->position.x, spot->position.z, 0, size, 0.0f, stageplayslot::kMarkerSpot, kNoMotion});
  }
}

void DrawCardTexts(const PauseTask* p) {
  auto draw = [](s32 x, s32 y, const char* text) {
    if (text) textDrawColor(x, y, kCardTextDepth, text, kCardTextColour);
  };
  if (p->sceneType == 0 || p->sceneType == 1) {
    // The places depend on the language for scene types 0 and 1 and are fixed for type 2; other
    // types show no text.
    const PauseTextPlace& at = pauseTextPlace(gameLanguage);
    draw(at.firstX, at.firstY, stagePlayResultText(4));
    if (p->district == 3) {
      draw(at.secondX, at.secondY, stagePlayResultText(11));
    } else if (const char* format = stagePlayResultText(5)) {
      char text[256];
      stagePlayFormatNumber(text, sizeof text, format, p->remainingSpots);
      draw(at.secondX, at.secondY, text);
    }
  } else if (p->sceneType == 2) {
    draw(90, 165, stagePlayResultText(9));
    draw(90, 205, stagePlayResultText(10));
  }
}

void TakeCounts(PauseTask* p) {
  // Without an area task the spot counts are not asked for and the earlier number stays.
  if (taskGet(kTaskIdArea)) p->remainingSpots = graffitiSpotsRequired() - graffitiSpotsDone();
  // Nothing of the player names the score the rank table is measured against but the stage score.
  const s32* ranks = static_cast<const s32*>(
      stagePlayDataFollow(static_cast<u32>(reinterpret_cast<uintptr_t>(sceneRecordRankTable())), sizeof(s32)));
  // The first rank's score less the current one: 5000 against 4200 gives 800, and a score above
  // the rank gives a negative gap.
  if (taskGet(kTaskIdPlayer) && ranks) p->rankGap = ranks[0] - sessionScoreGet();
}

void OpenMenu(PauseTask* p, s32 type) {
  if (GameOverlayHasOpener(type)) {
    OpenGameOverlay(type, &p->task, pauseMenuHandler);
    return;
  }
  // Without the edition's pause menu nothing would ever answer: the screen goes on as if continue came.
  pauseMenuHandler(&p->task, 3, 0);
}

void StartWipe() {
  // Hung under the flow task and not under the run, because the wipe has to outlive the run and
  // the runner that end behind it.
  pauseWipeTask = screenWipeCreate(taskGet(kTaskIdFlow));
  if (pauseWipeTask) screenWipeStart(pauseWipeTask, 1);
}

bool WipeRunning() {
  // The kept pointer may be stale, so it is compared with the live task before its state is read.
  return pauseWipeTask && taskGet(kTaskIdScreenWipe) == pauseWipeTask &&
         reinterpret_cast<const WipeTask*>(pauseWipeTask)->state != 0;
}

// States 4 and 5 of every variant: the wipe covers the screen, then the run and the runner end.
void EndStates(PauseTask* p) {
  if (p->state == 4) {
    if (!WipeRunning()) p->state = 5;
  } else if (p->state == 5) {
    // The score is cleared and the pause lifted before the tasks go, as this screen is deleted
    // along with the run and could not do it afterwards.
    sessionScoreClear();
    taskSystem.resumeRequest = 1;
    taskKill(taskGet(kTaskIdRun));
    taskKill(taskGet(kTaskIdRunner));
    if (sceneRecordProgress() == 0) flowRequestMode(kModeTitle);
    p->state = 6;  // the run's deletion takes this task with it
  }
}

void CardExec(PauseTask* p) {
  kpCnkEasySetLight(1.0f, 1.0f, 1.0f);
  kpCnkEasySetLightIntensity(10.0f, 5.0f);
  kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
  p->spin += kSpinStep;
  p->frames += 1;
  switch (p->state) {
    case 0:
      p->frames = 0;
      p->state = 1;
      break;
    case 1:
      // The count was zeroed in state 0, so the menu opens on the 30th call in state 1.
      if (p->frames >= kOpenFrame) {
        // The numbers on the card are taken once, as the menu opens, and stay fixed while it is
        // up.
        TakeCounts(p);
        // Set before the menu opens, since without an opener the handler answers from inside
        // OpenMenu and would otherwise meet the old state.
        p->state = 2;
        OpenMenu(p, sceneRecordProgress() != 0 ? kOverlayPauseMenu : kOverlayPauseMenuVariant);
      }
      break;
    case 3: pauseQuit(p); break;
    default: EndStates(p); break;
  }
}

bool Tutorial(TaskRecord* run) {
  const s32* selection = run ? Session(run)->selection : nullptr;
  return sceneRecordStage() == 0 && selection && selection[kSelectMission] == kTutorialMission;
}

}  // namespace

TaskRecord* pauseScreenStart(TaskRecord* run, s32 mode) {
  // A second request gets the screen that is already up, whatever mode it asked for.
  if (TaskRecord* existing = taskGet(kTaskIdPauseScreen)) return existing;
  TaskRecord* task;
  if (Tutorial(run))
    task = taskCreate(run, tutorialPauseExec, tutorialPauseDisplay, tutorialPauseInit, pauseDestroy, kPauseTaskSize,
                      kTaskIdPauseScreen, kTaskRunPaused);
  else if (mode == kPauseModeIntro)
    task = taskCreate(
        run, introCardExec, introCardDisplay, introCardInit, [](TaskRecord*) {}, kPauseTaskSize, kTaskIdPauseScreen,
        kTaskRunPaused);
  else
    task = taskCreate(run, pauseExec, pauseDisplay, pauseInit, pauseDestroy, kPauseTaskSize, kTaskIdPauseScreen,
                      kTaskRunPaused);
  // Written after the creating call has returned, so the init functions must not depend on it. The
  // tutorial screen is chosen first and ignores the mode.
  if (task) Pause(task)->mode = mode;
  return task;
}

void pauseMenuHandler(void* user, s32 code, s32) {
  TaskRecord* task = taskGet(kTaskIdPauseScreen);
  // The menu may answer after the run was torn down from elsewhere: only the live screen is told.
  if (task == nullptr || task != user) return;
  PauseTask* p = Pause(task);
  switch (code) {
    case 3: {
      soundPlayEffect(1, nullptr, 0, 0, 3, -1);
      // The press that closed the menu is no new press in play.
      if (auto* controller = reinterpret_cast<ControllerRecord*>(taskGet(kTaskIdPlayerController))) {
        // The button is marked as held now and in the previous frame, so no change from released
        // to pressed is seen.
        controller->input.buttons |= kButtonJump;
        controller->prevButtons |= kButtonJump;
      }
      taskSystem.resumeRequest = 1;
      taskKill(task);
      // Only a paused run is set back to play. After the intro card the run is in state 2 and
      // notices by itself that the screen is gone.
      if (SessionTask* run = SessionRun(); run && run->state == 4) run->state = 3;
      break;
    }
    case 4:
      pauseQuitWord = 1;
      // Quitting is left to the next exec call, which finds state 3; the handler itself ends
      // nothing here.
      p->state = 3;
      pauseMapPageWord = 0;
      break;
    case 5: pauseMapPageWord = 1; break;
    case 7: pauseMapPageWord = 0; break;
    default: break;  // 6 and the rest: nothing
  }
}

s32 pauseMapIndex(s32 district) {
  if (district < 0 || district >= 3) return 0;
  const s32 last = kLastAreaView[district];
  const s32 a = stageServices().stageGetArea();
  const s32 progress = sceneRecordProgress();
  const s32 type = sceneRecordType();
  // Falls back to the district's last view when the area lies past it or the progress or scene
  // type calls for it. In district 2 the last view is 5, so area 6 gives 5 and area 3 normally
  // gives 3.
  if (last < a || progress == 15 || progress == 18 || progress == 20 || type == 7 || type == 8 ||
      (district == 0 && a == 0))
    return last;
  return a;
}

void pauseInit(TaskRecord* task) {
  PauseTask* p = Pause(task);
  p->district = DistrictOfArea();
  p->sceneType = sceneRecordType();
  p->mapIndex = pauseMapIndex(p->district);
  p->mapView = MapView(p->district, ProgressView(sceneRecordProgress(), p->mapIndex));
  p->layout = pausePauseLayout(p->district);
  pauseMapPageWord = 0;
  // Matched by pauseDestroy, which shows the windows and restarts vibration. The intro card hides
  // nothing and so has an empty destroy function.
  HideHud();
}

void introCardInit(TaskRecord* task) {
  PauseTask* p = Pause(task);
  p->district = DistrictOfArea();
  pauseQuitWord = 0;
  p->sceneType = sceneRecordType();
  p->mapIndex = pauseMapIndex(p->district);
  // The intro's view follows from the district alone; neither progress nor area has a say.
  p->mapView = MapView(p->district, kIntroView[p->district]);
  p->layout = pauseIntroLayout(p->district);
  if (taskGet(kTaskIdScreenFade)) screenFadeClear();
}

void pauseExec(TaskRecord* task) { CardExec(Pause(task)); }
void introCardExec(TaskRecord* task) { CardExec(Pause(task)); }

void pauseQuit(PauseTask* p) {
  soundPlayEffect(1, nullptr, 0, 0, 1, -1);
  StartWipe();
  soundStopForMenu();
  // A pending stream takes precedence and leads to the event demo. Otherwise the progress decides
  // between the two other modes.
  if (sessionPendingStream[0] != 0) {
    ADXT_StartFileAtLoop(sessionPendingStream);
    sessionSetPendingStream(nullptr);
    flowRequestMode(kModeEventDemo);
  } else {
    flowRequestMode(sceneRecordProgress() != 0 ? kModePassThrough : kModeAttract);
  }
  // The rest happens in EndStates, which waits for the wipe before it ends the run.
  p->state = 4;
  frontEndServices().lcdShowImage(0);
}

void pauseDestroy(TaskRecord*) {
  SetHudShown(1);
  vibrationRestart();
}

void tutorialPauseInit(TaskRecord* task) {
  PauseTask* p = Pause(task);
  p->state = 0;
  p->layout = pauseTutorialLayout();
  // The tutorial screen has no map and no counts, so these fields are set to fixed values and no
  // area is asked.
  p->remainingSpots = p->spin = p->frames = p->sceneType = p->mapIndex = p->rankGap = p->district = 0;
  p->mapView = nullptr;
  pauseMapPageWord = 0;
  pauseQuitWord = 0;
  HideHud();
}

void tutorialPauseExec(TaskRecord* task) {
  PauseTask* p = Pause(task);
  p->frames += 1;
  switch (p->state) {
    case 0:
      p->frames = 0;
      p->state = 1;
      break;
    case 1:
      if (p->frames >= kOpenFrame) {
        p->state = 2;
        OpenMenu(p, kOverlayPauseMenuNoMap);
      }
      break;
    case 3:
      soundPlayEffect(1, nullptr, 0, 0, 1, -1);
      StartWipe();
      soundStopForMenu();
      flowRequestMode(kModeAttract);
      frontEndServices().lcdShowImage(0);
      p->state = 4;
      break;
    // EndStates is used here just to wait for the wipe; state 5 has its own steps below, which
    // request the title whatever the progress.
    case 4: EndStates(p); break;
    case 5:
      sessionScoreClear();
      taskSystem.resumeRequest = 1;
      taskKill(taskGet(kTaskIdRunner));
      taskKill(taskGet(kTaskIdRun));
      flowRequestMode(kModeTitle);
      p->state = 6;
      break;
    default: break;
  }
}

void tutorialPauseDisplay(TaskRecord* task) {
  PauseTask* p = Pause(task);
  // A model of 0 ends the layout, so the first three rows must all have one before row 2 may be
  // used.
  if (p->layout == nullptr || p->layout[0].model == 0 || p->layout[1].model == 0 || p->layout[2].model == 0) return;
  const PauseLayoutRow& row = p->layout[2];
  CardScreen screen(350.0f, 230.0f, kCardDistance);
  kpCnkEasySetLightIntensity(1.0f, 0.5f);
  ScopedMatrix level;
  translateMatrix(row.x, row.y, row.z);
  scaleMatrix(row.scale, row.scale, row.scale);
  // The opening motion plays while the menu is awaited, the pause motion in every other state.
  const ZbMotion* motion = p->state == 1 ? WordMotion(row.introMotion) : WordMotion(row.pauseMotion);
  DrawModel(WordModel(row.model), motion, static_cast<float>(p->frames % kMotionFrames));
}

void pauseDisplay(TaskRecord* task) {
  PauseTask* p = Pause(task);
  // Nothing appears until the menu opens, when the counts for the texts have been taken.
  if (p->state == 0 || p->state == 1) return;
  DrawCardTexts(p);
  if (pauseMapPageWord) pauseDrawMap(p);
  pauseDrawLayout(p);
}

void introCardDisplay(TaskRecord* task) {
  PauseTask* p = Pause(task);
  // Tested here as well as in pauseDisplay, because the black rectangle would otherwise be drawn
  // too early.
  if (p->state == 0 || p->state == 1) return;
  pauseDisplay(task);
  const ScreenRect rect{0, 480, -200, 840};
  drawScreenRect(&rect, -3.0f, kBlack);
}

void pauseDrawLayout(PauseTask* p) {
  if (p->layout == nullptr) return;
  const float s = ViewScale(p);
  CardScreen screen(350.0f, 230.0f, kCardDistance);
  // The light is divided by the view's scale, so a scale of 0.5 doubles both values to 2.0 and
  // 1.0.
  kpCnkEasySetLightIntensity(1.0f / s, 0.5f / s);
  for (const PauseLayoutRow* row = p->layout; row->model != 0; ++row) DrawRow(*row, p->mode, p->frames);
}

void pauseDrawMap(PauseTask* p) {
  const PauseMapView* view = p->mapView;
  if (view == nullptr) return;
  const float s = ViewScale(p);
  CardScreen screen(static_cast<float>(view->centreX), static_cast<float>(view->centreY), kMapDistance);
  kpCnkEasySetLightIntensity(1.0f / s, 0.5f / s);
  ScopedMatrix level;
  translateMatrix(0.0f, 0.0f, view->z);
  scaleMatrix(s, s, s);
  // The model list ends at a null pointer or a zero word; entries whose model cannot be found are
  // passed over.
  for (const u32* m = view->models; m && *m != 0; ++m)
    if (ObjectNode* model = WordModel(*m)) drawObjectDepthScaleEasy(model, kDepthScale);
  // On for frames 0 to 14 of every 30 and off for 15 to 29. Player and skaters blink together,
  // while enemies and spots are drawn steadily.
  const bool blinkOn = p->frames % kBlinkPeriod < kBlinkShown;
  if (blinkOn && p->district != 3)
    if (const auto* player = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)))
      DrawMarker(p, {player->position.x, player->position.z, player->heading, 0.25f, 0.3f, stageplayslot::kMarkerPlayer,
                     kNoMotion});
  if (blinkOn)
    for (TaskId id = kFirstSkater; id <= kLastSkater; ++id) {
      const auto* skater = reinterpret_cast<const CharaRecord*>(taskGet(id));
      // Task ids 107 to 109 are tried in turn; missing skaters and those without the computer flag
      // get no marker.
      if (skater == nullptr || (skater->flags & kCharaComputer) == 0) continue;
      // A skater tied to spots loses its marker once its spot is completed.
      if ((skater->flags & kCharaSpotStops) != 0 && charaSpotCompleted(skater)) continue;
      Marker m{skater->position.x, skater->position.z, skater->heading, 0.25f, 0.145f, 0, 0};
      SkaterMarkerWords(skater->kind, &m.model, &m.motion);
      DrawMarker(p, m);
    }
  s32 count = 0;
  const EnemyPositionReport* reports = enemyPositionReports(&count);
  // The report pointer is tested along with the count, so a null list draws nothing.
  for (s32 i = 0; reports && i < count; ++i) {
    Marker m{reports[i].position.x, reports[i].position.z, 0, 0.25f, 0.4f, 0, 0};
    EnemyMarkerWords(reports[i].kind, &m.model, &m.motion);
    DrawMarker(p, m);
  }
  const float spotSize = p->sceneType == 7 || p->sceneType == 8 ? 0.48f : 0.32f;
  // All six groups are drawn for the whole-district view, at progress 10 and on the intro card.
  // Otherwise the map index doubles as the number of the one group shown.
  if (p->mapIndex == kWholeDistrictView[p->district] || sceneRecordProgress() == 10 || p->mode == kPauseModeIntro) {
    for (s32 group = 0; group < 6; ++group) DrawSpotsOf(p, group, spotSize);
  } else {
    DrawSpotsOf(p, p->mapIndex, spotSize);
  }
}
