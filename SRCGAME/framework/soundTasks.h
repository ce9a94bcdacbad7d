// The sound manager's tasks: the listener, the music state and the music player.
#pragma once

#include "HOST/base/types.h"

// Notes the file last loaded into a one-shot bank slot (which 0) or a sequence bank id (which 1).
void soundNoteBankLoaded(s32 which, s32 index, s32 file);
// Creates the listener, music state, music player and sound test tasks (game start-up).
void soundTasksCreate();
