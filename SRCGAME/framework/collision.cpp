#include "SRCGAME/framework/collision.h"

// Not yet built: the collision lists and the per-frame pass. Nothing registers, so there is nothing to do.
void collisionInit() {}
void collisionResetFrame() {}
void collisionCheckAll() {}
