#include "SRCGAME/stages/areaStream.h"

// Not yet built: the area data streaming. The loader id is the first one.
s32 areaLoaderTaskId() { return 2205; }
