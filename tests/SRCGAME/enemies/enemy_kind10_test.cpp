// Kinds 10 and 30, the wheeled launchers, on the brains' stage (three boxes in a row, a floor at y 0 with a
// wall at z 90) with the kind's block written into data slot 0 at its item offsets: relocation, the
// suspension, steering and turning in place, the launch and its projectile, the gunner, the probes' owner
// words, kind 30's placement, the motion controller and the replay entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyBrainCircuit.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyBrainWatch.h"
#include "SRCGAME/enemies/enemyKind10.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/framework/zb_fixture.h"
#include "SRCGAME/stages/stageState.h"
#include "brains_fixture.h"
#include "entry_draw_fixture.h"
#include "kit/chunk_writer.h"
#include "kit/enemy_writer.h"
#include "kit/reports.h"
#include "kit/wheeler_writer.h"

namespace {

using enemytest::BrainTest;
using enemytest::kBrainWaypointsAt;

// Image address at which Standing writes the kind-30 placement entries. The test of an oversized
// count reuses it.
constexpr u32 kEntriesAt = 0x20430000;
constexpr s32 kFlashFrames = 4;
// Index into the player's posed points that MovePlayerTracked keeps equal to the player's
// position.
constexpr s32 kPlayerBodyPoint = 18;

// Reads the yaw of the first rotation key of track 0, the root. The track data is untyped, so the
// cast assumes three 32-bit angles per key.
s32 RootYaw(const ZbMotion* work) { return static_cast<const s32*>(work->tracks[0].rotation)[1]; }
// Folds an angle into the signed 16-bit range so that equal headings compare equal: 0x9000 and
// -0x7000 both give -28672.
s32 Yaw16(s32 a) { return static_cast<s16>(static_cast<u16>(static_cast<u32>(a))); }

// The yaw that heads from one point toward another.
s32 HeadingOf(const Point3& from, const Point3& to) {
  // Turning starts from zero with a step of half a turn, the largest difference there can be, so a
  // single call reaches the heading. Height is left out, which keeps the result a pure yaw.
  s32 a[3] = {0, 0, 0};
  const Vector3 v{to.x - from.x, 0.0f, to.z - from.z};
  enemyLibTurnToVector(a, &v, 0x8000);
  return a[1];
}

// Builds squads of kind 10 or standing vehicles of kind 30 straight through their create
// functions. Tests then either run frames or call single steps such as steering or suspension by
// hand, which needs the state prepared by Shown.
class Kind10Test : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    // The slot words are cleared before the block is written and relocated, so that each test
    // starts from base 0 and not from where an earlier one left the pointers.
    enemyKind10SlotsReset();
    kit::WriteWheelerBlock(0, spec_);
    enemyKindState(10)->slot = 0;
    flash_ = kit::WriteEnemyMuzzleFlash(kFlashFrames);
  }
  void TearDown() override {
    // Slot words are cleared before the base tear-down, the reverse of the set-up order.
    enemyKind10SlotsReset();
    BrainTest::TearDown();
  }

  // A squad of n vehicles on a six-waypoint circuit round (100..200, 20..80), its trigger never firing.
  EnemyRecord* Squad(s32 n, const Point3& at = {100, 0, 50}) {
    std::vector<CircuitWaypoint> ring;
    const Point3 pts[6] = {{100, 0, 20}, {150, 0, 20}, {200, 0, 20}, {200, 0, 80}, {150, 0, 80}, {100, 0, 80}};
    // The squad's size is also stored in the last field of each waypoint.
    for (const Point3& p : pts) ring.push_back(CircuitWaypoint{p, 1.0f, 50.0f, 0, 0, static_cast<u16>(n)});
    const CircuitWaypoint* w = kit::WriteCircuitWaypoints(kBrainWaypointsAt, ring);
    record_ = MakeRecord(at, 0, n, 10);
    record_->triggerData = nearTrigger_;
    // The placement is a fixture member, so the address handed to the create function stays valid
    // for the whole test and not just for this call.
    placement_ = EnemyPlacement{10, 4, nearTrigger_, 6, w};
    enemyCreateKind10(record_, &placement_);
    return record_;
  }
  // A kind-30 record whose placement holds count entries (entry 0 the record's own).
  EnemyRecord* Standing(s32 count, u32 at = kEntriesAt) {
    auto* e = ImagePtr<WheelerPlacementEntry>(at);
    // At most eight entries are written whatever the count says. A test asking for more would have
    // vehicles read from memory not filled here.
    for (s32 i = 0; i < count && i < 8; ++i)
      e[i] = WheelerPlacementEntry{{100.0f + 20.0f * i, 0.0f, 40.0f + 5.0f * i}, {0, 0x1000 * i, 0}};
    record_ = MakeRecord({100, 0, 40}, 0, 0, 30);
    placement_ = EnemyPlacement{30, 4, nearTrigger_, count, ImagePtr<void>(at)};
    enemyCreateKind30(record_, &placement_);
    return record_;
  }
  // The record's list links the member part embedded in each vehicle, so the offset of that part
  // is subtracted to get back to the vehicle. This holds only while the list contains nothing but
  // wheelers.
  std::vector<EnemyWheeler*> Vehicles() const {
    std::vector<EnemyWheeler*> out;
    for (EnemyMember* m = record_->members; m; m = m->next)
      out.push_back(reinterpret_cast<EnemyWheeler*>(reinterpret_cast<u8*>(m) - offsetof(EnemyWheeler, member)));
    return out;
  }
  // Lists the children running the given function, leaving out those already marked for removal. T
  // must begin with its task record for the cast to hold.
  template <class T>
  static std::vector<T*> ChildrenOf(TaskRecord* parent, TaskCallback exec) {
    std::vector<T*> out;
    for (TaskRecord* c = parent->child; c; c = c->next)
      if (c->exec == exec && !(c->flags & kTaskKill)) out.push_back(reinterpret_cast<T*>(c));
    return out;
  }
  // One vehicle of a one-vehicle squad, shown and standing at the place facing the yaw, its brain gone.
  EnemyWheeler* Shown(const Point3& at = {100, 0, 50}, s32 yaw = 0) {
    Squad(1, at);
    // With the brain alive, a test's hand-set target or speed could be overwritten in the next
    // frame, so it is marked for removal before anything is set.
    for (TaskRecord* c = record_->task.child; c; c = c->next)
      if (c->exec == enemyCircuitBrainExec) taskKill(c);
    EnemyWheeler* w = Vehicles().at(0);
    // State 2 is driving. Clearing the flags also drops the waiting and not-shown bits with which
    // a new vehicle starts.
    w->state = 2;
    w->member.flags = 0;
    // Position, target and chassis point are set together: a target elsewhere would make the
    // vehicle drive off, and a chassis point elsewhere would pull the position after it.
    w->member.position = w->member.targetPoint = w->chassisPoint = at;
    w->angles[1] = yaw;
    // The wheels hold positions of their own, so they must be laid out again once the chassis
    // point and the yaw have changed.
    enemyKind10PlaceWheels(w, yaw);
    return w;
  }
  void MovePlayerTracked(const Point3& p) {
    MovePlayer(p);
    // The posed point is written as well as the position, so that code aiming at the body and code
    // measuring to the player agree on the place.
    player_->posedPoints[kPlayerBodyPoint] = p;
  }
  // The frame as the stage runs it: the tasks, then the manager's record of the player and the signals.
  void Step() {
    // The order matters: the tasks run on the previous frame's record of the player, and the
    // manager renews it afterwards.
    Frame();
    enemyManagerExec(nullptr);
  }

  // Kept by the fixture because the tests also take expected frame counts from it.
  kit::WheelerBlockSpec spec_;
  EnemyRecord* record_ = nullptr;
  EnemyPlacement placement_{};
  ZbMotion* flash_ = nullptr;
};

// ---- Data.

