/*
 * Leads the player along a network of route points to a mark, by a notice panel, drawn markers and
 * an arrow. routeGuideSetRoute binds the loaded route to the single guide task, and
 * routeGuideReportTarget leaves an offer that the next routeGuideExec takes up. While guiding,
 * each exec tests the marks first and then asks routeGuideNextPoint where to aim, which runs
 * routeGuideSearch when it has no path or the player has strayed from it. The path is kept goal
 * first in routeGuidePath and walked down towards index 0. Reaching a mark ends the guiding and
 * starts a lock during which offers are refused.
 */
#include "SRCGAME/stageplay/routeGuide.h"

#include <cmath>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpRender.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "SRCGAME/stageplay/objectResource.h"

// Set by routeGuideInit and cleared by routeGuideDestroy; the entry points that use it do nothing
// or return -1 while it is null.
RouteGuideTask* routeGuideTask = nullptr;
s32 routeGuideLocked = 0;
s8 routeGuidePath[kRoutePathLength];
// Index in routeGuidePath of the point the player was last placed at; the next point is one below.
// -1 asks for a new search, and 0 means the last leg or, with -1 in the path's first entry, a
// failed search.
s32 routeGuidePathPosition = -1;
s8 routeGuideFrontiers[2][kRouteFrontierLength];
RouteSearchEntry routeGuideSearchTable[kRouteMaxPoints];

namespace {

// An offer must be nearer than this to count, since it is the value that the first offer of a
// frame is compared with.
constexpr float kNoOffer = 10000.0f;
constexpr s32 kLockFrames = 150;
constexpr s32 kGuideFrames = 900;
constexpr s32 kNoticeSwitchFrames = 150;
constexpr s32 kMarkerModel = 37;
constexpr s32 kMarkerLength = 2;
constexpr s8 kFrontierEnd = -1;
// Levels a search may take: each level's frontier holds a distance above the last unless lengths are
// zero or negative, which the loaded data may hold; past this the search fails.
constexpr s32 kSearchLevels = 4 * kRouteMaxPoints;
// Neighbour entries one search may look at: a point may list up to 65,535 of them.
constexpr s32 kSearchVisits = 1 << 18;

// A record of the route: whole inside the image at a word's alignment.
bool Loaded(const void* p, u64 bytes) { return host::InImage(p, bytes) && reinterpret_cast<uintptr_t>(p) % 4 == 0; }

const CharaRecord* Player() { return reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)); }
RouteGuideTask* Guide(TaskRecord* task) { return reinterpret_cast<RouteGuideTask*>(task); }

// The reach is compared with the squared distance, so a reach of 100 covers 10 units. Height plays
// no part here.
bool Covers(const Point3& centre, float reach, const Point3& p) {
  const float dx = p.x - centre.x, dz = p.z - centre.z;
  return dx * dx + dz * dz <= reach;
}

bool PointHolds(const RoutePoint& point, const Point3& p) {
  return Covers(point.position, point.reach, p) && routeZoneTest(&p, point.zone);
}

// The first point whose reach and zone hold the place, -1 none.
s32 PointAt(const RouteGuideTask* g, const Point3& p) {
  // Where points overlap, the lowest index wins.
  for (s32 i = 0; i < g->pointCount; ++i)
    if (PointHolds(g->points[i], p)) return i;
  return -1;
}

const RouteMark* Mark(const RouteGuideTask* g, s32 m) { return m >= 0 && m < g->markCount ? &g->marks[m] : nullptr; }

// A zone mark's shape is read as four corners, while a line mark's shape is read by
// routeLineCrossed as two end points.
bool InZoneMark(const RouteGuideTask* g, const RouteMark& mark) {
  return routeZoneTest(&g->position, reinterpret_cast<const Point3*>(mark.shape));
}

// The notice is the one read at the start of this exec, so a panel opened later in the same frame
// is not seen here. Notice 0 is left alone.
void RemovePanel(const RouteGuideTask* g) {
  if (g->notice != 0) noticePanelShow(5);
}

// Counts a loaded list: entries that lie whole in the image up to the one that ends it.
template <class T, class Ends>
s32 CountList(const T* list, Ends ends) {
  s32 n = 0;
  if (list == nullptr || reinterpret_cast<uintptr_t>(list) % 4 != 0) return 0;
  while (host::InImage(list + n, sizeof(T)) && !ends(list[n])) ++n;
  return n;
}

