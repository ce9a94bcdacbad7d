// Bounding-volume tests and the portable vector routines: boxes and six-plane volumes with their bounds,
// bounding spheres, the segment's quick rejection table, angle stepping, vector angles, the direction
// from three angles, point-in-triangle, point against a segment, byte swaps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/asmfuncs.h"
#include "kit/reports.h"

namespace {

// The six planes of the box [min, max]: a point on each face and its outward normal.
PlaneVolume BoxVolume(Point3 min, Point3 max) {
  PlaneVolume v{};
  v.point[0] = {min.x, 0, 0}, v.normal[0] = {-1, 0, 0};
  v.point[1] = {max.x, 0, 0}, v.normal[1] = {1, 0, 0};
  v.point[2] = {0, min.y, 0}, v.normal[2] = {0, -1, 0};
  v.point[3] = {0, max.y, 0}, v.normal[3] = {0, 1, 0};
  v.point[4] = {0, 0, min.z}, v.normal[4] = {0, 0, -1};
  v.point[5] = {0, 0, max.z}, v.normal[5] = {0, 0, 1};
  return v;
}

const AxisBox kBox{{-1, -2, -3}, {1, 2, 3}};

TEST(PointInVolumes, BoundsCountAsInside) {
  const PlaneVolume volume = BoxVolume(kBox.min, kBox.max);
  struct Case {
    Point3 p;
    s32 in;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, 1},      {{1, 0, 0}, 1},       {{-1, -2, -3}, 1},   {{1, 2, 3}, 1},
      {{1.001f, 0, 0}, 0}, {{-1.001f, 0, 0}, 0}, {{0, 2.001f, 0}, 0}, {{0, -2.001f, 0}, 0},
      {{0, 0, 3.001f}, 0}, {{0, 0, -3.001f}, 0}, {{5, 5, 5}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pointInPlaneVolume(&c.p, &volume), c.in) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_EQ(pointInBox(&c.p, &kBox), c.in) << c.p.x << "," << c.p.y << "," << c.p.z;
    // A sphere of radius 0 is its centre.
    const SphereRecord s{c.p, 0.0f};
    EXPECT_EQ(sphereInBox(&s, &kBox), c.in) << c.p.x << "," << c.p.y << "," << c.p.z;
  }
}

TEST(PointInVolumes, TiltedPlaneVolume) {
  // The box volume with its +x face turned to the plane x + y = 1.
  PlaneVolume volume = BoxVolume({-1, -1, -1}, {1, 1, 1});
  volume.point[1] = {1, 0, 0};
  volume.normal[1] = {1, 1, 0};
  const Point3 on{0.5f, 0.5f, 0}, beyond{0.6f, 0.5f, 0}, corner{1, 1, 0};
  EXPECT_EQ(pointInPlaneVolume(&on, &volume), 1);
  EXPECT_EQ(pointInPlaneVolume(&beyond, &volume), 0);
  EXPECT_EQ(pointInPlaneVolume(&corner, &volume), 0);
}

TEST(SphereInBox, GrowsTheBoxByTheRadiusOnEveryAxis) {
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      const float bound[3] = {1, 2, 3};
      float c[3] = {0, 0, 0};
      c[axis] = sign * (bound[axis] + 0.5f);
      SphereRecord s{{c[0], c[1], c[2]}, 0.5f};
      EXPECT_EQ(sphereInBox(&s, &kBox), 1) << axis << " " << sign;
      s.radius = 0.49f;
      EXPECT_EQ(sphereInBox(&s, &kBox), 0) << axis << " " << sign;
    }
  }
}

