// Kind 17, the armed patroller, on the brains' stage (three boxes in a row, a floor with a wall) with its
// block written into data slot 0: the relocation, the volley's timeline and shot types, being painted,
// the knock table, the collision bands, walking the look points, and the motion controller.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpView.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyKind17.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/stages/stageState.h"
#include "brains_fixture.h"
#include "kit/patroller_writer.h"
#include "kit/store_fixture.h"

namespace {

using enemytest::BrainTest;

// An address inside the image, where Make writes the look points. It has to be there because a
// patroller does not follow points that lie outside the image.
constexpr u32 kLookPointsAt = 0x20430000;

s32 g_counter;
s32 g_counterCalls;
// Counts every call, but only index 2 advances the counter; another index gets 0 back. The result
// is the value after adding, and it stays at 255 once it gets there.
s32 CounterAdd(s32 n) {
  ++g_counterCalls;
  if (n != 2) return 0;
  if (g_counter < 255) ++g_counter;
  return g_counter;
}

// Holds one record, one placement and one look point table at a time. Tests with several cases
// therefore kill the record and run a frame before making the next patroller.
class Kind17Test : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    enemyKind17SlotsReset();
    kit::WritePatrollerBlock(0, spec_);
    enemyKindState(17)->slot = 0;
    g_counter = g_counterCalls = 0;
    frontEndServices().saveRecordCounterAdd = CounterAdd;
    // The view stands at z = -400 and looks towards -z, so the stage is behind it. The sniper's
    // fixture looks the other way, at the stage.
    Look({50, 20, -400}, {0, 0, -1});
  }
  void TearDown() override {
    // The services are shared beyond this test, so the entry is emptied again and later tests do
    // not count into this file's counters.
    frontEndServices().saveRecordCounterAdd = nullptr;
    enemyKind17SlotsReset();
    BrainTest::TearDown();
  }
  void Look(const Point3& from, const Vector3& direction) {
    ViewRecord* v = stageMainView();
    v->position = from;
    v->direction = direction;
    v->angle = 0x2000;
    // The cull cone follows from the three values above, so it is set after them.
    viewSetCullCone(v);
  }
  // A patroller whose placement holds the look points (the first is its start).
  EnemyPatroller* Make(const std::vector<Point3>& points, u32 trigger = 0) {
    // Every call writes to the same address, so the points of an earlier patroller are replaced.
    // The placement is a member because the creation is handed its address.
    auto* look = ImagePtr<EnemyLookPoint>(kLookPointsAt);
    for (size_t i = 0; i < points.size(); ++i) look[i] = EnemyLookPoint{points[i], 0};
    placement_ = EnemyPlacement{17, 4, 0, static_cast<s32>(points.size()), look};
    // Without look points the record still needs a place, and (50, 0, 50) is used. A trigger of 0
    // means nearTrigger_, so tests need not choose one.
    record_ = MakeRecord(points.empty() ? Point3{50, 0, 50} : points[0], 0, 1, 17);
    record_->triggerData = trigger ? trigger : nearTrigger_;
    enemyCreateKind17(record_, &placement_);
    for (TaskRecord* c = record_->task.child; c; c = c->next)
      if (c->exec == enemyPatrollerExec) return reinterpret_cast<EnemyPatroller*>(c);
    return nullptr;
  }
  // Made, shown and standing.
  EnemyPatroller* Shown(const Point3& at) {
    // The patroller gets its own place as its single look point, so it has nowhere to walk. Three
    // frames are enough for the hidden flag to be cleared.
    EnemyPatroller* e = Make({at});
    Frames(3);
    EXPECT_FALSE(record_->flags & kEnemyHidden);
    return e;
  }
  // Returns the tasks themselves rather than a count, so that a test can compare two frames and
  // pick out new shots. Shots already marked for killing are left out.
  std::set<TaskRecord*> Shots(s32 type) const {
    std::set<TaskRecord*> out;
    for (TaskRecord* c = host_->child; c; c = c->next)
      if (c->exec == enemyShotExec && !(c->flags & kTaskKill) && reinterpret_cast<EnemyShot*>(c)->type == type)
        out.insert(c);
    return out;
  }
  // Overwrites the latest track entry with the player's present position, 5 higher. Tests call it
  // before each frame so that the patroller aims at where the player now stands.
  void Track() {
    enemyPlayerTrack[enemyPlayerTrackIndex] = {player_->position.x, player_->position.y + 5.0f, player_->position.z};
  }
  static int Registered(const CollisionList<CollisionEntry>& list, TaskId owner) {
    int n = 0;
    for (s32 i = 0; i < list.size(); ++i)
      if (list.at(i).owner == owner) ++n;
    return n;
  }
  // -1 stands for no sound task, which cannot be mistaken for either of the cues 5 and 6 that the
  // volley test expects.
  static s32 CueOf(const SoundEffectTaskRecord* t) { return t ? t->soundNumber : -1; }

  kit::PatrollerBlockSpec spec_;
  EnemyPlacement placement_{};
  EnemyRecord* record_ = nullptr;
};

