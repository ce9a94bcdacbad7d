// Kind 7, the dropping squad, on the brains' stage: the formation and start rows by member count and the
// counts refused, the drop from hanging to landing, a member retired while it hangs, the volley's first
// shot, the body tables' bounds, and the sound ids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyKind7.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/stages/stageState.h"
#include "brains_fixture.h"
#include "kit/dropper_writer.h"

namespace {

using enemytest::BrainTest;

// Every test builds its squad through Make and finds its bodies again through Bodies. record_
// holds just the latest squad, so a test that makes several kills each one before the next Make.
class Kind7Test : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    // Slots are cleared on the way in and again on the way out, so a block written by one test
    // cannot reach the next. The crew test's first check, a null result before loading, depends on
    // this.
    enemyKind7SlotsReset();
    ViewRecord* v = stageMainView();
    v->position = {50, 20, -400};
    v->direction = {0, 0, -1};
    v->angle = 0x2000;
    viewSetCullCone(v);
  }
  void TearDown() override {
    enemyKind7SlotsReset();
    BrainTest::TearDown();
  }
  // The count goes in and the member list is emptied before the create call, so a null list
  // afterwards means that no member was linked. The record comes back even when the create refuses
  // the count.
  EnemyRecord* Make(s32 n, const Point3& at = {150, 0, 30}, s32 yaw = 0) {
    record_ = MakeRecord(at, yaw, 0, 7);
    record_->memberCount = n;
    record_->members = nullptr;
    record_->triggerData = nearTrigger_;
    enemyCreateKind7(record_);
    return record_;
  }
  // Finds the bodies by their exec among the record's child tasks and passes over those already
  // marked for killing. The cast holds only while the task record is the first thing in
  // EnemyDropperBody.
  std::vector<EnemyDropperBody*> Bodies() const {
    std::vector<EnemyDropperBody*> out;
    for (TaskRecord* c = record_->task.child; c; c = c->next)
      if (c->exec == enemyBodyExec && !(c->flags & kTaskKill)) out.push_back(reinterpret_cast<EnemyDropperBody*>(c));
    return out;
  }
  EnemyRecord* record_ = nullptr;
};

// The record's frame: its position, turned by its yaw + 0x8000 (yaw 0: x and z mirrored).
Point3 InRecordFrame(const Point3& at, const Point3& offset) {
  // A half turn about the vertical negates x and z and leaves the height alone. With the record at
  // x 150, an offset of 37.5 lands at 112.5; at z 30, an offset of 33 lands at -3.
  return {at.x - offset.x, at.y + offset.y, at.z - offset.z};
}

TEST_F(Kind7Test, EachCountPlacesItsBodiesByTheFormationAndStartRows) {
  const Point3 at{150, 0, 30};
  for (s32 n = 1; n <= 5; ++n) {
    Make(n, at);
    const std::vector<EnemyDropperBody*> bodies = Bodies();
    ASSERT_EQ(bodies.size(), size_t(n)) << n;
    EXPECT_EQ(record_->memberOffsets, enemyKind7Formation(n));
    const EnemyMember* m = record_->members;
    for (s32 i = 0; i < n; ++i) {
      // Compares addresses, so the member list must run in the same order as the child tasks. The
      // row index i below relies on that order.
      ASSERT_EQ(m, &bodies[size_t(i)]->body.member) << n << " linked in order";
      const Point3 place = InRecordFrame(at, enemyKind7Formation(n)[i]);
      const Point3 hang = InRecordFrame(at, enemyKind7StartPoints(n)[i]);
      // The formation row gives the place each member is bound for, the start row the point where
      // it hangs until it drops.
      EXPECT_NEAR(m->targetPoint.x, place.x, 1e-3f) << n << "/" << i;
      EXPECT_NEAR(m->targetPoint.z, place.z, 1e-3f) << n << "/" << i;
      EXPECT_NEAR(m->position.x, hang.x, 1e-3f) << n << "/" << i;
      EXPECT_NEAR(m->position.y, hang.y, 1e-3f) << n << "/" << i;
      EXPECT_NEAR(m->position.z, hang.z, 1e-3f) << n << "/" << i;
      EXPECT_EQ(bodies[size_t(i)]->body.state, 0);
      EXPECT_TRUE(m->flags & kBodyHidden);
      EXPECT_TRUE(m->flags & kBodyDormant);
      m = m->next;
    }
    EXPECT_EQ(m, nullptr);
    // The frame after the kill lets the task system remove this squad before the next count is
    // built.
    taskKill(&record_->task);
    Frame();
  }
  EXPECT_NEAR(enemyKind7StartPoints(3)[2].x, 37.5f, 1e-6f);
  EXPECT_NEAR(enemyKind7Formation(5)[5].z, 33.0f, 1e-6f) << "the extra point after the members";
}

