// The game-over screen and continue menu, task 89: two choices over the stopped stage. After a failure it
// offers the retry or the quit (a quit confirmed through the edition's exit confirmation); opened by the
// results it is their continue menu, handing the choice back through the continue-choice word.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct GameOverTask {
  TaskRecord task;
  s32 state;    // 0..7
  u8 alpha;     // 0..128: the darkening of the screen
  s32 choice;   // highlighted: 1, 0 or 2
  s32 counter;  // advanced by the exec and the display
  TaskRecord* letterbox;
  s32 timeUp;
  s32 canToggle;
};
static_assert(offsetof(GameOverTask, state) == sizeof(TaskRecord));

// The mode requested when a quit is confirmed (15 or 0), and the stick of the previous frame.
extern s32 gameOverQuitMode;
extern s32 gameOverPreviousAngle;
extern float gameOverPreviousMagnitude;

// Whether the stick this frame (16-bit angle, magnitude) after the previous one toggles the choice.
bool gameOverStickToggles(s32 angle, float magnitude, s32 previousAngle, float previousMagnitude);

void gameOverInit(TaskRecord* task);
void gameOverExec(TaskRecord* task);
void gameOverDisplay(TaskRecord* task);
void gameOverDestroy(TaskRecord* task);
// The exit confirmation's answer (user data: the task record; 0 confirms).
void gameOverConfirmHandler(void* task, s32 word, s32 answer);
