// The debug menus: the top menu's cursor and choice, the frame capture's buffers, and the stage select's
// rows, values, texts and the choices it leaves in the flow record.
#include <cstdlib>
#include <string>
#include <tuple>

#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/debugMenu.h"
#include "flow_fixture.h"
#include "kit/reports.h"

namespace {

using flowtest::FlowTest;

// One captured debug print call. The defaulted equality compares all four fields, which lets the
// top menu test check a whole vector of prints, order included.
struct Printed {
  int column, row;
  u32 colour;
  std::string text;
  bool operator==(const Printed&) const = default;
};
// Both lists sit at namespace scope because the hooks that fill them are lambdas without captures.
// SetUp empties them, so each test sees only its own calls.
std::vector<Printed> g_printed;
std::vector<s32> g_eventSwitches;

// Gives each test a fresh flow with a stage select already started under it. Tests drive the menu
// by calling its exec and display directly and then read the record or the captured prints.
class DebugMenuTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    MakeFlow();
    flow()->state = nullptr;
    g_printed.clear();
    g_eventSwitches.clear();
    kpSetDebugPrintTarget([](int column, int row, u32 colour, const char* text) {
      g_printed.push_back({column, row, colour, text});
    });
    stagePlayServices().eventScriptEnable = [](s32 flag) { g_eventSwitches.push_back(flag); };
    // The select hangs under the flow's task, so MakeFlow has to run first. The hooks are
    // installed before this call, so anything it prints or switches is recorded too.
    select_ = debugStageSelectStart(&flow()->task);
    ASSERT_NE(select_, nullptr);
  }
  // The print target and the allocator are set through free functions and not held by the fixture,
  // so they are reset here to keep them from reaching the next test.
  void TearDown() override {
    kpSetDebugPrintTarget(nullptr);
    debugFrameCaptureSetAlloc(nullptr);
    FlowTest::TearDown();
  }
  // Views the task as the stage select's own record. The pointer is good only until a Frame
  // removes the killed task.
  DebugStageSelectRecord* s() { return reinterpret_cast<DebugStageSelectRecord*>(select_); }
  // One exec of the stage select with these pad bits.
  void Press(u32 pressed, u32 held = 0) {
    // Calls the exec directly, not through the scheduler, so a select that sets its kill flag here
    // still exists afterwards and can be inspected.
    padState.pressed = pressed;
    padState.held = held;
    debugStageSelectExec(select_);
    padState.pressed = padState.held = 0;
  }
  // The text printed at the place, empty when none.
  static std::string At(int column, int row) {
    // The first match wins. A test that draws more than once must clear g_printed before each
    // draw, or it reads the older text.
    for (const Printed& p : g_printed)
      if (p.column == column && p.row == row) return p.text;
    return "";
  }
  TaskRecord* select_ = nullptr;
};

constexpr u32 kJump = 0x2, kConfirm = 0x4, kUp = 0x10, kDown = 0x20, kDec = 0x40, kInc = 0x80;

TEST_F(DebugMenuTest, TheStageSelectStartsWithTheEventSwitchOnAndGoesToTheStageRow) {
  EXPECT_EQ(select_->id, kTaskIdDebugStageSelect);
  EXPECT_EQ(select_->parent, &flow()->task);
  EXPECT_EQ(s()->row, 0);
  EXPECT_EQ(s()->eventSwitch, 1);
  EXPECT_EQ(s()->character + s()->chapter + s()->mission + s()->choice + s()->attractChoice, 0);
  // Row 0 is only a starting step: one exec without any button moves on to row 4, the stage row.
  Press(0);
  EXPECT_EQ(s()->row, 4);
  EXPECT_TRUE(select_->flags & kTaskMatrixValid);
}

