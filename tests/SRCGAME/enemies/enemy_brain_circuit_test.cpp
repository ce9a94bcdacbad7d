// The circuit brain of kind 10 on a six-waypoint ring in the image (waypoint 4 skipped) over the kit
// floor: the nearest waypoint and the direction, the wait where the player is nearest, the braking plan,
// the drive in the air, the stop near the player and rings it cannot drive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SRCGAME/enemies/enemyBrainCircuit.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "brains_fixture.h"

namespace {

using enemytest::BrainTest;
using enemytest::kBrainWaypointsAt;

// Kind 10's entries as the brain reads them, by number.
struct Block {
  u32 words[24] = {};
  Block() {
    F(0, 0.030864198f), F(1, 0.061728396f), F(3, 0.46296296f), F(4, 2.7777777f), F(6, 800.0f), F(7, 30.0f);
    words[8] = 2730;
    F(10, 1.3333333f), F(16, 400.0f);
  }
  void F(int i, float v) { std::memcpy(&words[i], &v, 4); }
};
const Block kBlock;

CircuitWaypoint W(float x, float z, float leg, u8 flags = 0, float speed = 1.0f) {
  return CircuitWaypoint{{x, 0, z}, speed, leg, flags, 0, 0};
}
// Legs chosen so that the sums, not the positions, decide.
std::vector<CircuitWaypoint> Ring() {
  return {W(20, 10, 10), W(120, 10, 20), W(220, 10, 30), W(220, 70, 40), W(120, 70, 50, kCircuitWaypointSkipped),
          W(20, 70, 60)};
}

s32 g_reports = 0;
void CountReport(s32, s32, float) { ++g_reports; }

class CircuitBrainTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    g_reports = 0;
    enemyHooks().routeGuideReportTarget = CountReport;
  }
  // No members unless asked for: nobody here clears a turn-in-place request.
  EnemyCircuitBrain* Make(const std::vector<CircuitWaypoint>& ring, const CircuitWaypoint* at = nullptr,
                          s32 members = 0) {
    r_ = MakeRecord({20, 0, 10}, 0, members, 10);
    EnemyCircuitBrain* b = MakeBrain<EnemyCircuitBrain>(r_, enemyCircuitBrainExec, enemyCircuitBrainInit,
                                                        enemyCircuitBrainDestroy, &kBlock);
    b->waypointCount = static_cast<u32>(ring.size());
    b->waypoints = at ? at : kit::WriteCircuitWaypoints(kBrainWaypointsAt, ring);
    return b;
  }
  // Through the start and the appearance (the skip request passes the trigger once): driving in state 3.
  EnemyCircuitBrain* Driving(const std::vector<CircuitWaypoint>& ring) {
    EnemyCircuitBrain* b = Make(ring);
    r_->triggerData = nearTrigger_;
    Frame();
    r_->flags |= kEnemySkipStep;
    Frame();
    EXPECT_EQ(b->state, 3);
    return b;
  }
  EnemyRecord* r_ = nullptr;
};

