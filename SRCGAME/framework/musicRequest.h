// Music requests and track choice: what game code calls to have music played, and the answers the loader
// waits on while a music stream starts.
#pragma once

#include "HOST/base/types.h"

// 1 when the music stream lets the loader read (the player's track flag set, the stream idle or ready).
s32 musicStreamSettled();
// Called by the loader at its first step.
void soundLoaderHook();
// Asks the music player for a track (-1 stops the music).
void musicRequest(s32 track);
// Asks for the demo track unless it is already the current one.
void musicPlayDemo();
