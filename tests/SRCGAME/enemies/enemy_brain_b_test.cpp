// Brain B on kit-made loops in the image: the direction round the loop, the braking plan, stepping over
// unusable points, landing points, the sense of the stretch flags, the mode transition, retiring, the landing
// with its tag stun, and the members' formation points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyBrainB.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "enemies_fixture.h"
#include "kit/spray_writer.h"

namespace {

using enemytest::EnemyTest;

constexpr u32 kLoopAt = 0x20400000;

struct PointSpec {
  Point3 at;
  u16 flags = 0;
  float speed = 2.0f;
  float length = -1.0f;  // -1: the distance to the next point (to 0.01)
};

class BrainBTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    record_ = reinterpret_cast<EnemyRecord*>(
        taskCreate(nullptr, tasktest::Exec, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 700, 0));
    record_->player = &player_->task;
    record_->triggerMode = 0;
    members_.resize(2);
    for (size_t i = 0; i < members_.size(); ++i) {
      members_[i] = EnemyMember{};
      members_[i].next = i + 1 < members_.size() ? &members_[i + 1] : nullptr;
    }
    record_->members = &members_[0];
    record_->memberCount = 2;
    sprayTargetReset();
  }
  void TearDown() override {
    for (SprayTarget* t : targets_) sprayTargetFree(t);
    EnemyTest::TearDown();
  }
  // A loop in the image; the lengths are the distances to the next point.
  const BrainBPoint* Loop(const std::vector<PointSpec>& specs) {
    auto* p = ImagePtr<BrainBPoint>(kLoopAt);
    for (size_t i = 0; i < specs.size(); ++i) {
      const Point3& a = specs[i].at;
      const Point3& b = specs[(i + 1) % specs.size()].at;
      const float d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
      const float len = specs[i].length >= 0.0f ? specs[i].length : std::round(d * 100.0f) / 100.0f;
      p[i] = BrainBPoint{a, specs[i].speed, len, specs[i].flags, 0};
    }
    count_ = static_cast<s32>(specs.size());
    return p;
  }
  // Six points on a circle of radius 100 at height 50.
  const BrainBPoint* Circle(std::vector<u16> flags = {}) {
    std::vector<PointSpec> specs;
    for (int i = 0; i < 6; ++i) {
      const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
      specs.push_back({{100.0f * std::cos(a), 50.0f, 100.0f * std::sin(a)}, i < int(flags.size()) ? flags[i] : u16{0}});
    }
    return Loop(specs);
  }
  BrainBTask* Brain(const BrainBPoint* path) {
    BrainBTask* b = enemyBrainBCreate(record_, nullptr, count_, path);
    EXPECT_NE(b, nullptr);
    return b;
  }
  // A brain not run by the task passes: the steps are called directly.
  BrainBTask* Bare(const BrainBPoint* path) {
    BrainBTask* b = Brain(path);
    taskExecFrame();  // init, then the start state (the record is dormant)
    return b;
  }
  void PlayerAt(const Point3& p) { player_->position = p; }
  u32 MemberFlags(size_t i) const { return members_[i].flags; }

  EnemyRecord* record_ = nullptr;
  std::vector<EnemyMember> members_;
  std::vector<SprayTarget*> targets_;
  s32 count_ = 0;
};

TEST_F(BrainBTest, TheDirectionTakesTheShorterWayToThePlayersNearestPoint) {
  struct Case {
    const char* what;
    s32 current;
    Point3 player;
    s32 start, want;
  };
  const Case cases[] = {
      {"nearest one ahead", 0, {50.0f, 50.0f, 86.6f}, -1, 1},
      {"nearest one behind", 0, {50.0f, 50.0f, -86.6f}, 1, -1},
      {"nearest two ahead", 0, {-50.0f, 50.0f, 86.6f}, -1, 1},
      {"opposite: both sums equal, forward first", 0, {-100.0f, 50.0f, 0.0f}, -1, 1},
      {"on the current point, the next neighbour nearer", 0, {95.0f, 50.0f, 20.0f}, -1, 1},
      {"on the current point, the previous neighbour nearer", 0, {95.0f, 50.0f, -20.0f}, 1, -1},
      {"on the current point, both neighbours alike: kept", 0, {100.0f, 50.0f, 0.0f}, -1, -1},
  };
  BrainBTask* b = Bare(Circle());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b->index = c.current;
    b->direction = c.start;
    PlayerAt(c.player);
    enemyBrainBChooseDirection(b);
    EXPECT_EQ(b->direction, c.want);
  }
  // The lengths decide, not the steps: one long stretch ahead against five short ones behind.
  std::vector<PointSpec> specs;
  for (int i = 0; i < 6; ++i)
    specs.push_back({{static_cast<float>(i) * 10.0f, 0.0f, 0.0f}, 0, 2.0f, i == 0 ? 300.0f : 10.0f});
  BrainBTask* lopsided = Bare(Loop(specs));
  lopsided->index = 0;
  lopsided->direction = 1;
  PlayerAt({10.0f, 0.0f, 0.0f});  // on point 1: 300 ahead, 50 behind
  enemyBrainBChooseDirection(lopsided);
  EXPECT_EQ(lopsided->direction, -1);
}

