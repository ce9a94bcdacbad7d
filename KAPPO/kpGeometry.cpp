/*
 * Measures distances, feet and intersections of points, lines and planes, and builds on them to
 * test spheres, capsules and eight-corner boxes for overlap. Apart from the sphere pair, the
 * overlap tests first compare axis-aligned bounds and go on to the costlier geometry only when
 * these overlap. The box tests reach corners through the face tables, so they depend on the corner
 * order of BoxCorners. Nothing is kept between calls; the functions share only the tables and the
 * two tolerances.
 */
#include "KAPPO/kpGeometry.h"

#include <cmath>

#include "KAPPO/kpMatrix.h"

namespace {

// One tolerance serves lengths, squared lengths, slopes, cosines and components of unit vectors,
// so a change shifts all these tests together.
constexpr float kZero = 5e-5f;
// A cosine above this means an angle under about 0.57 degrees.
constexpr float kParallel = 0.99995f;

// Corner numbers of the six faces. The box-box test walks face 1 as 4, 5, 6, 7; the sphere and capsule
// tests walk it as 4, 7, 6, 5 so that every face normal below points out of a box in the expected order.
constexpr int kFacesBoxBox[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 7, 4}, {2, 1, 5, 6}, {0, 4, 5, 1}, {3, 2, 6, 7}};
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4}, {2, 1, 5, 6}, {0, 4, 5, 1}, {3, 2, 6, 7}};
// The face across edge k (corner k to corner k + 1) of each face of kFaces.
constexpr int kNeighbours[6][4] = {{4, 3, 5, 2}, {2, 5, 3, 4}, {0, 5, 1, 4}, {0, 4, 1, 5}, {2, 1, 3, 0}, {0, 3, 1, 2}};