TEST_F(Kind10Test, RelocationRebasesEveryItemFromSlotToSlotAndKeepsAnAbsentWord) {
  const u32 slot0 = ImageAddress(kEnemyDataBase);
  EXPECT_EQ(enemyKind10Tree(0), ImagePtr<ObjectNode>(kEnemyDataBase + kWheelerTreeOffsets[0]));
  // Each tree word must equal the slot address plus the offset at which the writer placed that
  // tree.
  for (s32 n = 0; n < kWheelerTrees; ++n)
    EXPECT_EQ(enemyKind10Slots()->trees[n], slot0 + kWheelerTreeOffsets[n]) << "tree " << n;
  EXPECT_EQ(enemyKind10Motion(19), ImagePtr<ZbMotion>(kEnemyDataBase + kWheelerMotionOffsets[19]));
  EXPECT_EQ(enemyKind10GunnerMotion(2), ImagePtr<ZbMotion>(kEnemyDataBase + kWheelerGunnerMotionOffsets[2]));
  EXPECT_EQ(enemyKind10EffectMotion(1), ImagePtr<ZbMotion>(kEnemyDataBase + kWheelerEffectMotionOffsets[1]));
  ASSERT_NE(enemyKind10MeshDefinition(), nullptr);
  EXPECT_EQ(enemyKind10MeshDefinition()->kind, kCollisionShapeMesh);
  EXPECT_NE(enemyKind10CollisionDefinition(), nullptr);
  EnemyKindData* row = enemyKindDataRow(10);
  ASSERT_NE(row->model, nullptr);
  EXPECT_EQ(*row->model, enemyKind10Tree(0));
  EXPECT_EQ(*row->shadow, enemyKind10Tree(1));
  // The motions' records name the tree's nodes: the root track of M5 turns by the writer's yaw.
  ZbMotion* work = zbCreateMotionWork(enemyKind10Tree(0), enemyKind10Motion(5), 1);
  ASSERT_NE(work, nullptr);
  // Copying a frame and reading its yaw shows more than a right address: the tracks inside the
  // motion and the nodes they refer to must have been rebased as well.
  zbMotionWorkCopyFrame(enemyKind10Tree(0), work, 0, enemyKind10Motion(5), 3);
  EXPECT_EQ(RootYaw(work), kit::WheelerRootYaw(5, 3));
  // The work motion belongs to the caller here and has to be freed by hand.
  dvMemFree(work);

  // Read again into slot 1, with the second gunner motion absent in the slot words.
  const u32 slot1 = 0x31000;
  kit::WriteWheelerBlockOnly(slot1, spec_);
  // The absent mark is put in before the second relocation, which must leave the word as it is
  // while the accessor turns it into null.
  enemyKind10Slots()->gunnerMotions[1] = 0xFFFFFFFFu;
  enemyRelocateKind10(0, slot1);
  EXPECT_EQ(enemyKind10Slots()->gunnerMotions[1], 0xFFFFFFFFu);
  EXPECT_EQ(enemyKind10GunnerMotion(1), nullptr);
  for (s32 n = 0; n < kWheelerTrees; ++n)
    EXPECT_EQ(enemyKind10Slots()->trees[n], slot0 + slot1 + kWheelerTreeOffsets[n]) << "tree " << n;
  EXPECT_EQ(enemyKind10Motion(0), ImagePtr<ZbMotion>(kEnemyDataBase + slot1 + kWheelerMotionOffsets[0]));
  EXPECT_EQ(enemyKind10GunnerMotion(2), ImagePtr<ZbMotion>(kEnemyDataBase + slot1 + kWheelerGunnerMotionOffsets[2]));
  EXPECT_EQ(enemyKind10EffectMotion(0), ImagePtr<ZbMotion>(kEnemyDataBase + slot1 + kWheelerEffectMotionOffsets[0]));
  EXPECT_EQ(enemyKind10Slots()->meshDefinition, slot0 + slot1 + kWheelerMeshOffset);
  EXPECT_EQ(*enemyKindDataRow(10)->model, enemyKind10Tree(0));
  // The records in the new slot name records in it.
  const ObjectNode* root = enemyKind10Tree(2);
  ASSERT_NE(root, nullptr);
  // The root's child sits 52 bytes behind the root in the block. The expected address lies in slot
  // 1, so a child still pointing into slot 0 would fail.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(root->child), uintptr_t(slot0 + slot1 + kWheelerTreeOffsets[2] + 52));
}

TEST_F(Kind10Test, ASquadTakesTheCircuitAndTheFormationAndPlacesItsVehiclesTurnedHalfRound) {
  Squad(3, {100, 0, 50});
  // at(0) throws when the child is missing, so the test fails here instead of reading past an
  // empty vector.
  const auto* brain = ChildrenOf<EnemyCircuitBrain>(&record_->task, enemyCircuitBrainExec).at(0);
  EXPECT_EQ(brain->params, &kWheelerParams);
  EXPECT_EQ(brain->waypointCount, 6u);
  EXPECT_EQ(brain->waypoints, ImagePtr<CircuitWaypoint>(kBrainWaypointsAt));
  const auto* ctrl = ChildrenOf<EnemySquadWave>(&record_->task, enemySquadWaveExec).at(0);
  EXPECT_EQ(ctrl->params, &kWheelerVolleyParams.wave);
  EXPECT_EQ(kWheelerVolleyParams.wave.waveInterval, 90);
  EXPECT_EQ(kWheelerVolleyParams.wave.perWave, 5);
  // Formations are indexed by size less one, so three vehicles use row 2.
  EXPECT_EQ(record_->memberOffsets, kFlyerFormations[2]);
  const auto v = Vehicles();
  ASSERT_EQ(v.size(), 3u);
  for (s32 i = 0; i < 3; ++i) {
    // Yaw 0 turned half round: an offset's x and z both change sign.
    const Point3& o = kFlyerFormations[2][i];
    EXPECT_NEAR(v[size_t(i)]->member.position.x, 100.0f - o.x, 1e-3f) << i;
    EXPECT_NEAR(v[size_t(i)]->member.position.z, 50.0f - o.z, 1e-3f) << i;
    EXPECT_EQ(v[size_t(i)]->memberIndex, i);
    // A new vehicle carries exactly these two flags. Any further bit would fail the comparison.
    EXPECT_EQ(v[size_t(i)]->member.flags, kWheelerWaiting | kWheelerNotShown);
    EXPECT_NE(v[size_t(i)]->workMotion, nullptr);
    EXPECT_NE(v[size_t(i)]->collisionMesh, nullptr);
  }
  // The circuit brain reads the block by entry number.
  EXPECT_EQ(enemyBrainsParam<float>(&kWheelerParams, circuitparam::kReach), 400.0f);
  EXPECT_EQ(enemyBrainsParam<s32>(&kWheelerParams, circuitparam::kTurnStep), 2730);
  EXPECT_EQ(enemyBrainsParam<float>(&kWheelerParams, circuitparam::kArrival), 30.0f);
  EXPECT_EQ(enemyBrainsParam<float>(&kWheelerParams, circuitparam::kGroundFactor), 1.3333333f);
}

TEST_F(Kind10Test, SixMembersHaveNoFormationAndEndTheRecord) {
  // Earlier reports are dropped so that the assertion found at the end comes from this squad.
  kit::RecordedReports().Clear();
  Squad(6);
  EXPECT_TRUE(Vehicles().empty());
  EXPECT_EQ(record_->memberOffsets, nullptr);
  EXPECT_TRUE(record_->flags & kEnemyFinished);
  // The brain and the wave controller are still created. Only the vehicles are left out and the
  // record marked finished, so these tasks must cope with an empty squad.
  EXPECT_EQ(ChildrenOf<EnemyCircuitBrain>(&record_->task, enemyCircuitBrainExec).size(), 1u);
  EXPECT_EQ(ChildrenOf<EnemySquadWave>(&record_->task, enemySquadWaveExec).size(), 1u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("a wheeled squad of at most five vehicles"));
}

// ---- The suspension.

