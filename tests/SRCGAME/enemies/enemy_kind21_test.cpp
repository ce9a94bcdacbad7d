// Kind 21, the lasher, on the brains' stage (three boxes in a row, a floor with a wall) with its block
// written into data slot 0: the appearance out of sight, planning without a player box, the lash and its
// three ends, the halt, retiring, jump plans and a whole jump, the ground step's height, the whip's chain,
// its drawing on the recording queue, and the motion controller.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/enemies/enemyKind21.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zb_fixture.h"
#include "SRCGAME/stages/stageState.h"
#include "brains_fixture.h"
#include "kit/contact_list_writer.h"
#include "kit/lasher_writer.h"

namespace {

using enemytest::BrainTest;
using enemytest::kAlways;
using enemytest::kNever;

constexpr u32 kSpotsAt = 0x20430000;

float Distance(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class Kind21Test : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    enemyKind21SlotsReset();
    spec_.frames[0] = 4;   // appear
    spec_.frames[6] = 40;  // wind-up
    spec_.frames[8] = 6;   // recover
    spec_.frames[2] = 4;   // land
    kit::WriteLasherBlock(0, spec_);
    // Kind 21 holds slot 0, so its cues play from the slot's bank.
    enemyKindState(21)->slot = 0;
    Look({50, 20, -400}, {0, 0, -1});  // away from the stage
  }
  void TearDown() override {
    enemyKind21SlotsReset();
    BrainTest::TearDown();
  }

  void Look(const Point3& from, const Vector3& direction, s32 angle = 0x2000) {
    ViewRecord* v = stageMainView();
    v->position = from;
    v->direction = direction;
    v->angle = angle;
    viewSetCullCone(v);
  }
  EnemyLasher* Make(const Point3& at, u32 trigger = 0) {
    record_ = MakeRecord(at, 0, 1, 21);
    record_->triggerData = trigger ? trigger : farTrigger_;
    enemyCreateKind21(record_, nullptr);
    for (TaskRecord* c = record_->task.child; c; c = c->next)
      if (c->exec == enemyKind21Exec) return reinterpret_cast<EnemyLasher*>(c);
    return nullptr;
  }
  // Frames until the lasher is in the state; answers whether it got there.
  bool Until(EnemyLasher* e, s32 state, int limit = 300) {
    return FramesUntil([&] { return e->state == state; }, limit);
  }
  // The cue number of the sound held in the field, -1 for none.
  static s32 CueOf(const SoundEffectTaskRecord* t) { return t ? t->soundNumber : -1; }

  kit::LasherBlockSpec spec_;
  EnemyRecord* record_ = nullptr;
};

TEST_F(Kind21Test, TheBlockIsRelocatedIntoItsSlotAndFillsTheKindRow) {
  ObjectNode* tree = enemyKind21Tree(0);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(tree), ImageAddress(kEnemyDataBase + kLasherTreeOffsets[0]));
  ObjectNode* n = tree;
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(n->child, nullptr) << i;
    n = n->child;
  }
  for (s32 m = 0; m < kLasherMotionCount; ++m) {
    ZbMotion* motion = enemyKind21Motion(m);
    ASSERT_NE(motion, nullptr) << m;
    EXPECT_EQ(motion->frameCount, spec_.frames[size_t(m)]) << m;
  }
  EnemyKindData* row = enemyKindDataRow(21);
  ASSERT_NE(row->model, nullptr);
  EXPECT_EQ(*row->model, tree);
  EXPECT_EQ(enemySoundIdKind21(6, 0), 0x110007);
  EXPECT_EQ(enemySoundIdKind21(0, 0), -1);

  // Read again into slot 2: the words move by the slots' difference.
  kit::WriteLasherBlock(0x62000, spec_);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind21Tree(0)),
            ImageAddress(kEnemyDataBase + 0x62000 + kLasherTreeOffsets[0]));
  EXPECT_EQ(enemyKind21Motion(30)->frameCount, spec_.frames[30]);
}

