// The utility library: angle turning, the wall slide, the contact push, the view and depth fades, the
// player-state test and the carried-model draw on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/stages/stageState.h"
#include "enemies_fixture.h"

namespace {

using enemytest::EnemyTest;

// One turn toward v. Angles are pitch, yaw, roll with 0x10000 to the full circle, and step is the
// most an angle may change in one call.
struct TurnCase {
  Vector3 v;
  s32 step;
  s32 start[3];
  s32 expected[3];
};

// Yaw runs from +z toward +x, so {1, 0, 0} is 0x4000, and {0, 1, 1} is a pitch of 0x2000, 45
// degrees up. A vector with x and z as small as 0.05 has no usable heading and leaves all three
// angles as they were.
TEST(EnemyLib, TurnToVector) {
  const TurnCase cases[] = {
      {{0.05f, 1, -0.05f}, 0x8000, {100, 200, 300}, {100, 200, 300}},  // straight up: unchanged
      {{0, -5, 0}, 0x8000, {1, 2, 3}, {1, 2, 3}},                      // straight down
      {{1, 0, 0}, 0x8000, {100, 200, 300}, {0, 0x4000, 0}},            // at once
      {{0, 0, 1}, 0x8000, {5, 5, 5}, {0, 0, 0}},
      {{0, 1, 1}, 0x8000, {0, 0, 0}, {0x2000, 0, 0}},
      {{1, 0, 0}, 0x100, {0, 0, 7}, {0, 0x100, 0}},  // by at most the step
      {{0, 1, 1}, 0x100, {0, 0, 0}, {0x100, 0, 0}},
  };
  for (const TurnCase& c : cases) {
    s32 a[3] = {c.start[0], c.start[1], c.start[2]};
    enemyLibTurnToVector(a, &c.v, c.step);
    // Pitch and yaw come out of float trigonometry, so they may be 2 units off; roll must match
    // exactly.
    EXPECT_NEAR(a[0], c.expected[0], 2) << c.v.x << " " << c.v.y << " " << c.v.z;
    EXPECT_NEAR(a[1], c.expected[1], 2) << c.v.x << " " << c.v.y << " " << c.v.z;
    EXPECT_EQ(a[2], c.expected[2]);
  }
}

// The result is second minus first, cut to 16 bits, which gives the short way round: 0x10100 -
// 0xFF00 is 0x200, and -0x7000 - 0x7000 is -0xE000, which wraps to 0x2000. A half turn comes out
// negative, as 0x8000 does not fit a signed 16-bit value.
TEST(EnemyLib, AngleDiffIsSigned16Bit) {
  EXPECT_EQ(enemyLibAngleDiff(0, 0x100), 0x100);
  EXPECT_EQ(enemyLibAngleDiff(0x100, 0), -0x100);
  EXPECT_EQ(enemyLibAngleDiff(0xFF00, 0x10100), 0x200);
  EXPECT_EQ(enemyLibAngleDiff(0, 0x8000), -0x8000);
  EXPECT_EQ(enemyLibAngleDiff(0x7000, -0x7000), 0x2000);
}

TEST(EnemyLib, YawBetweenAndAngleFromVector) {
  const Point3 from{10, 3, 0}, to{0, 0, 0};
  s32 yaw = 77;
  enemyLibYawBetween(&from, &to, &yaw);
  // The yaw is that of from as seen from to: the difference is (10, 0) in x and z, which is +x or
  // 0x4000. The height of 3 plays no part.
  EXPECT_NEAR(yaw, 0x4000, 2);
  // The up axis tilted onto the normal: Y kept, X from (-z, y), Z from (x, y').
  s32 a[3] = {0, 0x1234, 0};
  const Vector3 n{0, 1, -1};
  enemyLibAngleFromVector(a, &n);
  EXPECT_NEAR(a[0], 0x2000, 2);
  EXPECT_EQ(a[1], 0x1234);
  EXPECT_NEAR(a[2], 0, 2);
  s32 b[3] = {9, 9, 9};
  // With y and z both at 0.05 the normal lies almost flat, and X and Z keep their old 9.
  const Vector3 side{1, 0.05f, 0.05f};
  enemyLibAngleFromVector(b, &side);
  EXPECT_EQ(b[0], 9);
  EXPECT_EQ(b[2], 9);
}

// Side 1 picks the direction along the wall nearer to the present heading, side 0 the opposite
// one. With the wall's angle at 0x4000 and a heading of 0x6000, the choices are 0x8000, which is
// 0x2000 away, and 0, which is 0x6000 away.
TEST(EnemyLib, SlideYawTurnsAlongTheWallToEitherSide) {
  const Vector3 wall{1, 0, 0};  // its angle 0x4000
  const Vector3 none{0, 3, 0};
  const struct {
    const Vector3* normal;
    s32 yaw;
    s32 side;
    s32 expected;
  } cases[] = {
      {&wall, 0, 1, 0},                                       // heading - n negative: n - m
      {&wall, 0, 0, 0x8000},                                  // n + 0x4000
      {&wall, 0x6000, 1, 0x8000},                             // positive: n + m
      {&wall, 0x6000, 0, 0},      {&none, 0x100, 1, 0x4100},  // a zero normal adds m
      {&none, 0x100, 0, -0x3F00},
  };
  for (const auto& c : cases) {
    s32 a[3] = {0, c.yaw, 0};
    enemyLibSlideYaw(c.normal, a, c.side);
    // The angle is not wrapped: a heading of 0x100 less a quarter turn stays -0x3F00.
    EXPECT_NEAR(a[1], c.expected, 2) << c.yaw << " " << c.side;
  }
}

TEST(EnemyLib, KnockVectorPushesAwayOrReversesTheMove) {
  ContactDetail d{};
  d.centre = {1, 5, 0};
  d.otherCentre = {0, 0, 0};
  d.previousCentre = {0.5f, 4, 0};
  d.speed = 2;
  d.otherSpeed = 4;
  Vector3 out;
  enemyLibKnockVector(&out, &d, 0.25f);
  // The push is 0.7 x 4 = 2.8 along x, straight away from the other centre. The two centres are 5
  // apart in height, yet y stays 0 because the push is level.
  EXPECT_FLOAT_EQ(out.x, 0.7f * (3.5f + 0.5f));
  EXPECT_FLOAT_EQ(out.y, 0.0f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);
  // Equal centres in x and z: the own movement reversed, all three axes.
  d.otherCentre = {1, -7, 0};
  // The own movement is centre less previousCentre, (0.5, 1, 0), so the reverse is (-0.5, -1, 0).
  // Here y does count, unlike in the push.
  enemyLibKnockVector(&out, &d, 0.25f);
  EXPECT_FLOAT_EQ(out.x, -0.5f);
  EXPECT_FLOAT_EQ(out.y, -1.0f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);
}

TEST(EnemyLib, WallKinds) {
  // Runs from -1 to past the highest wall kind, so numbers outside the four are shown to be
  // refused too.
  for (s32 k = -1; k < 40; ++k) EXPECT_EQ(enemyLibIsWallKind(k), k == 1 || k == 4 || k == 18 || k == 29) << k;
}

// Puts the camera at the origin looking along +z under a unit matrix, so a point's z is its view
// depth and the tables below can give depths directly.
class EnemyLibView : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    ViewRecord* v = stageMainView();
    v->position = {0, 0, 0};
    v->direction = {0, 0, 1};
    v->angle = 0x2000;  // 45 degrees
    viewSetCullCone(v);
    // Static because the test bodies go on using the matrix stack after SetUp has returned.
    static Matrix44 stack[16];
    kpInitMatrix(stack, 16, 0);
    kpUnitMatrix(nullptr);  // view depth = z
    // The fades leave the render control and the material override changed, so both start from
    // zero here.
    kpSet3DControl(0);
    kpSetMaterialOverride(0, 0);
  }
  // A point at height 0, turned from the view direction toward +x: 0 degrees is straight ahead,
  // 180 directly behind.
  static Point3 At(float degrees, float d) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {std::sin(r) * d, 0, std::cos(r) * d};
  }
};

