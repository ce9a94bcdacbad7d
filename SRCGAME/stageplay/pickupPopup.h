// Two small HUD effects of play, each drawn with its own view over the 640 x 480 screen: the health
// pick-up's pop-up (its model jumps out of the player's screen place, spins and flies into the health
// gauge's corner) and the finished piece, task 96, a model shown over the screen when a graffiti piece is
// done.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/pointMass.h"

struct ObjectNode;

// The pop-ups' ids come from the object id pool's range.
constexpr s32 kPickupPopupIdFirst = 1693;
constexpr s32 kPickupPopupIdLast = 1948;
constexpr TaskId kTaskIdFinishedPiece = 96;

struct PickupPopupTask {
  TaskRecord task;
  s32 state;
  PointMass mass;  // screen x and y, depth z
  Point3 target;
  s32 spin;  // 16-bit angle about x
  ObjectNode* model;
};
static_assert(sizeof(PickupPopupTask) <= 188);

struct FinishedPieceTask {
  TaskRecord task;
  s32 framesLeft;
  float motionFrame;
  Point3 position;
  float scale;
};
static_assert(sizeof(FinishedPieceTask) <= 136);

// The small and the large health pick-up's pop-up (object resources 40 and 18) under the world root; none
// when the pool has no free id.
void pickupPopupCreate();
void pickupPopupCreate2();
void pickupPopupInit(TaskRecord* task);
void pickupPopupExec(TaskRecord* task);
void pickupPopupDraw(TaskRecord* task);
void pickupPopupDestroy(TaskRecord* task);

// Task 96 for frames (60 when not positive) under the parent (the world root when null); null while one
// shows.
TaskRecord* sprayFinishShow(TaskRecord* parent, s32 frames);
void finishedPieceInit(TaskRecord* task);
void finishedPieceExec(TaskRecord* task);
void finishedPieceDraw(TaskRecord* task);