TEST_F(Kind21Test, AStartPointInViewKeepsTheLasherHiddenUntilItLeavesTheViewOrLiesBeyond600) {
  const struct {
    const char* what;
    Point3 from;
    Vector3 direction;
    bool showsAtOnce;
  } cases[] = {
      {"in view", {50, 20, -100}, {0, 0, 1}, false},
      {"behind the camera", {50, 20, -100}, {0, 0, -1}, true},
      {"in view beyond 600", {50, 20, -700}, {0, 0, 1}, true},
  };
  for (const auto& c : cases) {
    Look(c.from, c.direction);
    EnemyLasher* e = Make({50, 0, 50});
    ASSERT_NE(e, nullptr);
    Frames(5);
    if (!c.showsAtOnce) {
      EXPECT_EQ(e->state, 1) << c.what;
      EXPECT_TRUE(record_->flags & kEnemyHidden) << c.what;
      EXPECT_FALSE(reinterpret_cast<EnemyGroup*>(group_)->doneBits & kGroupStepDone) << c.what << ": no trigger test";
      Look({50, 20, -100}, {0, 0, -1});
      Frame();
    }
    EXPECT_FALSE(record_->flags & (kEnemyHidden | kEnemyDormant)) << c.what;
    EXPECT_TRUE(reinterpret_cast<EnemyGroup*>(group_)->doneBits & kGroupStepDone) << c.what;
    EXPECT_GE(e->state, 2) << c.what;
    taskKill(&record_->task);
    Frame();
    reinterpret_cast<EnemyGroup*>(group_)->doneBits = 0;
  }
}

TEST_F(Kind21Test, TheTriggerStartsTheAppearanceWithItsCue) {
  EnemyLasher* e = Make({50, 0, 50}, nearTrigger_);
  Frames(5);
  EXPECT_EQ(e->state, 1) << "waiting for the trigger";
  record_->triggerData = farTrigger_;
  Frame();
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(e->motionState, 4);
  EXPECT_EQ(CueOf(e->soundA), kLasherCueTrigger & 0xFFFF);
  EXPECT_TRUE(Until(e, 3, 20)) << "planning once the appearance is over";
}

TEST_F(Kind21Test, WithThePlayerOffEveryBoxItOnlySlowsAndPlansAgainOnceThePlayerIsBack) {
  EnemyLasher* e = Make({50, 0, 50});
  MovePlayer({250, 0, 50});
  ASSERT_TRUE(Until(e, 4, 40)) << "a route toward the player's box";
  Frames(20);
  ASSERT_GT(record_->speed, 0.0f);
  MovePlayer({250, 0, 900});
  // The route in hand is followed to its end or its replanning; then it only slows down where it is.
  ASSERT_TRUE(Until(e, 3, 200));
  Frame();  // the last step of the route is taken
  const Point3 where = record_->position;
  Frames(30);
  EXPECT_EQ(e->state, 3);
  EXPECT_EQ(record_->speed, 0.0f);
  EXPECT_EQ(record_->position.x, where.x);
  EXPECT_EQ(record_->position.z, where.z);
  MovePlayer({250, 0, 50});
  Frame();
  EXPECT_TRUE(e->state == 4 || e->state == 5) << e->state;
}

