#include "SRCGAME/stages/areas/area4.h"

// Not yet built: area module 4. Its entries do nothing, its exec lets the area go on and every section's
// data is in slot 0.
s32 areaInit4(TaskRecord*) { return 0; }
s32 areaExit4(TaskRecord*) { return 0; }
s32 areaSetup4(TaskRecord*) { return 0; }
s32 areaEnd4(TaskRecord*) { return 0; }
s32 areaExec4(TaskRecord*) { return -1; }
s32 areaDisp4(TaskRecord*) { return 0; }
s32 areaDraw4(DisplayEntry*) { return 0; }
s32 areaSlotQuery4(s32) { return 0; }

// Not yet built: module 4's path mover. None is made.
void area4MoverCreate(s32, float, float) {}