// The zero point count is what makes exec and draw return at once, so the null pointers set here
// are not followed.
void ClearRoute(RouteGuideTask* g) {
  g->flags &= ~kRouteGuideGuiding;
  g->pointCount = g->markCount = 0;
  g->points = nullptr;
  g->links = nullptr;
  g->marks = nullptr;
  g->model = nullptr;
  g->currentMark = -1;
  noticePanelShow(5);
}

s32 MarkOfPoint(s32 point) { return routeGuideSearchTable[point].mark; }

// The length test also ends a walk back that runs in a circle, which zero or negative lengths
// could produce.
bool Append(s32& length, s32 point) {
  if (length >= kRoutePathLength) return false;
  routeGuidePath[length++] = static_cast<s8>(point);
  return true;
}

// Position 0 rather than -1 keeps routeGuideNextPoint from searching again every frame. It hands
// out the -1 as its point, and a new search runs once the player stands on a point.
void FailSearch() {
  routeGuidePath[0] = -1;
  routeGuidePathPosition = 0;
}

}  // namespace

// Equal heights in the first two corners mean no height limit; otherwise corner 0 must be the
// lower one. Four equal corners hold every place, because the cross products then all have one
// sign.
bool routeZoneTest(const Point3* p, const Point3 zone[4]) {
  if (zone[0].y != zone[1].y && !(zone[0].y <= p->y && p->y <= zone[1].y)) return false;
  float x[4], z[4];
  for (s32 i = 0; i < 4; ++i) {
    x[i] = zone[i].x - p->x;
    z[i] = zone[i].z - p->z;
  }
  // The y of a x b with y = 0.
  auto cross = [&](s32 a, s32 b) { return z[a] * x[b] - x[a] * z[b]; };
  auto triangle = [&](s32 a, s32 b, s32 c) {
    const float ab = cross(a, b), bc = cross(b, c), ca = cross(c, a);
    // Either winding is accepted, and a place on an edge counts as inside.
    return (ab >= 0.0f && bc >= 0.0f && ca >= 0.0f) || (ab <= 0.0f && bc <= 0.0f && ca <= 0.0f);
  };
  // The two triangles share the edge 1-2, so the corners must be stored in strip order and not
  // round the outline.
  return triangle(0, 1, 2) || triangle(3, 1, 2);
}

// Tests this frame's movement against the mark's line in x and z; only the current height is
// checked, and the two heights may come in either order.
bool routeLineCrossed(const float* e, const Point3* previous, const Point3* current) {
  const float x0 = e[0], y0 = e[1], z0 = e[2], x1 = e[3], y1 = e[4], z1 = e[5];
  if (y0 != y1 && !(std::fmin(y0, y1) <= current->y && current->y <= std::fmax(y0, y1))) return false;
  const float mdx = x1 - x0, mdz = z1 - z0;
  const float vdx = current->x - previous->x, vdz = current->z - previous->z;
  // Each line as z = slope x + intercept; a line along z counts as slope 0 at its x.
  const bool markAlongZ = mdx == 0.0f, moveAlongZ = vdx == 0.0f;
  const float m1 = markAlongZ ? 0.0f : mdz / mdx;
  const float m2 = moveAlongZ ? 0.0f : vdz / vdx;
  if (std::fabs(m1) == std::fabs(m2)) return false;
  const float b1 = z0 - m1 * x0, b2 = previous->z - m2 * previous->x;
  float x, z;
  if (markAlongZ) {
    x = x0;
    z = m2 * x + b2;
  } else if (moveAlongZ) {
    x = previous->x;
    z = m1 * x + b1;
  } else {
    // For a mark from (0, 0) to (10, 0) in x and z and a move from (4, 1) to (6, -1), the slopes
    // are 0 and -1 and the intercepts 0 and 5, so the lines meet at x = 5, z = 0, inside both.
    x = (b2 - b1) / (m1 - m2);
    z = m1 * x + b1;
  }
  auto within = [](float v, float a, float b) { return std::fmin(a, b) <= v && v <= std::fmax(a, b); };
  if (!within(x, x0, x1) || !within(z, z0, z1)) return false;
  if (!within(x, previous->x, current->x) || !within(z, previous->z, current->z)) return false;
  // The sign lets a crossing count from one side only. The move in the example above gives 0 x 2 -
  // 10 x -2 = 20 and counts; the same move backwards gives -20 and does not. Swapping the mark's
  // ends therefore turns its direction round.
  return mdz * vdx - mdx * vdz >= 0.0f;
}

