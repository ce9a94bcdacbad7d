// The save and load slot list over a mixed slot table in the store's cloud folder: the ten rows and their
// texts, the wrap-around, what a choice does in each mode (the overwrite question with the keeping answer
// preselected, the report to the handler and the emptied stack), leaving with back over the main menu,
// and the game's suspension in every ending.
#include <gtest/gtest.h>

#include <string>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/system.h"
#include "HOST/input/xinput.h"
#include "UI/MainMenu.h"
#include "UI/MsgBox.h"
#include "UI/SaveLoadMenu.h"
#include "UI/Widgets.h"
#include "title_menus_fixture.h"

namespace {

using uitest::HandlerCall;
using uitest::kBackSound;
using uitest::kConfirmSound;
using uitest::kCursorSound;
using uitest::kNoSound;
using uitest::ReadText;
using uitest::TitleMenusTest;

int g_token;

class SaveLoadMenuTest : public TitleMenusTest {
 protected:
  void SetUp() override {
    TitleMenusTest::SetUp();
    // Slots 1 and 4 hold games, slot 6 a damaged system file; the others are empty.
    WriteSlot(1, Slot::kUsed);
    WriteSlot(4, Slot::kUsed);
    WriteSlot(6, Slot::kDamaged);
  }
  SaveLoadMenu* Open(bool saveMode) {
    DlgBaseParams p;
    p.handler = Recorder(&g_token);
    p.flag0 = saveMode ? 1 : 0;
    auto* menu = new SaveLoadMenu(p);
    PushOverlay(menu, true);
    EXPECT_TRUE(StepToActive(menu));
    return menu;
  }
  // Moves the highlight down to the row.
  void GoTo(SaveLoadMenu* menu, int row) {
    while (menu->current != row) PressAndLetGo(host::kXInputDpadDown);
  }
  static std::u16string Widened(const char* text) {
    std::u16string out;
    for (const char* p = text; *p; ++p) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
  }
};

TEST_F(SaveLoadMenuTest, TenRowsWithTheTextsOfTheSlotTable) {
  SaveLoadMenu* menu = Open(false);
  ASSERT_EQ(menu->buttons.size(), 10u);
  EXPECT_EQ(menu->nextRowY, 650);
  for (int s = 0; s < 10; ++s) {
    SCOPED_TRACE(s);
    const BtnBase* row = menu->buttons[static_cast<size_t>(s)];
    EXPECT_EQ(row->GetValue(), s);
    EXPECT_EQ(row->x, 640.0f);
    EXPECT_EQ(row->y, 250.0f + 40.0f * s);
    EXPECT_EQ(row->anchor, 4);
    EXPECT_EQ(row->picture, nullptr);
    EXPECT_EQ(row->pulse, 1);
    ASSERT_NE(row->label, nullptr);
    EXPECT_EQ(row->label->colour, 0xFFFFFF00u);
    // A damaged system file leaves its slot unused: the row says it is damaged.
    const std::u16string expected = buExGetSlotUsed(s) ? Widened(buExGetSlotDesc(s)) : s == 6 ? u"Damaged" : u"---";
    EXPECT_EQ(ReadText(row->label->Image()), expected);
  }
  EXPECT_FALSE(ReadText(menu->buttons[1]->label->Image()).empty());
  EXPECT_TRUE(menu->buttons[0]->highlighted);
  EXPECT_TRUE(IsGameSuspended());
  ASSERT_NE(menu->Image(), nullptr);
  EXPECT_EQ(menu->Image()->width, 64u);
}

TEST_F(SaveLoadMenuTest, TheTitleNamesTheMode) {
  for (bool save : {true, false}) {
    SCOPED_TRACE(save);
    SaveLoadMenu* menu = Open(save);
    EXPECT_EQ(menu->saveMode, save ? 1 : 0);
    std::u16string title;
    for (RenderElement* c : menu->Children())
      if (dynamic_cast<Title*>(c)) title = ReadText(c->Image());
    EXPECT_EQ(title, save ? u"New game" : u"Continue");
    ClearOverlays();
    Steps(2);
  }
}

TEST_F(SaveLoadMenuTest, UpAndDownWrapAroundWithTheCursorSound) {
  SaveLoadMenu* menu = Open(true);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadUp), kCursorSound);
  EXPECT_EQ(menu->current, 9);
  EXPECT_TRUE(menu->buttons[9]->highlighted);
  EXPECT_FALSE(menu->buttons[0]->highlighted);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kCursorSound);
  EXPECT_EQ(menu->current, 0);
  EXPECT_TRUE(menu->buttons[0]->highlighted);
  EXPECT_FALSE(menu->buttons[9]->highlighted);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kCursorSound);
  EXPECT_EQ(menu->current, 1);
}

