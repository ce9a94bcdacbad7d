// The game's short routines over the graphics library's matrix stack and math: each works on the
// current matrix where the library routine takes one, and fixes the library's optional arguments the
// way the game always uses them. Angles are s32 in 16-bit units (0x10000 a full turn).
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

// Matrix stack.
void unitMatrix();
void pushMatrix();
void popMatrix();
// Push, then the new top becomes the identity.
void pushUnitMatrix();

// One matrix level for a scope: pushed on entry (loaded with the identity when asked) and popped on
// exit. On a full stack (reported) the current matrix is kept aside and put back instead, so that the
// exit never takes the caller's level with it.
class ScopedMatrix {
 public:
  explicit ScopedMatrix(bool unit = false);
  ~ScopedMatrix();
  ScopedMatrix(const ScopedMatrix&) = delete;
  ScopedMatrix& operator=(const ScopedMatrix&) = delete;

 private:
  bool pushed_;
  Matrix44 saved_;
};
// A point turns about X first, then Y, then Z.
void rotateMatrixXYZ(s32 x, s32 y, s32 z);
// angles[0..2] = x, y, z in X, Y, Z order.
void rotateMatrixVec(const s32* angles);
void rotateMatrixX(s32 angle);
void rotateMatrixY(s32 angle);
void rotateMatrixZ(s32 angle);
void translateMatrixVec(const Point3* t);
void translateMatrix(float x, float y, float z);
void translateMatrixX(float d);
void translateMatrixY(float d);
void translateMatrixZ(float d);
void scaleMatrixVec(const Vector3* s);
void scaleMatrix(float x, float y, float z);
void scaleMatrixX(float s);
void scaleMatrixY(float s);
void scaleMatrixZ(float s);

// Through the current matrix; in and out may be the same.
void calcPoint(const Point3* p, Point3* out);
void calcPoints(const Point3* in, Point3* out, s32 count);
void calcVector(const Vector3* v, Vector3* out);
void calcVectors(const Vector3* in, Vector3* out, s32 count);

// Scalars and vectors.
// sqrt(x), and -sqrt(-x) for negative x.
float mathSqrt(float x);
float mathInvSqrt(float x);
float calcInnerProduct(const Vector3* a, const Vector3* b);
// out := a x b; returns the length of out.
float calcOuterProduct(const Vector3* a, const Vector3* b, Vector3* out);
// Normalises in place; returns the former length.
float normalizeVector(Vector3* v);
float calcDistance(const Point3* a, const Point3* b);
float calcLinePointDistance(const Point3* p, const LineRecord* line, Point3* nearest);
float calcPlanePointDistance(const Point3* p, const PlaneRecord* plane, Point3* foot);
float calcLineLineDistance(const LineRecord* a, const LineRecord* b, Point3* onA, Point3* onB);
// Nonzero for every line parallel to the plane, one lying in it included; else 0 with out the crossing.
s32 calcLinePlaneIntersection(const LineRecord* line, const PlaneRecord* plane, Point3* out);
// (c - a) x (b - a), not normalised.
void calcPlaneNormal(const Point3* a, const Point3* b, const Point3* c, Vector3* normal);
// Of three consecutive points.
void calcTriangleNormal(const Point3* points, Vector3* normal);
s32 checkSphereSphere(const SphereRecord* a, const SphereRecord* b);
s32 checkParallelLines(const LineRecord* a, const LineRecord* b);
s32 checkParallelLinePlane(const LineRecord* line, const PlaneRecord* plane);
s32 checkParallelPlanes(const PlaneRecord* a, const PlaneRecord* b);
// A triangle is three pointers to its vertices.
s32 checkPointInTriangle(const Point3* const* triangle, const Point3* p, const PlaneRecord* plane);
s32 checkPointInTriangleYZ(const Point3* const* triangle, const Point3* p, float normalX);
s32 checkPointInTriangleXZ(const Point3* const* triangle, const Point3* p, float normalY);
s32 checkPointInTriangleXY(const Point3* const* triangle, const Point3* p, float normalZ);
s32 checkPointInLineSegment(const Point3* p, const Point3* b, const Point3* q);

// Angles.
// acos(x) in 16-bit units, truncated toward zero; x is held to [-1, 1] first.
s32 calcAcosAngle(float cosine);
// The angle of the vector (x, y); 0x4000 for (0, 0).
s32 calcAngle2D(float y, float x);
// 0: calcAngle2D bisects the sine table; nonzero: it uses the arc tangent.
void calcAngleSetMode(s32 mode);