inline Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 add(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 mul(const Point3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float lengthSq(const Point3& a) { return dot(a, a); }
inline float distance(const Point3& a, const Point3& b) { return kpSqrt(lengthSq(sub(a, b))); }
inline Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector3 unit(const Vector3& v) { return mul(v, kpInvSqrt(lengthSq(v))); }
inline bool sameDirection(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) <= kZero && std::fabs(a.y - b.y) <= kZero && std::fabs(a.z - b.z) <= kZero;
}
inline float minf(float a, float b) { return a < b ? a : b; }
inline float maxf(float a, float b) { return a > b ? a : b; }

inline float distance2D(const Point2& a, const Point2& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return kpSqrt(dx * dx + dy * dy);
}

inline float det3(const Vector3& r0, const Vector3& r1, const Vector3& r2) { return dot(r0, cross(r1, r2)); }

// The order of the two edges in the cross product makes the normals point outward. With corners 0,
// 1, 2 at (0, 0, 0), (1, 0, 0), (1, 1, 0), face 0 gets (0, 0, -1), which is outward when corners 4
// to 7 lie at a larger z.
void faceNormals(const BoxCorners* box, Vector3* normals) {
  for (int f = 0; f < 6; ++f) {
    const Point3& c0 = box->corner[kFaces[f][0]];
    const Point3& c1 = box->corner[kFaces[f][1]];
    const Point3& c2 = box->corner[kFaces[f][2]];
    normals[f] = unit(cross(sub(c2, c0), sub(c1, c0)));
  }
}

// The foot of a point on the line through e0 and e1.
Point3 footOnEdge(const Point3& p, const Point3& e0, const Point3& e1) {
  const LineRecord line = {e0, sub(e1, e0)};
  Point3 foot;
  kpDistanceLinePoint(&p, &line, &foot);
  return foot;
}

Point3 footOnPlane(const Point3& p, const Point3& planePoint, const Vector3& normal) {
  const PlaneRecord plane = {planePoint, normal};
  Point3 foot;
  kpDistancePlanePoint(&p, &plane, &foot);
  return foot;
}

void project(const Point3* quad, int axis1, int axis2, Point2* out) {
  for (int i = 0; i < 4; ++i) {
    const float* p = &quad[i].x;
    out[i] = {p[axis1], p[axis2]};
  }
}

// Splits along the diagonal from 0 to 2, which needs the corners in order around a convex quad.
float quadArea(const Point2* q) {
  return kpTriangleArea2D(&q[0], &q[1], &q[2]) + kpTriangleArea2D(&q[0], &q[2], &q[3]);
}

// Between the ends the two distances add up to the length of the segment. With a and b at 0 and 4
// on the x axis, a point at 5 gives 5 + 1 = 6 and fails.
bool onSegment2D(const Point2& x, const Point2& a, const Point2& b) {
  return distance2D(x, a) + distance2D(x, b) <= distance2D(a, b) + 1e-4f;
}

// 1 when an edge of one projected quad crosses an edge of the other.
bool edgesCross(const Point2* q1, const Point2* q2) {
  for (int i = 0; i < 4; ++i) {
    const Point2& a = q1[i];
    const Point2& b = q1[(i + 1) & 3];
    // A vertical edge has no slope; the 0 stored for it is not used, because the branches below
    // take its x directly.
    const bool vertical1 = std::fabs(a.x - b.x) < kZero;
    const float k1 = vertical1 ? 0.0f : (b.y - a.y) / (b.x - a.x);
    const float c1 = a.y - k1 * a.x;
    for (int j = 0; j < 4; ++j) {
      const Point2& c = q2[j];
      const Point2& d = q2[(j + 1) & 3];
      const bool vertical2 = std::fabs(c.x - d.x) < kZero;
      // Parallel edges are passed over even when they lie on each other; kpQuadOverlap3D therefore
      // also asks kpQuadContains2D.
      if (vertical1 && vertical2) continue;
      const float k2 = vertical2 ? 0.0f : (d.y - c.y) / (d.x - c.x);
      const float c2 = c.y - k2 * c.x;
      Point2 x;
      if (vertical1) {
        x = {a.x, k2 * a.x + c2};
      } else if (vertical2) {
        x = {c.x, k1 * c.x + c1};
      } else {
        if (std::fabs(k1 - k2) < kZero) continue;
        x.x = (c2 - c1) / (k1 - k2);
        x.y = k1 * x.x + c1;
      }
      if (onSegment2D(x, a, b) && onSegment2D(x, c, d)) return true;
    }
  }
  return false;
}

// The nearest point of the segment to a point of its line: the point itself when it lies on the segment,
// else the nearer end. Rounding can put the two distances of a point well inside the segment a little over
// its length, hence the allowance.
Point3 keepOnSegment(const Point3& x, const Point3& a, const Point3& b, float length) {
  const float da = distance(x, a), db = distance(x, b);
  if (length + kZero >= da + db) return x;
  return da < db ? a : b;
}

}  // namespace

// ---- Bounds and simple measures ----

void kpBoxBounds(const BoxCorners* corners, Point3* min, Point3* max) {
  Point3 lo = corners->corner[0], hi = corners->corner[0];
  for (int i = 1; i < 8; ++i) {
    const Point3& c = corners->corner[i];
    lo = {minf(lo.x, c.x), minf(lo.y, c.y), minf(lo.z, c.z)};
    hi = {maxf(hi.x, c.x), maxf(hi.y, c.y), maxf(hi.z, c.z)};
  }
  *min = lo;
  *max = hi;
}

void kpSphereBounds(const SphereRecord* sphere, Point3* min, Point3* max) {
  const Point3& c = sphere->centre;
  const float r = sphere->radius;
  *min = {c.x - r, c.y - r, c.z - r};
  *max = {c.x + r, c.y + r, c.z + r};
}

void kpCapsuleBounds(const CapsuleRecord* capsule, Point3* min, Point3* max) {
  const Point3& a = capsule->a;
  const Point3& b = capsule->b;
  const float r = capsule->radius;
  *min = {minf(a.x, b.x) - r, minf(a.y, b.y) - r, minf(a.z, b.z) - r};
  *max = {maxf(a.x, b.x) + r, maxf(a.y, b.y) + r, maxf(a.z, b.z) + r};
}

