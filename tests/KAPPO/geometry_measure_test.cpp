/*
 * Checks point, line, plane, triangle and quad functions against small figures whose answers can
 * be worked by hand. The functions under test share one calling style: the return value carries a
 * distance, area or flag, and points, feet or lines come back through out pointers, several of
 * which may be null. An intersection reports 0 when the two things meet and the gap between them
 * when they are parallel. The tests keep no state between them; where one shape of check suits
 * many inputs, a struct of inputs and expected results drives it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KAPPO/kpGeometry.h"
#include "matrix_reference.h"

namespace {

using ref::Near;

TEST(GeometryMeasureTest, PointDistanceIsZeroBelowTheThreshold) {
  const Point3 o = {0, 0, 0};
  const Point3 close = {0.005f, 0, 0};  // 0.005^2 = 2.5e-5 < 5e-5
  const Point3 apart = {0.01f, 0, 0};   // 1e-4 is not below it
  const Point3 far = {3, 4, 0};
  // The true distance is 0.005, yet an exact 0 is expected, because points closer than the
  // threshold count as one.
  EXPECT_EQ(kpDistancePointPoint(&o, &close), 0.0f);
  EXPECT_FLOAT_EQ(kpDistancePointPoint(&o, &apart), 0.01f);
  EXPECT_EQ(kpDistancePointPoint(&o, &far), 5.0f);
}

TEST(GeometryMeasureTest, LinePointDistanceAndFoot) {
  const LineRecord line = {{1, 0, 0}, {2, 0, 0}};  // the direction need not be unit
  struct Case {
    Point3 point, foot;
    float distance;
  } cases[] = {{{0, 5, 0}, {0, 0, 0}, 5},
               {{3, -4, 0}, {3, 0, 0}, 4},
               {{7, 0, 0}, {7, 0, 0}, 0},
               {{-2, 3, 4}, {-2, 0, 0}, 5},
               {{2, 0.005f, 0}, {2, 0, 0}, 0}};
  // In the fourth case the point (-2, 3, 4) drops to (-2, 0, 0), leaving an offset (0, 3, 4) of
  // length 5. The last point is 0.005 off the line, so its distance snaps to 0, yet its foot is
  // still reported.
  for (const Case& c : cases) {
    Point3 foot;
    EXPECT_FLOAT_EQ(kpDistanceLinePoint(&c.point, &line, &foot), c.distance);
    EXPECT_TRUE(Near(foot, c.foot, 1e-6));
    EXPECT_FLOAT_EQ(kpDistanceLinePoint(&c.point, &line, nullptr), c.distance);
  }
}

TEST(GeometryMeasureTest, PlanePointDistanceAndFoot) {
  // The normal has length 2, so a result that skipped dividing by that length would give 8 instead
  // of 4 for the point at z = 5.
  const PlaneRecord plane = {{0, 0, 1}, {0, 0, 2}};
  const Point3 above = {1, 2, 5}, below = {-1, 3, -2};
  Point3 foot;
  EXPECT_FLOAT_EQ(kpDistancePlanePoint(&above, &plane, &foot), 4.0f);
  EXPECT_TRUE(Near(foot, {1, 2, 1}, 1e-6));
  // The point lies on the far side of the normal, at z = -2 against 1, and the distance is still
  // positive.
  EXPECT_FLOAT_EQ(kpDistancePlanePoint(&below, &plane, &foot), 3.0f);
  EXPECT_TRUE(Near(foot, {-1, 3, 1}, 1e-6));

  // From (1, 1, 0) to (3, 3, 7) the offset along the normal is (2*1 + 2*1) / sqrt(2) = sqrt(8).
  // Taking that off the point leaves the foot (1, 1, 7).
  const PlaneRecord slanted = {{1, 1, 0}, {1, 1, 0}};
  const Point3 p = {3, 3, 7};
  EXPECT_FLOAT_EQ(kpDistancePlanePoint(&p, &slanted, &foot), 4.0f / std::sqrt(2.0f) * 1.0f);
  EXPECT_TRUE(Near(foot, {1, 1, 7}, 1e-6));
  EXPECT_FLOAT_EQ(kpDistancePlanePoint(&p, &slanted, nullptr), std::sqrt(8.0f));
}

TEST(GeometryMeasureTest, PlaneNormalsHaveOppositeOrientations) {
  const Point3 tri[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  Vector3 n;
  // The edges (2, 0, 0) and (0, 2, 0) give a cross product of length 4, so the normal is not
  // scaled to unit length.
  kpPlaneNormalTriangle(tri, &n);
  EXPECT_TRUE(Near(n, {0, 0, 4}, 0.0));
  // Same corners in the same order, opposite sign: swapping one function for the other flips the
  // facing of the plane.
  kpPlaneNormalPoints(&tri[0], &tri[1], &tri[2], &n);
  EXPECT_TRUE(Near(n, {0, 0, -4}, 0.0));
}

// Each pair of vectors serves twice, as line directions and as plane normals, with the expected
// flag for each use.
struct ParallelCase {
  Vector3 a, b;
  s32 lines, planes;
};

class ParallelTest : public ::testing::TestWithParam<ParallelCase> {};

TEST_P(ParallelTest, CosineAgainstTheTolerance) {
  const ParallelCase& c = GetParam();
  // The two points differ on purpose, since position must play no part in the answer.
  const LineRecord la = {{0, 0, 0}, c.a}, lb = {{5, 5, 5}, c.b};
  const PlaneRecord pa = {{0, 0, 0}, c.a}, pb = {{1, 2, 3}, c.b};
  EXPECT_EQ(kpIsParallelLines(&la, &lb), c.lines);
  EXPECT_EQ(kpIsParallelPlanes(&pa, &pb), c.planes);
}

// The tolerance lies between the first two cosines. Opposite directions (cosine -1) and unequal
// lengths still count as parallel.
INSTANTIATE_TEST_SUITE_P(Directions, ParallelTest,
                         ::testing::Values(ParallelCase{{1, 0, 0}, {1, 0.005f, 0}, 1, 1},  // cosine 0.9999875
                                           ParallelCase{{1, 0, 0}, {1, 0.02f, 0}, 0, 0},   // cosine 0.9998
                                           ParallelCase{{1, 0, 0}, {-3, 0, 0}, 1, 1},
                                           ParallelCase{{0, 2, 2}, {0, 1, 1}, 1, 1},
                                           ParallelCase{{1, 0, 0}, {0, 1, 0}, 0, 0}));

TEST(GeometryMeasureTest, LineParallelToPlane) {
  // A line is parallel to the plane when its direction is nearly square to the normal. For (1, 1,
  // 0.00004) the cosine against the normal is about 2.8e-5, which passes; for (1, 0, 0.001) it is
  // about 1e-3, which does not. The last direction has cosine -1, so a test that ignored the sign
  // handling would wrongly accept it.
  const PlaneRecord plane = {{0, 0, 0}, {0, 0, 3}};
  struct Case {
    Vector3 direction;
    s32 parallel;
  } cases[] = {{{1, 0, 0}, 1}, {{1, 1, 0.00004f}, 1}, {{1, 0, 0.001f}, 0}, {{0, 0, -1}, 0}};
  for (const Case& c : cases) {
    const LineRecord line = {{0, 0, 1}, c.direction};
    EXPECT_EQ(kpIsParallelLinePlane(&line, &plane), c.parallel) << c.direction.z;
  }
}

TEST(GeometryMeasureTest, LinePlaneIntersection) {
  const PlaneRecord plane = {{0, 0, 0}, {0, 0, 1}};
  // Parallel: the line's distance and the foot of its point.
  const LineRecord parallel = {{2, 5, 3}, {1, 1, 0}};
  Point3 out;
  EXPECT_FLOAT_EQ(kpIntersectLinePlane(&parallel, &plane, &out), 3.0f);
  EXPECT_TRUE(Near(out, {2, 5, 0}, 1e-6));
  // Crossing: 0 and the crossing point, whichever way the direction points.
  const LineRecord down = {{0, 0, 5}, {1, 0, -1}};
  // The height 5 - t reaches 0 at t = 5, which puts x at 5. For the upward line below, 5 + 2t = 0
  // gives t = -2.5 and x = -2 * -2.5 = 5, so the line extends both ways from its point.
  EXPECT_EQ(kpIntersectLinePlane(&down, &plane, &out), 0.0f);
  EXPECT_TRUE(Near(out, {5, 0, 0}, 1e-6));
  const LineRecord up = {{0, 0, 5}, {-2, 0, 2}};
  EXPECT_EQ(kpIntersectLinePlane(&up, &plane, &out), 0.0f);
  EXPECT_TRUE(Near(out, {5, 0, 0}, 1e-6));
  EXPECT_EQ(kpIntersectLinePlane(&up, &plane, nullptr), 0.0f);
  // On the z axis, (0, 0, t) satisfies (t - 2) * 1 = 0 at t = 2, although the plane is tilted
  // against the axis.
  const PlaneRecord offset = {{0, 0, 2}, {0, 1, 1}};
  const LineRecord axis = {{0, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(kpIntersectLinePlane(&axis, &offset, &out), 0.0f);
  EXPECT_TRUE(Near(out, {0, 0, 2}, 1e-6));
}

TEST(GeometryMeasureTest, PlanePlaneIntersection) {
  const PlaneRecord floor = {{5, 5, 0}, {0, 0, 1}};
  const PlaneRecord wall = {{2, 7, 3}, {1, 0, 0}};
  LineRecord line;
  EXPECT_EQ(kpIntersectPlanes(&floor, &wall, &line), 0.0f);
  // The direction is the first normal crossed with the second, (0, 0, 1) x (1, 0, 0) = (0, 1, 0),
  // so the order of the planes sets its sign.
  EXPECT_TRUE(Near(line.direction, {0, 1, 0}, 0.0));
  // Any y would lie on both planes; the expected point is the wall's own (2, 7, 3) brought down to
  // z = 0.
  EXPECT_TRUE(Near(line.point, {2, 7, 0}, 1e-6));

  // A slanted pair: the point found must lie on both planes.
  const PlaneRecord a = {{1, 2, 3}, {1, 1, 1}}, b = {{-1, 0, 4}, {0, 2, -1}};
  // The checks below read the line, so a failure here must end the test.
  ASSERT_EQ(kpIntersectPlanes(&a, &b, &line), 0.0f);
  EXPECT_NEAR(kpDistancePlanePoint(&line.point, &a, nullptr), 0.0f, 1e-5);
  EXPECT_NEAR(kpDistancePlanePoint(&line.point, &b, nullptr), 0.0f, 1e-5);
  EXPECT_TRUE(Near(line.direction, {-3, 1, 2}, 0.0));

  const PlaneRecord lifted = {{9, 9, 5}, {0, 0, 2}};
  // Ones are stored first so that the zeroing of the line for parallel planes can be seen.
  line = {{1, 1, 1}, {1, 1, 1}};
  EXPECT_FLOAT_EQ(kpIntersectPlanes(&floor, &lifted, &line), 5.0f);
  EXPECT_TRUE(Near(line.point, {0, 0, 0}, 0.0));
  EXPECT_TRUE(Near(line.direction, {0, 0, 0}, 0.0));
  EXPECT_FLOAT_EQ(kpIntersectPlanes(&floor, &lifted, nullptr), 5.0f);
}

// onA and onB are the nearest points on each line. In the "slanted" case (t, t, 0) and (s, 2 - s,
// 1) share x and y at t = s = 1, giving (1, 1, 0) and (1, 1, 1), a distance of 1.
struct LineLineCase {
  const char* name;
  LineRecord a, b;
  float distance;
  Point3 onA, onB;
};

// googletest finds this overload by argument lookup, so it must stay in the namespace of the
// struct; without it a failing case would be shown as raw bytes.
void PrintTo(const LineLineCase& c, std::ostream* os) { *os << c.name; }

class LineLineTest : public ::testing::TestWithParam<LineLineCase> {};

TEST_P(LineLineTest, NearestPoints) {
  const LineLineCase& c = GetParam();
  Point3 onA, onB;
  EXPECT_NEAR(kpDistanceLineLine(&c.a, &c.b, &onA, &onB), c.distance, 1e-4) << c.name;
  EXPECT_TRUE(Near(onA, c.onA, 1e-4)) << c.name;
  EXPECT_TRUE(Near(onB, c.onB, 1e-4)) << c.name;
  // Points are written only when both are asked for.
  Point3 untouched = {9, 9, 9};
  kpDistanceLineLine(&c.a, &c.b, &untouched, nullptr);
  EXPECT_TRUE(Near(untouched, {9, 9, 9}, 0.0));
}

// Worked by hand: the common perpendicular of skew lines, and the feet for parallel ones.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineLineTest,
    ::testing::Values(
        LineLineCase{"skew x and y", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 3}, {0, 1, 0}}, 3, {0, 0, 0}, {0, 0, 3}},
        LineLineCase{"skew, offset points", {{-4, 0, 0}, {2, 0, 0}}, {{1, 7, -2}, {0, 0, 5}}, 7, {1, 0, 0}, {1, 7, 0}},
        // Direction (0, 0, 1) leaves the x-y determinant zero; (1, 0, 0) against (0, 0, 1) leaves only x-z.
        LineLineCase{"solved from y and z", {{0, 0, 0}, {0, 0, 1}}, {{5, 2, 0}, {0, 1, 0}}, 5, {0, 0, 0}, {5, 0, 0}},
        LineLineCase{"solved from x and z", {{0, 0, 0}, {1, 0, 0}}, {{0, 4, 6}, {0, 0, 1}}, 4, {0, 0, 0}, {0, 4, 0}},
        LineLineCase{"slanted", {{0, 0, 0}, {1, 1, 0}}, {{0, 2, 1}, {1, -1, 0}}, 1, {1, 1, 0}, {1, 1, 1}},
        LineLineCase{"crossing", {{0, 0, 0}, {1, 2, 3}}, {{2, 4, 6}, {0, 1, -1}}, 0, {2, 4, 6}, {2, 4, 6}},
        // Short directions leave every determinant below the threshold.
        LineLineCase{
            "short directions", {{0, 0, 0}, {1e-3f, 0, 0}}, {{0, 0, 2}, {0, 1e-3f, 0}}, 2, {0, 0, 0}, {0, 0, 2}},
        // Near-parallel lines count as parallel: the first line's point and its foot on the second.
        LineLineCase{"near parallel",
                     {{3, 0, 0}, {1, 0, 0}},
                     {{0, 2, 0}, {1, 0.005f, 0}},
                     2.0149748f,
                     {3, 0, 0},
                     {2.9899253f, 2.0149496f, 0}},
        LineLineCase{"parallel", {{1, 1, 1}, {0, 0, 2}}, {{4, 5, 0}, {0, 0, -1}}, 5, {1, 1, 1}, {4, 5, 1}}));

// The second and third triangles wind clockwise, so the signed area must lose its sign. Collinear
// and coincident corners give 0.
TEST(GeometryMeasureTest, TriangleArea) {
  struct Case {
    Point2 a, b, c;
    float area;
  } cases[] = {{{0, 0}, {4, 0}, {0, 3}, 6}, {{1, 0}, {1, 4}, {4, 2}, 6}, {{0, 0}, {2, 2}, {4, 0}, 4},
               {{0, 0}, {1, 1}, {3, 3}, 0}, {{5, 5}, {5, 5}, {1, 0}, 0}, {{-1, -1}, {3, 1}, {1, 3}, 6}};
  for (const Case& c : cases) EXPECT_NEAR(kpTriangleArea2D(&c.a, &c.b, &c.c), c.area, 1e-5) << c.area;
}

TEST(GeometryMeasureTest, QuadContainment) {
  const Point2 big[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const Point2 inside[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  const Point2 apart[4] = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};
  const Point2 cornerIn[4] = {{3, 3}, {6, 3}, {6, 6}, {3, 6}};
  // A bar across the square: it overlaps, but none of its corners is inside the square.
  const Point2 bar[4] = {{-1, 1.5f}, {5, 1.5f}, {5, 2.5f}, {-1, 2.5f}};
  EXPECT_EQ(kpQuadContains2D(big, inside), 1);
  EXPECT_EQ(kpQuadContains2D(inside, big), 1);
  EXPECT_EQ(kpQuadContains2D(big, apart), 0);
  // One corner, (3, 3), inside the big square is enough for 1.
  EXPECT_EQ(kpQuadContains2D(big, cornerIn), 1);
  // The square's corners have y = 0 or 4 and the bar spans 1.5 to 2.5, so neither holds a corner
  // of the other. The answer speaks of corners, not of crossing edges.
  EXPECT_EQ(kpQuadContains2D(bar, big), 0);
}

TEST(GeometryMeasureTest, QuadProjectionsAndCrossings) {
  const Point3 floorQuad[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  const Point3 smallFloor[4] = {{1, 1, 2}, {2, 1, 2}, {2, 2, 2}, {1, 2, 2}};
  // Bit 4 is the x-y projection and, further down, bit 2 is x-z. The height difference of 2
  // vanishes when z is dropped.
  EXPECT_EQ(kpQuadOverlapMask(floorQuad, smallFloor), 4);
  const Point3 smallWall[4] = {{1, 5, 1}, {2, 5, 1}, {2, 5, 2}, {1, 5, 2}};  // an x-z square
  EXPECT_EQ(kpQuadOverlapMask(floorQuad, smallWall), 0);
  const Point3 bigWall[4] = {{-1, 2, -1}, {5, 2, -1}, {5, 2, 5}, {-1, 2, 5}};
  EXPECT_EQ(kpQuadOverlapMask(bigWall, smallWall), 2);

  // A wall standing through the middle of the floor crosses it in every projection.
  const Point3 through[4] = {{1, 2, -1}, {3, 2, -1}, {3, 2, 1}, {1, 2, 1}};
  EXPECT_EQ(kpQuadOverlap3D(floorQuad, through), 1);
  EXPECT_EQ(kpQuadOverlap3D(through, floorQuad), 1);
  // The same wall moved off the floor's edge.
  const Point3 beside[4] = {{5, 2, -1}, {7, 2, -1}, {7, 2, 1}, {5, 2, 1}};
  // Only x has changed, so the y-z projections still cross as before; the gap between x = 4 and x
  // = 5 must be enough to give 0.
  EXPECT_EQ(kpQuadOverlap3D(floorQuad, beside), 0);
}

}  // namespace