TEST_F(Kind21Test, TheLashWindsUpThenLashesAtMost30FramesAndEndsWhenThePlayerGoes) {
  const struct {
    const char* what;
    int leaveAt;  // lash frame at which the player moves away, -1 never
    Point3 leaveTo;
    int expectFrames;  // frames spent in state 8
  } cases[] = {
      {"player stays", -1, {}, 30},
      {"player steps beyond 50", 5, {140, 0, 50}, 5},
      {"player leaves the map", 3, {80, 0, 900}, 3},
  };
  for (const auto& c : cases) {
    MovePlayer({80, 0, 50});
    EnemyLasher* e = Make({50, 0, 50});
    ASSERT_TRUE(Until(e, 7, 40)) << c.what;
    EXPECT_TRUE(record_->flags & kEnemyAlarm) << c.what;
    EXPECT_EQ(record_->speed, 0.0f);
    int frame = 1;
    bool windUpCue = false;
    while (e->state == 7 && frame < 60) {
      const int count = e->count;
      if (count == 15) windUpCue = CueOf(e->soundA) == (kLasherCueWindUp & 0xFFFF);
      const int grown = count >= 17 ? std::min(19, 2 * (count - 16)) : 0;
      EXPECT_EQ(e->whipLength, grown) << c.what << " at " << count;
      Frame();
      ++frame;
    }
    EXPECT_TRUE(windUpCue) << c.what;
    ASSERT_EQ(e->state, 8) << c.what;
    EXPECT_EQ(CueOf(e->soundA), kLasherCueLash & 0xFFFF) << c.what;
    int lashing = 0;
    while (e->state == 8 && lashing < 60) {
      if (lashing == c.leaveAt) MovePlayer(c.leaveTo);
      Frame();
      ++lashing;
    }
    EXPECT_EQ(lashing, c.expectFrames + 1) << c.what;
    EXPECT_EQ(e->state, 9) << c.what;
    EXPECT_TRUE(Until(e, 3, 40)) << c.what << ": the recovery ends in planning";
    EXPECT_FALSE(record_->flags & (kEnemyAttacking | kEnemyAlarm)) << c.what;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind21Test, AfterTheHaltIntervalOfMovingItHaltsThenResumesTheStateItLeft) {
  EnemyLasherParams quick = kLasherParams;
  quick.haltInterval = 40;
  quick.haltLength = 12;
  MovePlayer({250, 0, 50});
  EnemyLasher* e = Make({50, 0, 50});
  e->params = &quick;
  ASSERT_TRUE(Until(e, 4, 40));
  int moving = 0;
  while (e->state != 10 && moving < 200) {
    Frame();
    ++moving;
  }
  ASSERT_EQ(e->state, 10);
  EXPECT_TRUE(record_->flags & kEnemyPausing);
  const s32 left = e->savedState;
  EXPECT_TRUE(left == 4 || left == 5) << left;
  int halted = 0;
  while (e->state == 10 && halted < 100) {
    Frame();
    ++halted;
  }
  EXPECT_EQ(halted, quick.haltLength);
  EXPECT_EQ(e->state, left);
  EXPECT_FALSE(record_->flags & kEnemyPausing);
}

TEST_F(Kind21Test, RetiringEndsAtOnceWhenHiddenOrWithoutARouteAwayAndWhenItLeavesTheView) {
  // Hidden: its start point is in view.
  Look({50, 20, -100}, {0, 0, 1});
  EnemyLasher* e = Make({50, 0, 50});
  Frames(3);
  ASSERT_TRUE(record_->flags & kEnemyHidden);
  record_->flags |= kEnemyRetire;
  Frame();
  EXPECT_TRUE(record_->flags & kEnemyFinished) << "retired while hidden";
  Frame();

  // No route away within 600: the player is farther.
  Look({50, 20, -400}, {0, 0, -1});
  MovePlayer({250, 0, 50});
  e = Make({50, 0, 50});
  ASSERT_TRUE(Until(e, 4, 40));
  player_->position = {250, 0, 1000};
  record_->flags |= kEnemyRetire;
  Frame();
  EXPECT_TRUE(record_->flags & kEnemyFinished) << "no route away within 600";
  Frame();

  // With a route away it runs off, and ends once out of sight. The display's fade reads the matrix the
  // display runs under; the cone is made wide enough for the stage's world positions.
  Look({50, 20, -400}, {0, 0, -1}, 0x7000);
  // Routes away go three boxes deep: a grid of three by three has them.
  enemyBoxMapSet(kit::WriteEnemyBoxMap(enemytest::kBrainMapAt, kit::EnemyBoxGrid(3, 3, 100.0f)));
  MovePlayer({250, 0, 50});
  e = Make({150, 0, 50});
  ASSERT_TRUE(Until(e, 4, 40));
  record_->flags |= kEnemyRetire;
  Frame();
  EXPECT_EQ(e->state, 12);
  EXPECT_FALSE(record_->flags & (kEnemyFinished | kEnemyRetire)) << std::hex << record_->flags;
  Frames(3);
  EXPECT_FALSE(record_->flags & kEnemyFinished) << "still in sight";
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, 0, 0, -100);  // behind the camera
  enemyKind21Display(&e->task);
  kpPopMatrix(1);
  EXPECT_TRUE(record_->flags & kEnemyFinished) << "out of sight while running off";
}

