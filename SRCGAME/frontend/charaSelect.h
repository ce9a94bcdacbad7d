// The hideout's character selects: the select of screen 4 and the two-character choice of screen 9.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

// Task 537 under the parent: the character select in the select mode (0 one character, 1 with a partner, 2 after the
// departure confirmation).
TaskRecord* charaSelectCreate(TaskRecord* parent, s32 mode);
// Task 537 under the parent: the two-character choice of the last chapters.
TaskRecord* charaChoiceCreate(TaskRecord* parent);
