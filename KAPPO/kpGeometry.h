// The graphics library's 3D geometry: distances between points, lines and planes, intersections,
// parallelism, plane normals, and the yes-or-no overlap tests between spheres, capsules and boxes that the
// collision pass runs on its shapes. Pure functions of their arguments.
//
// Two tolerances recur: 5e-5 for zero and equality, 0.99995 for parallel directions. Box tests expect
// convex boxes with their corners in the order BoxCorners gives.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

// Bounds.
void kpBoxBounds(const BoxCorners* corners, Point3* min, Point3* max);
void kpSphereBounds(const SphereRecord* sphere, Point3* min, Point3* max);
void kpCapsuleBounds(const CapsuleRecord* capsule, Point3* min, Point3* max);
// 1 when on every axis the two lengths add up to more than the span of both (boxes only touching do not
// overlap).
s32 kpBoxOverlap(const Point3* min1, const Point3* max1, const Point3* min2, const Point3* max2);

// Distances; each is 0 when its square is below 5e-5. Out points may be null.
float kpDistancePointPoint(const Point3* a, const Point3* b);
float kpDistanceLinePoint(const Point3* point, const LineRecord* line, Point3* foot);
float kpDistancePlanePoint(const Point3* point, const PlaneRecord* plane, Point3* foot);
// Nearest points of two lines; written only when both pointers are given.
float kpDistanceLineLine(const LineRecord* line1, const LineRecord* line2, Point3* onLine1, Point3* onLine2);

// Normals, not made unit: (p1 - p0) x (p2 - p0) of three consecutive points, and (c - a) x (b - a), the
// opposite orientation for the same order.
void kpPlaneNormalTriangle(const Point3* points, Vector3* normal);
void kpPlaneNormalPoints(const Point3* a, const Point3* b, const Point3* c, Vector3* normal);

s32 kpIsParallelLines(const LineRecord* line1, const LineRecord* line2);
s32 kpIsParallelLinePlane(const LineRecord* line, const PlaneRecord* plane);
s32 kpIsParallelPlanes(const PlaneRecord* plane1, const PlaneRecord* plane2);

// Parallel: out := the foot of the line's point on the plane, returns the line's distance from the plane.
// Otherwise out := the crossing point, returns 0. out may be null.
float kpIntersectLinePlane(const LineRecord* line, const PlaneRecord* plane, Point3* out);
// Parallel: out zeroed, returns the planes' distance. Otherwise out := the common line (direction the
// cross product of the normals), returns 0. out may be null.
float kpIntersectPlanes(const PlaneRecord* plane1, const PlaneRecord* plane2, LineRecord* out);

// 2D area of the triangle a, b, c.
float kpTriangleArea2D(const Point2* a, const Point2* b, const Point2* c);
// Quads are four points each. 1 when a corner of the smaller quad lies in the larger one.
s32 kpQuadContains2D(const Point2* quad1, const Point2* quad2);
// 4 when kpQuadContains2D holds for the (x, y) projections, plus 2 for (x, z), plus 1 for (y, z).
s32 kpQuadOverlapMask(const Point3* quad1, const Point3* quad2);
// 1 when in each of the (x, y), (x, z) and (y, z) projections an edge of one quad crosses an edge of the
// other or kpQuadContains2D holds.
s32 kpQuadOverlap3D(const Point3* quad1, const Point3* quad2);

// Overlap tests: 1 for overlap, 0 otherwise.
s32 kpCollisionCheckSS(const SphereRecord* sphere1, const SphereRecord* sphere2);
// Only the bounds: the corners' bounds against the sphere's cube.
s32 kpCollisionCheckBSBounds(const BoxCorners* box, const SphereRecord* sphere);
s32 kpCollisionCheckBS(const BoxCorners* box, const SphereRecord* sphere);
s32 kpCollisionCheckSC(const SphereRecord* sphere, const CapsuleRecord* capsule);
s32 kpCollisionCheckCC(const CapsuleRecord* capsule1, const CapsuleRecord* capsule2);
s32 kpCollisionCheckBC(const BoxCorners* box, const CapsuleRecord* capsule);
s32 kpCollisionCheckBB(const BoxCorners* box1, const BoxCorners* box2);