TEST_F(BrainBTest, TheBrakingPlan) {
  BrainBTask* b = Bare(Loop({{{0, 0, 0}, 0, 1.0f}, {{100, 0, 0}, 0, 1.0f}}));
  b->index = 1;
  record_->speed = 5.0f;
  enemyBrainBBrakePlan(b);
  // n = ceil(4 / 0.771296) + 1 = 7; 7 x (5 - 0.771296 x 0.5 x 7)
  EXPECT_EQ(b->brakeFrames, 7);
  EXPECT_NEAR(b->brakeDistance, 7.0f * (5.0f - 0.771296f * 3.5f), 1e-4f);
  // Within the plan's distance the speed drops to the point's and no further; below it rises.
  enemyBrainBSpeedControl(b, 10.0f);
  EXPECT_NEAR(record_->speed, 5.0f - 0.771296f, 1e-5f);
  EXPECT_EQ(b->brakeFrames, 6);
  record_->speed = 1.5f;
  enemyBrainBSpeedControl(b, 10.0f);
  EXPECT_FLOAT_EQ(record_->speed, 1.0f);
  record_->speed = 0.9f;
  enemyBrainBSpeedControl(b, 1000.0f);
  EXPECT_FLOAT_EQ(record_->speed, 1.0f) << "up by the acceleration, not above the point's speed";
}

TEST_F(BrainBTest, SteppingPassesUnusablePointsAndStopsAfterOneRound) {
  BrainBTask* b = Bare(Circle({0, kBrainBPointDisabled, kBrainBPointLanding, 0, 0, 0}));
  EXPECT_EQ(enemyBrainBStep(b, 0, 1), 3);
  EXPECT_EQ(enemyBrainBStep(b, 3, -1), 0);
  EXPECT_EQ(enemyBrainBStep(b, 0, -1), 5);
  // Every other point unusable: the index stays (a record on it keeps circling it).
  BrainBTask* lone = Bare(Circle({0, 8, 16, 8, 16, 8}));
  EXPECT_EQ(enemyBrainBStep(lone, 0, 1), 0);
  EXPECT_EQ(enemyBrainBStep(lone, 0, -1), 0);
  lone->index = 0;
  enemyBrainBNextPoint(lone);
  EXPECT_EQ(lone->index, 0);
}