TEST_F(Kind10Test, TheRigidChassisMovesOneWheelAndTakesItsPointPitchAndRollFromTheWheels) {
  struct Case {
    const char* what;
    float y[4];
    s32 moved;  // -1 none
    float movedTo;
  };
  // Wheels 0 to 3 are front left, front right, back left and back right. They lie in one plane
  // when y0 + y3 equals y1 + y2, and one wheel is moved to restore that. For {3, 1, 0, 0} the sums
  // are 3 and 1, so wheel 1 rises to 3. For {2, 0, 2, 0} both sums are 2 and nothing moves.
  const Case cases[] = {
      {"level", {0, 0, 0, 0}, -1, 0},
      {"front raised", {2, 2, 0, 0}, -1, 0},
      {"front left only: wheel 1 follows", {2, 0, 0, 0}, 1, 2},
      {"back left only: wheel 3 follows", {0, 0, 2, 0}, 3, 2},
      {"front right only: wheel 0 follows", {0, 2, 0, 0}, 0, 2},
      {"back right only: wheel 2 follows", {0, 0, 0, 2}, 2, 2},
      {"left side raised", {2, 0, 2, 0}, -1, 0},
      {"a step under the left front", {3, 1, 0, 0}, 1, 3},
  };
  EnemyWheeler* w = Shown({100, 0, 50}, 0x2000);
  for (const Case& c : cases) {
    // The suspension writes the angles, so they are reset for each case. Otherwise one case's
    // pitch and roll would shift the wheels of the next.
    w->angles[0] = w->angles[2] = 0;
    w->angles[1] = 0x2000;
    enemyKind10PlaceWheels(w, 0x2000);
    for (s32 i = 0; i < 4; ++i) {
      // Only the heights are overwritten. Falling speeds and contacts are cleared too, so that
      // nothing but these heights decides the outcome.
      w->wheels[i].y = c.y[i];
      w->wheelFall[i] = 0.0f;
      w->wheelContacts[i] = nullptr;
    }
    Point3 before[4];
    for (s32 i = 0; i < 4; ++i) before[i] = w->wheels[i];
    // The vehicle must be moving, because the suspension leaves the wheels alone at speed 0.
    w->speed = 1.0f;
    enemyKind10Suspension(w);
    for (s32 i = 0; i < 4; ++i) {
      const float want = i == c.moved ? c.movedTo : c.y[i];
      EXPECT_FLOAT_EQ(w->wheels[i].y, want) << c.what << ", wheel " << i;
      // The wheel that follows moves in height only. Its place on the ground stays the same.
      EXPECT_EQ(w->wheels[i].x, before[i].x) << c.what;
    }
    float y[4];
    for (s32 i = 0; i < 4; ++i) y[i] = w->wheels[i].y;
    // The front wheels weigh slightly more than the back ones, and the four weights add up to 1,
    // so a level rise lifts the point by the same amount. With the front at 2 and the back at 0
    // the result is 0.262 x 4 = 1.048.
    EXPECT_NEAR(w->chassisPoint.y, 0.262f * (y[0] + y[1]) + 0.238f * (y[2] + y[3]), 1e-5f) << c.what;
    EXPECT_EQ(w->member.position.y, w->chassisPoint.y) << c.what;
    EXPECT_NEAR(Yaw16(w->angles[1]), 0x2000, 40) << c.what << ": the wheels keep the heading";
    // The angles found put the wheels back where the rigid chassis holds them.
    const Point3 held[4] = {w->wheels[0], w->wheels[1], w->wheels[2], w->wheels[3]};
    // This runs the calculation backwards: wheels laid out from the found pitch, roll and yaw must
    // come back to the heights they were derived from, within 0.15.
    enemyKind10PlaceWheels(w, w->angles[1]);
    for (s32 i = 0; i < 4; ++i) EXPECT_NEAR(w->wheels[i].y, held[i].y, 0.15f) << c.what << ", wheel " << i;
  }
}

TEST_F(Kind10Test, AWheelInTheAirFallsFasterUpToItsLimitAndAStandingVehicleKeepsItsWheels) {
  EnemyWheeler* w = Shown({100, 30, 50});
  w->speed = 1.0f;
  std::vector<float> falls;
  for (int i = 0; i < 9; ++i) {
    // Contacts are cleared before each pass, so the wheels count as being in the air throughout.
    for (ContactRecord*& c : w->wheelContacts) c = nullptr;
    enemyKind10Suspension(w);
    falls.push_back(w->wheelFall[0]);
  }
  EXPECT_FLOAT_EQ(falls[0], -kWheelerParams.wheelGravity);
  // Falling speed is negative, so a faster fall is a smaller number. Equal neighbours are allowed
  // because the limit may be reached before the last pass.
  for (size_t i = 1; i < falls.size(); ++i) EXPECT_LE(falls[i], falls[i - 1]);
  EXPECT_FLOAT_EQ(falls.back(), -kWheelerParams.fallLimit);
  const Point3 wheels[4] = {w->wheels[0], w->wheels[1], w->wheels[2], w->wheels[3]};
  // At speed 0 the wheels must stay where they were, even though the chassis point has been moved
  // away from them. The vehicle's position still takes the chassis point.
  w->speed = 0.0f;
  w->chassisPoint = {120, 5, 60};
  enemyKind10Suspension(w);
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(w->wheels[i].y, wheels[i].y) << i;
    EXPECT_EQ(w->wheels[i].x, wheels[i].x) << i;
  }
  EXPECT_EQ(w->member.position.x, 120.0f);
}

TEST_F(Kind10Test, DrivingOnTheFloorTheWheelsLandOnItAndThePositionFollows) {
  // The vehicle starts 6 above the floor, but its heading is worked out on the level, since height
  // plays no part in the yaw.
  EnemyWheeler* w = Shown({100, 6, 50}, HeadingOf({100, 0, 50}, {250, 0, 50}));
  w->member.targetPoint = {250, 0, 50};
  record_->speed = 1.0f;
  // The player stands about 209 away, beyond the 160 within which a gunner comes out, so only the
  // driving is at work.
  MovePlayer({40, 0, -150});
  Frames(40);
  for (s32 i = 0; i < 4; ++i) EXPECT_NEAR(w->wheels[i].y, 0.0f, 0.3f) << i;
  EXPECT_NEAR(w->member.position.y, 0.0f, 0.3f);
  EXPECT_GT(w->member.position.x, 110.0f);
  // 200 units of 0x10000 to a turn is about one degree of pitch.
  EXPECT_NEAR(Yaw16(w->angles[0]), 0, 200);
}

// ---- Steering and turning.

TEST_F(Kind10Test, TheSteerRateGrowsBy64To2730AndNeverPastTheAngleLeft) {
  EnemyWheeler* w = Shown({100, 0, 50}, 0);
  // 0x4000 is a quarter turn, far more than the largest rate, so the angle left does not limit the
  // rate in the first part of the test.
  const s32 across = HeadingOf({100, 0, 50}, {100, 0, 250}) + 0x4000;  // a quarter turn off
  w->angles[1] = across;
  w->member.targetPoint = {100, 0, 250};
  record_->speed = 1.0f;
  std::vector<s32> rates;
  for (int i = 0; i < 50; ++i) {
    // Yaw and chassis point are put back before every pass. The steering would otherwise use up
    // the angle and move the vehicle, and the growth of the rate could not be seen alone.
    w->angles[1] = across;
    w->chassisPoint = w->member.position;
    enemyKind10Steer(w);
    rates.push_back(w->steerRate);
  }
  // The rate is 64 x 42 = 2688 after 42 passes. The next step would give 2752, so it is held at
  // 2730 from there on.
  for (size_t i = 0; i < 42; ++i) EXPECT_EQ(rates[i], 64 * s32(i + 1)) << i;
  EXPECT_EQ(rates.back(), 2730);
  // The direction is the steering yaw's: the yaw moved by the rate toward the heading.
  Vector3 expect;
  // The yaw lies a quarter turn above the heading, so steering lowers it by the full rate.
  const s32 steered[3] = {0, across - 2730, 0};
  asmEnemyLibCalcVector(steered, &expect);
  EXPECT_NEAR(w->direction.x, expect.x, 1e-4f);
  EXPECT_NEAR(w->direction.z, expect.z, 1e-4f);
  // Nearly on the heading, the rate is the angle left.
  const s32 heading = HeadingOf({100, 0, 50}, {100, 0, 250});
  w->steerRate = 0;
  // With 100 left and the yaw reset each time, the rate goes from 64 to 100 and stays there, as
  // the second step to 128 would overshoot the heading.
  for (int i = 0; i < 3; ++i) {
    w->angles[1] = heading + 100;
    enemyKind10Steer(w);
    EXPECT_LE(w->steerRate, 100) << i;
  }
  EXPECT_EQ(w->steerRate, 100);
}

