// Area module 0: the first streamed district. Its column of the area-mode table.
#pragma once

#include "SRCGAME/framework/task.h"

s32 areaInit0(TaskRecord* task);
s32 areaExit0(TaskRecord* task);
s32 areaSetup0(TaskRecord* task);
s32 areaEnd0(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec0(TaskRecord* task);
s32 areaDisp0(TaskRecord* task);
s32 areaDraw0(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery0(s32 section);
// 2 when the area's data is in memory (areas that are always resident answer 2), else the area's slot state.
s32 areaSlotReady0(s32 area);
