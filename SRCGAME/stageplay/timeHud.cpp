#include "SRCGAME/stageplay/timeHud.h"

// Not yet built: the time display. Nothing is made or drawn.
TaskRecord* timeHudCreate(TaskRecord*, s32) { return nullptr; }
