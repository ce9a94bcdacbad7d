// Kinds 18 to 20, the droppers, on the brains' stage with their blocks written into data slots: relocation
// and the per-kind tables, the touch that drops the items once and only near home, the trigger that sends
// the figure off without a drop, the items' types, counts and flight, and the held-object test with the
// object-resource hook empty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/enemies/enemyKinds18To20.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "brains_fixture.h"
#include "kit/chara_common_writer.h"
#include "kit/contact_list_writer.h"
#include "kit/kind_block_writer.h"
#include "kit/reports.h"

namespace {

using enemytest::BrainTest;

// Where Make writes a placement, with its data 0x100 bytes further on. Each call overwrites the
// last one's, so two figures made in one test share this memory.
constexpr u32 kPlacementAt = 0x20310000;

// Describes a block laid out as the kind's row in kDropperLayouts. The row is kind - 18, so only
// 18, 19 and 20 may be passed: there is no range check.
kit::KindBlockSpec DropperSpec(s32 kind) {
  const DropperLayout& l = kDropperLayouts[kind - 18];
  kit::KindBlockSpec s;
  s.trees.assign(std::begin(l.trees), std::end(l.trees));
  s.motions.assign(std::begin(l.motions), std::end(l.motions));
  // The third motion gets 6 frames where the others get 8, so the relocation test can recognise
  // motion 2 by its length.
  s.frames = {8, 8, 6};
  s.nodes = 16;
  s.minimum = enemyDropperBlockMinimum(kind);
  return s;
}

// The block must be in the slot before the kind's relocation runs over it. slotBase is an offset
// from kEnemyDataBase, not an address; another kind is written but not relocated.
void WriteDropper(s32 kind, u32 slotBase) {
  kit::WriteKindBlock(slotBase, DropperSpec(kind));
  if (kind == 18) enemyRelocateKind18(0, slotBase);
  if (kind == 19) enemyRelocateKind19(0, slotBase);
  if (kind == 20) enemyRelocateKind20(0, slotBase);
}

// Told apart by address alone. Types 3 and 4 take the first and second, types 5 and 6 share the
// third.
ObjectNode g_pickupModels[3];

class DropperTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    enemyDropperSlotsReset();
    WriteDropper(18, 0);
    WritePickups(true);
  }
  void TearDown() override {
    enemyDropperSlotsReset();
    BrainTest::TearDown();
  }
  // With present false the block is written again without the pickup table, which is how a test
  // gets a stage that has no item models.
  static void WritePickups(bool present) {
    kit::CharaCommonSpec spec;
    if (present)
      spec.stageTables[kStagePickups] = {{&g_pickupModels[0], nullptr, nullptr},
                                         {&g_pickupModels[1], nullptr, nullptr},
                                         {&g_pickupModels[2], nullptr, nullptr}};
    kit::WriteCharaCommonBlock(spec);
  }
  struct Item {
    Point3 landing;
    s32 type;
  };
  // A figure of the kind at the place (yaw 0), its placement giving count - 1 item records.
  EnemyDropper* Make(s32 kind, const Point3& at, const std::vector<Item>& items, s32 count = -1, s32 look = 0,
                     u32 trigger = 0) {
    // The item records follow the head directly, without a gap, so record i starts at sizeof head
    // + i * sizeof r.
    std::vector<u8> data(sizeof(DropperPlacementData) + sizeof(DropperItemRecord) * items.size());
    DropperPlacementData head{at, {0, 0x2000, 0}, look};
    std::memcpy(data.data(), &head, sizeof head);
    for (size_t i = 0; i < items.size(); ++i) {
      DropperItemRecord r{};
      r.landing = items[i].landing;
      r.type = items[i].type;
      std::memcpy(data.data() + sizeof head + i * sizeof r, &r, sizeof r);
    }
    const u32 dataAt = kPlacementAt + 0x100;
    std::memcpy(ImagePtr(dataAt), data.data(), data.size());
    // The placement's count is one more than the number of items: three items give 4, and the
    // figure's itemCount comes out as 3. A count of 0 or more is passed on unchanged, which lets a
    // test give 0.
    auto* p = ImagePtr<EnemyPlacement>(kPlacementAt);
    *p = EnemyPlacement{kind, 4, 0, count < 0 ? static_cast<s32>(items.size()) + 1 : count, ImagePtr<void>(dataAt)};
    record_ = MakeRecord(at, 0, 1, kind);
    record_->triggerData = trigger ? trigger : nearTrigger_;
    // The same create function serves all three kinds; the kind travels in the record and the
    // placement.
    enemyCreateKind18(record_, p);
    // The figure hangs below its record's task among possible other children, so it is found by
    // its exec function. Null means none was made.
    for (TaskRecord* c = record_->task.child; c; c = c->next)
      if (c->exec == enemyKind18Exec) return reinterpret_cast<EnemyDropper*>(c);
    return nullptr;
  }
  // Items are children of the host, not of the figure that dropped them, so this finds those of
  // every dropper in the test.
  std::vector<EnemyItem*> Items() const {
    std::vector<EnemyItem*> out;
    for (TaskRecord* c = host_->child; c; c = c->next)
      if (c->exec == enemyItemExec) out.push_back(reinterpret_cast<EnemyItem*>(c));
    return out;
  }
  // The fixture owns the contact list because the figure only gets a pointer to its head. Call
  // this before the Frame that is to see the touch; a new call frees the previous list.
  void Touch(EnemyDropper* e) {
    touch_ = std::make_unique<kit::ContactListWriter>();
    touch_->Model(kTaskIdPlayer, 3, 23);
    e->contacts = touch_->Head();
  }

  EnemyRecord* record_ = nullptr;
  std::unique_ptr<kit::ContactListWriter> touch_;
};

