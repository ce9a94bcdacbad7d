// The hideout's departure confirmation, screen 5.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

// Task 554 under the parent.
TaskRecord* departureCreate(TaskRecord* parent);
