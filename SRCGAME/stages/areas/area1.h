// Area module 1: the second streamed district. Its column of the area-mode table.
#pragma once

#include "SRCGAME/framework/task.h"

s32 areaInit1(TaskRecord* task);
s32 areaExit1(TaskRecord* task);
s32 areaSetup1(TaskRecord* task);
s32 areaEnd1(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec1(TaskRecord* task);
s32 areaDisp1(TaskRecord* task);
s32 areaDraw1(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery1(s32 section);
// 2 when the area's data is in memory (areas that are always resident answer 2), else the area's slot state.
s32 areaSlotReady1(s32 area);