TEST_F(Kind17Test, TheBlockIsRelocatedIntoItsSlotAndFillsTheKindRow) {
  ObjectNode* tree = enemyKind17Tree(0);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(tree), ImageAddress(kEnemyDataBase + kPatrollerTreeOffsets[0]));
  for (s32 t = 1; t < 4; ++t)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind17Tree(t)), ImageAddress(kEnemyDataBase + kPatrollerTreeOffsets[t]));
  for (s32 m = 0; m < kPatrollerMotionCount; ++m) {
    ASSERT_NE(enemyKind17Motion(m), nullptr) << m;
    // The frame counts in the spec are compared with those read through the relocated motions,
    // which shows that each index leads to its own motion and not just to some address.
    EXPECT_EQ(enemyKind17Motion(m)->frameCount, spec_.frames[size_t(m)]) << m;
  }
  EnemyKindData* row = enemyKindDataRow(17);
  ASSERT_NE(row->model, nullptr);
  EXPECT_EQ(*row->model, tree);
  // This one call both writes and relocates, since the lookups below give addresses in the new
  // block with no further step.
  kit::WritePatrollerBlock(0x62000, spec_);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind17Tree(0)),
            ImageAddress(kEnemyDataBase + 0x62000 + kPatrollerTreeOffsets[0]));
  EXPECT_EQ(enemyKind17Motion(23)->frameCount, spec_.frames[23]);
}

