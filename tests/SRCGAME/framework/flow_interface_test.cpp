// The flow's mode interface, the hideout-flag rule and the mission bits.
#include "flow_fixture.h"

namespace {

using flowtest::FlowTest;

// No frame is run here, so the values are those that flowInit leaves at creation. A mode of -1
// means that none has been set yet, while the boot is already waiting as a request.
TEST_F(FlowTest, InitLeavesTheBootRequestedAndTheDefaultsSet) {
  MakeFlow();
  ASSERT_NE(flow(), nullptr);
  EXPECT_EQ(flow()->state, flowBootStart);
  EXPECT_EQ(flow()->exitCode, -1);
  EXPECT_EQ(flow()->selection[0], 0);
  EXPECT_EQ(flow()->selection[1], 0);
  EXPECT_EQ(flow()->selection[2], 1);
  EXPECT_EQ(flow()->attractIndex, 4);
  EXPECT_EQ(flowGetRequestedMode(), kModeBoot);
  EXPECT_EQ(flowGetMode(), -1);
  EXPECT_EQ(flowGetPrevMode(), -1);
  EXPECT_EQ(kpGetBackColor(), 0xFF000000u);
}

// A refused mode answers 0 and changes neither the request nor the current mode. 16 is the highest
// number accepted, 17 the first refused above it.
TEST_F(FlowTest, RequestModeRefusesModesOutsideZeroToSixteen) {
  MakeFlow();
  for (GameMode bad : {17, -1, 1000}) {
    EXPECT_EQ(flowRequestMode(bad), 0) << bad;
    EXPECT_EQ(flowGetRequestedMode(), kModeBoot) << bad;
    EXPECT_EQ(flowSetMode(bad), 0) << bad;
    EXPECT_EQ(flowGetMode(), -1) << bad;
  }
  EXPECT_EQ(flowRequestMode(16), 1);
  EXPECT_EQ(flowGetRequestedMode(), 16);
  EXPECT_EQ(flowSetMode(9), 1);
  EXPECT_EQ(flowGetMode(), 9);
  // flowSetMode writes the previous mode as well, so both read 9; flowSetModeKeepHistory is the
  // call that leaves the old mode there.
  EXPECT_EQ(flowGetPrevMode(), 9);
  EXPECT_EQ(flowGetRequestedMode(), 16) << "setting the mode keeps the request";
}

// Without the task the mode getters answer 0, which also is a valid mode number, and not the -1 of
// a flow with no mode set. Callers cannot tell the absent flow from mode 0 by these getters; the
// exit code does answer -1.
TEST_F(FlowTest, EveryModeOperationWithoutTheFlowTaskAnswersTheAbsentCase) {
  ASSERT_EQ(flowRecord(), nullptr);
  EXPECT_EQ(flowRequestMode(3), 0);
  EXPECT_EQ(flowSetMode(3), 0);
  EXPECT_EQ(flowSetModeKeepHistory(3), 0);
  EXPECT_EQ(flowGetRequestedMode(), 0);
  EXPECT_EQ(flowGetMode(), 0);
  EXPECT_EQ(flowGetPrevMode(), 0);
  EXPECT_EQ(flowClearModes(), 0);
  EXPECT_EQ(flowSetExitCode(25), 0);
  EXPECT_EQ(flowGetExitCode(), -1);
  EXPECT_EQ(flowAlwaysOne(), 1);
  flowSetHideoutFlag(nullptr, 5);  // no record, nothing to change
}

TEST_F(FlowTest, ModeHistoryExitCodeAndClearing) {
  MakeFlow();
  EXPECT_EQ(flowSetMode(3), 1);
  EXPECT_EQ(flowSetModeKeepHistory(5), 1);
  EXPECT_EQ(flowGetMode(), 5);
  EXPECT_EQ(flowGetPrevMode(), 3);
  // The boot request was still pending before the two calls. Since flowSetMode leaves a request
  // alone, it is flowSetModeKeepHistory that consumed it.
  EXPECT_EQ(flowGetRequestedMode(), -1);
  EXPECT_EQ(flow()->hideoutFlag, 1);
  EXPECT_EQ(flowSetExitCode(546), 1);
  EXPECT_EQ(flowGetExitCode(), 546);
  EXPECT_EQ(flowClearModes(), 1);
  EXPECT_EQ(flowGetMode(), -1);
  EXPECT_EQ(flowGetPrevMode(), -1);
  EXPECT_EQ(flowGetRequestedMode(), -1);
}

// Mode 3 clears the flag, modes 4, 5, 11 and 12 set it, and the remaining modes tried leave it as
// it was. Modes 8 is tried from both 0 and 1 to show that the value is kept and not written.
TEST_F(FlowTest, HideoutFlagRule) {
  MakeFlow();
  struct Case {
    GameMode mode;
    s32 before, after;
  } const cases[] = {
      {3, 1, 0}, {4, 0, 1}, {5, 0, 1}, {11, 0, 1}, {12, 0, 1}, {0, 1, 1}, {8, 0, 0}, {8, 1, 1}, {15, 0, 0}, {7, 1, 1},
  };
  for (const Case& c : cases) {
    flow()->hideoutFlag = c.before;
    flowSetHideoutFlag(flow(), c.mode);
    EXPECT_EQ(flow()->hideoutFlag, c.after) << "mode " << c.mode << " from " << c.before;
    // Put back to the starting value because the direct call may have changed it; the second half
    // checks that a mode change applies the same rule.
    flow()->hideoutFlag = c.before;
    flowSetModeKeepHistory(c.mode);
    EXPECT_EQ(flow()->hideoutFlag, c.after) << "keep-history mode " << c.mode;
  }
}

// The selection picks a row by chapter and mission, and flowMissionPresence publishes that row's
// bit. Entries without a bit, and indices such as -1, must give 0.
TEST_F(FlowTest, MissionBitByChapterAndMission) {
  MakeFlow();
  struct Case {
    s32 chapter, mission;
    u32 bit;
  } const cases[] = {
      {0, 0, 0x1},       {0, 3, 0x8},     {0, 4, 0},       {0, 11, 0},       {1, 0, 0x10},      {1, 3, 0x80},
      {1, 4, 0},         {1, 7, 0x10000}, {1, 9, 0x40000}, {2, 4, 0x1000},   {2, 7, 0x80000},   {2, 9, 0x200000},
      {3, 0, 0x2000},    {3, 1, 0},       {4, 0, 0x4000},  {4, 1, 0x400000}, {4, 3, 0x1000000}, {5, 0, 0x8000},
      {5, 3, 0x8000000}, {6, 0, 0},       {7, 0, 0},       {-1, 0, 0},       {0, 12, 0},        {0, -1, 0},
  };
  u32 all = 0;
  for (const Case& c : cases) {
    // A value no row holds, so an expected 0 proves that the call wrote it and did not just leave
    // the old word.
    flowdetail::SetMissionBit(0xDEAD);
    flow()->selection[kSelectChapter] = c.chapter;
    flow()->selection[kSelectMission] = c.mission;
    flowMissionPresence(&flow()->task);
    EXPECT_EQ(flowCurrentMissionBit(), c.bit) << c.chapter << "/" << c.mission;
  }
  // Each listed bit is a distinct power of two.
  for (s32 c = 0; c < kFlowChapters; ++c)
    for (s32 m = 0; m < kFlowMissions; ++m) {
      const u32 bit = flowMissionRow(c, m)->missionBit;
      if (!bit) continue;
      // Subtracting one flips the lowest set bit and those below it, so the AND is 0 only for a
      // single bit: 0x1000 & 0x0FFF is 0, while 0x3000 & 0x2FFF is not.
      EXPECT_EQ(bit & (bit - 1), 0u) << c << "/" << m;
      EXPECT_EQ(all & bit, 0u) << c << "/" << m;
      all |= bit;
    }
  // The union fills the low 28 bits without a gap, so together with the checks above exactly 28
  // rows carry a bit.
  EXPECT_EQ(all, 0x0FFFFFFFu);
}

}  // namespace
