// The time display, task 33: the stage's time left, made under the world root when play begins.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdTimeHud = 33;

TaskRecord* timeHudCreate(TaskRecord* parent, s32 mode);
