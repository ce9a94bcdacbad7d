#include "SRCGAME/stages/areas/area5.h"

// Not yet built: area module 5. Its entries do nothing, its exec lets the area go on and every section's
// data is in slot 0.
s32 areaInit5(TaskRecord*) { return 0; }
s32 areaExit5(TaskRecord*) { return 0; }
s32 areaSetup5(TaskRecord*) { return 0; }
s32 areaEnd5(TaskRecord*) { return 0; }
s32 areaExec5(TaskRecord*) { return -1; }
s32 areaDisp5(TaskRecord*) { return 0; }
s32 areaDraw5(DisplayEntry*) { return 0; }
s32 areaSlotQuery5(s32) { return 0; }
