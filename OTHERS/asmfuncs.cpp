/*
 * Answers containment and overlap questions with 1 or 0, builds bounding spheres, steps and
 * measures 16-bit angles, and reverses byte order. The segment test turns each end into per-axis
 * codes, pairs these into regions and looks the pair of regions up in a bit table. The triangle
 * test picks a coordinate plane from the normal, and all three projections then run through one
 * template. No function here keeps results between calls.
 */
#include "OTHERS/asmfuncs.h"

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"

// Word n: bit m set when regions n and m (first axis code x 3 + second axis code) lie both below or both
// above the box on the first axis or on the second, so that no crossing of the box is possible.
const u32 segmentBoxTable[9] = {0x04F, 0x007, 0x127, 0x049, 0x000, 0x124, 0x1C9, 0x1C0, 0x1E4};

namespace {

float dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A value equal to either bound gets code 1, so a segment that only touches a face is not ruled
// out on that axis.
s32 axisCode(float v, float min, float max) {
  if (v < min) return 0;
  if (v > max) return 2;
  return 1;
}

// Both regions must lie in 0 to 8. Region 4, inside on both axes, has an empty word, so a segment
// starting there is never ruled out.
bool ruledOut(s32 startRegion, s32 endRegion) { return (segmentBoxTable[startRegion] >> endRegion) & 1u; }

// One projection of the triangle test: u and w pick the two kept coordinates of a point.
template <float Point3::*U, float Point3::*W>
s32 pointInProjectedTriangle(const Point3* const* t, const Point3* p, float droppedNormal) {
  // The sign of the dropped normal component gives the winding to expect, so triangles facing
  // either way along that axis work.
  const bool positive = droppedNormal >= 0.0f;
  for (int i = 0; i < 3; ++i) {
    const Point3& a = *t[i];
    const Point3& b = *t[(i + 1) % 3];
    // Positive when p lies on the inner side of edge a-b for a positive normal. In XY, with a
    // (0,0), b (1,0) and p (0.25,0.25), it is 0 + 0.25. Zero means on the edge line and passes.
    const float e = (a.*W - p->*W) * (b.*U - a.*U) - (a.*U - p->*U) * (b.*W - a.*W);
    if (positive ? e < 0.0f : e > 0.0f) return 0;
  }
  return 1;
}

}  // namespace

// Only the sign of each product counts, so the normals need not be of unit length.
s32 pointInPlaneVolume(const Point3* p, const PlaneVolume* volume) {
  for (int i = 0; i < 6; ++i) {
    if (dot(sub(volume->point[i], *p), volume->normal[i]) < 0.0f) return 0;
  }
  return 1;
}

s32 pointInBox(const Point3* p, const AxisBox* box) {
  if (p->x < box->min.x || p->x > box->max.x) return 0;
  if (p->y < box->min.y || p->y > box->max.y) return 0;
  if (p->z < box->min.z || p->z > box->max.z) return 0;
  return 1;
}

// Tests the centre against the box grown by the radius on each side. Near an edge or corner this
// can give 1 for a sphere that stops just short of the box.
s32 sphereInBox(const SphereRecord* sphere, const AxisBox* box) {
  const Point3& c = sphere->centre;
  const float r = sphere->radius;
  if (c.x < box->min.x - r || c.x > box->max.x + r) return 0;
  if (c.z < box->min.z - r || c.z > box->max.z + r) return 0;
  if (c.y < box->min.y - r || c.y > box->max.y + r) return 0;
  return 1;
}

void sphereCopy(const SphereRecord* source, SphereRecord* destination) { *destination = *source; }

void cornersBoundingSphere(const Point3* corners, SphereRecord* destination) {
  Point3 c{0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 8; ++i) {
    c.x += corners[i].x;
    c.y += corners[i].y;
    c.z += corners[i].z;
  }
  c = {c.x * 0.125f, c.y * 0.125f, c.z * 0.125f};
  // Squared distances order the corners just as well, which leaves a single square root for the
  // end.
  float farthest = 0.0f;
  for (int i = 0; i < 8; ++i) {
    const Point3 d = sub(corners[i], c);
    const float sq = dot(d, d);
    if (sq > farthest) farthest = sq;
  }
  destination->centre = c;
  destination->radius = mathSqrt(farthest);
}

// Ends (0,0,0) and (0,6,0) with radius 2 give centre (0,3,0) and radius 3 + 2 = 5.
void capsuleBoundingSphere(const CapsuleRecord* capsule, SphereRecord* destination) {
  const Point3 d = sub(capsule->b, capsule->a);
  const float r = capsule->radius;
  destination->centre = {(capsule->a.x + capsule->b.x) * 0.5f, (capsule->a.y + capsule->b.y) * 0.5f,
                         (capsule->a.z + capsule->b.z) * 0.5f};
  destination->radius = mathSqrt(dot(d, d)) * 0.5f + r;
}