// Row numbers do not follow the screen. Going down visits 4, 5, 2, 3, 6, 7, 11, 12 and then 4
// again, which is the order of the labels from top to bottom.
TEST_F(DebugMenuTest, RowTransitions) {
  struct Case {
    s32 row, choice;
    u32 pressed, held;
    s32 wantRow, wantChoice;
  };
  // Row 7 uses choices 0 and 1, row 11 uses 2 and 3. Moving between these two rows selects the
  // left column of the new row: row 7 with choice 1 goes down to row 11 with choice 2, and row 11
  // with choice 3 goes up to row 7 with choice 0. Coming up from row 12 keeps the choice.
  const Case cases[] = {
      {4, 0, kUp, 0, 12, 0},
      {4, 0, kDown, 0, 5, 0},
      {5, 0, kUp, 0, 4, 0},
      {5, 0, kDown, 0, 2, 0},
      {2, 0, kUp, 0, 5, 0},
      {2, 0, kDown, 0, 3, 0},
      {3, 0, kUp, 0, 2, 0},
      {3, 0, kDown, 0, 6, 0},
      {6, 0, kUp, 0, 3, 0},
      {6, 0, kDown, 0, 7, 0},
      {7, 1, kUp, 0, 6, 1},
      {7, 1, kDown, 0, 11, 2},
      {11, 3, kUp, 0, 7, 0},
      {11, 3, kDown, 0, 12, 3},
      {12, 3, kUp, 0, 11, 3},
      {12, 3, kDown, 0, 4, 3},
      // 0x2 jumps to "GOTO GAME"; from the attract row to "GOTO TITLE".
      {2, 0, kJump, 0, 7, 1},
      {3, 0, kJump, 0, 7, 1},
      {4, 0, kJump, 0, 7, 1},
      {5, 0, kJump, 0, 7, 1},
      {6, 0, kJump, 0, 7, 1},
      {7, 0, kJump, 0, 7, 1},
      {11, 2, kJump, 0, 7, 1},
      {12, 0, kJump, 0, 11, 3},
      // While 0x4 is held rows 2, 3, 4 and 6 take no input; row 5 still takes up, and only up.
      {2, 0, kDown, kConfirm, 2, 0},
      {3, 0, kUp, kConfirm, 3, 0},
      {4, 0, kJump, kConfirm, 4, 0},
      {6, 0, kDown, kConfirm, 6, 0},
      {5, 0, kUp, kConfirm, 4, 0},
      {5, 0, kDown, kConfirm, 5, 0},
      // Left and right switch the column of the two choice rows.
      {7, 0, kInc, 0, 7, 1},
      {7, 1, kDec, 0, 7, 0},
      {11, 2, kInc, 0, 11, 3},
      {11, 3, kInc, 0, 11, 2},
  };
  // Row and choice are written anew for each case, so no case depends on where the one before it
  // ended.
  for (const Case& c : cases) {
    s()->row = c.row;
    s()->choice = c.choice;
    Press(c.pressed, c.held);
    EXPECT_EQ(s()->row, c.wantRow) << "row " << c.row << " pressed " << c.pressed << " held " << c.held;
    EXPECT_EQ(s()->choice, c.wantChoice) << "row " << c.row << " pressed " << c.pressed << " held " << c.held;
  }
}

TEST_F(DebugMenuTest, ValuesWrapAround) {
  struct Case {
    s32 row;
    // A pointer to member lets one table and one loop cover the different value fields.
    s32 DebugStageSelectRecord::*field;
    s32 from;
    u32 pressed;
    s32 want;
  };
  // The ends are inclusive: characters run from 0 to 16, chapters from 0 to 6 and missions from 0
  // to 11. Mission 11 plus one step gives 0, and 0 minus one step gives 11.
  const Case cases[] = {
      {2, &DebugStageSelectRecord::character, 16, kInc, 0},       {2, &DebugStageSelectRecord::character, 0, kDec, 16},
      {3, &DebugStageSelectRecord::secondCharacter, 16, kInc, 0}, {4, &DebugStageSelectRecord::chapter, 0, kDec, 6},
      {4, &DebugStageSelectRecord::chapter, 6, kInc, 0},          {5, &DebugStageSelectRecord::mission, 11, kInc, 0},
      {5, &DebugStageSelectRecord::mission, 0, kDec, 11},
  };
  for (const Case& c : cases) {
    s()->row = c.row;
    s()->*c.field = c.from;
    Press(c.pressed);
    EXPECT_EQ(s()->*c.field, c.want) << "row " << c.row << " from " << c.from;
  }
}

TEST_F(DebugMenuTest, TheAttractChoiceNeverShowsThree) {
  s()->row = 12;
  std::vector<std::string> up, down;
  // Starts from choice 0, so six steps up show 1, 2, 4, 5, 0, 1. The second loop goes on from that
  // last 1 and steps down through 0, 5, 4, 2, 1, 0, passing over 3 in both directions.
  for (int i = 0; i < 6; ++i) {
    Press(kInc);
    g_printed.clear();
    debugStageSelectDisplay(select_);
    up.push_back(At(20, 24));
  }
  for (int i = 0; i < 6; ++i) {
    Press(kDec);
    g_printed.clear();
    debugStageSelectDisplay(select_);
    down.push_back(At(20, 24));
  }
  EXPECT_EQ(up, (std::vector<std::string>{"1", "2", "4", "5", "0", "1"}));
  EXPECT_EQ(down, (std::vector<std::string>{"0", "5", "4", "2", "1", "0"}));
}