TEST(BoundingSpheres, CornersAndCapsule) {
  Point3 corners[8];
  for (int i = 0; i < 8; ++i) corners[i] = {(i & 1) ? 2.0f : 0.0f, (i & 2) ? 4.0f : 0.0f, (i & 4) ? 6.0f : 0.0f};
  SphereRecord s{};
  cornersBoundingSphere(corners, &s);
  EXPECT_FLOAT_EQ(s.centre.x, 1.0f);
  EXPECT_FLOAT_EQ(s.centre.y, 2.0f);
  EXPECT_FLOAT_EQ(s.centre.z, 3.0f);
  EXPECT_FLOAT_EQ(s.radius, std::sqrt(14.0f));

  const CapsuleRecord capsule{{0, 0, -2}, {0, 6, 6}, 2.0f};
  capsuleBoundingSphere(&capsule, &s);
  EXPECT_FLOAT_EQ(s.centre.x, 0.0f);
  EXPECT_FLOAT_EQ(s.centre.y, 3.0f);
  EXPECT_FLOAT_EQ(s.centre.z, 2.0f);
  EXPECT_FLOAT_EQ(s.radius, 5.0f + 2.0f);

  SphereRecord copy{};
  sphereCopy(&s, &copy);
  EXPECT_EQ(copy.radius, s.radius);
  EXPECT_EQ(copy.centre.z, s.centre.z);
}

TEST(PointBoxCodes, BelowInsideAbovePerAxis) {
  s32 codes[3];
  const Point3 p{-1.5f, 2.0f, 3.5f};
  pointBoxCodes(&p, &kBox, codes);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[1], 1);  // on the face
  EXPECT_EQ(codes[2], 2);
}

// Both ends below, or both above, on axis code a or b of two regions (code a x 3 + code b).
bool SharesAnOutside(int n, int m) {
  const int an = n / 3, am = m / 3, bn = n % 3, bm = m % 3;
  return (an == am && an != 1) || (bn == bm && bn != 1);
}

TEST(SegmentBoxTest, TableWordsEncodeTheRule) {
  for (int n = 0; n < 9; ++n) {
    EXPECT_EQ(segmentBoxTable[n] >> 9, 0u) << n;
    for (int m = 0; m < 9; ++m)
      EXPECT_EQ(((segmentBoxTable[n] >> m) & 1u) != 0, SharesAnOutside(n, m)) << n << "," << m;
  }
}

TEST(SegmentBoxTest, EveryPairOfRegionsInEveryProjection) {
  const AxisBox box{{0, 0, 0}, {1, 1, 1}};
  const float at[3] = {-1.0f, 0.5f, 2.0f};  // coordinate of code 0, 1, 2
  // The projection's first and second axis; the third axis stays inside the box.
  const int axes[3][2] = {{0, 2}, {1, 0}, {2, 1}};
  for (const auto& a : axes) {
    for (int n = 0; n < 9; ++n) {
      for (int m = 0; m < 9; ++m) {
        float s[3] = {0.5f, 0.5f, 0.5f}, e[3] = {0.5f, 0.5f, 0.5f};
        s[a[0]] = at[n / 3], s[a[1]] = at[n % 3];
        e[a[0]] = at[m / 3], e[a[1]] = at[m % 3];
        const Point3 start{s[0], s[1], s[2]}, end{e[0], e[1], e[2]};
        EXPECT_EQ(segmentBoxTest(&start, &end, &box) != 0, !SharesAnOutside(n, m))
            << "axes " << a[0] << a[1] << " regions " << n << "," << m;
      }
    }
  }
}

TEST(SegmentBoxTest, SegmentOnAFaceIsNotRuledOut) {
  const AxisBox box{{0, 0, 0}, {1, 1, 1}};
  const Point3 start{0, 0, 0.2f}, end{0, 1, 0.9f};
  EXPECT_NE(segmentBoxTest(&start, &end, &box), 0);
  const Point3 top0{0, 1, 0}, top1{1, 1, 1};
  EXPECT_NE(segmentBoxTest(&top0, &top1, &box), 0);
  // Just above the top face: both ends above on y.
  const Point3 over0{0, 1.01f, 0}, over1{1, 1.01f, 1};
  EXPECT_EQ(segmentBoxTest(&over0, &over1, &box), 0);
}

TEST(ZbAngleApproach, SignedSixteenBitDifferenceAndNoWrap) {
  struct Case {
    s32 a, b, step, want;
  };
  const std::vector<Case> cases = {
      {0x7FF0, -0x7FF0, 0x40, -0x7FF0},  // difference 0x20 the short way
      {0, 0x100, 0x40, 0x40},
      {0x100, 0, 0x40, 0xC0},
      {0, 0x40, 0x40, 0x40},
      {0, 0x30, 0x40, 0x30},
      {0xFFF0, 0x10, 0x40, 0x10},
      {0xFFF0, 0x100, 0x40, 0x10030},  // past a full turn, not wrapped
      {0x10, 0xFF00, 0x40, -0x30},
      {0, 0x8000, 0x40, -0x40},  // half a turn counts as negative
      {0x12345, 0x12345 + 0x7FFF, 0x10, 0x12355},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zbAngleApproach(c.a, c.b, c.step), c.want) << c.a << " " << c.b << " " << c.step;
}

