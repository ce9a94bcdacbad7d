#include "SRCGAME/stageplay/healthGauge.h"

// Not yet built: the health gauge. Nothing is made or drawn.
TaskRecord* healthGaugeCreate(TaskRecord*, s32) { return nullptr; }
