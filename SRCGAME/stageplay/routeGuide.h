// The route guide, task 2558: guides the player over a stage's network of route points to the nearest
// point that holds a mark, moving the target arrow from point to point ahead of the player, and locks when
// the player enters a zone mark or crosses a line mark (the enemies read the lock word; a placement command
// asks which mark was reached). The route is the stage's loaded data, read in place: a pointer is followed
// only when its record lies inside the image and every list stops at the image's end.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/placement.h"

struct ObjectNode;

struct RouteNeighbour {
  s32 point;
  float length;
};
static_assert(sizeof(RouteNeighbour) == 8);

// The list ends with a point whose reach is negative.
struct RoutePoint {
  Point3 position;  // where the arrow points while this is the next point
  Point3 zone[4];
  float reach;  // squared horizontal distance from the position within which the zone is tested
  s16 mark;     // the mark this point holds, -1 none (written by the search)
  u16 neighbourCount;
  RouteNeighbour* neighbours;
};
static_assert(sizeof(RoutePoint) == 72 && offsetof(RoutePoint, reach) == 60 && offsetof(RoutePoint, mark) == 64 &&
              offsetof(RoutePoint, neighbours) == 68);

// A zone between two points; the list ends with a link whose first point is negative.
struct RouteLink {
  Point3 position;
  Point3 zone[4];
  float reach;
  s16 first;
  s16 second;
};
static_assert(sizeof(RouteLink) == 68 && offsetof(RouteLink, first) == 64);

struct RouteMarker {
  Point3 position;
  s32 rotation[3];  // 16-bit angles about x, y, z
  Vector3 scale;
};
static_assert(sizeof(RouteMarker) == 36);

constexpr u8 kRouteMarkZone = 0;
constexpr u8 kRouteMarkEnd = 0xFF;

// The list ends with a mark whose kind is 0xFF.
struct RouteMark {
  Point3 position;  // where the arrow points on the last leg
  u8 unread[12];
  u8 kind;  // 0 zone mark, else a line mark
  u8 markerCount;
  u8 point;  // the route point that holds it
  u8 unread2;
  float shape[12];  // a zone's four corners, or a line's two ends in the first six
  RouteMarker* markers;
};
static_assert(sizeof(RouteMark) == 80 && offsetof(RouteMark, kind) == 24 && offsetof(RouteMark, shape) == 28 &&
              offsetof(RouteMark, markers) == 76);

struct RouteRecord {
  RoutePoint* points;
  RouteLink* links;
  RouteMark* marks;
  ObjectNode* model;  // drawn without motion while guiding, or null
};

enum RouteGuideFlags : s32 {
  kRouteGuideLocked = 0x1,
  kRouteGuideGuiding = 0x2,
  kRouteGuideArrowShown = 0x4,
  kRouteGuideLastLeg = 0x8,
};

struct RouteGuideTask {
  TaskRecord task;
  s32 flags;
  s32 request;  // 1 when a target was offered this frame
  s16 phaseFrames;
  s16 noticeFrames;
  s32 currentMark;  // -1 none
  Point3 position;
  Point3 previousPosition;
  s32 notice;  // the arrow panel's this frame, -1 without the panel
  s16 offeredA;
  s16 offeredB;
  float nearest;
  u16 pointCount;
  u16 markCount;
  RoutePoint* points;
  RouteLink* links;
  RouteMark* marks;
  ObjectNode* model;
  s32 markerFrame;
};
static_assert(sizeof(RouteGuideTask) <= 188);

// Route point and mark indexes are held in signed bytes.
constexpr s32 kRouteMaxPoints = 128;
constexpr s32 kRoutePathLength = 32;
constexpr s32 kRouteFrontierLength = 16;  // at most 15 points and the end byte

struct RouteSearchEntry {
  float distance;  // -1 unvisited
  s16 previous;
  s16 mark;
};
static_assert(sizeof(RouteSearchEntry) == 8);

extern RouteGuideTask* routeGuideTask;
// 1 while locked; the enemies read it.
extern s32 routeGuideLocked;
extern s8 routeGuidePath[kRoutePathLength];
extern s32 routeGuidePathPosition;  // -1 whenever a new search is needed
extern s8 routeGuideFrontiers[2][kRouteFrontierLength];
extern RouteSearchEntry routeGuideSearchTable[kRouteMaxPoints];

TaskRecord* routeGuideStart(TaskRecord* parent);
// A route over the limits (more than 128 points or marks) is refused as none.
void routeGuideSetRoute(const RouteRecord* route);
void routeGuideReportTarget(s32 a, s32 b, float distance);
// The offered words and the current mark; -1 with the outputs untouched without a guide.
s32 routeGuideGetTarget(s32* a, s32* b, s32* mark);
void routeGuideInit(TaskRecord* task);
void routeGuideDestroy(TaskRecord* task);
void routeGuideExec(TaskRecord* task);
void routeGuideDraw(TaskRecord* task);
// 1 when the player reached a mark (it becomes the current mark).
s32 routeGuideLocate(RouteGuideTask* guide);
// The next point to aim at; *lastLeg 1 on the last leg.
s32 routeGuideNextPoint(RouteGuideTask* guide, s32* lastLeg);
// start -1: from the player's place.
void routeGuideSearch(RouteGuideTask* guide, s32 start);

// A point against a zone's four corners (on an edge counts as inside).
bool routeZoneTest(const Point3* p, const Point3 zone[4]);
// The move from previous to current against a line mark's ends, in one direction only.
bool routeLineCrossed(const float* ends, const Point3* previous, const Point3* current);
