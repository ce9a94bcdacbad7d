// The hideout's extras menu, screen 8.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

// Task 541 under the parent.
TaskRecord* extrasMenuCreate(TaskRecord* parent);