TEST_F(SaveLoadMenuTest, SavingOverAUsedSlotAsksWithTheKeepingAnswerPreselected) {
  const struct {
    const char* what;
    bool confirm;  // move to the first answer before confirming
  } cases[] = {{"keep", false}, {"overwrite", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    SaveLoadMenu* menu = Open(true);
    GoTo(menu, 4);
    EXPECT_EQ(PressAndLetGo(host::kXInputA), kConfirmSound);
    EXPECT_EQ(menu->state, SaveLoadMenu::kOverwriteQuestion);
    ASSERT_NE(menu->box, nullptr);
    EXPECT_EQ(menu->box->Parent(), menu);
    EXPECT_EQ(menu->box->count, 2);
    EXPECT_EQ(menu->box->selected, 1) << "answer 123 first";
    // The list does not move while the question is open.
    PressAndLetGo(host::kXInputDpadDown);
    EXPECT_EQ(menu->current, 4);
    StepSeconds(1.1);
    if (c.confirm) PressAndLetGo(host::kXInputDpadLeft);
    PressAndLetGo(host::kXInputA);
    // A yes ends the dialog in that frame: only the handler and the stack are left to look at.
    if (c.confirm) {
      EXPECT_EQ(calls, (std::vector<HandlerCall>{{&g_token, 0, 4}}));
      EXPECT_TRUE(OverlayStack().empty());
      Steps(2);
      EXPECT_FALSE(IsGameSuspended());
    } else {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(menu->box, nullptr);
      EXPECT_EQ(menu->state, DlgBase::kActive);
      EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kCursorSound);
      EXPECT_EQ(menu->current, 5);
      ClearOverlays();
      Steps(2);
    }
  }
}

TEST_F(SaveLoadMenuTest, AChoiceOfEachKindOfSlot) {
  const struct {
    const char* what;
    bool save;
    int row;
    std::vector<HandlerCall> heard;
  } cases[] = {
      {"new game in an empty slot", true, 2, {{&g_token, 0, 2}}},
      {"continue from a used slot", false, 1, {{&g_token, 1, 1}}},
      {"continue from an empty slot", false, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    SaveLoadMenu* menu = Open(c.save);
    GoTo(menu, c.row);
    EXPECT_EQ(PressAndLetGo(host::kXInputA), kConfirmSound) << "the confirm sound every time";
    EXPECT_EQ(calls, c.heard);
    if (c.heard.empty()) {
      EXPECT_EQ(menu->state, DlgBase::kActive);
      EXPECT_EQ(menu->box, nullptr);
      EXPECT_EQ(TopOverlay(), menu);
      ClearOverlays();
    } else {
      EXPECT_TRUE(OverlayStack().empty()) << "every overlay closes at once";
    }
    Steps(2);
    EXPECT_FALSE(IsGameSuspended());
  }
}

TEST_F(SaveLoadMenuTest, BackFadesOutAndRevealsTheMainMenu) {
  auto* main = new MainMenu(OverlayHandler());
  PushOverlay(main, true);
  Steps(20);
  SaveLoadMenu* menu = Open(false);
  EXPECT_FALSE(main->visible);
  EXPECT_EQ(PressAndLetGo(host::kXInputB), kBackSound);
  EXPECT_EQ(menu->state, DlgBase::kClosing);
  ASSERT_GT(StepUntil([&] { return TopOverlay() == main; }), 0);
  EXPECT_TRUE(main->visible);
  EXPECT_EQ(main->state, MainMenu::kFadingIn);
  EXPECT_TRUE(calls.empty());
  Steps(2);
  EXPECT_FALSE(IsGameSuspended());
}

TEST_F(SaveLoadMenuTest, ABackPressWhileTheQuestionIsOpenLeavesTheList) {
  SaveLoadMenu* menu = Open(true);
  GoTo(menu, 1);
  PressAndLetGo(host::kXInputA);
  ASSERT_EQ(menu->state, SaveLoadMenu::kOverwriteQuestion);
  EXPECT_EQ(PressAndLetGo(host::kXInputB), kNoSound);
  EXPECT_EQ(menu->state, SaveLoadMenu::kOverwriteQuestion);
}

}  // namespace
