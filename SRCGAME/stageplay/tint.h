// The colour tint, task 2562: colours the whole picture with an upper colour, remembers a lower one for
// the graphics library's colour clamp, can lay an overlay colour over everything, and returns to neutral
// over a number of frames. Event commands drive it; it lives under the game-flow task 6.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdTint = 2562;

// A colour as four floats 0..1, alpha first.
struct TintColour {
  float a, r, g, b;
};

enum : s32 { kTintOverlay = 0x1 };

struct TintTask {
  TaskRecord task;
  s32 state;  // 0 new, 1 off, 2 holding, 3 returning, 4 ending
  s32 flags;  // kTintOverlay
  TintColour upper;
  TintColour upperStep;
  TintColour lower;
  TintColour lowerStep;
  u32 overlay;  // ARGB
  float overlayStep;
};

// Finds or creates task 2562, unpacks both colours into it and holds them.
void tintSetColors(u32 upperArgb, u32 lowerArgb);
// Returns to neutral over n frames (n <= 0: in one exec); nothing without task 2562.
void tintRelease(s32 frames);
// Lays the overlay colour over everything (task 2562 found or created first).
void tintSetOverlay(u32 argb);
// Before the display pass: the tint's colours into the graphics library's colour clamp while the tint is
// on. After it: clamping off. (The clamp does nothing on this platform; the tint's display is its picture.)
void colorClampApply();
void colorClampOff();

// The packed forms.
u32 tintPack(const TintColour& colour);
TintColour tintUnpack(u32 argb);

// The module words: tint on, the packed upper and lower colours, and the upper word last applied
// (0xFFFFFFFF when none is).
struct TintState {
  s32 on;
  u32 upper;
  u32 lower;
  u32 appliedUpper;
};
const TintState& tintState();

void tintInit(TaskRecord* task);
void tintExec(TaskRecord* task);
void tintDisplay(TaskRecord* task);
void tintDestroy(TaskRecord* task);
