/*
 * Exercises the bounds and collision functions on spheres, capsules and eight-corner boxes by
 * comparing their results with hand-computed values. Box and TurnedBox build the boxes, and kUnit
 * is the fixed box shared by the box tests. Single shapes and small tables are checked in plain
 * tests, while longer tables feed parameterised suites that hold one shape still and vary the
 * other. Where both arguments have the same type, the pair is generally tried in both orders.
 * Expected results sit close to either side of contact, so a small error in a distance changes the
 * answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "KAPPO/kpGeometry.h"

namespace {

// Corners in the expected order: 0 to 3 round the bottom face (z = lo), 4 to 7 above them.
BoxCorners Box(Point3 lo, Point3 hi) {
  // The corner order holds only when lo is not above hi on any axis; swapped values would turn the
  // box inside out.
  return {{{lo.x, lo.y, lo.z},
           {hi.x, lo.y, lo.z},
           {hi.x, hi.y, lo.z},
           {lo.x, hi.y, lo.z},
           {lo.x, lo.y, hi.z},
           {hi.x, lo.y, hi.z},
           {hi.x, hi.y, hi.z},
           {lo.x, hi.y, hi.z}}};
}

// The unit box turned about the vertical axis through its corner 0 and moved.
BoxCorners TurnedBox(float degrees, Point3 at) {
  BoxCorners b = Box({0, 0, 0}, {1, 1, 1});
  const float t = degrees * 3.14159265f / 180.0f, c = std::cos(t), s = std::sin(t);
  // The braced value is built in full before it is assigned, so the new y still uses the old p.x.
  // Corner 0 starts at the origin and therefore lands exactly on at. At 45 degrees with no move,
  // corner 1 goes from (1, 0) to (0.707, 0.707) and corner 3 from (0, 1) to (-0.707, 0.707).
  for (Point3& p : b.corner) p = {p.x * c - p.y * s + at.x, p.x * s + p.y * c + at.y, p.z + at.z};
  return b;
}

const BoxCorners kUnit = Box({0, 0, 0}, {1, 1, 1});

TEST(GeometryBoundsTest, BoundsOfEachShape) {
  Point3 lo, hi;
  const BoxCorners turned = TurnedBox(45, {0, 0, 0});
  // Different corners supply the limits here: corner 3 gives the lowest x, corner 1 the highest x
  // and corner 2 the highest y, 1.414. The x and y checks allow for rounding in the sine and
  // cosine; z is not rotated, so it is compared exactly.
  kpBoxBounds(&turned, &lo, &hi);
  EXPECT_NEAR(lo.x, -0.7071068f, 1e-6);
  EXPECT_NEAR(hi.x, 0.7071068f, 1e-6);
  EXPECT_NEAR(lo.y, 0.0f, 1e-6);
  EXPECT_NEAR(hi.y, 1.4142136f, 1e-6);
  EXPECT_EQ(lo.z, 0.0f);
  EXPECT_EQ(hi.z, 1.0f);

  const SphereRecord sphere = {{1, 2, 3}, 0.5f};
  kpSphereBounds(&sphere, &lo, &hi);
  EXPECT_EQ(lo.x, 0.5f);
  EXPECT_EQ(hi.z, 3.5f);

  // The ends are deliberately mixed: b has the smaller x and a the smaller y, so the limits must
  // be picked per axis. For x that gives 1 - 1 = 0 and 4 + 1 = 5, for y -1 - 1 = -2 and 2 + 1 = 3.
  const CapsuleRecord capsule = {{4, -1, 0}, {1, 2, 0}, 1};
  kpCapsuleBounds(&capsule, &lo, &hi);
  EXPECT_EQ(lo.x, 0.0f);
  EXPECT_EQ(lo.y, -2.0f);
  EXPECT_EQ(lo.z, -1.0f);
  EXPECT_EQ(hi.x, 5.0f);
  EXPECT_EQ(hi.y, 3.0f);
  EXPECT_EQ(hi.z, 1.0f);
}

TEST(GeometryBoundsTest, BoxOverlapIsStrictOnEveryAxis) {
  const Point3 lo = {0, 0, 0}, hi = {1, 1, 1};
  // The second and third rows share just a face with the unit bounds, at x = 1 and z = 1, and must
  // give 0. The last row is apart on y alone, which is enough to refuse it.
  struct Case {
    Point3 lo, hi;
    s32 overlap;
  } cases[] = {{{0.5f, 0.5f, 0.5f}, {2, 2, 2}, 1},          {{1, 0, 0}, {2, 1, 1}, 0},    {{0, 0, 1}, {1, 1, 2}, 0},
               {{0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, 1}, {{-1, -1, -1}, {3, 3, 3}, 1}, {{0, 2, 0}, {1, 3, 1}, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(kpBoxOverlap(&lo, &hi, &c.lo, &c.hi), c.overlap) << c.lo.x << " " << c.lo.y << " " << c.lo.z;
    EXPECT_EQ(kpBoxOverlap(&c.lo, &c.hi, &lo, &hi), c.overlap);
  }
}

// The limit is the sum of the radii. Centre (1.2, 1.2, 0) is 1.697 away, under 2, so it overlaps
// although the offsets add up to 2.4. The touching rows use distances and radii that floats hold
// exactly, so rounding cannot tip them over.
TEST(GeometryCollisionTest, SpheresOverlapOnlyWhenCloserThanTheirRadii) {
  struct Case {
    Point3 centre;
    float radius;
    s32 overlap;
  } cases[] = {{{2, 0, 0}, 1, 0},  // exactly touching does not count
               {{1.999f, 0, 0}, 1, 1},  {{0, 0, 0}, 0.1f, 1},     {{0, 3, 0}, 2, 0},
               {{1.2f, 1.2f, 0}, 1, 1}, {{0, 0, -2.4f}, 1.5f, 1}, {{0, 0, -2.5f}, 1.5f, 0}};
  const SphereRecord unit = {{0, 0, 0}, 1};
  for (const Case& c : cases) {
    const SphereRecord other = {c.centre, c.radius};
    EXPECT_EQ(kpCollisionCheckSS(&unit, &other), c.overlap) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
  }
}

// The expected overlap is compared by value, so a function returning some other non-zero number
// for a hit would fail.
struct ShapeCase {
  const char* name;
  SphereRecord sphere;
  s32 overlap;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ShapeCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class BoxSphereTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BoxSphereTest, AgainstTheUnitBox) {
  EXPECT_EQ(kpCollisionCheckBS(&kUnit, &GetParam().sphere), GetParam().overlap) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Spheres, BoxSphereTest,
                         ::testing::Values(
                             // Smaller than the distance to every face, but inside.
                             ShapeCase{"centre inside", {{0.5f, 0.5f, 0.5f}, 0.1f}, 1},
                             ShapeCase{"centre inside, off middle", {{0.2f, 0.7f, 0.9f}, 0.05f}, 1},
                             ShapeCase{"reaches the top face", {{0.5f, 0.5f, 1.5f}, 0.6f}, 1},
                             ShapeCase{"short of the top face", {{0.5f, 0.5f, 1.5f}, 0.4f}, 0},
                             ShapeCase{"reaches an edge", {{1.3f, 0.5f, 1.3f}, 0.5f}, 1},
                             ShapeCase{"short of an edge", {{1.3f, 0.5f, 1.3f}, 0.35f}, 0},
                             // Inside the bounds test but not the box.
                             ShapeCase{"off a vertical edge", {{1.4f, 1.4f, 0.5f}, 0.5f}, 0},
                             ShapeCase{"far", {{5, 5, 5}, 1}, 0}));

TEST(GeometryCollisionTest, BoundsAloneAcceptWhatTheBoxTestRefuses) {
  const SphereRecord offEdge = {{1.4f, 1.4f, 0.5f}, 0.5f};
  EXPECT_EQ(kpCollisionCheckBSBounds(&kUnit, &offEdge), 1);
  EXPECT_EQ(kpCollisionCheckBS(&kUnit, &offEdge), 0);
  const SphereRecord far = {{3, 0.5f, 0.5f}, 1};
  EXPECT_EQ(kpCollisionCheckBSBounds(&kUnit, &far), 0);
}

TEST(GeometryCollisionTest, BoxSphereOnATurnedBox) {
  // The unit box turned 45 degrees: its face through corners 0 and 1 runs along y = x.
  const BoxCorners box = TurnedBox(45, {0, 0, 0});
  const SphereRecord apart = {{0.8f, 0, 0.5f}, 0.2f};    // 0.566 from that face
  const SphereRecord near = {{0.5f, 0.3f, 0.5f}, 0.2f};  // 0.141 from it
  // Close to the middle of the box and about 0.5 from its side faces, so a radius of 0.05 touches
  // no face and the hit must come from the centre being inside.
  const SphereRecord inside = {{0, 0.7f, 0.5f}, 0.05f};
  EXPECT_EQ(kpCollisionCheckBSBounds(&box, &apart), 1);
  EXPECT_EQ(kpCollisionCheckBS(&box, &apart), 0);
  EXPECT_EQ(kpCollisionCheckBS(&box, &near), 1);
  EXPECT_EQ(kpCollisionCheckBS(&box, &inside), 1);
}

class SphereCapsuleTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SphereCapsuleTest, AgainstALongCapsule) {
  const CapsuleRecord capsule = {{0, 0, 0}, {10, 0, 0}, 1};
  EXPECT_EQ(kpCollisionCheckSC(&GetParam().sphere, &capsule), GetParam().overlap) << GetParam().name;
}

// The radii add up to 2 in the rows with radius 1. Past end b the distance is measured to the
// point (10, 0, 0): offset (1.5, 1) gives 1.803 and overlaps, offset (1.5, 1.5) gives 2.121 and
// does not.
INSTANTIATE_TEST_SUITE_P(Spheres, SphereCapsuleTest,
                         ::testing::Values(ShapeCase{"beside the middle", {{5, 1.9f, 0}, 1}, 1},
                                           ShapeCase{"exactly touching the middle", {{5, 0, 2}, 1}, 0},
                                           ShapeCase{"beyond end a", {{-1.5f, 0, 0}, 1}, 1},
                                           ShapeCase{"further beyond end a", {{-2.1f, 0, 0}, 1}, 0},
                                           ShapeCase{"past end b, slanted", {{11.5f, 1, 0}, 1}, 1},
                                           ShapeCase{"past end b, too far", {{11.5f, 1.5f, 0}, 1}, 0},
                                           ShapeCase{"on the axis", {{3, 0, 0}, 0.1f}, 1},
                                           ShapeCase{"far", {{5, 10, 0}, 1}, 0}));

// The middle of a segment can come out a rounding step off it; spheres there must still be found.
TEST(GeometryCollisionTest, SpheresBesideTheMiddleOfRandomCapsules) {
  // The fixed seed repeats the same sequence on each run with a given standard library, so the
  // case number in a failure message is enough to find the capsule again.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-50.0f, 50.0f), along(0.2f, 0.8f);
  for (int i = 0; i < 2000; ++i) {
    const CapsuleRecord capsule = {{coord(rng), coord(rng), coord(rng)}, {coord(rng), coord(rng), coord(rng)}, 1};
    const float t = along(rng);
    const Point3 d = {capsule.b.x - capsule.a.x, capsule.b.y - capsule.a.y, capsule.b.z - capsule.a.z};
    // Off the axis by 0.5 in a direction square to it.
    Point3 side = {d.y, -d.x, 0};
    // The vector (d.y, -d.x, 0) has a zero dot product with d, but vanishes when the capsule runs
    // along z. The x axis is square to it then, and using it avoids dividing by zero below.
    if (side.x == 0 && side.y == 0) side = {1, 0, 0};
    const float k = 0.5f / std::sqrt(side.x * side.x + side.y * side.y);
    const SphereRecord sphere = {
        {capsule.a.x + d.x * t + side.x * k, capsule.a.y + d.y * t + side.y * k, capsule.a.z + d.z * t}, 1};
    ASSERT_EQ(kpCollisionCheckSC(&sphere, &capsule), 1) << "case " << i;
    // An upright capsule through the sphere's centre, which lies 3/8 of the way along it. The two
    // axes are therefore at most 0.5 apart, well under the radius sum of 1.5.
    const CapsuleRecord crossing = {{sphere.centre.x, sphere.centre.y, sphere.centre.z - 3},
                                    {sphere.centre.x, sphere.centre.y, sphere.centre.z + 5},
                                    0.5f};
    ASSERT_EQ(kpCollisionCheckCC(&capsule, &crossing), 1) << "case " << i;
    ASSERT_EQ(kpCollisionCheckCC(&crossing, &capsule), 1) << "case " << i;
  }
}

TEST(GeometryCollisionTest, ACapsuleOfNoLengthIsASphere) {
  // Equal ends leave the segment without a direction and with a squared length of zero, which a
  // projection onto it could not divide by. The answer must still follow from distance: 1.5 is
  // within the radius sum of 2, and 2.5 is not.
  const CapsuleRecord point = {{0, 0, 0}, {0, 0, 0}, 1};
  const SphereRecord near = {{1.5f, 0, 0}, 1}, far = {{2.5f, 0, 0}, 1};
  EXPECT_EQ(kpCollisionCheckSC(&near, &point), 1);
  EXPECT_EQ(kpCollisionCheckSC(&far, &point), 0);
  const CapsuleRecord rod = {{-5, 1.5f, 0}, {5, 1.5f, 0}, 1};
  const CapsuleRecord rodFar = {{-5, 2.5f, 0}, {5, 2.5f, 0}, 1};
  EXPECT_EQ(kpCollisionCheckCC(&point, &rod), 1);
  EXPECT_EQ(kpCollisionCheckCC(&rod, &point), 1);
  EXPECT_EQ(kpCollisionCheckCC(&point, &rodFar), 0);
  EXPECT_EQ(kpCollisionCheckCC(&point, &point), 1);
}

struct CapsuleCase {
  const char* name;
  CapsuleRecord other;
  s32 overlap;
};

void PrintTo(const CapsuleCase& c, std::ostream* os) { *os << c.name; }

class CapsuleCapsuleTest : public ::testing::TestWithParam<CapsuleCase> {};

TEST_P(CapsuleCapsuleTest, AgainstALongCapsule) {
  const CapsuleRecord capsule = {{0, 0, 0}, {10, 0, 0}, 1};
  const CapsuleCase& c = GetParam();
  EXPECT_EQ(kpCollisionCheckCC(&capsule, &c.other), c.overlap) << c.name;
  EXPECT_EQ(kpCollisionCheckCC(&c.other, &capsule), c.overlap) << c.name << ", swapped";
}

// In the end to end rows the gap has two parts: offset (2, 1) is 2.236 long, under the sum 2.5,
// while (2.2, 1.5) is 2.663 long. The near parallel row has direction (3, 0.01), whose cosine with
// the x axis is about 0.999994. The slanted rows compare the distance 1.5 with sums of 1.6 and
// 1.45.
INSTANTIATE_TEST_SUITE_P(
    Capsules, CapsuleCapsuleTest,
    ::testing::Values(CapsuleCase{"parallel alongside", {{2, 1.5f, 0}, {5, 1.5f, 0}, 1}, 1},
                      CapsuleCase{"parallel, too far aside", {{2, 2.5f, 0}, {5, 2.5f, 0}, 1}, 0},
                      CapsuleCase{"parallel, reversed", {{5, 0, 1.5f}, {2, 0, 1.5f}, 1}, 1},
                      CapsuleCase{"parallel, end to end", {{12, 1, 0}, {15, 1, 0}, 1.5f}, 1},
                      CapsuleCase{"parallel, ends too far", {{12.2f, 1.5f, 0}, {15, 1.5f, 0}, 1.5f}, 0},
                      // Within 0.99995 of parallel, handled as parallel.
                      CapsuleCase{"near parallel", {{2, 1.5f, 0}, {5, 1.51f, 0}, 1}, 1},
                      CapsuleCase{"crossing", {{5, 1.5f, -5}, {5, 1.5f, 5}, 1}, 1},
                      CapsuleCase{"crossing, too far", {{5, 2.5f, -5}, {5, 2.5f, 5}, 1}, 0},
                      CapsuleCase{"crossing past the end", {{11.5f, 0, -5}, {11.5f, 0, 5}, 1}, 1},
                      CapsuleCase{"past the end, too far", {{12.1f, 0, -5}, {12.1f, 0, 5}, 1}, 0},
                      // Nearest are the two ends, 1.5 apart.
                      CapsuleCase{"slanted, ends near", {{-1, 0.5f, 1}, {-4, 0.5f, 8}, 0.6f}, 1},
                      CapsuleCase{"slanted, ends too far", {{-1, 0.5f, 1}, {-4, 0.5f, 8}, 0.45f}, 0},
                      CapsuleCase{"far", {{0, 20, 0}, {10, 20, 0}, 1}, 0}));

struct BoxCapsuleCase {
  const char* name;
  CapsuleRecord capsule;
  s32 overlap;
};

void PrintTo(const BoxCapsuleCase& c, std::ostream* os) { *os << c.name; }

class BoxCapsuleTest : public ::testing::TestWithParam<BoxCapsuleCase> {};

TEST_P(BoxCapsuleTest, AgainstTheUnitBox) {
  const BoxCapsuleCase& c = GetParam();
  EXPECT_EQ(kpCollisionCheckBC(&kUnit, &c.capsule), c.overlap) << c.name;
  // Swapping the ends describes the same solid, so the answer must not depend on which end is a.
  const CapsuleRecord reversed = {c.capsule.b, c.capsule.a, c.capsule.radius};
  EXPECT_EQ(kpCollisionCheckBC(&kUnit, &reversed), c.overlap) << c.name << ", reversed";
}

INSTANTIATE_TEST_SUITE_P(
    Capsules, BoxCapsuleTest,
    ::testing::Values(BoxCapsuleCase{"straight through", {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, 0.2f}, 1},
                      BoxCapsuleCase{"slanted through", {{-1, -0.5f, 0.2f}, {2, 1.5f, 0.9f}, 0.1f}, 1},
                      BoxCapsuleCase{"all inside", {{0.3f, 0.5f, 0.5f}, {0.7f, 0.5f, 0.5f}, 0.1f}, 1},
                      BoxCapsuleCase{"one end inside", {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 3}, 0.1f}, 1},
                      BoxCapsuleCase{"end rounding into the top", {{0.5f, 0.5f, 1.1f}, {0.5f, 0.5f, 2}, 0.2f}, 1},
                      BoxCapsuleCase{"end short of the top", {{0.5f, 0.5f, 1.1f}, {0.5f, 0.5f, 2}, 0.05f}, 0},
                      BoxCapsuleCase{"lying on the top", {{0.2f, 0.5f, 1.1f}, {0.8f, 0.5f, 1.1f}, 0.2f}, 1},
                      BoxCapsuleCase{"slanted past an edge", {{1.3f, 0.5f, 1.5f}, {1.8f, 0.5f, 1}, 0.4f}, 0},
                      BoxCapsuleCase{"slanted onto an edge", {{1.3f, 0.5f, 1.5f}, {1.8f, 0.5f, 1}, 0.6f}, 1},
                      BoxCapsuleCase{"far", {{3, 3, 3}, {4, 4, 4}, 0.5f}, 0}));

TEST(GeometryCollisionTest, BoxesAgainstBoxes) {
  // A face of the turned box runs along x + y = constant, the sum of its corner 0 coordinates. The
  // corner (1, 1) has sum 2: the first box starts at 1.6 + 0.893 = 2.493 and stays clear, the
  // second at 1.3 + 0.593 = 1.893 and covers it. Separating the first pair needs the turned box's
  // own face direction, since x, y and z all show overlap.
  struct Case {
    const char* name;
    BoxCorners other;
    s32 overlap;
  } cases[] = {
      {"shifted half way", Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}), 1},
      {"inside", Box({0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}), 1},
      {"around", Box({-1, -1, -1}, {2, 2, 2}), 1},
      {"beside", Box({2, 0, 0}, {3, 1, 1}), 0},
      {"touching a face", Box({1, 0, 0}, {2, 1, 1}), 0},
      // Turned 45 degrees: their bounds overlap in both cases; only the second reaches the corner (1, 1).
      {"turned, clear of the corner", TurnedBox(45, {1.6f, 0.893f, 0}), 0},
      {"turned, over the corner", TurnedBox(45, {1.3f, 0.593f, 0}), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kpCollisionCheckBB(&kUnit, &c.other), c.overlap) << c.name;
    EXPECT_EQ(kpCollisionCheckBB(&c.other, &kUnit), c.overlap) << c.name << ", swapped";
  }
}

}  // namespace
