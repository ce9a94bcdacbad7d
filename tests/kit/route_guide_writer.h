// Writes a route guide's route as the stage data holds it once relocated: the point, link and mark lists
// with their end entries, each point's neighbour entries and each mark's marker placements, and the route
// record naming them, all placed in the console-memory image.
#pragma once

#include <vector>

#include "SRCGAME/stageplay/routeGuide.h"
#include "kit/collision_writer.h"

namespace kit {

struct RoutePointSpec {
  RoutePoint point;  // its neighbours pointer and count are set from the list below
  std::vector<RouteNeighbour> neighbours;
};
struct RouteMarkSpec {
  RouteMark mark;  // its markers pointer and count are set from the list below
  std::vector<RouteMarker> markers;
};
struct RouteSpec {
  std::vector<RoutePointSpec> points;
  std::vector<RouteLink> links;
  std::vector<RouteMarkSpec> marks;
  ObjectNode* model = nullptr;
  bool endPoints = true;  // false: the point list runs on without its end entry
};

RouteRecord* PlaceRouteGuide(ImageArena& arena, const RouteSpec& spec);

// A square zone of half-size h about (x, z), all corners at y (no height test); p0 and p3 are opposite.
void SquareZone(Point3 zone[4], float x, float z, float h, float y = 0.0f);
// A point at (x, 0, z) with a square zone of half-size h and a reach covering it.
RoutePoint SquarePoint(float x, float z, float h);
// A zone mark held by the point, its zone a square of half-size h about (x, z).
RouteMark ZoneMark(s32 point, float x, float z, float h);
// A line mark held by the point, from (x0, z0) to (x1, z1) at y 0.
RouteMark LineMark(s32 point, float x0, float z0, float x1, float z1);
// n points along x, 100 apart from x = 0 (zones of half-size 50), each a neighbour of the next at 100.
RouteSpec ChainRoute(s32 n);

}  // namespace kit
