// Area module 4: a district whose data is not streamed, with its path movers. Its column of the area-mode table.
#pragma once

#include "SRCGAME/framework/task.h"

s32 areaInit4(TaskRecord* task);
s32 areaExit4(TaskRecord* task);
s32 areaSetup4(TaskRecord* task);
s32 areaEnd4(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec4(TaskRecord* task);
s32 areaDisp4(TaskRecord* task);
s32 areaDraw4(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery4(s32 section);

// Starts module 4's path mover in slot 0 or 1 (others refused) at a start frame and speed; nothing while the
// slot holds a mover.
void area4MoverCreate(s32 slot, float startFrame, float speed);
