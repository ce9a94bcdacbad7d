// The humanoid kinds 0, 1, 3 and 4: squads placed in formation, counts held to the formations, the sound
// ids, the static tables rebased into data slots (twice, and through the kind loader), kind 4's throws in
// turn through the aim variants, and the thrown object's flight.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemyTables.h"
#include "SRCGAME/framework/collision.h"
#include "humanoid_fixture.h"
#include "kit/reports.h"

namespace {

using enemytest::HumanoidTest;
using namespace humanoidlayout;

// The fixture adds nothing to HumanoidTest. Its own name only groups the tests of set-up and
// tables apart from those of relocation and throwing.
class KindTest : public HumanoidTest {};

TEST_F(KindTest, ThreeOfKind0StandInATriangleAheadOfTheCentreTurnedHalfATurn) {
  // Each row gives a yaw and the three places expected for a squad centred on (100, 50). At yaw 0
  // an offset is subtracted from the centre, so (15, 8) lands at 100 - 15 = 85 and 50 - 8 = 42.
  const struct {
    s32 yaw;
    Point3 expect[3];
  } cases[] = {
      {0, {{100, 0, 60}, {85, 0, 42}, {115, 0, 42}}},  // (0, -10), (15, 8), (-15, 8) turned half round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    EnemyRecord* r = Squad(0, {100, 0, 50}, c.yaw, 3);
    const std::vector<EnemyBody*> bodies = Bodies(r);
    // The size is asserted, not just expected, because the loop below indexes three bodies.
    ASSERT_EQ(bodies.size(), 3u);
    for (s32 i = 0; i < 3; ++i) {
      EXPECT_EQ(bodies[i]->memberIndex, i);
      // A body names its brain by the address of the task header inside it, so the comparison is
      // with that member and not with the brain pointer itself.
      EXPECT_EQ(bodies[i]->brain, &Brain(r)->task);
      EXPECT_EQ(bodies[i]->angles[1], c.yaw);
      EXPECT_NEAR(bodies[i]->member.position.x, c.expect[i].x, 1e-3f) << i;
      EXPECT_NEAR(bodies[i]->member.position.z, c.expect[i].z, 1e-3f) << i;
      // A new member's target starts at its own place.
      EXPECT_NEAR(bodies[i]->member.targetPoint.x, c.expect[i].x, 1e-3f) << i;
    }
    EXPECT_EQ(Brain(r)->params, &enemyHumanoidParamsKind0);
    auto* ctrl = Child<EnemySquadCtrl>(r, enemySquadCtrlExec);
    ASSERT_NE(ctrl, nullptr);
    // Addresses are compared, not values: the controller's lead must point into kind 0's parameter
    // block, so an equal number stored elsewhere would fail here.
    EXPECT_EQ(ctrl->params->lead, &enemyHumanoidParamsKind0.diveFrames);
    EXPECT_EQ(r->memberOffsets, enemyHumanoidFormation(0, 3));
  }
}

// Kinds 0, 1 and 3 each take models 0 and 1 of their own tables. Kind 4 borrows from kind 1: its
// models 2 and 3 and its motion copy. Kind 3 has no working copy in this test, so its raw motion
// table is viewed as a motion set.
TEST_F(KindTest, EachKindsBodiesTakeTheirTablesMotionSetsAndCollisionModels) {
  const EnemyHumanoidTables* t0 = enemyHumanoidTables(0);
  const EnemyHumanoidTables* t1 = enemyHumanoidTables(1);
  const struct {
    s32 kind;
    const EnemyMotionSet* set;
    s32 motions;
  } cases[] = {
      {0, enemyHumanoidMotionCopyKind0(), kEnemyBodyMotions},
      {1, enemyHumanoidMotionCopyKind1(), kEnemyKind1Motions},
      {3, reinterpret_cast<const EnemyMotionSet*>(enemyHumanoidTables(3)->motions), kEnemyBodyMotions},
      {4, enemyHumanoidMotionCopyKind1(), kEnemyKind1Motions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EnemyBody* b = Bodies(Squad(c.kind, {100, 0, 50}, 0, 1))[0];
    EXPECT_EQ(b->motionSet, c.set);
    EXPECT_EQ(b->motionCount, c.motions);
    EXPECT_EQ(b->params, enemyHumanoidParamsOf(c.kind));
    // Masking and then comparing with the same mask demands both bits. A plain truth test would
    // pass with only one of them set.
    EXPECT_EQ(b->member.flags & (kBodyDormant | kBodyHidden), kBodyDormant | kBodyHidden);
    if (c.kind == 4) {
      EXPECT_EQ(b->model, t1->models[2]);
      EXPECT_EQ(b->carriedModel, t1->models[3]);
      EXPECT_NE(b->carriedRequest, nullptr);
      EXPECT_EQ(b->carriedMotion, nullptr);
      EXPECT_EQ(b->stateTable[4], enemyBodyStateThrowReady);
      EXPECT_EQ(b->stateTable[5], enemyBodyStateThrow);
      // Kind 4's own states end at 5. The two slots after the throw must be empty, not left
      // holding the dive states of the other kinds.
      EXPECT_EQ(b->stateTable[6], nullptr);
      EXPECT_EQ(b->stateTable[7], nullptr);
      ASSERT_NE(b->standModel, nullptr);
      // One collision model serves kind 4 for both standing and attacking, while the other kinds
      // must have two different ones. Code that frees or edits one of these pointers has to allow
      // for them being the same.
      EXPECT_EQ(b->attackModel, b->standModel);
      EXPECT_EQ(b->standModel->group, 16);
      EXPECT_EQ(b->standModel->mask, 5);
      EXPECT_EQ(b->handModel, nullptr);
      EXPECT_EQ(b->meshModel, nullptr);
      for (CollisionSegment* p : b->tumbleProbes) EXPECT_EQ(p, nullptr);
      EXPECT_NE(b->groundProbe, nullptr);
    } else {
      EXPECT_EQ(b->model, enemyHumanoidTables(c.kind)->models[0]);
      EXPECT_EQ(b->secondModel, enemyHumanoidTables(c.kind)->models[1]);
      EXPECT_EQ(b->stateTable[4], enemyBodyStateDiveStart);
      EXPECT_NE(b->handModel, nullptr);
      EXPECT_NE(b->meshModel, nullptr);
      EXPECT_NE(b->attackModel, b->standModel);
      EXPECT_EQ(b->standModel->group, 4);
      for (CollisionSegment* p : b->tumbleProbes) EXPECT_NE(p, nullptr);
    }
  }
  // The working copies: kind 0's word 9 from its word 32, kind 1's word 11 from its word 9.
  EXPECT_EQ(enemyHumanoidMotionCopyKind0()->word[kMotionIdle], t0->motions[32]);
  // Only the idle word of kind 0's copy is replaced. The stand word still equals the table's,
  // unlike kind 1's below, where the stand word is the replaced one.
  EXPECT_EQ(enemyHumanoidMotionCopyKind0()->word[kMotionStand], t0->motions[kMotionStand]);
  EXPECT_EQ(enemyHumanoidMotionCopyKind1()->word[kMotionStand], t1->motions[kMotionIdle]);
}

// A formation for n members holds n + 1 points: the members' offsets first, then the tail at index
// n. For kind 0 with five members, f[0] is (0, -10) and f[5] is the tail at z 33.
TEST_F(KindTest, TheFormationsTailPointsAndKind4sOwnTable) {
  const struct {
    s32 kind, count;
    Point3 first, tail;
  } cases[] = {
      {0, 1, {0, 0, -10}, {0, 0, 15}}, {0, 5, {0, 0, -10}, {0, 0, 33}}, {1, 2, {9, 0, 0}, {0, 0, 7}},
      {3, 3, {0, 0, 0}, {0, 0, 8}},    {4, 3, {0, 0, 0}, {0, 0, 33}},   {4, 4, {-8, 0, 0}, {0, 0, 33}},
      {4, 2, {-10, 0, 0}, {0, 0, 15}},
  };
  for (const auto& c : cases) {
    const Point3* f = enemyHumanoidFormation(c.kind, c.count);
    // The null check must stop the test, since the next lines read through the pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f[0].x, c.first.x) << c.kind << " " << c.count;
    EXPECT_EQ(f[0].z, c.first.z) << c.kind << " " << c.count;
    EXPECT_EQ(f[c.count].z, c.tail.z) << c.kind << " " << c.count;
  }
  // Member counts run from 1 to 5. Zero and six lie just outside, and both must give null instead
  // of a row beyond the table.
  EXPECT_EQ(enemyHumanoidFormation(0, 0), nullptr);
  EXPECT_EQ(enemyHumanoidFormation(0, 6), nullptr);
}

TEST_F(KindTest, APlacementCountOf7MakesFiveMembersAndIsReported) {
  EnemyRecord* r = Squad(1, {100, 0, 50}, 0, 7);
  // The count is cut down to 5 in the record itself, so later code that loops over the record's
  // count stays within the formation's six points.
  EXPECT_EQ(r->memberCount, 5);
  EXPECT_EQ(Bodies(r).size(), 5u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("humanoid squad of at most 5 members"));
  Frames(3);  // the brain places five members and the tail inside the table
  // The extra point is the tail offset turned half round like the members' offsets: 33 behind a
  // centre at z 50 gives z 17.
  EXPECT_NEAR(r->extraPoint.z, 50 - 33, 1e-3f);
}

TEST_F(KindTest, SoundIdsByEventAndArgument) {
  // An id of -1 means no sound for that event. Kind 1 uses kind 0's sounds for event 1, and kind 4
  // uses kind 1's for events 2, 3 and 7. The rows with events 6, 8 and -1 check that events
  // without a sound fall through to -1.
  const struct {
    s32 kind, event, argument, id;
  } cases[] = {
      {0, 1, 1, enemySoundId(0, 8)},
      {0, 1, 3, enemySoundId(0, 9)},
      {0, 1, 4, enemySoundId(0, 10)},
      {1, 1, 2, enemySoundId(0, 9)},
      {3, 1, 1, enemySoundId(3, 5)},
      {3, 1, 3, enemySoundId(3, 6)},
      {3, 1, 4, enemySoundId(3, 7)},
      {4, 1, 1, -1},
      {0, 2, 1, -1},
      {4, 2, 1, enemySoundId(1, 6)},
      {0, 3, 1, enemySoundId(0, 4)},
      {1, 3, 1, enemySoundId(1, 4)},
      {3, 3, 1, enemySoundId(3, 2)},
      {4, 3, 1, enemySoundId(1, 7)},
      {0, 4, 0, enemySoundId(0, 5)},
      {1, 4, 0, enemySoundId(1, 5)},
      {3, 4, 0, enemySoundId(3, 3)},
      {4, 4, 0, -1},
      {0, 5, 1, enemySoundCommon(3)},
      {1, 5, 3, enemySoundCommon(4)},
      {3, 5, 4, enemySoundCommon(5)},
      {4, 5, 2, enemySoundCommon(4)},
      {0, 7, 0, enemySoundId(0, 13)},
      {1, 7, 0, enemySoundId(1, 14)},
      {3, 7, 0, enemySoundId(3, 9)},
      {4, 7, 0, enemySoundId(1, 14)},
      {0, 6, 0, -1},
      {1, 8, 0, -1},
      {3, -1, 0, -1},
  };
  // The array is indexed by kind. Entry 2 is null because kind 2 is not among the kinds tested, so
  // a row added for kind 2 would call through null.
  EnemySoundIdFn fns[5] = {enemySoundIdKind0, enemySoundIdKind1, nullptr, enemySoundIdKind3, enemySoundIdKind4};
  for (const auto& c : cases) EXPECT_EQ(fns[c.kind](c.event, c.argument), c.id) << c.kind << " " << c.event;
  // The spotted voices: every choice comes up over seeded draws, in thirds or halves.
  const struct { s32 kind, owner, choices; } spotted[] = {{0, 0, 3}, {1, 1, 3}, {3, 3, 2}, {4, 1, 3}};
  for (const auto& s : spotted) {
    // The fixed seed makes the draws repeat from run to run, so the count limits below cannot fail
    // by chance on one run and pass on the next.
    std::srand(7);
    std::map<s32, int> seen;
    for (int i = 0; i < 3000; ++i) ++seen[fns[s.kind](0, 1)];
    // The number of distinct ids is checked before the map is read by id, since operator[] would
    // insert a missing id with count 0 and alter the size.
    ASSERT_EQ(seen.size(), static_cast<size_t>(s.choices)) << s.kind;
    for (s32 n = 0; n < s.choices; ++n) {
      // The margin of 200 gives a floor of 800 draws for each of three choices and 1300 for each
      // of two.
      EXPECT_GT(seen[enemySoundId(s.owner, n)], 3000 / s.choices - 200) << s.kind << " " << n;
    }
  }
}

TEST_F(KindTest, TheKindTablesAreTheRowsOfTheKindFunctionTables) {
  // The tables are global and other tests write to them, so they are put back to their initial
  // rows before being read.
  enemyTablesReset();
  EXPECT_EQ(EnemyCreateTable[0], enemyCreateSquad);
  EXPECT_EQ(EnemyCreateTable[4], enemyCreateKind4);
  EXPECT_EQ(EnemyRelocateTable[4], enemyRelocateKind1);
  EXPECT_EQ(EnemySoundIdTable[3], enemySoundIdKind3);
  // Entry 27 shares kind 4's sound function, so a change to that function reaches both entries.
  EXPECT_EQ(EnemySoundIdTable[27], enemySoundIdKind4);
  // Kind 4's record: the burst models with their motions, then the stage-set-2 pair.
  const EnemyKindData* row = enemyKindDataRow(4);
  // Entries 1 to 4 are read below, so a shorter list must end the test here.
  ASSERT_GE(row->subModelCount, 5);
  // The row keeps the address of a pointer, not the model itself, hence the extra dereference.
  EXPECT_EQ(*row->subModels[1].model, enemyThrownTables()->models[0]);
  EXPECT_EQ(*row->subModels[2].model, enemyThrownTables()->models[1]);
  EXPECT_EQ(*row->subModels[2].motion, enemyThrownTables()->bursts[1]);
  EXPECT_EQ(*row->subModels[3].model, enemyThrownTables()->models[4]);
  EXPECT_EQ(*row->subModels[4].model, enemyThrownTables()->models[5]);
}

// The tables are reset both before and after each test, because relocation leaves them pointing
// into slot memory that a later test would otherwise inherit. The reset sits inside the base
// set-up and tear-down.
class RelocationTest : public enemytest::EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    enemyHumanoidTablesReset();
  }
  void TearDown() override {
    enemyHumanoidTablesReset();
    EnemyTest::TearDown();
  }
  // Turns a base relative to the enemy data area into a 32-bit image address, the form in which
  // relocated words are stored.
  static u32 SlotAt(u32 base) { return ImageAddress(kEnemyDataBase) + base; }
  // Copies the file's bytes unchanged into the slot, as they stand before relocation. The
  // destination must hold the whole file, for no length is checked here.
  static void Put(u32 base, const std::vector<uint8_t>& file) {
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(SlotAt(base))), file.data(), file.size());
  }
  // Narrows a pointer to 32 bits for comparison with image addresses. Upper bits would be lost, so
  // the check of the absent word below uses the full width instead.
  static u32 A(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }
};

