// The hideout's extras menu, screen 8: task 541 only hosts the edition's extras menu (overlay type 7) and
// waits for it to report back. When the player opens the score view from that menu, the records screen
// runs beneath the overlay as the task's child.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdExtrasMenu = 541;
// The overlay's code when its score view has opened.
constexpr s32 kExtrasCodeScoreView = 8;

struct ExtrasMenuRecord {
  TaskRecord task;
  s32 state;  // 0, the only state
  s32 zero0;
  float setX, setY, setZ;   // (0, 0, -44)
  float setScale;           // 1.0
  float setFrame;           // 0
  TaskRecord* recordsTask;  // the records screen while it was started, else null
  s32 zero1;
};
static_assert(sizeof(ExtrasMenuRecord) == 144 && offsetof(ExtrasMenuRecord, recordsTask) == 136);

// Task 541 under the parent; its init opens the extras menu at once.
TaskRecord* extrasMenuCreate(TaskRecord* parent);
// The overlay's answer, with the task as user data. It acts only while task 541 is still that record: a
// menu can outlive its screen (a soft reset, the controller's switch).
void extrasMenuHandler(void* userData, s32 code, s32 extra);
