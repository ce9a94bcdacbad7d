#include "SRCGAME/enemies/enemyBoxMap.h"

// Not yet built: the box map and the route rings. No point lies in a box and no ring is made.
s32 enemyBoxMapFind(const BoxMap*, const Point3*) { return -1; }
RouteNode* enemyRouteRingAlloc() { return nullptr; }
void enemyRouteRingFree(RouteNode*) {}