// On each axis the intervals overlap when their lengths add up to more than the span that covers
// both. 0 to 2 and 1 to 4 give 2 + 3 = 5 against a span of 4 and overlap; 0 to 2 and 2 to 4 give 4
// against 4, so boxes that only touch answer 0.
s32 kpBoxOverlap(const Point3* min1, const Point3* max1, const Point3* min2, const Point3* max2) {
  const float* lo1 = &min1->x;
  const float* hi1 = &max1->x;
  const float* lo2 = &min2->x;
  const float* hi2 = &max2->x;
  for (int axis = 2; axis >= 0; --axis) {
    const float span = maxf(hi1[axis], hi2[axis]) - minf(lo1[axis], lo2[axis]);
    if (!((hi1[axis] - lo1[axis]) + (hi2[axis] - lo2[axis]) > span)) return 0;
  }
  return 1;
}

// Works on the squared distance, so points closer than about 0.007 count as being at distance 0.
float kpDistancePointPoint(const Point3* a, const Point3* b) {
  const float dSq = lengthSq(sub(*a, *b));
  return dSq < kZero ? 0.0f : kpSqrt(dSq);
}

// The direction may have any length but 0, as t is divided by its square. For the point (3, 4, 0)
// and a line through the origin along (2, 0, 0), t = 6 / 4 = 1.5, the foot is (3, 0, 0) and the
// distance 4.
float kpDistanceLinePoint(const Point3* point, const LineRecord* line, Point3* foot) {
  const Vector3& d = line->direction;
  const float t = dot(sub(*point, line->point), d) / lengthSq(d);
  const Point3 f = add(line->point, mul(d, t));
  if (foot) *foot = f;
  return kpDistancePointPoint(point, &f);
}

// The normal need not have length 1. With normal (0, 0, 2), a plane through the origin and a point
// at z = 3, s = 6 and nSq = 4: the foot lies 2 * 1.5 = 3 below the point, and the distance is 6 /
// 2 = 3.
float kpDistancePlanePoint(const Point3* point, const PlaneRecord* plane, Point3* foot) {
  const Vector3& n = plane->normal;
  const float nSq = lengthSq(n);
  const float s = dot(n, sub(*point, plane->point));
  if (foot) *foot = sub(*point, mul(n, s / nSq));
  return std::fabs(s) * kpInvSqrt(nSq);
}

void kpPlaneNormalTriangle(const Point3* points, Vector3* normal) {
  *normal = cross(sub(points[1], points[0]), sub(points[2], points[0]));
}

// Takes the edges in the opposite order to kpPlaneNormalTriangle, so the same three points give
// the opposite normal. Neither result is scaled to length 1.
void kpPlaneNormalPoints(const Point3* a, const Point3* b, const Point3* c, Vector3* normal) {
  *normal = cross(sub(*c, *a), sub(*b, *a));
}

static float cosine(const Vector3& a, const Vector3& b) {
  return std::fabs(dot(a, b)) / (kpSqrt(lengthSq(a)) * kpSqrt(lengthSq(b)));
}

s32 kpIsParallelLines(const LineRecord* line1, const LineRecord* line2) {
  return cosine(line1->direction, line2->direction) > kParallel;
}

s32 kpIsParallelLinePlane(const LineRecord* line, const PlaneRecord* plane) {
  return cosine(line->direction, plane->normal) < kZero;
}

s32 kpIsParallelPlanes(const PlaneRecord* plane1, const PlaneRecord* plane2) {
  return cosine(plane1->normal, plane2->normal) > kParallel;
}

