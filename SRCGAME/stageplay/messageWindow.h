// The message window, task 86: the text panel of the stage's messages, made under the world root by the run.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/placement.h"  // the task id

TaskRecord* messageWindowTaskCreate(TaskRecord* parent);
