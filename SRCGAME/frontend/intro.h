// The start-up presentation, task 15: the intro movie, then two logo pictures, each faded in, held and
// faded out; confirm, start or a tap skips the current item. Shown once a run: a later creation ends at once.
#pragma once

#include "SRCGAME/framework/task.h"

struct ImageTexture;

constexpr TaskId kTaskIdIntro = 15;

struct IntroRecord {
  TaskRecord task;
  s32 state;    // 0..13
  s32 cleared;  // set to 0 on entry and before the second picture
  s32 counter;  // hold frames
  s32 angle;    // grows by 300 a frame
};
static_assert(sizeof(IntroRecord) == 124);

extern s32 introFirstRun;  // 1 at program start, cleared by the first intro
extern TaskRecord* introFadeTask;
extern ImageTexture* introLogoImage;  // the first picture, null when it is not loaded

void introInit(TaskRecord* task);
void introExec(TaskRecord* task);
void introDisplay(TaskRecord* task);
// Creates task 15 under the parent.
TaskRecord* introSequence(TaskRecord* parent);
