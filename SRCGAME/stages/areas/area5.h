// Area module 5: a district whose data is not streamed. Its column of the area-mode table.
#pragma once

#include "SRCGAME/framework/task.h"

s32 areaInit5(TaskRecord* task);
s32 areaExit5(TaskRecord* task);
s32 areaSetup5(TaskRecord* task);
s32 areaEnd5(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec5(TaskRecord* task);
s32 areaDisp5(TaskRecord* task);
s32 areaDraw5(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery5(s32 section);
