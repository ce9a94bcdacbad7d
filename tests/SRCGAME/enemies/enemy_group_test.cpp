#include "SRCGAME/enemies/enemyBoxMap.h"
#include "enemies_fixture.h"

namespace {

using enemytest::Creates;
using enemytest::EnemyTest;
using enemytest::kPlacements;
using kit::EnemyPlacementSpec;
using kit::EnemyStandardData;

// The count defaults to 2 because a standard record with no members ends on its first exec. The x
// value lets a test tell records apart.
EnemyPlacementSpec Standard(s32 kind, s32 count = 2, float x = 1.0f) {
  return {kind, 1, 0x1234, 0, EnemyStandardData({x, 2.0f, 3.0f}, 10, 20, 30, count)};
}

TEST_F(EnemyTest, ALoadedFirstKindMakesEveryRecordInTheGroupsFirstFrame) {
  ASSERT_TRUE(Load(0));
  // The x values 1, 2 and 3 stand for the list order and are checked against 1 + i below.
  const EnemyPlacement* list =
      kit::WriteEnemyPlacements(kPlacements, {Standard(0, 2, 1.0f), Standard(0, 3, 2.0f), Standard(0, 1, 3.0f)});
  TaskRecord* group = enemyGroupCreate(stage_, list);
  ASSERT_NE(group, nullptr);
  EXPECT_GE(group->id, kEnemyIdFirst);
  EXPECT_EQ(group->parent, stage_);
  Frame();
  const std::vector<EnemyRecord*> records = Records(group);
  ASSERT_EQ(records.size(), 3u);
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i]->position.x, 1.0f + float(i)) << "in list order";
    EXPECT_TRUE(enemyRecordReady(records[i]));
  }
  EXPECT_EQ(reinterpret_cast<EnemyGroup*>(group)->state, kGroupCreated);
  ASSERT_EQ(Creates().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Creates()[i].record, records[i]);
    // The create function is given the placement in the list itself, not a copy.
    EXPECT_EQ(Creates()[i].placement, &list[i]);
    EXPECT_TRUE(Creates()[i].loaded);
  }
  EXPECT_EQ(enemyLiveCounts()[0], 3);
  // The live list holds them in creation order.
  size_t n = 0;
  for (EnemyLiveNode* node = enemyLiveLists()[0]; node; node = node->next, ++n) EXPECT_EQ(node->record, records[n]);
  EXPECT_EQ(n, 3u);
}

TEST_F(EnemyTest, AGroupWaitsForItsKindsDataAndLoadsThem) {
  const EnemyPlacement* list = kit::WriteEnemyPlacements(kPlacements, {Standard(2), Standard(2)});
  TaskRecord* group = enemyGroupCreate(stage_, list);
  Frame();
  // One frame is enough to ask for the data but not to have them, and until they are there the
  // group has no records at all.
  EXPECT_EQ(enemyKindState(2)->state, kKindLoading) << "the group asked for it";
  EXPECT_TRUE(Records(group).empty());
  ASSERT_TRUE(FramesUntil([&] { return !Records(group).empty(); }));
  EXPECT_EQ(Records(group).size(), 2u);
  EXPECT_TRUE(Loaded(2));
  EXPECT_EQ(enemyDataSlot(enemyKindState(2)->slot)->state, kSlotInUse);
}

