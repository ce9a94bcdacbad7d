// The hideout's two mission maps, screens 2 and 3.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

// Task 540 under the parent: the first map.
TaskRecord* missionMapCreate(TaskRecord* parent);
// Task 540 under the parent: the second map.
TaskRecord* missionMapBCreate(TaskRecord* parent);
