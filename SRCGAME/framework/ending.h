// The ending task 2559: the game's ending sequence, which the flow starts and waits for.
#pragma once

#include "SRCGAME/framework/task.h"

// Creates task 2559 under the parent.
TaskRecord* endingStart(TaskRecord* parent);
