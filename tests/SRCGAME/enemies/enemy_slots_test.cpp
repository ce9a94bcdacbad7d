/*
 * Runs the loading of enemy kinds into four shared data slots, frame by frame, and checks which
 * slot each kind gets. A request marks a kind as requested and puts a loader task under the host
 * task; over the following frames the loader takes a slot, shifts the kind's texture addresses to
 * it, reads the files and has the tables relocated. Live counts decide whether a slot may be given
 * away: one whose kind has a live record stays, one whose kind has none can go to another kind.
 * The order of loads, counts and releases in a test therefore fixes the slot numbers it expects.
 */
#include "enemies_fixture.h"

namespace {

using enemytest::EnemyTest;
using enemytest::Relocates;

// Compares the exec callback before the cast, since other tasks may hang under the same parent and
// only a loader has a kind to read. Looks at direct children only and gives null when none
// matches.
TaskRecord* LoaderOf(TaskRecord* parent, s32 kind) {
  for (TaskRecord* c = parent->child; c; c = c->next)
    if (c->exec == enemyKindLoaderExec && reinterpret_cast<EnemyKindLoader*>(c)->kind == kind) return c;
  return nullptr;
}

TEST_F(EnemyTest, SlotsAreTakenLeastRecentlyUsedFirst) {
  struct Case {
    const char* what;
    std::vector<s32> loaded;   // in this order
    std::vector<s32> live;     // kinds with a live record afterwards
    std::vector<s32> touched;  // asked for again after the unused slots were released
    s32 next;
    s32 slot;     // the slot the next kind takes, -1: it waits
    s32 evicted;  // the kind that loses its data, -1 none
  };
  // Fourth row, traced: kinds 0 to 3 fill slots 0 to 3 and all become releasable; asking for kind
  // 0 again moves slot 0 to the end, so slot 1 is now the oldest and kind 5 takes it from kind 1.
  const Case cases[] = {
      {"free slots in order", {0, 1, 2}, {}, {}, 3, 3, -1},
      {"a free slot older than a releasable one", {0, 1, 2}, {1, 2}, {}, 5, 3, -1},
      {"the releasable slot when none is free", {0, 1, 2, 3}, {1, 2, 3}, {}, 5, 0, 0},
      {"a touched slot moves to the end", {0, 1, 2, 3}, {}, {0}, 5, 1, 1},
      {"all four in use", {0, 1, 2, 3}, {0, 1, 2, 3}, {}, 5, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enemyManagerStateReset();
    for (s32 kind : c.loaded) ASSERT_TRUE(Load(kind)) << kind;
    // The counts have to be raised before the release below, or the slots of the live kinds would
    // become releasable too.
    for (s32 kind : c.live) enemyKindCountAdd(kind);
    enemySlotsReleaseUnused();
    for (s32 kind : c.touched) enemyKindRequest(host_, kind);
    // Read while the kind still holds its slot; the texture checks before and after the eviction
    // need the same number.
    const s32 evictedSlot = c.evicted >= 0 ? enemyKindState(c.evicted)->slot : -1;
    if (evictedSlot >= 0) {
      EXPECT_TRUE(GroupKept(kEnemyTextureGroupKind + evictedSlot));
    }
    // The request alone takes no slot. The loader does that in the next frame, so the eviction is
    // checked only after Frame().
    enemyKindRequest(host_, c.next);
    EXPECT_EQ(enemyKindState(c.next)->state, kKindRequested);
    Frame();
    if (c.slot < 0) {
      for (int i = 0; i < 5; ++i) Frame();
      EXPECT_EQ(reinterpret_cast<EnemyKindLoader*>(LoaderOf(host_, c.next))->state, 0) << "the loader waits";
      EXPECT_EQ(enemyKindState(c.next)->state, kKindRequested);
      for (s32 kind : c.loaded) EXPECT_EQ(enemyKindState(kind)->state, kKindLoaded);
      // The waiting loader would otherwise stay under the host and compete for a slot in a later
      // case.
      taskKill(LoaderOf(host_, c.next));
      Frame();
      for (s32 kind : c.live) enemyKindCountSub(kind);
      continue;
    }
    if (c.evicted >= 0) {
      EXPECT_EQ(enemyKindState(c.evicted)->state, kKindNone);
      EXPECT_FALSE(GroupKept(kEnemyTextureGroupKind + evictedSlot)) << "the old kind's textures were released";
    }
    ASSERT_TRUE(FramesUntil([&] { return Loaded(c.next) && !taskGet(kTaskIdLoader); }));
    EXPECT_EQ(enemyKindState(c.next)->slot, c.slot);
    EXPECT_EQ(enemyDataSlot(c.slot)->kind, c.next);
    EXPECT_EQ(enemyDataSlot(c.slot)->state, kSlotInUse);
    // The back of the order is the most recently used slot, so the one just filled is the last to
    // be given away.
    EXPECT_EQ(Order().back(), c.slot);
    EXPECT_TRUE(GroupKept(kEnemyTextureGroupKind + c.slot));
    // The kind's files went to its slot; its relocation moved it there.
    EXPECT_EQ(W(kEnemyDataBase + enemyDataSlot(c.slot)->base), 0xE0000000u + u32(c.next));
    EXPECT_EQ(Relocates().back().kind, c.next);
    EXPECT_EQ(Relocates().back().newBase, enemyDataSlot(c.slot)->base);
    for (s32 kind : c.live) enemyKindCountSub(kind);
  }
}

TEST_F(EnemyTest, AKindLoadsItsTexturesFromItsSlotAndTheAddressesGoBack) {
  ASSERT_TRUE(Load(0));
  ASSERT_TRUE(Load(1));
  TextureGroupItem* group = enemyKindTextureGroup(1);
  for (u32 j = 0; j < group->list->count; ++j) {
    EXPECT_NE(group->list->entries[j].slot, nullptr) << "texture " << j;
    EXPECT_EQ(group->data[j], ImageAddress(kEnemyDataBase + kEnemyTextureStride * j)) << "stored for slot 0 again";
  }
  EXPECT_EQ(loadFileList(13, 1)[0].destination, s32(kEnemyDataBase + 0x31000));
  EXPECT_EQ(loadFileList(13, 1)[1].destination, s32(kEnemyDataBase + 0x31000));
  EXPECT_EQ(loadFileList(13, 1)[0].groupKind, kEnemyTextureGroupKind + 1);
  // Kind 1's data move from slot 1 to a new slot: its tables are rebased from slot 1's base.
  ASSERT_TRUE(Load(2));
  ASSERT_TRUE(Load(3));
  // Kinds 2 and 3 are held, so only slots 0 and 1 can be released for kinds 5 and 6.
  enemyKindCountAdd(2);
  enemyKindCountAdd(3);
  enemySlotsReleaseUnused();
  ASSERT_TRUE(Load(5));  // slot 0
  ASSERT_TRUE(Load(6));  // slot 1: kind 1 loses it
  EXPECT_EQ(enemyKindState(1)->state, kKindNone);
  enemyKindCountAdd(5);
  enemyKindCountAdd(6);
  // With 5, 6 and 2 live, slot 3 is the only one that can be given away, which forces kind 1 into
  // a slot other than its old one.
  enemyKindCountSub(3);
  ASSERT_TRUE(Load(1));
  EXPECT_EQ(enemyKindState(1)->slot, 3);
  EXPECT_EQ(enemyKindState(1)->previousSlot, 1);
  // The old base is that of slot 1, not 0, because the tables were already moved once. Slot 3
  // starts at 3 * 0x31000 = 0x93000.
  EXPECT_EQ(Relocates().back().oldBase, 0x31000u);
  EXPECT_EQ(Relocates().back().newBase, 0x93000u);
}

TEST_F(EnemyTest, AFifthKindWaitsUntilASlotBecomesReleasable) {
  // Loaded in this order, each kind lands in the slot of its own number, so kind 2 sits in slot 2.
  for (s32 kind : {0, 1, 2, 3}) {
    ASSERT_TRUE(Load(kind));
    enemyKindCountAdd(kind);
  }
  enemyKindRequest(host_, 9);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(enemyKindState(9)->state, kKindRequested);
  // The count reaching 0 makes the slot releasable by itself, without a call to
  // enemySlotsReleaseUnused, and the waiting loader picks it up.
  enemyKindCountSub(2);
  EXPECT_EQ(enemyDataSlot(2)->state, kSlotReleasable) << "its count reached 0";
  ASSERT_TRUE(FramesUntil([] { return Loaded(9) && !taskGet(kTaskIdLoader); }));
  EXPECT_EQ(enemyKindState(9)->slot, 2);
  EXPECT_EQ(enemyKindState(2)->state, kKindNone);
}

TEST_F(EnemyTest, ALoaderKilledHalfWayLeavesNothingBehind) {
  // In state 1 the loader has its slot but waits for task 7; in state 2 it is past that wait. Both
  // must give back the slot and the kind when killed.
  for (s32 state : {1, 2}) {
    SCOPED_TRACE(state);
    enemyManagerStateReset();
    // A loader of someone else holds task 7 while the kind's loader is in state 1.
    TaskRecord* other = state == 1 ? tasktest::Make(kTaskIdLoader) : nullptr;
    enemyKindRequest(host_, 3);
    Frame();
    TaskRecord* loader = LoaderOf(host_, 3);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(reinterpret_cast<EnemyKindLoader*>(loader)->state, state);
    const s32 slot = reinterpret_cast<EnemyKindLoader*>(loader)->slot;
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(enemyDataSlot(slot)->state, kSlotLoading);
    // Slot 0 adds no shift, so the stored address reads the same during the load as after the
    // kill.
    EXPECT_EQ(enemyKindTextureGroup(3)->data[1], ImageAddress(kEnemyDataBase + kEnemyTextureStride));
    taskKill(loader);
    taskKill(other);
    Frame();
    EXPECT_EQ(LoaderOf(host_, 3), nullptr);
    EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
    EXPECT_EQ(enemyDataSlot(slot)->state, kSlotFree);
    EXPECT_EQ(enemyKindState(3)->state, kKindNone);
    EXPECT_EQ(enemyKindTextureGroup(3)->data[1], ImageAddress(kEnemyDataBase + kEnemyTextureStride));
    // The kind loads again from scratch.
    ASSERT_TRUE(Load(3));
  }
}

// Kind 4 is served by kind 1's data and kind 29 by those of kinds 3 and 14. Such a kind counts as
// loaded once its bases are, and its slot is that of kind 1 or, for 29, of kind 3.
TEST_F(EnemyTest, KindFourAndTheCompositesAskForTheirBases) {
  enemyKindRequest(host_, 4);
  EXPECT_EQ(enemyKindState(1)->state, kKindRequested);
  enemyKindRequest(host_, 29);
  EXPECT_EQ(enemyKindState(3)->state, kKindRequested);
  EXPECT_EQ(enemyKindState(14)->state, kKindRequested);
  ASSERT_TRUE(FramesUntil([] { return Loaded(1) && Loaded(3) && Loaded(14) && !taskGet(kTaskIdLoader); }));
  EXPECT_EQ(enemyKindLoaded(4), 1);
  EXPECT_EQ(enemyKindLoaded(29), 1);
  EXPECT_EQ(enemyKindLoaded(27), 0) << "kind 11 is missing";
  EXPECT_EQ(enemyKindSlotOf(4), enemyKindState(1)->slot);
  EXPECT_EQ(enemyKindSlotOf(29), enemyKindState(3)->slot);
  enemyKindRequest(host_, 31);
  enemyKindRequest(host_, 40);
  // Kind 31 counts as loaded with no frame run since its request, while kind 40 does not.
  EXPECT_EQ(enemyKindLoaded(31), 1);
  EXPECT_EQ(enemyKindLoaded(40), 0);
}

TEST_F(EnemyTest, KindDataAnswerOnlyForLoadedKinds) {
  EXPECT_EQ(enemyKindData(0), nullptr);
  ASSERT_TRUE(Load(8));
  EXPECT_EQ(enemyKindData(8), enemyKindDataRow(8));
  EXPECT_EQ(enemyKindData(24), enemyKindDataRow(24)) << "kind 24 draws on kind 8's data";
  EXPECT_EQ(enemyKindData(23), nullptr);
  ASSERT_TRUE(Load(15));
  // Unlike kind 24, which has a row of its own, kind 32 is answered with kind 15's row.
  EXPECT_EQ(enemyKindData(32), enemyKindDataRow(15));
  ASSERT_TRUE(Load(10));
  EXPECT_EQ(enemyKindData(30), nullptr) << "kinds 26 to 30 have none";
  EXPECT_NE(enemyKindData(31), nullptr);
  EXPECT_EQ(enemyKindData(33), nullptr);
  EXPECT_EQ(enemyKindData(-1), nullptr);
}

TEST_F(EnemyTest, ALoaderOfTheLastRunLeavesTheNewRunsLoaderAlone) {
  enemyKindRequest(host_, 3);
  Frame();
  TaskRecord* old = LoaderOf(host_, 3);
  ASSERT_NE(old, nullptr);
  // A new run starts while the old loader reads; the kind is asked for again in the same frame.
  enemyManagerCreate();
  // The old loader is only marked here; its clean-up comes in the next frame, after the new
  // request has set the same kind to requested, and must leave that state alone.
  EXPECT_TRUE(old->flags & kTaskKill);
  enemyKindRequest(host_, 3);
  EXPECT_EQ(enemyKindState(3)->state, kKindRequested);
  Frame();
  EXPECT_NE(enemyKindState(3)->state, kKindNone) << "the old loader's end does not reset the new one's kind";
  ASSERT_TRUE(FramesUntil([] { return Loaded(3) && !taskGet(kTaskIdLoader); }));
  EXPECT_EQ(enemyDataSlot(enemyKindState(3)->slot)->state, kSlotInUse);
  EXPECT_EQ(enemyKindTextureGroup(3)->data[0], ImageAddress(kEnemyDataBase)) << "both loaders' shifts undone";
}

}  // namespace
