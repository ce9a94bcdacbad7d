// The game flow, task 6: a machine of state functions that moves the game between its modes (title,
// intro, attract loop, hideout, game, save, load, ending, ...), and the small interface through which the
// rest of the game asks for a mode and reads the current one.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdFlow = 6;

// The flow's mode numbers.
using GameMode = s32;

using FlowStateFn = void (*)(TaskRecord* flow);

// Task 6's record.
struct FlowTaskRecord {
  TaskRecord task;
  s32 unused0[2];
  s32 exitCode;      // the scene that follows, as the end states test it; -1 after flowInit
  s32 selection[4];  // character, chapter, mission, one word cleared before each stage run
  s32 unused1[2];
  s32 attractIndex;  // 0, 1, 2 or 4: the district the attract loop shows next
  s32 unused2[4];
  s32 hideoutFlag;
  void* unusedPointer;
  FlowStateFn state;  // called by every exec of task 6
  GameMode requestedMode;
  GameMode currentMode;
  GameMode previousMode;
};
// The fields behind the 108-byte header take 80 bytes: the record is 188 bytes.
static_assert(sizeof(FlowTaskRecord) == 188);
static_assert(offsetof(FlowTaskRecord, exitCode) == 116 && offsetof(FlowTaskRecord, selection) == 120 &&
              offsetof(FlowTaskRecord, attractIndex) == 144 && offsetof(FlowTaskRecord, hideoutFlag) == 164 &&
              offsetof(FlowTaskRecord, state) == 172 && offsetof(FlowTaskRecord, requestedMode) == 176 &&
              offsetof(FlowTaskRecord, previousMode) == 184);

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
void flowSetHideoutFlag(FlowTaskRecord* flow, GameMode mode);
void flowMissionPresence(TaskRecord* flow);
s32 flowAlwaysOne();
// The mission bit of the mission being played (0 outside a listed mission).
u32 flowCurrentMissionBit();

// The flow's service tasks.
void loadingScreenStart();
void loadingScreenKill();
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
TaskId loadArchiveTaskCreate();
s32 anyInputActive();
