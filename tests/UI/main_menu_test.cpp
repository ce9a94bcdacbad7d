// The title's main menu over frames: the fade-in that ignores input, the labels, the moves with
// wrap-around and the highlight's blend, every option's action (what is pushed with which params, what the
// handler hears, the quit request), a second confirm during the fade-out, the fade-in on coming back, the
// first option from the title's record, and OpenGameOverlay type 0 through the save list to the handler.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/system.h"
#include "HOST/input/xinput.h"
#include "SRCGAME/stageplay/title.h"
#include "UI/Achievements.h"
#include "UI/DlgBonus.h"
#include "UI/DlgOptions.h"
#include "UI/Install.h"
#include "UI/Leaderboards.h"
#include "UI/MainMenu.h"
#include "UI/SaveLoadMenu.h"
#include "title_menus_fixture.h"

namespace {

using uitest::HandlerCall;
using uitest::kConfirmSound;
using uitest::kCursorSound;
using uitest::kNoSound;
using uitest::ReadText;
using uitest::TitleMenusTest;

// The title task whose record the menu reads its first option from.
TitleMenuTask g_token{};
// Option ids by row, which also index the strings table. Id 7 is skipped, so the last row, 7, has
// id 8; elsewhere row and id are equal.
const s32 kIds[] = {0, 1, 2, 3, 4, 5, 6, 8};

class MainMenuTest : public TitleMenusTest {
 protected:
  // The default record is zeroed, so the highlight starts on row 0. Tests don't delete a menu they
  // have pushed.
  MainMenu* Open(void* userData = &g_token) {
    auto* menu = new MainMenu(Recorder(userData));
    PushOverlay(menu, true);
    return menu;
  }
  // The fade-in needs 16 or 17 updates, so a limit of 30 leaves room. A failed wait is only
  // recorded, and the menu is returned all the same.
  MainMenu* OpenActive(void* userData = &g_token) {
    MainMenu* menu = Open(userData);
    EXPECT_GT(StepUntil([&] { return menu->state == MainMenu::kActive; }, 30), 0);
    return menu;
  }
  // Moves the highlight down to the option and chooses it; the steps until the chosen screen is up.
  void Choose(MainMenu* menu, int index) {
    while (menu->current != index) PressAndLetGo(host::kXInputDpadDown);
    EXPECT_EQ(Press(host::kXInputA), kConfirmSound);
    // Confirm only starts the fade-out. The push, handler call or quit request comes when it ends,
    // so callers must keep stepping after this.
    EXPECT_EQ(menu->state, MainMenu::kFadingOut);
  }
};

TEST_F(MainMenuTest, TheEightLabelsInAColumnFromY320) {
  MainMenu* menu = Open();
  EXPECT_FALSE(menu->IsFullRate());
  EXPECT_EQ(menu->x, 0.0f);
  EXPECT_EQ(menu->y, 320.0f);
  ASSERT_EQ(menu->optionCount, 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const MainMenuOption* o = menu->options[i];
    EXPECT_EQ(menu->optionIds[i], kIds[i]);
    EXPECT_EQ(o->Parent(), menu);
    EXPECT_EQ(o->x, 640.0f);
    // Label places are relative to the menu, which itself stands at y 320: the last row is at 320
    // + 280 = 600 on screen.
    EXPECT_EQ(o->y, 40.0f * i);
    EXPECT_EQ(o->anchor, 4);
    EXPECT_EQ(o->enabled, 1);
    EXPECT_EQ(ReadText(o->Image()), strings[static_cast<unsigned>(kIds[i])]);
  }
}

class GermanMainMenuTest : public MainMenuTest {
 protected:
  // The locale is set in the constructor because gtest runs SetUp after it, so whatever is set up
  // there already sees German.
  GermanMainMenuTest() { locale = "de_DE.UTF-8"; }
};

TEST_F(GermanMainMenuTest, TheAchievementsLabelIsTheProgramsOwn) {
  MainMenu* menu = Open();
  EXPECT_EQ(ReadText(menu->options[3]->Image()), u"ERRUNGENSCHAFTEN");
  EXPECT_EQ(ReadText(menu->options[4]->Image()), u"Leaderboards");
}

TEST_F(MainMenuTest, TheFadeInIgnoresConfirm) {
  MainMenu* menu = Open();
  EXPECT_EQ(menu->state, MainMenu::kFadingIn);
  Step();
  EXPECT_EQ(menu->alpha, 0.0f);
  Steps(3);
  // The first update left alpha at 0, so only the three after it count: 3/30 s at 2 per second
  // gives 0.2.
  EXPECT_NEAR(menu->alpha, 2.0 * 3 / 30, 1e-4);
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kNoSound);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kNoSound);
  EXPECT_EQ(menu->state, MainMenu::kFadingIn);
  EXPECT_EQ(menu->current, 0);
  // Eight updates have run by now: 1, then 3, then two for each of the two presses. As the first
  // adds no time, the 16th stands at 15/30 s, right on the half second, and rounding decides
  // whether it or the 17th ends the fade.
  const int more = StepUntil([&] { return menu->state == MainMenu::kActive; });
  EXPECT_GT(more, 0);
  // Active once more than half a second has passed: the 16th or 17th update, as the sum of the frame
  // times falls about 0.5.
  EXPECT_GE(8 + more, 16);
  EXPECT_LE(8 + more, 17);
  EXPECT_EQ(menu->alpha, 1.0f);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MainMenuTest, MovesWrapAroundAndTheHighlightBlends) {
  MainMenu* menu = OpenActive();
  // Up from row 0 goes to row 7, and down from row 7 returns to row 0.
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadUp), kCursorSound);
  EXPECT_EQ(menu->current, 7);
  EXPECT_TRUE(menu->options[7]->highlighted);
  EXPECT_FALSE(menu->options[0]->highlighted);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kCursorSound);
  EXPECT_EQ(menu->current, 0);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kCursorSound);
  EXPECT_EQ(menu->current, 1);

  // During the blend the new option brightens and the old one dims.
  const MainMenuOption* on = menu->options[1];
  const MainMenuOption* off = menu->options[0];
  // The press and its release take fewer updates than the blend, so both alphas are still strictly
  // between the dimmed 0.65 and the full 1.0. Twelve more steps, 0.4 s, are enough to finish it.
  EXPECT_TRUE(on->transition);
  EXPECT_GT(on->alpha, 0.65f);
  EXPECT_LT(on->alpha, 1.0f);
  EXPECT_LT(off->alpha, 1.0f);
  EXPECT_GT(off->alpha, 0.65f);
  Steps(12);
  EXPECT_FALSE(on->transition);
  EXPECT_EQ(on->alpha, 1.0f);
  EXPECT_EQ(on->colour, 0xFFFFFF00u);
  EXPECT_FLOAT_EQ(off->alpha, 0.65f);
  // The dimmed alpha is in the colour as well: 0.65 * 255 = 165.75, cut to 165, which is 0xA5.
  EXPECT_EQ(off->colour, 0xA5FFFF00u);
}