TEST_F(Kind10Test, TheSpeedFollowsTheRecordAndWithin30OfItsPlaceTheVehicleBrakes) {
  EnemyWheeler* w = Shown({100, 0, 50}, HeadingOf({100, 0, 50}, {100, 0, 250}));
  w->member.targetPoint = {100, 0, 250};
  record_->speed = 1.0f;
  enemyKind10Steer(w);
  // Steering brings the speed toward the record's by one step of acceleration, not in one jump.
  EXPECT_FLOAT_EQ(w->speed, kWheelerParams.acceleration);
  EXPECT_FALSE(w->member.flags & kWheelerAtPlace);
  // The chassis point moves in the same call, while the member's position is left to the
  // suspension. This is why the distances below are still measured from z 50.
  EXPECT_GT(w->chassisPoint.z, 50.0f);
  w->speed = 1.0f;
  w->member.targetPoint = {100, 0, 70};  // 20 ahead
  enemyKind10Steer(w);
  EXPECT_TRUE(w->member.flags & kWheelerAtPlace);
  // Both changes fall in one call: first the step toward the record's speed, then the braking.
  EXPECT_FLOAT_EQ(w->speed, 1.0f + kWheelerParams.acceleration - kWheelerParams.braking);
  // At its place: the speed still follows the record, then brakes, never below 0.
  w->member.targetPoint = w->member.position;
  w->speed = 0.05f;
  enemyKind10Steer(w);
  EXPECT_FLOAT_EQ(w->speed, 0.05f + kWheelerParams.acceleration - kWheelerParams.braking);
  // The second call would take the speed below zero, so it ends at exactly 0. The suspension
  // relies on that exact value to tell a standing vehicle.
  enemyKind10Steer(w);
  EXPECT_EQ(w->speed, 0.0f);
  EXPECT_TRUE(w->member.flags & kWheelerAtPlace);
}

TEST_F(Kind10Test, TurningInPlaceRampsBy16To546AndStopsTurningBelow7938Left) {
  EnemyWheeler* w = Shown({100, 0, 50}, 0);
  record_->angles[1] = 0x7000;
  w->state = 6;
  w->speed = 0.0f;
  std::vector<s32> rates;
  s32 left = 0;
  for (int i = 0; i < 200 && w->state == 6; ++i) {
    // The angle left is measured before the step, so after the loop it holds the value seen by the
    // very call that left state 6.
    left = std::abs(enemyLibAngleDiff(w->angles[1], record_->angles[1]));
    enemyKind10State(w);
    rates.push_back(w->spinRate);
  }
  ASSERT_EQ(w->state, 7);
  EXPECT_EQ(w->motionRequest, 6);
  EXPECT_LT(left, 7938) << "the stop starts below 7938 left";
  // Adding back the rate of the step before gives the angle left one pass earlier, which must
  // still have been 7938 or more. Together the two checks place the change of state in the first
  // possible pass.
  EXPECT_GE(left + rates[rates.size() - 2], 7938) << "and not before";
  // 16 x 34 = 544 is the last full step. The next would be 560 and is held at 546.
  for (size_t i = 0; i < rates.size() && i < 34; ++i) EXPECT_EQ(rates[i], 16 * s32(i + 1)) << i;
  EXPECT_EQ(*std::max_element(rates.begin(), rates.end()), 546);
  // The end of the turn: the rate falls back by 16 while the turn-end motion plays, then driving again.
  w->member.flags |= kWheelerTurnRequest;
  // The motion controller is not running here, so the test sets the motion state itself: 6 while
  // the turn-end motion plays, then 0 once it is over.
  w->motionState = 6;
  const s32 rate = w->spinRate;
  enemyKind10State(w);
  EXPECT_EQ(w->spinRate, rate - 16);
  w->motionState = 0;
  enemyKind10State(w);
  EXPECT_EQ(w->state, 2);
  EXPECT_FALSE(w->member.flags & kWheelerTurnRequest);
}

// ---- The launch and the projectile.

TEST_F(Kind10Test, APlayerWithin150IsNeverLaunchedAtAndTheAttackTurnWaits) {
  EnemyWheeler* w = Shown({100, 0, 50}, HeadingOf({100, 0, 50}, {100, 0, 190}));
  // The player is 140 straight ahead, inside the limit of 150, so only the distance can hold back
  // the launch.
  MovePlayer({100, 0, 190});
  record_->flags |= kEnemyAlarm;
  w->state = 3;
  w->member.flags |= kWheelerAttack;
  enemyKind10Launch(w);
  EXPECT_EQ(w->state, 3);
  // The attack flag is given up while state 3 is kept. The vehicle goes on aiming but needs a new
  // order before it can launch.
  EXPECT_FALSE(w->member.flags & kWheelerAttack);
  EXPECT_TRUE(ChildrenOf<EnemyProjectile>(&w->task, enemyKind10ProjectileExec).empty());
  EXPECT_EQ(enemyFiringSignal, 1);
  // Not alerted: back to driving.
  MovePlayer({100, 0, 250});
  record_->flags &= ~kEnemyAlarm;
  w->member.flags |= kWheelerAttack;
  enemyKind10Launch(w);
  EXPECT_EQ(w->state, 2);
  EXPECT_FALSE(w->member.flags & kWheelerAttack);
}

