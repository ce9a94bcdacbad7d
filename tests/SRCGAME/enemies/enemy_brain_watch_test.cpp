// The watch brain of the composite kinds: when it may watch, when the alert comes and goes, and how a
// retired squad ends.
#include <gtest/gtest.h>

#include "SRCGAME/enemies/enemyBrainWatch.h"
#include "brains_fixture.h"

namespace {

using enemytest::BrainTest;

s32 g_locked = 0;
s32 Locked() { return g_locked; }

class WatchBrainTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    g_locked = 0;
    enemyHooks().routeGuideLocked = Locked;
  }
  EnemyWatchBrain* Make(EnemyRecord* r, s32 riders = 0) {
    auto* b = MakeBrain<EnemyWatchBrain>(r, enemyWatchBrainExec, enemyWatchBrainInit, enemyWatchBrainDestroy, nullptr);
    b->riderCount = riders;
    return b;
  }
};

TEST_F(WatchBrainTest, AfterThreeFramesTheStateAndFlagsFollowShownTriggerLockAndBox) {
  const struct {
    bool oneShown;
    bool trigger;
    s32 locked;
    bool playerInBox;
    s32 state;
    u32 flags;
  } cases[] = {
      {true, true, 0, true, 3, kEnemyAlarm},
      {false, true, 0, true, 1, kEnemyDormant | kEnemyHidden},  // nobody appeared: no watching
      {true, false, 0, true, 2, 0},
      {true, true, 1, true, 2, 0},   // the route guide holds a target
      {true, true, 0, false, 2, 0},  // the player stands outside the box map
  };
  for (const auto& c : cases) {
    EnemyRecord* r = MakeRecord({50, 0, 50}, 0, 3, 26);
    r->triggerData = c.trigger ? farTrigger_ : nearTrigger_;
    if (c.oneShown) members_[1].flags &= ~static_cast<u32>(kEnemyHidden);
    g_locked = c.locked;
    MovePlayer(c.playerInBox ? Point3{60, 0, 50} : Point3{60, 0, 500});
    EnemyWatchBrain* b = Make(r);
    Frames(3);
    EXPECT_EQ(b->state, c.state) << c.oneShown << c.trigger << c.locked << c.playerInBox;
    EXPECT_EQ(r->flags, c.flags) << c.oneShown << c.trigger << c.locked << c.playerInBox;
    taskKill(&r->task);
    Frame();
  }
}

TEST_F(WatchBrainTest, ResetPutsTheRecordBackAndTheAlertFacesThePlayerUntilTheTriggerLetsGo) {
  EnemyRecord* r = MakeRecord({50, 0, 50}, 0x4000, 0);
  r->position = {80, 5, 80};
  r->stepCount = 7;
  EnemyWatchBrain* b = Make(r);
  MovePlayer({50, 0, 90});
  Frame();
  EXPECT_EQ(r->position.x, 50.0f);
  EXPECT_EQ(r->stepCount, 0u);
  EXPECT_NEAR(b->heading.x, 1.0f, 1e-3f);  // the start facing, yaw 0x4000
  Frames(2);                               // no members: shown at once; then the alert
  ASSERT_EQ(b->state, 3);
  Frame();  // the trigger still fires: holding
  EXPECT_EQ(r->flags & (kEnemyAlarm | kEnemyAttacking), kEnemyAlarm | kEnemyAttacking);
  EXPECT_EQ(r->angles[1] & 0xFFFF, 0);  // toward +z
  EXPECT_FLOAT_EQ(b->heading.z, 40.0f);
  r->triggerData = nearTrigger_;
  Frame();
  EXPECT_EQ(b->state, 4);
  EXPECT_EQ(r->flags & kEnemyAlarm, 0u);
  Frame();
  EXPECT_EQ(b->state, 2);
  EXPECT_EQ(r->flags & kEnemyAttacking, 0u);
}

TEST_F(WatchBrainTest, ARecordNeverShownEndsInTheFrameOfItsRetirement) {
  EnemyRecord* r = MakeRecord({50, 0, 50}, 0, 2);
  EnemyWatchBrain* b = Make(r, 1);
  const TaskId recordId = r->task.id;
  Frames(2);
  ASSERT_EQ(b->state, 1);
  r->flags |= kEnemyRetire;
  Frame();
  EXPECT_TRUE(r->flags & kEnemyFinished);
  EXPECT_TRUE(members_[0].flags & kEnemyRetire);
  EXPECT_TRUE(members_[1].flags & kEnemyRetire);
  Frame();
  EXPECT_FALSE(Alive(&r->task, recordId));
}

TEST_F(WatchBrainTest, AShownRecordEndsOnlyOnceEveryMemberEndedAndNoRiderIsLeft) {
  EnemyRecord* r = MakeRecord({50, 0, 50}, 0, 2);
  members_[0].flags &= ~static_cast<u32>(kEnemyHidden);
  EnemyWatchBrain* b = Make(r, 1);
  Frames(3);
  r->flags |= kEnemyRetire;
  Frames(2);
  EXPECT_EQ(b->state, 6);
  members_[0].flags |= kEnemyFinished;
  Frames(2);
  EXPECT_FALSE(r->flags & kEnemyFinished);  // a member goes on
  members_[1].flags |= kEnemyFinished;
  Frames(2);
  EXPECT_FALSE(r->flags & kEnemyFinished);  // a rider goes on
  b->riderCount = 0;
  Frame();
  EXPECT_TRUE(r->flags & kEnemyFinished);
}

TEST_F(WatchBrainTest, RetireWinsOverTheAlertAndTheRetiredSquadStillEnds) {
  EnemyRecord* r = MakeRecord({50, 0, 50}, 0, 1);
  members_[0].flags &= ~static_cast<u32>(kEnemyHidden);
  MovePlayer({60, 0, 50});
  EnemyWatchBrain* b = Make(r);
  Frames(3);
  ASSERT_EQ(b->state, 3);
  r->flags |= kEnemyRetire;
  Frame();
  EXPECT_EQ(b->state, 6);
  EXPECT_TRUE(members_[0].flags & kEnemyRetire);
  // Still alerted: the retiring squad is not called back to the alert and ends with its member.
  ASSERT_TRUE(r->flags & kEnemyAlarm);
  members_[0].flags |= kEnemyFinished;
  Frame();
  EXPECT_EQ(b->state, 6);
  EXPECT_TRUE(r->flags & kEnemyFinished);
}

}  // namespace