TEST_F(MainMenuTest, EachOptionsAction) {
  const struct {
    // The row, not the option id. Rows 2 and 7 both push nothing and are told apart by this number
    // further down.
    int index;
    const std::type_info* pushed;  // null: nothing pushed
  } cases[] = {
      {0, &typeid(SaveLoadMenu)}, {1, &typeid(SaveLoadMenu)}, {2, nullptr},           {3, &typeid(Achievements)},
      {4, &typeid(Leaderboards)}, {5, &typeid(DlgOptions)},   {6, &typeid(DlgBonus)}, {7, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // All cases run in one fixture, so what an earlier one recorded must be cleared before the
    // next menu opens.
    calls.clear();
    quitWord = 0;
    MainMenu* menu = OpenActive();
    Choose(menu, c.index);
    // A push or a close changes the top overlay, but quitting leaves the menu there, so the quit
    // word has to be watched too.
    const int steps = StepUntil([&] { return TopOverlay() != menu || quitWord != 0; }, 40);
    ASSERT_GT(steps, 14) << "after the half-second fade-out";
    // Row 2 closes the menu, so its pointer must not be read after the wait.
    if (c.index != 2) {
      EXPECT_LE(menu->alpha, 0.0f);
    }
    if (c.pushed) {
      Overlay* top = TopOverlay();
      // This must stop the test on null, since typeid of a dereferenced null pointer throws.
      ASSERT_NE(top, nullptr);
      EXPECT_EQ(typeid(*top), *c.pushed);
      EXPECT_EQ(OverlayStack().size(), 2u);
      EXPECT_FALSE(menu->visible) << "hidden at once by the push";
      EXPECT_TRUE(calls.empty());
      if (auto* d = dynamic_cast<SaveLoadMenu*>(top)) {
        // New game and continue open the same list class, and only this flag differs: 1 for row 0,
        // 0 for row 1.
        EXPECT_EQ(d->saveMode, c.index == 0 ? 1 : 0);
        EXPECT_EQ(d->handler.callback, &TitleMenusTest::Record);
        // The menu hands its own callback and user data on, so the list reports straight to the
        // title. The options and bonus dialogs get no callback.
        EXPECT_EQ(d->handler.userData, &g_token);
      }
      if (auto* d = dynamic_cast<DlgOptions*>(top)) {
        EXPECT_EQ(d->background, 1);
        EXPECT_EQ(d->params.flag1, 0);
        EXPECT_EQ(d->handler.callback, nullptr);
      }
      if (auto* d = dynamic_cast<DlgBonus*>(top)) {
        EXPECT_EQ(d->handler.callback, nullptr);
      }
    } else if (c.index == 2) {
      EXPECT_EQ(calls, (std::vector<HandlerCall>{{&g_token, 2, 0}}));
      EXPECT_TRUE(OverlayStack().empty());
      EXPECT_TRUE(root().Children().empty()) << "the menu is gone";
    } else {
      EXPECT_EQ(quitWord, 1);
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(TopOverlay(), menu) << "the menu stays, faded out, until the frame loop ends";
    }
    // Puts the stack, the root and the suspended state back, so that the next case starts like the
    // first.
    ClearOverlays();
    Steps(3);
    SetGameSuspended(false);
  }
}

TEST_F(MainMenuTest, ASecondConfirmDuringTheFadeOutDoesNothing) {
  MainMenu* menu = OpenActive();
  Choose(menu, 3);
  Step();
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kNoSound);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kNoSound);
  EXPECT_EQ(menu->current, 3);
  ASSERT_GT(StepUntil([&] { return TopOverlay() != menu; }), 0);
  // Two overlays mean one push, and the count after five more steps shows that the second confirm
  // was not kept for later.
  EXPECT_EQ(OverlayStack().size(), 2u);
  Steps(5);
  EXPECT_EQ(OverlayStack().size(), 2u);
}