TEST(ZbVectorAngle, QuarterTurnAndBeyond) {
  const Vector3 x{2, 0, 0}, y{0, 3, 0}, minusX{-1, 0, 0}, zero{0, 0, 0}, diag{1, 1, 0}, far{-1, 1, 0};
  EXPECT_NEAR(zbVectorAngle(&x, &y), 0x4000, 1);
  EXPECT_EQ(zbVectorAngle(&x, &minusX), 0x7FFF);
  EXPECT_EQ(zbVectorAngle(&x, &far), 0x7FFF);  // three eighths of a turn
  EXPECT_NEAR(zbVectorAngle(&x, &diag), 0x2000, 1);
  EXPECT_EQ(zbVectorAngle(&x, &zero), 0);
  EXPECT_EQ(zbVectorAngle(&zero, &zero), 0);
}

TEST(ZbVectorAngle, ParallelVectorsGiveNoAngle) {
  // Rounded lengths can put the cosine of parallel vectors just above 1.
  const std::vector<Vector3> vs = {{1, 1, 1}, {0.3f, 0.7f, 0.1f}, {3, 4, 12}, {1e-3f, 2e-3f, 7e-3f}, {5, 5, 0}};
  for (const Vector3& v : vs) {
    for (float k : {1.0f, 3.0f, 0.1f, 7.7f}) {
      const Vector3 w{v.x * k, v.y * k, v.z * k};
      const s32 a = zbVectorAngle(&v, &w);
      EXPECT_GE(a, 0) << v.x << "," << v.y << "," << v.z << " x" << k;
      EXPECT_LE(a, 0x20) << v.x << "," << v.y << "," << v.z << " x" << k;
    }
  }
}

TEST(AsmEnemyLibCalcVector, DirectionFromAnglesOnAStackItLeavesAlone) {
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  kpTranslate(nullptr, 5, 6, 7);
  const Matrix44 before = *kpMatrixStack().current;
  const s32 zero[3] = {0, 0, 0};
  Vector3 v{9, 9, 9};
  asmEnemyLibCalcVector(zero, &v);
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  EXPECT_NEAR(v.z, 1.0f, 1e-6f);
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("asmEnemyLibCalcVector"));
  EXPECT_EQ(kpMatrixStack().depth, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kpMatrixStack().current->m[i], before.m[i]) << i;

  // The z angle turns the forward direction about itself: no change. The x angle tilts it up or down.
  const s32 roll[3] = {0, 0, 0x2345};
  asmEnemyLibCalcVector(roll, &v);
  EXPECT_NEAR(v.z, 1.0f, 1e-5f);
  const s32 pitch[3] = {0x4000, 0, 0};
  asmEnemyLibCalcVector(pitch, &v);
  EXPECT_NEAR(std::fabs(v.y), 1.0f, 1e-5f);
  const s32 any[3] = {0x1234, 0x5678, 0x9ABC};
  asmEnemyLibCalcVector(any, &v);
  EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-4f);
}

struct TriangleCase {
  const char* name;
  Point3 t[3];
  Point3 p;
  s32 want;
};

