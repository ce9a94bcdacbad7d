// The graffiti tools host, screen 6 of the hideout (the graffiti studio).
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

// Task 547 under the parent.
TaskRecord* graffitiToolsCreate(TaskRecord* parent);
