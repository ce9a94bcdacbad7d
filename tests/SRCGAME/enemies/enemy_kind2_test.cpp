// Kind 2 on the humanoid squads' stage with the kit's body kind in kind 2's tables: the dormant patrol
// between its two points (only while shown), the head turn held within a quarter turn, and the landing
// after a dive whose grab failed, standing tagged until the squad calls the body back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "SRCGAME/enemies/enemyKinds2And6.h"
#include "SRCGAME/enemies/enemySound.h"
#include "humanoid_fixture.h"

namespace enemytest {
namespace {

class Kind2Test : public HumanoidTest {
 protected:
  void SetUp() override {
    HumanoidTest::SetUp();
    EnemyKind2Tables* t = enemyKind2Tables();
    t->models[0] = t->models[1] = kind_->Model();
    t->models[2] = nullptr;
    for (s32 w = 0; w < kKind2MotionWords; ++w) t->motions[w] = kind_->Motion(w);
    t->collision[0] = kind_->Definition(0);
    t->collision[1] = kind_->Definition(1);
  }
  void TearDown() override {
    HumanoidTest::TearDown();
    enemyKind2TablesReset();
  }
  // A dormant squad whose trigger never fires.
  EnemyRecord* Squad2(const Point3& at, s32 yaw, s32 count) {
    EnemyRecord* r = MakeRecord(at, yaw, 0, 2);
    r->triggerData = nearTrigger_;
    r->memberCount = count;
    r->members = nullptr;
    enemyCreateKind2(r, nullptr);
    return r;
  }
  static EnemyKind2Body* K(EnemyBody* b) { return reinterpret_cast<EnemyKind2Body*>(b); }
};

TEST_F(Kind2Test, APatrollerWalksBetweenItsPointsOnlyWhileShownWithItsHeadWithinAQuarterTurn) {
  EnemyRecord* r = Squad2({100, 0, 50}, 0x1000, 1);
  EnemyBody* b = Bodies(r)[0];
  EnemyKind2Body* k = K(b);
  ASSERT_TRUE(FramesUntil([&] { return b->state == 1 && !(b->member.flags & kBodyHidden); }, 60));
  // The points lie 20 to either side in the record's frame.
  EXPECT_NEAR(std::hypot(k->patrol[0].x - k->patrol[1].x, k->patrol[0].z - k->patrol[1].z), 40.0f, 1e-3f);
  int turns = 0, lastTarget = k->patrolTarget;
  float nearest = 1e9f;
  for (int i = 0; i < 400; ++i) {
    Frame();
    ASSERT_EQ(b->state, 1);
    EXPECT_FLOAT_EQ(b->speed, kKind2PatrolSpeed);
    EXPECT_LE(std::abs(k->headTurn), 0x4000);
    const Point3& goal = k->patrol[lastTarget];
    nearest = std::min(nearest, std::hypot(goal.x - b->member.position.x, goal.z - b->member.position.z));
    if (k->patrolTarget != lastTarget) {
      EXPECT_LE(nearest, 3.0f + kKind2PatrolSpeed) << "turned at the point";
      ++turns;
      lastTarget = k->patrolTarget;
      nearest = 1e9f;
    }
  }
  EXPECT_GE(turns, 3);
  // Out of the fade it stands still.
  b->member.flags |= kBodyCulled;
  Frame();
  const Point3 at = b->member.position;
  Frames(5);
  b->member.flags |= kBodyCulled;
  EXPECT_EQ(b->speed, 0.0f);
  EXPECT_NEAR(b->member.position.x, at.x, 1e-4f);
  EXPECT_NEAR(b->member.position.z, at.z, 1e-4f);
}

// A dive that touched the player but could not hold on: landing, the tagged stand until the squad marks
// the body returning, then the recovery and the way back.
TEST_F(Kind2Test, ATouchWhoseGrabFailsStandsTaggedUntilRecalled) {
  EnemyRecord* r = Squad2({100, 0, 50}, 0, 1);
  EnemyBody* b = Bodies(r)[0];
  ASSERT_TRUE(FramesUntil([&] { return b->state == 1 && !(b->member.flags & kBodyHidden); }, 60));
  player_->modeNumber = 9;  // no grab now
  b->state = 5;
  b->motionState = 4;
  b->member.flags |= kBodyTouched;
  b->frameCounter = 10;
  b->diveVerticalSpeed = 0.0f;
  Frame();
  ASSERT_EQ(b->state, 19);
  EXPECT_EQ(b->motionState, 5);
  ASSERT_TRUE(FramesUntil([&] { return b->state != 19; }, 30));
  EXPECT_EQ(b->state, 20);
  EXPECT_EQ(b->motionState, 20);
  b->member.flags |= kBodyDormant;  // keep the brain's orders out of the way
  Frames(50);
  EXPECT_EQ(b->state, 20) << "until recalled";
  b->member.flags |= kBodyReturning;
  Frame();
  EXPECT_EQ(b->state, 21);
  EXPECT_EQ(b->motionState, 7);
  ASSERT_TRUE(FramesUntil([&] { return b->state != 21; }, 30));
  EXPECT_EQ(b->state, 8);
  EXPECT_TRUE(b->motionState == 1 || b->motionState == 0) << "the walk back, or the idle while it stands";
}

TEST_F(Kind2Test, SoundsAreCommonCues) {
  EXPECT_EQ(enemySoundIdKind2(0, 1), enemySoundCommon(7));
  EXPECT_EQ(enemySoundIdKind2(0, 2), enemySoundCommon(8));
  EXPECT_EQ(enemySoundIdKind2(0, 4), enemySoundCommon(9));
  EXPECT_EQ(enemySoundIdKind2(4, 1), enemySoundCommon(11));
  EXPECT_EQ(enemySoundIdKind2(7, 1), -1);
}

}  // namespace
}  // namespace enemytest