TEST_F(MainMenuTest, BackFromTheOptionsFadesInWithTheSameOption) {
  MainMenu* menu = OpenActive();
  Choose(menu, 5);
  ASSERT_GT(StepUntil([&] { return TopOverlay() != menu; }), 0);
  auto* options = dynamic_cast<DlgOptions*>(TopOverlay());
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(StepToActive(options));
  PressAndLetGo(host::kXInputB);
  ASSERT_GT(StepUntil([&] { return TopOverlay() == menu; }), 0);
  EXPECT_TRUE(menu->visible);
  EXPECT_EQ(menu->state, MainMenu::kFadingIn);
  EXPECT_EQ(menu->current, 5);
  Step();
  // One step of the fade adds about 0.067, so a value under 0.1 means alpha began again from 0 and
  // did not carry on from an earlier value.
  EXPECT_LT(menu->alpha, 0.1f) << "the fade starts over";
  ASSERT_GT(StepUntil([&] { return menu->state == MainMenu::kActive; }, 30), 10);
  EXPECT_TRUE(menu->options[5]->highlighted);
  EXPECT_FALSE(menu->options[0]->highlighted);
}

TEST_F(MainMenuTest, TheFirstOptionComesFromTheTitlesRecord) {
  // The record's value is used directly as the row when it is from 0 to 7. Both 8 and -1 fall back
  // to row 0, and so does a null record, even with 1 in the unused title.
  const struct {
    bool userData;
    s32 anySlotUsed;
    s32 first;
  } cases[] = {{false, 1, 0}, {true, 0, 0}, {true, 1, 1}, {true, 7, 7}, {true, 8, 0}, {true, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anySlotUsed);
    TitleMenuTask title{};
    title.anySlotUsed = c.anySlotUsed;
    MainMenu* menu = Open(c.userData ? &title : nullptr);
    EXPECT_EQ(menu->current, c.first);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(menu->options[i]->highlighted, i == c.first ? 1 : 0);
    // The menu's handler points at the title, a local of this loop pass, so the menu has to go
    // before the pass ends.
    ClearOverlays();
    Steps(20);
  }
}