TEST_F(Kind21Test, JumpPlansPeakTwentyAboveTheHigherEnd) {
  const struct {
    float start, target, distance;
    float rise;    // g x frames up
    float frames;  // up + down
  } cases[] = {
      {0, 0, 100, 0.2f * 15, 30},   // apex 20: ceil(sqrt(200)) = 15 each way
      {0, 20, 100, 0.2f * 20, 35},  // apex 40 above the start: 20 up, 15 down
      {20, 0, 50, 0.2f * 15, 35},
      {0, 0, 0, 0.2f * 15, 30},
  };
  EnemyLasher* e = Make({50, 0, 50});
  for (const auto& c : cases) {
    record_->position = {50, c.start, 50};
    record_->angles[1] = 0x1234;
    e->jumpTarget = {50 + c.distance, c.target, 50};
    enemyKind21JumpPlan(e);
    EXPECT_NEAR(e->riseSpeed, c.rise, 1e-5f) << c.start << " " << c.target;
    EXPECT_NEAR(record_->speed, c.distance / c.frames, 1e-5f);
    if (c.distance > 0) {
      EXPECT_NEAR(e->direction.x, 1.0f, 1e-6f);
      EXPECT_EQ(record_->angles[1], 0x4000) << "turned at once toward +x";
    } else {
      EXPECT_EQ(e->direction.x, 0.0f);
      EXPECT_EQ(record_->angles[1], 0x1234);
    }
  }
  // The target 20 higher: the simulated rise tops out 40 above the start (within the frame steps).
  record_->position = {50, 0, 50};
  e->jumpTarget = {150, 20, 50};
  enemyKind21JumpPlan(e);
  e->leadPoint = record_->position;
  float top = 0.0f;
  for (int i = 0; i < 35; ++i) {
    enemyKind21JumpStep(e);
    top = std::max(top, e->leadPoint.y);
  }
  EXPECT_GE(top, 40.0f);
  EXPECT_LT(top, 42.5f);
}

TEST_F(Kind21Test, AWholeJumpFromASpotPlaysTheFallCueOnceAndLandsPlanningAgain) {
  // Two spots: the first out of reach, the second around the start with three landing points.
  struct Spots {
    EnemyJumpSpot spots[3];
    Point3 points[4];
  };
  auto* s = ImagePtr<Spots>(kSpotsAt);
  *s = Spots{};
  s->points[0] = {0, 0, 0};
  s->points[1] = {60, 0, 50};
  s->points[2] = {70, 0, 50};
  s->points[3] = {130, 0, 50};
  s->spots[0] = {{250, 0, 50}, 5.0f, 1, static_cast<u32>(reinterpret_cast<uintptr_t>(&s->points[0]))};
  s->spots[1] = {{50, 0, 50}, 10.0f, 3, static_cast<u32>(reinterpret_cast<uintptr_t>(&s->points[1]))};
  enemyJumpSpots = s;
  MovePlayer({250, 0, 50});
  EnemyLasher* e = Make({50, 0, 50});
  ASSERT_TRUE(Until(e, 14, 60));
  EXPECT_EQ(CueOf(e->soundA), kLasherCueJump & 0xFFFF);
  ASSERT_NE(e->soundA, nullptr);
  e->soundA->finished = 1;  // the take-off cue is over: the fall cue may follow
  EXPECT_EQ(e->jumpTarget.x, 130.0f);
  int fallCues = 0;
  const SoundEffectTaskRecord* last = e->soundA;
  float top = 0.0f;
  for (int i = 0; i < 80 && e->state == 14; ++i) {
    Frame();
    top = std::max(top, record_->position.y);
    if (e->soundA != last && CueOf(e->soundA) == (kLasherCueFall & 0xFFFF)) ++fallCues;
    last = e->soundA;
  }
  EXPECT_EQ(e->state, 15);
  EXPECT_EQ(fallCues, 1);
  EXPECT_GT(top, 15.0f);
  EXPECT_NEAR(record_->position.x, 130.0f, 6.0f) << "landed at the spot's last point";
  record_->lastTargetBox = 2;
  ASSERT_TRUE(Until(e, 3, 20));
  EXPECT_EQ(record_->lastTargetBox, -1);
  enemyJumpSpots = nullptr;
}

