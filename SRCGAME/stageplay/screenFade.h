// The screen fade, task 535: covers the whole picture with one colour whose opacity runs to 1 or back to
// 0 at a signed speed a frame. The whole game shares it and polls its state to know when a change of
// screen is over; its holding flag says the screen is (being) covered.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdScreenFade = 535;
constexpr s32 kScreenFadeTaskSize = 128;

struct FadeTask {
  TaskRecord task;
  s32 state;    // 0 idle, 1 fading
  u32 colour;   // ARGB; the alpha comes from the level
  float level;  // opacity 0..1
  float speed;  // added each frame: negative fades in (towards clear), positive out (towards the colour)
  u8 holding;   // 1 while the fade holds the screen covered or is fading out
};
static_assert(sizeof(FadeTask) <= kScreenFadeTaskSize);

// Task 535, created under the parent when it does not exist; the task (null when it could not be made).
TaskRecord* screenFadeCreate(TaskRecord* parent);
TaskRecord* screenFadeTask(TaskRecord* parent);
// Starts a fade on the given fade task (null: nothing): a speed >= 0 fades out from level 0 and sets the
// holding flag, a negative one fades in from level 1.
void screenFadeSet(TaskRecord* fade, u32 argb, float speed);
// screenFadeSet on task 535, created under the game-flow task 6 when missing.
void screenFadeStart(u32 argb, float speed);
// The state of task 535 (0 idle, 1 fading), created under task 6 when missing.
s32 screenFadeState();
// The state of the given fade task; 0 for null.
s32 screenFadeTaskState(TaskRecord* fade);
// Covers the screen at once: level 1, holding flag set (task 535 created under task 6 when missing).
void screenFadeFull();
// Uncovers the screen at once: level 0, holding flag cleared.
void screenFadeClear();
// Deletes task 535.
void screenFadeKill();

void screenFadeInit(TaskRecord* task);
void screenFadeExec(TaskRecord* task);
void screenFadeDisplay(TaskRecord* task);
void screenFadeDestroy(TaskRecord* task);
