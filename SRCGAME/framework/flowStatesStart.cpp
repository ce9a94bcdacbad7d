// The flow's states from start-up through the intro, the attract loop and the event demos.
#include <cstdlib>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/audio_playback.h"
#include "HOST/base/report.h"
#include "KAPPO/kpRender.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/editionServices.h"
#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/trail.h"

using namespace flowdetail;

namespace {

// Carries the flow from start-up through the title, logo and intro into the attract loop, and
// plays chains of event demos. The attract index chosen at the rating logo decides the demo data,
// intro stage, scene and area used afterwards, while the character comes from a separate shuffled
// order. Loads run in the background: a state starts one and a later state waits for the loader
// before it uses the result. The attract loop leaves by exit code, the demos by requested mode.
constexpr u32 kOpaqueBlack = 0xFF000000;
constexpr s32 kEnd = kLoadKindEnd;
constexpr TaskId kTaskIdRatingLogo = 14;
constexpr TaskId kTaskIdIntro = 15;
constexpr TaskId kTaskIdBootNotices = 16;
constexpr TaskId kTaskIdTitleMenu = 20;
constexpr TaskId kTaskIdAttractPlay = 22;
constexpr TaskId kTaskIdSaveCatalogue = 542;
constexpr TaskId kTaskIdEventRunner = 2237;

constexpr LoadScriptPair kBootScript[] = {{27, 0}, {27, 37}, {27, 74}, {27, 111}, {28, 0},
                                          {0, 1},  {31, 68}, {31, 63}, {31, 62},  {kEnd, 0}};
constexpr LoadScriptPair kTitleScript[] = {{0, 0}, {1, 0}, {kEnd, 0}};
constexpr LoadScriptPair kTitleScreenScript[] = {{26, 0}, {kEnd, 0}};
// By attract index 0..4.
constexpr LoadScriptPair kPlayingDemoScripts[5][2] = {
    {{19, 0}, {kEnd, 0}}, {{19, 1}, {kEnd, 0}}, {{19, 2}, {kEnd, 0}}, {{19, 2}, {kEnd, 0}}, {{19, 3}, {kEnd, 0}}};
// By attract index 0..5.
constexpr LoadScriptPair kIntroStageScripts[6][2] = {{{14, 0}, {kEnd, 0}}, {{14, 1}, {kEnd, 0}}, {{14, 2}, {kEnd, 0}},
                                                     {{14, 3}, {kEnd, 0}}, {{14, 4}, {kEnd, 0}}, {{14, 5}, {kEnd, 0}}};
// The attract scene's mission by attract index 0..4.
constexpr s32 kAttractMissions[5] = {11, 11, 11, 3, 5};

// Kept outside the flow record, so a later return to flowBootStart does not show the indicator
// again.
bool g_bootShown = false;

// Carries a small number in a pointer argument; the result points at nothing.
void* UserPointer(s32 value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

}  // namespace

AttractHeadingCorrection attractHeadingCorrection = {0, 0.0f};
// Position 0 makes flowAttractPick shuffle first, so this initial order is not used as it stands.
AttractOrder attractOrder = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0};

// Indices without a correction are set back to zero, so the values of the previous round do not
// carry over.
void attractHeadingSet(s32 attractIndex) {
  switch (attractIndex) {
    case 0: attractHeadingCorrection = {42, -1.0f}; break;
    case 2: attractHeadingCorrection = {29, -1.0f}; break;
    case 4: attractHeadingCorrection = {56, -10.0f}; break;
    default: attractHeadingCorrection = {0, 0.0f}; break;
  }
}

// ---- Start-up, title, rating logo and intro.

void flowBootStart(TaskRecord* task) {
  if (!g_bootShown) {
    g_bootShown = true;
    editionServices().ShowLoadIndicator();
  }
  EnterMode(task, kModeBoot);
  // The frame rate switch and the user pointer change as a pair: 0 with 1 here and while a
  // following demo loads, 1 with 0 in flowBootDone and when a demo plays.
  kpSetThirtyFps(0);
  ADXF_SetUserPointer(UserPointer(1));
  frontEndServices().saveDataReset();
  // The flow can come back to boot while the catalogue task still runs; a second one is not
  // started.
  if (!Exists(kTaskIdSaveCatalogue)) frontEndServices().saveCatalogueStart(task);
  frontEndServices().lcdTaskCreate(task);
  Load(task, kBootScript);
  Next(task, flowBootNotices);
}