TEST_F(RelocationTest, RelocatedTwiceTheTablesMoveByTheDifferenceOfTheSlots) {
  const std::vector<uint8_t> file = kit::HumanoidKindFile(1);
  const EnemyHumanoidTables* t = enemyHumanoidTables(1);
  for (u32 base : {0x31000u, 0x93000u}) {
    SCOPED_TRACE(base);
    // The first pass moves the tables from base 0 to 0x31000, the second from 0x31000 to 0x93000.
    // Words already rebased must then move by the difference, 0x62000, and not by the whole new
    // base.
    const u32 old = base == 0x31000u ? 0u : 0x31000u;
    Put(base, file);
    enemyRelocateKind1(old, base);
    const u32 at = SlotAt(base);
    EXPECT_EQ(A(t->models[0]), at + ModelAt(0));
    EXPECT_EQ(A(t->models[3]), at + ModelAt(3));
    // What the records name is relocated with the new slot.
    const u32 child = A(t->models[0]->child);
    // The child must lie in the part of the file behind the fixed records. Both limits are taken
    // from the new slot, so a pointer left in the old slot fails.
    EXPECT_GE(child, at + kRecordsEnd);
    EXPECT_LT(child, at + static_cast<u32>(file.size()));
    EXPECT_EQ(A(t->motions[0]), at + MotionAt(0));
    EXPECT_EQ(A(t->motions[35]), at + MotionAt(35));
    // All ones marks an absent motion. Adding a base to it would wrap to a small, plausible
    // address, so relocation has to test for it first.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t->motions[25]), 0xFFFFFFFFu);  // absent stays absent
    EXPECT_EQ(A(t->collision[4]), at + CollisionAt(4));
    EXPECT_EQ(A(enemyThrownTables()->models[7]), at + ThrownModelAt(7));
    EXPECT_EQ(A(enemyThrownTables()->collision[1]), at + ThrownCollisionAt(1));
    EXPECT_EQ(A(enemyThrownTables()->bursts[1]), at + ThrownBurstAt(1));
    // The working copy follows each load: word 11 from word 9.
    const EnemyMotionSet* copy = enemyHumanoidMotionCopyKind1();
    EXPECT_EQ(copy->word[kMotionStand], t->motions[kMotionIdle]);
    EXPECT_EQ(copy->word[34], t->motions[34]);
  }
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(RelocationTest, Kind0LoadedThroughTheKindLoaderLandsInItsSlot) {
  kit::WriteEnemyArchive(install_, 1, {{0, kit::HumanoidKindFile(0)}});
  // The row is filled before loading, as the load is expected to reach the relocation function
  // through this table.
  EnemyRelocateTable[0] = enemyRelocateKind0;
  ASSERT_TRUE(Load(0));
  // The slot is looked up from the kind after the load instead of being assumed, since the loader
  // decides where the file goes.
  const u32 at = SlotAt(enemyDataSlot(enemyKindSlotOf(0))->base);
  const EnemyHumanoidTables* t = enemyHumanoidTables(0);
  EXPECT_EQ(A(t->models[1]), at + ModelAt(1));
  EXPECT_EQ(A(t->motions[32]), at + MotionAt(32));
  EXPECT_EQ(A(t->collision[0]), at + CollisionAt(0));
  // Kind 0 has no fifth collision entry, whereas kind 1 does. The slot must read as null here.
  EXPECT_EQ(t->collision[4], nullptr);
  // Kind 0's copy: word 9 from word 32.
  EXPECT_EQ(enemyHumanoidMotionCopyKind0()->word[kMotionIdle], t->motions[32]);
  EXPECT_EQ(*enemyKindDataRow(0)->model, t->models[0]);
}

class ThrowTest : public HumanoidTest {
 protected:
  // Collects the body's child tasks that run the thrown object's function. The cast relies on the
  // task record being the first member of EnemyThrown. The result is a copy, so a caller may kill
  // the objects while looping over it.
  static std::vector<EnemyThrown*> Thrown(EnemyBody* b) {
    std::vector<EnemyThrown*> out;
    for (TaskRecord* c = b->task.child; c; c = c->next)
      if (c->exec == enemyThrownExec) out.push_back(reinterpret_cast<EnemyThrown*>(c));
    return out;
  }
};

TEST_F(ThrowTest, SquadsOfEachKindChaseThePlayerAndAttack) {
  for (s32 kind : {0, 1, 3, 4}) {
    SCOPED_TRACE(kind);
    MovePlayer({250, 0, 50});
    EnemyRecord* r = Squad(kind, {40, 0, 50}, 0x4000, 3);
    const auto attacked = [&] {
      for (EnemyBody* b : Bodies(r)) {
        // For kind 4 an attack means that an object exists, because its state table differs. The
        // other kinds count as attacking in state 5 or 6, which follow the dive start in state 4.
        if (kind == 4 ? !Thrown(b).empty() : b->state == 5 || b->state == 6) return true;
      }
      return false;
    };
    ASSERT_TRUE(FramesUntil(attacked, 900));
    EXPECT_TRUE(r->flags & kEnemyAlarm);
    // The squad began at x 40 with the player at 250, so passing 150 shows that the record itself
    // moved and not only its members.
    EXPECT_GT(r->position.x, 150.0f);
    Drop(r);
    Frame();
  }
}

TEST_F(ThrowTest, Kind4MembersThrowInTurnWithAimVariants0120) {
  MovePlayer({290, 0, 90});
  EnemyRecord* r = Squad(4, {60, 0, 50}, 0x4000, 1);
  // The throws are ordered by hand: the controller is taken away.
  taskKill(&Child<EnemySquadThrow>(r, enemySquadThrowExec)->task);
  EnemyBody* b = Bodies(r)[0];
  ASSERT_TRUE(FramesUntil([&] { return b->state == 3; }, 100));
  r->flags |= kEnemyAlarm;
  std::vector<s32> variants;
  for (int i = 0; i < 4; ++i) {
    // This flag is the order the removed controller would have given. One order must yield one
    // throw.
    b->member.flags |= kMemberThrowOrder;
    ASSERT_TRUE(FramesUntil([&] { return !Thrown(b).empty(); }, 60)) << i;
    variants.push_back(Thrown(b).back()->aimVariant);
    EXPECT_EQ(b->state, 5);
    EXPECT_EQ(enemyFiringSignal & 1, 1);
    // The next order waits until the motion is back at 0 or 1, so that it does not arrive in the
    // middle of the throw.
    ASSERT_TRUE(FramesUntil([&] { return b->motionState == 0 || b->motionState == 1; }, 60)) << i;
    // The old object is removed before the next round. Otherwise the wait for a thrown object
    // would succeed at once and record the same variant again.
    for (EnemyThrown* t : Thrown(b)) taskKill(&t->task);
    Frame();
  }
  // Three variants are taken in turn and the fourth throw starts over at 0.
  EXPECT_EQ(variants, (std::vector<s32>{0, 1, 2, 0}));
  // The alarm gone, the member leaves its throw.
  r->flags &= ~static_cast<u32>(kEnemyAlarm);
  Frame();
  EXPECT_EQ(b->state, 3);
  EXPECT_FALSE(b->member.flags & kMemberAttackOrder);
}

TEST_F(ThrowTest, AThrownObjectThatHitsNothingEndsAfter60FramesWithoutABurst) {
  const struct {
    Point3 from, player;
    bool bursts;
  } cases[] = {
      {{2000, 40, 2000}, {2030, 0, 2000}, false},  // beyond the floor
      {{100, 40, 50}, {130, 0, 50}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bursts);
    MovePlayer(c.player);
    EnemyThrown* t = enemyThrownCreate(host_, &c.from, 0);
    ASSERT_NE(t, nullptr);
    // The id is kept because the task may end during the loop. Alive compares pointer and id, and
    // the flags are read only while it holds.
    const TaskId id = t->task.id;
    bool shown = false;
    int frames = 0;
    while (Alive(&t->task, id) && frames < 400) {
      Frame();
      ++frames;
      if (Alive(&t->task, id)) shown = shown || !(t->flags & kThrownHidden);
    }
    // Whether the object ever came out of hiding separates the two cases: the one that meets the
    // floor is seen unhidden, the one beyond the floor is not.
    EXPECT_EQ(shown, c.bursts);
    if (c.bursts) {
      EXPECT_LT(frames, 60);
    } else {
      // Two frames are allowed on top of the flight for starting and ending, give or take one.
      EXPECT_NEAR(frames, kThrownFlightFrames + 2, 1);
    }
  }
}

TEST_F(ThrowTest, TheAimPointsOfTheThreeVariants) {
  const Point3 p{100, 0, 100};
  const s32 heading = 0x8000;  // the heading's reverse faces +z
  // Angles count 0x10000 to a turn. Variants 0 and 2 aim straight ahead, 30 and 60 away at speed
  // 2. Variant 1 aims 40 away at 45 degrees, 28.28 on each axis, with the side chosen by the flag.
  const struct {
    s32 variant;
    bool right;
    Point3 aim;
  } cases[] = {
      {0, false, {100, 0, 130}},  // speed 2 x 15
      {2, false, {100, 0, 160}},  // 30 more
      {1, false, {100 - 40 * 0.70710678f, 0, 100 + 40 * 0.70710678f}},
      {1, true, {100 + 40 * 0.70710678f, 0, 100 + 40 * 0.70710678f}},
  };
  for (const auto& c : cases) {
    const Point3 a = enemyThrownAimPoint(p, heading, 2.0f, c.variant, c.right);
    EXPECT_NEAR(a.x, c.aim.x, 1e-2f) << c.variant << c.right;
    EXPECT_NEAR(a.z, c.aim.z, 1e-2f) << c.variant << c.right;
  }
}

}  // namespace
