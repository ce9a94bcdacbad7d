// Task 553: the cell picker of the graffiti tools (chooses the design in use for each size).
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdGraffitiPicker = 553;

TaskRecord* graffitiPickerCreate(TaskRecord* parent);