// A line parallel to the plane has no crossing: the result is then its distance, and out receives
// the foot of the line's point. Otherwise the result is 0. A parallel line lying in the plane
// gives 0 as well, so the result alone does not prove a single crossing.
float kpIntersectLinePlane(const LineRecord* line, const PlaneRecord* plane, Point3* out) {
  if (kpIsParallelLinePlane(line, plane)) return kpDistancePlanePoint(&line->point, plane, out);
  const Vector3& n = plane->normal;
  const float t = -(dot(n, line->point) - dot(n, plane->point)) / dot(n, line->direction);
  if (out) *out = add(line->point, mul(line->direction, t));
  return 0.0f;
}

float kpIntersectPlanes(const PlaneRecord* plane1, const PlaneRecord* plane2, LineRecord* out) {
  const Vector3& m = plane1->normal;
  const Vector3& n = plane2->normal;
  if (kpIsParallelPlanes(plane1, plane2)) {
    if (out) *out = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    return std::fabs(dot(n, sub(plane1->point, plane2->point))) / kpSqrt(lengthSq(n));
  }
  if (!out) return 0.0f;
  const Vector3 d = cross(m, n);
  // Cramer's rule for M.X = M.P, N.X = N.Q, D.X = D.Q, solved column by column.
  const float r[3] = {dot(m, plane1->point), dot(n, plane2->point), dot(d, plane2->point)};
  // The third equation picks, of all points on the line, the one level with plane2's point along
  // d. The determinant equals the squared length of d, which parallel planes would bring close to
  // 0; they have returned above.
  const float det = det3(m, n, d);
  const Vector3 c0 = {m.x, n.x, d.x}, c1 = {m.y, n.y, d.y}, c2 = {m.z, n.z, d.z};
  const Vector3 rhs = {r[0], r[1], r[2]};
  // det3 of rows equals det3 of columns, so each unknown is the column determinant with its column replaced.
  out->point = {det3(rhs, c1, c2) / det, det3(c0, rhs, c2) / det, det3(c0, c1, rhs) / det};
  out->direction = d;
  return 0.0f;
}

float kpDistanceLineLine(const LineRecord* line1, const LineRecord* line2, Point3* onLine1, Point3* onLine2) {
  const bool write = onLine1 && onLine2;
  if (kpIsParallelLines(line1, line2)) {
    Point3 foot;
    const float d = kpDistanceLinePoint(&line1->point, line2, &foot);
    if (write) {
      *onLine1 = line1->point;
      *onLine2 = foot;
    }
    return d;
  }
  const Vector3& d1 = line1->direction;
  const Vector3 n = cross(d1, line2->direction);
  const PlaneRecord plane1 = {line1->point, n};
  const PlaneRecord plane2 = {line2->point, unit(cross(line2->direction, unit(n)))};
  LineRecord k;
  kpIntersectPlanes(&plane1, &plane2, &k);
  // Line 1 and K lie in plane 1: solve p1 + s.d1 = k.p + u.k.d in the two components whose determinant is
  // clear of zero.
  const Point3 r = sub(k.point, line1->point);
  const float detXY = d1.x * -k.direction.y - d1.y * -k.direction.x;
  const float detYZ = d1.y * -k.direction.z - d1.z * -k.direction.y;
  const float detXZ = d1.x * -k.direction.z - d1.z * -k.direction.x;
  const float sXY = r.x * -k.direction.y - r.y * -k.direction.x;
  const float sYZ = r.y * -k.direction.z - r.z * -k.direction.y;
  const float sXZ = r.x * -k.direction.z - r.z * -k.direction.x;
  float s;
  if (std::fabs(detXY) > kZero) {
    s = sXY / detXY;
  } else if (std::fabs(detYZ) > kZero) {
    s = sYZ / detYZ;
  } else if (detXZ != 0.0f) {
    s = sXZ / detXZ;
  } else {
    // Short directions can leave every determinant small: only an exact zero is passed over.
    s = std::fabs(detXY) >= std::fabs(detYZ) ? sXY / detXY : sYZ / detYZ;
  }
  const Point3 x1 = add(line1->point, mul(d1, s));
  Point3 x2;
  const float d = kpDistanceLinePoint(&x1, line2, &x2);
  if (write) {
    *onLine1 = x1;
    *onLine2 = x2;
  }
  return d;
}