TEST_F(DebugMenuTest, TheEventSwitchTogglesAndTellsTheEventScripts) {
  s()->row = 6;
  Press(kInc);
  EXPECT_EQ(s()->eventSwitch, 0);
  Press(kDec);
  EXPECT_EQ(s()->eventSwitch, 1);
  // Both directions toggle, and the hook gets the new value each time. The exact list also shows
  // that starting the select sends no call.
  EXPECT_EQ(g_eventSwitches, (std::vector<s32>{0, 1}));
}

TEST_F(DebugMenuTest, ConfirmingAChoiceRequestsItsModeAndLeavesTheSelectionInTheFlow) {
  struct Case {
    s32 row, choice;
    GameMode mode;
  };
  const Case cases[] = {{7, 0, kModeHideout}, {7, 1, kModeGame}, {11, 2, kModeEventDemo}, {11, 3, kModeTitle}};
  // Indexed by the menu's attract choice, giving the index expected in the flow. The four passes
  // use choices 0, 1, 2 and 4 and so expect 5, 0, 1 and 2.
  const s32 attractIndexOf[6] = {5, 0, 1, 1, 2, 4};
  s32 attract = 0;
  for (const Case& c : cases) {
    // The first pass uses the select from SetUp. Each later pass needs a new one, because the
    // Frame at the end of the pass removed the old one.
    if (!taskGet(kTaskIdDebugStageSelect)) select_ = debugStageSelectStart(&flow()->task);
    s()->character = 7;
    s()->secondCharacter = 2;
    s()->chapter = 3;
    s()->mission = 5;
    s()->attractChoice = attract;
    s()->row = c.row;
    s()->choice = c.choice;
    // Cleared to a value that is none of the expected modes, so the mode read below must come from
    // this confirm.
    flow()->requestedMode = -1;
    Press(kConfirm);
    EXPECT_EQ(flowGetRequestedMode(), c.mode) << c.row << " " << c.choice;
    EXPECT_EQ(s()->row, 13);
    // Leaving takes two execs: the confirm requests the mode and moves to row 13, and the next
    // exec, without input, sets the kill flag.
    Press(0);
    EXPECT_TRUE(select_->flags & kTaskKill);
    EXPECT_EQ(flow()->selection[kSelectCharacter], 7);
    EXPECT_EQ(flow()->selection[kSelectChapter], 3);
    EXPECT_EQ(flow()->selection[kSelectMission], 5);
    EXPECT_EQ(flow()->secondCharacter, 2);
    EXPECT_EQ(flow()->attractIndex, attractIndexOf[attract]);
    EXPECT_EQ(s()->flow, flow());
    // The kill flag only marks the task; the frame takes it out of the task list. The record is
    // therefore checked before this line.
    Frame();
    EXPECT_EQ(taskGet(kTaskIdDebugStageSelect), nullptr);
    // Steps from 2 to 4, since the menu never offers 3.
    attract = attract == 2 ? 4 : attract + 1;
  }
}

TEST_F(DebugMenuTest, TheStageSelectDrawsItsLabelsValuesAndCursor) {
  s()->row = 4;
  s()->chapter = 6;
  s()->mission = 0;
  s()->character = 16;
  s()->secondCharacter = 9;
  debugStageSelectDisplay(select_);
  // Values are drawn in column 20 beside their labels. Mission 0 reads "m01", while chapter 6 and
  // character 16 appear as plain numbers. "ON" and the attract "0" come from the starting values.
  const std::vector<std::tuple<int, int, std::string>> want = {
      {5, 10, "STAGE        :"},
      {5, 12, "MISSION      :"},
      {5, 14, "CHARACTOR    :"},
      {5, 16, "VS CHARACTOR :"},
      {5, 18, "EVENT        :"},
      {5, 20, "GOTO GARAGE"},
      {20, 20, "GOTO GAME"},
      {5, 22, "GOTO DEMO"},
      {20, 22, "GOTO TITLE"},
      {5, 24, "ADVERTISE    :"},
      {4, 10, ">"},
      {20, 10, "6"},
      {20, 12, "m01"},
      {20, 14, "16"},
      {20, 16, "9"},
      {20, 18, "ON"},
      {20, 24, "0"},
  };
  for (const auto& [column, row, text] : want) EXPECT_EQ(At(column, row), text) << column << "," << row;
  for (const Printed& p : g_printed) EXPECT_EQ(p.colour, 0xFFFFFFFFu) << p.text;
  // The cursor of the choice rows stands in the right column for game and title.
  const std::tuple<s32, s32, int, int> cursors[] = {{7, 0, 4, 20}, {7, 1, 19, 20}, {11, 2, 4, 22}, {11, 3, 19, 22}};
  for (const auto& [row, choice, column, screenRow] : cursors) {
    s()->row = row;
    s()->choice = choice;
    s()->eventSwitch = 0;
    // Without this, At would still find the earlier cursor and the "ON" of the first draw.
    g_printed.clear();
    debugStageSelectDisplay(select_);
    EXPECT_EQ(At(column, screenRow), ">") << row << " " << choice;
    EXPECT_EQ(At(20, 18), "OFF");
  }
}

