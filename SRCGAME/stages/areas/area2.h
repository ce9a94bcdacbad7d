// Area module 2: the third streamed district. Its column of the area-mode table.
#pragma once

#include "SRCGAME/framework/task.h"

s32 areaInit2(TaskRecord* task);
s32 areaExit2(TaskRecord* task);
s32 areaSetup2(TaskRecord* task);
s32 areaEnd2(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec2(TaskRecord* task);
s32 areaDisp2(TaskRecord* task);
s32 areaDraw2(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery2(s32 section);
// 2 when the area's data is in memory (areas that are always resident answer 2), else the area's slot state.
s32 areaSlotReady2(s32 area);
