// The pause menu and the stage map over frames: the three lists and their rows, the pulse and the squeeze
// of the entries, the moves with wrap-around, resuming by confirm, back and start, each pushed screen and
// the menu coming back with its entry, the quit questions (ignored input while open, declining, accepting,
// the Japanese message), the map's codes and pacing, and OpenGameOverlay types 1 to 3 end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/system.h"
#include "HOST/input/xinput.h"
#include "UI/Achievements.h"
#include "UI/DlgOptions.h"
#include "UI/Install.h"
#include "UI/Leaderboards.h"
#include "UI/MsgBox.h"
#include "UI/PauseMenu.h"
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

// Only its address counts: it is handed over as the handler's user data, and its value is not
// read.
int g_token;

// The two constructor flags of a pause menu and the option ids its rows must then carry, from top
// to bottom.
struct Variant {
  bool noMap, variant;
  std::vector<s32> ids;
};
// Row 5 carries id 7 here, where the other two lists have id 6 for their stage question; id 8
// closes each list.
const Variant kStage{false, false, {0, 1, 2, 3, 4, 7, 8}};
const Variant kNoMap{true, false, {0, 2, 3, 4, 6, 8}};
const Variant kOther{false, true, {0, 1, 2, 3, 4, 6, 8}};

// String number by option id, not by row: row 4 of kNoMap has id 6, so its label is string 9. Id 5
// is in none of the three lists, and its 0 merely keeps the later entries in place.
const unsigned kLabelOf[] = {10, 11, 3, 4, 5, 0, 9, 189, 8};

class PauseMenuTest : public StageMenusTest {
 protected:
  // Runs one frame after the push, so a test's first press meets a menu that has already been
  // updated once.
  PauseMenu* Open(const Variant& v = kStage) {
    auto* menu = new PauseMenu(StackRecorder(&g_token), v.noMap, v.variant);
    PushOverlay(menu, true);
    Step();
    return menu;
  }
  // Goes down only and relies on the wrap-around to reach rows above. The index must be a row of
  // the list and no question may be open, otherwise current never gets there and the loop does not
  // end.
  void MoveTo(PauseMenu* menu, int index) {
    while (menu->current != index) PressAndLetGo(host::kXInputDpadDown);
  }
  // Chooses the entry and waits out the question box's first second, in which it reads nothing.
  MsgBox* Ask(PauseMenu* menu, int index) {
    MoveTo(menu, index);
    EXPECT_EQ(PressAndLetGo(host::kXInputA), kNoSound) << "the box plays no sound of its own";
    MsgBox* box = menu->confirmBox;
    // An ASSERT cannot be used in a function that returns a value, so the caller must check the
    // result for null before using it.
    EXPECT_NE(box, nullptr);
    StepSeconds(1.05);
    return box;
  }
};

TEST_F(PauseMenuTest, TheThreeListsWithTheirRows) {
  for (const Variant* v : {&kStage, &kNoMap, &kOther}) {
    SCOPED_TRACE(v->ids.size());
    // No entry is chosen in this test, so an empty handler is enough.
    auto* menu = new PauseMenu(OverlayHandler(), v->noMap, v->variant);
    PushOverlay(menu, true);
    EXPECT_FALSE(menu->IsFullRate());
    EXPECT_EQ(menu->x, 0.0f);
    EXPECT_EQ(menu->Image(), nullptr);
    // Stops the test on a wrong count, because the loop below uses optionCount to index the
    // expected ids.
    ASSERT_EQ(menu->optionCount, static_cast<s32>(v->ids.size()));
    ASSERT_FALSE(menu->Children().empty());
    EXPECT_NE(dynamic_cast<StatusBar*>(menu->Children().front()), nullptr) << "the bar first";
    EXPECT_EQ(menu->Children().front()->Children().size(), 4u) << "both hints";
    for (int i = 0; i < menu->optionCount; ++i) {
      SCOPED_TRACE(i);
      const PauseMenuOption* o = menu->options[i];
      EXPECT_EQ(menu->optionIds[i], v->ids[static_cast<size_t>(i)]);
      EXPECT_EQ(o->Parent(), menu);
      EXPECT_EQ(o->row, i);
      EXPECT_EQ(o->x, 900.0f);
      EXPECT_EQ(o->y, 200.0f + 50.0f * i);
      EXPECT_EQ(o->anchor, 4);
      EXPECT_EQ(o->colour, 0xFFFFFF00u);
      EXPECT_EQ(o->highlighted, i == 0 ? 1 : 0);
      // From row to id to string number: row 5 of kStage has id 7, which leads to string 189,
      // "Give up".
      EXPECT_EQ(ReadText(o->Image()), strings[kLabelOf[v->ids[static_cast<size_t>(i)]]]);
    }
    ClearOverlays();
    Step();
  }
}