void flowBootNotices(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  FrontEndServices& fe = frontEndServices();
  if (fe.bootNoticeExec.filled())
    taskCreate(task, fe.bootNoticeExec, nullptr, nullptr, nullptr, kBootNoticeTaskSize, kTaskIdBootNotices, 0);
  else
    fe.bootNoticeExec.Empty(nullptr);
  // Drawing is turned on after the boot script has finished loading.
  drawEnabled = 1;
  Next(task, flowBootNoticesWait);
}

void flowBootNoticesWait(TaskRecord* task) {
  if (Exists(kTaskIdBootNotices)) return;
  frontEndServices().lcdShowImage(0);
  Next(task, flowBootDone);
}

void flowBootDone(TaskRecord* task) {
  kpSetThirtyFps(1);
  ADXF_SetUserPointer(UserPointer(0));
  Next(task, flowTitleStart);
}

void flowTitleStart(TaskRecord* task) {
  NopPresenceUpdate(0, 0, 0);
  SetMissionBit(0);
  // The old texture groups go before the title script starts to load.
  ReleaseGroups();
  EnterMode(task, kModeTitle);
  Load(task, kTitleScript);
  musicRequest(-1);
  Next(task, flowRatingLogo);
}

void flowRatingLogo(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  FlowTaskRecord* flow = Flow(task);
  EnterMode(task, kModeRatingLogo);
  // The cycle 4, 0, 1, 2, 4.
  s32 index = flow->attractIndex + 1;
  if (index == 3) index = 4;
  // From 4 the sum is 5 and wraps to 0; from 2 it is 3 and becomes 4; a start at -1 gives 0. Index
  // 3 is therefore never chosen here, though the tables have a row for it.
  if (index > 4 || index < 0) index = 0;
  flow->attractIndex = index;
  // This load runs while the logo is on screen. flowIntroLoadWait catches the case where the logo
  // ends first.
  Load(task, kPlayingDemoScripts[index]);
  editionServices().HideLoadIndicator();
  stagePlayServices().LogoScreenTask(task);
  Next(task, flowRatingLogoWait);
}

void flowRatingLogoWait(TaskRecord* task) {
  if (Exists(kTaskIdRatingLogo)) return;
  Next(task, flowIntroLoadWait);
}

void flowIntroLoadWait(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  Next(task, flowIntroStart);
}

void flowIntroStart(TaskRecord* task) {
  EnterMode(task, kModeIntro);
  Next(task, flowIntroMovie);
}

void flowIntroMovie(TaskRecord* task) {
  frontEndServices().IntroRecord(task);
  Next(task, flowIntroMovieWait);
}

void flowIntroMovieWait(TaskRecord* task) {
  if (Exists(kTaskIdIntro)) return;
  const s32 index = Flow(task)->attractIndex;
  // If the check fails no script is started and the flow still goes on. flowIntroDone does not
  // wait for this load; flowAttractStart does.
  if (ZT_CHECK_TEXT(index >= 0 && index < 6, "intro stage of attract index 0..5"))
    Load(task, kIntroStageScripts[index]);
  Next(task, flowIntroDone);
}

void flowIntroDone(TaskRecord* task) {
  textureGroupRelease(7);
  Next(task, flowAttractStart);
}

void flowTitleScreenLoad(TaskRecord* task) {
  Load(task, kTitleScreenScript);
  loadingScreenStart();
  Next(task, flowTitleScreenStart);
}

void flowTitleScreenStart(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  loadingScreenKill();
  titleScreenCreate(task);
  Next(task, flowTitleScreenWait);
}

void flowTitleScreenWait(TaskRecord* task) {
  if (Exists(kTaskIdTitleScreen)) return;
  Next(task, flowTitleScreenDone);
}

void flowTitleScreenDone(TaskRecord* task) {
  textureGroupRelease(2);
  textureGroupRelease(5);
  Next(task, flowAttractStart);
}

// ---- Attract loop.

void flowAttractStart(TaskRecord* task) {
  // While a load is still running the state repeats before EnterMode, so the mode changes once,
  // when the loader is free.
  if (Exists(kTaskIdLoader)) {
    loadingScreenStart();
    return;
  }
  FlowTaskRecord* flow = Flow(task);
  // The upper bound is the number of rows in the script table. Indices 0 to 3 start no load here.
  if (flow->attractIndex >= 4 && flow->attractIndex < 6) Load(task, kIntroStageScripts[flow->attractIndex]);
  EnterMode(task, kModeAttract);
  flow->hideoutFlag = 0;
  Next(task, flowAttractSoundWait);
}

