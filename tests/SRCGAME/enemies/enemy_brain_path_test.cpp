// The path brain of kinds 11, 12 and 14 on waypoint paths in the image, with hooks of the tests standing in
// for a kind's: the loop, the plans, the growing turn rate, the air, the wall freeze, the halt, the report
// to the group and paths it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyBrainPath.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "brains_fixture.h"

namespace {

using enemytest::BrainTest;
using enemytest::kBrainWaypointsAt;

const VehicleParams kParams{0.061728396f, 0.15432099f, 0.4f, 300.0f, 700.0f, 10.0f, 2730, 1.3333334f, 64};

std::vector<std::string> g_log;
// A kind's hooks: before the state they note it; after it they turn the record toward the lead point and
// put it there.
void Pre(EnemyPathBrain* b) {
  g_log.push_back("pre " + std::to_string(b->state) + " " + std::to_string(b->framesToGo));
}
void Post(EnemyPathBrain* b) {
  g_log.push_back("post " + std::to_string(b->state) + " " + std::to_string(b->framesToGo));
  EnemyRecord* r = b->record;
  const Vector3 v{b->leadPoint.x - r->position.x, 0.0f, b->leadPoint.z - r->position.z};
  enemyLibTurnToVector(r->angles, &v, 0x8000);
  r->position = b->leadPoint;
}
void Halt(EnemyPathBrain* b) { g_log.push_back("halt " + std::to_string(b->state)); }

std::vector<PathWaypoint> Path() {
  return {{{20, 0, 10}, 1.0f, 100}, {{120, 0, 10}, 1.0f, 101}, {{120, 0, 70}, 1.0f, 102}};
}

class PathBrainTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    g_log.clear();
  }
  EnemyPathBrain* Make(const std::vector<PathWaypoint>& path, bool hooks = true, const PathWaypoint* at = nullptr) {
    r_ = MakeRecord({20, 0, 10}, 0, 0, 11);
    EnemyPathBrain* b =
        MakeBrain<EnemyPathBrain>(r_, enemyPathBrainExec, enemyPathBrainInit, enemyPathBrainDestroy, &kParams);
    b->waypointCount = static_cast<u32>(path.size());
    b->waypoints = at ? at : kit::WritePathWaypoints(kBrainWaypointsAt, path);
    if (hooks) b->preHook = Pre, b->postHook = Post;
    return b;
  }
  // Through the start and the trigger (the skip request): following in state 2.
  EnemyPathBrain* Following(const std::vector<PathWaypoint>& path, bool hooks = true) {
    EnemyPathBrain* b = Make(path, hooks);
    r_->triggerData = nearTrigger_;
    Frame();
    r_->flags |= kEnemySkipStep;
    Frame();
    EXPECT_EQ(b->state, 2);
    return b;
  }
  EnemyRecord* r_ = nullptr;
};

TEST_F(PathBrainTest, TheStartHoldsTheRecordAtTheFirstWaypointFacingTheSecond) {
  EnemyPathBrain* b = Make(Path());
  r_->triggerData = nearTrigger_;
  r_->speed = 3.0f;
  Frames(3);
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(r_->speed, 0.0f);
  EXPECT_EQ(b->waypointIndex, 1);
  EXPECT_EQ(b->passedValue, 100);
  EXPECT_EQ(b->nextValue, 101);
  EXPECT_TRUE(r_->flags & kEnemyOnPath);
  EXPECT_NEAR(r_->angles[1], 0x4000, 2);  // toward +x
  EXPECT_TRUE(r_->flags & kEnemyDormant);
  r_->flags |= kEnemySkipStep;
  Frame();
  EXPECT_EQ(b->state, 2);
  EXPECT_EQ(r_->speed, 1.0f);
  EXPECT_FALSE(r_->flags & (kEnemyDormant | kEnemyHidden));
}

TEST_F(PathBrainTest, ThePathLoopsBackToTheFirstWaypointAndEqualSpeedsPlanOneBrakingFrame) {
  EnemyPathBrain* b = Following(Path());
  std::vector<s32> targets{b->waypointIndex};
  for (int i = 0; i < 600 && targets.size() < 4; ++i) {
    Frame();
    if (b->waypointIndex != targets.back()) {
      targets.push_back(b->waypointIndex);
      EXPECT_EQ(b->brakingFrames, 1);  // arriving at the speed of the next waypoint
      EXPECT_TRUE(r_->flags & kEnemyAttacking);
    }
  }
  EXPECT_EQ(targets, (std::vector<s32>{1, 2, 0, 1}));
  EXPECT_EQ(b->passedValue, 100);
  EXPECT_EQ(b->nextValue, 101);
}