TEST_F(BrainBTest, ALandingPointIsSkippedWhileThePlayerIsNearAndTakenWhenFar) {
  BrainBTask* b = Bare(Circle({0, kBrainBPointLanding, 0, 0, 0, 0}));
  record_->position = {100.0f, 50.0f, 0.0f};
  struct Case {
    const char* what;
    Point3 player;
    s32 wantIndex;
    bool toLanding, near;
  };
  const Case cases[] = {
      {"near: passed", {-40.0f, 50.0f, 80.0f}, 2, false, true},
      {"far: the landing point is the target", {50.0f, 50.0f, 2000.0f}, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record_->flags = 0;
    b->index = 0;
    b->direction = 1;
    PlayerAt(c.player);
    enemyBrainBNextPoint(b);
    EXPECT_EQ(b->previous, 0);
    EXPECT_EQ(b->index, c.wantIndex);
    EXPECT_EQ((record_->flags & kBrainBToLanding) != 0, c.toLanding);
    EXPECT_EQ((record_->flags & kBrainBPlayerNear) != 0, c.near);
    EXPECT_EQ(record_->targetPoint, &b->path[c.wantIndex].position);
  }
}

TEST_F(BrainBTest, TheStretchFlagsApplyInTheSenseOfFlagOne) {
  struct Case {
    u16 flags;
    s32 direction;
    bool forced, alarm;
  };
  const Case cases[] = {
      {kBrainBPointForced, 1, true, false},
      {kBrainBPointForced, -1, false, false},
      {kBrainBPointForced | kBrainBPointBackward, -1, true, false},
      {kBrainBPointForced | kBrainBPointBackward, 1, false, false},
      {kBrainBPointAlarm, 1, false, true},
      {kBrainBPointAlarm | kBrainBPointBackward, 1, false, false},
      {kBrainBPointAlarm | kBrainBPointBackward, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.direction);
    BrainBTask* b = Bare(Circle({c.flags, 0, 0, 0, 0, 0}));
    record_->flags = kBrainBForcedStretch | kBrainBAlarmStretch;  // set before: cleared when against the sense
    b->index = 0;
    b->direction = c.direction;
    // A forced stretch steps in the current direction without choosing.
    enemyBrainBNextPoint(b);
    EXPECT_EQ((record_->flags & kBrainBForcedStretch) != 0, c.forced || !(c.flags & kBrainBPointForced));
    EXPECT_EQ((record_->flags & kBrainBAlarmStretch) != 0, c.alarm || !(c.flags & kBrainBPointAlarm));
    taskKill(&b->task);
    taskExecFrame();
  }
}

// Frames until the brain's running state is s.
bool RunsState(const BrainBTask* b, u16 s, int limit = 400) {
  for (int i = 0; i < limit; ++i) {
    if (b->current == s) return true;
    taskExecFrame();
  }
  return b->current == s;
}

TEST_F(BrainBTest, AStateNeedingTheOtherModeBrakesAndReturnsToIt) {
  BrainBTask* b = Bare(Circle());
  PlayerAt({0.0f, 50.0f, 5000.0f});
  record_->flags = kBrainBLandMode;
  record_->speed = 3.0f;
  b->state = kBrainBFly;
  taskExecFrame();  // the fly state asks for fly mode
  EXPECT_EQ(b->state, kBrainBTransition);
  EXPECT_EQ(b->saved, kBrainBFly);
  EXPECT_EQ(record_->flags & (kBrainBFlyMode | kBrainBLandMode), kBrainBFlyMode);
  int frames = 0;
  while (!(MemberFlags(0) & kBrainBMemberFly) && frames < 100) {
    taskExecFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 3) << "3.0 brakes below 0.925926 in three decelerations";
  EXPECT_EQ(MemberFlags(1) & kBrainBMemberLand, 0u);
  for (int i = 0; i < 29; ++i) taskExecFrame();
  EXPECT_EQ(b->current, kBrainBTransition) << "held for 30 frames";
  taskExecFrame();
  EXPECT_EQ(b->state, kBrainBFly);
  EXPECT_FLOAT_EQ(record_->speed, 2.7777777f);
  taskExecFrame();
  EXPECT_EQ(b->current, kBrainBFly);
  EXPECT_EQ(b->subStep, 1) << "the mode is there: the state goes on";
}

TEST_F(BrainBTest, RetiringFinishesAtOnceOrLeavesByLandModeAndClimbing) {
  {
    BrainBTask* b = Bare(Circle());
    (void)b;
    record_->flags |= kEnemyRetire;
    for (EnemyMember& m : members_) m.flags |= kBrainBMemberMayEnd;
    taskExecFrame();
    EXPECT_TRUE(record_->flags & kEnemyFinished);
    EXPECT_TRUE(MemberFlags(0) & kBrainBMemberFinished);
    EXPECT_TRUE(MemberFlags(1) & kBrainBMemberFinished);
    taskKill(&b->task);
    taskExecFrame();
  }
  record_->flags = kBrainBFlyMode | kEnemyRetire;
  for (EnemyMember& m : members_) m.flags = 0;
  members_[0].flags = kBrainBMemberMayEnd;  // one member may not end yet
  record_->speed = 0.5f;
  BrainBTask* b = Brain(Circle());
  // Leaving asks for land mode first: the transition runs, then the leave state goes on.
  ASSERT_TRUE(FramesUntil([b] { return b->current == kBrainBLeave && b->subStep == 1; }));
  EXPECT_FALSE(record_->flags & kEnemyFinished);
  EXPECT_EQ(record_->flags & kBrainBLandMode, kBrainBLandMode);
  // The leave state counts 60 frames from when it has its mode (the first has run), then sends the members
  // off and climbs.
  const float y = record_->position.y;
  for (int i = 0; i < 58; ++i) taskExecFrame();
  EXPECT_EQ(MemberFlags(1) & kBrainBMemberRetreat, 0u);
  EXPECT_FLOAT_EQ(record_->position.y, y);
  taskExecFrame();
  EXPECT_TRUE(MemberFlags(1) & kBrainBMemberRetreat);
  EXPECT_NEAR(record_->position.y, y + 6.48148f, 1e-3f);
  taskExecFrame();
  EXPECT_NEAR(record_->position.y, y + 2.0f * 6.48148f, 1e-3f);
}

// A ground contact for the probe as the collision pass would leave it.
struct Ground {
  SegmentContact detail{};
  ContactRecord contact{};
  explicit Ground(const Point3& at) {
    detail.point = at;
    contact.type = kContactSegment;
    contact.detail = &detail;
  }
};

class BrainBLandTest : public BrainBTest {
 protected:
  // A record flying in fly mode with the landing point as its target, stepped into the land state.
  BrainBTask* Landing() {
    BrainBTask* b = Bare(Circle({0, kBrainBPointLanding, 0, 0, 0, 0}));
    record_->flags = kBrainBFlyMode;
    record_->position = {50.0f, 20.0f, 86.6f};
    b->previous = 0;
    b->index = 1;
    b->current = b->state = kBrainBLand;
    // Land mode first; then the landing starts: the probe is registered and the spray target asked.
    EXPECT_TRUE(FramesUntil([b] { return b->current == kBrainBLand && b->subStep == 2; }));
    return b;
  }
  // The next frame with the ground under the probe.
  void Touch(BrainBTask* b, const Point3& ground) {
    ground_ = std::make_unique<Ground>(ground);
    b->contacts = &ground_->contact;
    Frame();
  }
  void Frame() {
    taskExecFrame();
    for (SprayTarget* t : targets_) sprayTargetEntry(t, &entryFlag_);
    sprayTargetCheckAll();
    sprayTargetReset();
  }
  SprayTarget* SpotAround(const Point3& c) {
    static std::vector<std::unique_ptr<kit::SprayTemplateWriter>> writers;
    writers.push_back(std::make_unique<kit::SprayTemplateWriter>());
    kit::SprayNodeSpec n;
    n.chunkType = kCnkVertexColour;
    n.colours = {0x12345678u};
    n.codes = {0};
    const PlaneVolume box = kit::BoxVolume({c.x - 30, c.y - 30, c.z - 30}, {c.x + 30, c.y + 30, c.z + 30});
    writers.back()->Outer(box).Volume(box, c).Reference({c.x + 10.0f, c.y, c.z}, {1, 0, 0}).Nodes({n});
    ScopedMatrix world(true);  // the target is posed at the current matrix
    SprayTarget* t = sprayTargetCreatePlain(writers.back()->Build());
    targets_.push_back(t);
    return t;
  }
  std::unique_ptr<Ground> ground_;
  s32 entryFlag_ = 0;
};

TEST_F(BrainBLandTest, TaggingALandedRecordStunsItAndItsMembersFor9000Frames) {
  BrainBTask* b = Landing();
  Touch(b, {50.0f, 0.0f, 86.6f});
  EXPECT_EQ(b->subStep, 3);
  EXPECT_FLOAT_EQ(record_->position.y, 0.0f);
  EXPECT_EQ(b->index, 0) << "it will leave the way it came";
  EXPECT_EQ(b->previous, 1);
  EXPECT_EQ(b->counter, 60) << "no painted spot in front of it";
  SprayTarget tag{};
  tag.layerComplete = 1;
  record_->sprayTarget = &tag;
  Frame();
  EXPECT_EQ(record_->flags & (kEnemyTagged | kEnemyStun), u32{kEnemyTagged});
  EXPECT_TRUE(MemberFlags(0) & kBrainBMemberStunned);
  EXPECT_EQ(b->counter, 8999);
  for (int i = 0; i < 8998; ++i) Frame();
  EXPECT_TRUE(MemberFlags(1) & kBrainBMemberStunned);
  Frame();
  EXPECT_EQ(MemberFlags(1) & kBrainBMemberStunned, 0u);
  Frame();
  EXPECT_EQ(record_->flags & kEnemyStun, 0u) << "tagged once: no second stun";
  record_->sprayTarget = nullptr;
}

TEST_F(BrainBLandTest, APaintedSpotInFrontMakesTheRecordWait210Frames) {
  BrainBTask* b = Landing();
  SprayTarget* spot = SpotAround({50.0f, 0.0f, 86.6f});
  spot->progress = 1;  // painting has started
  Frame();             // the query of this frame is answered by the spray pass
  Touch(b, {50.0f, 0.0f, 86.6f});
  EXPECT_EQ(b->sprayQuery, spot);
  EXPECT_EQ(b->counter, 210);
  EXPECT_EQ(b->targetYaw & 0xFFFF, 0x4000) << "toward the spot's reference point, +x of it";
  int frames = 0;
  while (b->subStep == 3 && frames < 400) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 210);
  ASSERT_TRUE(FramesUntil([b] { return b->current == kBrainBFly; }, 2000));
  EXPECT_TRUE(MemberFlags(0) & kBrainBMemberFly);
  EXPECT_EQ(record_->flags & (kBrainBFlyMode | kBrainBLandMode), kBrainBFlyMode);
}

