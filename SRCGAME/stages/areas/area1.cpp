#include "SRCGAME/stages/areas/area1.h"

// Not yet built: area module 1. Its entries do nothing, its exec lets the area go on and every section's
// data is in slot 0.
s32 areaInit1(TaskRecord*) { return 0; }
s32 areaExit1(TaskRecord*) { return 0; }
s32 areaSetup1(TaskRecord*) { return 0; }
s32 areaEnd1(TaskRecord*) { return 0; }
s32 areaExec1(TaskRecord*) { return -1; }
s32 areaDisp1(TaskRecord*) { return 0; }
s32 areaDraw1(DisplayEntry*) { return 0; }
s32 areaSlotQuery1(s32) { return 0; }
// Not yet built: module 1's readiness. Every area counts as resident.
s32 areaSlotReady1(s32) { return 2; }