void flowAttractSoundWait(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  // The loader being gone is not enough; the audio load is tracked separately and must be finished
  // too.
  if (!AudioPlayback::MidLoadFinished()) return;
  textureGroupRelease(7);
  Next(task, flowAttractNext);
}

void flowAttractNext(TaskRecord* task) { Next(task, flowAttractPick); }

void flowAttractPick(TaskRecord* task) {
  if (attractOrder.position < 0 || attractOrder.position >= 10) attractOrder.position = 0;
  // Reshuffles once every ten picks. The loop only swaps entries, so each of the ten characters
  // comes up once per round, but the last of one round can be the first of the next.
  if (attractOrder.position == 0) {
    for (s32 i = 0; i < 10; ++i) attractOrder.order[i] = i;
    for (s32 i = 0; i < 10; ++i) {
      const s32 j = std::rand() % 10;
      const s32 t = attractOrder.order[i];
      attractOrder.order[i] = attractOrder.order[j];
      attractOrder.order[j] = t;
    }
  }
  Flow(task)->selection[kSelectCharacter] = attractOrder.order[attractOrder.position];
  // Position 9 becomes 0, which makes the next pick shuffle again.
  attractOrder.position = (attractOrder.position + 1) % 10;
  Next(task, flowAttractSceneLoad);
}

void flowAttractSceneLoad(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  const s32 index = Flow(task)->attractIndex;
  // The mission table has five rows, one fewer than the intro scripts, hence the tighter bound.
  // Index 4 asks for the scene list of chapter 4, mission 5.
  if (ZT_CHECK_TEXT(index >= 0 && index < 5, "attract index 0..4"))
    Load(task, flowSceneListScript(index, kAttractMissions[index]));
  Next(task, flowAttractMissionSetLoad);
}

void flowAttractMissionSetLoad(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  calcAngleSetMode(1);
  Load(task, flowMissionSetScript(sceneRecordMissionSet()));
  Next(task, flowAttractAreaRequest);
}

void flowAttractAreaRequest(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  StageServices& st = stageServices();
  const s32 index = Flow(task)->attractIndex;
  // The area index comes from the scene record, so the scene list load must be complete before
  // this call.
  s32 slot = st.areaSlotQuery(index, sceneRecordAreaIndex());
  attractHeadingSet(index);
  st.areaSlotsInit(index);
  st.areaStreamUseHeap(1);
  // For attract index 2 the queried slot is translated first; the other indices request it
  // unchanged.
  if (index == 2) slot = st.area2SlotForQuery(slot);
  st.areaSlotRequest(task, slot);
  Next(task, flowAttractCharacterLoad);
}

void flowAttractCharacterLoad(TaskRecord* task) {
  // Areas are loaded by a task with its own id, so the wait is not on the usual loader.
  if (Exists(stageServices().areaLoaderTaskId())) return;
  Load(task, flowAttractCharacterScript(Flow(task)->selection[kSelectCharacter]));
  Next(task, flowAttractLoadWait);
}

void flowAttractLoadWait(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  Next(task, flowAttractPlay);
}

void flowAttractPlay(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  loadingScreenKill();
  kpSetBackColor(kOpaqueBlack);
  stagePlayServices().TitleScreenTask(task, Flow(task)->selection);
  graffitiTexturesLoad(7);
  musicRequest(0);
  Next(task, flowAttractPlayWait);
}

void flowAttractPlayWait(TaskRecord* task) {
  if (Exists(kTaskIdTitleMenu)) return;
  // Once the title menu is gone, an exit code that names a successor cuts the play short. With
  // another code the play runs to its own end, and flowAttractEnd then returns to the title. After
  // a kill the state still returns, so the flow moves on only when the task is really gone.
  if (TaskRecord* play = taskGet(kTaskIdAttractPlay)) {
    switch (Flow(task)->exitCode) {
      case 25:
      case 543:
      case 546:
      case 2237:
      case 2563: taskKill(play); break;
      default: break;
    }
    return;
  }
  Next(task, flowAttractEnd);
}

void flowAttractEnd(TaskRecord* task) {
  FlowTaskRecord* flow = Flow(task);
  kpSetBackColor(kOpaqueBlack);
  ReleaseGroups();
  trailResetAll();
  stageServices().areaSlotReleaseAll();
  taskHistoryClear();
  switch (flow->exitCode) {
    case 25:
      SetSelection(task, 0, 0, 10);
      Next(task, flowGameStart);
      break;
    case 543: Next(task, flowLoadStart); break;
    case 546: Next(task, flowHideoutStart); break;
    case 2237:
      musicPlayDemo();
      Next(task, flowDemoStart);
      break;
    // Starts a game like code 25, but with mission 4 instead of 10. The code is rewritten to 25,
    // so later readers see an ordinary game start.
    case 2563:
      SetSelection(task, 0, 0, 4);
      flow->exitCode = 25;
      Next(task, flowGameStart);
      break;
    default: Next(task, flowTitleStart); break;
  }
}

