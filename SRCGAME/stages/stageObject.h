// The stage object kinds' shared part: the per-module data words that each area module's set-up fills and
// the area task's init clears, and the motion actors that placement commands start.
#pragma once

#include "SRCGAME/framework/task.h"

// Clears the ten per-module data words (the effect set and three more).
void areaEffectSetClear();
// Moves a holding motion actor to playing.
void objMotionActorStart(TaskRecord* actor);