// Event 6 gives the same id for arguments 0 and 3, and the other tested events give -1.
TEST_F(Kind17Test, SoundIds) {
  const struct {
    s32 event, argument, id;
  } cases[] = {{6, 0, 0x110007}, {6, 3, 0x110007}, {0, 0, -1}, {5, 1, -1}, {7, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(enemySoundIdKind17(c.event, c.argument), c.id) << c.event;
}

// The volley from its first frame: the clicks, their cues and gaps, and the lower state after them.
TEST_F(Kind17Test, AVolleyFiresSixShots53FramesApartThenThreeEmptyClicks) {
  MovePlayer({80, 0, 20});
  EnemyPatroller* e = Shown({50, 0, 20});
  ASSERT_NE(e, nullptr);
  // The patroller is put straight into state 7 with the alarm raised and the step count at 0, so
  // the frame count starts at the first frame of the volley and no chase comes before it.
  e->state = 7;
  record_->flags |= kEnemyAlarm;
  record_->stepCount = 0;
  int frame = 0;
  std::vector<int> at;
  std::vector<s32> cues;
  s32 left = 0;
  while (frame < 1000 && e->state != 9) {
    Track();
    Frame();
    ++frame;
    // The first sight of state 8 takes the loaded number of shots as the baseline. Without this,
    // the change from 0 to the full load would be recorded as a click.
    if (e->state == 8 && at.empty() && left == 0) left = e->shotsLeft;
    // State 9 is included because the last click may come in the same frame as the change to the
    // lowering state.
    if (e->shotsLeft != left && e->state >= 8) {
      at.push_back(frame);
      cues.push_back(CueOf(e->fire));
      left = e->shotsLeft;
    }
  }
  ASSERT_EQ(e->state, 9);
  ASSERT_EQ(at.size(), 9u);
  // The first click falls on frame 106 and the other eight follow at 53 frames each, which puts
  // the ninth at 530, well under the limit of 1000.
  EXPECT_EQ(at[0], 53 + 53) << "53 frames raising, then 53 to the first shot";
  for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 53) << i;
  for (size_t i = 0; i < cues.size(); ++i) EXPECT_EQ(cues[i], i < 6 ? 5 : 6) << i;
  // The count goes on below zero: six shots take it from 6 to 0 and the three empty clicks take it
  // to -3.
  EXPECT_EQ(e->shotsLeft, -3);
}

// The patroller stands at z = 50. A player at z = 10 is in clear sight, while one at z = 98 has
// the wall in between. The third case uses the clear line again, so its mode alone turns the hit
// into a miss.
TEST_F(Kind17Test, FromTheThirdShotAnAimingProbeDecidesTheShotType) {
  const struct {
    const char* what;
    Point3 player;
    s32 mode;
    s16 thirdType;
  } cases[] = {
      {"clear line, targetable", {150, 0, 10}, 0, 1},
      {"the wall blocks the probe", {150, 0, 98}, 0, 0},
      {"the player cannot be targeted", {150, 0, 10}, 7, 0},
  };
  for (const auto& c : cases) {
    MovePlayer(c.player);
    player_->modeNumber = 0;
    EnemyPatroller* e = Shown({150, 0, 50});
    ASSERT_NE(e, nullptr) << c.what;
    e->state = 7;
    record_->flags |= kEnemyAlarm;
    record_->stepCount = 0;
    std::vector<s16> types;
    std::vector<int> probesAtCount;
    // Shots left over from an earlier case are in these starting sets, so they are not taken for
    // new ones.
    std::set<TaskRecord*> before0 = Shots(0), before1 = Shots(1), before2 = Shots(2);
    for (int f = 0; f < 600 && types.size() < 4 && e->state >= 7; ++f) {
      // The mode changes when four shots are left, which is after the first two of the six. The
      // patroller thus begins each volley with the player targetable.
      if (e->state == 8 && e->shotsLeft <= 4) player_->modeNumber = c.mode;
      Track();
      Frame();
      // Type 2 is the probe and is noted with the step count at which it appeared; types 0 and 1
      // are real shots and are noted in the order fired.
      for (s16 type : {0, 1, 2}) {
        std::set<TaskRecord*> now = Shots(type);
        std::set<TaskRecord*>& before = type == 0 ? before0 : type == 1 ? before1 : before2;
        for (TaskRecord* t : now)
          if (!before.count(t)) {
            if (type == 2)
              probesAtCount.push_back(static_cast<int>(record_->stepCount));
            else
              types.push_back(type);
          }
        // The sets are brought up to date each frame, so a shot is recorded once, in the frame
        // where it first appears.
        before = now;
      }
    }
    ASSERT_EQ(types.size(), 4u) << c.what;
    EXPECT_EQ(types[0], 0) << c.what << ": no probe before the first shots";
    EXPECT_EQ(types[1], 0) << c.what;
    EXPECT_EQ(types[2], c.thirdType) << c.what;
    ASSERT_GE(probesAtCount.size(), 1u) << c.what;
    // The 45 is read after the frame that sent the probe. Against 53 frames between shots, that
    // leaves the probe a few frames to answer before the third shot.
    EXPECT_EQ(probesAtCount[0], 45) << c.what << ": the probe when the count passes 45";
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind17Test, PaintingCountsOncePerRecordAndTheFifthUnlocksAchievement18) {
  kit::StoreFixture store;
  store.Start();
  SprayTarget done{};
  done.layerComplete = 1;
  // Starting at 3 makes the two passes reach 4 and 5, the values on either side of the unlock.
  g_counter = 3;
  for (int n = 4; n <= 5; ++n) {
    EnemyPatroller* e = Shown({50, 0, 50});
    const s32 calls = g_counterCalls;
    record_->sprayTarget = &done;
    // The target stays complete for all 30 frames, so a patroller without the kPatrollerCounted
    // mark would be counted again and again.
    Frames(30);
    EXPECT_EQ(g_counterCalls, calls + 1) << "counted once";
    EXPECT_EQ(g_counter, n);
    EXPECT_EQ(e->state, 16);
    EXPECT_EQ(e->motionState, 17);
    EXPECT_TRUE(record_->flags & kPatrollerCounted);
    EXPECT_EQ(IsAchievementUnlocked(18), n >= 5) << n;
    // The record points at a local object. The pointer is cleared before the kill so that ending
    // the record does not involve the target.
    record_->sprayTarget = nullptr;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind17Test, WithTheCounterEntryEmptyPaintingNeverUnlocks) {
  kit::StoreFixture store;
  store.Start();
  frontEndServices().saveRecordCounterAdd = nullptr;
  SprayTarget done{};
  done.layerComplete = 1;
  // Six paintings are one more than the five that unlock the achievement when the counter entry is
  // filled. With the entry empty the patroller must still reach state 16.
  for (int n = 0; n < 6; ++n) {
    EnemyPatroller* e = Shown({50, 0, 50});
    record_->sprayTarget = &done;
    Frames(3);
    EXPECT_EQ(e->state, 16);
    record_->sprayTarget = nullptr;
    taskKill(&record_->task);
    Frame();
  }
  EXPECT_FALSE(IsAchievementUnlocked(18));
}

// A knock needs the player in front and approaching, or behind and leaving. The front gives states
// 20 and 21, the back 17 and 18, the higher one for a fast player. The five mode cases repeat the
// front, approaching, fast case, so the mode is what prevents the knock.
TEST_F(Kind17Test, KnocksByWhereThePlayerIsAndHowItMoves) {
  EnemyPatroller* e = Shown({50, 0, 50});
  Vector3 facing;
  const s32 angles[3] = {0, record_->angles[1], 0};
  asmEnemyLibCalcVector(angles, &facing);
  const struct {
    const char* what;
    bool front;
    bool approaching;
    float playerSpeed;
    s32 mode;
    s32 state;  // -1: no knock
  } cases[] = {
      {"front, approaching, slow", true, true, 1.0f, 0, 20},
      {"front, approaching, fast", true, true, 3.0f, 0, 21},
      {"behind, leaving, slow", false, false, 1.0f, 0, 17},
      {"behind, leaving, fast", false, false, 3.0f, 0, 18},
      {"front, leaving", true, false, 3.0f, 0, -1},
      {"behind, approaching", false, true, 3.0f, 0, -1},
      {"tumbling", true, true, 3.0f, 6, -1},
      {"mode 8", true, true, 3.0f, 8, -1},
      {"held", true, true, 3.0f, 9, -1},
      {"mode 10", true, true, 3.0f, 10, -1},
      {"mode 11", true, true, 3.0f, 11, -1},
  };
  for (const auto& c : cases) {
    const float side = c.front ? 1.0f : -1.0f;
    // The contact is built by hand: the player's centre lies 5 units ahead of or behind the
    // patroller along its facing.
    ContactDetail d{};
    d.otherCentre = {record_->position.x + side * 5 * facing.x, 5.0f, record_->position.z + side * 5 * facing.z};
    d.centre = record_->position;
    // The direction is measured along the facing, so it depends on the side. A player in front
    // (side 1) approaches by moving against the facing (way -1), and one behind (side -1)
    // approaches by moving along it (way 1).
    const float way = c.approaching ? -side : side;
    d.otherDirection = {way * facing.x, 0.0f, way * facing.z};
    d.otherSpeed = c.playerSpeed;
    ContactRecord contact{0, kContactModel, kTaskIdPlayer, 0.0f, &d, nullptr};
    e->modelContacts = &contact;
    // State, speed and yaw are reset for each case because a knock changes them. State 16 also
    // serves as the mark for no knock, since it is none of the four knock states.
    e->state = 16;
    record_->speed = 0.0f;
    record_->angles[1] = angles[1];
    player_->speed = c.playerSpeed;
    player_->modeNumber = c.mode;
    enemyPatrollerPlayerContact(e);
    EXPECT_EQ(e->state, c.state == -1 ? 16 : c.state) << c.what;
    if (c.state >= 0) {
      // The patroller takes one of two fixed speeds and not the player's own: a player at 1.0
      // gives 0.9259259 and one at 3.0 gives 1.8518518.
      EXPECT_FLOAT_EQ(record_->speed, c.playerSpeed > 1.8518518f ? 1.8518518f : 0.9259259f) << c.what;
    }
    // The contact and its detail are locals of this pass, so the patroller must not keep the
    // pointer.
    e->modelContacts = nullptr;
  }
}

// Within 50 a calm patroller registers one model and an alerted one registers two; beyond that the
// alarm makes no difference. The cases at 40 and 60 lie on either side of the limit, and 50 itself
// is not tried.
TEST_F(Kind17Test, CollisionModelsRegisterWithin50AndNothingBeyond) {
  const struct {
    float distance;
    bool alerted;
    int registered;
  } cases[] = {{40, false, 1}, {40, true, 2}, {60, false, 0}, {60, true, 0}, {90, true, 0}};
  for (const auto& c : cases) {
    MovePlayer({50 + c.distance, 0, 50});
    EnemyPatroller* e = Shown({50, 0, 50});
    e->state = 16;
    record_->stepCount = 0;
    record_->speed = 0.0f;
    if (c.alerted) record_->flags |= kEnemyAlarm;
    Frames(2);
    // Entries are counted by the patroller's task id, so models registered by the rest of the
    // stage do not matter.
    EXPECT_EQ(Registered(collisionState.models, e->task.id), c.registered) << c.distance << " " << c.alerted;
    if (c.registered == 0) {
      EXPECT_EQ(e->modelContacts, nullptr);
    }
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind17Test, WithThreeLookPointsItWalksOneTwoZero) {
  // The player is put far off at z = 900 so that the patroller keeps to its round.
  MovePlayer({250, 0, 900});
  const std::vector<Point3> points = {{50, 0, 50}, {150, 0, 50}, {250, 0, 50}};
  EnemyPatroller* e = Make(points);
  ASSERT_NE(e, nullptr);
  std::vector<s32> reached;
  s32 last = e->state;
  for (int f = 0; f < 3000 && reached.size() < 4; ++f) {
    Frame();
    // Comparing with the last state records an arrival once, on the frame where state 12 begins,
    // however long that state lasts.
    if (e->state == 12 && last != 12) {
      // The point it arrived at is the one before the new target.
      reached.push_back((e->lookIndex + 2) % 3);
      const Point3& at = points[size_t(reached.back())];
      EXPECT_LT(std::hypot(record_->position.x - at.x, record_->position.z - at.z), 21.0f);
    }
    last = e->state;
  }
  ASSERT_EQ(reached.size(), 4u);
  // Point 0 is the start, so point 1 is the first one reached. The fourth arrival shows that the
  // round repeats after returning to 0.
  EXPECT_EQ(reached, (std::vector<s32>{1, 2, 0, 1}));
}

TEST_F(Kind17Test, WithOneOrNoLookPointItTurnsAtItsStart) {
  MovePlayer({250, 0, 900});
  // With no points Make places the record at the same (50, 0, 50) as the single point, so one
  // check of the position serves both cases.
  for (size_t n : {size_t(1), size_t(0)}) {
    std::vector<Point3> points;
    if (n) points.push_back({50, 0, 50});
    EnemyPatroller* e = Make(points);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(FramesUntil([&] { return e->state == 12; }, 40)) << n;
    EXPECT_LT(std::hypot(record_->position.x - 50, record_->position.z - 50), 3.0f) << n;
    EXPECT_EQ(e->lookIndex, 0) << n;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind17Test, LookPointsOutsideTheImageAreNotFollowed) {
  MovePlayer({250, 0, 900});
  // An ordinary local array lies outside the image, although its points are well formed and the
  // placement gives their count as 3. Make cannot be used here because it copies the points into
  // the image. If they were followed, the patroller would leave for x = 250.
  const EnemyLookPoint outside[3] = {{{50, 0, 50}, 0}, {{250, 0, 50}, 0}, {{150, 0, 50}, 0}};
  placement_ = EnemyPlacement{17, 4, 0, 3, outside};
  record_ = MakeRecord({50, 0, 50}, 0, 1, 17);
  record_->triggerData = nearTrigger_;
  enemyCreateKind17(record_, &placement_);
  EnemyPatroller* e = nullptr;
  for (TaskRecord* c = record_->task.child; c; c = c->next)
    if (c->exec == enemyPatrollerExec) e = reinterpret_cast<EnemyPatroller*>(c);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(FramesUntil([&] { return e->state == 12; }, 40)) << "the start is its target";
  EXPECT_LT(std::hypot(record_->position.x - 50, record_->position.z - 50), 3.0f);
}

// ---- The motion controller, run by itself.

class Kind17MotionTest : public Kind17Test {
 protected:
  // Clearing the record's flags removes what creation set, such as the hidden flag. The tests then
  // call the motion update directly, so no other part of the patroller changes its state in
  // between.
  EnemyPatroller* Ready() {
    EnemyPatroller* e = Make({{50, 0, 50}});
    record_->flags = 0;
    return e;
  }
};

// 0.00021973193 is 1/4551, and 0xF000 lies 4096 below a full turn. The 455 is thus 4551 - 4096,
// and the frame has come down from 10 by 4 * 455 / 4551, to about 9.6. 0xEE00 is 4608 below a full
// turn, past 4551, so it stays at 10.
TEST_F(Kind17MotionTest, LeanFrameByPitch) {
  const struct {
    s32 pitch;
    float frame;
  } cases[] = {{0, 0.0f},
               {0x1000, 3.0f},
               {0x2000, 0.0f},
               {0x8000, 0.0f},
               {0x9000, 10.0f},
               {0xEE00, 10.0f},
               {0xF000, 10.0f - 455.0f * 4.0f * 0.00021973193f}};
  for (const auto& c : cases) EXPECT_NEAR(enemyPatrollerLeanFrame(c.pitch), c.frame, 1e-4f) << std::hex << c.pitch;
}

TEST_F(Kind17MotionTest, MovingAlongOneAxisDoesNotLeaveStanding) {
  EnemyPatroller* e = Ready();
  e->motionState = 0;
  // A few updates at rest let the controller settle on the present position, so that the steps
  // below are the first movement it sees.
  for (int i = 0; i < 3; ++i) enemyPatrollerMotionUpdate(e);
  for (int i = 0; i < 5; ++i) {
    record_->position.x += 1.0f;
    enemyPatrollerMotionUpdate(e);
    record_->position.z += 0.0f;
  }
  EXPECT_EQ(e->motionState, 0) << "x only";
  for (int i = 0; i < 5; ++i) {
    record_->position.z += 1.0f;
    enemyPatrollerMotionUpdate(e);
  }
  EXPECT_EQ(e->motionState, 0) << "z only";
  // Movement on x and on z has to fall within the same update. The five steps on each axis alone
  // must not add up to a start.
  record_->position.x += 1.0f;
  record_->position.z += 1.0f;
  enemyPatrollerMotionUpdate(e);
  EXPECT_EQ(e->motionState, 1) << "both";
}

TEST_F(Kind17MotionTest, TheMovingBlendWeightChangesByAtMostOneTenthAFrame) {
  EnemyPatroller* e = Ready();
  e->motionState = 1;
  record_->speed = 3.0f;
  for (int i = 0; i < 6; ++i) enemyPatrollerMotionUpdate(e);  // past the blend-in
  float last = e->blendWeight;
  std::vector<float> speeds(12, 3.0f);
  // Twelve fast updates are followed by twelve slow ones. Even from 3 * 0.36 = 1.08, coming down
  // to 0.5 * 0.36 = 0.18 takes nine steps of 0.1, so twelve are enough to arrive.
  speeds.resize(24, 0.5f);
  for (float speed : speeds) {
    record_->speed = speed;
    enemyPatrollerMotionUpdate(e);
    // The limit holds in both directions, and the small addition allows for float rounding.
    EXPECT_LE(std::fabs(e->blendWeight - last), 0.1f + 1e-5f);
    last = e->blendWeight;
  }
  EXPECT_NEAR(e->blendWeight, 0.5f * 0.36f, 1e-4f);
}

// 181 is the last lag that keeps motion 16 and 182 the first that plays 23; a quarter turn is
// 0x4000, so this is about one degree. A lag of -500 still plays 16, so the sign counts and not
// just the size.
TEST_F(Kind17MotionTest, FiringWhileStandingPlaysMotion23WhenTheYawLagsBeyond181) {
  const struct {
    s32 lag;
    s32 motion;
  } cases[] = {{100, 16}, {181, 16}, {182, 23}, {-500, 16}};
  for (const auto& c : cases) {
    EnemyPatroller* e = Ready();
    record_->speed = 0.0f;
    record_->angles[1] = 0x1000;
    e->chaseYaw = 0x1000 + c.lag;
    e->motionState = 6;
    enemyPatrollerMotionUpdate(e);
    enemyPatrollerMotionUpdate(e);
    EXPECT_EQ(e->motionA, enemyKind17Motion(c.motion)) << c.lag;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind17MotionTest, EachClampedMotionMovesOnToItsNextState) {
  const struct {
    // Several of these states lead on through one another: 11 goes to 13 and then to 0, and 14 to
    // 16 and then to 0. Each is started directly on a new patroller, so one wrong step does not
    // hide another.
    s32 state, next;
  } cases[] = {{8, 9}, {10, 9}, {11, 13}, {12, 13}, {13, 0}, {14, 16}, {15, 16}, {16, 0}, {7, 1}};
  for (const auto& c : cases) {
    EnemyPatroller* e = Ready();
    e->motionState = c.state;
    int frames = 0;
    // The limit of 50 ends the loop for a state that never moves on, and the check of the next
    // state then fails.
    while (e->motionState == c.state && frames < 50) {
      enemyPatrollerMotionUpdate(e);
      ++frames;
    }
    EXPECT_EQ(e->motionState, c.next) << c.state;
    EXPECT_GE(frames, 8) << c.state << ": the motion plays out first";
    taskKill(&record_->task);
    Frame();
  }
}

}  // namespace