TaskRecord* routeGuideStart(TaskRecord* parent) {
  if (taskGet(kTaskIdRouteGuide)) return nullptr;
  return taskCreate(parent, routeGuideExec, routeGuideDraw, routeGuideInit, routeGuideDestroy, sizeof(RouteGuideTask),
                    kTaskIdRouteGuide, 0);
}

void routeGuideSetRoute(const RouteRecord* route) {
  RouteGuideTask* g = routeGuideTask;
  if (g == nullptr) return;
  if (route == nullptr || !Loaded(route, sizeof *route)) {
    ClearRoute(g);
    return;
  }
  // The lists carry no length: a negative reach ends the points and the end kind ends the marks.
  const s32 points = CountList(route->points, [](const RoutePoint& p) { return p.reach < 0.0f; });
  const s32 marks = CountList(route->marks, [](const RouteMark& m) { return m.kind == kRouteMarkEnd; });
  // Point indices are stored as s8 with -1 as the end sign, so 127 is the highest that fits.
  // Raising the limit needs wider path and frontier entries.
  if (!ZT_CHECK_TEXT(points <= kRouteMaxPoints && marks <= kRouteMaxPoints,
                     "a route of at most 128 points and 128 marks")) {
    ClearRoute(g);
    return;
  }
  g->points = route->points;
  g->links = Loaded(route->links, sizeof(RouteLink)) ? route->links : nullptr;
  g->marks = route->marks;
  g->model = Loaded(route->model, sizeof(ObjectNode)) ? route->model : nullptr;
  g->pointCount = static_cast<u16>(points);
  g->markCount = static_cast<u16>(marks);
}

// Keeps the nearest offer since the last exec that reset it: offers at 50, 30 and 40 leave the one
// at 30, and of two equal distances the first stays.
void routeGuideReportTarget(s32 a, s32 b, float distance) {
  RouteGuideTask* g = routeGuideTask;
  if (g == nullptr || (g->flags & kRouteGuideLocked) || !(distance < g->nearest)) return;
  g->offeredA = static_cast<s16>(a);
  g->offeredB = static_cast<s16>(b);
  g->nearest = distance;
  g->request = 1;
}

// Each output may be null, and without a guide task none is written. The offered pair stays
// readable after exec has used up the request.
s32 routeGuideGetTarget(s32* a, s32* b, s32* mark) {
  const RouteGuideTask* g = routeGuideTask;
  if (g == nullptr) return -1;
  if (a) *a = g->offeredA;
  if (b) *b = g->offeredB;
  if (mark) *mark = g->currentMark;
  return g->currentMark;
}

void routeGuideInit(TaskRecord* task) {
  RouteGuideTask* g = Guide(task);
  g->flags = g->request = 0;
  g->phaseFrames = g->noticeFrames = 0;
  g->model = nullptr;
  g->nearest = kNoOffer;
  g->currentMark = -1;
  routeGuideLocked = 0;
  routeGuideTask = g;
}

void routeGuideDestroy(TaskRecord* task) {
  if (routeGuideTask == Guide(task)) routeGuideTask = nullptr;
}

