// The ending task 2559: the game's ending sequence, which the flow starts and waits for. It plays an event,
// the ending run, a second event, and then asks for the save.
#pragma once

#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdEnding = 2559;
constexpr TaskId kTaskIdEndingPlay = 27;

struct EndingTaskRecord {
  TaskRecord task;
  s32 state;     // 0..5
  s32 subState;  // the step within a state
};
static_assert(sizeof(EndingTaskRecord) == 116);

// Creates task 2559 under the parent.
TaskRecord* endingStart(TaskRecord* parent);
// Sets the ending task's state and clears its sub-state.
void endingSetState(TaskRecord* task, s32 state);
void endingInit(TaskRecord* task);
void endingExec(TaskRecord* task);
