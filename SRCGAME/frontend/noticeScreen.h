// The hideout's notice, screen 10.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

// Task 2561 under the parent.
TaskRecord* noticeScreenCreate(TaskRecord* parent);
