// The graphics library's matrix stack, through which everything drawn is positioned, and its vector and
// scalar math: table trigonometry, sign-keeping roots, vector products, inversion and a Bezier evaluator.
//
// A null Matrix44 argument means the current matrix of the stack; operations that change a matrix
// return the matrix they changed. Each transform is multiplied onto the left (m := T x m), so it acts on
// points before the existing matrix does. Angles are s32 in 16-bit units (0x10000 a full turn) of which
// only the low 16 bits count.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

// The library-wide stack over a buffer that belongs to the caller.
struct MatrixStack {
  s32 depth;          // levels in use; 1 is the base level alone
  Matrix44* current;  // the top level
  s32 limit;          // matrices the buffer holds; pushes stop there
  Matrix44* base;     // first matrix of the buffer, level 1
  s32 normalise;      // non-zero: kpCalcVector and kpCalcVectors return unit vectors
};

// The one stack. Until kpInitMatrix runs it stands on a built-in buffer of 32 levels, so nothing that
// uses it early finds a null current matrix.
MatrixStack& kpMatrixStack();
// Drops back to the base level (depth 1, current = base); the view set-up does this before rebuilding
// the base.
void kpResetMatrixStack();

// Stack.
void kpInitMatrix(Matrix44* buffer, s32 limit, s32 normalise);
s32 kpPushMatrix(const Matrix44* m);
s32 kpPushMatrixEx();
s32 kpPopMatrix(s32 n);
s32 kpPopMatrixEx();
void kpGetMatrix(Matrix44* out);
Matrix44* kpSetMatrix(Matrix44* m, const Matrix44* source);
Matrix44* kpUnitMatrix(Matrix44* m);

// Building a transform.
Matrix44* kpMultiMatrix(Matrix44* m, const Matrix44* a);
Matrix44* kpTranslate(Matrix44* m, float x, float y, float z);
Matrix44* kpTranslateX(Matrix44* m, float d);
Matrix44* kpTranslateY(Matrix44* m, float d);
Matrix44* kpTranslateZ(Matrix44* m, float d);
Matrix44* kpTranslateV(const Vector3* t);
Matrix44* kpScale(Matrix44* m, float sx, float sy, float sz);
Matrix44* kpScaleX(Matrix44* m, float s);
Matrix44* kpScaleY(Matrix44* m, float s);
Matrix44* kpScaleZ(Matrix44* m, float s);
Matrix44* kpScaleV(const Vector3* s);
Matrix44* kpRotateX(Matrix44* m, s32 angle);
Matrix44* kpRotateY(Matrix44* m, s32 angle);
Matrix44* kpRotateZ(Matrix44* m, s32 angle);
// A point turns about X first, then Y, then Z.
Matrix44* kpRotateXYZ(Matrix44* m, s32 ax, s32 ay, s32 az);
// A point turns about Z first, then X, then Y.
Matrix44* kpRotateZXY(Matrix44* m, s32 ax, s32 ay, s32 az);
// The current matrix by angles[0..2] (x, y, z): Z-X-Y order when zxy is non-zero, else X-Y-Z.
Matrix44* kpRotate(const s32* angles, s32 zxy);
// About a unit axis through the origin.
Matrix44* kpRotateAxis(Matrix44* m, const Vector3* axis, s32 angle);
// Reflection in the plane through plane[0..2] with unit normal plane[3..5].
Matrix44* kpMirrorMatrix(Matrix44* m, const float* plane);
// Resets the 3x3 rotation part; the fourth column and row 3 stay.
Matrix44* kpClearRotation(Matrix44* m);
// Row 3 := (0, 0, 0, 1).
Matrix44* kpClearTranslation(Matrix44* m);
Matrix44* kpTransposeMatrix(Matrix44* m);
float kpDeterminant(const Matrix44* m);
// In place; 1, or 0 when singular (every element then 3.4e38).
s32 kpInvertMatrix(Matrix44* m);

// Transforming. in and out may be the same array.
Point3* kpCalcPoint(const Matrix44* m, const Point3* p, Point3* out);
void kpCalcPoints(const Matrix44* m, const Point3* in, Point3* out, s32 count);
// Rows 0 to 2 only, no translation; unit length when the stack's normalise flag is set.
Vector3* kpCalcVector(const Matrix44* m, const Vector3* v, Vector3* out);
void kpCalcVectors(const Matrix44* m, const Vector3* in, Vector3* out, s32 count);

// Vectors.
float kpVectorLength(const Vector3* v);
float kpVectorLengthSq(const Vector3* v);
float kpDotProduct(const Vector3* a, const Vector3* b);
// out := a x b; returns the length of out.
float kpCrossProduct(const Vector3* a, const Vector3* b, Vector3* out);
// v := v / |v|; returns the length before (a zero vector becomes NaN and returns 0).
float kpUnitVector(Vector3* v);
void kpAddVector(Vector3* a, const Vector3* b);
Vector3* kpSubVector(Vector3* a, const Vector3* b);

// Scalars. The sine comes from a quarter-wave table of 1024 steps, interpolated in 16 sub-steps.
float kpSin(s32 angle);
float kpCos(s32 angle);
float kpTan(s32 angle);
// sqrt(x) for x >= 0, -sqrt(-x) for x < 0.
float kpSqrt(float x);
float kpInvSqrt(float x);
// Integer part toward zero, and what is left (with the sign of x).
float kpTrunc(float x);
float kpFraction(float x);
// n over k in 32-bit integers.
s32 kpBinomial(s32 n, s32 k);

// The count argument of kpBezierCurvePoint: its second word points to the number of control points.
struct BezierCountRef {
  s32 word0;
  const s32* count;
};
// out := the Bezier point at t of the control points (Bernstein weights).
void kpBezierCurvePoint(const Point3* points, Point3* out, const BezierCountRef* countRef, float t);
