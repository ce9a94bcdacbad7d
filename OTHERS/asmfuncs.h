// Bounding-volume tests on the game's shape records, and the portable routines that stand in for the
// console's hand-written vector code: angle stepping, vector angles, point-in-triangle, byte swaps.
// Bounds count as inside everywhere. No allocation.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct AxisBox {
  Point3 min;
  Point3 max;
};

// Six planes: a point on each, then the outward normals in the same order. Also loaded data.
struct PlaneVolume {
  Point3 point[6];
  Vector3 normal[6];
};

static_assert(sizeof(AxisBox) == 24 && offsetof(AxisBox, max) == 12);
static_assert(sizeof(PlaneVolume) == 144 && offsetof(PlaneVolume, normal) == 72);

s32 pointInPlaneVolume(const Point3* p, const PlaneVolume* volume);
s32 pointInBox(const Point3* p, const AxisBox* box);
s32 sphereInBox(const SphereRecord* sphere, const AxisBox* box);
void sphereCopy(const SphereRecord* source, SphereRecord* destination);
void cornersBoundingSphere(const Point3* corners, SphereRecord* destination);
void capsuleBoundingSphere(const CapsuleRecord* capsule, SphereRecord* destination);
// Per axis: 0 below the minimum, 2 above the maximum, else 1.
void pointBoxCodes(const Point3* p, const AxisBox* box, s32* codes);
// Nonzero unless some axis rules a crossing of the box out: the ends' codes of one projection at a time
// (x-z, then y-x, then z-y), looked up in the table by the start's region, the bit by the end's region.
extern const u32 segmentBoxTable[9];
s32 segmentBoxTest(const Point3* start, const Point3* end, const AxisBox* box);

// a moved toward b by at most step; not wrapped.
s32 zbAngleApproach(s32 a, s32 b, s32 step);
// The angle between a and b; 0x7FFF beyond a quarter turn.
s32 zbVectorAngle(const Vector3* a, const Vector3* b);
// The unit direction for angles[0..2] = x, y, z.
void asmEnemyLibCalcVector(const s32* angles, Vector3* out);
// A triangle is three pointers to its vertices.
s32 zbPointInTriangle(const Point3* const* triangle, const Point3* p, const PlaneRecord* plane);
s32 zbPointInTriangleYZ(const Point3* const* triangle, const Point3* p, float normalX);
s32 zbPointInTriangleXZ(const Point3* const* triangle, const Point3* p, float normalY);
s32 zbPointInTriangleXY(const Point3* const* triangle, const Point3* p, float normalZ);
// 1 when (p - q) . (b - q) is not positive.
s32 zbPointInLineSegment(const Point3* p, const Point3* b, const Point3* q);
void zbStoreFR();
u32 zbSwap32(u32 value);
u16 zbSwap16(u16 value);
void asmMarker();
