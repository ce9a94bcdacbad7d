// The ground and near-object classification, from hand-made contact lists of last frame's probes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/calcUtil.h"
#include "characters_fixture.h"
#include "kit/contact_list_writer.h"

namespace {

constexpr float kPi = 3.14159265f;
// Degrees to angle units, 65536 to a full turn: 90 degrees give 0x4000. The cast drops the
// fraction.
constexpr s32 Units(float degrees) { return static_cast<s32>(degrees / 360.0f * 65536.0f); }

// The record holds bare pointers to the heads of contact lists while the writers own the entries,
// so the writers must live until the classification under test has run.
class CharaClassifyTest : public charatest::CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    Fresh();
  }
  // Gives a table row a new record and empty lists, so neither contacts nor timers carry over from
  // the row before. The parameter tables belong to the record and have to be set again with it.
  void Fresh() {
    chara_ = std::make_unique<CharaRecord>();
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    foot_ = std::make_unique<kit::ContactListWriter>();
    near_ = std::make_unique<kit::ContactListWriter>();
  }
  CharaRecord& c() { return *chara_; }
  // A flat square's triangle under the skater, with the given id, normal and point.
  void Ground(s16 id, float y, Vector3 normal = {0, 1, 0}, Vector3 motion = {}, s32 turn = 0) {
    const Point3 v[3] = {{-10, y, -10}, {10, y, -10}, {-10, y, 10}};
    // Repeated calls add to the same list, so a test can lay out several contacts in order. The
    // head is stored again after each addition.
    SegmentContact& s = foot_->Segment(id, 1.0f, {0, y, 0}, v, normal);
    s.planePoint = s.point;
    s.motion = motion;
    s.turn = turn;
    c().collision.probeContacts[kProbeSegFoot] = foot_->Head();
  }
  // A near object: its point ahead of the skater on a plane of the given normal.
  void Near(s16 id, Vector3 normal, s32 list = 0) {
    CapsuleContact& k = near_->Capsule(id, normal, 0.0f);
    // Foot and plane point are both three units ahead on -z. The list argument picks the capsule
    // whose contact list receives the object; the writer itself is shared.
    k.foot = {0, 0, -3};
    k.planePoint = k.foot;
    k.planeNormal = normal;
    c().collision.capsuleContacts[list] = near_->Head();
  }
  // Travelling along heading 0 (toward -z).
  void Moving(float speed) {
    c().speed = speed;
    c().velocity = {0, 0, -speed};
  }
  std::unique_ptr<CharaRecord> chara_;
  std::unique_ptr<kit::ContactListWriter> foot_, near_;
};

// A plane normal whose object lies t degrees from heading 0 as the classification measures it.
Vector3 NormalAt(float degrees) {
  // At 0 degrees the normal is +x, a wall running alongside the path. At 90 it is -z and at -90 it
  // is +z, a wall met head-on.
  const float r = degrees * kPi / 180.0f;
  return {std::cos(r), 0.0f, -std::sin(r)};
}

TEST_F(CharaClassifyTest, AJustPlacedSkaterIsEightOrZeroOnTheRailVariant) {
  Ground(0, 0.0f);
  c().justPlaced = 1;
  EXPECT_EQ(charaClassGround(&c()), 8);
  EXPECT_FLOAT_EQ(c().speedCap, -1.0f);
  EXPECT_EQ(charaClassRail(&c()), 0);
}

