// The name entry, task 548: the lettering screen of the graffiti tools.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdNameEntry = 548;

TaskRecord* nameEntryCreate(TaskRecord* parent);
// Re-enters the lettering screen after the editor.
void nameEntryActivate();
// The name entry's active word (the host switches it on and off through it); null without task 548.
s32* nameEntryActive();
