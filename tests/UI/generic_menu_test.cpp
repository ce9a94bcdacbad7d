// The generic menu and the score overlay over frames: the rows of short and long lists (pitch, colours,
// the width limits and the thin labels), the moves without wrap-around, each entry's action, the soft
// reset after the report, the records sequence, the records' word met at the first update, with back or
// with a push in the same update, the score hint on narrow and wide outputs, a score overlay without a
// handler, and OpenGameOverlay types 6 and 7 end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/system.h"
#include "HOST/input/xinput.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/frontend/records.h"
#include "UI/Achievements.h"
#include "UI/DlgBonus.h"
#include "UI/DlgOptions.h"
#include "UI/GenericMenu.h"
#include "UI/Install.h"
#include "UI/Leaderboards.h"
#include "UI/Widgets.h"
#include "kit/reports.h"
#include "stage_menus_fixture.h"

namespace {

using uitest::kBackSound;
using uitest::kConfirmSound;
using uitest::kCursorSound;
using uitest::kNoSound;
using uitest::ReadText;
using uitest::StackedCall;
using uitest::StageMenusTest;

// The numbers are the entries' ids, not their rows: in kExtras the reset entry, id 7, is row 3,
// and in kAll it is row 5.
const s32 kExtras[] = {2, 3, 4, 7};
const s32 kStore[] = {0, 1};
const s32 kAll[] = {0, 1, 2, 3, 4, 7};

class GenericMenuTest : public StageMenusTest {
 protected:
  // `recordsClosed` is a global word that menus read and clear. A value left by another test would
  // close a menu at its first update.
  void SetUp() override {
    StageMenusTest::SetUp();
    recordsClosed = 0;
  }
  void TearDown() override {
    recordsClosed = 0;
    StageMenusTest::TearDown();
  }
  GenericMenu* Open(const s32* ids, int count, bool withHandler = true) {
    const OverlayHandler h = StackRecorder();
    auto* menu = new GenericMenu(u"Extras", count, ids, withHandler ? &h : nullptr);
    PushOverlay(menu, true);
    return menu;
  }
  // Moves downwards only and needs an index below the number of entries. The selection stops at
  // the last row, so a larger index would keep the loop running for ever.
  void Choose(GenericMenu* menu, int index) {
    while (menu->selected < index) PressAndLetGo(host::kXInputDpadDown);
  }
};

TEST_F(GenericMenuTest, TheMenusBackgroundTitleBarAndEntries) {
  GenericMenu* menu = Open(kExtras, 4);
  EXPECT_TRUE(menu->IsFullRate());
  ASSERT_NE(menu->Image(), nullptr) << "BACKGROUND1.PNG";
  EXPECT_EQ(menu->Image()->width, 64u);
  EXPECT_EQ(menu->anchor, 0);
  EXPECT_EQ(menu->paused, 1) << "the timers hold while the build's time passes";
  // The title, the status bar and the four entries, in that order, which is also the order the
  // iterator below walks through.
  ASSERT_EQ(menu->Children().size(), 6u);
  auto it = menu->Children().begin();
  const auto* title = dynamic_cast<const Title*>(*it++);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(ReadText(title->Image()), u"Extras");
  EXPECT_EQ(title->x, 950.0f) << "right-aligned";
  EXPECT_NEAR(title->rotationY, -3.14159265 / 6, 1e-6);
  const auto* bar = dynamic_cast<const StatusBar*>(*it++);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Children().size(), 4u) << "both hints";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(*it++, menu->options[static_cast<size_t>(i)]);
  EXPECT_EQ(menu->selected, 0);
}