TEST_F(Kind21Test, JumpSpotsOutsideTheImageEndTheList) {
  EnemyLasher* e = Make({50, 0, 50});
  auto* spot = ImagePtr<EnemyJumpSpot>(kSpotsAt);
  // A spot whose landing points lie outside the image, then a spot at the very end of the image.
  spot[0] = {{50, 0, 50}, 10.0f, 2, 0x10u};
  enemyJumpSpots = spot;
  EXPECT_EQ(enemyKind21JumpSpotFind(e), 0);
  auto* last = reinterpret_cast<EnemyJumpSpot*>(static_cast<uintptr_t>(host::kImageBase + host::kImageSize - 12));
  enemyJumpSpots = last;
  EXPECT_EQ(enemyKind21JumpSpotFind(e), 0);
  enemyJumpSpots = nullptr;
  EXPECT_EQ(enemyKind21JumpSpotFind(e), 0);
}

TEST_F(Kind21Test, TheGroundStepStandsOnTheFloorContactNotTheWallsHitHeight) {
  EnemyLasher* e = Make({50, 0, 50});
  ASSERT_TRUE(Until(e, 3, 40));
  record_->speed = 1.0f;
  record_->position = {50, 2, 50};
  kit::ContactListWriter w;
  const Point3 wall[3] = {{52, 0, 40}, {52, 20, 40}, {52, 0, 60}};
  const Point3 floor[3] = {{0, 0, 0}, {0, 0, 100}, {100, 0, 0}};
  w.Segment(4, 1.0f, {51, 6, 50}, wall, {-1, 0, 0});
  w.Segment(0, 2.0f, {51, 0, 50}, floor, {0, 1, 0});
  e->probeContacts = w.Head();
  enemyKind21Ground(e);
  EXPECT_EQ(record_->position.y, 0.0f) << "the floor's height";
  EXPECT_EQ(record_->position.x, 51.0f);
  EXPECT_TRUE(record_->flags & kEnemyAgainstWall);
  EXPECT_FALSE(record_->flags & kEnemyAirborne);
  EXPECT_NEAR(e->sideVector.x, -1.0f, 1e-6f);
  EXPECT_EQ(e->sideVector.y, 0.0f);
  // Only a wall: airborne, falling.
  kit::ContactListWriter only;
  only.Segment(4, 1.0f, {51, 6, 50}, wall, {-1, 0, 0});
  e->probeContacts = only.Head();
  record_->fallSpeed = 0.0f;
  enemyKind21Ground(e);
  EXPECT_TRUE(record_->flags & kEnemyAirborne);
  EXPECT_NEAR(record_->fallSpeed, -kLasherParams.gravity, 1e-6f);
  e->probeContacts = nullptr;
}

