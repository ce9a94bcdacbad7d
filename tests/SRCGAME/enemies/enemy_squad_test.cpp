// The squad controllers over frames with real squads of the kit kind: one alarmed squad per kind, waves
// that end at once or start at once, the predicted aim point, the release of a recall that never ends,
// kind 4's volleys and the budget its column passes on, and the wave controller's keep-alive rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "humanoid_fixture.h"

namespace {

using enemytest::HumanoidTest;

class SquadTest : public HumanoidTest {
 protected:
  // A squad past its start frames, shown and triggered, with the player far off in box 2.
  EnemyRecord* Ready(s32 kind, const Point3& at, s32 count) {
    EnemyRecord* r = Squad(kind, at, 0x4000, count);
    Frames(3);
    return r;
  }
  static s32 Ordered(EnemyRecord* r) { return enemyRecordMembersWith(r, kMemberAttackOrder); }
};

TEST(SquadAim, ThePlayerPredictedAtConstantAcceleration) {
  const struct {
    Point3 now, before, earlier;
    s32 lead;
    Point3 aim;
  } cases[] = {
      {{5, 0, 5}, {5, 0, 5}, {5, 0, 5}, 24, {5, 0, 5}},         // standing
      {{10, 0, 0}, {9, 0, 0}, {8, 0, 0}, 24, {34, 0, 0}},       // steady: p + f v
      {{3, 0, 0}, {1, 0, 0}, {0, 0, 0}, 2, {3 + 4 + 2, 0, 0}},  // speeding up: + f^2 (v - v') / 2
      {{0, 1, -6}, {0, 0, -3}, {0, 0, 0}, 1, {0, 2.5f, -9}},    // steady in z, rising in y
  };
  for (const auto& c : cases) {
    const Point3 a = enemySquadAimPoint(c.now, c.before, c.earlier, c.lead);
    EXPECT_FLOAT_EQ(a.x, c.aim.x);
    EXPECT_FLOAT_EQ(a.y, c.aim.y);
    EXPECT_FLOAT_EQ(a.z, c.aim.z);
  }
}

TEST_F(SquadTest, TheSecondAlarmedSquadOfAKindLosesItsAlarmAndKeepsChasing) {
  MovePlayer({290, 0, 90});
  EnemyRecord* first = Ready(0, {40, 0, 30}, 1);
  EnemyRecord* second = Ready(0, {40, 0, 70}, 1);
  first->flags |= kEnemyAlarm;
  Frame();
  second->flags |= kEnemyAlarm;
  Frame();
  EXPECT_TRUE(first->flags & kEnemyAlarm);
  EXPECT_FALSE(second->flags & kEnemyAlarm);
  EXPECT_EQ(Child<EnemySquadCtrl>(second, enemySquadCtrlExec)->state, 1);
  EXPECT_NE(Brain(second)->state, 7);
}

TEST_F(SquadTest, MembersAllOutOfFormationEndTheWaveAtOnce) {
  MovePlayer({190, 0, 50});
  EnemyRecord* r = Ready(0, {120, 0, 50}, 3);
  auto* c = Child<EnemySquadCtrl>(r, enemySquadCtrlExec);
  r->flags |= kEnemyAlarm;
  enemyBrainsMembersClear(r, kMemberReady);  // the controller runs before the bodies
  Frame();
  EXPECT_EQ(c->state, 2);
  EXPECT_EQ(c->current, nullptr);
  Frame();
  EXPECT_EQ(c->state, 3);
  EXPECT_TRUE(r->flags & kEnemyWaveOver);
  EXPECT_EQ(Ordered(r), 0);
}

TEST_F(SquadTest, TheHeadOnFlagAttacksInTheNextFrameAtThePredictedPoint) {
  for (bool headOn : {true, false}) {
    SCOPED_TRACE(headOn);
    MovePlayer({190, 0, 95});
    EnemyRecord* r = Ready(0, {120, 0, 40}, 3);
    auto* c = Child<EnemySquadCtrl>(r, enemySquadCtrlExec);
    ASSERT_TRUE(FramesUntil([&] { return enemyRecordMembersWith(r, kMemberReady) == 3; }, 100));
    r->flags |= kEnemyAlarm | (headOn ? kEnemyHeadOn : 0u);
    float x = 190.0f;
    auto step = [&] {
      x += 0.5f;
      MovePlayer({x, 0, 95});
      Frame();
    };
    step();
    step();
    EXPECT_EQ(Ordered(r) > 0, headOn);
    if (headOn) {
      for (EnemyBody* b : Bodies(r))
        if (b->member.flags & kMemberAttackOrder) {
          EXPECT_FLOAT_EQ(b->aimPoint.x, x + 24 * 0.5f);
          EXPECT_FLOAT_EQ(b->aimPoint.z, 95.0f);
        }
    } else {
      EXPECT_GT(c->counter, 250);
    }
    Drop(r);
    Frame();
  }
}

TEST_F(SquadTest, ReturnsThatNeverArriveReleaseTheControllerAfter300Frames) {
  MovePlayer({290, 0, 90});
  EnemyRecord* r = Ready(0, {40, 0, 50}, 2);
  auto* c = Child<EnemySquadCtrl>(r, enemySquadCtrlExec);
  r->flags |= kEnemyAlarm | kEnemyWaveOver;
  c->state = 4;
  c->counter = 0;
  // A member following its place never clears its return mark.
  r->members->flags |= kMemberReturning;
  Frames(299);
  EXPECT_EQ(c->state, 4);
  EXPECT_TRUE(r->flags & kEnemyAlarm);
  Frames(2);
  EXPECT_EQ(c->state, 0);
  EXPECT_FALSE(r->flags & (kEnemyAlarm | kEnemyWaveOver));
}

TEST_F(SquadTest, Kind4VolleysCountTheColumnAndTheBudgetPassesToAFollowerStillLinked) {
  for (bool linked : {true, false}) {
    SCOPED_TRACE(linked);
    MovePlayer({290, 0, 90});
    EnemyRecord* lead = Ready(4, {60, 0, 30}, 3);
    EnemyRecord* f = Ready(4, {40, 0, 70}, 5);
    lead->follower = f;
    f->leader = linked ? lead : nullptr;
    auto* c = Child<EnemySquadThrow>(lead, enemySquadThrowExec);
    lead->flags |= kEnemyAlarm;
    Frames(3);  // wait, start, first volley frame
    ASSERT_EQ(c->state, 3);
    EXPECT_EQ(c->volleys, linked ? (3 + 5) / 5 + 3 : 3 / 5 + 3);
    EXPECT_EQ(lead->attackBudget, kThrowBudget);
    ASSERT_TRUE(FramesUntil([&] { return (lead->flags & kEnemyWaveRunning) != 0; }, 20));
    ASSERT_TRUE(FramesUntil([&] { return !(lead->flags & kEnemyWaveRunning); }, 60));
    if (linked) {
      EXPECT_EQ(f->attackBudget, kThrowBudget - 3);
      EXPECT_EQ(f->flags & kMemberThrowOrder, kMemberThrowOrder);
    } else {
      EXPECT_FALSE(f->flags & kEnemyWaveRunning);
    }
    lead->follower = nullptr;
    f->leader = nullptr;
    Drop(lead);
    Drop(f);
    Frame();
  }
}

TEST_F(SquadTest, TheWaveControllerOrdersTheReadyMembersEveryWaveAndDropsTheAlarmOnceThePlayerIsFar) {
  MovePlayer({170, 0, 50});
  EnemyRecord* r = MakeRecord({150, 0, 50}, 0, 3, 7);
  auto* c = reinterpret_cast<EnemySquadWave*>(enemyTaskCreate(&r->task, enemySquadWaveExec, nullptr, enemySquadWaveInit,
                                                              enemySquadWaveDestroy, sizeof(EnemySquadWave), 0));
  c->record = r;
  c->params = &enemyWaveParamsKind7;
  r->flags = kEnemyAlarm;
  members_[0].flags = members_[2].flags = kMemberReady;
  members_[1].flags = 0;
  Frames(119);
  EXPECT_EQ(c->state, 1);  // word 0 frames before the first look at the alarm
  ASSERT_TRUE(FramesUntil([&] { return (members_[0].flags & kMemberThrowOrder) == kMemberThrowOrder; }, 10));
  EXPECT_TRUE(r->flags & kEnemyWaveOver);
  ASSERT_TRUE(FramesUntil([&] { return !(r->flags & kEnemyWaveRunning); }, 10));
  EXPECT_EQ(members_[2].flags & kMemberThrowOrder, kMemberThrowOrder);
  EXPECT_EQ(members_[1].flags & kMemberThrowOrder, 0u);  // out of formation: passed over
  EXPECT_EQ(r->attackBudget, 0);
  // The next wave comes word 0 frames after the first.
  members_[0].flags = members_[2].flags = kMemberReady;
  Frames(100);
  EXPECT_EQ(members_[0].flags & kMemberAttackOrder, 0u);
  ASSERT_TRUE(FramesUntil([&] { return (members_[0].flags & kMemberAttackOrder) != 0; }, 30));
  ASSERT_TRUE(FramesUntil([&] { return !(r->flags & kEnemyWaveRunning); }, 10));
  // Between waves, the player beyond word 2 ends the alarm.
  MovePlayer({290, 0, 50});
  Frame();
  EXPECT_FALSE(r->flags & kEnemyAlarm);
  Frame();
  EXPECT_EQ(c->state, 0);
}

TEST_F(SquadTest, TheRushControllerWaitsItsFirstDelayThenOrdersEachReadyMemberInTurn) {
  MovePlayer({170, 0, 50});
  EnemyRecord* r = MakeRecord({150, 0, 50}, 0, 2, 9);
  auto* c = reinterpret_cast<EnemySquadRush*>(enemyTaskCreate(&r->task, enemySquadRushExec, nullptr, enemySquadRushInit,
                                                              enemySquadRushDestroy, sizeof(EnemySquadRush), 0));
  c->record = r;
  c->params = &enemyRushParamsKind9;
  r->flags = kEnemyAlarm;
  members_[0].flags = 0;  // not ready yet: tried again at each interval
  members_[1].flags = kMemberReady;
  Frames(2);
  EXPECT_TRUE(r->flags & kEnemyWaveOver);
  Frames(17);
  EXPECT_EQ(c->state, 3);
  Frames(3);
  EXPECT_EQ(members_[0].flags & kMemberAttackOrder, 0u);
  EXPECT_EQ(members_[1].flags & kMemberAttackOrder, 0u);  // the first member holds the turn
  members_[0].flags = kMemberReady;
  Frames(3);
  EXPECT_EQ(members_[0].flags & kMemberThrowOrder, kMemberThrowOrder);
  EXPECT_EQ(members_[1].flags & kMemberThrowOrder, kMemberThrowOrder);
  EXPECT_EQ(c->state, 4);
  EXPECT_EQ(r->attackBudget, 0);  // the rest went to no follower
  // Once no member holds an order the alarm of the squad ends.
  members_[0].flags = members_[1].flags = kMemberReady;
  Frame();
  EXPECT_FALSE(r->flags & kEnemyAlarm);
}

TEST_F(SquadTest, TheWaveControllersKeepAliveRuleByKind) {
  EnemyRecord* r = MakeRecord({150, 0, 50}, 0, 0, 8);
  const EnemyWaveParams& p = enemyWaveParamsKind7;
  const struct {
    s32 kind;
    Point3 player;
    bool locked;
    u32 flags;
    bool keeps;
  } cases[] = {
      {7, {180, 0, 50}, false, 0, true},    // near, inside the map
      {7, {300, 0, 50}, false, 0, false},   // beyond word 2
      {7, {160, 0, 130}, false, 0, false},  // outside the map
      {8, {160, 0, 130}, false, 0, true},   // kinds 8, 10, 24, 27 keep it outside too
      {10, {160, 0, 130}, false, 0, true},         {24, {160, 0, 130}, false, 0, true},
      {27, {160, 0, 130}, false, 0, true},         {26, {160, 0, 130}, false, 0, false},
      {7, {180, 0, 50}, true, 0, false},            // the route guide locked
      {7, {180, 0, 50}, false, kEnemyStun, false},  // holding
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    r->kind = c.kind;
    r->flags = c.flags;
    MovePlayer(c.player);
    if (c.locked)
      enemyHooks().routeGuideLocked = [] { return s32{1}; };
    else
      enemyHooks().routeGuideLocked = [] { return s32{0}; };
    EXPECT_EQ(enemySquadWaveKeepsAlarm(r, &p) != 0, c.keeps);
  }
}

}  // namespace
