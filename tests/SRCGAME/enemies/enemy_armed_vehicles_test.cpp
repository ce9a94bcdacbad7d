// Kinds 13, 15 and 32 on the brains' stage (its floor at y 0 and the wall at z 90) with the kit's blocks
// of both kinds in data slots 2 and 3: the missile and shooting tests and the drive blend as tables, the
// choice of the next point, the gun's bursts against the route guide's lock, the painted vehicle's run to
// the exit with its crash, explosion and wreck, the wreck counter with its achievement, short paths, and
// the missiles' time-out and bursts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "FRAMEWORK/leaderboard.h"
#include "SRCGAME/enemies/enemyArmedVehicles.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "brains_fixture.h"
#include "kit/armed_vehicle_writer.h"
#include "kit/fuzz_regressions.h"
#include "kit/store_fixture.h"

namespace enemytest {
namespace {

constexpr u32 kPathAt = 0x20430000;
s32 g_locked = 0;
s32 Locked() { return g_locked; }
s32 g_counter = 0;
s32 CounterAdd(s32 n) {
  EXPECT_EQ(n, 0);
  if (g_counter < 255) ++g_counter;
  return g_counter;
}

class ArmedVehicleTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    kit::WriteArmedVehicleBlock(0, 0x62000);
    kit::WriteArmedVehicleBlock(1, 0x93000);
    g_locked = 0;
    g_counter = 0;
    enemyHooks().routeGuideLocked = Locked;
    frontEndServices().saveRecordCounterAdd = CounterAdd;
  }
  void TearDown() override {
    frontEndServices().saveRecordCounterAdd = nullptr;
    BrainTest::TearDown();
    enemyKind13SlotsReset();
  }
  // A vehicle of the kind on the loop; the record fires its trigger at once.
  EnemyKind13Body* Vehicle(s32 kind, const std::vector<kit::ArmedPoint>& loop, u32 pathAt = kPathAt) {
    const EnemyKind13PathPoint* points = kit::WriteArmedPath(pathAt, loop);
    EnemyRecord* r = MakeRecord(loop.empty() ? Point3{0, 0, 0} : loop[0].position, 0, 0, kind);
    placement_ = {kind, 4, 0, static_cast<s32>(loop.size()), points};
    enemyCreateKind13(r, &placement_);
    for (TaskRecord* c = r->task.child; c; c = c->next)
      if (c->exec == enemyKind13Exec) return reinterpret_cast<EnemyKind13Body*>(c);
    return nullptr;
  }
  // The square loop of the tests: (0, 0, 0), (200, 0, 0), (200, 0, -150), (0, 0, -150).
  static std::vector<kit::ArmedPoint> Square(u16 flags = 0) {
    return {{{0, 0, 0}, 2.0f, flags},
            {{200, 0, 0}, 2.0f, flags},
            {{200, 0, -150}, 2.0f, flags},
            {{0, 0, -150}, 2.0f, flags}};
  }
  std::vector<TaskRecord*> Under(TaskRecord* parent, TaskCallback exec) const {
    std::vector<TaskRecord*> out;
    for (TaskRecord* c = parent->child; c; c = c->next)
      if (c->exec == exec && !(c->flags & kTaskKill)) out.push_back(c);
    return out;
  }
  size_t Shots() const {
    size_t n = 0;
    for (TaskRecord* t : Under(host_, enemyShotExec))
      if (reinterpret_cast<EnemyShot*>(t)->type != kShotProbe) ++n;
    return n;
  }
  // Ready to run: set up, woken, on its way to point 1.
  void Start(EnemyKind13Body* b) {
    Frames(3);
    ASSERT_EQ(b->state, 3);
  }

  EnemyPlacement placement_{};
};

TEST_F(ArmedVehicleTest, BothKindsDataAreRelocatedIntoTheirRows) {
  for (s32 v = 0; v < 2; ++v) {
    const u32 slot = ImageAddress(kEnemyDataBase + (v ? 0x93000 : 0x62000));
    EXPECT_EQ(enemyKind13Slots(v)->trees[0], slot + kind13layout::TreeAt(0));
    EXPECT_EQ(enemyKind13Slots(v)->wreckMotions[1], slot + kind13layout::WreckMotionAt(1));
    ASSERT_NE(enemyKind13BodyMotion(v, 6), nullptr);
    EXPECT_EQ(enemyKind13WreckMotion(v, 0)->frameCount, 64);
    EnemyKindData* row = enemyKindDataRow(v ? 15 : 13);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(*row->model, enemyKind13Tree(v, 0));
    EXPECT_EQ(*row->shadow, enemyKind13Tree(v, 4));
  }
}