TEST_F(Kind21Test, TheLeanFrameFollowsThePitch) {
  const struct {
    s32 pitch;
    float frame;
  } cases[] = {
      {0, 0.0f},      {0x1000, 3.0f}, {0x2000, 0.0f}, {0xEE39, 10.0f}, {0xF800, 10.0f - 0x9C7 * 4 * 0.00021973193f},
      {0x4000, 0.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(enemyKind21LeanFrame(c.pitch), c.frame, 1e-4f) << std::hex << c.pitch;
}

TEST_F(Kind21Test, TheMotionControllerWalksOnDiagonalMovesAndFadesOverFourFrames) {
  EnemyLasher* e = Make({50, 0, 50}, nearTrigger_);
  Frames(2);
  // Drive the controller by hand from idle.
  record_->flags &= ~static_cast<u32>(kEnemyHidden);
  e->motionRequest = 0;
  enemyKind21MotionUpdate(e);
  EXPECT_EQ(e->motionState, 0);
  EXPECT_EQ(e->blendMotion, e->snapshotMotion);
  EXPECT_NEAR(e->blendWeight, 0.8f, 1e-6f);
  std::vector<float> weights;
  for (int i = 0; i < 5; ++i) {
    enemyKind21MotionUpdate(e);
    weights.push_back(e->blendMotion ? e->blendWeight : -1.0f);
  }
  ASSERT_EQ(weights.size(), 5u);
  EXPECT_NEAR(weights[0], 0.6f, 1e-5f);
  EXPECT_NEAR(weights[2], 0.2f, 1e-5f);
  EXPECT_EQ(weights[3], 0.0f) << "no weight is left to the old pose after four frames";
  EXPECT_EQ(weights[4], -1.0f) << "then the blend is dropped";
  // Sliding along one axis keeps idling; a diagonal move asks for the walk.
  record_->position.x += 1.0f;
  enemyKind21MotionUpdate(e);
  EXPECT_EQ(e->motionRequest, 0);
  record_->position.x += 1.0f;
  record_->position.z += 1.0f;
  enemyKind21MotionUpdate(e);
  EXPECT_EQ(e->motionRequest, 1);
  // A yaw change alone does too.
  e->motionRequest = 0;
  enemyKind21MotionUpdate(e);
  record_->angles[1] += 100;
  enemyKind21MotionUpdate(e);
  EXPECT_EQ(e->motionRequest, 1);

  // Each motion played once asks for its next one at its end.
  const struct { s32 state, motion, next; } once[] = {{4, 0, 0}, {7, 6, 8}, {9, 8, 0}, {11, 2, 1}, {6, 16, 5}};
  for (const auto& c : once) {
    e->motionRequest = c.state;
    enemyKind21MotionUpdate(e);
    int frames = 0;
    while (e->motionRequest == c.state && frames < 100) {
      enemyKind21MotionUpdate(e);
      ++frames;
    }
    EXPECT_EQ(e->motionRequest, c.next) << c.state;
    // The last frame is held one frame before the next motion is asked for.
    EXPECT_EQ(frames, spec_.frames[size_t(c.motion)]) << c.state;
  }
}

// ---- The whip, in a lasher of its own (no model: the mouth points are set by hand).

class Kind21WhipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e_ = std::make_unique<EnemyLasher>();
    r_ = std::make_unique<EnemyRecord>();
    e_->record = r_.get();
  }
  void Root(const Point3& root, const Vector3& pull) {
    e_->whipRoot = root;
    e_->whipAim = {root.x + 2 * pull.x, root.y + 2 * pull.y, root.z + 2 * pull.z};
  }
  std::unique_ptr<EnemyLasher> e_;
  std::unique_ptr<EnemyRecord> r_;
};

TEST_F(Kind21WhipTest, ALengthOfZeroKeepsTheChainOnTheMouth) {
  Root({1, 10, 2}, {0.5f, 0, 0});
  for (Point3& p : e_->whipPoints) p = {30, 30, 30};
  e_->whipLength = 0;
  enemyKind21WhipStep(e_.get());
  for (int i = 0; i < kWhipPoints; ++i) {
    EXPECT_EQ(e_->whipPoints[i].x, 1.0f) << i;
    EXPECT_EQ(e_->whipPrevious[i].y, 10.0f) << i;
  }
}

TEST_F(Kind21WhipTest, SegmentsStayExactlyThreeWhateverThePull) {
  for (float pull : {0.5f, 5.0f, 50.0f}) {
    SetUp();
    Root({0, 10, 0}, {pull, 0.3f * pull, 0.1f * pull});
    e_->whipLength = 0;
    enemyKind21WhipStep(e_.get());
    e_->whipLength = kWhipMaxLength;
    for (int frame = 0; frame < 12; ++frame) {
      enemyKind21WhipStep(e_.get());
      for (int i = 1; i < kWhipPoints; ++i) {
        const Point3& a = e_->whipPoints[i - 1];
        const Point3& b = e_->whipPoints[i];
        if (b.x == a.x) continue;  // a direction of x exactly 0 is left as it lies
        EXPECT_NEAR(Distance(a, b), 3.0f, 1e-4f) << pull << " point " << i << " frame " << frame;
      }
    }
  }
}

