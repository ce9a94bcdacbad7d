#include "OTHERS/asmfuncs.h"

// Not yet built: the bounding-volume tests and the portable vector routines come with the game-geometry
// issue. Until then every test answers "outside" and every routine leaves its output alone.
s32 pointInPlaneVolume(const Point3*, const PlaneVolume*) { return 0; }
s32 pointInBox(const Point3*, const AxisBox*) { return 0; }
s32 sphereInBox(const SphereRecord*, const AxisBox*) { return 0; }
void sphereCopy(const SphereRecord* source, SphereRecord* destination) { *destination = *source; }
void cornersBoundingSphere(const Point3*, SphereRecord*) {}
void capsuleBoundingSphere(const CapsuleRecord*, SphereRecord*) {}
void pointBoxCodes(const Point3*, const AxisBox*, s32*) {}
s32 segmentBoxTest(const Point3*, const Point3*, const AxisBox*) { return 0; }
s32 zbAngleApproach(s32, s32 b, s32) { return b; }
s32 zbVectorAngle(const Vector3*, const Vector3*) { return 0; }
void asmEnemyLibCalcVector(const s32*, Vector3*) {}
s32 zbPointInTriangle(const Point3* const*, const Point3*, const PlaneRecord*) { return 0; }
s32 zbPointInTriangleYZ(const Point3* const*, const Point3*, float) { return 0; }
s32 zbPointInTriangleXZ(const Point3* const*, const Point3*, float) { return 0; }
s32 zbPointInTriangleXY(const Point3* const*, const Point3*, float) { return 0; }
s32 zbPointInLineSegment(const Point3*, const Point3*, const Point3*) { return 0; }
void zbStoreFR() {}
u32 zbSwap32(u32 value) { return value; }
u16 zbSwap16(u16 value) { return value; }
void asmMarker() {}
