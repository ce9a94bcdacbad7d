/*
 * Checks the functions that read a motion without walking a tree, together with the key search,
 * truncation, quaternion and Bezier helpers. kpMotionBegin selects a motion and a frame, and
 * kpMotionCalcPosition and kpMotionCalcAngle then answer from that selection, so a query means
 * nothing before a begin. The selection outlives a test, and several tests rely on what a begin
 * keeps or replaces. Outputs are preset with marker values wherever a query may leave them
 * untouched.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "kit/motion_writer.h"
#include "kit/reports.h"
#include "matrix_reference.h"

namespace {

// Three keys, so a wrap done with unsigned arithmetic ((0 - 1) mod 3 = 0) differs from the true modulo.
kit::KeyList ThreePoints() { return kit::Points({{0, 0, 0, 0}, {10, 10, -20, 4}, {20, 30, 10, -8}}); }

// Reference curve for the stretch from p1 to p2, with t from 0 to 1; p0 and p3 only shape the
// tangents. At t = 0.5 it reduces to (-p0 + 9 p1 + 9 p2 - p3) / 16, so X values 30, 0, 10, 30 give
// 1.875.
Point3 CatmullRom(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3, double t) {
  const auto c = [t](double a, double b, double c, double d) {
    return static_cast<float>(
        0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (-a + 3 * b - 3 * c + d) * t * t * t));
  };
  return {c(p0.x, p1.x, p2.x, p3.x), c(p0.y, p1.y, p2.y, p3.y), c(p0.z, p1.z, p2.z, p3.z)};
}

TEST(MotionQueryTest, PositionIsLinearInMode0AndCatmullRomOtherwise) {
  const Point3 k0 = {0, 0, 0}, k1 = {10, -20, 4}, k2 = {30, 10, -8};
  // The kind carries the bit 0x40 beside its list count of 1, and the block must still be read as
  // one list.
  kit::MotionWriter w(kMotionPosition, 1 | 0x40, 30);
  w.Block({ThreePoints()});
  const MotionRecord* motion = w.Record();
  struct Case {
    float f;
    s32 mode;
    Point3 expected;
  };
  // Frame 12.5 lies a quarter of the way from key 10 to key 20, so X is 10 + 0.25 * 20 = 15 and Y
  // is -20 + 0.25 * 30 = -12.5.
  const Case cases[] = {
      {5.0f, 0, {5, -10, 2}},
      {12.5f, 0, {15, -12.5f, 1}},
      {20.0f, 0, k2},
      {20.5f, 0, {15, 5, -4}},  // half way from the last key back to the first, in one frame
      {21.0f, 0, k0},
      {5.0f, 1, CatmullRom(k2, k0, k1, k2, 0.5)},    // the key before the first is the last
      {12.5f, 1, CatmullRom(k0, k1, k2, k0, 0.25)},  // the key after the last is the first
      {10.0f, 1, k1},                                // on a key: the key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "f " << c.f << " mode " << c.mode);
    kpMotionBegin(motion, c.f);
    // The marker values show that the query really wrote the output, and it must return the
    // pointer it was given.
    Point3 out = {99, 99, 99};
    EXPECT_EQ(kpMotionCalcPosition(&out, c.mode), &out);
    EXPECT_TRUE(ref::Near(out, c.expected, 1e-4));
    // A query does not move on to the next node's block.
    Point3 again = {99, 99, 99};
    kpMotionCalcPosition(&again, c.mode);
    EXPECT_TRUE(ref::Near(again, out, 0.0));
  }
}

TEST(MotionQueryTest, AnglesReadList1WithPositionsAndList0WithoutAndBlendTheLongWay) {
  // Frame 4 is half way between the keys at 0 and 8. The first angle is (65520 + 16) / 2 = 32768,
  // a plain average with no choice of the shorter arc.
  const kit::KeyList angles = kit::Angles({{0, 0xFFF0, 0x100, -0x400}, {8, 0x10, 0x300, 0x400}});
  kit::MotionWriter withPosition(kMotionPosition | kMotionAngle, 2, 10);
  withPosition.Block({ThreePoints(), angles});
  kit::MotionWriter anglesOnly(kMotionAngle, 1, 10);
  anglesOnly.Block({angles});
  // Both motions must give the same angles although the list sits at index 1 in one and at index 0
  // in the other.
  for (const MotionRecord* motion : {withPosition.Record(), anglesOnly.Record()}) {
    kpMotionBegin(motion, 4.0f);
    s32 out[3] = {1, 2, 3};
    EXPECT_EQ(kpMotionCalcAngle(out, 1), out);
    // 0xFFF0 to 0x10 passes through 0x8000, not through 0.
    EXPECT_EQ(out[0], 0x8000);
    EXPECT_EQ(out[1], 0x200);
    EXPECT_EQ(out[2], 0);
  }
}

TEST(MotionQueryTest, AnglesTruncateTowardZero) {
  kit::MotionWriter w(kMotionAngle, 1, 10);
  // Frame 1 is a third of the way to the key at 3. Rounding down would turn -0.33 into -1, and
  // this case tells the two apart.
  w.Block({kit::Angles({{0, 0, 0, 0}, {3, 1, -1, 10}})});
  kpMotionBegin(w.Record(), 1.0f);
  s32 out[3];
  kpMotionCalcAngle(out, 0);
  EXPECT_EQ(out[0], 0);  // 0.33
  EXPECT_EQ(out[1], 0);  // -0.33
  EXPECT_EQ(out[2], 3);  // 3.33
}

TEST(MotionQueryTest, SingleKeyHoldsForEveryFrame) {
  kit::MotionWriter w(kMotionPosition, 1, 50);
  w.Block({kit::Points({{7, 1, 2, 3}})});
  const MotionRecord* motion = w.Record();
  // The frames lie before, on and after the only key, where there is no second key to blend with.
  for (float f : {0.0f, 6.5f, 7.0f, 7.25f, 49.0f}) {
    SCOPED_TRACE(f);
    kpMotionBegin(motion, f);
    Point3 out{};
    kpMotionCalcPosition(&out, 0);
    EXPECT_TRUE(ref::Near(out, {1, 2, 3}, 0.0));
  }
}

TEST(MotionQueryTest, BeginAtOrPastTheEndKeepsThePreviousMotion) {
  kit::MotionWriter first(kMotionPosition, 1, 20);
  first.Block({ThreePoints()});
  kit::MotionWriter second(kMotionPosition, 1, 10);
  second.Block({kit::Points({{0, 500, 500, 500}})});
  kpMotionBegin(first.Record(), 5.0f);
  // Frame 10 is the end of the second motion, so this begin is ignored and the query still answers
  // for the first motion at frame 5. Had it been accepted, the result would be 500 on each axis.
  kpMotionBegin(second.Record(), 10.0f);
  Point3 out{};
  kpMotionCalcPosition(&out, 0);
  EXPECT_TRUE(ref::Near(out, {5, -10, 2}, 1e-5));
}

TEST(MotionQueryTest, QueriesWithoutAListLeaveTheOutputAlone) {
  kit::MotionWriter kind0(kMotionPosition, 0, 20);
  kit::MotionWriter empty(kMotionPosition | kMotionAngle, 2, 20);
  empty.Block({kit::EmptyList(), kit::NullList()});
  kit::MotionWriter keyed(kMotionPosition | kMotionAngle, 2, 20);
  keyed.Block({ThreePoints(), kit::Angles({{0, 1, 1, 1}})});
  // The cast gives the list one element type, since a bare nullptr would not match the record
  // pointers.
  for (const MotionRecord* motion : {static_cast<const MotionRecord*>(nullptr), kind0.Record(), empty.Record()}) {
    // An earlier motion's block must not show through.
    kpMotionBegin(keyed.Record(), 5.0f);
    // Unlike a begin past the end, a begin with no motion or no blocks does replace the selection,
    // so the keys of the first begin must no longer answer.
    kpMotionBegin(motion, 5.0f);
    Point3 out = {9, 9, 9};
    s32 angle[3] = {9, 9, 9};
    kpMotionCalcPosition(&out, 0);
    kpMotionCalcAngle(angle, 0);
    EXPECT_TRUE(ref::Near(out, {9, 9, 9}, 0.0));
    EXPECT_EQ(angle[0], 9);
  }
}

TEST(MotionQueryTest, AngleQueryOfAMotionWithoutAnAngleListIsReported) {
  // Two channels share a single list per block, so the angles would be list 1, which the block
  // does not have.
  kit::MotionWriter w(kMotionPosition | kMotionAngle, 1, 20);
  w.Block({ThreePoints()});
  kpMotionBegin(w.Record(), 5.0f);
  s32 angle[3] = {9, 9, 9};
  kpMotionCalcAngle(angle, 0);
  EXPECT_EQ(angle[0], 9);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("motion has a key list for every channel"));
}

TEST(MotionQueryTest, KeySearchBlendsFromTheFractionalFrame) {
  const MotionKeyPoint keys[] = {{0, 0, 0, 0}, {10, 10, 0, 0}, {12, 0, 0, 0}};
  struct Case {
    float f;
    u32 lo;
    float t;
  };
  // The blend is the distance from key lo divided by the gap to the next key and is not clamped:
  // -0.5 gives -0.05 over the first gap of 10. After the last key the divisor is one frame, so
  // 13.5 gives 1.5.
  const Case cases[] = {
      {4.9f, 0, 0.49f}, {10.0f, 1, 0.0f}, {11.0f, 1, 0.5f}, {12.0f, 2, 0.0f}, {13.5f, 2, 1.5f}, {-0.5f, 0, -0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    const MotionKeyPair p = kpMotionSearchKeys(keys, 3, sizeof(MotionKeyPoint), c.f);
    EXPECT_EQ(p.lo, c.lo);
    EXPECT_NEAR(p.t, c.t, 1e-6);
  }
}

// A plain cast of such values to an integer is undefined in C++, so the fixed result has to come
// from the function itself.
TEST(MotionQueryTest, TruncationOutsideTheRangeGivesTheIndefiniteValue) {
  EXPECT_EQ(kpMotionTruncate(-2.9f), -2);
  EXPECT_EQ(kpMotionTruncate(3e9f), INT32_MIN);
  EXPECT_EQ(kpMotionTruncate(-3e9f), INT32_MIN);
  EXPECT_EQ(kpMotionTruncate(std::nanf("")), INT32_MIN);
}

class QuaternionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kpInitMatrix(stack_, 4, 0);
    kpUnitMatrix(nullptr);
  }
  Matrix44 stack_[4];
};

TEST_F(QuaternionTest, RotatesAboutTheQuaternionsAxis) {
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    // The order is w, x, y, z, as the identity case shows.
    float q[4];
    ref::Mat expected;
  };
  // Half of a third of a turn is 60 degrees, with cosine 0.5 and sine 0.866; times the axis
  // component 0.577 that is 0.5 again, so all four components are 0.5.
  const double third = 2.0 * ref::kPi / 3.0, axis = 1.0 / std::sqrt(3.0);
  const float s60 = static_cast<float>(std::sin(third / 2) * axis), c60 = static_cast<float>(std::cos(third / 2));
  const Case cases[] = {
      {"identity", {1, 0, 0, 0}, ref::Identity()},
      {"half turn about Z", {0, 0, 0, 1}, ref::RotZ(ref::kPi)},
      {"quarter turn about Y", {static_cast<float>(h), 0, static_cast<float>(h), 0}, ref::RotY(ref::kPi / 2)},
      {"quarter turn back about X", {static_cast<float>(h), static_cast<float>(-h), 0, 0}, ref::RotX(-ref::kPi / 2)},
      {"third of a turn about the diagonal", {c60, s60, s60, s60}, ref::RotAxis(axis, axis, axis, third)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rotation is multiplied into the current matrix, so each case has to start from identity.
    kpUnitMatrix(nullptr);
    kpRotateQuaternion(c.q);
    EXPECT_TRUE(ref::Near(*kpMatrixStack().current, c.expected, 1e-5));
  }
}

TEST_F(QuaternionTest, ActsOnPointsBeforeTheCurrentMatrix) {
  // With the rotation applied first, the translation stays (1, 2, 3). In the opposite order the
  // half turn would change it to (1, -2, -3).
  kpTranslate(nullptr, 1, 2, 3);
  const float q[4] = {0, 1, 0, 0};  // half turn about X
  kpRotateQuaternion(q);
  EXPECT_TRUE(ref::Near(*kpMatrixStack().current, ref::Mul(ref::RotX(ref::kPi), ref::Translation(1, 2, 3)), 1e-5));
}

TEST(CubicBezierTest, EndsAndMiddle) {
  const Point3 p[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 4}, {4, 0, 8}};
  Point3 out;
  // Both ends must be met exactly, hence the zero tolerance.
  kpCubicBezierPoint(p, &out, nullptr, 0.0f);
  EXPECT_TRUE(ref::Near(out, p[0], 0.0));
  kpCubicBezierPoint(p, &out, nullptr, 1.0f);
  EXPECT_TRUE(ref::Near(out, p[3], 0.0));
  kpCubicBezierPoint(p, &out, nullptr, 0.5f);
  EXPECT_TRUE(ref::Near(out, {2.0f, 1.5f, 2.5f}, 1e-6));  // (P0 + 3 P1 + 3 P2 + P3) / 8
  kpCubicBezierPoint(p, &out, nullptr, 0.25f);
  // 27/64 P0 + 27/64 P1 + 9/64 P2 + 1/64 P3
  EXPECT_TRUE(ref::Near(out, {(27 + 27 + 4) / 64.0f, (54 + 18) / 64.0f, (36 + 8) / 64.0f}, 1e-6));
}

}  // namespace