TEST_F(PathBrainTest, HooksRunBeforeAndAfterTheState) {
  EnemyPathBrain* b = Following(Path());
  g_log.clear();
  const s32 frames = b->framesToGo;
  Frame();
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"pre 2 " + std::to_string(frames), "post 2 " + std::to_string(frames - 1)}));
}

TEST_F(PathBrainTest, TheTurnRateGrowsUpToTheGreatestTurnButNeverPastTheAngleLeft) {
  const struct {
    u32 flags;
    s32 yaw;  // the record's; the target lies toward +x (0x4000)
    s32 step;
    s32 limit;
  } cases[] = {
      {0, 0, 64, 2730},                 // a quarter turn left to go
      {kEnemyQuickTurn, 0, 128, 2730},  // doubled steps
      {0, 0x4000 - 1000, 64, 1000},     // 1000 left
  };
  for (const auto& c : cases) {
    EnemyPathBrain* b = Make({{{20, 0, 10}, 1.0f, 0}, {{220, 0, 10}, 1.0f, 0}}, false);
    r_->position = {20, 0, 10};
    r_->speed = 1.0f;
    r_->angles[1] = c.yaw;
    r_->flags = c.flags;
    b->waypointIndex = 1;
    b->turnRate = 0;
    for (s32 k = 1; k <= 60; ++k) {
      enemyPathBrainFollowStep(b);
      ASSERT_EQ(b->turnRate, std::min(k * c.step, c.limit)) << c.flags << " " << c.yaw << " frame " << k;
    }
    // The lead point is the record's heading turned by the rate, at the ground pace.
    Vector3 unit;
    const s32 turned[3] = {0, c.yaw + c.limit, 0};
    asmEnemyLibCalcVector(turned, &unit);
    EXPECT_NEAR(b->leadPoint.x, 20 + 1.3333334f * unit.x, 1e-3f);
    EXPECT_NEAR(b->leadPoint.z, 10 + 1.3333334f * unit.z, 1e-3f);
    // A record turned toward the target needs no more.
    r_->angles[1] = 0x4000;
    enemyPathBrainFollowStep(b);
    EXPECT_EQ(b->turnRate, 0);
    taskKill(&r_->task);
    Frame();
  }
}

TEST_F(PathBrainTest, AirborneItKeepsSpeedAndHeadingAndAgainstAWallTheStepIsFrozen) {
  EnemyPathBrain* b = Make({{{20, 0, 10}, 1.0f, 0}, {{20, 0, 210}, 3.0f, 0}}, false);
  r_->position = {20, 5, 10};
  r_->angles[1] = 0x4000;  // the target lies toward +z
  r_->speed = 1.0f;
  r_->fallSpeed = -0.4f;
  r_->flags = kEnemyAirborne;
  b->waypointIndex = 1;
  const float d = enemyPathBrainFollowStep(b);
  EXPECT_FLOAT_EQ(d, 200.0f);
  EXPECT_EQ(r_->speed, 1.0f);
  EXPECT_EQ(b->turnRate, 0);
  EXPECT_NEAR(b->leadPoint.x, 21.0f, 1e-4f);  // plain speed along the old heading
  EXPECT_NEAR(b->leadPoint.y, 4.6f, 1e-4f);
  EXPECT_NEAR(b->leadPoint.z, 10.0f, 1e-4f);
  // On the ground it speeds up and steers.
  r_->flags = 0;
  enemyPathBrainFollowStep(b);
  EXPECT_NEAR(r_->speed, 1.0f + 0.061728396f, 1e-6f);
  EXPECT_TRUE(r_->flags & kEnemySpeedingUp);
  EXPECT_EQ(b->turnRate, 64);
  // Against a wall nothing moves.
  r_->flags = kEnemyAgainstWall;
  const Point3 lead = b->leadPoint;
  const s32 frames = b->framesToGo;
  EXPECT_EQ(enemyPathBrainFollowStep(b), 0.0f);
  EXPECT_EQ(b->leadPoint.x, lead.x);
  EXPECT_EQ(b->leadPoint.z, lead.z);
  EXPECT_EQ(b->framesToGo, frames);
}