// ---- Top menu and capture.

TEST_F(DebugMenuTest, TheTopMenuKeepsItsCursorInsideTheItemsAndStoresTheConfirmedValue) {
  debugMenu = {0, 2, 3};
  debugMenuReset();
  EXPECT_EQ(debugMenu.itemCount, 3);
  EXPECT_EQ(debugMenu.cursor, 0);
  EXPECT_EQ(debugMenu.chosen, 0);
  struct Step {
    u32 pressed;
    s32 cursor, chosen;
  };
  // The cursor stops at both ends and does not wrap: up at 0 stays 0, down at 2 stays 2.
  // Confirming stores 2, 3 or 0 for items 0, 1 and 2, and the stored value stays until the next
  // confirm.
  const Step steps[] = {{kUp, 0, 0},   {kConfirm, 0, 2}, {kDown, 1, 2},    {kConfirm, 1, 3},
                        {kDown, 2, 3}, {kDown, 2, 3},    {kConfirm, 2, 0}, {kUp, 1, 0}};
  for (const Step& st : steps) {
    padState.pressed = st.pressed;
    debugMenuExec();
    EXPECT_EQ(debugMenu.cursor, st.cursor) << st.pressed;
    EXPECT_EQ(debugMenu.chosen, st.chosen) << st.pressed;
  }
  g_printed.clear();
  padState.pressed = 0;
  // The exec also draws the menu. The steps left the cursor on 1, so the second line is expected
  // in a different colour from the other two.
  debugMenuExec();
  const std::vector<Printed> want = {
      {10, 5, 0xFFFFFFFF, "Execute Tree."}, {10, 6, 0xFFFF0000, "Search Tree."}, {10, 7, 0xFFFFFFFF, "Main."}};
  EXPECT_EQ(g_printed, want);
}

int g_allocations = 0;
// The number of the allocation that fails, counted from 1. With 0 none fails, because the counter
// is raised before the comparison.
int g_failAt = 0;

TEST_F(DebugMenuTest, TheFrameCaptureRunsOnItsButtonAndNotWhenABufferIsMissing) {
  // Counts how often the reports name kpFrameBufferBmp, which shows that the capture got as far as
  // that call. The count is a running total, not one per capture.
  auto captures = [] {
    int n = 0;
    for (const std::string& name : kit::RecordedReports().unimplemented) n += name == "kpFrameBufferBmp";
    return n;
  };
  debugFrameCaptureSetAlloc([](u32 bytes) -> void* {
    ++g_allocations;
    EXPECT_TRUE(bytes == 921654u || bytes == 614400u) << bytes;
    return g_allocations == g_failAt ? nullptr : std::malloc(bytes);
  });
  padState.pressed = 0;
  debugFrameCapture();
  EXPECT_EQ(g_allocations, 0);
  padState.pressed = 0x8;
  // Fails the first buffer, then the second; in both cases the capture must stop before
  // kpFrameBufferBmp.
  for (int failAt : {1, 2}) {
    g_allocations = 0;
    g_failAt = failAt;
    debugFrameCapture();
    EXPECT_EQ(captures(), 0) << "allocation " << failAt << " failed";
  }
  g_allocations = 0;
  g_failAt = 0;
  debugFrameCapture();
  EXPECT_EQ(g_allocations, 2);
  // With both buffers available the total rises from 0 to 1, so only this last call reached
  // kpFrameBufferBmp.
  EXPECT_EQ(captures(), 1);
}

}  // namespace
