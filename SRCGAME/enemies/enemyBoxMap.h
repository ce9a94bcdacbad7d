// The box map the enemies steer by, the route rings their records follow through it, and the trigger
// tests a record runs on the player before its enemies act.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct EnemyRecord;

// A link out of a box: the box it leads into and the portal point it crosses at.
struct EnemyBoxLink {
  s32 target;
  Point3 portal;
};
static_assert(sizeof(EnemyBoxLink) == 16 && offsetof(EnemyBoxLink, portal) == 4);

// An axis-aligned box of the map (min inclusive, max exclusive).
struct EnemyBox {
  Point3 min;
  Point3 max;
  Point3 centre;
  s32 linkCount;
  const EnemyBoxLink* links;
};
static_assert(sizeof(EnemyBox) == 44 && offsetof(EnemyBox, centre) == 24 && offsetof(EnemyBox, linkCount) == 36 &&
              offsetof(EnemyBox, links) == 40);

// A stage's navigation map (loaded data).
struct BoxMap {
  s32 count;
  const EnemyBox* boxes;
  const Matrix44* matrix;  // null: points are tested as they are
};
static_assert(sizeof(BoxMap) == 12 && offsetof(BoxMap, matrix) == 8);

// A node of a record's route ring.
struct RouteNode {
  s32 box;              // -1: the route ends here
  const Point3* point;  // a box centre or a portal point
  s32 flag;             // 1: a portal point
  RouteNode* next;
};
static_assert(sizeof(RouteNode) == 16);

constexpr s32 kRouteRingNodes = 64;

// Trigger data by trigger mode (loaded data, pointed to by the placement's value).
struct EnemyTriggerQuadData {  // modes 0 and 5: x, z of four corners
  float corner[4][2];
};
struct EnemyTriggerConeData {  // mode 1
  s32 maxAngle;
  float radius;
};
struct EnemyTriggerLineData {  // modes 2 and 3
  float x0, z0, x1, z1;
};
struct EnemyTriggerRadiusData {  // mode 4
  float radius;
};
static_assert(sizeof(EnemyTriggerQuadData) == 32 && sizeof(EnemyTriggerConeData) == 8 &&
              sizeof(EnemyTriggerLineData) == 16 && sizeof(EnemyTriggerRadiusData) == 4);

constexpr s32 kEnemyTriggerModes = 6;
using EnemyTriggerFn = s32 (*)(EnemyRecord* record);
// Quad, view cone, crossing, one-way crossing, radius, local quad.
extern const EnemyTriggerFn enemyTriggerTable[kEnemyTriggerModes];

// The index of the map's box holding the point, -1 for none or without a map.
s32 enemyBoxMapFind(const BoxMap* map, const Point3* point);
// A ring of n empty nodes in one block, or null.
RouteNode* enemyRouteRingAlloc(s32 n = kRouteRingNodes);
// Gives a ring of enemyRouteRingAlloc back (null accepted).
void enemyRouteRingFree(RouteNode* ring);

// 1 when the record's position lies in a box of the current map: its box and the first route node's.
s32 enemyRecordFindBox(EnemyRecord* record);
// The chasing brains' route step: 2 the target lies in no box, 0 it shares the record's box, 1 follow the
// route (planned again when the target changed box).
s32 enemyRouteToTarget(EnemyRecord* record);
void enemyRoutePlan(s32 targetBox, EnemyRecord* record);
s32 enemyRouteSearch(EnemyRecord* record, RouteNode* p, s32 box, s32 fromBox, s32 targetBox);
// Plans a route away from the player when within the radius: 1 when one was planned.
s32 enemyRouteEvade(EnemyRecord* record, float radius);
s32 enemyRoutePlanAway(EnemyRecord* record);
s32 enemyRouteSearchAway(EnemyRecord* record, RouteNode* p, s32 box, s32 fromBox, s32 depth);

// 1 when the record's trigger fired (or a skip request was consumed): bit 0 of its group's done bits.
s32 enemyRecordTriggerTest(EnemyRecord* record);
s32 enemyTriggerQuad(EnemyRecord* record);
s32 enemyTriggerViewCone(EnemyRecord* record);
s32 enemyTriggerCrossLine(EnemyRecord* record);
s32 enemyTriggerCrossLineOneWay(EnemyRecord* record);
s32 enemyTriggerRadius(EnemyRecord* record);
s32 enemyTriggerLocalQuad(EnemyRecord* record);
// Intersects the lines through the two segments (x0, z0, x1, z1 each): 1 with the point in out (x, z),
// 0 for lines of equal absolute slope.
s32 enemyLineIntersect(const float* lineA, float* out, const float* lineB);