TEST_F(ArmedVehicleTest, TheSetUpStartsOnPointZeroTowardPointOne) {
  auto loop = Square();
  loop[0].flags = kPointShoot | kPointMissiles;
  loop[0].speed = 1.5f;
  EnemyKind13Body* b = Vehicle(13, loop);
  ASSERT_NE(b, nullptr);
  EnemyRecord* r = b->record;
  Frame();
  EXPECT_EQ(b->target, 1);
  EXPECT_FLOAT_EQ(r->speed, 1.5f);
  EXPECT_EQ(r->flags & (kArmedMayJump | kArmedMayShoot | kArmedMayFire), kArmedMayShoot | kArmedMayFire);
  EXPECT_EQ(static_cast<s16>(r->angles[1]), 0x4000) << "facing +x, toward point 1";
  Frames(2);
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(r->flags & (kArmedHidden | kArmedDormant), 0u);
  const float x = r->position.x;
  Frames(10);
  EXPECT_GT(r->position.x, x + 10.0f);
}

// The set-up reads points 0 and 1: a shorter path (loaded data) finishes the record at once; points that
// lie outside the image are not read.
TEST_F(ArmedVehicleTest, APathOfFewerThanTwoPointsFinishesTheRecord) {
  for (size_t n : {size_t{0}, size_t{1}}) {
    auto loop = Square();
    loop.resize(n);
    EnemyKind13Body* b = Vehicle(15, loop);
    ASSERT_NE(b, nullptr);
    EnemyRecord* r = b->record;
    const TaskId id = r->task.id;
    Frame();
    EXPECT_TRUE(r->flags & kEnemyFinished) << n;
    Frame();
    EXPECT_NE(taskGet(id), &r->task) << "the record is gone";
  }
  // A count beyond the image: only the points inside are taken.
  const u32 last = 0x20FFFFFFu - 2 * sizeof(EnemyKind13PathPoint) + 1;
  kit::WriteArmedPath(last, {{{0, 0, 0}, 2.0f, 0}, {{100, 0, 0}, 2.0f, 0}});
  EnemyRecord* r = MakeRecord({0, 0, 0}, 0, 0, 13);
  placement_ = {13, 4, 0, 1000, ImagePtr<EnemyKind13PathPoint>(last)};
  enemyCreateKind13(r, &placement_);
  auto* b = reinterpret_cast<EnemyKind13Body*>(Under(&r->task, enemyKind13Exec).at(0));
  EXPECT_LE(b->pointCount, 2);
}

// The fuzz input: point 1's target speed is not a number, which the braking plan turned into an integer.
// A point with a value that is not finite ends the path where it stands: here after point 0, which is too
// short a path, so the record finishes.
TEST_F(ArmedVehicleTest, APointWithANonFiniteValueEndsThePath) {
  const std::vector<unsigned char> input = kit::FuzzRegression("armed_path", "non-finite-target-speed-braking-frames");
  ASSERT_GE(input.size(), 2 + 5 * sizeof(EnemyKind13PathPoint));
  auto* points = ImagePtr<EnemyKind13PathPoint>(kPathAt);
  std::memcpy(points, input.data() + 2, 5 * sizeof(EnemyKind13PathPoint));
  ASSERT_TRUE(std::isnan(points[1].targetSpeed));
  EnemyRecord* r = MakeRecord({0, 0, 0}, 0, 0, 13);
  placement_ = {13, 4, 0, input[1], points};
  enemyCreateKind13(r, &placement_);
  auto* b = reinterpret_cast<EnemyKind13Body*>(Under(&r->task, enemyKind13Exec).at(0));
  EXPECT_EQ(b->pointCount, 1);
  Frame();
  EXPECT_TRUE(r->flags & kEnemyFinished);
  // Finite from point 1 on, the same loop is driven.
  points[1].targetSpeed = 2.0f;
  points[4].targetSpeed = 2.0f;
  EnemyRecord* r2 = MakeRecord({0, 0, 0}, 0, 0, 13);
  enemyCreateKind13(r2, &placement_);
  b = reinterpret_cast<EnemyKind13Body*>(Under(&r2->task, enemyKind13Exec).at(0));
  EXPECT_EQ(b->pointCount, 4);
  Frames(5);
  EXPECT_FALSE(r2->flags & kEnemyFinished);
}