TEST_F(DropperTest, EachKindsBlockIsRelocatedAtTwoBasesWithItsOwnCueAndHandPoints) {
  const struct {
    s32 kind;
    s32 cue;
    Point3 hand0;
  } cases[] = {{18, 0x120005, {0.83f, -2.84f, 0.14f}},
               {19, 0x130005, {1.72f, -2.18f, 2.55f}},
               {20, 0x140005, {0.58f, -3.95f, 2.01f}}};
  for (const auto& c : cases) {
    // Two bases show that the layout's offsets are added to the slot's own base. The figure made
    // afterwards uses the second one, 0x62000.
    for (u32 base : {0x31000u, 0x62000u}) {
      WriteDropper(c.kind, base);
      const DropperLayout& l = kDropperLayouts[c.kind - 18];
      for (s32 t = 0; t < kDropperTrees; ++t)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyDropperTree(c.kind, t)),
                  ImageAddress(kEnemyDataBase + base + l.trees[t]))
            << c.kind << " tree " << t;
      for (s32 m = 0; m < kDropperMotionTriple; ++m) ASSERT_NE(enemyDropperMotion(c.kind, m), nullptr) << c.kind;
      EXPECT_EQ(enemyDropperMotion(c.kind, 2)->frameCount, 6);
      ASSERT_NE(enemyKindDataRow(c.kind)->model, nullptr);
      // The row holds the address of the tree pointer, not the tree itself, hence the extra
      // dereference.
      EXPECT_EQ(*enemyKindDataRow(c.kind)->model, enemyDropperTree(c.kind, 0));
    }
    EnemyDropper* e = Make(c.kind, {50, 0, 50}, {});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->hitCue, c.cue) << c.kind;
    EXPECT_EQ(kDropperLayouts[c.kind - 18].hand[0].x, c.hand0.x);
    EXPECT_EQ(e->mainTree, enemyDropperTree(c.kind, 0));
    // MakeRecord was given yaw 0, so 0x2000 can only have come from the placement data.
    EXPECT_EQ(record_->angles[1], 0x2000) << "the angles come from the placement data";
    EXPECT_EQ(record_->memberCount, 1);
  }
}

