// The game's math wrappers: the two methods of calcAngle2D, the arc cosine in angle units, the line and
// plane crossing with its parallel cases, and the wrappers working on the current matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"

namespace {

class AngleModes : public testing::Test {
 protected:
  void TearDown() override { calcAngleSetMode(0); }
};

TEST_F(AngleModes, AxesAndOriginInBothModes) {
  struct Case {
    float y, x;
    s32 want;
  };
  const std::vector<Case> cases = {
      {1, 0, 0x4000}, {-1, 0, -0x4000}, {0, -1, 0x8000}, {0, 1, 0}, {0, 0, 0x4000}, {5, 0, 0x4000}, {0, 7, 0},
  };
  for (s32 mode : {0, 1}) {
    calcAngleSetMode(mode);
    for (const Case& c : cases)
      EXPECT_EQ(calcAngle2D(c.y, c.x), c.want) << "mode " << mode << " (" << c.y << ", " << c.x << ")";
  }
}

TEST_F(AngleModes, TableMethodMeasuresTheLeftHalfPlaneFrom7FFF) {
  calcAngleSetMode(0);
  for (float y : {0.1f, 0.5f, 1.0f, 3.0f, 20.0f}) {
    for (float x : {0.2f, 1.0f, 2.5f, 40.0f}) {
      const s32 a = calcAngle2D(y, x);
      EXPECT_GT(a, 0);
      EXPECT_LT(a, 0x4000);
      EXPECT_EQ(calcAngle2D(-y, x), -a) << y << "," << x;
      EXPECT_EQ(calcAngle2D(y, -x), 0x7FFF - a) << y << "," << x;
      EXPECT_EQ(calcAngle2D(-y, -x), a - 0x7FFF) << y << "," << x;
    }
  }
}

TEST_F(AngleModes, TableMethodWithinOneUnitOfTheArcTangent) {
  for (int degrees = 1; degrees < 360; degrees += 7) {
    if (degrees % 90 == 0) continue;
    const double r = 3.7, t = degrees * 3.14159265358979323846 / 180.0;
    const float y = float(r * std::sin(t)), x = float(r * std::cos(t));
    calcAngleSetMode(1);
    const s32 arc = calcAngle2D(y, x);
    calcAngleSetMode(0);
    const s32 table = calcAngle2D(y, x);
    EXPECT_LE(std::abs(table - arc), 1) << degrees << " degrees";
    // The arc tangent against the true angle, truncated.
    EXPECT_NEAR(arc, std::atan2(double(y), double(x)) * 65536.0 / (2 * 3.14159265358979323846), 1.0) << degrees;
  }
}

TEST(CalcAcosAngle, QuarterTurnsAndTheRoundingEdge) {
  EXPECT_EQ(calcAcosAngle(0.0f), 0x4000);
  EXPECT_EQ(calcAcosAngle(1.0f), 0);
  EXPECT_EQ(calcAcosAngle(-1.0f), 0x8000);
  EXPECT_EQ(calcAcosAngle(0.5f), 0x2AAA);
  // A cosine rounded past the ends is read as the end, not as the arc cosine's NaN.
  EXPECT_EQ(calcAcosAngle(1.0000001f), 0);
  EXPECT_EQ(calcAcosAngle(-1.0000001f), 0x8000);
}

TEST(CalcLinePlaneIntersection, CrossingAndBothParallelCases) {
  const PlaneRecord ground{{0, 0, 0}, {0, 0, 2}};
  Point3 out{};
  const LineRecord down{{1, 2, 5}, {0, 0, -1}};
  EXPECT_EQ(calcLinePlaneIntersection(&down, &ground, &out), 0);
  EXPECT_FLOAT_EQ(out.x, 1.0f);
  EXPECT_FLOAT_EQ(out.y, 2.0f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);

  const LineRecord slant{{0, 0, 2}, {1, 0, -1}};
  EXPECT_EQ(calcLinePlaneIntersection(&slant, &ground, &out), 0);
  EXPECT_FLOAT_EQ(out.x, 2.0f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);

  const LineRecord above{{0, 0, 3}, {1, 0, 0}};
  EXPECT_NE(calcLinePlaneIntersection(&above, &ground, &out), 0);
  // A line lying in the plane is parallel to it too, though its distance from the plane is 0.
  const LineRecord inPlane{{4, 4, 0}, {1, 1, 0}};
  EXPECT_NE(calcLinePlaneIntersection(&inPlane, &ground, &out), 0);
}

TEST(MatrixWrappers, WorkOnTheCurrentMatrix) {
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  pushUnitMatrix();
  EXPECT_EQ(kpMatrixStack().depth, 2);
  translateMatrix(1, 2, 3);
  scaleMatrixX(2.0f);
  // The scale acts on the point before the translation does.
  const Point3 p{1, 1, 1};
  Point3 out;
  calcPoint(&p, &out);
  EXPECT_FLOAT_EQ(out.x, 3.0f);
  EXPECT_FLOAT_EQ(out.y, 3.0f);
  EXPECT_FLOAT_EQ(out.z, 4.0f);
  Vector3 v;
  calcVector(&p, &v);
  EXPECT_FLOAT_EQ(v.x, 2.0f);
  EXPECT_FLOAT_EQ(v.z, 1.0f);
  popMatrix();
  EXPECT_EQ(kpMatrixStack().depth, 1);
}

TEST(ScopedMatrix, KeepsTheCallersLevelOnAFullStack) {
  static Matrix44 stack[3];
  kpInitMatrix(stack, 3, 0);
  pushMatrix();
  pushMatrix();
  ASSERT_EQ(kpMatrixStack().depth, 3);
  translateMatrix(7, 0, 0);
  const Matrix44 before = *kpMatrixStack().current;
  {
    ScopedMatrix level(true);
    EXPECT_EQ(kpMatrixStack().current->m[12], 0.0f);
    translateMatrix(100, 0, 0);
  }
  EXPECT_EQ(kpMatrixStack().depth, 3);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kpMatrixStack().current->m[i], before.m[i]) << i;
}

}  // namespace
