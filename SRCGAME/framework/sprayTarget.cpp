#include "SRCGAME/framework/sprayTarget.h"

// Not yet built: spray targets. Nothing registers, so there is nothing to do.
void sprayTargetReset() {}
void sprayTargetCheckAll() {}
