// The letterbox, task 556: two bars over the top and bottom of the screen that slide in and out along a
// quarter sine. It frames event scenes, demo events, the stage start and results and some hideout screens,
// lives under the game-flow task 6 once made, and every call finds or creates it first.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdLetterbox = 556;
constexpr s32 kLetterboxFullTurn = 0x4000;  // the phase of fully-in bars: a quarter turn

struct LetterboxBar {
  float height;      // current
  float fullHeight;  // when fully in
  float depth;       // the bar's 2D depth (-1 front .. -65535 back)
  u32 colour;        // ARGB
};

struct LetterboxTask {
  TaskRecord task;
  s32 state;  // 0 new, 1 out (nothing drawn), 2 sliding in, 3 in, 4 sliding out
  LetterboxBar top;
  LetterboxBar bottom;
  s32 speed;  // 16-bit angle units a frame
  s32 phase;  // 0 .. 0x4000
};

// Finds or creates task 556 (null when it could not be made).
TaskRecord* letterboxCreate();
// Slide the bars in or out over the given seconds; seconds <= 0 slides in one exec, as 1/30 s does.
void letterboxIn(float seconds);
void letterboxSlideIn(TaskRecord* task, float seconds);
void letterboxOut(float seconds);
void letterboxSlideOut(TaskRecord* task, float seconds);
// which: 0 the top bar, 1 the bottom bar, 2 both.
void letterboxSetDepth(float value, s32 which);
void letterboxSetBothDepths(TaskRecord* task, float value);
void letterboxSetColorOf(u32 argb, s32 which);
// The whole bar set is copied out or in; bar 0 is the top set, any other value the bottom one.
void letterboxGetColor(LetterboxBar* buffer, s32 bar);
void letterboxSetColor(const LetterboxBar* set, s32 bar);
// The speed in angle units a frame for a slide over the seconds.
s32 letterboxSpeed(float seconds);

void letterboxInit(TaskRecord* task);
void letterboxExec(TaskRecord* task);
void letterboxDisplay(TaskRecord* task);
