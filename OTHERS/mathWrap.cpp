#include "OTHERS/mathWrap.h"

#include <cmath>

#include "HOST/base/report.h"
#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/asmfuncs.h"

namespace {

// 0x10000 / (2 pi) as the game writes it.
constexpr float kUnitsPerRadian = 65536.0f * 0.15915497620314795f;

// 0: the sine-table bisection; nonzero: the arc tangent.
s32 angleMode = 0;

// The angle in [0, 0x4000] whose table sine is s, by bisection; the last midpoint taken.
s32 tableAsin(float s) {
  s32 low = 0, high = 0x4000, mid = 0;
  while (high - low != 1) {
    mid = low + (high - low) / 2;
    const float m = kpSin(mid);
    if (m == s) break;
    if (s < m)
      high = mid;
    else
      low = mid;
  }
  return mid;
}

}  // namespace

void unitMatrix() { kpUnitMatrix(nullptr); }
void pushMatrix() { kpPushMatrixEx(); }
void popMatrix() { kpPopMatrixEx(); }
void pushUnitMatrix() {
  kpPushMatrixEx();
  kpUnitMatrix(nullptr);
}
ScopedMatrix::ScopedMatrix(bool unit) : pushed_(ZT_CHECK_TEXT(kpPushMatrixEx() != 0, "matrix stack full")) {
  if (!pushed_) kpGetMatrix(&saved_);
  if (unit) kpUnitMatrix(nullptr);
}

ScopedMatrix::~ScopedMatrix() {
  if (pushed_)
    kpPopMatrixEx();
  else
    kpSetMatrix(nullptr, &saved_);
}

void rotateMatrixXYZ(s32 x, s32 y, s32 z) { kpRotateXYZ(nullptr, x, y, z); }
void rotateMatrixVec(const s32* angles) { kpRotate(angles, 0); }
void rotateMatrixX(s32 angle) { kpRotateX(nullptr, angle); }
void rotateMatrixY(s32 angle) { kpRotateY(nullptr, angle); }
void rotateMatrixZ(s32 angle) { kpRotateZ(nullptr, angle); }
void translateMatrixVec(const Point3* t) { kpTranslateV(t); }
void translateMatrix(float x, float y, float z) { kpTranslate(nullptr, x, y, z); }
void translateMatrixX(float d) { kpTranslateX(nullptr, d); }
void translateMatrixY(float d) { kpTranslateY(nullptr, d); }
void translateMatrixZ(float d) { kpTranslateZ(nullptr, d); }
void scaleMatrixVec(const Vector3* s) { kpScaleV(s); }
void scaleMatrix(float x, float y, float z) { kpScale(nullptr, x, y, z); }
void scaleMatrixX(float s) { kpScaleX(nullptr, s); }
void scaleMatrixY(float s) { kpScaleY(nullptr, s); }
void scaleMatrixZ(float s) { kpScaleZ(nullptr, s); }

void calcPoint(const Point3* p, Point3* out) { kpCalcPoint(nullptr, p, out); }
void calcPoints(const Point3* in, Point3* out, s32 count) { kpCalcPoints(nullptr, in, out, count); }
void calcVector(const Vector3* v, Vector3* out) { kpCalcVector(nullptr, v, out); }
void calcVectors(const Vector3* in, Vector3* out, s32 count) { kpCalcVectors(nullptr, in, out, count); }