// Spreads out from the start level by level, lowering distances as shorter ways turn up, until a
// point with a mark is proved nearest. A start of 0 or more is a known point; -1 has the start
// found from the player's position.
void routeGuideSearch(RouteGuideTask* g, s32 start) {
  const s32 count = g->pointCount;
  for (s32 i = 0; i < count; ++i) routeGuideSearchTable[i] = {-1.0f, -1, -1};
  for (s32 m = 0; m < g->markCount; ++m) {
    const s32 point = g->marks[m].point;
    // A mark whose point byte lies outside the points is passed over.
    if (point >= count) continue;
    // When several marks name one point, the last of them is kept.
    routeGuideSearchTable[point].mark = static_cast<s16>(m);
    g->points[point].mark = static_cast<s16>(m);
  }
  s32 a = start, b = -1;
  // The start is the first point that holds the player, else the two ends of a link whose area
  // holds the player, else the point nearest in x and z.
  if (a < 0) {
    a = PointAt(g, g->position);
    if (a < 0)
      for (const RouteLink* l = g->links; l && Loaded(l, sizeof *l) && l->first >= 0; ++l) {
        if (l->first < count && l->second >= 0 && l->second < count && Covers(l->position, l->reach, g->position) &&
            routeZoneTest(&g->position, l->zone)) {
          a = l->first;
          b = l->second;
          break;
        }
      }
    if (a < 0) {
      float best = 0.0f;
      for (s32 i = 0; i < count; ++i) {
        const float dx = g->points[i].position.x - g->position.x, dz = g->points[i].position.z - g->position.z;
        const float d = dx * dx + dz * dz;
        if (a < 0 || d < best) {
          a = i;
          best = d;
        }
      }
    }
  }
  if (a < 0 || a >= count) return FailSearch();
  s8* frontier = routeGuideFrontiers[0];
  s8* next = routeGuideFrontiers[1];
  frontier[0] = static_cast<s8>(a);
  frontier[1] = kFrontierEnd;
  if (b >= 0 && b != a) {
    // Between two linked points both ends start the search, each at the player's own distance from
    // it, so the shorter total decides which end to head for.
    routeGuideSearchTable[a].distance = kpDistancePointPoint(&g->points[a].position, &g->position);
    routeGuideSearchTable[b].distance = kpDistancePointPoint(&g->points[b].position, &g->position);
    frontier[1] = static_cast<s8>(b);
    frontier[2] = kFrontierEnd;
  } else {
    b = -1;
    routeGuideSearchTable[a].distance = 0.0f;
  }
  // The smallest distance in the current frontier. It is -1 on the first level, so a start point
  // that has a mark is carried over once and chosen on the second.
  float best = -1.0f;
  s32 goal = -1;
  s32 visits = 0;
  for (s32 level = 0; level < kSearchLevels && goal < 0; ++level) {
    s32 n = 0;
    bool overflow = false;
    auto push = [&](s32 point) {
      if (n >= kRouteFrontierLength - 1) {
        overflow = true;
        return;
      }
      next[n++] = static_cast<s8>(point);
    };
    for (s32 i = 0; frontier[i] != kFrontierEnd && goal < 0 && !overflow; ++i) {
      const s32 c = frontier[i];
      const RouteSearchEntry& here = routeGuideSearchTable[c];
      if (here.mark >= 0) {
        // A mark is final only when nothing in the frontier is nearer. With a mark at 30 and an
        // open point at 20, best is 20 and the mark is pushed on; if the next frontier holds 30
        // and 35, best is 30 and the mark is the goal. Marked points are not expanded, so paths do
        // not run through them.
        if (best >= here.distance)
          goal = c;
        else
          push(c);
        continue;
      }
      const RoutePoint& point = g->points[c];
      if (point.neighbourCount == 0 || !Loaded(point.neighbours, u64(point.neighbourCount) * sizeof(RouteNeighbour)))
        continue;
      for (s32 k = 0; k < point.neighbourCount && !overflow; ++k) {
        // The count runs over the whole search: four points of 65,535 neighbours make 262,140
        // looks, just inside the limit of 262,144.
        if (++visits > kSearchVisits) return FailSearch();
        const RouteNeighbour& nb = point.neighbours[k];
        // A neighbour outside the points is passed over.
        if (nb.point < 0 || nb.point >= count) continue;
        RouteSearchEntry& there = routeGuideSearchTable[nb.point];
        const float d = here.distance + nb.length;
        // A negative distance means not reached yet. A point improved twice in one level is pushed
        // twice, which costs frontier room but does not change the result.
        if (there.distance < 0.0f || there.distance > d) {
          there.distance = d;
          there.previous = static_cast<s16>(c);
          push(nb.point);
        }
      }
    }
    if (goal >= 0) break;
    if (n == 0 || overflow) return FailSearch();
    next[n] = kFrontierEnd;
    // Taken after the level is complete, because the distance of a point already pushed can still
    // drop within that level.
    best = routeGuideSearchTable[next[0]].distance;
    for (s32 i = 1; i < n; ++i) best = std::fmin(best, routeGuideSearchTable[next[i]].distance);
    s8* t = frontier;
    frontier = next;
    next = t;
  }
  if (goal < 0) return FailSearch();
  // The path back from the goal to the start point, the other start after it.
  s32 length = 0;
  Append(length, goal);
  s32 c = goal;
  while (c != a) {
    c = routeGuideSearchTable[c].previous;
    if (c < 0) return FailSearch();
    // The way back came out at the second start, so the first is put behind it. The path then ends
    // in b, a with the position on a, and the next point is b.
    if (c == b) {
      if (!Append(length, b) || !Append(length, a)) return FailSearch();
      routeGuidePathPosition = length - 1;
      return;
    }
    if (!Append(length, c)) return FailSearch();
  }
  // Here the way leads through a, so b goes last and the next point handed out is a.
  if (b >= 0 && !Append(length, b)) return FailSearch();
  routeGuidePathPosition = length - 1;
}