// Half of base times height, without a sign for the winding, which lets kpQuadContains2D add areas
// up. For (0, 0), (4, 0), (1, 3) the base is 4, the height 3 and the area 6. A vertical base has
// no slope and takes its height from x alone.
float kpTriangleArea2D(const Point2* a, const Point2* b, const Point2* c) {
  const float base = distance2D(*a, *b);
  float height;
  if (std::fabs(a->x - b->x) < kZero) {
    height = std::fabs(c->x - a->x);
  } else {
    const float k = (b->y - a->y) / (b->x - a->x);
    const float q = a->y - k * a->x;
    height = std::fabs(k * c->x - c->y + q) * kpInvSqrt(k * k + 1.0f);
  }
  return 0.5f * base * height;
}

// A point inside a convex quad forms four triangles with its edges whose areas add up to the
// quad's; outside, the sum is larger. For a unit square, its middle gives 4 * 0.25 = 1 and passes
// the limit of 1.00005, while (2, 0.5) gives 0.25 + 0.5 + 0.25 + 1 = 2 and fails. One such corner
// of the smaller quad is enough. If both quads have area 0, the answer is 0.
s32 kpQuadContains2D(const Point2* quad1, const Point2* quad2) {
  const float area1 = quadArea(quad1);
  const float area2 = quadArea(quad2);
  const Point2* large = area2 > area1 ? quad2 : quad1;
  const Point2* small = area2 > area1 ? quad1 : quad2;
  const float limit = (area2 > area1 ? area2 : area1) * 1.00005f;
  for (int i = 0; i < 4; ++i) {
    const Point2* v = &small[i];
    const float sum = kpTriangleArea2D(v, &large[0], &large[1]) + kpTriangleArea2D(v, &large[1], &large[2]) +
                      kpTriangleArea2D(v, &large[2], &large[3]) + kpTriangleArea2D(v, &large[3], &large[0]);
    if (limit > sum) return 1;
  }
  return 0;
}

namespace {
constexpr int kProjections[3][2] = {{0, 1}, {0, 2}, {1, 2}};
}

// Bit 4 stands for the XY projection, 2 for XZ and 1 for YZ. Only a contained corner sets a bit;
// crossing edges do not.
s32 kpQuadOverlapMask(const Point3* quad1, const Point3* quad2) {
  s32 mask = 0;
  for (int p = 0; p < 3; ++p) {
    Point2 a[4], b[4];
    project(quad1, kProjections[p][0], kProjections[p][1], a);
    project(quad2, kProjections[p][0], kProjections[p][1], b);
    if (kpQuadContains2D(a, b)) mask |= 4 >> p;
  }
  return mask;
}

// Quads that meet overlap in each projection, so one projection with neither crossing edges nor a
// contained corner settles the answer as 0.
s32 kpQuadOverlap3D(const Point3* quad1, const Point3* quad2) {
  for (int p = 0; p < 3; ++p) {
    Point2 a[4], b[4];
    project(quad1, kProjections[p][0], kProjections[p][1], a);
    project(quad2, kProjections[p][0], kProjections[p][1], b);
    if (!edgesCross(a, b) && !kpQuadContains2D(a, b)) return 0;
  }
  return 1;
}

// ---- Overlap tests ----

s32 kpCollisionCheckSS(const SphereRecord* sphere1, const SphereRecord* sphere2) {
  return distance(sphere1->centre, sphere2->centre) < sphere1->radius + sphere2->radius;
}

s32 kpCollisionCheckBSBounds(const BoxCorners* box, const SphereRecord* sphere) {
  Point3 bMin, bMax, sMin, sMax;
  kpBoxBounds(box, &bMin, &bMax);
  kpSphereBounds(sphere, &sMin, &sMax);
  return kpBoxOverlap(&bMin, &bMax, &sMin, &sMax);
}

