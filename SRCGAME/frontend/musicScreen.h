// The hideout's music player, screen 11.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

// Task 2564 under the parent.
TaskRecord* musicScreenCreate(TaskRecord* parent);