TEST_F(CircuitBrainTest, TheNearestWaypointAndTheShorterWayByTheSummedLegs) {
  EnemyCircuitBrain* b = Make(Ring());
  const struct {
    s32 target;
    Point3 player;
    s32 directionIn;
    s32 nearest;
    s32 answer;
    s32 direction;
  } cases[] = {
      {0, {220, 500, 12}, -1, 2, 0, 1},  // forward 10 + 20 against back 60 + 50 + 40 + 30
      {0, {20, 500, 68}, 1, 5, 0, -1},   // back 60
      {2, {20, 500, 68}, 1, 5, 0, -1},   // forward 30 + 40 + 50 over the skipped one, back 20 + 10 + 60
      {3, {20, 500, 68}, -1, 5, 0, 1},   // forward 40 + 50, back 30 + 20 + 10 + 60
      {1, {220, 500, 68}, -1, 3, 0, 1},  // forward 20 + 30
      {0, {120, 0, 70}, -1, 1, 0, 1},    // on the skipped waypoint: it is not the nearest
      {2, {220, 0, 12}, -1, 2, 1, 1},    // the target itself: the next (3) is nearer than the previous (1)
      {3, {220, 0, 68}, 1, 3, 1, -1},    // the next after the skipped one (5) is farther than 2
      {1, {120, 0, 12}, -1, 1, 1, -1},   // next and previous equally far: the direction is kept
      {1, {120, 0, 12}, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    b->waypointIndex = c.target;
    b->direction = c.directionIn;
    MovePlayer(c.player);
    EXPECT_EQ(enemyCircuitBrainNearest(b), c.nearest) << c.target << " " << c.player.x << " " << c.player.z;
    EXPECT_EQ(enemyCircuitBrainChooseDirection(b), c.answer) << c.target << " " << c.player.x << " " << c.player.z;
    EXPECT_EQ(b->direction, c.direction) << c.target << " " << c.player.x << " " << c.player.z;
  }
}

TEST_F(CircuitBrainTest, WalkersThatMeetTheNearestOnEqualSumsGoForward) {
  std::vector<CircuitWaypoint> ring = Ring();
  for (CircuitWaypoint& w : ring) w.legLength = 10;
  EnemyCircuitBrain* b = Make(ring);
  b->waypointIndex = 0;
  b->direction = -1;
  MovePlayer({220, 500, 68});  // waypoint 3: three legs either way
  EXPECT_EQ(enemyCircuitBrainChooseDirection(b), 0);
  EXPECT_EQ(b->direction, 1);
}

TEST_F(CircuitBrainTest, TheSkippedWaypointIsNeverATargetEitherWay) {
  EnemyCircuitBrain* b = Make(Ring());
  r_->flags = kEnemyDormant;  // no choosing: plain steps
  const struct { s32 from, direction, to; } cases[] = {{3, 1, 5}, {5, -1, 3}, {5, 1, 0}, {0, -1, 5}, {2, 1, 3}};
  for (const auto& c : cases) {
    b->waypointIndex = c.from;
    b->direction = c.direction;
    EXPECT_EQ(enemyCircuitBrainAdvance(b), 0);
    EXPECT_EQ(b->waypointIndex, c.to) << c.from << " " << c.direction;
    EXPECT_EQ(r_->targetPoint, &b->waypoints[c.to].position);
  }
  taskKill(&r_->task);
  Frame();
  // Driven along the ring's far side, over waypoint 4's place, toward the player's nearest waypoint 5 and
  // then 3 and 5 again, it never heads for waypoint 4.
  MovePlayer({20, 900, 70});
  b = Driving(Ring());
  bool sawThree = false, sawFive = false;
  for (int round = 0; round < 4; ++round) {
    MovePlayer(round % 2 ? Point3{220, 900, 70} : Point3{20, 900, 70});
    for (int i = 0; i < 400; ++i) {
      Frame();
      ASSERT_NE(b->waypointIndex, 4) << "round " << round << " frame " << i;
      sawThree |= b->waypointIndex == 3;
      sawFive |= b->waypointIndex == 5;
    }
  }
  EXPECT_TRUE(sawThree && sawFive);
}

TEST_F(CircuitBrainTest, AtThePlayersNearestWaypointItWaitsThirtyFramesAndChoosesAgain) {
  MovePlayer({220, 500, 70});  // above waypoint 3, out of reach
  EnemyCircuitBrain* b = Driving(Ring());
  ASSERT_TRUE(FramesUntil([&] { return b->state == 4; }, 600));
  EXPECT_EQ(b->waypointIndex, 3);
  Frames(30);
  EXPECT_EQ(b->state, 4);
  EXPECT_EQ(b->timer, 30);
  Frame();  // the 31st: timer above 30
  EXPECT_EQ(b->state, 2);
  Frame();
  EXPECT_EQ(b->state, 4);
}

TEST_F(CircuitBrainTest, TheChoiceTurnsInPlaceOnlyForATargetFarOffTheHeading) {
  // At waypoint 1 heading +x: the player's nearest waypoint decides the new target's side.
  const struct {
    Point3 player;
    s32 target;
    s32 state;
  } cases[] = {{{20, 900, 10}, 0, 5}, {{220, 900, 10}, 2, 3}, {{220, 900, 70}, 2, 3}};
  for (const auto& c : cases) {
    EnemyCircuitBrain* b = Make(Ring());
    Frame();
    b->state = 2;
    r_->flags = 0;
    r_->position = b->leadPoint = {120, 0, 10};
    r_->angles[1] = 0x4000;
    b->waypointIndex = 1;
    MovePlayer(c.player);
    Frame();
    EXPECT_EQ(b->waypointIndex, c.target) << c.player.x << " " << c.player.z;
    EXPECT_EQ(b->state, c.state) << c.player.x << " " << c.player.z;
    taskKill(&r_->task);
    Frame();
  }
}

TEST_F(CircuitBrainTest, TheBrakingPlan) {
  const struct {
    float speed, s, braking;
    s32 n;
    float distance;
  } cases[] = {
      {2.0f, 2.0f, 0.061728396f, 1, 2.0f - 0.030864198f},  // at the waypoint's speed: one frame
      {2.0f, 1.0f, 0.061728396f, 18, 18 * (2.0f - 0.061728396f * 9)},
      {3.0f, 0.0f, 0.5f, 7, 8.75f},
      {1.0f, 2.0f, 0.061728396f, -15, -15 * (1.0f + 0.061728396f * 7.5f)},  // slower than the waypoint
      {2.0f, 1.0f, 0.0f, 1, 2.0f},                                          // no braking step: no plan beyond one frame
  };
  for (const auto& c : cases) {
    s32 n = 0;
    float distance = 0;
    enemyBrainsBrakingPlan(c.speed, c.s, c.braking, &n, &distance);
    EXPECT_EQ(n, c.n) << c.speed << " " << c.s;
    EXPECT_NEAR(distance, c.distance, 1e-3f) << c.speed << " " << c.s;
  }
}

TEST_F(CircuitBrainTest, AirborneItKeepsItsSpeedAndMovesAtItsPlainSpeed) {
  EnemyCircuitBrain* b = Make(Ring());
  r_->position = {100, 10, 40};
  r_->angles[1] = 0x4000;
  static const Point3 target{200, 0, 40};
  r_->targetPoint = &target;
  b->waypointIndex = 1;  // speed 1.0
  b->brakingDistance = 1000;
  const struct {
    bool airborne;
    float speedOut;
    float step;
  } cases[] = {{true, 2.0f, 2.0f}, {false, 2.0f - 0.061728396f, (2.0f - 0.061728396f) * 1.3333333f}};
  for (const auto& c : cases) {
    r_->speed = 2.0f;
    r_->fallSpeed = -0.5f;
    r_->flags = c.airborne ? u32{kEnemyAirborne} : 0u;
    EXPECT_EQ(enemyCircuitBrainDrive(b), 0);
    EXPECT_NEAR(r_->speed, c.speedOut, 1e-5f) << c.airborne;
    EXPECT_NEAR(b->leadPoint.x, 100 + c.step, 1e-3f) << c.airborne;
    EXPECT_NEAR(b->leadPoint.y, 9.5f, 1e-5f);
  }
}

TEST_F(CircuitBrainTest, WithinReachItStopsHoldsTheAlertAndReportsEveryFrame) {
  MovePlayer({120, 900, 40});
  EnemyCircuitBrain* b = Driving(Ring());
  Frames(20);
  MovePlayer({120, 0, 40});
  ASSERT_TRUE(FramesUntil([&] { return b->state == 6; }, 200));
  g_reports = 0;
  Frames(10);
  EXPECT_EQ(b->state, 6);
  EXPECT_EQ(b->subStep, 1);
  EXPECT_TRUE(r_->flags & kEnemyAlarm);
  EXPECT_EQ(g_reports, 10);
  MovePlayer({120, 900, 40});
  Frame();
  EXPECT_FALSE(r_->flags & kEnemyAlarm);
  EXPECT_EQ(b->subStep, 2);
  Frame();
  EXPECT_EQ(b->state, 2);
  EXPECT_EQ(g_reports, 12);
}

TEST_F(CircuitBrainTest, RetiredItDrivesOnUntilEveryMemberIsReadyThenAllEndTogether) {
  MovePlayer({120, 900, 40});
  EnemyCircuitBrain* b = Make(Ring(), nullptr, 2);
  r_->triggerData = nearTrigger_;
  Frame();
  r_->flags |= kEnemySkipStep;
  Frames(20);
  const TaskId id = r_->task.id;
  r_->flags |= kEnemyRetire;
  members_[0].flags |= kEnemyPausing;
  Frames(200);
  EXPECT_EQ(b->state, 7);
  EXPECT_FALSE(r_->flags & kEnemyFinished);
  EXPECT_NE(b->waypointIndex, 1);  // not waiting at the player's nearest: on along the ring
  members_[1].flags |= kEnemyPausing;
  Frame();
  EXPECT_TRUE(r_->flags & kEnemyFinished);
  EXPECT_TRUE(members_[0].flags & kEnemyFinished);
  EXPECT_TRUE(members_[1].flags & kEnemyFinished);
  Frame();
  EXPECT_FALSE(Alive(&r_->task, id));
}

TEST_F(CircuitBrainTest, RingsWithoutAUsableWaypointKeepTheRecordWaiting) {
  std::vector<CircuitWaypoint> skipped = Ring();
  for (CircuitWaypoint& w : skipped) w.flags = kCircuitWaypointSkipped;
  static CircuitWaypoint outside[6];
  const struct {
    std::vector<CircuitWaypoint> ring;
    u32 count;
    const CircuitWaypoint* at;
  } cases[] = {{skipped, 6, nullptr}, {Ring(), 0, nullptr}, {Ring(), 6, outside}, {Ring(), 0x7FFFFFFF, nullptr}};
  for (const auto& c : cases) {
    EnemyCircuitBrain* b = Make(c.ring, c.at);
    b->waypointCount = c.count;
    Frames(5);
    EXPECT_EQ(b->state, 0) << c.count;
    EXPECT_FLOAT_EQ(r_->position.x, 20.0f);
    EXPECT_EQ(r_->flags, kEnemyDormant | kEnemyHidden);
    taskKill(&r_->task);
    Frame();
  }
}

}  // namespace