// Drops the centre onto each face plane and compares that foot with the four edges. For an edge
// the foot lies inside of, the plane has to be within the radius; for one it lies beyond, the
// circle that the sphere cuts from the plane has to reach the edge's line. With r = 5 and d = 3
// that circle has radius 4. A face that passes at all four edges is hit.
s32 kpCollisionCheckBS(const BoxCorners* box, const SphereRecord* sphere) {
  if (!kpCollisionCheckBSBounds(box, sphere)) return 0;
  Vector3 normals[6];
  faceNormals(box, normals);
  const Point3& c = sphere->centre;
  const float r = sphere->radius;
  bool inside = true;
  for (int f = 0; f < 6; ++f) {
    const Point3 foot = footOnPlane(c, box->corner[kFaces[f][0]], normals[f]);
    const float d = distance(c, foot);
    bool edgeFlag = true;
    for (int k = 0; k < 4; ++k) {
      const Point3& e0 = box->corner[kFaces[f][k]];
      const Point3& e1 = box->corner[kFaces[f][(k + 1) & 3]];
      const Point3 g = footOnEdge(foot, e0, e1);
      // Whether the sphere's circle on the face plane reaches the edge's line.
      const bool reaches = r >= d && r * r - d * d >= lengthSq(sub(foot, g));
      if (sameDirection(unit(sub(g, foot)), normals[kNeighbours[f][k]])) {
        if (!(d <= r)) edgeFlag = reaches && edgeFlag;  // the foot lies on the face's side of this edge
      } else {
        edgeFlag = reaches && edgeFlag;
      }
    }
    if (edgeFlag) return 1;
    // A centre behind all six faces is inside the box; this finds a small sphere deep in a large
    // box, which reaches no face.
    if (!sameDirection(unit(sub(foot, c)), normals[f])) inside = false;
  }
  return inside ? 1 : 0;
}

s32 kpCollisionCheckSC(const SphereRecord* sphere, const CapsuleRecord* capsule) {
  Point3 sMin, sMax, cMin, cMax;
  kpSphereBounds(sphere, &sMin, &sMax);
  kpCapsuleBounds(capsule, &cMin, &cMax);
  if (!kpBoxOverlap(&sMin, &sMax, &cMin, &cMax)) return 0;
  const Point3& c = sphere->centre;
  const Point3& a = capsule->a;
  const Point3& b = capsule->b;
  const float reach = capsule->radius + sphere->radius;
  // A capsule with both ends at one point is a sphere; its line has no direction to find a foot on.
  const Vector3 axis = sub(b, a);
  Point3 foot = a;
  if (lengthSq(axis) != 0.0f) foot = footOnEdge(c, a, b);
  if (!(distance(c, foot) < reach)) return 0;
  const float fa = distance(foot, a), fb = distance(foot, b);
  // When the foot lies beyond the ends, the nearer end decides. For a capsule from 0 to 10 on the
  // x axis with radius 1 and a sphere of radius 2 at x = 12, the foot is 12 and 2 from the ends;
  // 14 exceeds 10, so end b is taken, and its distance 2 is below the reach of 3.
  if (distance(a, b) + kZero >= fa + fb) return 1;
  const Point3& end = fa < fb ? a : b;
  return distance(c, end) < reach;
}