TEST_F(DropperTest, ATouchFlinchesAndDropsTheItemsOnceOnlyNearHome) {
  EnemyDropper* e = Make(18, {50, 0, 50}, {{{60, 0, 50}, 3}, {{40, 0, 60}, 4}, {{50, 0, 30}, 6}});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->itemCount, 3);
  Frames(3);
  ASSERT_EQ(e->state, 2);
  Touch(e);
  Frame();
  EXPECT_EQ(e->state, 5);
  EXPECT_EQ(e->motionState, 2);
  EXPECT_TRUE(record_->flags & kDropperTurned);
  EXPECT_EQ(e->mainTree, e->trees[1]);
  auto items = Items();
  ASSERT_EQ(items.size(), 3u);
  // The pickup kind is the type less 3: types 3, 4 and 6 give 0, 1 and 3, in the order of the
  // records.
  EXPECT_EQ(items[0]->pickupKind, 0);
  EXPECT_EQ(items[1]->pickupKind, 1);
  EXPECT_EQ(items[2]->pickupKind, 3);
  // A second touch drops nothing more.
  e->state = 4;
  // The state was put back to 4 by hand, so being in state 5 cannot be what keeps the count at 3.
  Touch(e);
  Frame();
  EXPECT_EQ(Items().size(), 3u);
}

TEST_F(DropperTest, ATouchFarFromHomeDropsNothing) {
  EnemyDropper* e = Make(18, {50, 0, 50}, {{{60, 0, 50}, 3}});
  Frames(3);
  record_->flags |= kEnemyRetire;  // off it runs
  Frames(2);
  ASSERT_GE(e->state, 3);
  // Home is x 50, so x 80 is 30 away, twice the limit of 15.
  record_->position = {80, 0, 50};
  // Run by hand so the flag can be checked before the touch. The flag is set here although nothing
  // fell: it also marks items that may no longer be dropped.
  enemyKind18Run(e);
  EXPECT_TRUE(record_->flags & kDropperDropped) << "beyond 15 of home";
  Touch(e);
  Frame();
  EXPECT_TRUE(Items().empty());
}

TEST_F(DropperTest, ATriggerWithoutATouchRunsOffDroppingNothing) {
  EnemyDropper* e = Make(18, {50, 0, 50}, {{{60, 0, 50}, 3}}, -1, 0, farTrigger_);
  Frames(3);
  EXPECT_GE(e->state, 3);
  EXPECT_EQ(e->motionRequest, 1);
  // A quarter turn (0x4000) on from the placement's yaw of 0x2000.
  EXPECT_EQ(e->turnTarget, 0x2000 + 0x4000);
  Frames(20);
  EXPECT_TRUE(Items().empty());
}

TEST_F(DropperTest, OnlyTypesThreeToSixWithAModelMakeItemsAndACountOfZeroMakesNone) {
  const Point3 from{50, 10, 50};
  // 2 and 7 lie just outside the valid range, -1 and 100 well outside it.
  for (s32 type : {2, 7, -1, 100}) {
    DropperItemRecord r{{60, 0, 50}, {}, type};
    EXPECT_EQ(enemyItemCreate(&from, &r, type), nullptr) << type;
  }
  for (s32 type = 3; type <= 6; ++type) {
    DropperItemRecord r{{60, 0, 50}, {}, type};
    EnemyItem* it = enemyItemCreate(&from, &r, type);
    ASSERT_NE(it, nullptr) << type;
    EXPECT_EQ(it->pickupKind, type - 3);
    // Types 5 and 6 keep separate pickup kinds, 2 and 3, though they share a model.
    EXPECT_EQ(it->model, &g_pickupModels[type == 3 ? 0 : type == 4 ? 1 : 2]) << type;
  }
  WritePickups(false);
  DropperItemRecord r{{60, 0, 50}, {}, 3};
  EXPECT_EQ(enemyItemCreate(&from, &r, 3), nullptr) << "no pickup model, no item";
  WritePickups(true);

  // An explicit count of 0 must give 0 items, not the -1 that taking one off would leave.
  EnemyDropper* e = Make(18, {50, 0, 50}, {}, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->itemCount, 0);
}

