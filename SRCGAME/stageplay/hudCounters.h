// The HUD's counters of a run: the graffiti designs the player owns and the can counter.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdCanCounter = 34;

// One more at every change of a graffiti spot byte; the results show it.
extern s32 graffitiSpotChangeCount;

// Writes the low bits of save-record spot byte index (0..110) and keeps bit 7 (the used mark).
void graffitiSpotSet(s32 index, s32 value);

// The can counter, task 34, under the parent (the run's world root).
TaskRecord* canCounterCreate(TaskRecord* parent, s32 mode);