TEST_F(EnemyTest, Kind27WaitsForKinds1And11AndCountsBoth) {
  // The composite kind 27 has no data of its own to wait for: it needs those of kinds 1 and 11.
  // The reversed yaw checked below is the placement's 0 plus 0x8000.
  const EnemyPlacement* list =
      kit::WriteEnemyPlacements(kPlacements, {{27, 0, 0, 2, kit::EnemyStandardData({0.0f, 0.0f, 0.0f}, 0, 0, 0, 0)}});
  TaskRecord* group = enemyGroupCreate(stage_, list);
  Frame();
  // Only asking is checked here, as the two kinds need not be at the same stage of loading.
  EXPECT_NE(enemyKindState(1)->state, kKindNone);
  EXPECT_NE(enemyKindState(11)->state, kKindNone);
  ASSERT_TRUE(FramesUntil([&] { return !Records(group).empty(); }));
  EXPECT_TRUE(Loaded(1));
  EXPECT_TRUE(Loaded(11));
  // The single record counts once for each kind whose data it uses and not for kind 27, so neither
  // slot can be released while it lives.
  EXPECT_EQ(enemyLiveCounts()[1], 1);
  EXPECT_EQ(enemyLiveCounts()[11], 1);
  EXPECT_EQ(enemyLiveCounts()[27], 0);
  EXPECT_EQ(enemyLiveLists()[27], nullptr) << "composite kinds keep no live list";
  EnemyRecord* record = Records(group)[0];
  EXPECT_EQ(record->angles[1], 0x8000) << "a reversed placement";
  record->flags |= kEnemyFinished;
  Frame();
  Frame();
  EXPECT_EQ(enemyLiveCounts()[1], 0);
  EXPECT_EQ(enemyLiveCounts()[11], 0);
  // Releasable, not emptied: both kinds gave their count back, but the data may still be taken up
  // again.
  EXPECT_EQ(enemyDataSlot(enemyKindState(1)->slot)->state, kSlotReleasable);
  EXPECT_EQ(enemyDataSlot(enemyKindState(11)->slot)->state, kSlotReleasable);
}

TEST_F(EnemyTest, ALaterKindsRecordMakesItsEnemyOnlyOnceItsKindIsLoaded) {
  ASSERT_TRUE(Load(0));
  // Only the first placement's kind holds the group up. Kind 0 is loaded, so the record of kind 3
  // is made as well and waits by itself.
  const EnemyPlacement* list = kit::WriteEnemyPlacements(kPlacements, {Standard(0), Standard(3)});
  TaskRecord* group = enemyGroupCreate(stage_, list);
  Frame();
  std::vector<EnemyRecord*> records = Records(group);
  ASSERT_EQ(records.size(), 2u) << "the later placement is made without waiting";
  ASSERT_EQ(Creates().size(), 1u);
  EXPECT_EQ(Creates()[0].kind, 0);
  // Until its create function has run, the record is not ready and has touched neither the live
  // list nor the count of its kind.
  EXPECT_FALSE(enemyRecordReady(records[1]));
  EXPECT_EQ(enemyLiveLists()[3], nullptr);
  EXPECT_EQ(enemyLiveCounts()[3], 0);
  EXPECT_NE(enemyKindState(3)->state, kKindNone) << "the record asked for its kind";
  ASSERT_TRUE(FramesUntil([] { return Creates().size() == 2; }));
  EXPECT_EQ(Creates()[1].kind, 3);
  EXPECT_EQ(Creates()[1].record, records[1]);
  EXPECT_TRUE(Creates()[1].loaded);
  EXPECT_EQ(enemyLiveCounts()[3], 1);
  ASSERT_NE(enemyLiveLists()[3], nullptr);
  EXPECT_EQ(enemyLiveLists()[3]->record, records[1]);
}

TEST_F(EnemyTest, ARecordDeletedWhileItsKindLoadsUndoesOnlyWhatItDid) {
  ASSERT_TRUE(Load(0));
  const EnemyPlacement* list = kit::WriteEnemyPlacements(kPlacements, {Standard(0), Standard(3)});
  TaskRecord* group = enemyGroupCreate(stage_, list);
  Frame();
  ASSERT_EQ(Records(group).size(), 2u);
  // Killed before its create function ran, so it never raised kind 3's count. Lowering the count
  // on the way out would leave it at -1.
  taskKill(&Records(group)[1]->task);
  Frame();
  Frame();
  EXPECT_EQ(Records(group).size(), 1u);
  EXPECT_EQ(enemyLiveCounts()[3], 0);
  EXPECT_EQ(enemyKindState(3)->state, kKindNone) << "its loader went with it";
  // The neighbour of kind 0 keeps its count.
  EXPECT_EQ(enemyLiveCounts()[0], 1);
}