TEST_F(GenericMenuTest, RowsColoursAndWidthLimits) {
  // 60 characters are 488 wide, 80 are 648 and 150 are 1208.
  const std::u16string w488(60, u'm'), w648(80, u'm'), w1208(150, u'm');
  const u32 colours[] = {0xFFFF6060u, 0xFFFFFF60u, 0xFF6060FFu, 0xFF60FF60u, 0xFF60FFFFu, 0xFFFF60FFu};
  // The pitch is 720 divided by the number of entries plus 3, in whole numbers: 180, 144 and 102
  // for 1, 2 and 4 entries. Row i stands at (i + 2) times the pitch, so four entries start at 204.
  // A label wider than its limit of 400 or 550 is squeezed to fit, so one of 488 is kept whole
  // under 550 but shrinks to 0.82 under 400.
  const struct {
    std::vector<s32> ids;
    std::vector<std::u16string> labels;  // by entry
    std::vector<float> y;
    std::vector<float> squeeze;
  } cases[] = {
      {{3}, {w488}, {2 * 180.0f}, {1.0f}},
      {{0, 1}, {w488, w648}, {288, 432}, {400.0f / 488, 400.0f / 648}},
      {{2, 3, 4, 7}, {w1208, w488, w648, u"Quit"}, {204, 306, 408, 510}, {400.0f / 1208, 1.0f, 550.0f / 648, 1.0f}},
  };
  // The string number of each entry id. Ids 5 and 6 do not occur in the cases, so their places
  // hold 0.
  const unsigned labelOf[] = {4, 3, 5, 179, 6, 0, 0, 9};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ids.size());
    for (size_t i = 0; i < c.ids.size(); ++i) SetString(labelOf[c.ids[i]], c.labels[i]);
    GenericMenu* menu = Open(c.ids.data(), static_cast<int>(c.ids.size()));
    ASSERT_EQ(menu->options.size(), c.ids.size());
    // The squeeze is worked out during the updates. Before the first one it is still 0.
    for (const GenericMenuOption* o : menu->options) EXPECT_EQ(o->squeeze, 0.0f);
    // Forty steps bring the entries past their pop-in, so the scales below are the resting ones.
    Steps(40);
    for (size_t i = 0; i < c.ids.size(); ++i) {
      SCOPED_TRACE(i);
      const GenericMenuOption* o = menu->options[i];
      EXPECT_EQ(o->index, static_cast<s32>(i));
      EXPECT_EQ(ReadText(o->Image()), c.labels[i]);
      EXPECT_EQ(o->x, 800.0f);
      EXPECT_EQ(o->anchor, 7);
      EXPECT_FLOAT_EQ(o->rotationY, 0.5235988f);
      EXPECT_EQ(o->y, c.y[i]);
      // The colour goes by id and wraps after six: id 7 takes colour 1, wherever its row is.
      EXPECT_EQ(o->colour, colours[c.ids[i] % 6]);
      EXPECT_FLOAT_EQ(o->squeeze, c.squeeze[i]);
      if (i != 0) {
        EXPECT_FLOAT_EQ(o->scaleX, c.squeeze[i]) << "past the pop-in, not selected";
      }
      // A label squeezed below half would look too tall for its width, so its height shrinks as
      // well: 400 / 1208 is 0.33, which gives a height of 0.83.
      if (c.squeeze[i] < 0.5f) {
        EXPECT_FLOAT_EQ(o->scaleY, c.squeeze[i] + 0.5f);
      } else {
        EXPECT_NEAR(o->scaleY, 1.0f, 0.03f);
      }
    }
    // The selected entry sways in x.
    const GenericMenuOption* first = menu->options[0];
    // The scale was set before the timer moved on in the last step, so the matching time lies one
    // frame back. The sway is a tenth of the width, once a second, on top of the squeeze.
    const double t = first->timer - uitest::kFrame;
    EXPECT_NEAR(first->scaleX, (1.0 + 0.1 * std::sin(2 * 3.14159265358979 * t)) * c.squeeze[0], 1e-5);
    ClearOverlays();
    Step();
  }
}

TEST_F(GenericMenuTest, MovesStopAtTheEndsWithoutSound) {
  GenericMenu* menu = Open(kExtras, 4);
  Step();
  // Unlike the options dialog, this menu does not wrap around. A move that is refused is silent
  // too, so the sound tells whether the selection changed.
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadUp), kNoSound);
  EXPECT_EQ(menu->selected, 0);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kCursorSound);
    EXPECT_EQ(menu->selected, i);
  }
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kNoSound);
  EXPECT_EQ(menu->selected, 3);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadUp), kCursorSound);
  EXPECT_EQ(menu->selected, 2);
  EXPECT_TRUE(stacked.empty());
}