// With the path 7, 4, 2 and position 2 the aim is 4. Standing on 4 moves the position to 1 and the
// aim to 7; standing on 7 gives position 0, the last leg. Between points the position holds, and
// any other point starts a new search from there.
s32 routeGuideNextPoint(RouteGuideTask* g, s32* lastLeg) {
  if (routeGuidePathPosition < 0) {
    routeGuideSearch(g, -1);
  } else {
    const s32 here = PointAt(g, g->position);
    if (here >= 0 && here != routeGuidePath[routeGuidePathPosition]) {
      if (routeGuidePathPosition > 0 && here == routeGuidePath[routeGuidePathPosition - 1])
        --routeGuidePathPosition;
      else
        routeGuideSearch(g, here);
    }
  }
  if (routeGuidePathPosition <= 0) {
    *lastLeg = 1;
    return routeGuidePath[0];
  }
  *lastLeg = 0;
  return routeGuidePath[routeGuidePathPosition - 1];
}

// Returns 1 when the player is at a mark, whichever mark the path was leading to; otherwise it
// updates the panel's target and returns 0.
s32 routeGuideLocate(RouteGuideTask* g) {
  for (s32 m = 0; m < g->markCount; ++m) {
    const RouteMark& mark = g->marks[m];
    const bool reached = mark.kind == kRouteMarkZone ? InZoneMark(g, mark)
                                                     : routeLineCrossed(mark.shape, &g->previousPosition, &g->position);
    if (reached) {
      g->currentMark = m;
      return 1;
    }
  }
  s32 lastLeg = 0;
  const s32 point = routeGuideNextPoint(g, &lastLeg);
  // A failed search's -1, like any index outside the points, aims at nothing.
  if (point < 0 || point >= g->pointCount) {
    g->flags &= ~kRouteGuideLastLeg;
    return 0;
  }
  Point3 target;
  if (lastLeg) {
    const RouteMark* mark = Mark(g, MarkOfPoint(point));
    if (mark == nullptr) {
      g->flags &= ~kRouteGuideLastLeg;
      return 0;
    }
    // On the last leg the aim is the mark's own position instead of its point's, and
    // routeGuideDraw uses this flag and currentMark for the arrow.
    g->flags |= kRouteGuideLastLeg;
    g->currentMark = MarkOfPoint(point);
    target = mark->position;
  } else {
    g->flags &= ~kRouteGuideLastLeg;
    target = g->points[point].position;
  }
  if (g->notice == -1)
    noticePanelShowValues(1, target.x, target.y, target.z);
  else if (g->notice != 0)
    noticePanelSetTarget(target.x, target.y, target.z);
  return 0;
}