TEST_F(EnemyTest, ACountAtZeroKeepsTheDataForTheNextGroup) {
  ASSERT_TRUE(Load(5));
  // The slot number is saved so that the later checks look at the same slot whatever the kind's
  // state says by then.
  const s32 slot = enemyKindState(5)->slot;
  const EnemyPlacement* list = kit::WriteEnemyPlacements(kPlacements, {Standard(5)});
  TaskRecord* group = enemyGroupCreate(stage_, list);
  Frame();
  ASSERT_EQ(Records(group).size(), 1u);
  Records(group)[0]->flags |= kEnemyFinished;
  Frame();
  Frame();
  EXPECT_EQ(enemyLiveCounts()[5], 0);
  EXPECT_EQ(enemyDataSlot(slot)->state, kSlotReleasable);
  EXPECT_TRUE(Loaded(5)) << "the data stay";
  // A baseline: an unchanged number after the second group shows that the data were not relocated
  // again.
  const size_t relocations = enemytest::Relocates().size();
  TaskRecord* next = enemyGroupCreate(stage_, list);
  Frame();
  EXPECT_EQ(Records(next).size(), 1u) << "made in its first frame";
  EXPECT_EQ(enemyDataSlot(slot)->state, kSlotInUse);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr) << "nothing was loaded";
  EXPECT_EQ(enemytest::Relocates().size(), relocations);
}

TEST_F(EnemyTest, DoneBitsOnceTheGroupHasNoRecordLeft) {
  ASSERT_TRUE(Load(0));
  const EnemyPlacement* list = kit::WriteEnemyPlacements(kPlacements, {Standard(0), Standard(0)});
  TaskRecord* group = enemyGroupCreate(stage_, list);
  Frame();
  Frame();
  EXPECT_EQ(enemyGroupDoneBits(group), 0);
  // The list is fetched anew each time. Once this record is gone, index 0 means the one that is
  // left.
  Records(group)[0]->flags |= kEnemyFinished;
  Frame();
  Frame();
  EXPECT_EQ(enemyGroupDoneBits(group), 0) << "one record is left";
  // Retiring only flags the records and sets the group's state. The group reports itself empty
  // once its last record has really finished.
  enemyGroupRetire(group);
  EXPECT_EQ(reinterpret_cast<EnemyGroup*>(group)->state, kGroupRetired);
  EXPECT_TRUE(Records(group)[0]->flags & kEnemyRetire);
  Records(group)[0]->flags |= kEnemyFinished;
  Frame();
  Frame();
  EXPECT_EQ(enemyGroupDoneBits(group), kGroupEmpty);
  EXPECT_EQ(enemyGroupDoneBits(stage_), 0) << "not a group";
}

TEST_F(EnemyTest, SkipStepFlagsEveryRecord) {
  ASSERT_TRUE(Load(0));
  TaskRecord* group = enemyGroupCreate(stage_, kit::WriteEnemyPlacements(kPlacements, {Standard(0), Standard(0)}));
  Frame();
  enemyGroupSkipStep(group);
  for (EnemyRecord* r : Records(group)) EXPECT_TRUE(r->flags & kEnemySkipStep);
  // Both calls must accept null and do nothing.
  enemyGroupSkipStep(nullptr);
  enemyGroupRetire(nullptr);
}