TEST_F(Kind21WhipTest, APointDrivenBelowTheGroundIsThrownBackUp) {
  Root({0, 0, 0}, {0, -4, 0});
  e_->whipLength = 0;
  enemyKind21WhipStep(e_.get());
  // Lay the chain out along +x from the root.
  for (int i = 0; i < kWhipPoints; ++i) e_->whipPoints[i] = {3.0f * i, 0, 0};
  for (Vector3& v : e_->whipMoves) v = {0, 0, 0};
  e_->whipLength = kWhipMaxLength;
  enemyKind21WhipStep(e_.get());
  // Point 1 was driven to (3, -4, 0); thrown back to y 3, then held 3 from the root.
  EXPECT_NEAR(e_->whipPoints[1].x, 3.0f / std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(e_->whipPoints[1].y, 3.0f / std::sqrt(2.0f), 1e-4f);
}

TEST_F(Kind21WhipTest, AZeroLengthDirectionLeavesThePointWhereItIsWithoutANaN) {
  Root({0, 5, 0}, {0, 0, 0});
  e_->whipLength = 0;
  enemyKind21WhipStep(e_.get());  // every point on the root
  for (Vector3& v : e_->whipMoves) v = {0, 0, 0};
  e_->whipLength = kWhipMaxLength;
  enemyKind21WhipStep(e_.get());
  for (int i = 0; i < kWhipPoints; ++i) {
    EXPECT_FALSE(std::isnan(e_->whipPoints[i].x) || std::isnan(e_->whipPoints[i].y)) << i;
    EXPECT_EQ(e_->whipPoints[i].y, 5.0f) << i;
  }
  // Small moves keep the alpha of every point below 1 (no move beyond 5 in a frame).
  Root({0.5f, 5, 0.5f}, {0.5f, 0, 0});
  enemyKind21WhipStep(e_.get());
  for (int i = 1; i < kWhipMaxLength; ++i) EXPECT_LT(e_->whipAlpha[i], 1.0f) << i;
}

class Kind21WhipDrawTest : public zbtest::ZbTest {};

TEST_F(Kind21WhipDrawTest, TwoQuadsASegmentThenOneSmearQuadWithTheNewEdgesAlpha) {
  auto e = std::make_unique<EnemyLasher>();
  auto r = std::make_unique<EnemyRecord>();
  e->record = r.get();
  ViewRecord* v = stageMainView();
  v->position = {0, 0, 0};
  v->direction = {0, 0, 1};
  e->whipLength = 5;
  for (int i = 0; i < kWhipPoints; ++i) {
    e->whipPoints[i] = {3.0f * i, 0, 0};
    e->whipPrevious[i] = {3.0f * i, 1, 0};
    e->whipAlpha[i] = 0.1f * i;
  }
  kpTranslate(nullptr, 0, 0, 50);
  const auto runs = Drawn([&] { enemyKind21WhipDraw(e.get()); });
  kpUnitMatrix(nullptr);
  const size_t segments = 4;
  ASSERT_EQ(runs.size(), 3 * segments);
  for (size_t k = 0; k < 2 * segments; ++k) {
    EXPECT_EQ(runs[k].v.size(), 4u);
    EXPECT_EQ(runs[k].v[0].colour >> 24, 255u) << "the ribbon is opaque";
  }
  for (size_t s = 0; s < segments; ++s) {
    const auto& smear = runs[2 * segments + s];
    ASSERT_EQ(smear.v.size(), 4u);
    EXPECT_NE(smear.list, runs[0].list) << "the smear goes to the blended list";
    const float a = 0.1f * static_cast<float>(s + 1);
    EXPECT_EQ(smear.v[3].colour >> 24, static_cast<u32>(a * a * 255.0f)) << s;
    const float before = 0.1f * static_cast<float>(s);
    EXPECT_EQ(smear.v[0].colour >> 24, s == 0 ? 0u : static_cast<u32>(before * before * 255.0f)) << s;
  }
  // Fewer than two points draw nothing.
  e->whipLength = 1;
  EXPECT_TRUE(Drawn([&] { enemyKind21WhipDraw(e.get()); }).empty());
}

}  // namespace