void flowAttractRestart(TaskRecord* task) {
  // Waits until the flow task has neither a child nor a following task, so nothing started earlier
  // still uses what is released below.
  if (task->child || task->next) return;
  flowClearModes();
  ReleaseGroups();
  trailResetAll();
  stageServices().areaSlotReleaseAll();
  Flow(task)->exitCode = -1;
  SetSelection(task, 0, 0, 1);
  Next(task, flowAttractStart);
}

// ---- Event demo.

void flowDemoStart(TaskRecord* task) {
  // Must come before the choice: it makes the mode left behind the previous mode, read below, and
  // clears the request that the choice then sets.
  EnterMode(task, kModeEventDemo);
  StagePlayServices& sp = stagePlayServices();
  s32 chosen = sp.eventDemoChoose();
  if (!sp.eventDemoChoose.filled()) {
    // What the chooser does when it finds no demo: the mode that follows, and nothing chosen.
    flowRequestMode(Flow(task)->previousMode == kModeAttract ? kModeGame : kModeHideout);
    // Nothing is played, and flowDemoEnd acts on the mode just requested. Coming from the attract
    // loop that is a game with mission 10, otherwise the hideout.
    chosen = 0;
  }
  if (chosen) {
    loadingScreenStart();
    Next(task, flowDemoPlay);
  } else {
    Next(task, flowDemoEnd);
  }
}

void flowDemoPlay(TaskRecord* task) {
  if (Exists(kTaskIdLoader)) return;
  loadingScreenKill();
  stagePlayServices().eventDemoStart(task);
  kpSetThirtyFps(1);
  ADXF_SetUserPointer(UserPointer(0));
  Next(task, flowDemoWait);
}

namespace {

// A null pointer counts as not skipped.
s32 SkipWord() {
  const s32* word = stagePlayServices().eventDemoSkipped();
  return word ? *word : 0;
}

}  // namespace

void flowDemoWait(TaskRecord* task) {
  if (Exists(kTaskIdEventRunner)) return;
  EventDemoRecord record{};
  // Without a record for the last demo the state repeats, since the record's kind decides the way
  // on.
  if (!eventDemoGetRecord(eventDemoGetLast(), &record)) return;
  // Kinds 2 and 3 save after the event; so does a skipped event that has a successor.
  if ((record.kind & 2) || (SkipWord() && record.next >= 0))
    Next(task, flowDemoSave);
  else
    Next(task, flowDemoEnd);
}

void flowDemoSave(TaskRecord* task) {
  // flowDemoPlay does not enter a mode, so when another demo follows in the chain this request is
  // kept until the chain ends, unless something else replaces it.
  Flow(task)->requestedMode = kModeSave;
  Next(task, flowDemoEnd);
}

void flowDemoEnd(TaskRecord* task) {
  textureGroupRelease(4);
  trailResetAll();
  EventDemoRecord record{};
  const bool hasNext = eventDemoGetRecord(eventDemoGetLast(), &record) && record.next >= 0;
  // A chain goes on to the next demo unless the player skipped; the skip ends the whole chain.
  if (hasNext && !SkipWord()) {
    kpSetThirtyFps(0);
    ADXF_SetUserPointer(UserPointer(1));
    stagePlayServices().eventDemoLoad(record.next);
    Next(task, flowDemoPlay);
    return;
  }
  // Cleared after the test above has used it. Cleared earlier, a skipped demo would go on to its
  // successor, and left set it would break off the next chain.
  if (s32* word = stagePlayServices().eventDemoSkipped()) *word = 0;
  switch (Flow(task)->requestedMode) {
    case kModeTitle: Next(task, flowTitleStart); break;
    case kModeHideout: Next(task, flowHideoutStart); break;
    case kModeEventDemo: Next(task, flowDemoStart); break;
    case kModeGame:
      // The same selection that exit code 25 gives in flowAttractEnd.
      SetSelection(task, 0, 0, 10);
      Next(task, flowGameStart);
      break;
    case kModeSave: Next(task, flowSaveStart); break;
    default: break;
  }
}