class GermanPauseMenuTest : public PauseMenuTest {
 protected:
  // The constructor runs before SetUp, so the locale is already chosen when the fixture starts.
  GermanPauseMenuTest() { locale = "de_DE.UTF-8"; }
};

TEST_F(GermanPauseMenuTest, TheAchievementsLabelIsTheProgramsOwn) {
  PauseMenu* menu = Open();
  // Row 2 has id 2, which the list test reads from string 3; here the expected text is written out
  // because it does not come from the strings table.
  EXPECT_EQ(ReadText(menu->options[2]->Image()), u"ERRUNGENSCHAFTEN");
}

TEST_F(PauseMenuTest, TheHighlightPulsesAndAWideLabelIsSqueezed) {
  // 60 characters make a text image 488 wide.
  SetString(10, std::u16string(60, u'r'));
  // Opened only after the string is changed, since the labels have their images as soon as the
  // menu is pushed.
  PauseMenu* menu = Open();
  const PauseMenuOption* wide = menu->options[0];
  const PauseMenuOption* plain = menu->options[1];
  EXPECT_FLOAT_EQ(wide->squeeze, 400.0f / 488.0f);
  EXPECT_EQ(plain->squeeze, 1.0f);
  Steps(4);
  const double t = wide->timer - uitest::kFrame;  // the update ran before the timer moved on
  // The pulse runs between 1.0 and 1.4. At t = 0.1 the sine of 0.8 is about 0.717, so scaleY is
  // about 1.343 and scaleX, squeezed by 400/488, about 1.101.
  const float pulse = static_cast<float>(1.2 + 0.2 * std::sin(8.0 * t));
  EXPECT_NEAR(wide->scaleY, pulse, 1e-5);
  EXPECT_NEAR(wide->scaleX, pulse * 400.0f / 488.0f, 1e-5);
  // A row that is neither highlighted nor too wide keeps its natural size.
  EXPECT_EQ(plain->scaleX, 1.0f);
  EXPECT_EQ(plain->scaleY, 1.0f);
}

TEST_F(PauseMenuTest, MovesWrapAroundWithTheCursorSound) {
  PauseMenu* menu = Open(kNoMap);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadUp), kCursorSound);
  // kNoMap has six rows, so going up from row 0 lands on row 5.
  EXPECT_EQ(menu->current, 5);
  EXPECT_EQ(menu->options[5]->highlighted, 1);
  EXPECT_EQ(menu->options[0]->highlighted, 0);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kCursorSound);
  EXPECT_EQ(menu->current, 0);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadDown), kCursorSound);
  EXPECT_EQ(menu->current, 1);
  // Looks at all six rows, so a highlight left behind on row 0 or 5 would show.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(menu->options[i]->highlighted, i == 1 ? 1 : 0);
  EXPECT_TRUE(stacked.empty());
}