TEST_F(EnemyLibView, ViewDistanceWidensCloseToTheCamera) {
  const Point3 origin{0, 0, 0};
  // 0 is a real distance, that of a point at the camera. Unseen is -1, so callers must not take 0
  // for hidden.
  EXPECT_EQ(enemyLibViewDistance(&origin, 10.0f), 0.0f);
  // Half the view angle is 22.5 degrees. At 60 the factor is (1 - 0.6) x 0.5 + 1.1 = 1.3, or 29.25
  // degrees, so 26 is seen; at 150 it stays at 1.1 and 26 is not.
  const struct {
    float degrees, d, limit;
    bool seen;
  } cases[] = {
      {0, 50, 100, true},    {0, 150, 100, false},  // beyond the limit
      {20, 150, 500, true},                         // within 1.1 x half the angle (24.75)
      {26, 150, 500, false}, {26, 60, 500, true},   // wider close by
      {35, 1, 500, true},                           // up to 1.6 x at distance 0 (36)
      {37, 1, 500, false},   {35, 50, 500, false},  // (1 - 0.5) x 0.5 + 1.1 = 1.35: 30.4
      {180, 10, 500, false},                        // behind
  };
  for (const auto& c : cases) {
    const Point3 p = At(c.degrees, c.d);
    const float got = enemyLibViewDistance(&p, c.limit);
    if (c.seen)
      EXPECT_NEAR(got, c.d, 1e-3f) << c.degrees << " " << c.d;
    else
      EXPECT_EQ(got, -1.0f) << c.degrees << " " << c.d;
  }
}