TEST_F(PathBrainTest, TheFramesPlan) {
  const struct {
    float speed, s, distance;
    s32 frames;
  } cases[] = {
      {2.0f, 1.0f, 100.0f, 52},   // faster: (100 - 11.06) / 2 = 44 frames, then the 8 braking ones
      {2.0f, 1.0f, 5.0f, 8},      // inside the braking distance: the braking frames alone
      {0.0f, 1.0f, 5.0f, 13},     // slower: 12 frames of speeding up cover 4.81, 13 cover 5.62
      {0.0f, 1.0f, 100.0f, 108},  // 17 frames up to speed cover 9.40, then 91 at full speed
      {0.5f, 1.0f, 0.0f, 0},     {1.5f, 1.5f, 100.0f, 66},  // equal
      {0.0f, 0.0f, 100.0f, 0},                              // a speed of 0 at a stop waypoint: no frames, no infinity
  };
  for (const auto& c : cases) {
    EnemyPathBrain* b = Make({{{20, 0, 10}, 0.0f, 0}, {{20, 0, 10 + c.distance}, c.s, 0}}, false);
    r_->position = {20, 0, 10};
    r_->speed = c.speed;
    b->waypointIndex = 1;
    enemyBrainsBrakingPlan(c.speed, c.s, kParams.braking, &b->brakingFrames, &b->brakingDistance);
    enemyPathBrainFramesPlan(b);
    EXPECT_EQ(b->framesToGo, c.frames) << c.speed << " " << c.s << " " << c.distance;
    EXPECT_FLOAT_EQ(b->distance, c.distance);
    taskKill(&r_->task);
    Frame();
  }
  // A waypoint speed in the data that is never reached and a waypoint at the end of the floats: frame by
  // frame that would take some 1e20 frames; the plan stops after 65536 and takes the rest at the speed
  // reached, saturated.
  EnemyPathBrain* b = Make({{{20, 0, 10}, 0.0f, 0}, {{20, 0, 3e38f}, 1e30f, 0}}, false);
  r_->position = {20, 0, 10};
  b->waypointIndex = 1;
  enemyPathBrainFramesPlan(b);
  EXPECT_EQ(b->framesToGo, 0x7FFFFFFF);
}

TEST_F(PathBrainTest, AHaltHoldsTheBrainInTheHaltStateForGood) {
  EnemyPathBrain* b = Following(Path());
  Frames(5);
  r_->flags |= kEnemyPausing;
  Frame();
  EXPECT_EQ(b->state, 3);
  b->haltHook = Halt;
  g_log.clear();
  r_->flags &= ~static_cast<u32>(kEnemyPausing);
  const Point3 at = r_->position;
  Frames(3);
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(g_log, (std::vector<std::string>{
                       "pre 3 " + std::to_string(b->framesToGo), "halt 3", "post 3 " + std::to_string(b->framesToGo),
                       "pre 3 " + std::to_string(b->framesToGo), "halt 3", "post 3 " + std::to_string(b->framesToGo),
                       "pre 3 " + std::to_string(b->framesToGo), "halt 3", "post 3 " + std::to_string(b->framesToGo)}));
  EXPECT_NEAR(r_->position.x, at.x, 2.0f);
}

TEST_F(PathBrainTest, TheEndOfThePathIsReportedToTheGroup) {
  Following(Path());
  EXPECT_EQ(enemyGroupDoneBits(group_) & kGroupPathDone, 0);
  r_->flags |= kEnemyPathEnd;
  Frame();
  EXPECT_EQ(enemyGroupDoneBits(group_) & kGroupPathDone, kGroupPathDone);
}

TEST_F(PathBrainTest, PathsItCannotDriveKeepTheRecordWhereItWasPlaced) {
  static PathWaypoint outside[3];
  const struct {
    std::vector<PathWaypoint> path;
    u32 count;
    const PathWaypoint* at;
  } cases[] = {{Path(), 1, nullptr}, {Path(), 0, nullptr}, {Path(), 3, outside}, {Path(), 0x7FFFFFFF, nullptr}};
  for (const auto& c : cases) {
    EnemyPathBrain* b = Make(c.path, true, c.at);
    b->waypointCount = c.count;
    r_->position = {60, 0, 40};
    g_log.clear();
    Frames(4);
    EXPECT_EQ(b->state, 0) << c.count;
    EXPECT_FLOAT_EQ(r_->position.x, 60.0f);
    EXPECT_TRUE(g_log.empty());
    taskKill(&r_->task);
    Frame();
  }
}

}  // namespace
