#include "SRCGAME/framework/trail.h"

// Not yet built: trails. No emitter exists, so there is nothing to do.
void trailInit() {}
void trailFrameStart() {}
void trailResetAll() {}
void trailDrawAll() {}
void trailFreeAll() {}