void routeGuideExec(TaskRecord* task) {
  RouteGuideTask* g = Guide(task);
  const CharaRecord* player = Player();
  if (g->pointCount == 0 || g->points == nullptr || player == nullptr) return;
  // Must come before the position is overwritten, as line marks need both. It is done in idle and
  // locked frames too, so the first crossing test of a new guiding sees one frame's movement and
  // not a jump.
  g->previousPosition = g->position;
  g->position = player->position;
  g->notice = noticePanelGetNotice();
  if (g->flags & kRouteGuideLocked) {
    ++g->phaseFrames;
    if (g->phaseFrames <= kLockFrames) return;
    RemovePanel(g);
    const RouteMark* mark = Mark(g, g->currentMark);
    // After the lock frames a line mark releases at once, but a zone mark holds the lock until the
    // player has left it; otherwise a new offer would count the same mark as reached again.
    if (mark == nullptr || mark->kind != kRouteMarkZone || !InZoneMark(g, *mark)) {
      g->flags &= ~kRouteGuideLocked;
      routeGuideLocked = 0;
    }
    return;
  }
  if (g->flags & kRouteGuideGuiding) {
    ++g->phaseFrames;
    // Fresh offers keep the guiding alive past its 900 frames; it ends in the first later frame
    // that has none.
    if (g->phaseFrames > kGuideFrames && g->request == 0) {
      g->flags &= ~kRouteGuideGuiding;
      RemovePanel(g);
    } else if (routeGuideLocate(g)) {
      g->flags = (g->flags & ~kRouteGuideGuiding) | kRouteGuideLocked;
      g->phaseFrames = 0;
      routeGuideLocked = 1;
      if (g->notice != 0) noticePanelShow(2);
    } else if (g->notice != 0) {
      ++g->noticeFrames;
      // Notice 1 is shown up to the 149th counted frame and notice 3 from the 150th. A frame that
      // finds notice 0 starts the count over.
      if (g->noticeFrames < kNoticeSwitchFrames) {
        if (g->notice != 1) noticePanelShow(1);
      } else if (g->notice != 3) {
        noticePanelShow(3);
      }
    } else {
      g->noticeFrames = 0;
    }
    ZbMotion* motion = nullptr;
    objectResourceGet(kMarkerLength, nullptr, nullptr, reinterpret_cast<void**>(&motion));
    ++g->markerFrame;
    if (motion == nullptr || g->markerFrame >= motion->frameCount) g->markerFrame = 0;
  } else if (g->request) {
    g->flags |= kRouteGuideGuiding;
    // Drops the path of an earlier guiding, so the routeGuideLocate below searches from where the
    // player now is.
    routeGuidePathPosition = -1;
    g->phaseFrames = 0;
    routeGuideLocate(g);
  }
  // An offer lasts for one exec, so whoever wants the guiding to go on must report again.
  // Resetting the distance lets a farther target win next time.
  g->request = 0;
  g->nearest = kNoOffer;
}

void routeGuideDraw(TaskRecord* task) {
  RouteGuideTask* g = Guide(task);
  if (g->pointCount == 0 || !(g->flags & kRouteGuideGuiding)) return;
  kpSet3DControl(0);
  ObjectNode* model = nullptr;
  void* value = nullptr;
  objectResourceGet(kMarkerModel, &model, nullptr, &value);
  const auto* motion = static_cast<const ZbMotion*>(value);
  for (s32 m = 0; m < g->markCount; ++m) {
    const RouteMark& mark = g->marks[m];
    // The marker list is checked as a whole before any entry is read, and a mark whose list fails
    // is skipped while the others are still drawn.
    if (mark.markerCount == 0 || !Loaded(mark.markers, u64(mark.markerCount) * sizeof(RouteMarker))) continue;
    for (s32 i = 0; i < mark.markerCount; ++i) {
      const RouteMarker& k = mark.markers[i];
      ScopedMatrix level;
      translateMatrix(k.position.x, k.position.y, k.position.z);
      rotateMatrixZ(-k.rotation[2]);
      rotateMatrixY(k.rotation[1]);
      rotateMatrixX(-k.rotation[0]);
      scaleMatrix(k.scale.x, k.scale.y, k.scale.z);
      // The frame wraps at another resource's length: drawing holds it inside this motion.
      if (model != nullptr && motion != nullptr && motion->frameCount > 0)
        zbDrawMotionFrame(model, motion, g->markerFrame % motion->frameCount, 2);
    }
  }
  if (g->model != nullptr) kpCnkEasyDrawObject(g->model);
  if (g->flags & kRouteGuideLastLeg) {
    const RouteMark* mark = Mark(g, g->currentMark);
    if (mark == nullptr) return;
    const bool front = viewTestFront(&mark->position, 10.0f, 300.0f, nullptr) != 0;
    // The flag remembers the mode last sent, so the panel is told only when the result of the view
    // test changes.
    if (front && !(g->flags & kRouteGuideArrowShown)) {
      noticePanelSetArrowMode(3);
      g->flags |= kRouteGuideArrowShown;
    } else if (!front && (g->flags & kRouteGuideArrowShown)) {
      noticePanelSetArrowMode(2);
      g->flags &= ~kRouteGuideArrowShown;
    }
  }
}