TEST_F(CharaClassifyTest, TheGroundListFollowsWhatTheSkaterStandsOn) {
  // Standing on 10 skips 53, and standing on 53 skips 10 but accepts 54. From 0 the first of 53
  // and 10 wins. Id 3, the rail, does not count as plain ground.
  struct Case {
    s32 standingOn;
    s16 first, second;
    s32 wantId;  // -1: no ground
  } cases[] = {
      {10, 53, 10, 10}, {10, 53, 53, -1}, {53, 10, 10, -1}, {53, 10, 54, 54}, {0, 53, 10, 53}, {0, 3, 3, -1},
  };
  for (const Case& k : cases) {
    Fresh();
    c().groundObjectId = k.standingOn;
    c().position = {1, 20, 1};
    // Differs from the position so that the fallback shows: with no accepted ground the skater's
    // position comes from here.
    c().collision.bodyOrigin = {5, 19, 5};
    Ground(k.first, -5.0f);
    // The two heights tell the contacts apart: groundY is -5 if the first was taken and -7 if the
    // second.
    Ground(k.second, -7.0f);
    const s32 klass = charaClassGround(&c());
    if (k.wantId < 0) {
      EXPECT_EQ(klass, 0) << k.standingOn << " " << k.first;
      EXPECT_FLOAT_EQ(c().position.x, 5.0f) << "carried on by the frame";
    } else {
      EXPECT_EQ(klass, 8);
      EXPECT_EQ(c().groundObjectId, k.wantId) << k.standingOn << " " << k.first;
      EXPECT_FLOAT_EQ(c().groundY, k.first == k.wantId ? -5.0f : -7.0f);
    }
  }
}

TEST_F(CharaClassifyTest, GroundAnglesFromTheNormalAndThePlatformCarry) {
  // A ramp rising toward -z: n = (0, 0.8, 0.6).
  Ground(10, 0.0f, {0.0f, 0.8f, 0.6f}, {0.5f, 0.0f, 0.0f}, 100);
  EXPECT_EQ(charaClassGround(&c()), 8);
  EXPECT_EQ(c().groundObjectId, 10);
  // atan(0.6 / 0.8) = 36.87 degrees, about 6712 units. Heading 0 goes straight up this ramp, so
  // slope, steepness and angleX agree.
  EXPECT_NEAR(c().angleX, Units(36.87f), 20);
  EXPECT_NEAR(c().angleZ, 0, 2);
  EXPECT_NEAR(c().slopeAngle, Units(36.87f), 40);
  EXPECT_NEAR(c().groundSteepness, Units(36.87f), 20);
  EXPECT_EQ(c().heading, 100) << "the platform turn";
  EXPECT_FLOAT_EQ(c().lateralOffset.x, 0.5f) << "the platform carry";

  // A slope falling toward +x: angleZ from nx.
  Fresh();
  Ground(0, 0.0f, {0.6f, 0.8f, 0.0f});
  charaClassGround(&c());
  EXPECT_NEAR(c().angleZ, -Units(36.87f), 20);
  EXPECT_NEAR(c().angleX, 0, 2);
  EXPECT_NEAR(calcAngleSigned(c().groundAxisHeading), calcAngleSigned(calcAngle2D(-0.6f, 0.0f)), 2);

  // Id 61: axis-aligned, the turn added but no carry.
  Fresh();
  Ground(61, 0.0f, {0, 1, 0}, {0.5f, 0.0f, 0.0f}, 200);
  charaClassGround(&c());
  EXPECT_EQ(c().heading, 200);
  EXPECT_FLOAT_EQ(c().lateralOffset.x, 0.0f);
  EXPECT_EQ(c().angleX, 0);
  EXPECT_EQ(c().slopeAngle, 0);
}

TEST_F(CharaClassifyTest, ARailSnapsTheHeadingAndGivesNineteen) {
  // The headings lie 0x400 units, about 5.6 degrees, to either side of the rail's direction
  // 0x4000. Both snap onto it, and mirrorSide keeps which side the skater came from.
  struct Case {
    s32 heading;
    s32 mirror;
  } cases[] = {{0x4000 + 0x400, 0}, {0x4000 - 0x400, 1}};
  for (const Case& k : cases) {
    Fresh();
    // A rail polygon along x (shortest edge to longest edge).
    const Point3 v[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 4}};
    // Built by hand because the rail's direction is read from the triangle's vertices, and Ground
    // lays a fixed triangle. The edges here measure 4, 10 and about 10.8.
    foot_->Segment(3, 1.0f, {2, 0, 1}, v, {0, 1, 0});
    c().collision.probeContacts[kProbeSegFoot] = foot_->Head();
    c().heading = k.heading;
    EXPECT_EQ(charaClassRail(&c()), 19);
    EXPECT_EQ(calcAngleSigned(c().heading), 0x4000);
    EXPECT_EQ(c().mirrorSide, k.mirror) << k.heading;
  }
  // The plain variant on a rail with nothing near: 8 becomes 19.
  Fresh();
  const Point3 v[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 4}};
  foot_->Segment(3, 1.0f, {2, 0, 1}, v, {0, 1, 0});
  c().collision.probeContacts[kProbeSegFoot] = foot_->Head();
  EXPECT_EQ(charaClassGrind(&c()), 19);
}