TEST_F(Kind7Test, CountsOutsideOneToFiveAreRefused) {
  // The values just outside both ends of the range, and a negative one. A refused record is marked
  // finished and gets no bodies.
  for (s32 n : {0, 6, -1}) {
    Make(n);
    EXPECT_TRUE(Bodies().empty()) << n;
    EXPECT_EQ(record_->members, nullptr) << n;
    EXPECT_TRUE(record_->flags & kEnemyFinished) << n;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind7Test, AMemberHangsHiddenThenDropsAndLandsAtItsPlace) {
  Make(1);
  EnemyDropperBody* d = Bodies()[0];
  EnemyBody* b = &d->body;
  Frames(3);
  EXPECT_EQ(b->state, 1);
  EXPECT_TRUE(b->member.flags & kBodyHidden);
  EXPECT_EQ(d->carried, nullptr);
  b->member.flags &= ~static_cast<u32>(kBodyDormant);  // the squad's trigger
  Frame();
  EXPECT_EQ(b->state, 19);
  EXPECT_FALSE(b->member.flags & kBodyHidden);
  // One frame after the dormant flag goes, the body is already in state 19 with its downward speed
  // set; negative is down.
  EXPECT_FLOAT_EQ(b->verticalSpeed, -1.3888888f);
  EXPECT_NE(d->carried, nullptr) << "it brings its carried object";
  bool landed = false;
  for (int f = 0; f < 200 && !landed; ++f) {
    Frame();
    if (b->state == 20) {
      landed = true;
      EXPECT_EQ(b->motionState, 21);
    } else {
      // The drop may pass only from state 19 to state 20, so any other state on the way stops the
      // test at once.
      ASSERT_EQ(b->state, 19);
    }
  }
  ASSERT_TRUE(landed);
  EXPECT_LT(b->member.position.y, 5.0f);
  EXPECT_TRUE(FramesUntil([&] { return b->state == 3; }, 50));
  EXPECT_FALSE(b->member.flags & kDropperDropping);
}

TEST_F(Kind7Test, AMemberRetiredWhileItHangsEndsAndNeverDrops) {
  Make(1);
  EnemyBody* b = &Bodies()[0]->body;
  Frames(2);
  // Retirement is raised before the dormant flag is cleared, so the body meets both in the same
  // frame and retirement has to win over the drop.
  b->member.flags |= kBodyRetreat;
  b->member.flags &= ~static_cast<u32>(kBodyDormant);
  Frame();
  // The whole word is compared: the hidden and retreat flags must be gone too, leaving the
  // inactive flag alone.
  EXPECT_EQ(b->member.flags, static_cast<u32>(kBodyInactive));
  const Point3 at = b->member.position;
  Frames(30);
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(b->member.position.y, at.y);
}

TEST_F(Kind7Test, BodyTablesHaveKind7sSlotsAndEmptyOnes) {
  // Empty slots are null pointers. Both lists are samples, so an index named in neither is not
  // checked here.
  for (s32 s : {0, 1, 3, 4, 5, 9, 18, 19, 20, 21}) EXPECT_NE(enemyBodyStatesKind7[s], nullptr) << s;
  for (s32 s : {2, 6, 7, 8}) EXPECT_EQ(enemyBodyStatesKind7[s], nullptr) << s;
  for (s32 m : {0, 3, 8, 9, 10, 19, 20, 24}) EXPECT_NE(enemyBodyMotionsKind7[m], nullptr) << m;
  for (s32 m : {4, 5, 6, 7}) EXPECT_EQ(enemyBodyMotionsKind7[m], nullptr) << m;
  // A state or motion state beyond the installed tables runs nothing.
  Make(1);
  EnemyBody* b = &Bodies()[0]->body;
  Frame();
  b->state = kDropperStates + 3;
  b->motionState = kDropperMotions + 3;
  const Point3 at = b->member.position;
  Frames(3);
  EXPECT_EQ(b->state, kDropperStates + 3);
  EXPECT_EQ(b->member.position.y, at.y);
}

TEST_F(Kind7Test, TheFirstShotOfEveryVolleyIsType0EvenWithTheAimLocked) {
  Make(1);
  EnemyDropperBody* d = Bodies()[0];
  EnemyBody* b = &d->body;
  Frame();
  // Assigning the whole word also removes the hidden and dormant flags left from the create, so
  // the body can act without a drop.
  b->member.flags = kBodyReturning | kBodyAttack | kDropperAiming | kDropperAimFired;
  b->state = 5;
  d->volleyTimer = 0;
  d->shotsLeft = 5;
  d->firstShot = 1;
  record_->flags |= kEnemyAlarm;
  std::vector<s16> types;
  std::vector<int> frames;
  std::set<TaskRecord*> seen;
  // Five shots 6 frames apart span 24 frames, so 40 leave room for a late first shot.
  for (int f = 0; f < 40 && types.size() < 5; ++f) {
    b->member.flags |= kDropperAiming | kDropperAimFired;  // the aim stays locked
    Frame();
    std::set<TaskRecord*> now;
    // The shots are children of the host task, not of the squad's record.
    for (TaskRecord* c = host_->child; c; c = c->next) {
      if (c->exec != enemyShotExec || (c->flags & kTaskKill)) continue;
      now.insert(c);
      if (seen.count(c)) continue;
      const s16 type = reinterpret_cast<EnemyShot*>(c)->type;
      if (type != 2) {
        types.push_back(type);
        frames.push_back(f);
      }
    }
    // Replaced rather than added to, so a new shot that gets the address of an ended one still
    // counts as new.
    seen = now;
  }
  ASSERT_EQ(types.size(), 5u);
  EXPECT_EQ(types[0], 0);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(types[i], 1) << i;
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(frames[i] - frames[i - 1], 6) << i << ": 6 frames between shots";
  // The loop stops on the frame of the fifth shot, so this is the timer as that shot leaves it.
  EXPECT_EQ(d->volleyTimer, 105);
  EXPECT_FALSE(b->member.flags & kBodyReturning) << "disarmed after the volley";
}

TEST_F(Kind7Test, TheBlockIsRelocatedWithItsAbsentWordsAndFillsTheKindRow) {
  kit::DropperBlockSpec spec;
  // Each motion gets its own length, so a pointer to the wrong motion shows up as a wrong frame
  // count: motion 34 has 38 frames.
  for (size_t m = 0; m < spec.frames.size(); ++m) spec.frames[m] = static_cast<uint16_t>(4 + m);
  kit::WriteDropperBlock(0x31000, spec);
  ASSERT_TRUE(enemyKind7Loaded());
  const EnemyDropperSlots* s = enemyKind7Slots();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s->trees[0]), ImageAddress(kEnemyDataBase + 0x31000 + kDropperTreeOffsets[0]));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s->further[1]),
            ImageAddress(kEnemyDataBase + 0x31000 + kDropperFurtherTrees[1]));
  for (s32 m = 0; m < kDropperMotionCount; ++m) {
    // A zero offset marks a motion the block lacks. Its word must stay all ones through
    // relocation, and it must not be dereferenced.
    if (!kDropperMotionOffsets[m]) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(s->motions[m]), uintptr_t{0xFFFFFFFFu}) << m << " stays absent";
      continue;
    }
    EXPECT_EQ(s->motions[m]->frameCount, spec.frames[size_t(m)]) << m;
  }
  EXPECT_EQ(s->leftMotion->frameCount, spec.leftFrames);
  EnemyKindData* row = enemyKindDataRow(7);
  ASSERT_NE(row->model, nullptr);
  // The row points at the slot's word, not at the tree, so it follows when the block moves.
  EXPECT_EQ(*row->model, s->trees[0]);
  // Loaded again into another slot: the words move by the slots' difference.
  kit::WriteDropperBlock(0x62000, spec);
  // The block moved from 0x31000 to 0x62000, so each present word grows by 0x31000. The pointer s
  // stays good because the slots themselves do not move.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s->trees[0]), ImageAddress(kEnemyDataBase + 0x62000 + kDropperTreeOffsets[0]));
  EXPECT_EQ(s->motions[34]->frameCount, spec.frames[34]);
}