// The fuzz input: a painted vehicle on a two-point loop leaves it at once for the exit and crashes; in the
// crash state it read the contacts of the probe made while leaving, long after the collision pass had
// freed them. The probe's list is kept only for the frame after it was registered (the one after that it is
// stale).
TEST_F(ArmedVehicleTest, ProbeContactsLastOnlyForTheFrameAfterTheirProbe) {
  const std::vector<unsigned char> input = kit::FuzzRegression("armed_path", "probe-contacts-of-an-unregistered-frame");
  ASSERT_GE(input.size(), 2 + 2 * sizeof(EnemyKind13PathPoint));
  auto* points = ImagePtr<EnemyKind13PathPoint>(kPathAt);
  std::memcpy(points, input.data() + 2, 2 * sizeof(EnemyKind13PathPoint));
  EnemyRecord* r = MakeRecord(points[0].position, 0, 0, 13);
  placement_ = {13, 4, 0, 2, points};
  enemyCreateKind13(r, &placement_);
  auto* b = reinterpret_cast<EnemyKind13Body*>(Under(&r->task, enemyKind13Exec).at(0));
  MovePlayer({points[0].position.x + 40.0f, points[0].position.y + 130.0f, points[0].position.z});
  s32 crashFrames = 0;
  for (s32 f = 0; f < 200 && b->state <= 16; ++f) {
    r->flags |= kArmedTagged;
    Frame();
    if (b->state == 16 && ++crashFrames > 2 && b->frame < 56.0f) {
      EXPECT_EQ(b->probeContacts, nullptr) << "frame " << f;
    }
  }
  EXPECT_GT(crashFrames, 2) << "the vehicle crashed";
}

TEST_F(ArmedVehicleTest, TheMissileTestAsATable) {
  struct Case {
    s32 kind;
    s32 locked;
    u32 set, clear;
    s16 cooldown;
    Point3 player;
    float trigger;  // kind 32's trigger radius
    bool passes;
  };
  const u32 may = kArmedMayFire;
  const Case cases[] = {
      {13, 0, may, 0, 0, {100, 0, 0}, kNever, true},
      {13, 1, may, 0, 0, {100, 0, 0}, kNever, false},  // the guide is locked
      {13, 0, 0, may, 0, {100, 0, 0}, kNever, false},  // no missiles from this point
      {13, 0, may | kArmedGunBusy, 0, 0, {100, 0, 0}, kNever, false},
      {13, 0, may | kArmedTagged, 0, 0, {100, 0, 0}, kNever, false},
      {13, 0, may, 0, 5, {100, 0, 0}, kNever, false},  // cooling down
      {15, 0, may, 0, 0, {299, 0, 0}, kNever, true},
      {15, 0, may, 0, 0, {301, 0, 0}, kNever, false},  // out of range
      {32, 0, may, 0, 0, {100, 121, 0}, kAlways, true},
      {32, 0, may, 0, 0, {100, 119, 0}, kAlways, false},  // not above y 120
      {32, 0, may, 0, 0, {100, 121, 0}, kNever, false},   // its trigger does not fire
      {32, 0, may, 0, 0, {1000, 130, 0}, kAlways, true},  // no range for kind 32
  };
  EnemyKind13Body* b = Vehicle(13, Square());
  EnemyRecord* r = b->record;
  Frame();
  for (const Case& c : cases) {
    b->variant = static_cast<s16>(c.kind == 32 ? kArmedVariant32 : c.kind == 15 ? kArmedVariant15 : 0);
    r->position = {0, 0, 0};
    g_locked = c.locked;
    r->flags = (r->flags & ~(may | kArmedGunBusy | kArmedTagged | c.clear)) | c.set;
    b->cooldown = c.cooldown;
    r->triggerMode = 4;
    r->triggerData = kit::WriteEnemyTriggerData(kBrainTriggerAt + 32, &c.trigger, 4);
    MovePlayer(c.player);
    EXPECT_EQ(enemyKind13MissileTest(b) != 0, c.passes)
        << c.kind << " locked " << c.locked << " flags " << std::hex << c.set << std::dec << " cool " << c.cooldown
        << " player " << c.player.x << "," << c.player.y;
  }
}