void pointBoxCodes(const Point3* p, const AxisBox* box, s32* codes) {
  codes[0] = axisCode(p->x, box->min.x, box->max.x);
  codes[1] = axisCode(p->y, box->min.y, box->max.y);
  codes[2] = axisCode(p->z, box->min.z, box->max.z);
}

// A result of 1 means "not ruled out", not a proven hit: from x-z region 1 to region 5, word 0x007
// has bit 5 clear, though the segment may pass outside the corner.
s32 segmentBoxTest(const Point3* start, const Point3* end, const AxisBox* box) {
  s32 a[3], b[3];
  pointBoxCodes(start, box, a);
  pointBoxCodes(end, box, b);
  if (ruledOut(a[0] * 3 + a[2], b[0] * 3 + b[2])) return 0;  // x-z
  if (ruledOut(a[1] * 3 + a[0], b[1] * 3 + b[0])) return 0;  // y-x
  if (ruledOut(a[2] * 3 + a[1], b[2] * 3 + b[1])) return 0;  // z-y
  return 1;
}

// The step must not be negative, or even equal angles would move apart.
s32 zbAngleApproach(s32 a, s32 b, s32 step) {
  // Cutting the difference to a signed 16-bit value picks the shorter way round: from 0xFFF0 to
  // 0x0010 it is +0x20, so a step of 8 gives 0xFFF8. Exactly half a turn reads as negative and
  // goes down.
  const s32 d = static_cast<s16>(static_cast<u16>(static_cast<u32>(b) - static_cast<u32>(a)));
  // Wrapping sums: the result is not held to 16 bits, and it must not trap either.
  if (d > step) return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(step));
  if (d < -step) return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(step));
  return b;
}

s32 zbVectorAngle(const Vector3* a, const Vector3* b) {
  const float d = calcInnerProduct(a, b);
  if (d < 0.0f) return 0x7FFF;
  const float lengths = kpVectorLength(a) * kpVectorLength(b);
  // A zero-length vector has no angle; returning here also avoids dividing by zero.
  if (lengths == 0.0f) return 0;
  return calcAcosAngle(d / lengths);
}

void asmEnemyLibCalcVector(const s32* angles, Vector3* out) {
  LogUnimplemented("asmEnemyLibCalcVector");
  static const Vector3 kAhead{0.0f, 0.0f, -1.0f};
  ScopedMatrix level(true);
  // Adds half a turn; the unsigned sum wraps where a signed one could overflow.
  rotateMatrixY(static_cast<s32>(static_cast<u32>(angles[1]) + 0x8000u));
  rotateMatrixX(angles[0]);
  rotateMatrixZ(angles[2]);
  calcVector(&kAhead, out);
}

// Drops the axis where the normal is largest, which keeps the projected triangle from collapsing
// to a line. Only the plane's normal is read: p is not checked for lying in the plane.
s32 zbPointInTriangle(const Point3* const* triangle, const Point3* p, const PlaneRecord* plane) {
  const Vector3& n = plane->normal;
  const float ax = n.x < 0.0f ? -n.x : n.x;
  const float ay = n.y < 0.0f ? -n.y : n.y;
  const float az = n.z < 0.0f ? -n.z : n.z;
  if (ax >= ay && ax >= az) return zbPointInTriangleYZ(triangle, p, n.x);
  if (ay >= az) return zbPointInTriangleXZ(triangle, p, n.y);
  return zbPointInTriangleXY(triangle, p, n.z);
}

// The order of the two coordinates in each projection matters: swapping them would flip the sign
// of the edge test against the normal.
s32 zbPointInTriangleYZ(const Point3* const* triangle, const Point3* p, float normalX) {
  return pointInProjectedTriangle<&Point3::z, &Point3::y>(triangle, p, normalX);
}

s32 zbPointInTriangleXZ(const Point3* const* triangle, const Point3* p, float normalY) {
  return pointInProjectedTriangle<&Point3::x, &Point3::z>(triangle, p, normalY);
}

s32 zbPointInTriangleXY(const Point3* const* triangle, const Point3* p, float normalZ) {
  return pointInProjectedTriangle<&Point3::y, &Point3::x>(triangle, p, normalZ);
}

s32 zbPointInLineSegment(const Point3* p, const Point3* b, const Point3* q) {
  LogUnimplemented("zbPointInLineSegment");
  return dot(sub(*p, *q), sub(*b, *q)) <= 0.0f ? 1 : 0;
}

// The console kept intermediate results in floating-point registers; nothing here needs storing.
void zbStoreFR() {}

u32 zbSwap32(u32 value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

// The shift works on a promoted int, so the cast must drop the bits above 16: 0x1234 becomes
// 0x123412, then 0x3412.
u16 zbSwap16(u16 value) { return static_cast<u16>((value >> 8) | (value << 8)); }

// A place the frame passes call at fixed points, kept for timing marks.
void asmMarker() {}