TEST_F(Kind10Test, TheThrowTargetLeadsThePlayerTwentyFramesByItsLastThreePositions) {
  struct Case {
    const char* what;
    Point3 before, last, now, target;
  };
  // The lead is twenty times the last step plus the change between the last two steps. Speeding up
  // along z, the steps are 0 and 2, so the target is 302 + 20 x (2 + 2) = 382. The height is taken
  // as it is, without a lead.
  const Case cases[] = {
      {"standing", {100, 0, 300}, {100, 0, 300}, {100, 0, 300}, {100, 0, 300}},
      {"steady along x", {98, 0, 300}, {99, 0, 300}, {100, 0, 300}, {120, 0, 300}},
      {"speeding up along z", {100, 0, 300}, {100, 0, 300}, {100, 2, 302}, {100, 2, 382}},
  };
  for (const Case& c : cases) {
    EnemyWheeler* w = Shown({100, 0, 50}, HeadingOf({100, 0, 50}, c.now));
    MovePlayer(c.now);
    record_->flags |= kEnemyAlarm;
    w->state = 3;
    w->member.flags |= kWheelerAttack;
    // The two earlier positions are set by hand, since no frame runs in which they could be
    // recorded.
    w->playerBefore = c.before;
    w->playerLast = c.last;
    enemyKind10Launch(w);
    // The vehicle already faces the player, so a single call aims, sets the target and launches.
    ASSERT_EQ(w->state, 4) << c.what;
    EXPECT_EQ(w->motionRequest, 7) << c.what;
    EXPECT_NEAR(w->throwTarget.x, c.target.x, 1e-3f) << c.what;
    EXPECT_NEAR(w->throwTarget.y, c.target.y, 1e-3f) << c.what;
    EXPECT_NEAR(w->throwTarget.z, c.target.z, 1e-3f) << c.what;
    const auto p = ChildrenOf<EnemyProjectile>(&w->task, enemyKind10ProjectileExec);
    ASSERT_EQ(p.size(), 1u) << c.what;
    EXPECT_NEAR(p[0]->target.z, c.target.z, 1e-3f) << c.what;
    // The launch point is node 2's (31.2 ahead of the root in the kit's straight tree, 2 up).
    EXPECT_NEAR(p[0]->position.y, 2.0f, 1e-3f) << c.what;
    // The vehicle faces +z, so the node's distance ahead of the root adds straight to the
    // vehicle's z of 50.
    EXPECT_NEAR(p[0]->position.z, 50.0f + 31.2329f, 1e-2f) << c.what;
    // The whole record is removed and a frame run, so the next case starts without this vehicle
    // and its projectile.
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind10Test, TheLauncherTurnsTowardThePlayerBy546AndAVehicleFarOffTurnsInPlaceFirst) {
  const s32 heading = HeadingOf({100, 0, 50}, {250, 0, 250});
  EnemyWheeler* w = Shown({100, 0, 50}, heading - 0x2000);
  MovePlayer({250, 0, 250});
  record_->flags |= kEnemyAlarm;
  w->state = 3;
  w->member.flags |= kWheelerAttack;
  int frames = 0;
  // The limit of 40 passes keeps the test from hanging if the launcher does not reach its angle.
  while (w->state == 3 && frames < 40) {
    enemyKind10Launch(w);
    ++frames;
  }
  EXPECT_EQ(w->state, 4);
  // This is a division rounded up: 0x2000 is 8192, 15 steps of 546 make 8190, and a 16th covers
  // the last 2. The angle is then exactly 0x2000, so the last step is cut short.
  EXPECT_EQ(frames, (0x2000 + 545) / 546);
  EXPECT_EQ(w->launcherAngle, 0x2000);
  // Beyond 135 degrees the vehicle turns in place and the launcher waits.
  EnemyWheeler* v = Shown({100, 0, 50}, heading + 0x7000);
  MovePlayer({250, 0, 250});
  record_->flags |= kEnemyAlarm;
  v->state = 3;
  const s32 yaw = v->angles[1];
  enemyKind10Launch(v);
  enemyKind10Launch(v);
  // The rate rises by 16 per call, giving 16 and then 32, so the vehicle has turned 48 in all
  // after two calls.
  EXPECT_EQ(v->spinRate, 32);
  EXPECT_EQ(std::abs(enemyLibAngleDiff(yaw, v->angles[1])), 48);
  EXPECT_EQ(v->launcherAngle, 0);
}

TEST_F(Kind10Test, TheProjectileFliesFourteenFramesToItsTargetAndEndsAfter61WithoutContact) {
  EnemyWheeler* w = Shown();
  // The path runs at height 200, clear of the stage, so nothing is hit. Its length of 140 over
  // fourteen frames gives the speed of 10.
  const Point3 from{50, 200, 50}, to{50, 200, 190};
  EnemyProjectile* p = enemyKind10ProjectileCreate(w, &from, &to);
  ASSERT_NE(p, nullptr);
  // The id is taken while the task exists. The checks after the flight compare addresses only and
  // do not read the ended projectile.
  const TaskId id = p->task.id;
  Frame();  // aims
  EXPECT_EQ(p->state, 1);
  EXPECT_NEAR(p->speed, 10.0f, 1e-4f);
  Frames(14);
  EXPECT_NEAR(p->position.z, 190.0f, 1e-3f);
  // 14 + 46 makes 60 frames of flight, the last at which the projectile must still exist. It flies
  // on past its target.
  Frames(46);
  EXPECT_EQ(taskGet(id), &p->task) << "60 frames of flight";
  Frames(2);
  EXPECT_NE(taskGet(id), &p->task) << "gone after 61";
  // A target at its start: removed at once.
  EnemyProjectile* q = enemyKind10ProjectileCreate(w, &from, &from);
  const TaskId qid = q->task.id;
  Frame();
  Frame();
  EXPECT_NE(taskGet(qid), &q->task);
}

TEST_F(Kind10Test, AProjectileMeetingTheFloorBurstsIntoABlastOfType3) {
  EnemyWheeler* w = Shown();
  // The target lies below the floor, so the path of 70 crosses y 0 after 40. At 5 a frame that
  // takes eight frames, well within the twenty allowed.
  const Point3 from{50, 40, 50}, to{50, -30, 50};
  EnemyProjectile* p = enemyKind10ProjectileCreate(w, &from, &to);
  const TaskId id = p->task.id;
  std::vector<EnemyBlast*> blasts;
  for (int i = 0; i < 20 && blasts.empty(); ++i) {
    Frame();
    blasts = ChildrenOf<EnemyBlast>(host_, enemyBlastExec);
  }
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0]->type, kProjectileBlastType);
  // The blast stands where the path met the floor, not at the target 30 below it.
  EXPECT_NEAR(blasts[0]->position.y, 0.0f, 1e-3f);
  Frame();
  EXPECT_NE(taskGet(id), &p->task);
}

// ---- The probes' owner words.

TEST_F(Kind10Test, AMeshModelTouchedByAWheelProbeReceives65AndByTheProjectileSegment63) {
  EnemyWheeler* w = Shown({100, 0, 50}, 0);
  ASSERT_NE(w->wheelProbes[0], nullptr);
  EXPECT_EQ(w->wheelProbes[0]->owner, kWheelerProbeOwner);
  // A kit mesh (the kind's own quad, level at y 20) under the front left wheel, at y 1, registered by a
  // task of its own every frame.
  static CollisionMeshModel* mesh;
  // The mesh and its contact list are static because the task callback below captures nothing and
  // can reach only such variables.
  static ContactRecord* contacts;
  contacts = nullptr;
  {
    ScopedMatrix level(true);
    // The model is created under the current matrix. The quad is level at y 20, so moving it by
    // -19 puts it at y 1, just above the foot of the wheel.
    kpTranslate(nullptr, w->wheels[0].x, -19.0f, w->wheels[0].z);
    mesh = collisionCreateMeshModel(enemyKind10MeshDefinition());
  }
  ASSERT_NE(mesh, nullptr);
  tasktest::Make(1300);
  // The mesh is entered anew in each frame, as an entry is not relied on to last beyond the frame
  // in which it was made.
  tasktest::OnExec()[1300] = [](TaskRecord*) { collisionEntryMeshModelStatic(mesh, &contacts, 1300); };
  w->speed = 0.0f;
  // Called by hand at speed 0, so the probes are entered with the wheels still at their known
  // places over the mesh.
  enemyKind10Collision(w);
  Frame();
  ASSERT_NE(contacts, nullptr);
  EXPECT_EQ(contacts->code, kWheelerProbeOwner);
  // The projectile's segment through the same mesh.
  const Point3 wheel = w->wheels[0];
  // The first vehicle goes, so that its wheel probes cannot touch the mesh while the projectile is
  // tested. The list is then emptied to drop its last contact.
  taskKill(&w->task);
  Frame();
  contacts = nullptr;
  const Point3 from{wheel.x, 30, wheel.z}, to{wheel.x, -20, wheel.z};
  // The second vehicle only serves as the projectile's owner and stands far from the mesh.
  EnemyWheeler* v = Shown({0, 0, -100});
  enemyKind10ProjectileCreate(v, &from, &to);
  bool seen63 = false;
  for (int i = 0; i < 14 && !seen63; ++i) {
    Frame();
    // The whole list is searched, since the projectile's contact need not be the first.
    for (const ContactRecord* c = contacts; c; c = c->next) seen63 |= c->code == kEnemyBlastProbeOwner;
  }
  EXPECT_TRUE(seen63);
  // The callback is removed before the mesh is freed, because it would otherwise enter the freed
  // model in a later frame.
  tasktest::OnExec().erase(1300);
  collisionFreeMeshModel(mesh);
}

// ---- The gunner.

