/*
 * Turns a route description into linked records in the image arena. PlaceRouteGuide works from the
 * inside out: neighbours and markers are placed first, then the lists that point at them, then the
 * route record. The other functions build points, marks and whole descriptions to feed it.
 */
#include "kit/route_guide_writer.h"

#include <cstring>

namespace kit {

RouteRecord* PlaceRouteGuide(ImageArena& arena, const RouteSpec& spec) {
  std::vector<RoutePoint> points;
  for (const RoutePointSpec& p : spec.points) {
    RoutePoint point = p.point;
    point.neighbourCount = static_cast<u16>(p.neighbours.size());
    // The address is stored in the local copy of the point, so this must happen before the point
    // list itself is placed.
    point.neighbours = arena.PutArray(p.neighbours);
    points.push_back(point);
  }
  if (spec.endPoints) {
    RoutePoint end{};
    // A negative reach is the end entry of the point list; links end with a first of -1 and marks
    // with their own end kind.
    end.reach = -1.0f;
    points.push_back(end);
  }
  std::vector<RouteLink> links = spec.links;
  RouteLink endLink{};
  endLink.first = -1;
  links.push_back(endLink);
  std::vector<RouteMark> marks;
  for (const RouteMarkSpec& m : spec.marks) {
    RouteMark mark = m.mark;
    mark.markerCount = static_cast<u8>(m.markers.size());
    mark.markers = arena.PutArray(m.markers);
    marks.push_back(mark);
  }
  RouteMark endMark{};
  endMark.kind = kRouteMarkEnd;
  marks.push_back(endMark);
  RouteRecord record{};
  record.points = arena.PutArray(points);
  record.links = arena.PutArray(links);
  record.marks = arena.PutArray(marks);
  record.model = spec.model;
  return arena.Put(record);
}

void SquareZone(Point3 zone[4], float x, float z, float h, float y) {
  zone[0] = {x - h, y, z - h};
  zone[1] = {x + h, y, z - h};
  zone[2] = {x - h, y, z + h};
  zone[3] = {x + h, y, z + h};
}

RoutePoint SquarePoint(float x, float z, float h) {
  RoutePoint p{};
  p.position = {x, 0.0f, z};
  SquareZone(p.zone, x, z, h);
  // For h 50 this is 10000, twice the squared distance of 5000 from the centre to a corner.
  p.reach = 4.0f * h * h;
  p.mark = -1;
  return p;
}

RouteMark ZoneMark(s32 point, float x, float z, float h) {
  RouteMark m{};
  m.position = {x, 0.0f, z};
  m.kind = kRouteMarkZone;
  m.point = static_cast<u8>(point);
  Point3 zone[4];
  SquareZone(zone, x, z, h);
  std::memcpy(m.shape, zone, sizeof zone);
  return m;
}

RouteMark LineMark(s32 point, float x0, float z0, float x1, float z1) {
  RouteMark m{};
  m.position = {(x0 + x1) / 2, 0.0f, (z0 + z1) / 2};
  m.kind = 1;
  m.point = static_cast<u8>(point);
  // The two ends fill the first six floats of the shape; the rest stays zero.
  const float ends[6] = {x0, 0.0f, z0, x1, 0.0f, z1};
  std::memcpy(m.shape, ends, sizeof ends);
  return m;
}

RouteSpec ChainRoute(s32 n) {
  RouteSpec spec;
  for (s32 i = 0; i < n; ++i) {
    RoutePointSpec p{SquarePoint(100.0f * static_cast<float>(i), 0.0f, 50.0f), {}};
    // The ends of the chain have one neighbour and the points between have two: with n 3, point 1
    // lists 0 and 2. A single point has none.
    if (i > 0) p.neighbours.push_back({i - 1, 100.0f});
    if (i + 1 < n) p.neighbours.push_back({i + 1, 100.0f});
    spec.points.push_back(p);
  }
  return spec;
}

}  // namespace kit