TEST_F(MainMenuTest, ALaterMenuKeepsItsLabelsWhenAnEarlierOneGoes) {
  MainMenu* first = Open();
  MainMenu* second = new MainMenu(OverlayHandler());
  // Closing the first menu must not take away label pictures that the second still shows, which is
  // why a label is read back after the first has had 20 steps to go.
  first->Close();
  Steps(20);
  EXPECT_EQ(ReadText(second->options[6]->Image()), u"Bonus");
  // This menu was never pushed, so the test has to delete it itself.
  delete second;
}

TEST_F(MainMenuTest, OpenGameOverlayTypeZeroThroughTheSaveListToTheHandler) {
  InstallEditionMenus();
  WriteSlot(3, Slot::kUsed);
  TitleMenuTask title{};
  // The slot must be written before this call, as its result is what puts the highlight on row 1.
  title.anySlotUsed = buAnySlotUsed();
  OpenGameOverlay(kOverlayMainMenu, &title, &TitleMenusTest::Record);
  auto* menu = dynamic_cast<MainMenu*>(TopOverlay());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->current, 1) << "continue first with a game saved";
  ASSERT_GT(StepUntil([&] { return menu->state == MainMenu::kActive; }, 30), 0);
  PressAndLetGo(host::kXInputA);
  ASSERT_GT(StepUntil([&] { return TopOverlay() != menu; }, 30), 0);
  auto* list = dynamic_cast<SaveLoadMenu*>(TopOverlay());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->saveMode, 0);
  ASSERT_TRUE(StepToActive(list));
  while (list->current != 3) PressAndLetGo(host::kXInputDpadDown);
  PressAndLetGo(host::kXInputA);
  // The handler hears option id 1 and slot 3, once, with the title as its user data. The same
  // press empties the stack, while the root and the suspended state are checked two steps later.
  EXPECT_EQ(calls, (std::vector<HandlerCall>{{&title, 1, 3}}));
  EXPECT_TRUE(OverlayStack().empty());
  Steps(2);
  EXPECT_FALSE(IsGameSuspended());
  EXPECT_TRUE(root().Children().empty());
}

TEST_F(MainMenuTest, TheNotImplementedNoticeGoesWithConfirm) {
  auto* notice = new NotImplementedOverlay;
  PushOverlay(notice, true);
  EXPECT_TRUE(notice->IsFullRate());
  ASSERT_EQ(notice->Children().size(), 1u);
  const RenderElement* text = notice->Children().front();
  EXPECT_EQ(ReadText(text->Image()), u"NOT IMPLEMENTED");
  EXPECT_EQ(text->x, 640.0f);
  EXPECT_EQ(text->y, 360.0f);
  EXPECT_EQ(text->scaleX, 2.0f);
  EXPECT_EQ(text->colour, 0xFFFFFF00u);
  // Without a button the notice stays up however the frames pass here; Start then counts as
  // confirm and removes it.
  Steps(3);
  EXPECT_EQ(TopOverlay(), notice);
  PressAndLetGo(host::kXInputStart);
  EXPECT_TRUE(OverlayStack().empty());
}

}  // namespace
