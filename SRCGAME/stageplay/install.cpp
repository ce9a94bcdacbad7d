#include "SRCGAME/stageplay/install.h"

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/captionPanel.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/tint.h"

namespace {

constexpr float kOneFrame = 1.0f / 30.0f;

void DrawCaptionPanel() { captionPanelDraw(); }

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

  CharaHooks& chara = charaHooks();
  chara.screenFadeCover = screenFadeFull;
  chara.screenFadeStart = screenFadeStart;

  EnemyHooks& enemies = enemyHooks();
  enemies.letterboxIn = [] { letterboxIn(kOneFrame); };
  enemies.letterboxOut = [] { letterboxOut(kOneFrame); };
}
