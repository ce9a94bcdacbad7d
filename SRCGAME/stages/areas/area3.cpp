#include "SRCGAME/stages/areas/area3.h"

// Not yet built: area module 3. Its entries do nothing, its exec lets the area go on and every section's
// data is in slot 0.
s32 areaInit3(TaskRecord*) { return 0; }
s32 areaExit3(TaskRecord*) { return 0; }
s32 areaSetup3(TaskRecord*) { return 0; }
s32 areaEnd3(TaskRecord*) { return 0; }
s32 areaExec3(TaskRecord*) { return -1; }
s32 areaDisp3(TaskRecord*) { return 0; }
s32 areaDraw3(DisplayEntry*) { return 0; }
s32 areaSlotQuery3(s32) { return 0; }