TEST_F(EnemyTest, RecordInitReadsThePlacementByFamily) {
  const Point3 at{4.0f, 5.0f, 6.0f};
  struct Case {
    const char* what;
    EnemyPlacementSpec placement;
    s32 angles[3];
    s32 count;
    u32 flags;
    s32 box;  // -1: looked up without a map; 0: not looked up
  };
  // Bit 0x20 joins 0x101 only in families that read a member count and find it 0. The plain,
  // reversed and angled rows also end with a count of 0 but do not get it. The single family reads
  // just a yaw and has one member, and kind 31 takes its count, 5, from the placement itself
  // because it has no data block.
  const std::vector<Case> cases = {
      {"standard", {0, 2, 7, 0, EnemyStandardData(at, 1, 2, 3, 4)}, {1, 2, 3}, 4, 0x101, -1},
      {"standard, no members", {9, 2, 7, 0, EnemyStandardData(at, 1, 2, 3, 0)}, {1, 2, 3}, 0, 0x121, -1},
      {"counted", {8, 2, 7, 0, kit::EnemyCountedData(at, 6)}, {0, 0, 0}, 6, 0x101, 0},
      {"counted, no members", {13, 2, 7, 0, kit::EnemyCountedData(at, 0)}, {0, 0, 0}, 0, 0x121, 0},
      {"plain", {11, 2, 7, 0, EnemyStandardData(at, 1, 2, 3, 4)}, {0, 0, 0}, 0, 0x101, 0},
      {"single", {17, 2, 7, 0, kit::EnemySingleData(at, 0x1234)}, {0, 0x1234, 0}, 1, 0x101, -1},
      {"reversed", {18, 2, 7, 0, EnemyStandardData(at, 1, 2, 3, 4)}, {1, 0x8002, 3}, 0, 0x101, 0},
      {"angled", {16, 2, 7, 0, EnemyStandardData(at, 1, 2, 3, 0)}, {1, 2, 3}, 0, 0x101, 0},
      {"kind 31", {31, 2, 7, 5, {}}, {0, 0, 0}, 5, 0x101, 0},
      {"kind 31, no members", {31, 2, 7, 0, {}}, {0, 0, 0}, 0, 0x121, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EnemyPlacement* list = kit::WriteEnemyPlacements(kPlacements, {c.placement});
    // The record is made without a group, so only its init is tested. The list's address travels
    // as a 32-bit argument, which works because the image lies low enough for it to fit.
    TaskRecord* task = enemyTaskCreateArg(stage_, enemyRecordExec, nullptr, enemyRecordInit, enemyRecordDestroy,
                                          sizeof(EnemyRecord), s32(reinterpret_cast<uintptr_t>(list)), 0);
    ASSERT_NE(task, nullptr);
    auto* r = reinterpret_cast<EnemyRecord*>(task);
    // Kind 31 has no data to read a position from, so its position stays at zero.
    const bool positioned = c.placement.kind != 31;
    EXPECT_EQ(r->position.x, positioned ? at.x : 0.0f);
    EXPECT_EQ(r->startPosition.z, positioned ? at.z : 0.0f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r->angles[i], c.angles[i]) << i;
      EXPECT_EQ(r->startAngles[i], c.angles[i]) << i;
    }
    EXPECT_EQ(r->memberCount, c.count);
    EXPECT_EQ(r->flags, c.flags);
    EXPECT_EQ(r->kind, c.placement.kind);
    EXPECT_EQ(r->triggerMode, 2);
    EXPECT_EQ(r->triggerData, 7u);
    EXPECT_EQ(r->player, &player_->task);
    EXPECT_EQ(r->lastTargetBox, -1);
    if (c.box == -1) {
      // The standard and single families carry a route ring, its first node on the record's box.
      ASSERT_NE(r->routeRing, nullptr);
      EXPECT_EQ(r->routeCursor, r->routeRing);
      EXPECT_EQ(r->routeRing->box, c.box);
      // The last node leads back to the first: the ring is closed and a cursor can follow it
      // without meeting an end.
      EXPECT_EQ(r->routeRing[kRouteRingNodes - 1].next, r->routeRing);
    } else {
      EXPECT_EQ(r->routeRing, nullptr);
    }
    EXPECT_EQ(r->boxIndex, c.box) << "no box map";
    // Each case writes its placement to the same address, so the old record is cleared away first.
    taskKill(task);
    Frame();
  }
}

