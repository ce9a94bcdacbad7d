// The health gauge, task 32: the player's health bar beside the stage score, made under the world root when
// play begins.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdHealthGauge = 32;

TaskRecord* healthGaugeCreate(TaskRecord* parent, s32 mode);