TEST_F(BrainBTest, MembersStandAtTheirOffsetsUnderYawPlusAHalfTurn) {
  static const Point3 offsets[3] = {{0.0f, 0.0f, 5.0f}, {3.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  record_->memberOffsets = offsets;
  BrainBTask* b = Bare(Circle());
  (void)b;
  record_->position = {10.0f, 0.0f, 0.0f};
  record_->angles[0] = record_->angles[1] = record_->angles[2] = 0;
  taskExecFrame();  // dormant: nothing moves, the members are placed
  EXPECT_NEAR(members_[0].targetPoint.x, 10.0f, 1e-4f);
  EXPECT_NEAR(members_[0].targetPoint.z, -5.0f, 1e-4f);
  EXPECT_NEAR(members_[1].targetPoint.x, 7.0f, 1e-4f);
  EXPECT_NEAR(members_[1].targetPoint.y, 1.0f, 1e-4f);
}

TEST_F(BrainBTest, ALoopOutsideTheImageOrOfNoPointsFinishesTheRecord) {
  static const BrainBPoint own[2] = {};
  for (const void* path : {static_cast<const void*>(nullptr), static_cast<const void*>(own)}) {
    record_->flags = 0;
    count_ = 2;
    BrainBTask* b = Brain(static_cast<const BrainBPoint*>(path));
    EXPECT_EQ(b->pointCount, 0);
    taskExecFrame();
    EXPECT_TRUE(record_->flags & kEnemyFinished);
    taskKill(&b->task);
    taskExecFrame();
  }
  // A count running past the image's end is held to the points that fit.
  const u32 last = host::kNominalImageBase + host::kImageSize - 2 * sizeof(BrainBPoint);
  record_->flags = 0;
  count_ = 1000;
  BrainBTask* b = Brain(ImagePtr<BrainBPoint>(last));
  EXPECT_EQ(b->pointCount, 2);
}

TEST_F(BrainBTest, FromTheStartThroughTheTriggerToFlying) {
  BrainBTask* b = Brain(Circle());
  PlayerAt({0.0f, 50.0f, 5000.0f});
  taskExecFrame();
  EXPECT_EQ(record_->flags, u32{kEnemyHidden | kEnemyDormant});
  EXPECT_FLOAT_EQ(record_->position.x, 100.0f);
  EXPECT_EQ(b->state, kBrainBDormant);
  for (int i = 0; i < 5; ++i) taskExecFrame();
  EXPECT_EQ(b->current, kBrainBDormant) << "the trigger has not fired";
  record_->flags |= kEnemySkipStep;  // the group's skip request passes the trigger
  members_[0].flags = kEnemyDormant;
  taskExecFrame();
  EXPECT_EQ(record_->flags & (kEnemyHidden | kEnemyDormant), 0u);
  EXPECT_EQ(MemberFlags(0) & kEnemyDormant, 0u);
  ASSERT_TRUE(RunsState(b, kBrainBDecide, 600));
  ASSERT_TRUE(RunsState(b, kBrainBFly, 10));
  // Flying with the player far away: the record moves round the loop toward its target.
  const float before =
      std::hypot(record_->position.x - record_->targetPoint->x, record_->position.z - record_->targetPoint->z);
  for (int i = 0; i < 5; ++i) taskExecFrame();
  if (b->current == kBrainBFly) {
    EXPECT_LT(std::hypot(record_->position.x - record_->targetPoint->x, record_->position.z - record_->targetPoint->z),
              before + 1e-3f);
  }
}

}  // namespace