TEST_F(DropperTest, ItemsLandWithin151FramesAndAtOnceWhenTheTargetIsTheStart) {
  const Point3 from{50, 10, 50};
  // Only the height differs from the start, 0 against 10; with x and z equal there is no way to
  // travel.
  DropperItemRecord same{{50, 0, 50}, {}, 3};
  EnemyItem* it = enemyItemCreate(&from, &same, 3);
  ASSERT_NE(it, nullptr);
  // The id is kept beforehand because the item's task may be gone after the frame.
  const TaskId id = it->task.id;
  Frame();
  EXPECT_NE(taskGet(id), &it->task) << "landed in its first frame";

  for (const Point3& target : {Point3{90, 0, 50}, Point3{50, 40, 300}, Point3{-150, -50, 50}}) {
    DropperItemRecord r{target, {}, 4};
    EnemyItem* f = enemyItemCreate(&from, &r, 4);
    ASSERT_NE(f, nullptr);
    const TaskId fid = f->task.id;
    int frames = 0;
    // Comparing the task as well as the id ends the loop even if the id has passed to another
    // task. The cap of 200 stops an item that never lands from hanging the test.
    while (taskGet(fid) == &f->task && frames < 200) {
      Frame();
      ++frames;
    }
    EXPECT_LE(frames, 153) << target.x;
  }
}

TEST_F(DropperTest, TheArcTakesLongerForLowerTargetsAndRisesByARootForHigherOnes) {
  // A drop of 10 takes 5 frames more than the level throw's 20. Rises of 10 and 40 take 20 and 30,
  // so four times the height costs only half as much time again.
  const struct { float start, target, frames; } cases[] = {{10, 0, 25}, {10, 10, 20}, {10, 20, 20}, {0, 40, 30}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(enemyItemArcFrames(c.start, c.target), c.frames) << c.target;
}

TEST_F(DropperTest, TheHeldObjectShowsOnlyWhileTheHandPointsForwardAndWithoutTheHookDrawsNothing) {
  EnemyDropper* e = Make(18, {50, 0, 50}, {});
  Frames(2);
  EXPECT_EQ(e->heldTree, nullptr) << "the hook is empty";
  const struct {
    // A hand pointing only 0.3 forward does not count, so being in front of the other point is not
    // enough.
    Point3 a, b;
    bool shows;
  } cases[] = {{{0, 0, 0}, {0, 0, 1}, true}, {{0, 0, 0}, {0, 0, 0.3f}, false}, {{0, 0, 0}, {0, 0, -1}, false}};
  for (const auto& c : cases) {
    // Cleared so that each case has to set the flag itself.
    record_->flags &= ~kDropperHeldShown;
    e->handPoints[0] = c.a;
    e->handPoints[1] = c.b;
    EXPECT_EQ(enemyKind18HeldTest(e), c.shows ? 1 : 0);
    EXPECT_EQ((record_->flags & kDropperHeldShown) != 0, c.shows);
  }
  // With a wall spot the hand must point toward it.
  SprayTarget spot{};
  spot.direction = {0, 0, 1};
  // The spot's direction is +z, so pointing toward it means -z. The answers are the reverse of
  // those without a spot.
  e->wallSpot = &spot;
  e->handPoints[0] = {0, 0, 0};
  e->handPoints[1] = {0, 0, -1};
  EXPECT_EQ(enemyKind18HeldTest(e), 1);
  e->handPoints[1] = {0, 0, 1};
  EXPECT_EQ(enemyKind18HeldTest(e), 0);
  e->wallSpot = nullptr;
  // Shown, but nothing to draw: the display must not reach for a held model.
  record_->flags |= kDropperHeldShown;
  // The pushed matrix keeps the placing at depth 50 away from whatever runs next. heldTree is
  // still null here, and the check is simply that the display returns.
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, 0, 0, 50);
  enemyKind18Display(&e->task);
  kpPopMatrix(1);
}

TEST_F(DropperTest, ALookOutsideZeroToTwoUsesLookZeroAndIsReported) {
  // Emptied first, so the assertion found below comes from this Make.
  kit::RecordedReports().Clear();
  EnemyDropper* e = Make(18, {50, 0, 50}, {}, -1, 5);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->look, 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("a dropper's look variant 0 to 2"));
}

}  // namespace