TEST_F(EnemyLibView, DepthFadeBands) {
  // Result 1 is opaque, 3 fading and 0 not to be drawn. In the fade band alpha is -(depth - near)
  // / (far - near), so 150 between 100 and 200 gives -0.5. The sphere's radius of 5 does not widen
  // the band: a centre at 201 is already out.
  const struct {
    float depth, near, far;
    s32 result;
    float alpha;
  } cases[] = {
      {50, 100, 200, 1, 0},      {99.9f, 100, 200, 1, 0}, {100, 100, 200, 3, 0},
      {150, 100, 200, 3, -0.5f}, {200, 100, 200, 3, -1},  {201, 100, 200, 0, 0},
      {-20, 100, 200, 0, 0},     {100, 100, 100, 1, 0},  // an empty band: opaque, no division
  };
  for (const auto& c : cases) {
    // Cleared so that a control word left by the case before cannot satisfy the check.
    kpSet3DControl(0);
    const SphereRecord s{{0, 0, c.depth}, 5};
    EXPECT_EQ(enemyLibDepthFade(&s, c.near, c.far), c.result) << c.depth;
    if (c.result == 0) continue;
    // The fading draw differs from the opaque one by the bit 0x20 alone.
    EXPECT_EQ(kpGet3DControl(), c.result == 1 ? 0xC02u : 0xC22u) << c.depth;
    EXPECT_EQ(kpGetMaterialOverrideMask(), 0xFFFFFFFFu);
    EXPECT_EQ(kpGetMaterialOverrideValue(), 0x800u);
    if (c.result == 3) {
      EXPECT_NEAR(kpGetConstantMaterial()[0], c.alpha, 1e-5f) << c.depth;
    }
  }
}

