// The grid wipe, task 536: covers or uncovers the screen with a 20 x 20 grid of vertices whose colours are
// brushed black or clear along a fixed sweep path, while every vertex's alpha ramps the same way. It runs
// while the game is paused (the intro and pause screens use it).
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdScreenWipe = 536;
constexpr s32 kWipeGridSize = 20;  // vertices a side: 19 x 19 cells

struct WipeTask {
  TaskRecord task;
  s32 state;  // 0 idle, 2 uncovering, 3 covering
};

struct WipeVertex {
  float x, y;
  u32 colour;  // ARGB
};

// Creates task 536 under the parent, running while paused.
TaskRecord* screenWipeCreate(TaskRecord* parent);
// direction >= 0 covers (every vertex starts clear black), < 0 uncovers (every vertex starts opaque black).
void screenWipeStart(TaskRecord* wipe, s32 direction);

void screenWipeExec(TaskRecord* task);
void screenWipeDisplay(TaskRecord* task);

// The grid, row by row (vertex (i, j) at [i * 20 + j]), and the wipe clock: the position along the sweep
// path, kept from one wipe to the next.
const WipeVertex* screenWipeGrid();
float screenWipeClock();
// The grid's colours and the clock back to their program-start state (tests start over with it).
void screenWipeReset();
// The sweep point at a clock value (the path's x and the negated y).
void screenWipeSweepPoint(float clock, float* x, float* y);