TEST_F(Kind10Test, TheGunnerComesOutWithin160FiresSixShotsAndClimbsBackIn) {
  EnemyWheeler* w = Shown({100, 0, 50}, 0);
  MovePlayerTracked({100, 0, 300});
  Step();
  EXPECT_EQ(w->gunner, nullptr);
  // Within 160 of the vehicle, and within 150 (x-z) of the hatch for the bursts.
  MovePlayerTracked({100, 0, 180});
  // Each value holds the frame at which a stage was first seen, with -1 meaning not yet, so that
  // order and distance in frames can be checked after the loop.
  int out = -1, shown = -1, aiming = -1, firstShot = -1, leaving = -1, gone = -1;
  std::vector<int> shots;
  std::vector<s16> types;
  std::set<TaskRecord*> seen;
  EnemyGunner* g = nullptr;
  for (int frame = 0; frame < 600 && gone < 0; ++frame) {
    Step();
    // The pointer is remembered because the vehicle drops its own when the gunner is gone. The
    // loop ends in that same frame.
    if (!g && w->gunner) {
      g = w->gunner;
      out = frame;
      EXPECT_TRUE(w->member.flags & kWheelerGunnerOut);
    }
    if (g && shown < 0 && !(g->flags & kGunnerNotShown)) {
      shown = frame;
      EXPECT_TRUE(w->hatchRequest == 9 || w->hatchRequest == 10) << "the hatch opened first";
    }
    if (g && aiming < 0 && g->state == 2) aiming = frame;
    if (g && leaving < 0 && g->state == 4) leaving = frame;
    if (out >= 0 && !w->gunner) gone = frame;
    std::set<TaskRecord*> now;
    for (TaskRecord* t = host_->child; t; t = t->next) {
      // The host's children are of many sorts, so they are sorted out by function before the cast.
      // Sight probes are shots too, but do not count as fired.
      if (t->exec != enemyShotExec) continue;
      now.insert(t);
      const auto* s = reinterpret_cast<const EnemyShot*>(t);
      if (seen.count(t) || s->type == kShotProbe) continue;
      shots.push_back(frame);
      types.push_back(s->type);
      if (firstShot < 0) firstShot = frame;
    }
    // The set is replaced, not added to. A new shot may reuse the memory of an ended one, and
    // would be missed if old addresses were kept.
    seen = now;
    // Once the bursts are over, the player steps back out of reach.
    if (shots.size() == 6 && frame > shots.back() + 2) MovePlayerTracked({100, 0, 400});
  }
  ASSERT_GE(out, 0);
  ASSERT_GE(shown, out);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(firstShot - aiming, kGunnerParams.burstPause + 1) << "the burst pause, then the fire state's first frame";
  // The gap between shots follows from the length of the gunner's second motion, plus three
  // frames.
  const s32 held = kit::WheelerBlockSpec().gunnerFrames[1] + 3;
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], held) << i;
  for (s16 t : types) EXPECT_EQ(t, kShotAimed) << "a clear line and a targetable player";
  ASSERT_GE(leaving, 0);
  EXPECT_GE(gone, leaving);
  EXPECT_EQ(w->hatchRequest, 11) << "the hatch closes after the gunner climbed in";
  // Twelve steps give the closing motion time to end. Only then are the hatch request and the
  // gunner flag clear, which has to happen before another gunner can come out.
  for (int i = 0; i < 12; ++i) Step();
  EXPECT_EQ(w->hatchRequest, kWheelerHatchNone);
  EXPECT_FALSE(w->member.flags & kWheelerGunnerOut);
  // The player back near: a new gunner.
  MovePlayerTracked({100, 0, 180});
  Step();
  Step();
  EXPECT_NE(w->gunner, nullptr);
}

TEST_F(Kind10Test, AGunnerWithoutAPlayerWithin150LeavesAfter150FramesAlive) {
  EnemyWheeler* w = Shown({100, 0, 50}, 0);
  // The place lies between two limits: 157 in space is within the 160 that brings the gunner out,
  // while 152 on the ground is beyond the 150 needed for a burst. The gunner therefore waits
  // without firing.
  MovePlayerTracked({100, 40, 202});  // 3D 157 from the vehicle; x-z 152 from it
  Step();
  ASSERT_NE(w->gunner, nullptr);
  EnemyGunner* g = w->gunner;
  // Counting starts at 1 for the step that made the gunner.
  int frames = 1;
  while (g->state != 4 && frames < 400) {
    Step();
    ++frames;
  }
  ASSERT_EQ(g->state, 4);
  EXPECT_GE(g->framesAlive, kGunnerLeaveFrames);
  EXPECT_LE(g->framesAlive, kGunnerLeaveFrames + 2);
  // No burst was fired, so leaving must clear the count itself. A gunner with bursts left could
  // otherwise go on firing.
  EXPECT_EQ(g->burstsLeft, 0);
}

TEST_F(Kind10Test, ABlockedSightLineOrAnUntargetablePlayerMakesTheShotsMiss) {
  struct Case {
    const char* what;
    Point3 player;
    bool untargetable;
  };
  const Case cases[] = {
      {"the wall at z 90 in the way", {150, 5, 170}, false},
      {"the player dodging", {100, 5, 180}, true},
  };
  for (const Case& c : cases) {
    Shown({150, 0, 50}, 0);
    MovePlayerTracked(c.player);
    // The mode and the countdown together make the player untargetable. Both are written for each
    // case, so nothing carries over from the one before.
    player_->modeNumber = c.untargetable ? 1 : 0;
    player_->trickCountdown = c.untargetable ? 100 : 0;
    std::vector<s16> types;
    std::set<TaskRecord*> seen;
    for (int frame = 0; frame < 300 && types.size() < 2; ++frame) {
      Step();
      std::set<TaskRecord*> now;
      for (TaskRecord* t = host_->child; t; t = t->next) {
        if (t->exec != enemyShotExec) continue;
        now.insert(t);
        const auto* s = reinterpret_cast<const EnemyShot*>(t);
        if (!seen.count(t) && s->type != kShotProbe) types.push_back(s->type);
      }
      seen = now;
    }
    // Without this check the loop below would pass with no shots at all.
    ASSERT_FALSE(types.empty()) << c.what;
    for (s16 t : types) EXPECT_EQ(t, kShotNearMiss) << c.what;
    taskKill(&record_->task);
    Frame();
  }
}

// ---- Kind 30.

TEST_F(Kind10Test, Kind30MakesOneVehicleLessThanItsCountAtTheEntriesTurnedHalfRound) {
  // Entry 0 is the record's own, so counts of 0 and 1 make no vehicle, 2 makes one and 4 makes
  // three. The count of 0 shows that taking one off does not run below zero.
  for (s32 count : {0, 1, 2, 4}) {
    Standing(count);
    const auto v = Vehicles();
    ASSERT_EQ(v.size(), size_t(count > 1 ? count - 1 : 0)) << count;
    const auto* e = ImagePtr<WheelerPlacementEntry>(kEntriesAt);
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i]->member.position.x, e[i + 1].position.x) << count << " " << i;
      EXPECT_EQ(v[i]->member.targetPoint.z, e[i + 1].position.z) << count << " " << i;
      // Both sides are folded to 16 bits, as adding half a turn may go past the range: entry 1's
      // 0x1000 becomes 0x9000, which reads as -0x7000.
      EXPECT_EQ(Yaw16(v[i]->angles[1]), Yaw16(e[i + 1].angles[1] + 0x8000)) << count << " " << i;
      EXPECT_EQ(v[i]->memberIndex, s32(i));
      EXPECT_EQ(v[i]->task.exec, enemyKind30Exec);
    }
    // The brain and the controller exist even when there are no vehicles, so they are looked for
    // at every count.
    const auto* brain = ChildrenOf<EnemyWatchBrain>(&record_->task, enemyWatchBrainExec).at(0);
    EXPECT_EQ(brain->params, &kWheelerParams);
    EXPECT_EQ(brain->riderCount, 0);
    EXPECT_EQ(ChildrenOf<EnemySquadWave>(&record_->task, enemySquadWaveExec).size(), 1u);
    taskKill(&record_->task);
    Frame();
  }
  // Entries that run past the image are not followed.
  kit::RecordedReports().Clear();
  record_ = MakeRecord({100, 0, 40}, 0, 0, 30);
  // The count of a million makes the entries reach past the image. The placement is refused as a
  // whole, so not even the entries that would fit become vehicles.
  placement_ = EnemyPlacement{30, 4, nearTrigger_, 1000000, ImagePtr<void>(kEntriesAt)};
  enemyCreateKind30(record_, &placement_);
  EXPECT_TRUE(Vehicles().empty());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kind-30 placement entries inside the console-memory image"));
}