float mathSqrt(float x) { return kpSqrt(x); }
float mathInvSqrt(float x) { return kpInvSqrt(x); }
float calcInnerProduct(const Vector3* a, const Vector3* b) { return kpDotProduct(a, b); }
float calcOuterProduct(const Vector3* a, const Vector3* b, Vector3* out) { return kpCrossProduct(a, b, out); }
float normalizeVector(Vector3* v) { return kpUnitVector(v); }
float calcDistance(const Point3* a, const Point3* b) { return kpDistancePointPoint(a, b); }
float calcLinePointDistance(const Point3* p, const LineRecord* line, Point3* nearest) {
  return kpDistanceLinePoint(p, line, nearest);
}
float calcPlanePointDistance(const Point3* p, const PlaneRecord* plane, Point3* foot) {
  return kpDistancePlanePoint(p, plane, foot);
}
float calcLineLineDistance(const LineRecord* a, const LineRecord* b, Point3* onA, Point3* onB) {
  return kpDistanceLineLine(a, b, onA, onB);
}

s32 calcLinePlaneIntersection(const LineRecord* line, const PlaneRecord* plane, Point3* out) {
  // The library answers the line's distance from the plane when they are parallel, which is 0 for a
  // line lying in the plane; callers need "parallel" for that line too (a segment in a triangle's plane
  // must not cross it).
  kpIntersectLinePlane(line, plane, out);
  return kpIsParallelLinePlane(line, plane) ? 1 : 0;
}

void calcPlaneNormal(const Point3* a, const Point3* b, const Point3* c, Vector3* normal) {
  kpPlaneNormalPoints(a, b, c, normal);
}
void calcTriangleNormal(const Point3* points, Vector3* normal) { kpPlaneNormalTriangle(points, normal); }
s32 checkSphereSphere(const SphereRecord* a, const SphereRecord* b) { return kpCollisionCheckSS(a, b); }
s32 checkParallelLines(const LineRecord* a, const LineRecord* b) { return kpIsParallelLines(a, b); }
s32 checkParallelLinePlane(const LineRecord* line, const PlaneRecord* plane) {
  return kpIsParallelLinePlane(line, plane);
}
s32 checkParallelPlanes(const PlaneRecord* a, const PlaneRecord* b) { return kpIsParallelPlanes(a, b); }
s32 checkPointInTriangle(const Point3* const* triangle, const Point3* p, const PlaneRecord* plane) {
  return zbPointInTriangle(triangle, p, plane);
}
s32 checkPointInTriangleYZ(const Point3* const* triangle, const Point3* p, float normalX) {
  return zbPointInTriangleYZ(triangle, p, normalX);
}
s32 checkPointInTriangleXZ(const Point3* const* triangle, const Point3* p, float normalY) {
  return zbPointInTriangleXZ(triangle, p, normalY);
}
s32 checkPointInTriangleXY(const Point3* const* triangle, const Point3* p, float normalZ) {
  return zbPointInTriangleXY(triangle, p, normalZ);
}
s32 checkPointInLineSegment(const Point3* p, const Point3* b, const Point3* q) { return zbPointInLineSegment(p, b, q); }

s32 calcAcosAngle(float cosine) {
  // A cosine made of rounded lengths (two parallel vectors) may lie just beyond 1; its angle is 0, not
  // the arc cosine's NaN turned into an integer.
  if (cosine > 1.0f) cosine = 1.0f;
  if (cosine < -1.0f) cosine = -1.0f;
  return static_cast<s32>(std::acos(cosine) * kUnitsPerRadian);
}

s32 calcAngle2D(float y, float x) {
  if (angleMode != 0) {
    if (x == 0.0f && y == 0.0f) return 0x4000;
    return static_cast<s32>(std::atan2(y, x) * kUnitsPerRadian);
  }
  if (x == 0.0f) return y < 0.0f ? -0x4000 : 0x4000;
  if (y == 0.0f) return x >= 0.0f ? 0 : 0x8000;
  const float s = std::fabs(y) * kpInvSqrt(x * x + y * y);
  const s32 a = tableAsin(s);
  if (x > 0.0f) return y > 0.0f ? a : -a;
  // The left half-plane is measured from 0x7FFF, one unit short of the half turn.
  return y > 0.0f ? 0x7FFF - a : a - 0x7FFF;
}

void calcAngleSetMode(s32 mode) { angleMode = mode; }
