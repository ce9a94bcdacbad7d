/*
 * Exercises the matrix stack, which is library-wide state laid over a buffer that the caller
 * supplies. Each test starts from a freshly initialised stack of 32 levels, moves through it with
 * push and pop, and then reads depth, current pointer and buffer contents to see what changed.
 * Refused operations must return 0 and leave the stack as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "matrix_reference.h"

namespace {

class MatrixStackTest : public ::testing::Test {
 protected:
  // The stack keeps pointing into the buffer it was given, and googletest builds a new fixture for
  // each test, so it has to be bound again each time.
  void SetUp() override { kpInitMatrix(buffer_, 32, 0); }
  // Pushes until the stack holds the given depth, each level translated by its depth so levels differ.
  void FillTo(s32 depth) {
    while (kpMatrixStack().depth < depth) {
      // A refused push leaves the helper here; without that the loop would never end. The
      // assertion returns only from the helper, not from the calling test.
      ASSERT_EQ(kpPushMatrixEx(), 1);
      kpTranslate(nullptr, static_cast<float>(kpMatrixStack().depth), 0.0f, 0.0f);
    }
  }
  Matrix44 buffer_[32];
};

TEST_F(MatrixStackTest, InitFlipsXAndYOfTheBase) {
  const MatrixStack& s = kpMatrixStack();
  EXPECT_EQ(s.depth, 1);
  EXPECT_EQ(s.base, &buffer_[0]);
  EXPECT_EQ(s.current, &buffer_[0]);
  EXPECT_EQ(s.limit, 32);
  EXPECT_EQ(s.normalise, 0);
  // The base level is not the identity, so a test that wants one must call kpUnitMatrix first.
  EXPECT_TRUE(ref::Near(buffer_[0], ref::Scaling(-1, -1, 1), 0.0));
}

TEST_F(MatrixStackTest, ThirtyOnePushesFitThenPushAndPopStopAtTheEnds) {
  // The base level takes one of the 32 slots, which leaves room for 31 pushes.
  for (int i = 0; i < 31; ++i) ASSERT_EQ(kpPushMatrixEx(), 1) << "push " << i;
  EXPECT_EQ(kpMatrixStack().depth, 32);
  EXPECT_EQ(kpMatrixStack().current, &buffer_[31]);
  Matrix44 topBefore = buffer_[31];
  EXPECT_EQ(kpPushMatrixEx(), 0);
  EXPECT_EQ(kpPushMatrix(&buffer_[0]), 0);
  EXPECT_EQ(kpMatrixStack().depth, 32);
  EXPECT_EQ(kpMatrixStack().current, &buffer_[31]);
  EXPECT_EQ(std::memcmp(&topBefore, &buffer_[31], sizeof(Matrix44)), 0);

  for (int i = 0; i < 31; ++i) ASSERT_EQ(kpPopMatrixEx(), 1) << "pop " << i;
  EXPECT_EQ(kpMatrixStack().depth, 1);
  EXPECT_EQ(kpPopMatrixEx(), 0);
  EXPECT_EQ(kpMatrixStack().depth, 1);
  EXPECT_EQ(kpMatrixStack().current, &buffer_[0]);
}

TEST_F(MatrixStackTest, PushCopiesTheCurrentLevelAndPopRestoresIt) {
  kpTranslate(nullptr, 1.0f, 2.0f, 3.0f);
  const Matrix44 level1 = buffer_[0];
  ASSERT_EQ(kpPushMatrixEx(), 1);
  EXPECT_EQ(std::memcmp(&buffer_[1], &level1, sizeof(Matrix44)), 0);
  // Changes after the push must land in the copy only; the check on buffer_[0] proves the levels
  // are separate.
  kpRotateY(nullptr, 0x4000);
  kpScale(nullptr, 2.0f, 2.0f, 2.0f);
  EXPECT_EQ(std::memcmp(&buffer_[0], &level1, sizeof(Matrix44)), 0) << "the level below must not change";
  ASSERT_EQ(kpPopMatrixEx(), 1);
  Matrix44 got;
  kpGetMatrix(&got);
  EXPECT_EQ(std::memcmp(&got, &level1, sizeof(Matrix44)), 0);
}

TEST_F(MatrixStackTest, PushOfAGivenMatrixStartsTheNewLevelFromIt) {
  const Matrix44 given = ref::Busy();
  ASSERT_EQ(kpPushMatrix(&given), 1);
  // The new level equals the given matrix bit for bit: it is not multiplied with the level below.
  EXPECT_EQ(std::memcmp(kpMatrixStack().current, &given, sizeof(Matrix44)), 0);
  EXPECT_TRUE(ref::Near(buffer_[0], ref::Scaling(-1, -1, 1), 0.0));
}

struct PopCase {
  s32 n;
  s32 result;
  s32 depthAfter;
};

class MatrixPopTest : public MatrixStackTest, public ::testing::WithParamInterface<PopCase> {};

// From depth 5, popping 4 leaves the base, while popping 5 would leave nothing and is refused
// whole, not cut down to 4.
TEST_P(MatrixPopTest, PopsOnlyWhenAtLeastTheBaseLevelStays) {
  FillTo(5);
  Matrix44* const before = kpMatrixStack().current;
  const PopCase& c = GetParam();
  EXPECT_EQ(kpPopMatrix(c.n), c.result);
  EXPECT_EQ(kpMatrixStack().depth, c.depthAfter);
  EXPECT_EQ(kpMatrixStack().current, before - (5 - c.depthAfter));
}

// A count of -27 would land on depth 32, still inside the buffer, and is refused all the same.
// With INT_MIN, computing depth - n would overflow, so the count has to be checked before the
// subtraction.
INSTANTIATE_TEST_SUITE_P(Counts, MatrixPopTest,
                         ::testing::Values(PopCase{0, 1, 5}, PopCase{1, 1, 4}, PopCase{4, 1, 1}, PopCase{5, 0, 5},
                                           PopCase{INT_MAX, 0, 5},
                                           // A negative count would move above the top of the stack.
                                           PopCase{-1, 0, 5}, PopCase{-27, 0, 5}, PopCase{INT_MIN, 0, 5}));

TEST_F(MatrixStackTest, NullMatrixMeansTheCurrentLevel) {
  FillTo(3);
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, 4.0f, 5.0f, 6.0f);
  EXPECT_TRUE(ref::Near(buffer_[2], ref::Translation(4, 5, 6), 0.0));
  EXPECT_TRUE(ref::Near(buffer_[1], ref::Mul(ref::Translation(2, 0, 0), ref::Scaling(-1, -1, 1)), 0.0))
      << "level 2 keeps its own transform";

  Matrix44 other = ref::Busy();
  EXPECT_EQ(kpSetMatrix(nullptr, &other), kpMatrixStack().current);
  EXPECT_EQ(std::memcmp(&buffer_[2], &other, sizeof(Matrix44)), 0);
  Matrix44 copy;
  // Null works on the source side too: here the current level is copied out.
  kpSetMatrix(&copy, nullptr);
  EXPECT_EQ(std::memcmp(&copy, &other, sizeof(Matrix44)), 0);

  // A given matrix is changed instead of the current one.
  Matrix44 own;
  kpUnitMatrix(&own);
  EXPECT_EQ(kpTranslate(&own, 1.0f, 0.0f, 0.0f), &own);
  EXPECT_EQ(std::memcmp(&buffer_[2], &other, sizeof(Matrix44)), 0);
}

TEST_F(MatrixStackTest, ResetDropsBackToTheBaseLevel) {
  FillTo(7);
  kpResetMatrixStack();
  EXPECT_EQ(kpMatrixStack().depth, 1);
  EXPECT_EQ(kpMatrixStack().current, &buffer_[0]);
  EXPECT_EQ(kpPushMatrixEx(), 1);
  EXPECT_EQ(kpMatrixStack().current, &buffer_[1]);
}

TEST_F(MatrixStackTest, ALimitedStackRefusesAtItsOwnLimit) {
  // The buffer still has 32 slots, so the refusal must come from the limit passed here, and the
  // base counts towards it.
  kpInitMatrix(buffer_, 3, 0);
  EXPECT_EQ(kpPushMatrixEx(), 1);
  EXPECT_EQ(kpPushMatrixEx(), 1);
  EXPECT_EQ(kpPushMatrixEx(), 0);
  EXPECT_EQ(kpMatrixStack().current, &buffer_[2]);
}

}  // namespace