TEST_F(Kind10Test, AKind30VehicleFirstShowsAfterHavingBeenOutOfView) {
  Standing(2);
  EnemyWheeler* w = Vehicles().at(0);
  Frame();
  EXPECT_EQ(w->state, 2);
  EXPECT_TRUE(w->member.flags & kWheelerNotShown);
  // Calls the display with the view matrix set so that the vehicle is at the given depth: 50 is in
  // view, 2000 is not. The matrix is pushed and popped so that the calls do not add up.
  const auto display = [&](float depth) {
    kpPushMatrix(nullptr);
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, 0.0f, depth);
    enemyKind30Display(&w->task);
    kpPopMatrix(1);
  };
  // In view while not yet shown: it stays hidden.
  display(50.0f);
  EXPECT_TRUE(w->member.flags & kWheelerNotShown);
  EXPECT_FALSE(w->member.flags & kWheelerOutOfView);
  // Out of view once: shown from then on, at its place.
  display(2000.0f);
  EXPECT_FALSE(w->member.flags & kWheelerNotShown);
  // A standing vehicle counts as being at its place from the moment it is shown, without having
  // driven there.
  EXPECT_TRUE(w->member.flags & kWheelerAtPlace);
  EXPECT_TRUE(w->member.flags & kWheelerOutOfView);
  display(50.0f);
  EXPECT_FALSE(w->member.flags & kWheelerOutOfView);
  EXPECT_FALSE(w->member.flags & kWheelerNotShown);
}

TEST_F(Kind10Test, OnlyAKind10VehicleStillWaitingEndsOnTheRetireFlag) {
  struct Case {
    const char* what;
    bool standing;
    s16 state;
    bool ends;
  };
  const Case cases[] = {
      {"kind 10 waiting for its trigger", false, 1, true},
      {"kind 10 driving", false, 2, false},
      {"kind 30 standing", true, 2, false},
      {"kind 30 launching", true, 4, false},
  };
  for (const Case& c : cases) {
    if (c.standing)
      Standing(2);
    else
      Squad(1);
    EnemyWheeler* w = Vehicles().at(0);
    // States are forced by hand. Motion 7 is set both as playing and as requested, so the
    // launching state finds its launch motion under way and has no other reason to change.
    w->state = c.state;
    w->motionState = w->motionRequest = 7;
    // The flags are replaced as a whole, and the waiting bit is added only in the waiting state,
    // to which it belongs.
    w->member.flags = kWheelerRetire | (c.state == 1 ? kWheelerWaiting : 0u);
    if (c.standing)
      enemyKind30State(w);
    else
      enemyKind10State(w);
    // The masked flag is turned into a truth value before being compared with the expected one.
    EXPECT_EQ((w->member.flags & kWheelerEnded) != 0, c.ends) << c.what;
    taskKill(&record_->task);
    Frame();
  }
}

// ---- The motion controller.

TEST_F(Kind10Test, EachMotionStateTakesItsBaseAndShakeAndFollowsOnAsRequested) {
  struct Case {
    s16 state;
    s32 turnSide;
    float speed;
    s32 base;
    bool shake;
    s16 next;  // the request once the base motion ended (or at once for the loops' tests)
  };
  // The turn states 4, 5 and 6 pick motions 12 to 14 on side 1 and 15 to 17 on side 0. Speed
  // decides the way out of the loops: state 0 goes on to 1 once the vehicle moves, and state 2
  // returns to 0 when it stands.
  const Case cases[] = {
      {0, 0, 0.0f, 18, false, 0}, {0, 0, 1.0f, 18, false, 1}, {1, 0, 1.0f, 7, true, 2},  {2, 0, 1.0f, 5, true, 2},
      {2, 0, 0.0f, 5, true, 0},   {3, 0, 0.0f, 11, true, 0},  {4, 1, 0.0f, 12, true, 5}, {4, 0, 0.0f, 15, true, 5},
      {5, 1, 0.0f, 13, true, 5},  {5, 0, 0.0f, 16, true, 5},  {6, 1, 0.0f, 14, true, 0}, {6, 0, 0.0f, 17, true, 0},
      {7, 0, 0.0f, 0, false, 0},
  };
  EnemyWheeler* w = Shown();
  for (const Case& c : cases) {
    // No request equals -1, so the update sees a change of state and starts the motion afresh.
    w->motionState = -1;
    w->motionRequest = c.state;
    w->turnSide = c.turnSide;
    w->speed = c.speed;
    w->direction = {0, 0, 1};
    enemyKind10MotionUpdate(w);
    EXPECT_EQ(w->motionState, c.state);
    EXPECT_EQ(w->baseMotion, enemyKind10Motion(c.base)) << "state " << c.state;
    EXPECT_EQ(w->shakeMotion, c.shake ? enemyKind10Motion(19) : nullptr) << "state " << c.state;
    // The loop ends as soon as another motion is requested. States 5 and 7 must use up all the
    // passes in the first case without changing, or in the second by falling back to 0.
    for (int i = 0; i < 12 && w->motionRequest == c.state; ++i) enemyKind10MotionUpdate(w);
    EXPECT_EQ(w->motionRequest, c.next) << "state " << c.state << " speed " << c.speed;
  }
  w->motionState = -1;
  w->motionRequest = 7;
  enemyKind10MotionUpdate(w);
  // A launch starts two effects at once, each with its own motion.
  EXPECT_EQ(w->effectMotionA, enemyKind10EffectMotion(0));
  EXPECT_EQ(w->effectMotionB, enemyKind10EffectMotion(1));
}

TEST_F(Kind10Test, TheShakeAlternatesFrames0And1OnlyWhileInView) {
  EnemyWheeler* w = Shown();
  w->motionRequest = 2;
  w->speed = 1.0f;
  w->direction = {0, 0, 1};
  std::vector<s32> toggles, yaws;
  for (int i = 0; i < 6; ++i) {
    // The toggle is noted before the update, so the list shows the frame each update is about to
    // use.
    toggles.push_back(w->shakeToggle);
    enemyKind10MotionUpdate(w);
  }
  EXPECT_EQ(toggles, (std::vector<s32>{0, 1, 0, 1, 0, 1}));
  // The pose carries the shake's frame: M19's root yaw at frame 0 or 1.
  EXPECT_EQ(RootYaw(w->workMotion), kit::WheelerRootYaw(19, 1 - w->shakeToggle));
  w->member.flags |= kWheelerOutOfView;
  const s32 t = w->shakeToggle;
  enemyKind10MotionUpdate(w);
  enemyKind10MotionUpdate(w);
  EXPECT_EQ(w->shakeToggle, t);
}

TEST_F(Kind10Test, TheHatchOpensThrough9To10AndClosesThrough11To8) {
  EnemyWheeler* w = Shown();
  w->hatchRequest = 9;
  // The start mark is cleared together with each new request. With it still set, the update would
  // carry on with the old motion.
  w->hatchStarted = 0;
  enemyKind10MotionUpdate(w);
  EXPECT_EQ(w->hatchMotion, enemyKind10Motion(8));
  int frames = 0;
  while (w->hatchRequest == 9 && frames < 30) {
    enemyKind10MotionUpdate(w);
    ++frames;
  }
  EXPECT_EQ(w->hatchRequest, 10);
  EXPECT_EQ(frames, spec_.frames[8]) << "the frames after the first, the last step ending it";
  enemyKind10MotionUpdate(w);
  EXPECT_EQ(w->hatchMotion, enemyKind10Motion(9));
  // Twenty updates are meant to outlast the open motion, showing that it repeats and does not go
  // on to closing by itself.
  for (int i = 0; i < 20; ++i) enemyKind10MotionUpdate(w);
  EXPECT_EQ(w->hatchRequest, 10) << "the open hatch loops";
  w->hatchRequest = 11;
  w->hatchStarted = 0;
  enemyKind10MotionUpdate(w);
  EXPECT_EQ(w->hatchMotion, enemyKind10Motion(10));
  for (int i = 0; i < 20 && w->hatchRequest == 11; ++i) enemyKind10MotionUpdate(w);
  EXPECT_EQ(w->hatchRequest, kWheelerHatchNone);
  // With the closing done, no motion is left on the hatch, so the base pose alone decides its
  // place.
  EXPECT_EQ(w->hatchMotion, nullptr);
}