TEST_F(CharaClassifyTest, NearObjectClassesOnTheGround) {
  // Head-on, normal +z, the class climbs with speed: 9 at 2.0, 15 at 2.5, 16 at 3.0. A normal
  // pointing along the path gives 12 and 13 instead. For slanted planes the sign of the angle
  // picks 10 or 11, while 20 degrees still counts as along. Demo play turns 15 into 8. The slow
  // head-on row alone gets the lower cap.
  struct Case {
    const char* name;
    float speed;
    Vector3 normal;
    bool demo;
    s32 want;
    float wantCap;
  } cases[] = {
      {"head-on slow", 2.0f, {0, 0, 1}, false, 9, 0.9259259f},
      {"along", 3.0f, NormalAt(20.0f), false, 9, 2.314815f},
      {"ten", 3.0f, NormalAt(-50.0f), false, 10, 2.314815f},
      {"eleven", 3.0f, NormalAt(50.0f), false, 11, 2.314815f},
      {"twelve", 2.5f, {0, 0, -1}, false, 12, 2.314815f},
      {"thirteen", 3.0f, {0, 0, -1}, false, 13, 2.314815f},
      {"fifteen", 2.5f, {0, 0, 1}, false, 15, 2.314815f},
      {"fifteen in the demo", 2.5f, {0, 0, 1}, true, 8, 2.314815f},
      {"sixteen", 3.0f, {0, 0, 1}, false, 16, 2.314815f},
  };
  for (const Case& k : cases) {
    Fresh();
    if (k.demo) {
      // The hook is set in both branches, or the demo row would leave its answer to the rows after
      // it.
      charaHooks().demoPlayWord = [] { return 1; };
    } else {
      charaHooks().demoPlayWord = [] { return 0; };
    }
    Ground(0, 0.0f);
    Near(4, k.normal);
    Moving(k.speed);
    EXPECT_EQ(charaClassGround(&c()), k.want) << k.name;
    EXPECT_FLOAT_EQ(c().speedCap, k.wantCap) << k.name;
    EXPECT_EQ(c().nearObjectId, 4);
  }
}

TEST_F(CharaClassifyTest, ObjectTwentySevenIsClassedOnceWithinThirtyFrames) {
  Ground(0, 0.0f);
  Near(27, {0, 0, 1}, 1);
  c().heading = 0;
  EXPECT_EQ(charaClassGround(&c()), 17);  // facing the object's reversed axis
  EXPECT_EQ(c().object27Timer, 30);
  // The running timer hides the object, so the same contacts now give plain ground. It is zeroed
  // by hand for the next check, as nothing here counts it down.
  EXPECT_EQ(charaClassGround(&c()), 8);
  c().object27Timer = 0;
  c().heading = 0x8000;
  EXPECT_EQ(charaClassGround(&c()), 14);
}