TEST_F(Kind7Test, CrewKind28BorrowsTheLoadedBodyTreeMotionsAndCompanion) {
  EXPECT_EQ(enemyKind7CrewModels(), nullptr) << "before kind 7's data are loaded";
  kit::WriteDropperBlock(0x31000, kit::DropperBlockSpec());
  const EnemyKind7CrewModels* m = enemyKind7CrewModels();
  ASSERT_NE(m, nullptr);
  const EnemyDropperSlots* s = enemyKind7Slots();
  EXPECT_EQ(m->model, s->trees[0]);
  EXPECT_EQ(m->motions, static_cast<ZbMotion* const*>(s->motions));
  EXPECT_EQ(m->companion, s->further[0]);
  // Moved with the data to another slot.
  kit::WriteDropperBlock(0x62000, kit::DropperBlockSpec());
  EXPECT_EQ(enemyKind7CrewModels()->model, s->trees[0]);
}

TEST_F(Kind7Test, TheCarriedObjectIsLeftBehindOnLandingAndEndsOnceFadedOut) {
  kit::WriteDropperBlock(0);
  Make(1);
  EnemyDropperBody* d = Bodies()[0];
  EnemyBody* b = &d->body;
  Frames(2);
  b->member.flags &= ~static_cast<u32>(kBodyDormant);
  Frames(2);
  EnemyCarriedObject* c = d->carried;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->state, 1);
  EXPECT_EQ(c->tree, enemyKind7Slots()->carried[0]);
  ASSERT_TRUE(FramesUntil([&] { return c->state == 2; }, 200));
  // The object changes state on the very frame the body lands; its tree and motion are swapped for
  // the left-behind ones at the same time.
  EXPECT_EQ(b->state, 20) << "switched at the landing";
  EXPECT_EQ(c->tree, enemyKind7Slots()->left[0]);
  EXPECT_EQ(c->motion, enemyKind7Slots()->leftMotion);
  ASSERT_TRUE(FramesUntil([&] { return c->state == 3; }, 40));
  const Point3 left = c->position;
  Frames(5);
  EXPECT_EQ(c->position.x, left.x) << "it stays where it was left";
  // The id is taken while the object is alive, because its record must not be read once the task
  // has ended.
  const TaskId id = c->task.id;
  // The fade reads the matrix the display runs under: one behind the camera.
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, 0, 0, -100);
  // Called directly, so the test chooses the matrix it runs under. The task ends in the frame that
  // follows, not inside this call.
  enemyCarriedObjectDisplay(&c->task);
  kpPopMatrix(1);
  Frame();
  EXPECT_NE(taskGet(id), &c->task) << "faded out in state 3, it ends";
  EXPECT_EQ(d->carried, nullptr);
}

TEST_F(Kind7Test, SoundIds) {
  // A fixed seed makes the run repeatable, and the set keeps each id once, so 40 draws must yield
  // exactly the two cues.
  std::srand(1);
  std::set<s32> first;
  for (int i = 0; i < 40; ++i) first.insert(enemySoundIdKind7(0, 0));
  EXPECT_EQ(first, (std::set<s32>{0x70000, 0x70001})) << "event 0: both cues";
  // For event 5 the argument picks the common sound, and arguments 2 and 3 share one. Events 1 and
  // 6 have no sound and answer -1.
  const struct {
    s32 event, argument, id;
  } cases[] = {
      {2, 0, 0x70003},
      {5, 1, enemySoundCommon(3)},
      {5, 2, enemySoundCommon(4)},
      {5, 3, enemySoundCommon(4)},
      {5, 4, enemySoundCommon(5)},
      {7, 0, 0x7000E},
      {1, 0, -1},
      {6, 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(enemySoundIdKind7(c.event, c.argument), c.id) << c.event << "/" << c.argument;
}

}  // namespace
