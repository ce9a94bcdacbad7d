#include "SRCGAME/characters/charaRoute.h"

// Not yet built: the route checkpoints. No route advances.
void charaRouteLeftArea(CharaRecord*) {}