TEST_F(PauseMenuTest, BackStartAndTheFirstEntryResumeAfterThePop) {
  const struct {
    u16 button;
    int sound;
  } cases[] = {{host::kXInputB, kNoSound}, {host::kXInputStart, kNoSound}, {host::kXInputA, kNoSound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    stacked.clear();
    Open();
    // Press runs a single frame, so the checks below see what the menu did in the very frame of
    // the press.
    EXPECT_EQ(Press(c.button), c.sound);
    // The depth 0 was noted inside the callback, which proves the order of pop and report; -1
    // means that no root task exists in this test.
    EXPECT_EQ(stacked, (std::vector<StackedCall>{{3, 0, 0, -1}})) << "code 3 once the menu has left the stack";
    EXPECT_TRUE(OverlayStack().empty());
    // The stack is empty at once, but the element tree is checked after one more frame.
    Step();
    EXPECT_TRUE(root().Children().empty());
  }
}

TEST_F(PauseMenuTest, TheScreensItOpensAndTheMenuComingBack) {
  const struct {
    int index;
    const std::type_info* pushed;
  } cases[] = {
      {1, &typeid(MissionMap)}, {2, &typeid(Achievements)}, {3, &typeid(Leaderboards)}, {4, &typeid(DlgOptions)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    stacked.clear();
    PauseMenu* menu = Open();
    MoveTo(menu, c.index);
    EXPECT_EQ(Press(host::kXInputA), kConfirmSound);
    Overlay* top = TopOverlay();
    ASSERT_NE(top, nullptr);
    // typeid compares the exact class, so a class derived from the expected one would fail. It
    // throws on a null pointer, hence the ASSERT before it.
    EXPECT_EQ(typeid(*top), *c.pushed);
    EXPECT_EQ(OverlayStack().size(), 2u);
    // The menu stays on the stack below the new screen and is merely hidden.
    EXPECT_FALSE(menu->visible);
    if (auto* d = dynamic_cast<DlgOptions*>(top)) {
      EXPECT_EQ(d->params.flag0, 1);
      EXPECT_EQ(d->params.flag1, 1);
      // Without a callback the options dialog has no one to report to, so stacked cannot record
      // anything from it.
      EXPECT_EQ(d->handler.callback, nullptr);
    }
    Steps(3);
    // Popped directly rather than with the pad, so the menu's return is tested apart from the way
    // each screen is left.
    PopOverlay();
    EXPECT_EQ(TopOverlay(), menu);
    EXPECT_TRUE(menu->visible);
    EXPECT_EQ(menu->alpha, 1.0f) << "no fade";
    Steps(2);
    EXPECT_EQ(menu->current, c.index);
    EXPECT_EQ(menu->options[c.index]->highlighted, 1);
    EXPECT_EQ(menu->options[0]->highlighted, 0);
    ClearOverlays();
    Steps(2);
    // The suspension is kept outside the overlays, so it is reset by hand before the next case
    // opens its menu.
    SetGameSuspended(false);
  }
}

TEST_F(PauseMenuTest, TheMapReportsItselfAndItsEndAndRunsAtFullRate) {
  // Switched on first, so that the map turning it off and its return afterwards can both be seen.
  video()->SetThirtyFpsMode(true);
  PauseMenu* menu = Open(kOther);
  EXPECT_TRUE(video()->ThirtyFpsMode()) << "the pause menu keeps 32 ms";
  const struct { u16 button; } cases[] = {{host::kXInputA}, {host::kXInputB}};
  for (const auto& c : cases) {
    stacked.clear();
    // Moves only in the first round; in the second the same menu still stands on row 1.
    MoveTo(menu, 1);
    EXPECT_EQ(PressAndLetGo(host::kXInputA), kConfirmSound);
    auto* map = dynamic_cast<MissionMap*>(TopOverlay());
    ASSERT_NE(map, nullptr);
    // The map's address is cut to 32 bits to fit the value, so the expected side makes the same
    // cast. Depth 1 is the pause menu alone.
    EXPECT_EQ(stacked, (std::vector<StackedCall>{{5, static_cast<s32>(reinterpret_cast<uintptr_t>(map)), 1, -1}}))
        << "code 5 from the constructor, before the push";
    EXPECT_TRUE(map->IsFullRate());
    EXPECT_FALSE(video()->ThirtyFpsMode()) << "16 ms while the map is shown";
    EXPECT_EQ(ReadText(map->Image()), u"Sewers");
    EXPECT_EQ(map->x, 350.0f);
    EXPECT_EQ(map->y, 550.0f);
    EXPECT_EQ(map->anchor, 4);
    EXPECT_EQ(map->colour, 0xFFFFFF00u);
    Steps(3);
    const double t = map->timer - uitest::kFrame;
    EXPECT_NEAR(map->scaleX, 1.2 + 0.2 * std::sin(8.0 * t), 1e-5);
    EXPECT_EQ(map->scaleX, map->scaleY);
    EXPECT_EQ(Press(c.button), kBackSound);
    // Depth 2 means that the map was still above the menu. The last record is taken because code 5
    // from the opening comes before it.
    EXPECT_EQ(stacked.back(), (StackedCall{7, 0, 2, -1})) << "code 7 before the pop";
    EXPECT_EQ(TopOverlay(), menu);
    EXPECT_TRUE(menu->visible);
    EXPECT_TRUE(video()->ThirtyFpsMode()) << "32 ms again";
    // Gives the menu a frame with the pad released, so the next round's press counts as a new one.
    Step();
    EXPECT_EQ(menu->current, 1);
  }
}

TEST_F(PauseMenuTest, AnOpenQuestionIgnoresTheMenusInput) {
  PauseMenu* menu = Open();
  MoveTo(menu, 5);
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kNoSound);
  ASSERT_NE(menu->confirmBox, nullptr);
  EXPECT_EQ(menu->confirmBox->Parent(), menu);
  EXPECT_EQ(menu->confirmBox->selected, 1) << "the second answer first";
  // Within the box's first second nothing answers it either.
  for (u16 button : {host::kXInputDpadUp, host::kXInputDpadDown, host::kXInputB, host::kXInputStart})
    EXPECT_EQ(PressAndLetGo(button), kNoSound) << button;
  EXPECT_EQ(menu->current, 5);
  EXPECT_EQ(TopOverlay(), menu);
  // Back and start would have resumed the game with code 3 if the menu had read them.
  EXPECT_NE(menu->confirmBox, nullptr);
  EXPECT_TRUE(stacked.empty());
}

TEST_F(PauseMenuTest, DecliningKeepsTheMenuAsItWas) {
  PauseMenu* menu = Open();
  MsgBox* box = Ask(menu, 6);
  ASSERT_NE(box, nullptr);
  // The second answer is preselected, so confirming without a move declines.
  EXPECT_EQ(PressAndLetGo(host::kXInputA), kConfirmSound) << "the box's own sound";
  EXPECT_EQ(menu->confirmBox, nullptr);
  // The choice is the answer's index from 0, so 1 is the second one.
  EXPECT_EQ(MsgBoxChoice, 1);
  EXPECT_EQ(TopOverlay(), menu);
  EXPECT_EQ(menu->current, 6);
  EXPECT_EQ(menu->options[6]->highlighted, 1);
  EXPECT_TRUE(stacked.empty());
  EXPECT_EQ(quitWord, 0);
  // A notice from anything but the open box changes nothing.
  menu->OnNotify(menu, 0);
  EXPECT_EQ(quitWord, 0);
  EXPECT_EQ(PressAndLetGo(host::kXInputDpadUp), kCursorSound) << "the menu reads the pad again";
  EXPECT_EQ(menu->current, 5);
}

TEST_F(PauseMenuTest, AcceptingQuitsTheStageOrTheProgram) {
  const struct {
    const Variant* variant;
    int index;
    bool quitsProgram;
  } cases[] = {{&kStage, 5, false}, {&kNoMap, 4, false}, {&kOther, 5, false}, {&kStage, 6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    stacked.clear();
    quitWord = 0;
    PauseMenu* menu = Open(*c.variant);
    Ask(menu, c.index);
    // Moves from the preselected second answer to the first, which accepts.
    EXPECT_EQ(PressAndLetGo(host::kXInputDpadLeft), kCursorSound);
    PressAndLetGo(host::kXInputA);
    if (c.quitsProgram) {
      // The menu may be looked at only in this branch, since accepting the stage question takes it
      // off the stack.
      EXPECT_EQ(menu->confirmBox, nullptr);
      EXPECT_EQ(quitWord, 1);
      EXPECT_TRUE(stacked.empty());
      EXPECT_EQ(TopOverlay(), menu);
    } else {
      EXPECT_EQ(quitWord, 0);
      EXPECT_EQ(stacked, (std::vector<StackedCall>{{4, 0, 0, -1}})) << "code 4 after the pop";
      EXPECT_TRUE(OverlayStack().empty());
    }
    ClearOverlays();
    Steps(2);
  }
}

class JapanesePauseMenuTest : public PauseMenuTest {
 protected:
  // Set in the constructor, as in the German fixture, to be in place before SetUp.
  JapanesePauseMenuTest() { locale = "ja_JP.UTF-8"; }
};

TEST_F(JapanesePauseMenuTest, TheStageQuestionHasItsOwnTwoLines) {
  const struct {
    const Variant* variant;
    int index;
    std::vector<std::u16string> lines;
  } cases[] = {{&kStage, 5, {u"JA1", u"JA2"}}, {&kNoMap, 4, {u"JA1", u"JA2"}}, {&kStage, 6, {u"Are you sure"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    PauseMenu* menu = Open(*c.variant);
    MoveTo(menu, c.index);
    PressAndLetGo(host::kXInputA);
    ASSERT_NE(menu->confirmBox, nullptr);
    std::vector<std::u16string> lines;
    // The box holds its message lines and its answers as children side by side; leaving out the
    // answers gives the lines in the order they were added.
    for (const RenderElement* e : menu->confirmBox->Children())
      if (!dynamic_cast<const MsgBoxOption*>(e)) lines.push_back(ReadText(e->Image()));
    // Only the stage question changes with the language: quitting the program still asks with
    // string 177.
    EXPECT_EQ(lines, c.lines);
    ClearOverlays();
    Steps(2);
  }
}

TEST_F(PauseMenuTest, OpenGameOverlayOpensEachPauseMenuOverAClearedScreen) {
  InstallEditionMenus();
  const struct {
    s32 type;
    const Variant* variant;
  } cases[] = {{1, &kStage}, {2, &kNoMap}, {3, &kOther}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    stacked.clear();
    Overlay* base = PushBase();
    // A loose element beside the base overlay, so that the emptying of the root is tested as well
    // as that of the stack.
    root().AddChild(new RenderElement);
    OpenGameOverlay(c.type, &g_token, &StageMenusTest::RecordStacked);
    EXPECT_TRUE(kit::RecordedReports().unimplemented.empty());
    auto* menu = dynamic_cast<PauseMenu*>(TopOverlay());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(OverlayStack().size(), 1u) << "the stack was emptied";
    EXPECT_NE(base, nullptr);
    EXPECT_EQ(root().Children().size(), 1u) << "and the root";
    // Copies the first optionCount ids out of the menu's array, so both length and order are
    // compared.
    EXPECT_EQ(std::vector<s32>(menu->optionIds, menu->optionIds + menu->optionCount), c.variant->ids);
    EXPECT_EQ(menu->handler.userData, &g_token);
    Step();
    PressAndLetGo(host::kXInputStart);
    EXPECT_EQ(stacked, (std::vector<StackedCall>{{3, 0, 0, -1}}));
    EXPECT_TRUE(root().Children().empty());
  }
}

}  // namespace
