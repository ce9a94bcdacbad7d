// Kinds 2, 5 and 6 loaded through the kind loader from data files in the humanoid layout: every table word
// lands in the kind's slot, and loaded again into another slot it moves by the difference of the slots.
#include <gtest/gtest.h>

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyKinds2And6.h"
#include "SRCGAME/enemies/enemyKinds5And31.h"
#include "enemies_fixture.h"
#include "kit/reports.h"

namespace enemytest {
namespace {

using namespace humanoidlayout;

// The expected values are 32-bit addresses worked out from the layout helpers (ModelAt, MotionAt
// and so on) plus the slot's address, then compared with the words found in each kind's table.
class KindLayoutTest : public EnemyTest {
 protected:
  // The tables are reached through free functions, not the fixture, so each is reset here to keep
  // one test's addresses out of the next.
  void TearDown() override {
    enemyKind2TablesReset();
    enemyKind5TablesReset();
    enemyKind6TablesReset();
    EnemyTest::TearDown();
  }
  // Takes a base as an offset from kEnemyDataBase, such as 0x31000, not as an address.
  static u32 SlotAt(u32 base) { return ImageAddress(kEnemyDataBase) + base; }
  static u32 A(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }
  // Copies the file's bytes as they are; the caller still has to run the kind's relocation for
  // that base.
  static void Put(u32 base, const std::vector<uint8_t>& file) {
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(SlotAt(base))), file.data(), file.size());
  }
};

TEST_F(KindLayoutTest, EachKindLoadedThroughTheKindLoaderLandsInItsSlot) {
  // The braces size each file's sections, and many checks below take a section's last entry:
  // models[3] of 4 for kind 5, collision[2] of 3 for kind 6.
  kit::WriteEnemyArchive(install_, 1,
                         {{2, kit::HumanoidLayoutFile(2, {3, kKind2MotionWords, 2, 0, 0})},
                          {5, kit::HumanoidLayoutFile(5, {4, kKind5MotionWords, 2, 1, 1})},
                          {6, kit::HumanoidLayoutFile(6, {kKind6Models, kKind6MotionWords, 3, 1, 3})}});
  EnemyRelocateTable[2] = enemyRelocateKind2;
  EnemyRelocateTable[5] = enemyRelocateKind5;
  EnemyRelocateTable[6] = enemyRelocateKind6;
  for (s32 kind : {2, 5, 6}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(Load(kind));
    // The base is looked up after the load, from the slot the kind really got, so the test assumes
    // no fixed slot per kind.
    const u32 at = SlotAt(enemyDataSlot(enemyKindSlotOf(kind))->base);
    if (kind == 2) {
      const EnemyKind2Tables* t = enemyKind2Tables();
      EXPECT_EQ(A(t->models[2]), at + ModelAt(2));
      EXPECT_EQ(A(t->motions[kKind2Walk]), at + MotionAt(kKind2Walk));
      EXPECT_EQ(A(t->collision[1]), at + CollisionAt(1));
      EXPECT_EQ(*enemyKindDataRow(2)->shadow, t->models[2]);
    } else if (kind == 5) {
      const EnemyKind5Tables* t = enemyKind5Tables();
      EXPECT_EQ(A(t->models[3]), at + ModelAt(3));
      EXPECT_EQ(A(t->motions[3]), at + MotionAt(3));
      EXPECT_EQ(A(t->vanishModel), at + ThrownModelAt(0));
      EXPECT_EQ(A(t->vanishMotion), at + ThrownBurstAt(0));
      EXPECT_EQ(*enemyKindDataRow(5)->model, t->models[2]) << "kind 5 draws with the second pair";
    } else {
      const EnemyKind6Tables* t = enemyKind6Tables();
      EXPECT_EQ(A(t->models[6]), at + ModelAt(6));
      EXPECT_EQ(A(t->motions[26]), at + MotionAt(26));
      EXPECT_EQ(A(t->collision[2]), at + CollisionAt(2));
      EXPECT_EQ(A(t->effects[2]), at + ThrownBurstAt(2));
    }
  }
  // Checked once after the loop, so a failure here does not say which kind raised the assertion.
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(KindLayoutTest, RelocatedTwiceKind5MovesByTheDifferenceOfTheSlots) {
  const std::vector<uint8_t> file = kit::HumanoidLayoutFile(5, {4, kKind5MotionWords, 2, 1, 1});
  for (u32 base : {0x31000u, 0x93000u}) {
    SCOPED_TRACE(base);
    // The first pass goes from 0 to 0x31000, the second from 0x31000 to 0x93000, a move of
    // 0x62000.
    const u32 old = base == 0x31000u ? 0u : 0x31000u;
    Put(base, file);
    enemyRelocateKind5(old, base);
    const u32 at = SlotAt(base);
    const EnemyKind5Tables* t = enemyKind5Tables();
    EXPECT_EQ(A(t->models[0]), at + ModelAt(0));
    EXPECT_EQ(A(t->motions[24]), at + MotionAt(24));
    EXPECT_EQ(A(t->collision[0]), at + CollisionAt(0));
    EXPECT_EQ(A(t->vanishMotion), at + ThrownBurstAt(0));
    // This index is one past the last motion word, so the lookup must give null after both moves.
    EXPECT_EQ(enemyMotionWord(reinterpret_cast<const EnemyMotionSet*>(t->motions), kKind5MotionWords), nullptr);
  }
}

}  // namespace
}  // namespace enemytest
