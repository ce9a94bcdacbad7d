#include "SRCGAME/framework/flow.h"

// Not yet built: the game flow's states and its interface. The flow task stays idle and no mode is entered.
void flowExec(TaskRecord*) {}
void flowInit(TaskRecord*) {}
s32 flowRequestMode(GameMode) { return 0; }
s32 flowSetMode(GameMode) { return 0; }
s32 flowSetModeKeepHistory(GameMode) { return 0; }
GameMode flowGetRequestedMode() { return 0; }
GameMode flowGetMode() { return -1; }
GameMode flowGetPrevMode() { return 0; }
s32 flowClearModes() { return 0; }
s32 flowSetExitCode(s32) { return 0; }
s32 flowGetExitCode() { return -1; }
void flowSetHideoutFlag(FlowTaskRecord*, GameMode) {}
void flowMissionPresence(TaskRecord*) {}
s32 flowAlwaysOne() { return 1; }
u32 flowCurrentMissionBit() { return 0; }

// Not yet built: the flow's service tasks. None is created.
void loadingScreenStart() {}
void loadingScreenKill() {}
TaskRecord* tutorialStart() { return nullptr; }
void tutorialTaskKill() {}
s32 tutorialCurrentStep() { return -1; }
void tutorialStepDone() {}
s32 vibrationStart(s32, float) { return 0; }
s32 vibrationStop() { return 0; }
s32 vibrationRestart() { return 0; }
TaskRecord* vibrationTaskCreate(TaskRecord*) { return nullptr; }
TaskRecord* passThroughStart(TaskRecord*) { return nullptr; }
TaskRecord* titleScreenCreate(TaskRecord*) { return nullptr; }
TaskRecord* dimmerStart(TaskRecord*) { return nullptr; }
TaskId loadArchiveTaskCreate() { return 12; }
s32 anyInputActive() { return 0; }
