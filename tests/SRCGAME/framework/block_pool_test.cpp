// The block pool: exhaustion, reuse order and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SRCGAME/framework/blockPool.h"
#include "kit/reports.h"

namespace {

// Drives the block pool through its public calls, each test starting on a newly made pool. Tests
// empty the pool with TakeAll, hand blocks back, and judge the result by the free count, by the
// addresses that come out next and by the assertions recorded on a refusal.
class BlockPoolTest : public testing::Test {
 protected:
  void SetUp() override { blockPoolInit(); }
  void TearDown() override { blockPoolFree(); }
  // Loops on the free count and not on a null answer, so draining records no empty-pool assertion.
  std::vector<u8*> TakeAll() {
    std::vector<u8*> blocks;
    while (blockPoolFreeCount() > 0) blocks.push_back(static_cast<u8*>(blockAlloc(kBlockDataSize)));
    return blocks;
  }
};

TEST_F(BlockPoolTest, BlocksComeInAddressOrderAndHoldTheirWholeDataArea) {
  std::vector<u8*> blocks = TakeAll();
  ASSERT_EQ(blocks.size(), static_cast<size_t>(kBlockCount));
  for (size_t i = 1; i < blocks.size(); ++i) ASSERT_EQ(blocks[i] - blocks[i - 1], kBlockSize) << i;
  // Filling every data area must not disturb any other block's link.
  for (u8* b : blocks) std::memset(b, 0xA5, kBlockDataSize);
  for (u8* b : blocks) blockFree(b);
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount);
  EXPECT_EQ(TakeAll().size(), static_cast<size_t>(kBlockCount));
}

TEST_F(BlockPoolTest, EmptyPoolAnswersNullUntilABlockComesBack) {
  std::vector<u8*> blocks = TakeAll();
  EXPECT_EQ(blockAlloc(16), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("blockAlloc: pool not empty"));
  EXPECT_EQ(blockPoolFreeCount(), 0);  // a refused call takes nothing
  blockFree(blocks[1234]);
  // The returned block is now the only free one, so it must be the next one out.
  EXPECT_EQ(blockAlloc(16), blocks[1234]);
  EXPECT_EQ(blockAlloc(16), nullptr);
}

TEST_F(BlockPoolTest, FreedBlockIsReusedOnlyAfterEveryBlockFreeBeforeIt) {
  u8* first = static_cast<u8*>(blockAlloc(16));
  u8* second = static_cast<u8*>(blockAlloc(16));
  blockFree(second);
  blockFree(first);
  std::vector<u8*> rest = TakeAll();
  ASSERT_EQ(rest.size(), static_cast<size_t>(kBlockCount));
  // With two blocks out, kBlockCount - 2 were still free and fill the indexes up to kBlockCount -
  // 3. The freed ones follow in the order of their frees, second before first.
  EXPECT_EQ(rest[kBlockCount - 2], second);
  EXPECT_EQ(rest[kBlockCount - 1], first);
}

TEST_F(BlockPoolTest, RequestsThatDoNotFitAndForeignPointersAreRefused) {
  EXPECT_EQ(blockAlloc(kBlockDataSize + 1), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("blockAlloc: size fits a block"));
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount);

  // A request for no bytes still takes a whole block, which the count of kBlockCount - 1 below
  // shows.
  u8* block = static_cast<u8*>(blockAlloc(0));
  ASSERT_NE(block, nullptr);
  u8 local[kBlockSize];
  kit::RecordedReports().Clear();
  // One pointer lies outside the pool, the other inside a taken block but past its start. Neither
  // may change the free count.
  for (void* bad : {static_cast<void*>(local), static_cast<void*>(block + 4)}) blockFree(bad);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("blockFree: pointer is a block of the pool"));
  blockFree(nullptr);
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount - 1);
  blockFree(block);
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount);
}

TEST_F(BlockPoolTest, PoolCanBeFreedAndMadeAgain) {
  blockPoolFree();
  EXPECT_EQ(blockAlloc(16), nullptr);
  blockPoolInit();
  blockPoolInit();  // the first pool is given back, not lost
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount);
  EXPECT_NE(blockAlloc(16), nullptr);
}

}  // namespace
