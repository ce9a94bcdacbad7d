// The hideout's store-features menu, screen 7.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

// Task 555 under the parent.
TaskRecord* storeMenuCreate(TaskRecord* parent);