TEST_F(CharaClassifyTest, NoGroundClasses) {
  // In the air the speed bounds lie higher than on the ground: head-on, 2.0 is still class 1, 3.5
  // gives 6 and 4.0 gives 7. Id 4 with its normal straight across the path is the edge, class 18;
  // id -1 stands for no object.
  struct Case {
    const char* name;
    s16 id;
    float speed;
    Vector3 normal;
    s32 want;
    s32 edgeSide;
  } cases[] = {
      {"nothing", -1, 1.0f, {}, 0, 0},           {"edge", 4, 1.0f, {1, 0, 0}, 18, 1},
      {"along", 1, 4.0f, NormalAt(20.0f), 1, 0}, {"slow", 1, 2.0f, {0, 0, 1}, 1, 0},
      {"two", 1, 4.0f, NormalAt(50.0f), 2, 0},   {"three", 1, 4.0f, NormalAt(-50.0f), 3, 0},
      {"four", 1, 3.5f, {0, 0, -1}, 4, 0},       {"five", 1, 4.0f, {0, 0, -1}, 5, 0},
      {"six", 1, 3.5f, {0, 0, 1}, 6, 0},         {"seven", 1, 4.0f, {0, 0, 1}, 7, 0},
  };
  for (const Case& k : cases) {
    Fresh();
    c().position = {0, 5, 0};
    // Position and ground height start apart, so the edge row shows that groundY is raised to the
    // skater's own height.
    c().groundY = 0.0f;
    if (k.id >= 0) Near(k.id, k.normal);
    Moving(k.speed);
    EXPECT_EQ(charaClassNoGround(&c()), k.want) << k.name;
    if (k.want == 18) {
      EXPECT_EQ(c().edgeSide, k.edgeSide) << k.name;
      EXPECT_FLOAT_EQ(c().groundY, 5.0f);
    }
  }
}

TEST_F(CharaClassifyTest, TheAirFitDropsOntoThePlaneOfTheSideProbes) {
  kit::ContactListWriter sides[3];
  const Point3 at[3] = {{0, 0, 0}, {2, 1, 0}, {0, 0, 2}};  // y = x / 2
  for (int i = 0; i < 3; ++i) {
    // The three vertices are one point, since the fit needs just a point from each side probe.
    // Together they span the plane y = x / 2, so x = 4 lands at y = 2.
    const Point3 v[3] = {at[i], at[i], at[i]};
    sides[i].Segment(0, 1.0f, at[i], v, {0, 1, 0});
    c().collision.sideContacts[i] = sides[i].Head();
  }
  c().position = {4, 9, 1};
  // The result tells whether the main ground probe had a contact; the fit itself succeeds here and
  // the call still returns 0.
  EXPECT_EQ(charaAirGroundResult(&c()), 0) << "no main ground contact";
  EXPECT_NEAR(c().position.y, 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(c().groundY, c().position.y);
  EXPECT_NEAR(c().angleZ, Units(26.565f), 30);

  // Two side points do not define a plane, so height and angles now come from the foot contact.
  c().collision.sideContacts[2] = nullptr;
  Ground(0, -1.0f, {0.0f, 0.8f, 0.6f});
  EXPECT_EQ(charaAirGroundResult(&c()), 1);
  EXPECT_FLOAT_EQ(c().position.y, -1.0f);
  EXPECT_NEAR(c().angleX, Units(36.87f), 20);

  c().collision.probeContacts[kProbeSegFoot] = nullptr;
  // With neither source left the position is taken from bodyOrigin and the angles go flat.
  c().collision.bodyOrigin = {7, 7, 7};
  EXPECT_EQ(charaAirGroundResult(&c()), 0);
  EXPECT_EQ(c().angleX, 0);
  EXPECT_FLOAT_EQ(c().position.x, 7.0f);
}

TEST_F(CharaClassifyTest, TheWallRideFindsTheEdgeByItsSide) {
  struct Case {
    // Edge side 0 accepts the planes at 0 and 20 degrees, side 1 the one at -20; the mismatched
    // pairs give 0.
    float degrees;
    s32 edgeSide;
    s32 want;
  } cases[] = {{0.0f, 0, 18}, {-20.0f, 0, 0}, {-20.0f, 1, 18}, {20.0f, 1, 0}, {20.0f, 0, 18}};
  for (const Case& k : cases) {
    Fresh();
    Near(4, NormalAt(k.degrees));
    Moving(1.0f);
    c().edgeSide = k.edgeSide;
    EXPECT_EQ(charaClassWallRide(&c()), k.want) << k.degrees << " " << k.edgeSide;
  }
  Fresh();
  Ground(0, 2.0f);
  EXPECT_EQ(charaClassWallRide(&c()), 8);
  EXPECT_FLOAT_EQ(c().position.y, 2.0f);
}

}  // namespace