TEST_F(ArmedVehicleTest, TheShootingTestAsATable) {
  struct Case {
    s32 locked;
    u32 flags;
    Point3 player;
    bool passes;
  };
  const Case cases[] = {
      {0, kArmedMayShoot, {0, 0, 50}, true},
      {1, kArmedMayShoot, {0, 0, 50}, false},
      {0, 0, {0, 0, 50}, false},
      {0, kArmedMayShoot | kArmedTagged, {0, 0, 50}, false},
      {0, kArmedMayShoot, {0, 0, 101}, false},
      {0, kArmedMayShoot, {0, 0, -50}, false},  // behind
      {0, kArmedMayShoot, {60, 0, 60}, true},
  };
  EnemyKind13Body* b = Vehicle(13, Square());
  EnemyRecord* r = b->record;
  Frame();
  for (const Case& c : cases) {
    r->position = {0, 0, 0};
    r->angles[1] = 0;  // facing +z
    g_locked = c.locked;
    r->flags = (r->flags & ~(kArmedMayShoot | kArmedTagged)) | c.flags;
    MovePlayer(c.player);
    EXPECT_EQ(enemyKind13ShootTest(b) != 0, c.passes) << c.locked << " " << c.flags << " " << c.player.z;
  }
}

TEST_F(ArmedVehicleTest, TheDriveBlendBySpeed) {
  const struct { float speed, weight; } cases[] = {{0.0f, 0.0f}, {1.0f, 0.432f}, {2.3148148f, 1.0f}, {4.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(enemyKind13DriveBlend(c.speed), c.weight, 1e-4f) << c.speed;
}

// On arrival the direction heads the shorter way round toward the point nearest the player, passing over
// exits and skipped points; nearest the current point, the vehicle stops to face the player, turning the
// way of the player's side.
TEST_F(ArmedVehicleTest, TheNextPointHeadsTowardThePlayer) {
  struct Case {
    Point3 player;
    s32 current;
    u16 skip;  // point made skipped
    s32 direction;
    s32 next;
    bool face;
  };
  const Case cases[] = {
      {{200, 0, -160}, 1, 0, 1, 2, false},  // nearest is point 2: forwards (150 against 550)
      {{-10, 0, -20}, 1, 0, -1, 0, false},  // nearest is point 0: backwards (200 against 500)
      {{210, 0, -160}, 0, 1, 1, 2, false},  // point 2 forwards, the skipped point 1 passed over
      {{210, 0, -20}, 1, 0, 1, 2, true},    // nearest the current point, on the next point's side
      {{210, 0, 20}, 1, 0, -1, 0, true},    // nearest the current point, on the other side
  };
  for (const Case& c : cases) {
    auto loop = Square();
    if (c.skip) loop[c.skip].flags = kPointSkipped;
    EnemyKind13Body* b = Vehicle(13, loop);
    EnemyRecord* r = b->record;
    Frame();
    r->flags &= ~(kEnemyDormant | kArmedStopAndFace);
    r->position = loop[static_cast<size_t>(c.current)].position;
    r->angles[1] = 0x4000;  // facing +x
    b->target = c.current;
    MovePlayer(c.player);
    enemyKind13NextPoint(b);
    EXPECT_EQ(b->direction, c.direction) << c.player.x << "," << c.player.z << " from " << c.current;
    EXPECT_EQ(b->target, c.next) << c.player.x << "," << c.player.z << " from " << c.current;
    EXPECT_EQ((r->flags & kArmedStopAndFace) != 0, c.face);
  }
  // A dormant (or jumping) vehicle keeps its direction.
  EnemyKind13Body* b = Vehicle(13, Square());
  Frame();
  b->record->flags |= kEnemyDormant;
  b->direction = 1;
  b->target = 1;
  MovePlayer({-10, 0, -160});
  enemyKind13NextPoint(b);
  EXPECT_EQ(b->direction, 1);
  EXPECT_EQ(b->target, 2);
}

// A burst never starts while the guide is locked, fires five shots three frames apart after the wind-up
// and stops at once when the guide locks.
TEST_F(ArmedVehicleTest, BurstsStopAndWaitForTheRouteGuide) {
  EnemyKind13Body* b = Vehicle(13, Square(kPointShoot));
  EnemyRecord* r = b->record;
  Start(b);
  r->flags |= kArmedMayShoot;
  MovePlayer({r->position.x + 60.0f, 0, r->position.z});  // ahead, along +x
  g_locked = 1;
  for (s32 f = 0; f < 200; ++f) enemyKind13Gun(b);
  EXPECT_EQ(r->flags & kArmedGunBusy, 0u);
  EXPECT_EQ(Shots(), 0u);
  g_locked = 0;
  enemyKind13Gun(b);
  EXPECT_TRUE(r->flags & kArmedGunBusy);
  for (s32 f = 0; f < kKind13Gun.reload - 1; ++f) enemyKind13Gun(b);
  EXPECT_EQ(Shots(), 0u) << "the wind-up";
  enemyKind13Gun(b);
  EXPECT_EQ(Shots(), 1u);
  for (s32 f = 0; f < 3; ++f) enemyKind13Gun(b);
  EXPECT_EQ(Shots(), 2u);
  g_locked = 1;
  for (s32 f = 0; f < 20; ++f) enemyKind13Gun(b);
  EXPECT_EQ(Shots(), 2u) << "the burst stops at once";
  EXPECT_EQ(b->gunState, 2);
  EXPECT_EQ(r->flags & kArmedGunBusy, 0u) << "the shooting test fails while locked";
}

// Painted, the vehicle drives to the nearer exit, leaves the loop there, crashes and explodes, and stays as
// a burning wreck after its group is deleted; another vehicle of the group that is no wreck ends with it.
TEST_F(ArmedVehicleTest, APaintedVehicleCrashesAtTheNearerExitAndOutlivesItsGroup) {
  kit::StoreFixture store;
  store.Start();
  std::vector<kit::ArmedPoint> loop = {
      {{0, 0, 0}, 2.0f, 0},      {{200, 0, 0}, 2.0f, 0},  {{300, 0, -60}, 2.0f, kPointExit},
      {{200, 0, -150}, 2.0f, 0}, {{0, 0, -150}, 2.0f, 0}, {{-100, 0, -60}, 2.0f, kPointExit}};
  EnemyKind13Body* b = Vehicle(13, loop);
  EnemyKind13Body* other = Vehicle(13, Square(), kPathAt + 0x1000);
  EnemyRecord* r = b->record;
  EnemyRecord* otherRecord = other->record;
  Start(b);
  MovePlayer({100, 0, -400});
  r->flags |= kArmedTagged;
  bool toExit = false;
  for (s32 f = 0; f < 600 && b->state != 16; ++f) {
    Frame();
    toExit = toExit || b->state == 14 || b->state == 15;
    EXPECT_EQ(Shots(), 0u) << "a tagged vehicle does not shoot";
  }
  EXPECT_TRUE(toExit);
  ASSERT_EQ(b->state, 16);
  EXPECT_EQ(b->exitIndex, 2) << "exit 2 lies nearer from point 1";
  EXPECT_TRUE(r->flags & kArmedWreck);
  EXPECT_TRUE(r->flags & kArmedExitReached);
  EXPECT_EQ(b->target, 2);
  EXPECT_GT(r->position.x, 180.0f) << "it leaves the loop after point 1, toward the exit";
  EXPECT_EQ(b->bodySphere, nullptr);
  EXPECT_NE(b->wreckSpheres, nullptr);
  for (s32 f = 0; f < 400 && b->state != 18; ++f) Frame();
  ASSERT_EQ(b->state, 18);
  EXPECT_EQ(g_counter, 1);
  EXPECT_TRUE(group_->flags & kTaskKeepChildren);
  Frames(100);
  EXPECT_EQ(Under(&b->task, enemyBillboardExec).size(), 14u) << "fire billboards every 10 frames, 14 at most";
  // The group goes: the wreck stays, the other vehicle ends with it.
  const TaskId wreckId = r->task.id, otherId = otherRecord->task.id;
  taskKill(group_);
  Frames(3);
  EXPECT_EQ(taskGet(wreckId), &r->task);
  EXPECT_EQ(r->sprayTarget, nullptr);
  EXPECT_NE(taskGet(otherId), &otherRecord->task);
  Frames(20);
  EXPECT_EQ(b->state, 18);
  taskKill(&r->task);
  Frame();
}

// Every wreck raises the save record's counter 0; a count above 4 unlocks achievement 10; an empty counter
// entry counts nothing and unlocks nothing.
TEST_F(ArmedVehicleTest, TheFifthWreckUnlocksAchievement10) {
  kit::StoreFixture store;
  store.Start();
  EnemyKind13Body* b = Vehicle(13, Square());
  Frame();
  for (s32 n = 1; n <= 6; ++n) {
    enemyKind13BecomeWreck(b);
    EXPECT_EQ(g_counter, n);
    EXPECT_EQ(IsAchievementUnlocked(10), n >= 5) << n;
  }
}

TEST_F(ArmedVehicleTest, AnEmptyCounterEntryUnlocksNothing) {
  kit::StoreFixture store;
  store.Start();
  frontEndServices().saveRecordCounterAdd = nullptr;
  EnemyKind13Body* b = Vehicle(13, Square());
  Frame();
  for (s32 n = 0; n < 6; ++n) enemyKind13BecomeWreck(b);
  EXPECT_FALSE(IsAchievementUnlocked(10));
}

// A missile that hits nothing for 300 frames ends without a blast; one that flies into the wall bursts with
// the blast type of its kind (1 for kind 13, 2 for kind 15).
TEST_F(ArmedVehicleTest, MissilesTimeOutOrBurstByKind) {
  EnemyKind13Body* b = Vehicle(13, Square());
  Frame();
  MovePlayer({150, 400, -150});
  Point3 start{150, 400, -100}, target{150, 400, -150};
  EnemyKind13Missile* m = kind13MissileCreate(&b->task, &start, &target, 0);
  ASSERT_NE(m, nullptr);
  const TaskId id = m->task.id;
  s32 frames = 0;
  while (taskGet(id) == &m->task && !(m->task.flags & kTaskKill) && frames < 400) {
    Frame();
    ++frames;
  }
  EXPECT_GE(frames, 299);
  EXPECT_LE(frames, 302);
  EXPECT_TRUE(Under(host_, enemyBlastExec).empty());
  Frame();

  for (s32 variant : {0, 1}) {
    MovePlayer({150, 20, 250});  // behind the wall at z 90
    start = {150, 20, 40};
    target = {150, 20, 250};
    m = kind13MissileCreate(&b->task, &start, &target, variant);
    ASSERT_NE(m, nullptr);
    const TaskId mid = m->task.id;
    bool burst = false;
    std::vector<TaskRecord*> blasts;
    for (s32 f = 0; f < 60 && taskGet(mid) == &m->task && !burst; ++f) {
      Frame();
      if (taskGet(mid) == &m->task && m->state >= 3) {
        burst = true;
        blasts = Under(host_, enemyBlastExec);
      }
    }
    EXPECT_TRUE(burst) << variant;
    ASSERT_FALSE(blasts.empty()) << variant;
    const auto* blast = reinterpret_cast<EnemyBlast*>(blasts.back());
    EXPECT_EQ(blast->type, variant == 0 ? 1 : 2);
    EXPECT_NEAR(blast->position.z, 90.0f, 6.0f);
    for (TaskRecord* t : blasts) taskKill(t);
    Frames(40);
    EXPECT_NE(taskGet(mid), &m->task) << "gone 30 frames after the burst";
  }
}

// Missiles and fire billboards are the vehicle's children: they end with it.
TEST_F(ArmedVehicleTest, MissilesEndWithTheirVehicle) {
  EnemyKind13Body* b = Vehicle(13, Square());
  Frame();
  const Point3 start{0, 50, 0}, target{0, 50, 100};
  EnemyKind13Missile* m = kind13MissileCreate(&b->task, &start, &target, 0);
  const TaskId id = m->task.id;
  taskKill(&b->record->task);
  Frame();
  EXPECT_NE(taskGet(id), &m->task);
}

// The replay entry: a running vehicle within 500 of the player records one a frame (each holding the
// kind's data while it lives), none beyond; the entry's pose is freed with it.
TEST_F(ArmedVehicleTest, ARunningVehicleNearThePlayerRecordsAReplayEntryEachFrame) {
  const s32* live = enemyLiveCounts();
  EnemyKind13Body* b = Vehicle(13, Square());
  ASSERT_NE(b, nullptr);
  MovePlayer({50, 0, 50});
  Start(b);
  const s32 before = live[13];
  Frame();
  EXPECT_EQ(live[13], before + 1) << "one entry a frame, kept in the history";
  Frame();
  EXPECT_EQ(live[13], before + 2);
  MovePlayer({b->record->position.x + 600.0f, 0, 50});
  Frame();
  EXPECT_EQ(live[13], before + 2) << "beyond 500 no entry";
  taskDestroyAll();
  EXPECT_EQ(live[13], 0) << "the entries' poses and counts are given back with them";
}

}  // namespace
}  // namespace enemytest
