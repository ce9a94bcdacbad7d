// The chase brain of kind 6 over the three-box row and the kit floor with its wall: planning, the direct
// chase and its thresholds, the rest, the ground probe and retiring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SRCGAME/enemies/enemyBrainChase.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "brains_fixture.h"

namespace {

using enemytest::BrainTest;

// Kind 6's block as the brain reads it, by entry number.
struct Block {
  u32 words[24] = {};
  Block() {
    U(0, 300), U(1, 150), U(2, 150), F(3, 0.9259259f), F(4, 1.3888888f), F(6, 0.030555557f), F(7, 0.030555557f);
    F(11, 20.0f), F(12, 3.0f), F(13, 5.0f), F(16, 700.0f), F(17, 0.2f), F(18, 2.7777777f), U(21, 3640);
  }
  void U(int i, u32 v) { words[i] = v; }
  void F(int i, float v) { std::memcpy(&words[i], &v, 4); }
};
const Block kBlock;
constexpr float kDecel = 0.030555557f;

class ChaseBrainTest : public BrainTest {
 protected:
  EnemyChaseBrain* Make(EnemyRecord* r) {
    return MakeBrain<EnemyChaseBrain>(r, enemyChaseBrainExec, enemyChaseBrainInit, enemyChaseBrainDestroy, &kBlock);
  }
  // A record of one member whose trigger never fires, through its reset and its appearance (the one trigger
  // test it passes is the skip request): the brain stands in state 2.
  EnemyChaseBrain* Started(const Point3& at, s32 yaw, float speed = 0.0f) {
    r_ = MakeRecord(at, yaw, 1);
    r_->triggerData = nearTrigger_;
    EnemyChaseBrain* b = Make(r_);
    Frame();
    r_->flags |= kEnemySkipStep;
    r_->speed = speed;
    Frame();
    EXPECT_EQ(b->state, 2);
    return b;
  }
  EnemyRecord* r_ = nullptr;
};

TEST_F(ChaseBrainTest, WithThePlayerOffTheMapItBrakesInThePlanState) {
  MovePlayer({50, 0, 500});
  EnemyChaseBrain* b = Started({50, 0, 50}, 0, 1.0f);
  Frames(10);
  EXPECT_EQ(b->state, 2);
  EXPECT_NEAR(r_->speed, 1.0f - 10 * kDecel, 1e-4f);
  Frames(40);
  EXPECT_EQ(b->state, 2);
  EXPECT_EQ(r_->speed, 0.0f);
  EXPECT_FLOAT_EQ(r_->position.x, 50.0f);
  EXPECT_FLOAT_EQ(r_->position.z, 50.0f);
}

TEST_F(ChaseBrainTest, AStepThatWouldLeaveTheMapTurnsTheYawKeepsThePlaceAndPlansAgain) {
  MovePlayer({50, 0, 50});
  // At the map's -x edge facing out of it, the player behind.
  EnemyChaseBrain* b = Started({0.5f, 0, 50}, 0xC000, 0.9f);
  Frame();
  ASSERT_EQ(b->state, 4);
  Frame();
  EXPECT_EQ(b->state, 2);
  EXPECT_EQ(std::abs(enemyLibAngleDiff(0xC000, r_->angles[1])), 3640);
  EXPECT_FLOAT_EQ(b->leadPoint.x, 0.5f);
  EXPECT_FLOAT_EQ(r_->position.x, 0.5f);
  Frame();
  EXPECT_EQ(b->state, 4);
}

TEST_F(ChaseBrainTest, After300MovingFramesItRestsFor151FramesFacingThePlayerThenResumes) {
  MovePlayer({190, 0, 50});
  EnemyChaseBrain* b = Started({110, 0, 50}, 0x4000);
  Frames(300);  // one plan frame, then 299 chase steps
  ASSERT_EQ(b->state, 4);
  Frame();
  ASSERT_EQ(b->state, 7);
  EXPECT_TRUE(r_->flags & kEnemyPausing);
  EXPECT_TRUE(members_[0].flags & kEnemyPausing);
  EXPECT_EQ(r_->stepCount, 0u);
  // The player walks round it: the rest keeps it turned toward him.
  MovePlayer({r_->position.x, 0, 95});
  Frames(150);
  EXPECT_EQ(b->state, 7);
  // The lead yaw is the record's turned a step toward +z.
  EXPECT_LT(std::abs(enemyLibAngleDiff(b->leadYaw, 0)), std::abs(enemyLibAngleDiff(r_->angles[1], 0)));
  Frame();
  EXPECT_EQ(b->state, 4);
  EXPECT_FALSE(r_->flags & kEnemyPausing);
  EXPECT_EQ(r_->stepCount, 0u);
}

TEST_F(ChaseBrainTest, TheChaseMatchesAndSticksToThePlayerWithHysteresis) {
  const struct {
    float d, playerSpeed, speed, nearIn;
    bool halted;
    float speedOut, nearOut;
  } cases[] = {
      {30, 0.5f, 0.5f, 3, false, 0.5f + 0.030555557f, 3},  // far: speeding up toward the cruise
      {30, 0.5f, 0.92f, 3, false, 0.9259259f, 3},          // not past the cruise
      {15, 0.5f, 1.0f, 3, false, 1.0f - kDecel, 3},        // near: down to the player's speed
      {15, 1.2f, 1.0f, 3, false, 1.0f, 3},                 // slower than the player: kept
      {2, 1.2f, 0.3f, 3, false, 1.2f, 5},                  // sticking: the player's speed
      {2, 2.0f, 0.3f, 3, false, 1.3888888f, 5},            // capped at the alert speed
      {1, 2.0f, 0.3f, 3, false, 1.0f, 5},                  // and at the distance: no overshoot
      {4, 1.2f, 0.3f, 5, false, 1.2f, 5},                  // still sticking below 5
      {4, 1.2f, 0.3f, 3, false, 0.3f, 3},                  // not yet sticking at 4
      {5, 1.2f, 0.3f, 5, false, 0.3f, 3},                  // released at 5
      {30, 0.5f, 1.0f, 3, true, 1.0f - kDecel, 3},         // halted: braking
      {2, 1.2f, 0.01f, 3, true, 0.0f, 3},                  // not below 0
  };
  MovePlayer({150, 0, 50});
  EnemyChaseBrain* b = Started({150, 0, 50}, 0x4000);
  for (const auto& c : cases) {
    b->leadPoint = {150, 0, 50};
    r_->angles[1] = 0x4000;
    r_->speed = c.speed;
    r_->flags = c.halted ? u32{kEnemyPausing} : 0u;
    b->nearThreshold = c.nearIn;
    MovePlayer({150 + c.d, 0, 50}, -c.playerSpeed);  // the size of the player's speed counts
    const float left = enemyChaseBrainChaseStep(b);
    EXPECT_NEAR(r_->speed, c.speedOut, 1e-5f) << c.d << " " << c.playerSpeed << " " << c.speed << " " << c.nearIn;
    EXPECT_EQ(b->nearThreshold, c.nearOut) << c.d << " " << c.playerSpeed << " " << c.nearIn;
    EXPECT_NEAR(left, c.d - r_->speed, 1e-4f);
    EXPECT_NEAR(b->leadPoint.x, 150 + r_->speed, 1e-3f);
  }
}

TEST_F(ChaseBrainTest, WithoutSpeedOrFallSpeedItDoesNotProbeAndStaysWhereItIs) {
  MovePlayer({50, 0, 500});
  EnemyChaseBrain* b = Started({50, 20, 50}, 0);
  Frames(10);
  EXPECT_EQ(b->groundContacts, nullptr);
  EXPECT_EQ(r_->position.y, 20.0f);
  EXPECT_FALSE(r_->flags & kEnemyAirborne);
  // Moving, it probes: finding no ground it falls, and lands on the floor.
  MovePlayer({60, 20, 50});
  r_->speed = 0.5f;
  Frames(2);
  EXPECT_TRUE(r_->flags & kEnemyAirborne);
  EXPECT_LT(r_->fallSpeed, 0.0f);
  ASSERT_TRUE(FramesUntil([&] { return !(r_->flags & kEnemyAirborne); }, 60));
  EXPECT_NEAR(r_->position.y, 0.0f, 1e-4f);
}

TEST_F(ChaseBrainTest, AWallContactFirstMovesTheLeadPointByItsNormal) {
  // Toward the player beyond the wall at z 90, at the player's own speed.
  MovePlayer({150, 0, 99}, 1.0f);
  EnemyChaseBrain* b = Started({150, 0, 80.5f}, 0, 1.0f);
  ASSERT_TRUE(FramesUntil([&] { return (r_->flags & kEnemyAgainstWall) != 0; }, 30));
  EXPECT_FLOAT_EQ(b->displacement.z, -1.0f);
  EXPECT_NEAR(r_->position.z, 89.0f, 1e-4f);  // the hit point on the wall, moved back by the normal
  EXPECT_NEAR(r_->position.y, 0.0f, 1e-4f);   // and on the floor behind it
  EXPECT_FALSE(r_->flags & kEnemyAirborne);
  // Against the wall it slides along it instead of pressing on.
  const float x = r_->position.x;
  for (int i = 0; i < 10; ++i) {
    Frame();
    EXPECT_LT(r_->position.z, 90.0f);
  }
  EXPECT_GT(std::fabs(r_->position.x - x), 2.0f);
}

TEST_F(ChaseBrainTest, TheMemberAndTheTailPointStandAtTheirOffsetsTurnedHalfRoundFromTheRecord) {
  offsets_[0] = {0, 0, 4};
  offsets_[1] = {0, 2, 10};
  MovePlayer({50, 0, 500});
  EnemyChaseBrain* b = Started({150, 0, 50}, 0);
  Frame();
  ASSERT_EQ(b->state, 2);
  EXPECT_NEAR(members_[0].targetPoint.x, 150.0f, 1e-4f);
  EXPECT_NEAR(members_[0].targetPoint.z, 46.0f, 1e-4f);
  EXPECT_NEAR(r_->extraPoint.y, 2.0f, 1e-4f);
  EXPECT_NEAR(r_->extraPoint.z, 40.0f, 1e-4f);
}

TEST_F(ChaseBrainTest, RetiredBeforeItWasShownItEndsAtOnce) {
  MovePlayer({60, 0, 50});
  EnemyRecord* r = MakeRecord({50, 0, 50}, 0, 1);
  EnemyChaseBrain* b = Make(r);
  const TaskId id = r->task.id;
  Frame();
  r->flags |= kEnemyRetire;
  Frame();
  EXPECT_EQ(b->state, 9);
  EXPECT_TRUE(r->flags & kEnemyFinished);
  EXPECT_TRUE(members_[0].flags & kEnemyFinished);
  Frame();
  EXPECT_FALSE(Alive(&r->task, id));
}

TEST_F(ChaseBrainTest, RetiredAfterItWasShownItRunsAwayAlongTheEvadeRoute) {
  // Four boxes: the way away from the player runs three boxes deep.
  enemyBoxMapSet(kit::WriteEnemyBoxMap(enemytest::kBrainMapAt, kit::EnemyBoxGrid(4, 1, 100.0f)));
  MovePlayer({20, 0, 50});
  EnemyChaseBrain* b = Started({50, 0, 50}, 0x4000);
  Frame();
  ASSERT_EQ(b->state, 4);
  r_->flags |= kEnemyRetire;
  Frame();
  EXPECT_EQ(b->state, 9);
  EXPECT_FALSE(r_->flags & (kEnemyRetire | kEnemyFinished));
  EXPECT_TRUE(members_[0].flags & kEnemyRetire);
  ASSERT_TRUE(FramesUntil([&] { return (r_->flags & kEnemyFinished) != 0; }, 400));
  EXPECT_GT(r_->position.x, 250.0f);
}

TEST_F(ChaseBrainTest, RetiredWhileOutOfTheDrawingRangeItEnds) {
  enemyBoxMapSet(kit::WriteEnemyBoxMap(enemytest::kBrainMapAt, kit::EnemyBoxGrid(4, 1, 100.0f)));
  MovePlayer({20, 0, 50});
  EnemyChaseBrain* b = Started({50, 0, 50}, 0x4000);
  r_->flags |= kEnemyRetire;
  Frame();
  ASSERT_EQ(b->state, 9);
  members_[0].flags |= 0x40000;
  Frame();
  EXPECT_TRUE(r_->flags & kEnemyFinished);
}

}  // namespace
