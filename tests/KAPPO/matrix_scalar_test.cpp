/*
 * Covers the scalar and vector helpers: table-driven sine, cosine and tangent, signed roots,
 * truncation, binomials, Bezier points and basic vector products. Results are compared with the
 * standard math functions, with values worked by hand or, for curves, with a separate de Casteljau
 * evaluation. Angles are integers with 0x10000 to the full turn. The only shared state is the list
 * of recorded reports, which the binomial test clears before it provokes an assertion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KAPPO/kpMatrix.h"
#include "kit/reports.h"
#include "matrix_reference.h"

namespace {

struct SineCase {
  s32 angle;
  float expected;
};

class SineTest : public ::testing::TestWithParam<SineCase> {};

TEST_P(SineTest, ExactAtTheTableEntries) {
  // Exact comparison works because the expected values carry the table's six decimals. Angle 8
  // lies midway between 0 and 0.001534, so linear interpolation gives 0.000767, and 0x7FF8 mirrors
  // it at the other end of the half turn.
  EXPECT_EQ(kpSin(GetParam().angle), GetParam().expected) << GetParam().angle;
}

INSTANTIATE_TEST_SUITE_P(Angles, SineTest,
                         ::testing::Values(SineCase{0, 0.0f}, SineCase{0x4000, 1.0f}, SineCase{0x8000, 0.0f},
                                           SineCase{0xC000, -1.0f}, SineCase{0x10000, 0.0f}, SineCase{-0x4000, -1.0f},
                                           SineCase{0x10, 0.001534f}, SineCase{0x2000, 0.707107f},
                                           // Half way between the first two entries.
                                           SineCase{8, 0.000767f}, SineCase{0x7FF8, 0.000767f},
                                           SineCase{0x8008, -0.000767f}));

TEST(MatrixScalarTest, SineAndCosineFollowTheCircleEverywhere) {
  // The sweep runs from -1.5 to +1.5 turns. The odd step of 37 shares no factor with the table
  // spacing of 0x10, so the angles fall at every offset between entries.
  for (s32 a = -0x18000; a <= 0x18000; a += 37) {
    const double t = ref::Radians(a);
    ASSERT_NEAR(kpSin(a), std::sin(t), 1.5e-6) << a;
    ASSERT_NEAR(kpCos(a), std::cos(t), 1.5e-6) << a;
  }
  EXPECT_EQ(kpCos(0), 1.0f);
  // Cosine is sine a quarter turn on, and 0x7FFFFFFF + 0x4000 wraps to 0x80003FFF. The sum has to
  // be done unsigned, as signed overflow is undefined.
  EXPECT_EQ(kpCos(0x7FFFFFFF), kpSin(static_cast<s32>(0x80003FFF))) << "no overflow at the top of the range";
  EXPECT_NEAR(kpTan(0x2000), 1.0f, 2e-6);
  EXPECT_NEAR(kpTan(0x1000), std::tan(ref::kPi / 8), 2e-6);
  EXPECT_NEAR(kpTan(-0x1000), -std::tan(ref::kPi / 8), 2e-6);
}

TEST(MatrixScalarTest, RootsKeepTheSign) {
  EXPECT_EQ(kpSqrt(4.0f), 2.0f);
  // A negative input gives the root of its magnitude with the sign put back, not NaN.
  EXPECT_EQ(kpSqrt(-4.0f), -2.0f);
  EXPECT_EQ(kpSqrt(0.0f), 0.0f);
  EXPECT_EQ(kpInvSqrt(4.0f), 0.5f);
  EXPECT_EQ(kpInvSqrt(-4.0f), -0.5f);
  // Zero is not caught, so a caller that cannot use infinity has to test for it first.
  EXPECT_EQ(kpInvSqrt(0.0f), std::numeric_limits<float>::infinity());
}

struct TruncCase {
  float x;
  float trunc;
  float fraction;
};

class TruncTest : public ::testing::TestWithParam<TruncCase> {};

// The fraction keeps the sign of the input, so both parts add up to it: -2.5 gives -2 and -0.5.
// The inputs 3.5 and 4.5 tell truncation from rounding to even, and 1e10 is too large to pass
// through a 32-bit integer.
TEST_P(TruncTest, TowardZero) {
  const TruncCase& c = GetParam();
  EXPECT_EQ(kpTrunc(c.x), c.trunc) << c.x;
  EXPECT_EQ(kpFraction(c.x), c.fraction) << c.x;
}

INSTANTIATE_TEST_SUITE_P(Values, TruncTest,
                         ::testing::Values(TruncCase{2.5f, 2.0f, 0.5f}, TruncCase{-2.5f, -2.0f, -0.5f},
                                           TruncCase{3.5f, 3.0f, 0.5f}, TruncCase{4.5f, 4.0f, 0.5f},
                                           TruncCase{2.75f, 2.0f, 0.75f}, TruncCase{-0.25f, 0.0f, -0.25f},
                                           TruncCase{7.0f, 7.0f, 0.0f}, TruncCase{-7.0f, -7.0f, 0.0f},
                                           TruncCase{0.0f, 0.0f, 0.0f}, TruncCase{8388607.5f, 8388607.0f, 0.5f},
                                           TruncCase{1e10f, 1e10f, 0.0f}, TruncCase{-1e10f, -1e10f, 0.0f}));

struct BinomialCase {
  s32 n, k, expected;
};

class BinomialTest : public ::testing::TestWithParam<BinomialCase> {};

TEST_P(BinomialTest, Counts) {
  EXPECT_EQ(kpBinomial(GetParam().n, GetParam().k), GetParam().expected) << GetParam().n << " " << GetParam().k;
}

INSTANTIATE_TEST_SUITE_P(Values, BinomialTest,
                         ::testing::Values(BinomialCase{5, 2, 10}, BinomialCase{10, 0, 1}, BinomialCase{10, 10, 1},
                                           BinomialCase{10, 5, 252}, BinomialCase{10, 1, 10}, BinomialCase{12, 6, 924},
                                           BinomialCase{0, 0, 1}));

TEST(MatrixScalarTest, BinomialRefusesAFactorialThatWrapsToZero) {
  // Reports left by an earlier test could otherwise satisfy the check below.
  kit::RecordedReports().Clear();
  // 34! holds 17 + 8 + 4 + 2 + 1 = 32 factors of two, so its low 32 bits are 0 and it cannot be
  // used as a divisor.
  EXPECT_EQ(kpBinomial(40, 34), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kpBinomial: k! wraps to 0 in 32 bits"));
}

// Takes the points by value because it overwrites them. Going left to right, p[i + 1] still holds
// the previous round's value when p[i] is blended. The list must not be empty, since p[0] is
// returned.
Point3 DeCasteljau(std::vector<Point3> p, double t) {
  for (size_t n = p.size(); n > 1; --n) {
    for (size_t i = 0; i + 1 < n; ++i) {
      p[i].x = static_cast<float>((1 - t) * p[i].x + t * p[i + 1].x);
      p[i].y = static_cast<float>((1 - t) * p[i].y + t * p[i + 1].y);
      p[i].z = static_cast<float>((1 - t) * p[i].z + t * p[i + 1].z);
    }
  }
  return p[0];
}

TEST(MatrixScalarTest, BezierCurvesFromTheirEndsToTheirEnds) {
  // The game's eleven-point ease-out curve, in x.
  const float ease[11] = {0, 0.184f, 0.35f, 0.5f, 0.629f, 0.741f, 0.833f, 0.905f, 0.958f, 0.99f, 1.0f};
  std::vector<Point3> points;
  for (int i = 0; i < 11; ++i) points.push_back({ease[i], static_cast<float>(i), -static_cast<float>(i * i)});
  const s32 count = 11;
  // The local name does not hide the namespace: a name before :: is looked up only among
  // namespaces, types and templates.
  const BezierCountRef ref = {0, &count};
  Point3 out;
  kpBezierCurvePoint(points.data(), &out, &ref, 0.0f);
  EXPECT_TRUE(ref::Near(out, points[0], 0.0));
  kpBezierCurvePoint(points.data(), &out, &ref, 1.0f);
  EXPECT_TRUE(ref::Near(out, points[10], 1e-6));
  for (float t : {0.1f, 0.37f, 0.5f, 0.9f}) {
    kpBezierCurvePoint(points.data(), &out, &ref, t);
    EXPECT_TRUE(ref::Near(out, DeCasteljau(points, t), 1e-4)) << t;
  }

  const s32 three = 3;
  const BezierCountRef ref3 = {0, &three};
  const Point3 quad[3] = {{0, 0, 0}, {2, 4, 0}, {4, 0, 8}};
  kpBezierCurvePoint(quad, &out, &ref3, 0.5f);
  // The weights at 0.5 are 1/4, 1/2 and 1/4, so x = 1 + 1, y = 2 and z = 8 / 4.
  EXPECT_TRUE(ref::Near(out, {2, 2, 2}, 1e-6));

  const s32 none = 0;
  const BezierCountRef refNone = {0, &none};
  // Nonzero values show that a count of 0 still writes the output, as an empty sum.
  out = {5, 5, 5};
  kpBezierCurvePoint(quad, &out, &refNone, 0.5f);
  EXPECT_TRUE(ref::Near(out, {0, 0, 0}, 0.0));
}

TEST(MatrixVectorTest, ProductsAndLengths) {
  const Vector3 x = {1, 0, 0}, y = {0, 1, 0};
  Vector3 out;
  EXPECT_EQ(kpCrossProduct(&x, &y, &out), 1.0f);
  EXPECT_TRUE(ref::Near(out, {0, 0, 1}, 0.0));
  const Vector3 a = {1, 2, 3}, b = {4, 5, 6};
  EXPECT_FLOAT_EQ(kpCrossProduct(&a, &b, &out), std::sqrt(54.0f));
  EXPECT_TRUE(ref::Near(out, {-3, 6, -3}, 0.0));
  EXPECT_EQ(kpDotProduct(&a, &b), 32.0f);
  EXPECT_EQ(kpVectorLengthSq(&a), 14.0f);
  EXPECT_FLOAT_EQ(kpVectorLength(&a), std::sqrt(14.0f));

  Vector3 c = a;
  // The result must be complete before it is stored, or later components would read an overwritten
  // x.
  const float length = kpCrossProduct(&c, &b, &c);  // out may be an input
  EXPECT_FLOAT_EQ(length, std::sqrt(54.0f));
  EXPECT_TRUE(ref::Near(c, {-3, 6, -3}, 0.0));

  Vector3 s = a;
  kpAddVector(&s, &b);
  EXPECT_TRUE(ref::Near(s, {5, 7, 9}, 0.0));
  EXPECT_EQ(kpSubVector(&s, &a), &s);
  EXPECT_TRUE(ref::Near(s, b, 0.0));
}

TEST(MatrixVectorTest, UnitVectorReturnsTheLengthBefore) {
  Vector3 v = {3, 0, -4};
  EXPECT_EQ(kpUnitVector(&v), 5.0f);
  EXPECT_TRUE(ref::Near(v, {0.6f, 0, -0.8f}, 1e-7));
  Vector3 zero = {0, 0, 0};
  // A zero vector returns 0 and leaves NaN in its components, so callers must look at the returned
  // length before using the vector.
  EXPECT_EQ(kpUnitVector(&zero), 0.0f);
  EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
}

}  // namespace
