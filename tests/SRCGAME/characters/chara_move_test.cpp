// The movement and collision helpers: push-outs from head-capsule contacts, glances and speed merges,
// slope braking, the angles read from ground polygons, the spiral-ramp fence, the registrations and the
// clearing of heads a frame did not register.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/volume.h"
#include "characters_fixture.h"
#include "kit/contact_list_writer.h"

namespace {

using charatest::CharaTest;

constexpr float kPi = 3.14159265f;

// The angle runs in the ground plane from +x towards +z, so 0 gives (1, 0, 0) and 90 gives (0, 0,
// 1). This is not the heading convention: heading 0 faces -z, as Facing below shows.
Vector3 Dir(float degrees) {
  const float r = degrees * kPi / 180.0f;
  return {std::cos(r), 0.0f, std::sin(r)};
}

// Each SetUp replaces the record, and tests with a case table call SetUp again inside the loop so
// that nothing carries over from one row to the next. Tests that skip that call depend on state
// left by the earlier rows or rewrite what they vary.
class CharaMoveTest : public testing::Test {
 protected:
  void SetUp() override {
    kpResetMatrixStack();
    charaParamsRestore();
    chara_ = std::make_unique<CharaRecord>();
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
  }
  // Looks the record up through chara_ on every call, so it stays right after a repeated SetUp. A
  // reference held across SetUp would point at the destroyed record.
  CharaRecord& c() { return *chara_; }
  std::unique_ptr<CharaRecord> chara_;
};

TEST_F(CharaMoveTest, TheIdListsEndAtMinusOne) {
  struct Case {
    const s32* list;
    s32 id;
    s32 in;
  } cases[] = {
      {kCharaWallKinds, 1, 1},       {kCharaWallKinds, 56, 1},    {kCharaWallKinds, 3, 0},
      {kCharaCeilingKinds, 11, 1},   {kCharaCeilingKinds, 10, 0}, {kCharaFixedEdgeKinds, 60, 1},
      {kCharaFixedEdgeKinds, 12, 0}, {kCharaStepKinds, 12, 1},    {kCharaGroundKindsA, 39, 1},
      {kCharaGroundKindsA, 45, 1},   {kCharaGroundKindsA, 46, 0}, {kCharaGroundKindsB, 46, 1},
      {kCharaGroundKindsB, 52, 1},   {kCharaGroundKindsB, 53, 0}, {kCharaGroundKindsB, -1, 0},
  };
  // The last row looks up -1 itself and expects 0: the end marker is tested before the match, so
  // it never counts as a member. A null list answers 0 as well.
  for (const Case& k : cases) EXPECT_EQ(charaIdInList(k.id, k.list), k.in) << k.id;
  EXPECT_EQ(charaIdInList(1, nullptr), 0);

  c().groundObjectId = 32;  // in both lists
  charaGroundKindFlags(&c(), 1);
  EXPECT_EQ(c().groundKindA, 1);
  EXPECT_EQ(c().groundKindB, 1);
  // With 0 as the second argument both flags drop although the ground id is still 32, so the flags
  // depend on the argument as well as on the lists.
  charaGroundKindFlags(&c(), 0);
  EXPECT_EQ(c().groundKindA, 0);
  EXPECT_EQ(c().groundKindB, 0);
}

TEST_F(CharaMoveTest, WallsWithinTwentyDegreesPushOnceWithTheDeeperDepth) {
  struct Case {
    // 15 degrees falls inside the 20 degree merge limit and 25 outside it, so the same two
    // contacts give one push or two.
    float apart;
    s32 directions;
  } cases[] = {{15.0f, 1}, {25.0f, 2}};
  for (const Case& k : cases) {
    SetUp();
    kit::ContactListWriter list;
    list.Capsule(4, Dir(0.0f), 1.0f);
    list.Capsule(4, Dir(k.apart), 2.0f);
    c().collision.capsuleContacts[0] = list.Head();
    EXPECT_EQ(charaPushOutWalls(&c(), kCharaWallKinds, kCharaWallKinds, 0.0f), k.directions);
    // A merged push keeps the direction of the first contact and takes the larger depth, here (2,
    // 0, 0). At 25 degrees both pushes add up instead: x = 1 + 2 cos 25 = 2.81 and z = 2 sin 25 =
    // 0.85.
    Vector3 want = Dir(0.0f);
    want = {want.x * 2.0f, 0.0f, want.z * 2.0f};
    if (k.directions == 2) {
      const Vector3 d = Dir(k.apart);
      want = {1.0f + d.x * 2.0f, 0.0f, d.z * 2.0f};
    }
    EXPECT_NEAR(c().position.x, want.x, 1e-4f) << k.apart;
    EXPECT_NEAR(c().position.z, want.z, 1e-4f) << k.apart;
    // The points kept in the collision block start at zero here, so after the call they equal the
    // push itself. They have to shift with the position, or the next sweep would start from where
    // the character stood before the push.
    EXPECT_NEAR(c().collision.threeHeadPoints[2].x, want.x, 1e-4f);
    EXPECT_NEAR(c().collision.probeReference.z, want.z, 1e-4f);
  }
}

TEST_F(CharaMoveTest, PushOutsMoveOnlyTheirOwnAxes) {
  kit::ContactListWriter walls;
  walls.Capsule(4, {0.0f, 0.0f, 0.0f}, 0.0f);  // no direction: skipped
  walls.Capsule(3, {1.0f, 0.0f, 0.0f}, 5.0f);  // a rail is no wall
  walls.Capsule(1, {0.0f, 0.0f, 1.0f}, 0.0f);  // depth 0, margin 0
  c().collision.capsuleContacts[0] = walls.Head();
  // The contact of depth 0 still counts as one direction although it moves nothing; the return
  // value counts directions, not distance.
  EXPECT_EQ(charaPushOutWalls(&c(), kCharaWallKinds, kCharaWallKinds, 0.0f), 1);
  EXPECT_FLOAT_EQ(c().position.x, 0.0f);
  EXPECT_FLOAT_EQ(c().position.z, 0.0f);

  kit::ContactListWriter slanted;
  slanted.Capsule(2, {0.6f, 0.8f, 0.0f}, 1.0f);
  c().collision.capsuleContacts[0] = slanted.Head();
  charaPushOutWalls(&c(), kCharaWallKinds, kCharaWallKinds, 0.5f);
  // The margin adds to the depth: 0.6 * (1.0 + 0.5) = 0.9. The 0.8 of height is dropped, and the
  // horizontal part is not stretched back to unit length, which would have given 1.5.
  EXPECT_NEAR(c().position.x, 0.9f, 1e-5f);
  EXPECT_FLOAT_EQ(c().position.y, 0.0f);

  c().position = {};
  kit::ContactListWriter ceiling;
  ceiling.Capsule(11, {0.6f, -0.8f, 0.0f}, 2.0f);
  ceiling.Capsule(4, {0.0f, -1.0f, 0.0f}, 9.0f);  // a wall kind is no ceiling
  c().collision.capsuleContacts[1] = ceiling.Head();
  // Slot 0 still holds the slanted wall from the step above, so it is emptied to leave slot 1 as
  // the only source of contacts.
  c().collision.capsuleContacts[0] = nullptr;
  EXPECT_EQ(charaPushOutCeiling(&c(), kCharaCeilingKinds, kCharaCeilingKinds, 0.0f), 1);
  EXPECT_FLOAT_EQ(c().position.x, 0.0f);
  // The whole depth of 2 goes straight down, not 0.8 * 2 = 1.6 as the slanted direction alone
  // would give. Had the wall kind counted, its depth of 9 would show here.
  EXPECT_NEAR(c().position.y, -2.0f, 1e-5f);

  // The head list counts only the head kinds.
  c().position = {};
  EXPECT_EQ(charaPushOutCeiling(&c(), kCharaCeilingKinds, kCharaWallKinds, 0.0f), 0);
}

// Head-on compares the push with the reverse of the actual travel, so the sign of the speed
// matters. At speed -1 the character moves along +z: a push along +z then goes with it and gives
// 0, while one at 180 degrees opposes it and gives 1.
TEST_F(CharaMoveTest, TheHeadOnFlagStartsAtFortyFiveDegrees) {
  struct Case {
    float degrees;
    float speed;
    s32 headOn;
  } cases[] = {{44.0f, 1.0f, 1}, {46.0f, 1.0f, 0}, {0.0f, 1.0f, 1}, {0.0f, -1.0f, 0}, {180.0f, -1.0f, 1}};
  for (const Case& k : cases) {
    SetUp();
    // Heading 0 travels along -z; a wall ahead pushes along +z.
    const float r = k.degrees * kPi / 180.0f;
    kit::ContactListWriter list;
    // Sine and cosine are swapped compared with Dir, so 0 degrees is +z, straight against heading
    // 0. The depth of 0 shows that the flag depends on direction alone.
    list.Capsule(4, {std::sin(r), 0.0f, std::cos(r)}, 0.0f);
    c().collision.capsuleContacts[0] = list.Head();
    c().speed = k.speed;
    charaPushOutWalls(&c(), kCharaWallKinds, kCharaWallKinds, 0.0f);
    EXPECT_EQ(c().headOn, k.headOn) << k.degrees << " " << k.speed;
  }
}

TEST_F(CharaMoveTest, AnEleventhDirectionIsMergedIntoTheNearest) {
  kit::ContactListWriter list;
  // Steps of 30 degrees keep every pair outside the 20 degree merge limit, so the first ten
  // contacts fill the table and the rest have to be merged.
  for (int i = 0; i < 12; ++i) list.Capsule(4, Dir(30.0f * static_cast<float>(i)), 1.0f);
  // Within 20 degrees of none kept, and deeper: merged into the nearest, direction 0.
  list.Capsule(4, Dir(-14.0f), 1.0f);
  c().collision.capsuleContacts[0] = list.Head();
  EXPECT_EQ(charaPushOutWalls(&c(), kCharaWallKinds, kCharaWallKinds, 0.0f), kCharaPushDirectionMax);
  // The ten kept at 0..270 degrees, 300 and 330 merged into 270 and 0 (depth unchanged).
  Vector3 want{};
  // 300 lies 30 degrees from 270, and 330 lies 30 degrees from 0, so each joins that neighbour.
  // With every depth at 1 the larger depth changes nothing. All twelve directions would cancel
  // out, so the ten kept sum to the opposite of the two merged: about (-1.37, 0, 1.37).
  for (int i = 0; i < 10; ++i) {
    const Vector3 d = Dir(30.0f * static_cast<float>(i));
    want = {want.x + d.x, 0.0f, want.z + d.z};
  }
  EXPECT_NEAR(c().position.x, want.x, 1e-4f);
  EXPECT_NEAR(c().position.z, want.z, 1e-4f);
}

TEST_F(CharaMoveTest, WallGlanceByTheAngleOfThePush) {
  // Heading 0: forward is (0, 0, -1). The push alone makes v, of length 1.
  struct Case {
    const char* name;
    Vector3 push;
    Vector3 offset;
    float speed;
    float wantSpeed;
    float wantLateral;
    // The lateral speed divided by this gives the expected decay: 0.4 / 15 = 0.027 for a glance, 1
    // / 30 = 0.033 for a head-on push. charaRegisterGround takes the decay off on each call, so
    // the push is spent after about 15 or 30 calls. A 0 marks rows where the decay is not checked.
    float wantDecayDivisor;
    s32 wantGlance;
  } cases[] = {
      {"glance forward", {0.8f, 0.0f, -0.6f}, {}, 0.0f, 0.6f, 0.4f, 15.0f, 0},
      {"head-on at exactly 0.5", {0.8660254f, 0.0f, -0.5f}, {}, 0.0f, 0.0f, 1.0f, 30.0f, 9},
      {"glance backward", {0.8f, 0.0f, 0.6f}, {}, 0.0f, -0.6f, 0.4f, 15.0f, 0},
      {"sideways head-on", {1.0f, 0.0f, 0.0f}, {}, 0.0f, 0.0f, 1.0f, 30.0f, 9},
      {"no push", {}, {}, 1.0f, 1.0f, 0.0f, 0.0f, 0},
      {"fast offset, slow", {0.3f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 0.0f, 0},
      {"fast offset across", {0.0f, 0.0f, -2.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 0.0f, 8},
      {"fast offset against", {-2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 0.0f, 0},
      {"fast offset along", {3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 2.0f, 0.0f, 0.0f, 0},
  };
  for (const Case& k : cases) {
    SetUp();
    c().pushVelocity = k.push;
    c().lateralOffset = k.offset;
    c().speed = k.speed;
    c().lateralSpeed = 5.0f;  // cleared or replaced
    // Without an offset, the part of v along the facing decides. Beyond 0.5 either way it becomes
    // the speed and the remainder the lateral speed: 0.6 gives 0.6 and 1 - 0.6 = 0.4. At 0.5 or
    // less the speed becomes 0, all of v goes lateral and the result is 9. With the offset set,
    // the lateral speed ends at 0; a push of 3 along an offset of 1 leaves a speed of 3 - 1 = 2.
    charaWallGlance(&c());
    EXPECT_NEAR(c().speed, k.wantSpeed, 1e-5f) << k.name;
    EXPECT_NEAR(c().lateralSpeed, k.wantLateral, 1e-5f) << k.name;
    if (k.wantDecayDivisor > 0.0f) {
      EXPECT_NEAR(c().lateralDecay, k.wantLateral / k.wantDecayDivisor, 1e-6f) << k.name;
    }
    EXPECT_EQ(c().glanceResult, k.wantGlance) << k.name;
    EXPECT_FLOAT_EQ(c().pushVelocity.x, 0.0f) << k.name;
    if (k.wantLateral > 0.0f) {
      // The lateral push continues along v.
      const Vector3 lateral = charaLateralVector(&c());
      const float s = std::sqrt(k.push.x * k.push.x + k.push.z * k.push.z);
      EXPECT_NEAR(lateral.x, k.push.x / s * k.wantLateral, 1e-3f) << k.name;
      EXPECT_NEAR(lateral.z, k.push.z / s * k.wantLateral, 1e-3f) << k.name;
    }
  }
}

TEST_F(CharaMoveTest, MergeLateralSignAndClamp) {
  struct Case {
    float speed;
    s32 lateralHeading;
    float lateralSpeed;
    float want;
  } cases[] = {
      {1.0f, 0, 3.0f, 4.0f},        // the push along the travel adds
      {1.0f, 0x8000, 3.0f, -2.0f},  // against it, beyond: backward
      {3.0f, 0, 3.0f, 4.6296296f},  // clamped
      {-3.0f, 0x8000, 3.0f, -4.6296296f},
  };
  for (const Case& k : cases) {
    SetUp();
    c().speed = k.speed;
    c().lateralHeading = k.lateralHeading;
    c().lateralSpeed = k.lateralSpeed;
    c().lateralDecay = 0.1f;
    // The lateral push is added by its component along the facing, so half a turn (0x8000)
    // subtracts it: 1 - 3 = -2. The sum is limited equally both ways: 3 + 3 = 6 becomes 4.63 and
    // -6 becomes -4.63. Speed and decay of the push are cleared afterwards, or the next step would
    // apply it a second time.
    charaMergeLateral(&c());
    EXPECT_NEAR(c().speed, k.want, 1e-3f) << k.speed << " " << k.lateralHeading;
    EXPECT_EQ(c().lateralSpeed, 0.0f);
    EXPECT_EQ(c().lateralDecay, 0.0f);
  }
  SetUp();
  c().speed = 1.0f;
  c().pushVelocity = {0.0f, 0.0f, 3.0f};
  // The same merge from a world-space push: +z is against heading 0, so 1 - 3 = -2, and the push
  // is used up.
  charaMergePush(&c());
  EXPECT_NEAR(c().speed, -2.0f, 1e-3f);
  EXPECT_EQ(c().pushVelocity.z, 0.0f);
}

TEST_F(CharaMoveTest, LateralToPushTakesTheOffsetAndThePush) {
  c().lateralOffset = {1.0f, 2.0f, 3.0f};
  c().lateralHeading = 0x4000;  // (0, 0, -2) turned: (-2, 0, 0)
  c().lateralSpeed = 2.0f;
  charaLateralToPush(&c());
  // Offset and lateral vector are summed: x = 1 - 2 = -1, z = 3 + 0 = 3. The lateral speed is then
  // zeroed because its motion now lives in pushVelocity and must not count twice.
  EXPECT_NEAR(c().pushVelocity.x, -1.0f, 1e-4f);
  EXPECT_NEAR(c().pushVelocity.z, 3.0f, 1e-4f);
  EXPECT_EQ(c().lateralSpeed, 0.0f);
}

// A full turn is 65536 units, so 546 is about 3.0 degrees and 600 about 3.3. Braking needs
// brakeWord set, a slope whose sign matches the speed, and an angle above 546; exactly 546 leaves
// the speed alone.
TEST_F(CharaMoveTest, SlopeBrakeOnlyAgainstTheTravelBeyondTheLimit) {
  struct Case {
    s32 brake;
    float speed;
    s32 slope;
    // At slope 600 a speed of 1 loses 0.358. From 0.5 the same loss would leave 0.142, but braking
    // stops at 0.462963. A speed of 0.3 is already below that floor and stays as it is rather than
    // being raised to it.
    float want;
  } cases[] = {
      {1, 1.0f, 600, 0.642f}, {1, 1.0f, -600, 1.0f},     {1, -1.0f, -600, -0.642f}, {1, -1.0f, 600, -1.0f},
      {1, 1.0f, 546, 1.0f},   {1, 0.5f, 600, 0.462963f}, {1, 0.3f, 600, 0.3f},      {0, 1.0f, 600, 1.0f},
  };
  for (const Case& k : cases) {
    c().brakeWord = k.brake;
    c().speed = k.speed;
    c().slopeAngle = k.slope;
    charaSlopeBrakeIfSteep(&c());
    EXPECT_NEAR(c().speed, k.want, 1e-6f) << k.speed << " " << k.slope;
  }
}

// The facing vector of a heading.
Vector3 Facing(s32 h) { return {-kpSin(h), 0.0f, -kpCos(h)}; }

// The normal is fixed straight up, so the vertices must share one height for the contact to be
// consistent. Fields not set here are zero.
SegmentContact Polygon(Point3 a, Point3 b, Point3 c, Point3 point) {
  SegmentContact s{};
  s.vertex[0] = a;
  s.vertex[1] = b;
  s.vertex[2] = c;
  s.planePoint = a;
  s.normal = {0.0f, 1.0f, 0.0f};
  s.point = point;
  return s;
}

// The heading answered runs along the axis, on the side of the given heading.
void ExpectAlong(s32 got, Vector3 axis, s32 heading, const char* name) {
  const float l = std::sqrt(axis.x * axis.x + axis.z * axis.z);
  const Vector3 f = Facing(got);
  // The absolute value accepts either sense along the axis, and dividing by l lets callers pass an
  // axis of any length. The tolerance allows about 2.5 degrees.
  EXPECT_NEAR(std::fabs(f.x * axis.x + f.z * axis.z) / l, 1.0f, 1e-3f) << name;
  const Vector3 h = Facing(heading);
  // This settles the sense left open above: the answer must lie within a quarter turn of the given
  // heading.
  EXPECT_GE(f.x * h.x + f.z * h.z, 0.0f) << name;
}

TEST_F(CharaMoveTest, SurfaceHeadingAlongThePolygonsAxis) {
  // The edges measure 10, 10.77 and 4. Each axis joins two edge midpoints: those of the two legs
  // for the right angle, (5, 0, 0) and (0, 0, 2), and otherwise those of the shortest and longest
  // edges, (0, 0, 2) and (5, 0, 2).
  const SegmentContact corner = Polygon({0, 0, 0}, {10, 0, 0}, {0, 0, 4}, {5, 0, 5});
  // List F: the right angle at vertex 0, axis from (5, 0, 0) to (0, 0, 2).
  Point3 foot;
  ExpectAlong(charaSurfaceHeading(15, 0x1000, &corner, &foot), {-5, 0, 2}, 0x1000, "right angle");
  // Another id: shortest edge (2 to 0) to longest (1 to 2), along x.
  ExpectAlong(charaSurfaceHeading(0, 0x3000, &corner, &foot), {1, 0, 0}, 0x3000, "plain");
  // The foot is the contact point (5, 0, 5) dropped at a right angle onto the axis, the line z =
  // 2.
  EXPECT_NEAR(foot.x, 5.0f, 1e-4f);
  EXPECT_NEAR(foot.z, 2.0f, 1e-4f);
  // The projection along x with z 0.
  EXPECT_EQ(charaSurfaceHeading(0, 0x2000, &corner, &foot), 0x4000);
  EXPECT_EQ(charaSurfaceHeading(0, -0x2000, &corner, &foot), -0x4000);
  EXPECT_EQ(charaSurfaceHeading(0, 0, &corner, &foot), -0x4000);  // across the axis: h - 0x4000
  // List F without a corner within 5 degrees of a right angle: the shortest-to-longest rule.
  const SegmentContact slanted = Polygon({0, 0, 0}, {10, 0, 0}, {3, 0, 4}, {0, 0, 0});
  ExpectAlong(charaSurfaceHeading(15, 0x1000, &slanted, &foot), {3.5f, 0, -2}, 0x1000, "no corner");
}

TEST_F(CharaMoveTest, PolygonPitch) {
  SegmentContact wall{};
  wall.normal = {1.0f, 0.0f, 0.0f};
  // A normal without any height has no slope to divide by; a quarter turn is the answer for such a
  // vertical face.
  EXPECT_EQ(charaPolygonPitch(0, &wall), 0x4000);
  // y = -z / 2 rises ahead of heading 0: half a unit per unit.
  SegmentContact ramp{};
  ramp.normal = {0.0f, 1.0f, 0.5f};
  // atan(0.5) is 26.57 degrees, or 4836 of the 65536 units in a turn. Facing the other way, the
  // same ramp falls and the sign flips. The tolerance of 40 units is about 0.2 degrees.
  const s32 want = static_cast<s32>(std::atan(0.5) / (2.0 * 3.14159265358979) * 65536.0);
  EXPECT_NEAR(charaPolygonPitch(0, &ramp), want, 40);
  EXPECT_NEAR(charaPolygonPitch(0x8000, &ramp), -want, 40);
}

TEST_F(CharaMoveTest, SmallGroundHelpers) {
  c().position = {0, 0, 0};
  c().velocity = {0, 0, -1};
  const Point3 foot{0, 0, 0};
  EXPECT_EQ(calcAngleSigned(charaPlaneFootAngle(&c(), &foot)), 0);
  const Vector3 n{1, 0, 0};
  // Heading 0x4000 faces -x, so a normal along +x answers with the heading that looks straight
  // into the surface.
  EXPECT_EQ(charaNormalAngle(&n), 0x4000);
  c().position = {0, 5, 0};
  c().groundY = 1.0f;
  c().edgeNormal = {1, 0, 0};
  c().edgePoint = {2, 0, 0};
  // Two conditions hold here: the height 5 is over groundY 1, and x = 0 lies behind the edge at x
  // = 2 as its normal points. Moving to x = 3 breaks the second, and dropping to 0.5 breaks the
  // first.
  EXPECT_EQ(charaAboveGround(&c()), 1);
  c().position.x = 3.0f;
  EXPECT_EQ(charaAboveGround(&c()), 0);
  c().position = {0, 0.5f, 0};
  EXPECT_EQ(charaAboveGround(&c()), 0);
}

using CharaMoveFrameTest = CharaTest;

TEST_F(CharaMoveFrameTest, TheSpiralFenceAtItsBoundsAndTheHysteresis) {
  charatest::Scene().stage = 4;
  auto chara = std::make_unique<CharaRecord>();
  CharaRecord& c = *chara;
  struct Case {
    Point3 position;
    float vy;
    float speed;
    s32 heading;
    s32 want;
  } cases[] = {
      {{170, 70, 100}, -1.0f, 1.0f, 0x1000, -0x4000},  // low band, descending forward
      {{160, 70, 100}, -1.0f, 1.0f, 0x1000, 0x1000},   // x 160: outside
      {{170, 75, 100}, -1.0f, 1.0f, 0x1000, 0x1000},   // y 75: outside
      {{170, 70, 160}, -1.0f, 1.0f, 0x1000, 0x1000},   // z 160: outside
      {{170, 105, 100}, 1.0f, 1.0f, -0x1000, 0x4000},  // middle band climbing
      {{170, 105, 100}, 0.1f, 1.0f, -0x1000, 0x4000},  // the sign kept from the last frame
      {{170, 105, 100}, -0.1f, 1.0f, -0x1000, 0x4000},
      {{170, 105, 100}, -0.3f, -1.0f, 0x1000, -0x4000},  // now descending, backward
      {{170, 135, 100}, 0.0f, -1.0f, 0x1000, -0x4000},   // still descending in the top band
      {{170, 135, 100}, 0.5f, 1.0f, -0x5000, -0x4000},
  };
  // The rows must run in this order on one record, since the climbing or descending sign carries
  // over. A vertical speed of 1 sets climbing, 0.1 and -0.1 are too small to change it, -0.3 turns
  // it to descending, and 0 keeps that for the top band.
  for (const Case& k : cases) {
    c.position = k.position;
    c.velocity = {0.0f, k.vy, 0.0f};
    c.speed = k.speed;
    c.heading = k.heading;
    charaAreaFourFence(&c, 15);
    EXPECT_EQ(c.heading, k.want) << k.position.x << " " << k.position.y << " " << k.position.z << " " << k.vy;
  }
  // These are the values of the first row, which did turn the heading, so the unchanged heading
  // below comes from the id 14 and then from stage 3 alone.
  c.position = {170, 70, 100};
  c.velocity = {0, -1, 0};
  c.speed = 1.0f;
  c.heading = 0x1000;
  charaAreaFourFence(&c, 14);
  EXPECT_EQ(c.heading, 0x1000);
  charatest::Scene().stage = 3;
  charaAreaFourFence(&c, 15);
  EXPECT_EQ(c.heading, 0x1000);
}

TEST_F(CharaMoveFrameTest, RegistrationsPlaceTheProbesAndClearTheBodySegment) {
  auto chara = std::make_unique<CharaRecord>();
  CharaRecord& c = *chara;
  c.task.id = 106;
  c.params = charaParamsProgram(0);
  c.moveParams = &skaterMoveParams;
  CharaCollisionBlock& b = c.collision;
  // The registrations fill in segments and capsules that already exist, so every slot is allocated
  // first. The test hands them all back at its end.
  for (CollisionSegment*& s : b.probeSegments) s = collisionAllocSegment(106);
  for (CollisionCapsule*& k : b.capsules) k = collisionAllocCapsule(106);
  for (CollisionSegment*& s : b.stepSegments) s = collisionAllocSegment(106);
  ContactRecord dummy{};
  c.bodySegmentContacts = &dummy;
  for (ContactRecord*& h : b.stepContacts) h = &dummy;

  c.position = {10, 0, 0};
  c.speed = 2.0f;
  c.lateralSpeed = 1.0f;
  c.lateralDecay = 0.4f;
  // Stands in for the head point stored a frame earlier, from which the first capsule is swept.
  b.threeHeadPoints[0] = {1, 2, 3};
  const CharaProbeTemplate& probe = c.params->probes[0];
  charaRegisterGround(&c, &probe);
  // Heading 0 moves along -z: the lateral push (heading 0) moves 1 that way too, then 2 by the speed.
  const Point3& front = probe.points[0];
  // The segment starts after the lateral move of 1 and ends after the further 2 of speed, hence -1
  // and -3. The template's z is negated because heading 0 turns its points by half a turn.
  EXPECT_NEAR(b.probeSegments[0]->line.point.z, -front.z - 1.0f, 1e-4f);
  EXPECT_NEAR(b.probeSegments[0]->end.z, -front.z - 3.0f, 1e-4f);
  EXPECT_NEAR(b.probeSegments[1]->end.y, probe.points[1].y, 1e-4f);
  EXPECT_NEAR(b.capsules[0]->a.x, 1.0f, 1e-5f);  // swept from last frame's head point
  EXPECT_NEAR(b.capsules[0]->b.y, probe.points[2].y, 1e-4f);
  // The new head point is stored back, so the next registration sweeps from here.
  EXPECT_NEAR(b.threeHeadPoints[0].y, probe.points[2].y, 1e-4f);
  EXPECT_FLOAT_EQ(b.capsules[0]->radius, 3.0f);
  // The decay comes off after the push has been used: the velocity of -3 still contains the full
  // 1.0, and 0.6 remains for the next call.
  EXPECT_NEAR(c.lateralSpeed, 0.6f, 1e-6f);
  EXPECT_NEAR(c.velocity.z, -3.0f, 1e-4f);
  EXPECT_EQ(c.bodySegmentContacts, nullptr);
  for (ContactRecord* h : b.stepContacts) EXPECT_EQ(h, nullptr);  // not on a step
  EXPECT_EQ(b.registered & (kProbeFoot | kProbeBody | kProbeCapsules | kProbeSteps),
            kProbeFoot | kProbeBody | kProbeCapsules);

  // Id 12 is one of kCharaStepKinds, which is what makes the second registration add the step
  // segments.
  c.groundObjectId = 12;
  charaRegisterGround(&c, &probe);
  EXPECT_TRUE(b.registered & kProbeSteps);
  EXPECT_NEAR(b.stepSegments[1]->line.point.x, 10.0f - 3.0f, 1e-4f);  // (3, 0, 0) turned half a turn

  // The air probe with the plumb line; its kind gets 0x4 while no knock-back runs.
  c.jumpHeading = 0;
  c.jumpVerticalSpeed = 1.0f;
  c.speed = 0.0f;
  charaRegisterAirPlumb(&c, &c.params->probes[2]);
  EXPECT_EQ(b.probeSegments[2]->hitMask, 0x10);
  // The plumb line runs from far above to far below the character, so ground at any height between
  // the two ends can be met.
  EXPECT_FLOAT_EQ(b.probeSegments[2]->line.point.y, 10000.0f);
  EXPECT_FLOAT_EQ(b.probeSegments[2]->end.y, -10000.0f);
  EXPECT_NEAR(b.probeSegments[2]->end.x, 10.0f, 1e-4f);
  EXPECT_EQ(b.probeSegments[1]->hitMask, c.params->probes[2].kinds[0] + 4);
  c.knockWord = 1;
  charaRegisterAir(&c, &c.params->probes[2]);
  EXPECT_EQ(b.probeSegments[1]->hitMask, c.params->probes[2].kinds[0]);
  // With the reset the head capsules are not swept from where the head points were.
  b.threeHeadPoints[0] = {99.0f, 99.0f, 99.0f};
  // With the reset both capsule ends coincide at the new head point. Without it, a jump in
  // position would be swept as one long capsule through everything in between.
  charaRegisterAir(&c, &c.params->probes[2], 1);
  EXPECT_FLOAT_EQ(b.capsules[0]->a.x, b.capsules[0]->b.x);
  EXPECT_FLOAT_EQ(b.capsules[0]->a.y, b.capsules[0]->b.y);
  EXPECT_FLOAT_EQ(b.capsules[0]->a.z, b.capsules[0]->b.z);
  // Written again because the call before has replaced it with the current head point.
  b.threeHeadPoints[0] = {99.0f, 99.0f, 99.0f};
  charaRegisterAir(&c, &c.params->probes[2]);
  EXPECT_FLOAT_EQ(b.capsules[0]->a.x, 99.0f) << "swept from last frame's head point";

  charaRegisterGroundC(&c, &c.params->probes[4]);
  EXPECT_FLOAT_EQ(b.capsules[0]->radius, 6.0f);
  EXPECT_FLOAT_EQ(b.capsules[2]->radius, 3.0f);

  for (CollisionSegment* s : b.probeSegments) collisionFreeSegment(s);
  for (CollisionSegment* s : b.stepSegments) collisionFreeSegment(s);
  for (CollisionCapsule* k : b.capsules) collisionFreeCapsule(k);
}

TEST_F(CharaMoveTest, HeadsAFrameDidNotRegisterAreCleared) {
  ContactRecord dummy{};
  CharaCollisionBlock& b = c().collision;
  for (ContactRecord*& h : b.probeContacts) h = &dummy;
  for (ContactRecord*& h : b.capsuleContacts) h = &dummy;
  for (ContactRecord*& h : b.sideContacts) h = &dummy;
  b.meshContacts = &dummy;
  c().contactList = c().bodySegmentContacts = &dummy;
  // Each bit protects its own heads: the sides, contactList for the body model and
  // bodySegmentContacts for the body segment. All others still point at the dummy and must be
  // nulled, or contacts from an earlier frame would be read as new.
  b.registered = kProbeSides | kProbeBodyModel | kProbeBodySegment;
  charaClearUnregistered(&c());
  for (ContactRecord* h : b.probeContacts) EXPECT_EQ(h, nullptr);
  for (ContactRecord* h : b.capsuleContacts) EXPECT_EQ(h, nullptr);
  for (ContactRecord* h : b.sideContacts) EXPECT_EQ(h, &dummy);
  EXPECT_EQ(b.meshContacts, nullptr) << "the mesh model was not registered";
  EXPECT_EQ(c().sideProbesKept, 1) << "the side probes' lower ends are this frame's";
  EXPECT_EQ(c().contactList, &dummy);
  EXPECT_EQ(c().bodySegmentContacts, &dummy);
  // The bits are used up by the call, so a frame that registers nothing loses its heads. The
  // second call shows this through sideProbesKept.
  EXPECT_EQ(b.registered, 0u);
  charaClearUnregistered(&c());
  EXPECT_EQ(c().sideProbesKept, 0) << "a frame without the side probes";
}

// 910 units are about 5 degrees. The first row turns from 0x1000 (22.5 degrees) towards the
// movement's heading 0, but only as far as 4096 - 910 = 3186.
TEST_F(CharaMoveTest, TheRailVolumeFollowTurnsByAtMost910) {
  struct Case {
    const char* name;
    s32 action;
    bool hit;
    Point3 point;
    s32 anchorHeading;
    s32 want;
    // Raised only in the row whose point is 25 away; a distance of 10 is accepted. The other
    // refusals also return 0 but leave the flag alone, so a caller can tell them apart.
    s32 wantFlag;
    s32 wantHeading;
  } cases[] = {
      {"follows", 5, true, {0, 0, -10}, 0, 1, 0, 0x1000 - 910},    {"too far", 5, true, {0, 0, -25}, 0, 0, 1, 0x1000},
      {"turned away", 5, true, {0, 0, -10}, 0x3000, 0, 0, 0x1000}, {"no hit", 5, false, {}, 0, 0, 0, 0x1000},
      {"not on a rail", 3, true, {0, 0, -10}, 0, 0, 0, 0x1000},
  };
  for (const Case& k : cases) {
    SetUp();
    VolumeHit hit{};
    hit.movement = {0.0f, 0.0f, -2.0f};  // heading 0 at 2 a frame
    hit.point = k.point;
    hit.centre = {7, 8, 9};
    c().action = k.action;
    c().heading = 0x1000;
    c().anchorHeading = k.anchorHeading;
    c().volumeHit = k.hit ? &hit : nullptr;
    // Starts at 1 only when there is no hit, so that the check at the end of the loop proves the
    // call cleared it.
    c().collision.followWord = 1;
    if (k.hit) c().collision.followWord = 0;
    s32 flag = 0;
    EXPECT_EQ(charaFollowVolume(&c(), &flag), k.want) << k.name;
    EXPECT_EQ(flag, k.wantFlag) << k.name;
    EXPECT_EQ(calcAngleSigned(c().heading), k.wantHeading) << k.name;
    if (k.want) {
      EXPECT_NEAR(c().speed, 2.0f, 1e-5f);
      EXPECT_NEAR(c().lateralOffset.z, -2.0f, 1e-5f);
      EXPECT_EQ(calcAngleSigned(c().anchorHeading), 0);
      EXPECT_FLOAT_EQ(c().anchorPosition.y, 8.0f);
    }
    if (!k.hit) {
      EXPECT_EQ(c().collision.followWord, 0);
    }
  }
}

TEST_F(CharaMoveTest, TargetSearchTakesLevelAimedNodesOnly) {
  const s32 ids[] = {55, 56, 4, -1};
  struct Case {
    float degrees;
    bool taken;
  } cases[] = {{50.0f, true}, {70.0f, false}, {-50.0f, true}, {-70.0f, false}};
  for (const Case& k : cases) {
    const float r = k.degrees * kPi / 180.0f;
    kit::ContactListWriter list;
    list.Capsule(3, {1, 0, 0}, 1.0f);  // not in the list
    list.Capsule(55, {std::sin(r), 0.0f, std::cos(r)}, 1.0f);
    list.Capsule(4, {1, 0, 0}, 1.0f);
    const ContactRecord* aimed = list.Head()->next;
    // The contacts are tried in list order, and the first that qualifies is returned. Id 55 passes
    // at 50 degrees to either side of +z and fails at 70. Id 4 points along +x, 90 degrees off,
    // yet is still found, so the angle test does not apply to it.
    ContactRecord* found = charaTargetSearch(list.Head(), ids);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found == aimed, k.taken) << k.degrees;
    EXPECT_EQ(found->code, k.taken ? 55 : 4) << k.degrees;
  }
  EXPECT_EQ(charaTargetSearch(nullptr, ids), nullptr);
}

// Every stored position has to move by the same offset. A head point left behind would make the
// next capsule sweep stretch across the whole warp, and an old groundY would put the ground at the
// wrong height.
TEST_F(CharaMoveTest, TheWarpOffsetMovesEverythingKept) {
  c().warpOffset = {1, 2, 3};
  c().position = {10, 10, 10};
  c().collision.threeHeadPoints[1] = {5, 5, 5};
  c().groundY = 4.0f;
  charaApplyWarpOffset(&c());
  EXPECT_FLOAT_EQ(c().position.z, 13.0f);
  // Never set above, so it starts at 0 and ends at the offset's own y.
  EXPECT_FLOAT_EQ(c().prevPosition.y, 2.0f);
  EXPECT_FLOAT_EQ(c().collision.threeHeadPoints[1].x, 6.0f);
  EXPECT_FLOAT_EQ(c().groundY, 6.0f);
}

}  // namespace