TEST_F(Kind10Test, TheLauncherOverlayFrameIsTheAngleOver24576UpTo1) {
  struct Case {
    s32 angle;
    s32 motion;
    float frame;
  };
  // The sign picks the motion, 2 for positive and 3 for negative angles, and the size over 24576
  // gives the frame. So 6144 gives 0.25, while -30000 goes past the end and is held at 1.
  const Case cases[] = {{12288, 2, 0.5f}, {-12288, 3, 0.5f}, {24576, 2, 1.0f}, {-30000, 3, 1.0f}, {6144, 2, 0.25f}};
  EnemyWheeler* w = Shown();
  // State and request agree and the motion is marked as started, so the update goes straight to
  // posing and does not start the state again.
  w->motionRequest = w->motionState = 3;
  w->motionStarted = 1;
  w->baseMotion = enemyKind10Motion(11);
  w->shakeMotion = nullptr;
  for (const Case& c : cases) {
    w->launcherAngle = c.angle;
    // The base frame is put back each time, so that the angle is the only thing that differs
    // between cases.
    w->baseFrame = 0.0f;
    enemyKind10MotionUpdate(w);
    // The overlay's root channel replaces the base's: its yaw at the fractional frame.
    EXPECT_NEAR(RootYaw(w->workMotion), kit::WheelerRootYaw(c.motion, 1) * c.frame, 2.0f) << c.angle;
  }
}

TEST_F(Kind10Test, EffectBFadesFromItsFrame39By0025AFrame) {
  EnemyWheeler* w = Shown();
  // The launch state is what starts the effects. This first update already moves them on by one
  // frame.
  w->motionState = -1;
  w->motionRequest = 7;
  enemyKind10MotionUpdate(w);
  std::vector<float> alpha;
  // The loop stops early once effect B has ended, so that no fade value is recorded after its
  // motion is gone.
  for (int i = 0; i < 49 && w->effectMotionB; ++i) {
    enemyKind10MotionUpdate(w);
    alpha.push_back(w->effectAlpha);
  }
  // The effects step in the frame they start: after update i of the loop effect B is at frame i + 2.
  ASSERT_GT(alpha.size(), 41u);
  for (size_t i = 0; i < 37; ++i) EXPECT_EQ(alpha[i], 0.0f) << i;
  // Entry 37 belongs to frame 39, the first to fade. Entry 39 belongs to frame 41, three steps
  // down, which gives -0.075.
  EXPECT_NEAR(alpha[37], -0.025f, 1e-6f);
  EXPECT_NEAR(alpha[39], -0.075f, 1e-6f);
  EXPECT_EQ(w->effectMotionA, nullptr) << "effect A (10 frames) ended long before";
}

// ---- The replay entries.

TEST_F(Kind10Test, TheVehicleEntryIsMadeWithin500CountsTheKindAndDrawsItsPoseOnReplay) {
  EnemyWheeler* w = Shown({100, 0, 50}, 0);
  // The count is shared by the whole program, so only differences from this value are checked.
  const s32 before = enemyLiveCounts()[10];
  // The player is 550 from the vehicle, just past the limit, and then 250, well within it.
  MovePlayer({100, 0, 600});
  Frame();
  EXPECT_EQ(enemyLiveCounts()[10], before) << "beyond 500: no entry";
  MovePlayer({100, 0, 300});
  Frame();
  EXPECT_EQ(enemyLiveCounts()[10], before + 1) << "one entry, counting the kind";
  Frame();
  // The count follows the entries and not the vehicles: one vehicle adds one for each frame it is
  // recorded in.
  EXPECT_EQ(enemyLiveCounts()[10], before + 2);
  // The entries are released with the history: the kind is counted down again.
  taskKill(&w->task);
  MovePlayer({100, 0, 600});
  // Entries last as long as the history, so it has to run through completely, with two frames to
  // spare, before the last one is released.
  for (int i = 0; i < kTaskHistoryFrames + 2; ++i) Frame();
  EXPECT_EQ(enemyLiveCounts()[10], before);
}

}  // namespace

namespace {

// The replay draw of the vehicle's entry on the recording queue: the stored pose of the vehicle tree and
// the launch effects at their stored frames.
class Kind10EntryDrawTest : public enemytest::EntryDrawTest {
 protected:
  void SetUp() override {
    EntryDrawTest::SetUp();
    // The block is written and relocated from base 0 here as well, as this fixture does not share
    // the set-up of Kind10Test.
    enemyKind10SlotsReset();
    kit::WriteWheelerBlock(0);
  }
  void TearDown() override {
    enemyKind10SlotsReset();
    EntryDrawTest::TearDown();
  }
};

TEST_F(Kind10EntryDrawTest, TheStoredPoseAndTheLaunchEffectsReachTheQueueOnlyInFront) {
  // The strips differ in length, so the sizes found in the queue tell which models were drawn: 5
  // for the body, 3 and 4 for the effects.
  const auto body = Strip(5), effectA = Strip(3), effectB = Strip(4);
  enemyKind10Tree(0)->model = const_cast<ChunkModel*>(body->model());
  enemyKind10Tree(5)->model = const_cast<ChunkModel*>(effectA->model());
  enemyKind10Tree(6)->model = const_cast<ChunkModel*>(effectB->model());
  ZbMotion* work = zbCreateMotionWork(enemyKind10Tree(0), enemyKind10Motion(5), 1);
  ASSERT_NE(work, nullptr);
  zbMotionWorkCopyFrame(enemyKind10Tree(0), work, 0, enemyKind10Motion(5), 2);
  // One buffer holds the general display entry with the vehicle's part directly behind it, which
  // is where the draw and release functions look for it.
  std::vector<u8> bytes(sizeof(DisplayEntry) + sizeof(WheelerPoseEntry), 0);
  auto* entry = reinterpret_cast<DisplayEntry*>(bytes.data());
  kpUnitMatrix(&entry->matrix);
  auto* e = reinterpret_cast<WheelerPoseEntry*>(entry + 1);
  e->pose = zbCreatePose(enemyKind10Tree(0), work);
  ASSERT_NE(e->pose, nullptr);
  // A frame of -1 marks an effect that is not playing, so the first draw must show the body alone.
  e->effectFrameA = e->effectFrameB = -1.0f;
  e->kind = 10;
  kpTranslate(nullptr, 0.0f, 0.0f, 100.0f);
  EXPECT_EQ(Sizes(Drawn([&] { enemyKind10PoseEntryDraw(entry); })), (std::vector<size_t>{5}));
  e->effectFrameA = 2.0f;
  e->effectFrameB = 3.0f;
  e->launchPoint = {0.0f, 0.0f, 10.0f};
  EXPECT_EQ(Sizes(Drawn([&] { enemyKind10PoseEntryDraw(entry); })), (std::vector<size_t>{3, 4, 5}));
  // Behind the view nothing is drawn.
  kpTranslate(nullptr, 0.0f, 0.0f, -300.0f);
  // Translations add up, so the view is now at 100 - 300 = -200, and even the effects still set
  // must be left out.
  EXPECT_TRUE(Drawn([&] { enemyKind10PoseEntryDraw(entry); }).empty());
  // The count is read just before the release, which takes one off but must stop at 0. No
  // recording raised it for this hand-made entry.
  const s32 before = enemyLiveCounts()[10];
  enemyKind10PoseEntryRelease(entry);
  // The release frees the pose and clears the pointer, so the test must not free it again. The
  // work motion is still the test's own.
  EXPECT_EQ(e->pose, nullptr);
  EXPECT_EQ(enemyLiveCounts()[10], before > 0 ? before - 1 : 0);
  dvMemFree(work);
  // The strips end with this function, so the trees in the shared block must let go of their
  // models before then.
  enemyKind10Tree(0)->model = enemyKind10Tree(5)->model = enemyKind10Tree(6)->model = nullptr;
}

}  // namespace
