/*
 * Connects the stage-play code to the rest of the game by filling the function tables of the
 * framework, the characters, the stages and the enemies. InstallStagePlay fetches each table by
 * its accessor and assigns the entries, handing the same tables to InstallHud and InstallMessages
 * for the display and message parts. Where a function already has the form of its entry it is
 * stored directly; otherwise a small wrapper or a lambda without captures adapts the arguments or
 * the result. Calls through these entries reach stage play only once InstallStagePlay has run.
 */
#include "SRCGAME/stageplay/install.h"

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/captionPanel.h"
#include "SRCGAME/stageplay/demoEvent.h"
#include "SRCGAME/stageplay/demoPlay.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/messageWindow.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "SRCGAME/stageplay/objectResource.h"
#include "SRCGAME/stageplay/pickupPopup.h"
#include "SRCGAME/stageplay/results.h"
#include "SRCGAME/stageplay/routeGuide.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "SRCGAME/stageplay/tint.h"
#include "SRCGAME/stageplay/title.h"
#include "SRCGAME/stages/stageHooks.h"

namespace {

// The letterbox entries of the enemies take no argument, so the step handed to letterboxIn and
// letterboxOut is fixed here at one frame of a 30-frame second.
constexpr float kOneFrame = 1.0f / 30.0f;

void DrawCaptionPanel() { captionPanelDraw(); }

// The characters' form of the measure: the width answered and written, the height written.
s32 MeasureDigits(s32 value, float scale, s32 row, s32* width, s32* height) {
  // The width goes into a local first, so it can be returned even when the caller passes null for
  // it. The height pointer is handed on as it came.
  s32 w = 0;
  // The entry takes scale before row, while digitsMeasure takes row before scale. Numbers convert
  // silently, so a swapped pair could still compile.
  digitsMeasure(value, row, scale, &w, height);
  if (width) *width = w;
  return w;
}

void InstallHud(StagePlayServices& services, CharaHooks& chara, StageHooks& stages) {
  services.hudIconShow = hudIconShow;
  chara.sessionScoreAdd = sessionScoreAdd;
  chara.digitsDrawLeft = digitsDrawLeft;
  chara.digitsDrawRight = digitsDrawRight;
  chara.digitsDrawCentred = digitsDrawCentred;
  chara.digitsDrawWithSymbol = digitsDrawWithSymbol;
  chara.digitsMeasure = MeasureDigits;
  chara.hudTextureList = hudTextureList;
  chara.markGraffitiUsed = markGraffitiUsed;
  stages.sessionScoreGet = sessionScoreGet;
  stages.graffitiSpotReport = graffitiSpotReport;
  chara.pickupPopupCreate = pickupPopupCreate;
  chara.pickupPopupCreate2 = pickupPopupCreate2;
  // The braces make the lambda return nothing, so a result of sprayFinishShow does not reach the
  // characters.
  chara.sprayFinishShow = [](TaskRecord* parent, s32 frames) { sprayFinishShow(parent, frames); };
}

// The message window's framework entries and the stages' notice calls.
void InstallMessages(StagePlayServices& services, StageHooks& stages) {
  services.messageWindowHide = messageWindowHide;
  services.messageWindowSetTextLang = messageWindowSetTextLang;
  services.messageWindowShowLang = messageWindowShowLang;
  stages.noticePanelCreate = noticePanelCreate;
  stages.noticePanelShowValues = [](s32 notice, float x, float y, float z) {
    return static_cast<s32>(reinterpret_cast<uintptr_t>(noticePanelShowValues(notice, x, y, z)));
  };
}

}  // namespace