TEST_F(EnemyLibView, DepthFadeRadiusBands) {
  // Result 2 adds a middle band that is drawn with the opaque control word. With 100, 200 and 300
  // it covers depths 100 to 399, and the fade runs from 400 to 600, so 500 is halfway at -0.5.
  const struct {
    float depth, near, far, limit;
    s32 result;
    float alpha;
  } cases[] = {
      {50, 100, 200, 300, 1, 0},  {100, 100, 200, 300, 2, 0},     {399, 100, 200, 300, 2, 0},
      {400, 100, 200, 300, 3, 0}, {500, 100, 200, 300, 3, -0.5f}, {600, 100, 200, 300, 3, -1},
      {601, 100, 200, 300, 0, 0}, {300, 100, 200, 200, 2, 0},  // limit equal to far: opaque
  };
  for (const auto& c : cases) {
    kpSet3DControl(0);
    const SphereRecord s{{0, 0, c.depth}, 5};
    EXPECT_EQ(enemyLibDepthFadeRadius(&s, c.near, c.far, c.limit), c.result) << c.depth;
    if (c.result == 0) continue;
    EXPECT_EQ(kpGet3DControl(), c.result == 3 ? 0xC22u : 0xC02u) << c.depth;
    if (c.result == 3) {
      EXPECT_NEAR(kpGetConstantMaterial()[0], c.alpha, 1e-5f) << c.depth;
    }
  }
}

TEST_F(EnemyLibView, CheckPlayerStateOverTheModes) {
  for (s32 m = 0; m <= 12; ++m) {
    player_->modeNumber = m;
    player_->jumpPhase = 1;
    // With jumpPhase at 1 the answer is 0 only in modes 2, 3, 4, 7, 8, 10 and 11. Mode 2 below
    // turns to 1 once jumpPhase is 0.
    const s32 expected = m < 2 || m > 11 || m == 5 || m == 6 || m == 9;
    EXPECT_EQ(enemyLibCheckPlayerState(), expected) << m;
  }
  player_->modeNumber = 2;
  player_->jumpPhase = 0;  // rising
  EXPECT_EQ(enemyLibCheckPlayerState(), 1);
  // Killing only flags the task; the frame removes it. Without a player the answer is 0, even
  // though the last one was 1.
  taskKill(&player_->task);
  Frame();
  EXPECT_EQ(enemyLibCheckPlayerState(), 0);
}

TEST_F(EnemyLibView, TargetPaintedAndThePaintEffect) {
  EXPECT_EQ(enemyLibTargetPainted(nullptr), 0);
  float frame = 0;
  EXPECT_EQ(enemyLibDrawPaintEffect(nullptr, &frame), 0);
  SprayTarget t{};
  t.itemCount = 2;
  EXPECT_EQ(enemyLibTargetPainted(&t), 0);
  EXPECT_EQ(enemyLibDrawPaintEffect(&t, &frame), 0);
  t.progress = 9;
  EXPECT_EQ(enemyLibTargetPainted(&t), 1);
  EXPECT_EQ(enemyLibDrawPaintEffect(&t, &frame), 1);
  // With progress back at 0, only layersDone reaching itemCount can still make the effect draw.
  t.progress = 0;
  t.layersDone = 2;  // finished
  EXPECT_EQ(enemyLibDrawPaintEffect(&t, &frame), 1);
}

TEST_F(EnemyLibView, UpdateCollisionPosKeepsThePreviousCentre) {
  CollisionDefNode def{};
  def.centre = {1, 2, 3};
  CollisionModelNode node{};
  node.centre = {7, 7, 7};
  CollisionModel model{};
  model.definition = &def;
  model.nodes = &node;
  model.nodeCount = 1;
  kpTranslate(nullptr, 10, 0, 0);
  enemyLibUpdateCollisionPos(&model);
  // The old centre, 7, must be saved before the new one is written over it. The new one is the
  // definition's centre through the current matrix: 1 + 10 = 11 in x, while z stays 3.
  EXPECT_EQ(node.previousCentre.x, 7);
  EXPECT_FLOAT_EQ(node.centre.x, 11);
  EXPECT_FLOAT_EQ(node.centre.z, 3);
}

}  // namespace