TEST_F(GenericMenuTest, EachEntrysAction) {
  // The index counts rows of kAll. A and Start are mixed over the cases because both confirm.
  const struct {
    int index;
    u16 button;
    const std::type_info* pushed;  // null: the menu closes
  } cases[] = {
      {0, host::kXInputA, &typeid(Leaderboards)}, {1, host::kXInputStart, &typeid(Achievements)},
      {2, host::kXInputA, &typeid(DlgOptions)},   {3, host::kXInputA, &typeid(ScoreOverlay)},
      {4, host::kXInputStart, &typeid(DlgBonus)}, {5, host::kXInputA, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    stacked.clear();
    // With an overlay beneath, a stack of 3 means that the menu stayed under the new screen, and a
    // stack of 1 that the menu alone was popped.
    PushBase();
    GenericMenu* menu = Open(kAll, 6);
    Step();
    Choose(menu, c.index);
    EXPECT_EQ(Press(c.button), kConfirmSound);
    if (c.pushed) {
      Overlay* top = TopOverlay();
      ASSERT_NE(top, nullptr);
      EXPECT_EQ(typeid(*top), *c.pushed);
      EXPECT_EQ(OverlayStack().size(), 3u);
      EXPECT_FALSE(menu->visible);
      if (auto* d = dynamic_cast<DlgBase*>(top)) {
        EXPECT_EQ(d->params.flag0, 1);
        EXPECT_EQ(d->params.flag1, 1);
        // The menu gives the dialogs no handler, so closing one of them does not reach the menu's
        // own handler.
        EXPECT_EQ(d->handler.callback, nullptr);
      }
      if (c.index == 3) {
        // The recorded numbers are code, value, the stack's size at the call and the root task's
        // reset request, -1 where there is no such task. Size 2 means that the score overlay was
        // not yet on the stack.
        EXPECT_EQ(stacked, (std::vector<StackedCall>{{8, 0, 2, -1}})) << "the records start before the push";
      } else {
        EXPECT_TRUE(stacked.empty());
      }
      // The screen leaves; the menu comes back with its entry.
      PopOverlay();
      EXPECT_TRUE(menu->visible);
      Step();
      EXPECT_EQ(menu->selected, c.index);
      EXPECT_EQ(TopOverlay(), menu);
    } else {
      // The report is made while the menu is still on the stack, so it records a size of 2. The
      // pop to 1 follows.
      EXPECT_EQ(stacked, (std::vector<StackedCall>{{0, 0, 2, -1}}));
      EXPECT_EQ(OverlayStack().size(), 1u);
    }
    ClearOverlays();
    Steps(2);
    // The options opened with flag0 set suspend the game, and here they are cleared away instead
    // of being closed with back.
    SetGameSuspended(false);
  }
}

TEST_F(GenericMenuTest, BackClosesOnceWithItsSound) {
  PushBase();
  Open(kExtras, 4);
  Step();
  EXPECT_EQ(Press(host::kXInputB), kBackSound);
  EXPECT_EQ(stacked, (std::vector<StackedCall>{{0, 0, 2, -1}}));
  EXPECT_EQ(OverlayStack().size(), 1u);
}

class GenericMenuResetTest : public GenericMenuTest {
 protected:
  void SetUp() override {
    GenericMenuTest::SetUp();
    // The tasks take their memory from the block pool, so the pool comes first here and goes last
    // in TearDown. The root task is needed because its record holds the reset request.
    blockPoolInit();
    taskInit();
    ASSERT_NE(taskCreate(nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(RootTaskRecord), kTaskIdRoot, 0), nullptr);
  }
  void TearDown() override {
    taskDestroyAll();
    blockPoolFree();
    GenericMenuTest::TearDown();
  }
};

TEST_F(GenericMenuResetTest, TheResetEntryReportsBeforeTheResetIsAsked) {
  GenericMenu* menu = Open(kExtras, 4);
  Step();
  Choose(menu, 3);
  EXPECT_EQ(Press(host::kXInputA), kConfirmSound);
  // The fourth number is 0: the root task existed and nothing had yet asked for a reset when the
  // handler was called. The request is found at 1 only afterwards, so the handler still sees the
  // game as it was.
  EXPECT_EQ(stacked, (std::vector<StackedCall>{{0, 0, 1, 0}})) << "code 0 while no reset is asked for";
  EXPECT_TRUE(OverlayStack().empty());
  EXPECT_EQ(reinterpret_cast<const RootTaskRecord*>(taskGet(kTaskIdRoot))->resetRequest, 1);
}

TEST_F(GenericMenuTest, TheRecordsSequenceOverFrames) {
  PushBase();
  GenericMenu* menu = Open(kExtras, 4);
  Step();
  Choose(menu, 1);
  Press(host::kXInputA);
  auto* score = dynamic_cast<ScoreOverlay*>(TopOverlay());
  ASSERT_NE(score, nullptr);
  EXPECT_TRUE(score->IsFullRate());
  EXPECT_EQ(stacked, (std::vector<StackedCall>{{8, 0, 2, -1}}));
  // Takes the part of a background the records have put up, to show that the score overlay removes
  // it on leaving.
  video()->SetBackground(LoadImageTexture("BACKGROUND1.PNG"));
  ASSERT_NE(video()->Background(), nullptr);
  Steps(5);
  EXPECT_EQ(TopOverlay(), score) << "the records run";

  // Setting the word by hand plays the end of the records. It takes two updates to work through:
  // the score overlay reads it and leaves, then the menu reads it, clears it, reports code 0 and
  // leaves.
  recordsClosed = 1;
  Step();
  EXPECT_EQ(TopOverlay(), menu) << "the score overlay left";
  EXPECT_TRUE(menu->visible);
  EXPECT_EQ(video()->Background(), nullptr);
  EXPECT_EQ(recordsClosed, 1) << "the score overlay only reads the word";
  EXPECT_EQ(stacked.size(), 1u);

  Step();
  EXPECT_EQ(recordsClosed, 0);
  EXPECT_EQ(stacked, (std::vector<StackedCall>{{8, 0, 2, -1}, {0, 0, 2, -1}}));
  EXPECT_EQ(OverlayStack().size(), 1u) << "only the menu left";
  // Further frames must not report again or pop the overlay beneath.
  Steps(3);
  EXPECT_EQ(stacked.size(), 2u);
  EXPECT_EQ(OverlayStack().size(), 1u);
}

TEST_F(GenericMenuTest, AWordAlreadySetClosesTheMenuAtItsFirstUpdateOnce) {
  // Back and the word both ask the menu to close. Met in one update, they must still give one
  // report and one pop, or the overlay beneath would go too. The back sound is still played.
  const struct {
    u16 button;
    int sound;
  } cases[] = {{0, kNoSound}, {host::kXInputB, kBackSound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    stacked.clear();
    PushBase();
    recordsClosed = 1;
    Open(kExtras, 4);
    EXPECT_EQ(Press(c.button), c.sound);
    EXPECT_EQ(stacked, (std::vector<StackedCall>{{0, 0, 2, -1}})) << "one report";
    EXPECT_EQ(OverlayStack().size(), 1u) << "one pop: the overlay beneath stays";
    EXPECT_EQ(recordsClosed, 0) << "no later menu meets the word";
    ClearOverlays();
    Steps(2);
  }
}

TEST_F(GenericMenuTest, AWordSetWithAPushWaitsForTheMenusNextUpdate) {
  PushBase();
  GenericMenu* menu = Open(kStore, 2);
  Step();
  recordsClosed = 1;
  // The word and the confirm meet in one update. Closing now would pop the screen just pushed
  // instead of the menu, so the menu leaves the word as it is.
  EXPECT_EQ(Press(host::kXInputA), kConfirmSound);
  auto* board = dynamic_cast<Leaderboards*>(TopOverlay());
  ASSERT_NE(board, nullptr) << "the screen just pushed stays";
  EXPECT_EQ(recordsClosed, 1);
  EXPECT_TRUE(stacked.empty());
  // While the leaderboards are on top the menu is not updated, so the word is still waiting when
  // they are popped.
  Steps(2);
  PopOverlay();
  EXPECT_TRUE(menu->visible);
  Step();
  EXPECT_EQ(stacked, (std::vector<StackedCall>{{0, 0, 2, -1}}));
  EXPECT_EQ(recordsClosed, 0);
  EXPECT_EQ(OverlayStack().size(), 1u);
}

TEST_F(GenericMenuTest, WithoutAHandlerTheScoreOverlayLeavesAtOnce) {
  InstallEditionMenus();
  OpenGameOverlay(kOverlayExtrasMenu, nullptr, nullptr);
  auto* menu = dynamic_cast<GenericMenu*>(TopOverlay());
  ASSERT_NE(menu, nullptr);
  // Without a handler nobody can start the records, so nothing would ever set the word that ends
  // the score overlay. It therefore leaves at once and the menu keeps its selection.
  EXPECT_EQ(menu->handler, nullptr);
  Step();
  Choose(menu, 1);
  EXPECT_EQ(Press(host::kXInputA), kConfirmSound);
  EXPECT_EQ(TopOverlay(), menu) << "pushed and gone within the frame";
  EXPECT_TRUE(menu->visible);
  EXPECT_EQ(OverlayStack().size(), 1u);
  Steps(2);
  EXPECT_EQ(TopOverlay(), menu);
  EXPECT_EQ(menu->selected, 1);
}

// The hint's place for the output's shape.
const RenderElement* ScoreHint(const ScoreOverlay* score) {
  // The hint is the overlay's first child. Null when there are no children lets the tests stop at
  // their ASSERT.
  return score->Children().empty() ? nullptr : score->Children().front();
}

TEST_F(GenericMenuTest, TheScoreHintOnAWideOutput) {
  ASSERT_TRUE(video()->IsWideScreen());
  auto* score = new ScoreOverlay(nullptr);
  const RenderElement* hint = ScoreHint(score);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Image()->width, 32u) << "button_b.png";
  EXPECT_EQ(hint->x, 820.0f);
  EXPECT_EQ(hint->y, 611.0f);
  EXPECT_EQ(hint->anchor, 0);
  EXPECT_EQ(hint->aspectCorrected, 1);
  // This overlay was not pushed on the stack, so the test deletes it itself.
  delete score;
}

class NarrowGenericMenuTest : public GenericMenuTest {
 protected:
  // Set in the constructor so that the size of 1024 x 768 is in place before SetUp starts the
  // video.
  NarrowGenericMenuTest() { adapter.displayMode.Width = 1024, adapter.displayMode.Height = 768; }
};

TEST_F(NarrowGenericMenuTest, TheScoreHintOnAFourByThreeOutput) {
  ASSERT_FALSE(video()->IsWideScreen());
  auto* score = new ScoreOverlay(nullptr);
  const RenderElement* hint = ScoreHint(score);
  ASSERT_NE(hint, nullptr);
  // The hint stands 65 further right than on a wide output, at the same height.
  EXPECT_EQ(hint->x, 885.0f);
  EXPECT_EQ(hint->y, 611.0f);
  delete score;
}

TEST_F(GenericMenuTest, OpenGameOverlayOpensTheStoreAndExtrasMenus) {
  InstallEditionMenus();
  const struct {
    s32 type;
    std::u16string title;
    std::vector<s32> ids;
  } cases[] = {{kOverlayStoreMenu, GetStoreName(), {0, 1}}, {kOverlayExtrasMenu, u"Extras", {2, 3, 4, 7}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    stacked.clear();
    Overlay* base = PushBase();
    // Just its address is used, to show that the user data given to OpenGameOverlay reaches the
    // menu's handler.
    int token = 0;
    OpenGameOverlay(c.type, &token, &StageMenusTest::RecordStacked);
    EXPECT_TRUE(kit::RecordedReports().unimplemented.empty());
    auto* menu = dynamic_cast<GenericMenu*>(TopOverlay());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(base->visible) << "pushed over what was there";
    EXPECT_EQ(menu->optionIds, c.ids);
    ASSERT_NE(menu->handler, nullptr);
    EXPECT_EQ(menu->handler->userData, &token);
    EXPECT_EQ(ReadText(menu->Children().front()->Image()), c.title);
    Step();
    PressAndLetGo(host::kXInputB);
    EXPECT_EQ(stacked, (std::vector<StackedCall>{{0, 0, 2, -1}}));
    EXPECT_EQ(TopOverlay(), base);
    ClearOverlays();
    Steps(2);
  }
  // A type without a menu opens nothing here and is reported as unimplemented, with its number in
  // the text.
  OpenGameOverlay(kOverlayNone, nullptr, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("OpenGameOverlay(4)"));
}

}  // namespace
