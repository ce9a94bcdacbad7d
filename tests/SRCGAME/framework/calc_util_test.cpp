// Distance and angle arithmetic, memory fills and the network words of the kernel.
#include <gtest/gtest.h>

#include <vector>

#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/kernelUtil.h"

namespace {

TEST(CalcUtilTest, AngleApproachTakesTheShorterWayWithoutWrapping) {
  struct Case {
    s32 angle, target, step, expected;
  } const cases[] = {
      {0xFFF0, 0x0010, 0x40, 0x0010},    // across 0, close enough: the target
      {0xFFF0, 0x0010, 0x8, 0xFFF8},     // across 0 upward, not wrapped
      {0x0010, 0xFFF0, 0x8, 0x0008},     // across 0 downward
      {0x0008, 0xFFF0, 0x10, -0x8},      // across 0 downward, below 0: callers keep the low bits
      {0x1000, 0x2000, 0x100, 0x1100},   // plain up
      {0x2000, 0x1000, 0x100, 0x1F00},   // plain down
      {0x1000, 0x1080, 0x100, 0x1080},   // closer than the step
      {0x0000, 0x8000, 0x10, -0x10},     // exactly half a turn: the wrapping way, below 0
      {0x8000, 0x0000, 0x10, 0x8010},    // and from the other side
      {0x1234, 0x1234, 0x10, 0x1234},    // already there
      {0x11000, 0x2000, 0x100, 0x1100},  // only the low 16 bits count
  };
  for (const auto& c : cases)
    EXPECT_EQ(calcAngleApproach(c.angle, c.target, c.step), c.expected) << std::hex << c.angle << " -> " << c.target;
}

TEST(CalcUtilTest, AngleDiffAndSignedFoldIntoHalfTurns) {
  EXPECT_EQ(calcAngleDiff(0, 0x8000), -32768);
  EXPECT_EQ(calcAngleDiff(0, 0x7FFF), 32767);
  EXPECT_EQ(calcAngleDiff(0xFFF0, 0x0010), 0x20);
  EXPECT_EQ(calcAngleDiff(0x0010, 0xFFF0), -0x20);
  EXPECT_EQ(calcAngleDiff(0x10000, 0x20005), 5);
  EXPECT_EQ(calcAngleSigned(0xFFFF), -1);
  EXPECT_EQ(calcAngleSigned(0x18000), -32768);
  EXPECT_EQ(calcAngleSigned(0x7FFF), 32767);
  EXPECT_EQ(calcAngleSigned(-1), -1);
}

TEST(CalcUtilTest, ValueApproachAndDistance) {
  EXPECT_EQ(calcValueApproach(1.0f, 5.0f, 1.5f), 2.5f);
  EXPECT_EQ(calcValueApproach(5.0f, 1.0f, 1.5f), 3.5f);
  EXPECT_EQ(calcValueApproach(1.0f, 2.0f, 1.5f), 2.0f);
  EXPECT_EQ(calcValueApproach(1.0f, 2.0f, 1.0f), 2.0f);  // step equal to the distance moves by the step
  const Point3 a{1, 100, 2}, b{4, -50, 6};
  EXPECT_FLOAT_EQ(calcDistanceXZ(&a, &b), 5.0f);
}

TEST(KernelUtilTest, FillsDoNothingForNoBytes) {
  std::vector<u8> bytes(8, 0x11);
  memZero(bytes.data(), 0);
  memFillCount(bytes.data(), -3, 0x22);
  EXPECT_EQ(bytes, std::vector<u8>(8, 0x11));
  memFillCount(bytes.data(), 5, 0x22);
  memZero(bytes.data() + 1, 2);
  EXPECT_EQ(bytes, (std::vector<u8>{0x22, 0, 0, 0x22, 0x22, 0x11, 0x11, 0x11}));
}

TEST(KernelUtilTest, NetworkWords) {
  netStopSet();
  netInfoStatusInit();
  EXPECT_EQ(netStopGet(), 0);
  EXPECT_EQ(netInfoAvailable(), 0);  // the platform reports no network information
  netStopSet();
  EXPECT_EQ(netStopGet(), 1);
  netInfoStatusInit();
  memFreeIfSet(nullptr);
  void* p = memAlloc(16);
  memFreeIfSet(p);
  EXPECT_EQ(stubZero(), 0);
}

}  // namespace
