// Area module 3: a district whose data is not streamed. Its column of the area-mode table.
#pragma once

#include "SRCGAME/framework/task.h"

s32 areaInit3(TaskRecord* task);
s32 areaExit3(TaskRecord* task);
s32 areaSetup3(TaskRecord* task);
s32 areaEnd3(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec3(TaskRecord* task);
s32 areaDisp3(TaskRecord* task);
s32 areaDraw3(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery3(s32 section);