TEST_F(CharaClassifyTest, OnAStepTheFirstSideProbeThatLostItPushes) {
  // Heading 0: the skater's frame is turned half a turn, so its +x is world -x and its +z world -z. The
  // lower ends stand where the side probes put them: (2.5, -2.5), (-2.5, -2.5), (0, 8) in that frame.
  const Point3 lower[3] = {{-2.5f, -2, 2.5f}, {2.5f, -2, 2.5f}, {0, -2, -8}};
  // Each push is the horizontal offset of that lower end with its sign reversed, so it leads away
  // from the probe that lost the step.
  const Vector3 push[3] = {{2.5f, 0, -2.5f}, {-2.5f, 0, -2.5f}, {0, 0, 8}};
  struct Case {
    const char* name;
    bool onStep[3];
    s32 want;
  } cases[] = {
      {"all on the step: the first", {true, true, true}, 0},
      {"the first lost it", {false, true, true}, 0},
      {"the second lost it", {true, false, true}, 1},
      {"only the front lost it", {true, true, false}, 2},
      {"the second and the front lost it", {true, false, false}, 1},
  };
  for (const Case& k : cases) {
    Fresh();
    kit::ContactListWriter sides[3];
    for (s32 i = 0; i < 3; ++i) {
      const Point3 v[3] = {{-10, 1, -10}, {10, 1, -10}, {-10, 1, 10}};
      // Id 12 is the step and 0 other ground. A probe that misses the step still has a contact
      // here, so it is the id that counts.
      sides[i].Segment(k.onStep[i] ? 12 : 0, 1.0f, {lower[i].x, 1, lower[i].z}, v, {0, 1, 0});
      c().collision.sideContacts[i] = sides[i].Head();
      c().collision.sideLowerPoints[i] = lower[i];
    }
    // A non-zero start shows that the step's push is added to what is already there.
    c().groundPush = {0.5f, 0, 0};
    c().sideProbesKept = 1;
    Ground(12, 0.0f);
    EXPECT_EQ(charaClassGround(&c()), 8) << k.name;
    EXPECT_NEAR(c().groundPush.x, 0.5f + push[k.want].x, 1e-4f) << k.name;
    EXPECT_NEAR(c().groundPush.z, push[k.want].z, 1e-4f) << k.name;
    EXPECT_FLOAT_EQ(c().groundPush.y, 0.0f) << k.name;
  }
  // Side probes the last frame did not register push nothing: their lower ends are stale.
  Fresh();
  c().collision.sideLowerPoints[0] = {100, -2, 100};
  Ground(12, 0.0f);
  charaClassGround(&c());
  EXPECT_FLOAT_EQ(c().groundPush.x, 0.0f);
  EXPECT_FLOAT_EQ(c().groundPush.z, 0.0f);
  // Off a step nothing is pushed.
  Fresh();
  c().sideProbesKept = 1;
  Ground(0, 0.0f);
  charaClassGround(&c());
  EXPECT_FLOAT_EQ(c().groundPush.x, 0.0f);
  EXPECT_FLOAT_EQ(c().groundPush.z, 0.0f);
}

TEST_F(CharaClassifyTest, NoGroundAndTheAirFitClearTheGroundWorkWords) {
  c().collision.groundWork[0] = 7;
  c().collision.groundWork[1] = 9;
  EXPECT_EQ(charaClassGround(&c()), 0);
  EXPECT_EQ(c().collision.groundWork[0], 0);
  EXPECT_EQ(c().collision.groundWork[1], 0);
  c().collision.groundWork[0] = c().collision.groundWork[1] = 3;
  Ground(0, 0.0f);
  charaClassGround(&c());
  EXPECT_EQ(c().collision.groundWork[0], 3) << "a skater on the ground keeps them";
  // The foot contact from above is still listed, so the air fit clears the words even over ground.
  charaAirGround(&c());
  EXPECT_EQ(c().collision.groundWork[0], 0);
  EXPECT_EQ(c().collision.groundWork[1], 0);
}
