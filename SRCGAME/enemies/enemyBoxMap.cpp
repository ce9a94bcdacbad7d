/*
 * Finds ways for enemy records through a map of boxes joined by links, and tests whether the
 * player has set off a record's trigger. A position is first turned into a box index; the planners
 * then search the links depth first and write the result into the record's node ring from
 * routeCursor on, box centres alternating with link portals up to a node whose box is -1. The plan
 * to a target starts from the record's boxIndex, so that must be current beforehand. Both planners
 * share one global search start, so one search must finish before the next begins. Map arrays and
 * trigger data are checked against the image before use, and data that fails acts as an empty map
 * or an unfired trigger.
 */
#include "SRCGAME/enemies/enemyBoxMap.h"

#include <cmath>
#include <cstdint>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyTypes.h"

namespace {

// The boxes of a map as far as they may be read: none for an absent or unusable map.
struct MapView {
  const EnemyBox* boxes = nullptr;
  s32 count = 0;
  const Matrix44* matrix = nullptr;
};

// The map is loaded data: its arrays must lie inside the image (a map of the program's own is taken as it
// is). An unusable map is reported once and holds no box.
const BoxMap* g_reportedMap;

void ReportMap(const BoxMap* map, const char* what) {
  // Only the last reported map is remembered, which keeps a bad map from being reported on every
  // lookup; two bad maps used in turn are each reported again.
  if (g_reportedMap == map) return;
  g_reportedMap = map;
  DebugAssert(what, __FILE__, "enemyBoxMap", __LINE__);
}

MapView View(const BoxMap* map) {
  MapView v;
  if (!map) return v;
  // The whole record must lie in the image before count, boxes and matrix are read from it.
  if (host::InImage(map) && !host::InImage(map, sizeof(BoxMap))) {
    ReportMap(map, "box map record outside the image");
    return v;
  }
  if (map->count <= 0 || !map->boxes) return v;
  // The count is widened to 64 bits before the multiplication, so a huge count in the data cannot
  // wrap to a small size and pass the check.
  if (!host::PointerFromDataOk(map, map->boxes, static_cast<uint64_t>(map->count) * sizeof(EnemyBox), 4) ||
      !host::PointerFromDataOk(map, map->matrix, sizeof(Matrix44), 4)) {
    ReportMap(map, "box map boxes or matrix outside the image");
    return v;
  }
  v.boxes = map->boxes;
  v.count = map->count;
  v.matrix = map->matrix;
  return v;
}

// The links of box i, none when their array does not lie inside the image.
const EnemyBoxLink* Links(const BoxMap* map, const EnemyBox& box, s32* n) {
  *n = 0;
  if (box.linkCount <= 0 || !box.links) return nullptr;
  if (!host::PointerFromDataOk(map->boxes, box.links, static_cast<uint64_t>(box.linkCount) * sizeof(EnemyBoxLink), 4)) {
    ReportMap(map, "box map links outside the image");
    return nullptr;
  }
  *n = box.linkCount;
  return box.links;
}

// The ring has no end of its own, so the search compares against this node to avoid overwriting
// the head of its own route. The planners set it just before they search.
RouteNode* g_searchStart;  // the node the current search started at

// Flag 0 marks a box centre and flag 1 a link's portal. The node keeps the pointer, not a copy, so
// the map data must outlive the route.
void SetNode(RouteNode* n, s32 box, const Point3* point, s32 flag) {
  n->box = box;
  n->point = point;
  n->flag = flag;
}

// The route is the box's centre alone.
void CentreOnly(EnemyRecord* r, const MapView& m, s32 box) {
  RouteNode* cur = r->routeCursor;
  if (!cur) return;
  // A box outside the map leaves an empty route, marked by -1 in the cursor node itself.
  if (box >= 0 && box < m.count) {
    SetNode(cur, box, &m.boxes[box].centre, 0);
    cur->next->box = -1;
  } else {
    cur->box = -1;
  }
}

float Dist2(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// Steps past the first route point when the record already stands between it and the second.
void SkipBehind(EnemyRecord* r) {
  RouteNode* cur = r->routeCursor;
  RouteNode* second = cur->next;
  if (cur->box < 0 || second->box < 0 || !cur->point || !second->point) return;
  const Point3& p = r->position;
  const float ax = cur->point->x - p.x, ay = cur->point->y - p.y, az = cur->point->z - p.z;
  const float bx = second->point->x - p.x, by = second->point->y - p.y, bz = second->point->z - p.z;
  // A negative dot product means the two points lie more than 90 degrees apart as seen from the
  // record. With the first point 2 behind and the second 5 ahead it is -10, so the cursor moves on
  // and the record does not walk back first.
  if (ax * bx + ay * by + az * bz < 0.0f) r->routeCursor = second;
}

const CharaRecord* PlayerOf(const EnemyRecord* r) { return reinterpret_cast<const CharaRecord*>(r->player); }

// A candidate link of the search: the link and its squared distance to the target point.
struct Candidate {
  const EnemyBoxLink* link;
  float d2;
};

// Keeps the three best candidates in order (before the first entry that is worse, or the first empty one).
template <class Better>
void Insert(Candidate (&list)[3], s32& used, const EnemyBoxLink* link, float d2, Better better) {
  for (s32 i = 0; i < 3; ++i) {
    if (i == used || better(d2, list[i].d2)) {
      // Shifts the worse entries down, dropping the last when the list is full. With smaller as
      // better, 6 put into 4, 9, 16 gives 4, 6, 9. Equal distances keep the order of the links.
      for (s32 j = (used < 3 ? used : 2); j > i; --j) list[j] = list[j - 1];
      list[i] = {link, d2};
      if (used < 3) ++used;
      return;
    }
  }
}

// True when box b already stands on the route from the record's cursor up to p (its box nodes).
bool OnRoute(const EnemyRecord* r, const RouteNode* p, s32 b) {
  const RouteNode* n = r->routeCursor;
  // Box nodes are every second node from the cursor, hence the double step. The guard ends the
  // walk if p is never met on the ring.
  for (s32 guard = 0; n && n != p && guard < kRouteRingNodes; ++guard) {
    if (n->box == b) return true;
    n = n->next ? n->next->next : nullptr;
  }
  return false;
}

const void* TriggerData(const EnemyRecord* r, uint64_t bytes) {
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(r->triggerData));
  if (!host::InImage(data, bytes)) {
    ZT_CHECK_TEXT(false, "enemy trigger data outside the image");
    return nullptr;
  }
  return data;
}

float Cross(float ax, float az, float bx, float bz) { return az * bx - ax * bz; }  // y of (a x b)

// Edges count as inside: the three cross products all of one sign (or zero).
bool InTriangle(const float* c0, const float* c1, const float* c2, float px, float pz) {
  const float a = Cross(c0[0] - px, c0[1] - pz, c1[0] - px, c1[1] - pz);
  const float b = Cross(c1[0] - px, c1[1] - pz, c2[0] - px, c2[1] - pz);
  const float c = Cross(c2[0] - px, c2[1] - pz, c0[0] - px, c0[1] - pz);
  return (a >= 0.0f && b >= 0.0f && c >= 0.0f) || (a <= 0.0f && b <= 0.0f && c <= 0.0f);
}

// Corners 1 and 2 are the shared diagonal, with 0 and 3 on opposite sides, so the corners run in
// strip order: (0,0), (1,0), (0,1), (1,1). Given in order around the edge, they would leave part
// of the quad uncovered.
s32 InQuad(const float (&c)[4][2], float px, float pz) {
  return InTriangle(c[0], c[1], c[2], px, pz) || InTriangle(c[3], c[1], c[2], px, pz) ? 1 : 0;
}

float PlanarDistance(const EnemyRecord* r, const Point3& p) {
  const float dx = p.x - r->position.x, dz = p.z - r->position.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The bounds may come in either order, since a segment can run towards smaller coordinates.
bool Within(float v, float a, float b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }

s32 Crossing(EnemyRecord* r, bool oneWay) {
  const CharaRecord* player = PlayerOf(r);
  const auto* d = static_cast<const EnemyTriggerLineData*>(TriggerData(r, sizeof(EnemyTriggerLineData)));
  if (!player || !d) return 0;
  const float segment[4] = {d->x0, d->z0, d->x1, d->z1};
  const float path[4] = {r->playerLastPosition.x, r->playerLastPosition.z, player->position.x, player->position.z};
  float at[2];
  if (!enemyLineIntersect(segment, at, path)) return 0;
  // The intersection is that of endless lines, so the point must also fall within both the trigger
  // line and the stretch the player covered.
  if (!Within(at[0], segment[0], segment[2]) || !Within(at[1], segment[1], segment[3]) ||
      !Within(at[0], path[0], path[2]) || !Within(at[1], path[1], path[3]))
    return 0;
  // The sign tells the side the player comes from. For a line from (0,0) to (10,10), a path from
  // (0,5) to (10,5) gives 100 and counts; the same path backwards gives -100 and does not.
  if (oneWay && Cross(segment[2] - segment[0], segment[3] - segment[1], path[2] - path[0], path[3] - path[1]) < 0.0f)
    return 0;
  return 1;
}

}  // namespace

s32 enemyBoxMapFind(const BoxMap* map, const Point3* point) {
  const MapView m = View(map);
  if (m.count == 0 || !point) return -1;
  Point3 p = *point;
  // The boxes are compared in the map's own space, so the point is brought there first.
  if (m.matrix) kpCalcPoint(m.matrix, point, &p);
  for (s32 i = 0; i < m.count; ++i) {
    const EnemyBox& b = m.boxes[i];
    // The lower bound is included and the upper is not, so a point on the face shared by two
    // neighbours belongs to just one. Where boxes overlap, the lowest index wins.
    if (b.min.x <= p.x && p.x < b.max.x && b.min.y <= p.y && p.y < b.max.y && b.min.z <= p.z && p.z < b.max.z) return i;
  }
  return -1;
}

RouteNode* enemyRouteRingAlloc(s32 n) {
  if (n <= 0) return nullptr;
  auto* ring = static_cast<RouteNode*>(dvMemAlloc(static_cast<u32>(n) * sizeof(RouteNode)));
  if (!ring) return nullptr;
  // The last node links back to the first, and every box starts at -1, which reads as an empty
  // route.
  for (s32 i = 0; i < n; ++i) ring[i] = RouteNode{-1, nullptr, 0, &ring[i + 1 < n ? i + 1 : 0]};
  return ring;
}

// Takes the pointer the allocation returned, not a cursor that has moved along the ring, because
// all nodes are one block.
void enemyRouteRingFree(RouteNode* ring) {
  if (ring) dvMemFree(ring);
}

s32 enemyRecordFindBox(EnemyRecord* record) {
  const s32 box = enemyBoxMapFind(enemyBoxMap, &record->position);
  // Outside every box the record keeps its previous boxIndex, so a route can still start from the
  // last known box.
  if (box < 0) return 0;
  record->boxIndex = box;
  if (record->routeRing) record->routeRing->box = box;
  return 1;
}

// Answers 2 when there is no target box or no cursor, 0 when the target shares the record's box,
// and 1 otherwise.
s32 enemyRouteToTarget(EnemyRecord* record) {
  const MapView m = View(enemyBoxMap);
  const s32 target = record->targetPoint ? enemyBoxMapFind(enemyBoxMap, record->targetPoint) : -1;
  RouteNode* cur = record->routeCursor;
  if (target < 0 || !cur) {
    if (cur) cur->box = -1;
    // Forgetting the box forces a new plan when the target comes back, even into the same box.
    record->lastTargetBox = -1;
    return 2;
  }
  if (target == record->boxIndex) {
    CentreOnly(record, m, target);
    record->lastTargetBox = target;
    return 0;
  }
  // The search runs only when the target changes box; movement inside a box keeps the route as it
  // is.
  if (target != record->lastTargetBox) enemyRoutePlan(target, record);
  record->lastTargetBox = target;
  return 1;
}

void enemyRoutePlan(s32 targetBox, EnemyRecord* record) {
  const MapView m = View(enemyBoxMap);
  const s32 box = record->boxIndex;
  if (box < 0 || box >= m.count || !record->routeCursor) return;
  // When the cursor stands on a centre, the new route is written from the node after it.
  if (record->routeCursor->flag == 0 && record->routeCursor->box >= 0) record->routeCursor = record->routeCursor->next;
  g_searchStart = record->routeCursor;
  // A failed search may leave nodes of abandoned branches behind; the fallback writes a fresh
  // centre and end mark over the start.
  if (enemyRouteSearch(record, record->routeCursor, box, -1, targetBox))
    SkipBehind(record);
  else
    CentreOnly(record, m, box);
}

// Extends the route from box a, with p as the node for its centre. The recursion gets the node two
// further on, which keeps centres and portals alternating.
s32 enemyRouteSearch(EnemyRecord* record, RouteNode* p, s32 a, s32 fromBox, s32 targetBox) {
  const MapView m = View(enemyBoxMap);
  if (a < 0 || a >= m.count) return 0;
  // Room for this level's two nodes and the end mark: otherwise the route written so far stands.
  RouteNode* n1 = p->next;
  if (n1 == g_searchStart || n1->next == g_searchStart || n1->next->next == g_searchStart) {
    p->box = -1;
    // A route cut short counts as found, so the callers keep their nodes instead of trying other
    // links.
    return 1;
  }
  const EnemyBox& box = m.boxes[a];
  s32 linkCount;
  const EnemyBoxLink* links = Links(enemyBoxMap, box, &linkCount);
  const Point3 target = record->targetPoint ? *record->targetPoint : record->position;
  Candidate list[3] = {};
  s32 used = 0;
  for (s32 i = 0; i < linkCount; ++i) {
    const EnemyBoxLink& link = links[i];
    if (link.target == fromBox) continue;
    if (link.target < 0 || link.target >= m.count) continue;  // a link out of the map leads nowhere
    // A direct link ends the search at once, ahead of any candidate collected so far, with the
    // target's centre as last point.
    if (link.target == targetBox) {
      SetNode(p, a, &box.centre, 0);
      SetNode(n1, targetBox, &link.portal, 1);
      SetNode(n1->next, targetBox, &m.boxes[targetBox].centre, 0);
      n1->next->next->box = -1;
      return 1;
    }
    // Without this the search could run in circles through boxes it has already entered.
    if (OnRoute(record, p, link.target)) continue;
    // The portals nearest the target are tried first, and at most three per box, which bounds the
    // branching.
    Insert(list, used, &link, Dist2(link.portal, target), [](float x, float y) { return x < y; });
  }
  for (s32 i = 0; i < used; ++i) {
    SetNode(p, a, &box.centre, 0);
    SetNode(n1, list[i].link->target, &list[i].link->portal, 1);
    if (enemyRouteSearch(record, n1->next, list[i].link->target, a, targetBox)) {
      SetNode(p, a, &box.centre, 0);
      SetNode(n1, list[i].link->target, &list[i].link->portal, 1);
      return 1;
    }
  }
  return 0;
}

s32 enemyRouteEvade(EnemyRecord* record, float radius) {
  const CharaRecord* player = PlayerOf(record);
  // This distance includes height, unlike the trigger radius tests.
  if (!player || std::sqrt(Dist2(player->position, record->position)) > radius) {
    CentreOnly(record, View(enemyBoxMap), record->boxIndex);
    return 0;
  }
  return enemyRoutePlanAway(record);
}

s32 enemyRoutePlanAway(EnemyRecord* record) {
  const s32 box = enemyBoxMapFind(enemyBoxMap, &record->position);
  // Stored even when it is -1, so a record outside the map loses its old box here.
  record->boxIndex = box;
  if (box < 0 || !record->routeCursor) return 0;
  g_searchStart = record->routeCursor;
  if (enemyRouteSearchAway(record, record->routeCursor, box, -1, 0)) {
    SkipBehind(record);
    return 1;
  }
  CentreOnly(record, View(enemyBoxMap), box);
  return 0;
}

s32 enemyRouteSearchAway(EnemyRecord* record, RouteNode* p, s32 a, s32 fromBox, s32 depth) {
  const MapView m = View(enemyBoxMap);
  if (a < 0 || a >= m.count) return 0;
  const EnemyBox& box = m.boxes[a];
  // Three links away is far enough: the route then holds four centres, three portals and the end
  // mark, eight nodes in all. The last centre becomes the record's target point.
  if (depth >= 3) {
    SetNode(p, a, &box.centre, 0);
    p->next->box = -1;
    record->targetPoint = &box.centre;
    return 1;
  }
  s32 linkCount;
  const EnemyBoxLink* links = Links(enemyBoxMap, box, &linkCount);
  const Point3 target = record->targetPoint ? *record->targetPoint : record->position;
  Candidate list[3] = {};
  s32 used = 0;
  for (s32 i = 0; i < linkCount; ++i) {
    if (links[i].target == fromBox || links[i].target < 0 || links[i].target >= m.count) continue;
    // The reversed comparison puts the portals farthest from the target point first.
    Insert(list, used, &links[i], Dist2(links[i].portal, target), [](float x, float y) { return x > y; });
  }
  for (s32 i = 0; i < used; ++i) {
    // Nodes are written only once the deeper levels have succeeded, so a failed search leaves the
    // ring and the target point untouched.
    if (enemyRouteSearchAway(record, p->next->next, list[i].link->target, a, depth + 1)) {
      SetNode(p->next, list[i].link->target, &list[i].link->portal, 1);
      SetNode(p, a, &box.centre, 0);
      return 1;
    }
  }
  return 0;
}

// Indexed by the record's triggerMode, so the order of entries must match the mode numbers.
const EnemyTriggerFn enemyTriggerTable[kEnemyTriggerModes] = {
    enemyTriggerQuad,   enemyTriggerViewCone,  enemyTriggerCrossLine, enemyTriggerCrossLineOneWay,
    enemyTriggerRadius, enemyTriggerLocalQuad,
};

s32 enemyRecordTriggerTest(EnemyRecord* record) {
  // The flag passes the test once without running the trigger, and is cleared so that the next
  // call tests normally.
  if (record->flags & kEnemySkipStep) {
    record->flags &= ~static_cast<u32>(kEnemySkipStep);
  } else {
    const s32 mode = record->triggerMode;
    if (!ZT_CHECK_TEXT(mode >= 0 && mode < kEnemyTriggerModes, "enemy trigger mode outside 0 to 5")) return 0;
    if (!enemyTriggerTable[mode](record)) return 0;
  }
  TaskRecord* parent = record->task.parent;
  // The parent's exec function identifies it as a group; the cast is valid only after that check.
  if (parent && parent->exec == enemyGroupExec) reinterpret_cast<EnemyGroup*>(parent)->doneBits |= kGroupStepDone;
  return 1;
}

s32 enemyTriggerQuad(EnemyRecord* record) {
  const CharaRecord* player = PlayerOf(record);
  const auto* d = static_cast<const EnemyTriggerQuadData*>(TriggerData(record, sizeof(EnemyTriggerQuadData)));
  if (!player || !d) return 0;
  return InQuad(d->corner, player->position.x, player->position.z);
}

s32 enemyTriggerViewCone(EnemyRecord* record) {
  const CharaRecord* player = PlayerOf(record);
  const auto* d = static_cast<const EnemyTriggerConeData*>(TriggerData(record, sizeof(EnemyTriggerConeData)));
  if (!player || !d) return 0;
  if (PlanarDistance(record, player->position) > d->radius) return 0;
  Vector3 facing;
  asmEnemyLibCalcVector(record->angles, &facing);
  const Vector3 toPlayer{player->position.x - record->position.x, 0.0f, player->position.z - record->position.z};
  // The angle is measured from the facing direction to either side, so the cone's full opening is
  // twice maxAngle.
  return zbVectorAngle(&facing, &toPlayer) <= d->maxAngle ? 1 : 0;
}

s32 enemyTriggerCrossLine(EnemyRecord* record) { return Crossing(record, false); }
s32 enemyTriggerCrossLineOneWay(EnemyRecord* record) { return Crossing(record, true); }

s32 enemyTriggerRadius(EnemyRecord* record) {
  const CharaRecord* player = PlayerOf(record);
  const auto* d = static_cast<const EnemyTriggerRadiusData*>(TriggerData(record, sizeof(EnemyTriggerRadiusData)));
  if (!player || !d) return 0;
  return PlanarDistance(record, player->position) <= d->radius ? 1 : 0;
}

s32 enemyTriggerLocalQuad(EnemyRecord* record) {
  const CharaRecord* player = PlayerOf(record);
  const auto* d = static_cast<const EnemyTriggerQuadData*>(TriggerData(record, sizeof(EnemyTriggerQuadData)));
  if (!player || !d) return 0;
  Matrix44 m;
  kpUnitMatrix(&m);
  kpTranslate(&m, record->position.x, record->position.y, record->position.z);
  // The corners are offsets from the record, turned by its yaw alone, so the quad follows the
  // record as it moves and turns.
  kpRotateY(&m, record->angles[1]);
  float c[4][2];
  for (s32 i = 0; i < 4; ++i) {
    const Point3 local{d->corner[i][0], 0.0f, d->corner[i][1]};
    Point3 world;
    kpCalcPoint(&m, &local, &world);
    c[i][0] = world.x;
    c[i][1] = world.z;
  }
  return InQuad(c, player->position.x, player->position.z);
}

// Each line is four floats: x and z of one point, then of another. For (0,0) to (10,10) and (0,5)
// to (10,5), x is 5 / (1 - 0) = 5 and z is 5. When the answer is 0, out is left unwritten.
s32 enemyLineIntersect(const float* a, float* out, const float* b) {
  const float adx = a[2] - a[0], bdx = b[2] - b[0];
  const bool aVertical = adx == 0.0f, bVertical = bdx == 0.0f;
  const float sa = aVertical ? 0.0f : (a[3] - a[1]) / adx;
  const float sb = bVertical ? 0.0f : (b[3] - b[1]) / bdx;
  if (std::fabs(sa) == std::fabs(sb)) return 0;
  float x;
  if (aVertical)
    x = a[0];
  else if (bVertical)
    x = b[0];
  else
    x = (b[1] - a[1] + sa * a[0] - sb * b[0]) / (sa - sb);
  out[0] = x;
  // A vertical first line has no usable slope, so its z is taken from the second line.
  out[1] = aVertical ? b[1] + sb * (x - b[0]) : a[1] + sa * (x - a[0]);
  return 1;
}