s32 kpCollisionCheckCC(const CapsuleRecord* capsule1, const CapsuleRecord* capsule2) {
  Point3 min1, max1, min2, max2;
  kpCapsuleBounds(capsule1, &min1, &max1);
  kpCapsuleBounds(capsule2, &min2, &max2);
  if (!kpBoxOverlap(&min1, &max1, &min2, &max2)) return 0;
  const float lengthSq1 = lengthSq(sub(capsule1->a, capsule1->b));
  const float lengthSq2 = lengthSq(sub(capsule2->a, capsule2->b));
  // The parallel case relies on this order: the shorter axis cannot cover the longer one without
  // having an end beside it. So it is enough to test the shorter one's two feet on the longer axis
  // and then the four pairs of ends. For equal lengths capsule2 counts as the longer.
  const CapsuleRecord* longer = lengthSq1 > lengthSq2 ? capsule1 : capsule2;
  const CapsuleRecord* shorter = lengthSq1 > lengthSq2 ? capsule2 : capsule1;
  const float shorterSq = lengthSq1 > lengthSq2 ? lengthSq2 : lengthSq1;
  if (shorterSq == 0.0f) {
    // A capsule of no length has no axis: it is a sphere.
    const SphereRecord sphere = {shorter->a, shorter->radius};
    return kpCollisionCheckSC(&sphere, longer);
  }
  const float longLength = kpSqrt(lengthSq1 > lengthSq2 ? lengthSq1 : lengthSq2);
  const float shortLength = kpSqrt(shorterSq);
  const Vector3 uL = unit(sub(longer->a, longer->b));
  const Vector3 uS = unit(sub(shorter->a, shorter->b));
  const float reach = capsule1->radius + capsule2->radius;
  const float reachSq = reach * reach;

  if (std::fabs(dot(uS, uL)) > kParallel) {
    const LineRecord lineL = {longer->a, uL};
    Point3 x0, x1;
    kpDistanceLinePoint(&shorter->a, &lineL, &x0);
    kpDistanceLinePoint(&shorter->b, &lineL, &x1);
    if (!(reachSq > lengthSq(sub(shorter->a, x0)))) return 0;
    auto onLonger = [&](const Point3& x) {
      return std::fabs(longLength - (distance(longer->a, x) + distance(longer->b, x))) <= kZero;
    };
    if (onLonger(x0) || onLonger(x1)) return 1;
    const Point3* endsL[2] = {&longer->a, &longer->b};
    const Point3* endsS[2] = {&shorter->a, &shorter->b};
    for (const Point3* e : endsL) {
      for (const Point3* s : endsS) {
        if (reachSq > lengthSq(sub(*e, *s))) return 1;
      }
    }
    return 0;
  }
  const LineRecord lineS = {shorter->a, uS};
  const LineRecord lineL = {longer->a, uL};
  Point3 xs, xl;
  kpDistanceLineLine(&lineS, &lineL, &xs, &xl);
  // The nearest points of the endless lines can lie beyond the capsules' ends, so each is brought
  // back to its own axis before the distance is taken.
  xs = keepOnSegment(xs, shorter->a, shorter->b, shortLength);
  xl = keepOnSegment(xl, longer->a, longer->b, longLength);
  return distance(xs, xl) < reach;
}

