// Text windows, tasks 557 to 561: a text typed onto the screen a character a frame at a fixed place,
// with control codes that pause, stop or restart the typing. Event scripts and demo events use them; the
// text drawer draws the typed part and interprets its drawing codes.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdTextWindowFirst = 557;
constexpr TaskId kTaskIdTextWindowLast = 561;
constexpr s32 kTextWindowBytes = 512;  // the text with its terminator
constexpr s32 kTextWindowPauseFrames = 15;

enum TextWindowState : s32 {
  kTextWindowNew = 0,
  kTextWindowStopped = 1,  // nothing drawn
  kTextWindowTyping = 2,
  kTextWindowComplete = 3,
  kTextWindowPausing = 4,
};

struct TextWindow {
  TaskRecord task;
  s32 state;   // TextWindowState
  s32 cursor;  // text bytes shown
  char text[kTextWindowBytes];
  s32 length;
  float x, y, depth;  // depth -3.0 until placed
  s32 pauseLength;
  s32 pauseCounter;
};
static_assert(offsetof(TextWindow, text) == 116 && offsetof(TextWindow, length) == 628 && sizeof(TextWindow) == 652);

// A window with the first free id of 557..561 under the parent; null when all five are in use.
TaskRecord* textWindowCreate(TaskRecord* parent);
void textWindowSetPosition(TaskRecord* window, float x, float y, float depth);
// Copies at most 511 bytes of the text and starts typing it from the start.
void textWindowSetText(TaskRecord* window, const char* text);
// Hides the window (the task and its text stay).
void textWindowStop(TaskRecord* window);

void textWindowInit(TaskRecord* task);
void textWindowExec(TaskRecord* task);
void textWindowDisplay(TaskRecord* task);
