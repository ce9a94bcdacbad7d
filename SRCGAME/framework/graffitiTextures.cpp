#include "SRCGAME/framework/graffitiTextures.h"

// Not yet built: the graffiti texture sets. Nothing is built or released.
s32 graffitiTexturesLoad(s32) { return 0; }
void graffitiTexturesRelease(s32) {}
