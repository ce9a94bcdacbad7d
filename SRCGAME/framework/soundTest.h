// The debug sound test, task 665: steps through the music tracks and the sound kinds for the developer.
#pragma once

#include "HOST/base/types.h"

constexpr s32 kTaskIdSoundTest = 665;

// Creates the sound test task (game start-up).
void soundTestCreate();
