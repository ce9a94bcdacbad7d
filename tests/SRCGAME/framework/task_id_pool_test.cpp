// The object id pool 1181..2204.
#include <gtest/gtest.h>

#include "SRCGAME/framework/taskIdPool.h"
#include "kit/reports.h"

namespace {

// Checks an allocator that answers a request for an id with the lowest free one in the asked part
// of 1181..2204, or -1 when none is left. Taken ids live in state shared by all callers, whatever
// range they ask for. The fixture therefore resets the pool before and after each test; ids left
// taken would shift the answers expected in the next one.
class TaskIdPoolTest : public testing::Test {
 protected:
  void SetUp() override { taskIdPoolReset(); }
  void TearDown() override { taskIdPoolReset(); }
};

TEST_F(TaskIdPoolTest, HandsOutTheFirstFreeIdAndTakesItBack) {
  EXPECT_EQ(taskIdAlloc(1693, 1948), 1693);
  EXPECT_EQ(taskIdAlloc(1693, 1948), 1694);
  taskIdFree(1693);
  EXPECT_EQ(taskIdAlloc(1693, 1948), 1693);
  EXPECT_EQ(taskIdAlloc(1693, 1948), 1695);
  // Sub-ranges share the flags of the one pool.
  EXPECT_EQ(taskIdAlloc(1181, 2204), 1181);
  EXPECT_EQ(taskIdAlloc(1690, 1700), 1690);
}

TEST_F(TaskIdPoolTest, RangeRunsDry) {
  for (s32 id = 2141; id <= 2204; ++id) ASSERT_EQ(taskIdAlloc(2141, 2204), id);
  EXPECT_EQ(taskIdAlloc(2141, 2204), -1);
  EXPECT_EQ(taskIdAlloc(2204, 2204), -1);
  taskIdFree(2170);
  EXPECT_EQ(taskIdAlloc(2141, 2204), 2170);
  EXPECT_EQ(taskIdAlloc(2141, 2204), -1);
}

TEST_F(TaskIdPoolTest, EmptyAndOutsideRangesAnswerMinusOne) {
  // A first id below 1181 is refused outright, even where the range overlaps the pool as -5..1200
  // does, and it is not reported.
  struct Case {
    s32 first, last;
  } const cases[] = {{1700, 1699}, {1180, 1181}, {0, 2204}, {-5, 1200}, {2205, 2204}};
  for (const auto& c : cases) EXPECT_EQ(taskIdAlloc(c.first, c.last), -1) << c.first << ".." << c.last;
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 0u);
  // A last id beyond the pool is reported; the search stops at the pool's end.
  EXPECT_EQ(taskIdAlloc(2204, 5000), 2204);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("taskIdAlloc: range inside 1181..2204"));
  EXPECT_EQ(taskIdAlloc(2204, 5000), -1);
  EXPECT_EQ(taskIdAlloc(2205, 2300), -1);
}

TEST_F(TaskIdPoolTest, FreeingIdsOutsideThePoolChangesNothing) {
  // With all 1024 ids taken, a wrongly freed one would show up in the next allocation.
  for (s32 id = 1181; id <= 2204; ++id) ASSERT_EQ(taskIdAlloc(1181, 2204), id);
  for (s32 id : {1180, 2205, -1, 0}) taskIdFree(id);
  EXPECT_EQ(taskIdAlloc(1181, 2204), -1);
  taskIdFree(2204);
  EXPECT_EQ(taskIdAlloc(1181, 2204), 2204);
}

}  // namespace
