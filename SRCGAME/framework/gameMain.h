// The game main: start-up, the frame loop and shut-down.
#pragma once

#include "HOST/base/types.h"

s32 gameMain();

// While 0 the display pass and the frame flush are skipped and the loader runs up to 20 steps a frame;
// the flow, the event scripts, the stage play and the characters switch it.
extern s32 drawEnabled;
// The game's language word: 0 Japanese, 1 English, 2 German, 3 French, 4 Spanish.
extern s32 gameLanguage;

// Before gameMain: after the platform check, open the window and run this many empty frames through the
// video object, then close the window the way a user does (the window's end quits the program).
void gameSetCheckFrames(s32 frames);
