#include "SRCGAME/stages/areas/area0.h"

// Not yet built: area module 0. Its entries do nothing, its exec lets the area go on and every section's
// data is in slot 0.
s32 areaInit0(TaskRecord*) { return 0; }
s32 areaExit0(TaskRecord*) { return 0; }
s32 areaSetup0(TaskRecord*) { return 0; }
s32 areaEnd0(TaskRecord*) { return 0; }
s32 areaExec0(TaskRecord*) { return -1; }
s32 areaDisp0(TaskRecord*) { return 0; }
s32 areaDraw0(DisplayEntry*) { return 0; }
s32 areaSlotQuery0(s32) { return 0; }
// Not yet built: module 0's readiness. Every area counts as resident.
s32 areaSlotReady0(s32) { return 2; }