// (b - a) x (c - a): the normal the winding gives.
Vector3 Normal(const Point3* t) {
  const Vector3 u{t[1].x - t[0].x, t[1].y - t[0].y, t[1].z - t[0].z};
  const Vector3 v{t[2].x - t[0].x, t[2].y - t[0].y, t[2].z - t[0].z};
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

TEST(ZbPointInTriangle, VerticesEdgesAndEachDominantAxis) {
  const std::vector<TriangleCase> cases = {
      // In the plane z = 5 (z dropped), counter-clockwise and clockwise seen from +z.
      {"xy vertex", {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}}, {4, 0, 5}, 1},
      {"xy edge", {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}}, {2, 2, 5}, 1},
      {"xy inside", {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}}, {1, 1, 5}, 1},
      {"xy outside", {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}}, {3, 3, 5}, 0},
      {"xy negative normal", {{0, 0, 5}, {0, 4, 5}, {4, 0, 5}}, {1, 1, 5}, 1},
      {"xy negative normal outside", {{0, 0, 5}, {0, 4, 5}, {4, 0, 5}}, {-1, 1, 5}, 0},
      // In the plane x = -2 (x dropped).
      {"yz vertex", {{-2, 0, 0}, {-2, 4, 0}, {-2, 0, 4}}, {-2, 0, 4}, 1},
      {"yz inside", {{-2, 0, 0}, {-2, 4, 0}, {-2, 0, 4}}, {-2, 1, 1}, 1},
      {"yz outside", {{-2, 0, 0}, {-2, 4, 0}, {-2, 0, 4}}, {-2, 3, 3}, 0},
      {"yz negative normal", {{-2, 0, 0}, {-2, 0, 4}, {-2, 4, 0}}, {-2, 1, 1}, 1},
      // In the plane y = 3 (y dropped).
      {"xz edge", {{0, 3, 0}, {0, 3, 4}, {4, 3, 0}}, {0, 3, 2}, 1},
      {"xz outside", {{0, 3, 0}, {0, 3, 4}, {4, 3, 0}}, {3, 3, 3}, 0},
      {"xz negative normal", {{0, 3, 0}, {4, 3, 0}, {0, 3, 4}}, {1, 3, 1}, 1},
      // Tilted: the normal (1, 1, 4) makes z the dropped axis.
      {"tilted inside", {{0, 0, 0}, {4, 0, -1}, {0, 4, -1}}, {1, 1, -0.5f}, 1},
      {"tilted outside", {{0, 0, 0}, {4, 0, -1}, {0, 4, -1}}, {3, 3, -1.5f}, 0},
  };
  for (const TriangleCase& c : cases) {
    const Point3* t[3] = {&c.t[0], &c.t[1], &c.t[2]};
    const PlaneRecord plane{c.t[0], Normal(c.t)};
    EXPECT_EQ(zbPointInTriangle(t, &c.p, &plane), c.want) << c.name;
  }
}

TEST(ZbPointInTriangle, ProjectionFollowsTheNormalSign) {
  // The same counter-clockwise triangle in z = 0, told its normal points down: inside points fail.
  const Point3 a{0, 0, 0}, b{4, 0, 0}, c{0, 4, 0}, p{1, 1, 0};
  const Point3* t[3] = {&a, &b, &c};
  EXPECT_EQ(zbPointInTriangleXY(t, &p, 1.0f), 1);
  EXPECT_EQ(zbPointInTriangleXY(t, &p, 0.0f), 1);
  EXPECT_EQ(zbPointInTriangleXY(t, &p, -1.0f), 0);
}

TEST(ZbPointInLineSegment, SideOfTheEndAndItsReport) {
  const Point3 q{1, 0, 0}, b{2, 0, 0};
  const Point3 before{0, 5, 0}, at{1, 0, 0}, across{1, 3, 0}, past{1.5f, 0, 0};
  EXPECT_EQ(zbPointInLineSegment(&before, &b, &q), 1);
  EXPECT_EQ(zbPointInLineSegment(&at, &b, &q), 1);
  EXPECT_EQ(zbPointInLineSegment(&across, &b, &q), 1);
  EXPECT_EQ(zbPointInLineSegment(&past, &b, &q), 0);
  size_t reports = 0;
  for (const auto& name : kit::RecordedReports().unimplemented) reports += name == "zbPointInLineSegment";
  EXPECT_EQ(reports, 4u);
}

TEST(ByteSwaps, ReverseTheBytes) {
  EXPECT_EQ(zbSwap16(0x1234), 0x3412);
  EXPECT_EQ(zbSwap16(0xFF00), 0x00FF);
  EXPECT_EQ(zbSwap32(0x44332211u), 0x11223344u);
  EXPECT_EQ(zbSwap32(0x80000001u), 0x01000080u);
}

}  // namespace
