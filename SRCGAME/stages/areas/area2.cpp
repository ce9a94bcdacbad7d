#include "SRCGAME/stages/areas/area2.h"

// Not yet built: area module 2. Its entries do nothing, its exec lets the area go on and every section's
// data is in slot 0.
s32 areaInit2(TaskRecord*) { return 0; }
s32 areaExit2(TaskRecord*) { return 0; }
s32 areaSetup2(TaskRecord*) { return 0; }
s32 areaEnd2(TaskRecord*) { return 0; }
s32 areaExec2(TaskRecord*) { return -1; }
s32 areaDisp2(TaskRecord*) { return 0; }
s32 areaDraw2(DisplayEntry*) { return 0; }
s32 areaSlotQuery2(s32) { return 0; }
// Not yet built: module 2's readiness. Every area counts as resident.
s32 areaSlotReady2(s32) { return 2; }
