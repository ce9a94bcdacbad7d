// The box map the enemies steer by and the route rings their records follow through it.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct BoxMap;

// A node of a record's route ring.
struct RouteNode {
  s32 box;  // -1: empty
  const Point3* point;
  s32 flag;
  RouteNode* next;
};
static_assert(sizeof(RouteNode) == 16);

constexpr s32 kRouteRingNodes = 64;

// The index of the map's box holding the point, -1 for none or without a map.
s32 enemyBoxMapFind(const BoxMap* map, const Point3* point);
// A ring of 64 empty nodes, or null.
RouteNode* enemyRouteRingAlloc();
// Gives a ring of enemyRouteRingAlloc back (null accepted).
void enemyRouteRingFree(RouteNode* ring);
