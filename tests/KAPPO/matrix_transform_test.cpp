/*
 * Compares the matrix operations with double-precision reference matrices built from geometry.
 * Points are row vectors, so a new transform is multiplied on the left and acts before those
 * already in the matrix; the expected products are written in that order throughout. Many checks
 * start from ref::Busy(), whose unusual fourth column exposes code that updates just three
 * columns. Functions given a null matrix use the current stack level, which the fixture sets to
 * the identity before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "KAPPO/kpMatrix.h"
#include "matrix_reference.h"

namespace {

// Sine-table values are good to about 1e-6; products of a few of them on values near 10 keep within this.
constexpr double kTableTolerance = 2e-5;

class MatrixTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kpInitMatrix(buffer_, 32, 0);
    // Initialisation leaves x and y flipped in the base level; without this step, the checks on
    // the current matrix would see that flip.
    kpUnitMatrix(nullptr);
  }
  // Passes the matrix explicitly, so the result does not depend on the stack.
  static Point3 Apply(const Matrix44& m, Point3 p) {
    Point3 out;
    kpCalcPoint(&m, &p, &out);
    return out;
  }
  Matrix44 buffer_[32];
};

struct QuarterTurnCase {
  const char* name;
  // A function pointer lets one test body serve the rotations about all three axes.
  Matrix44* (*rotate)(Matrix44*, s32);
  s32 angle;
  Point3 in;
  Point3 out;
};

void PrintTo(const QuarterTurnCase& c, std::ostream* os) { *os << c.name; }

class QuarterTurnTest : public MatrixTransformTest, public ::testing::WithParamInterface<QuarterTurnCase> {};

TEST_P(QuarterTurnTest, TurnsTheAxesRightHanded) {
  const QuarterTurnCase& c = GetParam();
  Matrix44 m;
  // A local matrix is not initialised by its declaration, and the rotation multiplies into
  // whatever is there.
  kpUnitMatrix(&m);
  c.rotate(&m, c.angle);
  EXPECT_TRUE(ref::Near(Apply(m, c.in), c.out, 1e-6)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Axes, QuarterTurnTest,
    ::testing::Values(QuarterTurnCase{"X: Y to Z", kpRotateX, 0x4000, {0, 1, 0}, {0, 0, 1}},
                      QuarterTurnCase{"X: Z to -Y", kpRotateX, 0x4000, {0, 0, 1}, {0, -1, 0}},
                      QuarterTurnCase{"Y: Z to X", kpRotateY, 0x4000, {0, 0, 1}, {1, 0, 0}},
                      QuarterTurnCase{"Y: X to -Z", kpRotateY, 0x4000, {1, 0, 0}, {0, 0, -1}},
                      QuarterTurnCase{"Z: X to Y", kpRotateZ, 0x4000, {1, 0, 0}, {0, 1, 0}},
                      QuarterTurnCase{"Z half turn", kpRotateZ, 0x8000, {1, 2, 3}, {-1, -2, 3}},
                      QuarterTurnCase{"Z back a quarter", kpRotateZ, -0x4000, {1, 0, 0}, {0, -1, 0}},
                      QuarterTurnCase{"only the low 16 bits count", kpRotateZ, 0x7FFF4000, {1, 0, 0}, {0, 1, 0}},
                      QuarterTurnCase{"full turn", kpRotateX, 0x10000, {1, 2, 3}, {1, 2, 3}}));

TEST_F(MatrixTransformTest, SingleAxisRotationsMatchTheGeometryAtAnyAngle) {
  const Matrix44 start = ref::Busy();
  for (s32 angle : {0x0123, 0x1800, 0x2AAA, 0x5555, 0x9001, 0xE3F7, -0x3000}) {
    Matrix44 m = start;
    kpRotateX(&m, angle);
    // The rotation stands on the left of the starting matrix because it acts first. Radians()
    // keeps the low 16 bits, so -0x3000 is compared as 0xD000, the same direction.
    EXPECT_TRUE(ref::Near(m, ref::Mul(ref::RotX(ref::Radians(angle)), ref::FromKp(start)), 1e-4)) << angle;
    m = start;
    kpRotateY(&m, angle);
    EXPECT_TRUE(ref::Near(m, ref::Mul(ref::RotY(ref::Radians(angle)), ref::FromKp(start)), 1e-4)) << angle;
    m = start;
    kpRotateZ(&m, angle);
    EXPECT_TRUE(ref::Near(m, ref::Mul(ref::RotZ(ref::Radians(angle)), ref::FromKp(start)), 1e-4)) << angle;
  }
}

TEST_F(MatrixTransformTest, EachNewTransformActsOnPointsBeforeTheExistingOnes) {
  // Translate, then rotate: the point is turned first, then moved.
  kpTranslate(nullptr, 10.0f, 0.0f, 0.0f);
  kpRotateY(nullptr, 0x4000);
  // (1, 0, 0) turns to (0, 0, -1) and then moves to (10, 0, -1). In the other order it would move
  // to (11, 0, 0) and end at (0, 0, -11).
  EXPECT_TRUE(ref::Near(Apply(*kpMatrixStack().current, {1, 0, 0}), {10, 0, -1}, 1e-6));
  EXPECT_TRUE(ref::Near(Apply(*kpMatrixStack().current, {0, 0, 0}), {10, 0, 0}, 0.0));

  // Rotate, then scale: the point is scaled first.
  Matrix44 m;
  kpUnitMatrix(&m);
  kpRotateZ(&m, 0x4000);
  kpScale(&m, 2.0f, 1.0f, 1.0f);
  // Scaling first gives (2, 0, 0), which the quarter turn takes to (0, 2, 0). Turning first would
  // leave (0, 1, 0), untouched by the x scale.
  EXPECT_TRUE(ref::Near(Apply(m, {1, 0, 0}), {0, 2, 0}, 1e-6));

  // m := a x m: a acts first.
  Matrix44 a, b;
  kpUnitMatrix(&a);
  kpTranslate(&a, 0.0f, 5.0f, 0.0f);
  kpUnitMatrix(&b);
  kpRotateZ(&b, 0x4000);
  kpMultiMatrix(&b, &a);
  // The origin moves to (0, 5, 0) by a, and the quarter turn in b then takes it to (-5, 0, 0).
  EXPECT_TRUE(ref::Near(Apply(b, {0, 0, 0}), {-5, 0, 0}, 1e-6));
}

TEST_F(MatrixTransformTest, MultiplyMatchesTheReferenceProductEvenInPlace) {
  Matrix44 m = ref::Busy();
  Matrix44 a;
  for (int i = 0; i < 16; ++i) a.m[i] = static_cast<float>((i * 7) % 5) - 1.5f;
  // Has to be computed before the call, which overwrites m with the product.
  const ref::Mat expected = ref::Mul(ref::FromKp(a), ref::FromKp(m));
  kpMultiMatrix(&m, &a);
  EXPECT_TRUE(ref::Near(m, expected, 1e-5));

  Matrix44 square = a;
  const ref::Mat expectedSquare = ref::Mul(ref::FromKp(a), ref::FromKp(a));
  // With the same matrix as target and factor, writing elements as they are computed would spoil
  // the ones still to be read.
  kpMultiMatrix(&square, &square);
  EXPECT_TRUE(ref::Near(square, expectedSquare, 1e-5));
}

TEST_F(MatrixTransformTest, TranslateAndScaleCarryTheFourthColumn) {
  const Matrix44 start = ref::Busy();
  Matrix44 m = start;
  kpTranslate(&m, 2.0f, -3.0f, 0.5f);
  EXPECT_TRUE(ref::Near(m, ref::Mul(ref::Translation(2, -3, 0.5), ref::FromKp(start)), 1e-5));
  m = start;
  // Translations along separate axes commute and add up, so the three calls must match the single
  // one above.
  kpTranslateX(&m, 2.0f);
  kpTranslateY(&m, -3.0f);
  kpTranslateZ(&m, 0.5f);
  EXPECT_TRUE(ref::Near(m, ref::Mul(ref::Translation(2, -3, 0.5), ref::FromKp(start)), 1e-5));

  m = start;
  kpScale(&m, 2.0f, -1.0f, 0.5f);
  EXPECT_TRUE(ref::Near(m, ref::Mul(ref::Scaling(2, -1, 0.5), ref::FromKp(start)), 1e-6));
  m = start;
  kpScaleY(&m, -1.0f);
  // Only signs change here, so no rounding is allowed for.
  EXPECT_TRUE(ref::Near(m, ref::Mul(ref::Scaling(1, -1, 1), ref::FromKp(start)), 0.0));

  kpSetMatrix(nullptr, &start);
  const Vector3 t = {1, 2, 3}, s = {3, 2, 1};
  kpTranslateV(&t);
  kpScaleV(&s);
  // The scale was called last, so it stands leftmost and the translation is not scaled by it.
  const ref::Mat both = ref::Mul(ref::Scaling(3, 2, 1), ref::Mul(ref::Translation(1, 2, 3), ref::FromKp(start)));
  EXPECT_TRUE(ref::Near(*kpMatrixStack().current, both, 1e-5));
}

TEST_F(MatrixTransformTest, RotationOrdersTurnPointsInTheirNamedOrder) {
  const Matrix44 start = ref::Busy();
  const s32 ax = 0x1234, ay = 0x5678, az = 0x9ABC;
  const double x = ref::Radians(ax), y = ref::Radians(ay), z = ref::Radians(az);
  Matrix44 m = start;
  kpRotateXYZ(&m, ax, ay, az);
  // The leftmost factor acts first: X, then Y, then Z.
  const ref::Mat xyz = ref::Mul(ref::RotX(x), ref::Mul(ref::RotY(y), ref::Mul(ref::RotZ(z), ref::FromKp(start))));
  EXPECT_TRUE(ref::Near(m, xyz, 1e-4));

  m = start;
  // The arguments stay in x, y, z order although the turn about Z is applied first.
  kpRotateZXY(&m, ax, ay, az);
  const ref::Mat zxy = ref::Mul(ref::RotZ(z), ref::Mul(ref::RotX(x), ref::Mul(ref::RotY(y), ref::FromKp(start))));
  EXPECT_TRUE(ref::Near(m, zxy, 1e-4));

  const s32 angles[3] = {ax, ay, az};
  kpSetMatrix(nullptr, &start);
  kpRotate(angles, 0);
  EXPECT_TRUE(ref::Near(*kpMatrixStack().current, xyz, 1e-4));
  kpSetMatrix(nullptr, &start);
  // The flag 0x20 selects the Z, X, Y order and 0 selects X, Y, Z; the angle array is laid out as
  // x, y, z in both cases. The current matrix is set back first, since kpRotate multiplies into
  // it.
  kpRotate(angles, 0x20);
  EXPECT_TRUE(ref::Near(*kpMatrixStack().current, zxy, 1e-4));
}

TEST_F(MatrixTransformTest, ZeroAnglesLeaveTheMatrixBitForBit) {
  // Negative zeros and a NaN would not survive a turn by a zero angle.
  Matrix44 m = ref::Busy();
  m.m[1] = -0.0f;
  m.m[6] = -0.0f;
  m.m[9] = std::numeric_limits<float>::quiet_NaN();
  const Matrix44 before = m;
  kpRotateXYZ(&m, 0, 0, 0);
  // Bytes are compared because a float comparison would take -0.0 for 0.0 and would find the NaN
  // unequal to itself. Passing requires a zero angle to be skipped, not multiplied through.
  EXPECT_EQ(std::memcmp(&m, &before, sizeof(m)), 0);
  kpRotateZXY(&m, 0, 0, 0);
  EXPECT_EQ(std::memcmp(&m, &before, sizeof(m)), 0);
}

TEST_F(MatrixTransformTest, AxisRotationMatchesRodrigues) {
  const double r3 = 1.0 / std::sqrt(3.0);
  // The reference formula needs unit axes, so each row has length 1, such as 0.36 + 0.64. Both
  // directions of each coordinate axis are included, along with axes that have one zero component
  // and ones that have none.
  const double axes[][3] = {{1, 0, 0},     {-1, 0, 0},     {0, 1, 0},      {0, -1, 0},   {0, 0, 1},     {0, 0, -1},
                            {0, 0.6, 0.8}, {0.6, 0, -0.8}, {0.8, -0.6, 0}, {r3, r3, r3}, {-r3, r3, -r3}};
  const Matrix44 start = ref::Busy();
  for (const auto& k : axes) {
    for (s32 angle : {0x4000, 0x1555, 0xC100}) {
      const Vector3 axis = {static_cast<float>(k[0]), static_cast<float>(k[1]), static_cast<float>(k[2])};
      Matrix44 m = start;
      kpRotateAxis(&m, &axis, angle);
      const ref::Mat expected = ref::Mul(ref::RotAxis(k[0], k[1], k[2], ref::Radians(angle)), ref::FromKp(start));
      EXPECT_TRUE(ref::Near(m, expected, 1e-4)) << "axis " << k[0] << " " << k[1] << " " << k[2] << " angle " << angle;
    }
  }
}

// p is a point on the plane and d its unit normal; the reference reflection is correct only when d
// has length 1.
struct MirrorCase {
  const char* name;
  double p[3];
  double d[3];
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class MirrorTest : public MatrixTransformTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MirrorTest, ReflectsInThePlane) {
  const MirrorCase& c = GetParam();
  // The function takes six floats in a row, the point first and then the normal.
  const float plane[6] = {static_cast<float>(c.p[0]), static_cast<float>(c.p[1]), static_cast<float>(c.p[2]),
                          static_cast<float>(c.d[0]), static_cast<float>(c.d[1]), static_cast<float>(c.d[2])};
  Matrix44 m;
  kpUnitMatrix(&m);
  // Starting from a translation shows the order as well: with the "z offset" plane at z = 2, the
  // point (0, 0, 5) reflects to (0, 0, -1) and only then moves to (1, -2, 2).
  kpTranslate(&m, 1.0f, -2.0f, 3.0f);
  const ref::Mat start = ref::FromKp(m);
  kpMirrorMatrix(&m, plane);
  // Angles are kept to 1/65536 of a turn, so points some units from the plane move by up to about 1e-3.
  EXPECT_TRUE(ref::Near(m, ref::Mul(ref::Mirror(c.p, c.d), start), 3e-3)) << c.name;
  EXPECT_TRUE(std::isfinite(m.m[0]) && std::isfinite(m.m[5]) && std::isfinite(m.m[10])) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Planes, MirrorTest,
                         ::testing::Values(MirrorCase{"z through origin", {0, 0, 0}, {0, 0, 1}},
                                           MirrorCase{"z offset", {0, 0, 2}, {0, 0, 1}},
                                           // Along X the first angle is 0/0; it must come out as 0.
                                           MirrorCase{"x axis", {3, 0, 0}, {1, 0, 0}},
                                           MirrorCase{"minus x axis", {3, 1, 0}, {-1, 0, 0}},
                                           MirrorCase{"y axis", {0, -1, 0}, {0, 1, 0}},
                                           MirrorCase{"minus y axis", {0, 1, 5}, {0, -1, 0}},
                                           MirrorCase{"minus z axis", {1, 1, 1}, {0, 0, -1}},
                                           MirrorCase{"slanted", {1, 2, 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}},
                                           // Normals with negative z are the same planes seen from the other side.
                                           MirrorCase{"slanted, negative z", {0, 1, 0}, {0, 0.6, -0.8}},
                                           MirrorCase{"slanted, all negative", {2, 0, -1}, {-0.48, -0.6, -0.64}}));

TEST_F(MatrixTransformTest, DeterminantByCofactors) {
  EXPECT_FLOAT_EQ(kpDeterminant(kpMatrixStack().current), 1.0f);
  const Matrix44 diag = ref::ToKp(ref::Scaling(2, 3, 4));
  EXPECT_FLOAT_EQ(kpDeterminant(&diag), 24.0f);
  // Worked by hand: expansion along the first row gives 1*3 - 2*(-4) + 0*m02 - 1*2 = 9.
  const Matrix44 m = {{1, 2, 0, 1, 0, 1, 1, 0, 2, 0, 1, 1, 0, 1, 0, 2}};
  EXPECT_FLOAT_EQ(kpDeterminant(&m), 9.0f);
  Matrix44 swapped = m;
  // Sixteen bytes are one row of four floats. Exchanging two rows reverses the sign of a
  // determinant, hence -9 below.
  std::memcpy(&swapped.m[0], &m.m[4], 16);
  std::memcpy(&swapped.m[4], &m.m[0], 16);
  EXPECT_FLOAT_EQ(kpDeterminant(&swapped), -9.0f);
  kpSetMatrix(nullptr, &m);
  EXPECT_FLOAT_EQ(kpDeterminant(nullptr), 9.0f);
}

TEST_F(MatrixTransformTest, InverseOfDiagonalAndOfABuiltTransform) {
  Matrix44 d = ref::ToKp(ref::Scaling(2, 2, 2));
  EXPECT_EQ(kpInvertMatrix(&d), 1);
  // Halves are exact in binary, so the tolerance can be 0.
  EXPECT_TRUE(ref::Near(d, ref::Scaling(0.5, 0.5, 0.5), 0.0));

  Matrix44 m;
  kpUnitMatrix(&m);
  kpTranslate(&m, 3.0f, -4.0f, 12.0f);
  kpRotateXYZ(&m, 0x1234, 0x3456, 0x789A);
  kpScale(&m, 2.0f, 0.5f, 3.0f);
  Matrix44 inverse = m;
  // The products below mean nothing without an inverse, so a failure ends the test.
  ASSERT_EQ(kpInvertMatrix(&inverse), 1);
  Matrix44 product = m;
  // Gives inverse x m, and the second product gives m x inverse. Both must be the identity, which
  // also catches an inverse built with rows and columns confused.
  kpMultiMatrix(&product, &inverse);
  EXPECT_TRUE(ref::Near(product, ref::Identity(), 1e-5));
  product = inverse;
  kpMultiMatrix(&product, &m);
  EXPECT_TRUE(ref::Near(product, ref::Identity(), 1e-5));

  // A general matrix, fourth column included.
  Matrix44 g = {{1, 2, 0, 1, 0, 1, 1, 0, 2, 0, 1, 1, 0, 1, 0, 2}};
  Matrix44 gi = g;
  ASSERT_EQ(kpInvertMatrix(&gi), 1);
  kpMultiMatrix(&g, &gi);
  EXPECT_TRUE(ref::Near(g, ref::Identity(), 1e-6));
}

TEST_F(MatrixTransformTest, SingularInverseFillsEveryElementAndFails) {
  Matrix44 m = ref::Busy();
  // A row of zeros makes the determinant exactly 0, free of rounding.
  m.m[4] = m.m[5] = m.m[6] = m.m[7] = 0.0f;
  // A failed inversion overwrites its input, so a caller that still needs the matrix must keep a
  // copy and check the returned 0.
  EXPECT_EQ(kpInvertMatrix(&m), 0);
  for (float e : m.m) EXPECT_EQ(e, 3.4e38f);
}

TEST_F(MatrixTransformTest, TransposeAndClearingParts) {
  const Matrix44 start = ref::Busy();
  Matrix44 m = start;
  kpTransposeMatrix(&m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[4 * i + j], start.m[4 * j + i]);

  m = start;
  kpClearRotation(&m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m.m[4 * i + j], i == j ? 1.0f : 0.0f);
  // The fourth column and the translation row are outside the 3 x 3 part and must come through
  // unchanged.
  for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(m.m[i], start.m[i]) << i;

  m = start;
  kpClearTranslation(&m);
  EXPECT_EQ(m.m[12], 0.0f);
  EXPECT_EQ(m.m[13], 0.0f);
  EXPECT_EQ(m.m[14], 0.0f);
  // Busy() holds 0.25 * 16 - 2 = 2 here, so the reset of the corner element to 1 is visible.
  EXPECT_EQ(m.m[15], 1.0f);
  // The first 48 bytes are the twelve floats of the upper three rows.
  EXPECT_EQ(std::memcmp(&m, &start, 48), 0);
}

TEST_F(MatrixTransformTest, PointsTakeTheTranslationAndVectorsDoNot) {
  kpTranslate(nullptr, 1.0f, 2.0f, 3.0f);
  kpRotateZ(nullptr, 0x4000);
  const Point3 origin = {0, 0, 0};
  Point3 out;
  EXPECT_EQ(kpCalcPoint(nullptr, &origin, &out), &out);
  // A zero point cancels the rotation terms, which leaves exactly the translation row.
  EXPECT_TRUE(ref::Near(out, {1, 2, 3}, 0.0));

  Point3 points[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Each point must be read in full before its slot is written. (1, 0, 0) turns to (0, 1, 0) and
  // moves by (1, 2, 3) to (1, 3, 3).
  kpCalcPoints(nullptr, points, points, 3);  // in place
  EXPECT_TRUE(ref::Near(points[0], {1, 3, 3}, 1e-6));
  EXPECT_TRUE(ref::Near(points[1], {0, 2, 3}, 1e-6));
  EXPECT_TRUE(ref::Near(points[2], {1, 2, 4}, 1e-6));

  Vector3 v = {1, 0, 0};
  kpCalcVector(nullptr, &v, &v);
  EXPECT_TRUE(ref::Near(v, {0, 1, 0}, 1e-6));

  Point3 untouched[2] = {{7, 7, 7}, {8, 8, 8}};
  const Point3 in[2] = {{1, 1, 1}, {2, 2, 2}};
  kpCalcPoints(nullptr, in, untouched, 0);
  // A negative count must behave like 0; turned into an unsigned count it would run far past both
  // arrays.
  kpCalcPoints(nullptr, in, untouched, -5);
  kpCalcVectors(nullptr, in, untouched, -1);
  EXPECT_TRUE(ref::Near(untouched[0], {7, 7, 7}, 0.0));
  EXPECT_TRUE(ref::Near(untouched[1], {8, 8, 8}, 0.0));
}

TEST_F(MatrixTransformTest, NormalisingVectors) {
  // The last argument switches on normalising of transformed vectors. Initialising resets the base
  // level as well, so the identity has to be loaded again afterwards.
  kpInitMatrix(buffer_, 32, 1);
  kpUnitMatrix(nullptr);
  kpScale(nullptr, 2.0f, 2.0f, 2.0f);
  const Vector3 in[4] = {{3, 0, 4}, {0, 0, 0}, {3e38f, 3e38f, 0}, {0, -5, 0}};
  Vector3 out[4];
  kpCalcVectors(nullptr, in, out, 4);
  // The scale makes (6, 0, 8), and dividing by its length 10 gives (0.6, 0, 0.8).
  EXPECT_TRUE(ref::Near(out[0], {0.6f, 0, 0.8f}, 1e-6));
  // The zero vector stays zero here, whereas kpUnitVector turns it into NaN.
  EXPECT_TRUE(ref::Near(out[1], {0, 0, 0}, 0.0));
  // Doubling 3e38 goes beyond the range of float. The vector is expected as NaN throughout, even
  // in z, where the input is 0.
  EXPECT_TRUE(std::isnan(out[2].x) && std::isnan(out[2].y) && std::isnan(out[2].z));
  EXPECT_TRUE(ref::Near(out[3], {0, -1, 0}, 0.0));
  Vector3 one;
  kpCalcVector(nullptr, &in[1], &one);
  EXPECT_TRUE(ref::Near(one, {0, 0, 0}, 0.0));

  kpInitMatrix(buffer_, 32, 0);
  kpUnitMatrix(nullptr);
  kpScale(nullptr, 2.0f, 2.0f, 2.0f);
  kpCalcVector(nullptr, &in[0], &one);
  EXPECT_TRUE(ref::Near(one, {6, 0, 8}, 0.0)) << "without the flag lengths stay";
}

TEST_F(MatrixTransformTest, RandomTransformsMatchTheReference) {
  // The fixed seed repeats the same rounds on each run with a given standard library, so a
  // reported round number can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<s32> angle(-0x20000, 0x20000);
  std::uniform_real_distribution<float> value(-5.0f, 5.0f);
  for (int round = 0; round < 50; ++round) {
    Matrix44 m;
    kpUnitMatrix(&m);
    ref::Mat expected = ref::Identity();
    for (int step = 0; step < 6; ++step) {
      const s32 a = angle(rng);
      // Separate declarators are evaluated in order. Drawing the numbers inside the argument list
      // of a call would leave their order to the compiler.
      const float x = value(rng), y = value(rng), z = value(rng);
      // Six steps run each kind of transform twice, so later ones act on a matrix that already
      // holds the others.
      switch (step % 3) {
        case 0:
          kpTranslate(&m, x, y, z);
          expected = ref::Mul(ref::Translation(x, y, z), expected);
          break;
        case 1:
          // The three angles differ unless a is a special value, which exposes swapped arguments;
          // the reference uses a for X, 3a for Y and -a for Z.
          kpRotateZXY(&m, a, a * 3, -a);
          expected = ref::Mul(ref::RotZ(ref::Radians(-a)),
                              ref::Mul(ref::RotX(ref::Radians(a)), ref::Mul(ref::RotY(ref::Radians(a * 3)), expected)));
          break;
        default:
          kpRotateY(&m, a);
          expected = ref::Mul(ref::RotY(ref::Radians(a)), expected);
          break;
      }
    }
    // Table errors build up over the six steps, so the allowance is ten times the base tolerance,
    // 2e-4.
    ASSERT_TRUE(ref::Near(m, expected, 10 * kTableTolerance)) << "round " << round;
  }
}

}  // namespace