// Looks at each face in two ways. Where the axis crosses the face plane, the capsule's circle
// there is compared with the four edges, and covering or reaching them all proves an overlap at
// once. Then the position of each end to the plane is tallied for the decision after the loop. A
// face parallel to the axis gets only the second.
s32 kpCollisionCheckBC(const BoxCorners* box, const CapsuleRecord* capsule) {
  Point3 bMin, bMax, cMin, cMax;
  kpBoxBounds(box, &bMin, &bMax);
  kpCapsuleBounds(capsule, &cMin, &cMax);
  if (!kpBoxOverlap(&bMin, &bMax, &cMin, &cMax)) return 0;
  Vector3 normals[6];
  faceNormals(box, normals);
  const Point3& a = capsule->a;
  const Point3& b = capsule->b;
  const float r = capsule->radius;
  const float length = distance(a, b);
  const Vector3 u = unit(sub(b, a));
  bool endAInside = true, endBInside = true;
  int innerA = 0, innerB = 0, nearA = 0, nearB = 0;
  float sumA = 0.0f, sumB = 0.0f;

  for (int f = 0; f < 6; ++f) {
    const Vector3& n = normals[f];
    const Point3& planePoint = box->corner[kFaces[f][0]];
    if (std::fabs(dot(n, u)) > kZero) {
      // Where the axis line crosses the face plane, and the radius of the capsule's circle there.
      const LineRecord line = {a, u};
      const PlaneRecord plane = {planePoint, n};
      Point3 x;
      kpIntersectLinePlane(&line, &plane, &x);
      const float dA = distance(x, a), dB = distance(x, b);
      const float nearest = minf(dA, dB);
      const float q = kpSqrt(r * r - nearest * nearest);
      // The crossing counts when it lies within the radius of an end or on the axis between the
      // ends, where the two distances add up to the length.
      const bool axisReaches = r >= dA || r >= dB || std::fabs(dA + dB - length) <= kZero;
      bool allInner = true;
      int inner = 0, reachEdge = 0, reachEnd = 0;
      for (int k = 0; k < 4; ++k) {
        const Point3& e0 = box->corner[kFaces[f][k]];
        const Point3& e1 = box->corner[kFaces[f][(k + 1) & 3]];
        const Point3 g = footOnEdge(x, e0, e1);
        if (sameDirection(unit(sub(g, x)), normals[kNeighbours[f][k]]) && axisReaches) {
          ++inner;
          continue;
        }
        allInner = false;
        if (distance(e0, e1) + kZero >= distance(e0, g) + distance(e1, g) - kZero) {
          if (distance(x, g) < q) ++reachEdge;
        } else if (q >= distance(e0, x) || distance(e1, x) <= q) {
          ++reachEnd;
        }
      }
      if (allInner || inner + reachEdge == 4 || inner + reachEnd == 4) return 1;
    }
    const Point3 footA = footOnPlane(a, planePoint, n);
    if (sameDirection(unit(sub(footA, a)), n)) {
      ++innerA;
    } else {
      endAInside = false;
      const float dA = distance(a, footA);
      if (dA <= r) ++nearA;
      sumA += dA;
    }
    const Point3 footB = footOnPlane(b, planePoint, n);
    if (sameDirection(unit(sub(footB, b)), n)) {
      ++innerB;
    } else {
      endBInside = false;
      const float dB = distance(b, footB);
      if (dB <= r) ++nearB;
      sumB += dB;
    }
  }
  // An end's inner count holds the faces it lies behind, its near count those it is in front of by
  // at most r. An end 0.5 in front of one face and behind the others has 5 + 1 = 6 with r = 1 and
  // stays in play, but only 5 with r = 0.3. When neither end is inside or reaches 6, the answer is
  // 0.
  if (!endAInside && !endBInside && innerA + nearA != 6 && innerB + nearB != 6) return 0;
  const float twoRSq = 2.0f * r * r;
  return (nearA == 2 && twoRSq > sumA * sumA) || (nearB == 2 && twoRSq > sumB * sumB) || nearA < 2 || nearB < 2;
}

s32 kpCollisionCheckBB(const BoxCorners* box1, const BoxCorners* box2) {
  Point3 min1, max1, min2, max2;
  kpBoxBounds(box1, &min1, &max1);
  kpBoxBounds(box2, &min2, &max2);
  if (!kpBoxOverlap(&min1, &max1, &min2, &max2)) return 0;
  s32 mask = 0;
  for (int f1 = 0; f1 < 6; ++f1) {
    Point3 q1[4];
    for (int i = 0; i < 4; ++i) q1[i] = box1->corner[kFacesBoxBox[f1][i]];
    for (int f2 = 0; f2 < 6; ++f2) {
      Point3 q2[4];
      for (int i = 0; i < 4; ++i) q2[i] = box2->corner[kFacesBoxBox[f2][i]];
      if (kpQuadOverlap3D(q1, q2)) return 1;
      // Parallel faces at different depths overlap in one projection only, so no pair of a box
      // inside another need pass the test above. The mask therefore collects projections over all
      // pairs: 4, 2 and 1 from three different pairs make 7, which counts as an overlap.
      mask |= kpQuadOverlapMask(q1, q2);
      if (mask == 7) return 1;
    }
  }
  return 0;
}