TEST_F(EnemyTest, ARecordWithoutMembersEndsOnItsFirstExec) {
  ASSERT_TRUE(Load(0));
  TaskRecord* group = enemyGroupCreate(stage_, kit::WriteEnemyPlacements(kPlacements, {Standard(0, 0)}));
  // Made in the group's exec, the record runs in the same pass and is deleted at once.
  static u32 flagsAtCreate;
  // Static so that the lambda below can use it without a capture, which it needs in order to
  // convert to a plain function pointer. It keeps its value between runs, hence the reset.
  flagsAtCreate = 0;
  EnemyCreateTable[0] = [](EnemyRecord* r, const EnemyPlacement* p) {
    enemytest::FakeCreate<0>(r, p);
    flagsAtCreate = r->flags;
  };
  Frame();
  ASSERT_EQ(Creates().size(), 1u);
  EXPECT_TRUE(flagsAtCreate & kEnemyFinished) << "flagged at its init";
  EXPECT_TRUE(Records(group).empty());
  EXPECT_EQ(enemyLiveLists()[0], nullptr);
  // The count went up and down again within the one frame.
  EXPECT_EQ(enemyLiveCounts()[0], 0);
}

TEST_F(EnemyTest, PlacementsOfUnknownKindsMakeNoRecord) {
  ASSERT_TRUE(Load(0));
  TaskRecord* group =
      enemyGroupCreate(stage_, kit::WriteEnemyPlacements(kPlacements, {Standard(0), Standard(40), Standard(0)}));
  Frame();
  // The unknown kind 40 in the middle is skipped, and the placement after it is still made.
  EXPECT_EQ(Records(group).size(), 2u);
  EXPECT_EQ(Creates().size(), 2u);
  // A first placement of an unknown kind waits for nothing.
  TaskRecord* odd = enemyGroupCreate(stage_, kit::WriteEnemyPlacements(kPlacements + 0x1000, {Standard(40)}));
  Frame();
  EXPECT_TRUE(Records(odd).empty());
  // The group reaches its normal state with no records instead of waiting for a kind that can
  // never load.
  EXPECT_EQ(reinterpret_cast<EnemyGroup*>(odd)->state, kGroupCreated);
}

TEST_F(EnemyTest, AListWithoutItsEndStopsAtTheImage) {
  // Placements of kind 31 up to the image's very end, none ending the list.
  const u32 end = 0x20000000 + u32(host::kImageSize);
  // Three whole placements fit, with 4 bytes left over. The count has to stop at 3 because a
  // fourth would run past the image's end.
  auto* tail = ImagePtr<EnemyPlacement>(end - 3 * sizeof(EnemyPlacement) - 4);
  for (int i = 0; i < 3; ++i) tail[i] = EnemyPlacement{31, 0, 0, 1, nullptr};
  EXPECT_EQ(enemyPlacementCount(tail), 3);
  EXPECT_EQ(enemyPlacementCount(nullptr), 0);
}

TEST_F(EnemyTest, TheGroupsSprayTargetGoesToItsFirstRecord) {
  ASSERT_TRUE(Load(0));
  TaskRecord* group = enemyGroupCreate(stage_, kit::WriteEnemyPlacements(kPlacements, {Standard(0), Standard(0)}));
  auto* g = reinterpret_cast<EnemyGroup*>(group);
  // Only the addresses matter: the target and the textures are compared as pointers and must not
  // be used as real ones.
  static int textures;
  // A made-up target stands for one made from a template.
  g->sprayTarget = reinterpret_cast<SprayTarget*>(&textures);
  g->sprayTextures = &textures;
  Frame();
  Frame();
  std::vector<EnemyRecord*> records = Records(group);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->sprayTarget, g->sprayTarget);
  EXPECT_EQ(records[0]->sprayTextures, &textures);
  // Only one record at a time holds the target.
  EXPECT_EQ(records[1]->sprayTarget, nullptr);
  // With the first record gone, the second becomes the first in the group and takes the target on.
  records[0]->flags |= kEnemyFinished;
  Frame();
  Frame();
  EXPECT_EQ(records[1]->sprayTarget, g->sprayTarget) << "the next record takes it over";
  EXPECT_EQ(enemyGroupSprayTarget(group), g->sprayTarget) << "the placement command keeps the group's target";
  EXPECT_EQ(enemyGroupSprayTarget(stage_), nullptr) << "not a group";
  // The made-up target is taken out again so that the group's end does not treat it as a real one.
  g->sprayTarget = nullptr;
}

}  // namespace
