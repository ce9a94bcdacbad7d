// The game main: start-up, the frame loop and shut-down.
#pragma once

#include "HOST/base/types.h"

s32 gameMain();

// Before gameMain: after the platform check, open the window and run this many empty frames through the
// video object, then close the window the way a user does (the window's end quits the program).
void gameSetCheckFrames(s32 frames);
