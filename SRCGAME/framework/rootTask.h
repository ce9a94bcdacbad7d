// The root task 4: the first top-level task and the parent of the game flow. It idles until a soft reset
// is asked for, then tears the running game down, reloads the attract data and builds a fresh flow.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdRoot = 4;

struct RootTaskRecord {
  TaskRecord task;
  s32 state;  // 0..7
  s32 frames;
  s32 resetRequest;
  s32 attractIndex;  // for the rebuilt flow
};
static_assert(sizeof(RootTaskRecord) == 124);

void rootTaskExec(TaskRecord* task);
void rootTaskInit(TaskRecord* task);
void rootTaskDisplay(TaskRecord* task);
void rootTaskDestroy(TaskRecord* task);
// The tear-down of a soft reset: the running game stopped and released, the flow killed, the attract index
// of the rebuilt flow advanced.
void rootTaskReset(TaskRecord* task);

// Asks the root task for a soft reset; answers task 4, or NULL when it does not exist.
TaskRecord* flowRequestReset();