void InstallStagePlay() {
  TaskHooksRef hooks = taskHooks();
  hooks.captionPanelExec = captionPanelExec;
  hooks.captionPanelDraw = DrawCaptionPanel;

  StagePlayServices& services = stagePlayServices();
  services.colorClampApply = colorClampApply;
  services.colorClampOff = colorClampOff;
  services.screenFadeClear = screenFadeClear;
  services.screenFadeCreate = screenFadeCreate;
  services.screenFadeKill = screenFadeKill;
  services.screenFadeSet = screenFadeSet;
  services.screenFadeTaskState = screenFadeTaskState;
  services.stageRunnerExec = stageRunnerExec;
  services.stageRunnerInit = stageRunnerInit;
  services.stageRunnerDestroy = stageRunnerDestroy;
  services.endingPlayInit = endingPlayInit;
  services.endingPlayExec = endingPlayExec;
  services.endingPlayDestroy = endingPlayDestroy;
  titleInstall(services);
  services.eventDemoChoose = eventDemoChoose;
  services.eventDemoLoad = eventDemoLoad;
  // A wrapper that returns nothing, unlike the direct assignments around it: the framework gets no
  // handle to what was started.
  services.eventDemoStart = [](TaskRecord* parent) { eventDemoStart(parent); };
  services.eventDemoSkipped = eventDemoSkipped;

  CharaHooks& chara = charaHooks();
  // The entry and the function have different names here, so a search for screenFadeCover alone
  // does not lead to the code that runs.
  chara.screenFadeCover = screenFadeFull;
  chara.screenFadeStart = screenFadeStart;
  chara.sessionFlagA = sessionFlagA;
  chara.sessionFlagB = sessionFlagB;
  chara.sessionFlagC = sessionFlagC;
  chara.sessionFlagD = sessionFlagD;
  chara.sessionFlagE = sessionFlagE;
  chara.sessionSetState = sessionSetState;
  chara.sessionSetFlagE = sessionSetFlagE;
  // The word is read at each call, so the characters see its present value and not the one it had
  // at installation.
  chara.demoPlayWord = [] { return demoRunWord; };
  chara.demoRecord = demoPlayRecord;
  // Despite its plain name this entry is a setter: each call writes 1, and nothing installed here
  // sets the word back to 0.
  chara.sessionHeldFlag = [] { sessionHeldWord = 1; };

  StageHooks& stages = stageHooks();
  stages.sessionSetFlagA = sessionSetFlagA;
  stages.sessionSetFlagC = sessionSetFlagC;
  stages.sessionSetFlagD = sessionSetFlagD;
  stages.sessionRequestState = sessionRequestState;
  stages.sessionCutInStart = sessionCutInStart;
  stages.eventScriptStart = eventScriptStart;
  stages.eventScriptStartFlagged = eventScriptStartFlagged;
  stages.eventScriptRunning = eventScriptRunning;
  stages.eventRunningNumber = eventRunningNumber;
  // The four scene and stage setters are wrapped so that they return nothing to the stages.
  stages.stageRunnerSetScene = [](s32 n) { stageRunnerSetScene(n); };
  stages.stageRunnerSetStage = [](s32 n) { stageRunnerSetStage(n); };
  stages.stageRunnerSetNextScene = [](s32 n) { stageRunnerSetNextScene(n); };
  stages.stageRunnerSetNextStage = [](s32 n) { stageRunnerSetNextStage(n); };
  stages.stageRunnerNext = stageRunnerNext;
  stages.runFeatFlag = runFeatFlag;

  EnemyHooks& enemies = enemyHooks();
  enemies.letterboxIn = [] { letterboxIn(kOneFrame); };
  enemies.letterboxOut = [] { letterboxOut(kOneFrame); };
  enemies.objectResourceGet = objectResourceGet;
  enemies.eventCameraCreate = eventCameraCreate;
  enemies.eventCameraSetMatrix = eventCameraSetMatrix;
  // The framework knows the view only as floats, so the pointer it passes must be to storage laid
  // out as a ViewRecord.
  services.eventCameraGetMatrix = [](float* view) { return eventCameraGetMatrix(reinterpret_cast<ViewRecord*>(view)); };
  services.eventScriptEnable = eventScriptEnable;

  enemies.routeGuideReportTarget = routeGuideReportTarget;
  // Also read at each call, because the lock can change after installation.
  enemies.routeGuideLocked = [] { return routeGuideLocked; };
  stages.routeGuideStart = routeGuideStart;
  // The stages pass the route as an untyped pointer. It must point to a RouteRecord, since nothing
  // checks it before the cast.
  stages.routeGuideSetRoute = [](const void* route) { routeGuideSetRoute(static_cast<const RouteRecord*>(route)); };
  stages.routeGuideGetTarget = routeGuideGetTarget;
  // The id is compared before the cast, so another kind of task is not read as a route guide. A
  // null guide, a wrong task and a guide with no flags set all answer 0, and the caller cannot
  // tell them apart.
  stages.routeGuideState = [](TaskRecord* guide) {
    return guide && guide->id == kTaskIdRouteGuide ? reinterpret_cast<RouteGuideTask*>(guide)->flags : 0;
  };

  InstallHud(services, chara, stages);
  InstallMessages(services, stages);
}
