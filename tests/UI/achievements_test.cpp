// The achievements page over a seeded store: the grid of 30 icons with the unlocked pictures, the count
// line, the moves on the ten-column grid with the texts following, the German title, the opening and
// closing fades with the game suspended in between, and leaving at once through ClearOverlays.
#include "UI/Achievements.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "FRAMEWORK/system.h"
#include "HOST/input/xinput.h"
#include "UI/Widgets.h"
#include "store_pages_fixture.h"

namespace {

using uitest::ReadText;
using uitest::StorePageTest;

// Counted from 0, as in the store's names: entry 0 is ACHIEVEMENT_0. Its seven entries are the 7
// in the count line.
const std::set<int> kUnlocked = {0, 4, 9, 12, 20, 25, 29};

class AchievementsTest : public StorePageTest {
 protected:
  void SetUp() override {
    StorePageTest::SetUp();
    WritePicture("BACKGROUND1.PNG", 64, 36);
    WritePicture("TROPLOCK.PNG", 32, 32);
    for (int n = 1; n <= 30; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "TROP%03d.PNG", n);
      // Picture names count from 1, and each width is different, so a width tells which picture an
      // icon shows: cell c has TROP(c + 1), 41 + c wide, against 32 for the locked one.
      WritePicture(name, 40 + n, 40);
    }
    for (int n : kUnlocked) ASSERT_TRUE(fx.store().SetAchievement("ACHIEVEMENT_" + std::to_string(n)));
  }
  // Pushes a page and runs it through its opening fade to the active state.
  Achievements* Open() {
    // The test keeps only a plain pointer and does not delete the page after pushing it.
    auto* page = new Achievements;
    PushOverlay(page, true);
    // The limit of 40 steps keeps a page that never becomes active from hanging the test. The
    // check below is an EXPECT because ASSERT can't be used in a function that returns a value.
    for (int i = 0; i < 40 && page->state != Achievements::kActive; ++i) Step();
    EXPECT_EQ(page->state, Achievements::kActive);
    return page;
  }
  // One letter per achievement. Past 'Z' the codes run on into signs, up to '^' for 29, so all 30
  // names still differ.
  static std::u16string Name(int n) { return u"Name " + std::u16string(1, u'A' + n); }
  static std::u16string About(int n) { return u"About " + std::u16string(1, u'a' + n); }
};

TEST_F(AchievementsTest, ThirtyIconsInThreeRowsOfTenWithTheUnlockedPictures) {
  Achievements* page = Open();
  ASSERT_EQ(page->cellCount, 30);
  for (int c = 0; c < 30; ++c) {
    SCOPED_TRACE(c);
    const AchievementIcon* icon = page->cellIcon[c];
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(page->cellAchievement[c], c);
    EXPECT_EQ(icon->cell, c);
    // Ten columns and three rows, 100 apart: cell 23 is in column 3 of row 2, at 480, 500.
    EXPECT_EQ(icon->x, 180.0f + 100.0f * (c % 10));
    EXPECT_EQ(icon->y, 300.0f + 100.0f * (c / 10));
    EXPECT_EQ(icon->anchor, 4);
    ASSERT_NE(icon->Image(), nullptr);
    EXPECT_EQ(icon->Image()->width, kUnlocked.count(c) ? 41u + c : 32u);
  }
  EXPECT_EQ(page->cellIcon[0]->x, 180.0f);
  EXPECT_EQ(page->cellIcon[29]->x, 1080.0f);
  EXPECT_EQ(page->cellIcon[29]->y, 500.0f);
  EXPECT_TRUE(page->fullRate);
  ASSERT_NE(page->Image(), nullptr);
  EXPECT_EQ(page->Image()->width, 64u);
}

TEST_F(AchievementsTest, TheTextsShowTheSelectionAndTheUnlockedCount) {
  Achievements* page = Open();
  ASSERT_NE(page->nameText, nullptr);
  ASSERT_NE(page->descriptionText, nullptr);
  EXPECT_EQ(ReadText(page->nameText->Image()), Name(0));
  EXPECT_EQ(ReadText(page->descriptionText->Image()), About(0));
  EXPECT_EQ(page->nameText->x, 150.0f);
  EXPECT_EQ(page->nameText->y, 170.0f);
  EXPECT_EQ(page->nameText->colour, 0xFF00FFFFu);
  EXPECT_EQ(page->descriptionText->x, 150.0f);
  EXPECT_EQ(page->descriptionText->y, 210.0f);
  EXPECT_EQ(page->descriptionText->colour, 0xFFFFFF00u);
  EXPECT_FLOAT_EQ(page->descriptionText->scaleX, 0.7f);
  EXPECT_FLOAT_EQ(page->descriptionText->scaleY, 0.7f);

  // The count line is looked up among the children by its height on the page, so moving it means
  // changing the 600 here and in the next test.
  const RenderElement* count = nullptr;
  for (const RenderElement* c : page->Children())
    if (c->y == 600.0f) count = c;
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(ReadText(count->Image()), u"7 of 30 unlocked");
  EXPECT_EQ(count->x, 150.0f);
  EXPECT_EQ(count->anchor, 0);
  EXPECT_EQ(count->colour, 0xFF00FFFFu);

  Press(host::kXInputDpadDown);
  EXPECT_EQ(page->selected, 10);
  EXPECT_EQ(ReadText(page->nameText->Image()), Name(10));
  EXPECT_EQ(ReadText(page->descriptionText->Image()), About(10));
}

TEST_F(AchievementsTest, TheCountLineIsCutAtSixtyFourCharacters) {
  // String 91 is the format of the count line and must be set before the page opens and builds its
  // texts. The 7 and 63 of the x's make up 64 characters, so the rest and the second number are
  // cut off.
  SetString(91, u"%d" + std::u16string(70, u'x') + u"%d");
  Achievements* page = Open();
  const RenderElement* count = nullptr;
  for (const RenderElement* c : page->Children())
    if (c->y == 600.0f) count = c;
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(ReadText(count->Image()), u"7" + std::u16string(63, u'x'));
}

TEST_F(AchievementsTest, MovesOnTheTenColumnGrid) {
  // Left and right step through the cells in one run, so 9 goes right to 10 in the next row. Up
  // and down move by ten and are refused when that leaves the grid: 25 + 10 is past 29 and 5 - 10
  // is below 0.
  const struct {
    int from;
    u16 button;
    int to;
  } cases[] = {
      {25, host::kXInputDpadDown, 25},  {9, host::kXInputDpadRight, 10}, {0, host::kXInputDpadLeft, 0},
      {19, host::kXInputDpadDown, 29},  {5, host::kXInputDpadUp, 5},     {15, host::kXInputDpadUp, 5},
      {29, host::kXInputDpadRight, 29}, {10, host::kXInputDpadLeft, 9},
  };
  Achievements* page = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " button " << c.button);
    page->selected = c.from;
    // Writing selected directly does not mark the texts, so they would go on showing the former
    // selection.
    page->textsDirty = 1;
    Step();
    EXPECT_EQ(ReadText(page->nameText->Image()), Name(c.from));
    // Press returns the sound that was played, and a refused move has to be silent.
    const int sound = Press(c.button);
    EXPECT_EQ(page->selected, c.to);
    EXPECT_EQ(sound, c.to != c.from ? uitest::kCursorSound : uitest::kNoSound);
    EXPECT_EQ(ReadText(page->nameText->Image()), Name(c.to));
    EXPECT_EQ(ReadText(page->descriptionText->Image()), About(c.to));
  }
}

TEST_F(AchievementsTest, OpeningAndClosingFadesWithTheGameSuspendedInBetween) {
  auto* page = new Achievements;
  PushOverlay(page, true);
  ASSERT_EQ(page->Children().size(), 1u);
  EXPECT_NE(dynamic_cast<Fader*>(page->Children().front()), nullptr);

  // Opening: about half a second of fade with the game running, then the build.
  int frames = 0;
  // Suspension is checked before each step, so it covers the whole fade but not the step that ends
  // it.
  while (page->state == Achievements::kOpening && frames < 40) {
    EXPECT_FALSE(IsGameSuspended());
    Step();
    ++frames;
  }
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 18);
  EXPECT_EQ(page->state, Achievements::kBuilt);
  EXPECT_TRUE(IsGameSuspended());
  // The opening fader must be gone once the page is built, or it would stay on top of the icons.
  for (const RenderElement* c : page->Children()) EXPECT_EQ(dynamic_cast<const Fader*>(c), nullptr);
  Step();
  EXPECT_EQ(page->state, Achievements::kActive);

  // Closing: back starts the fade to black; the game stays suspended until it has run.
  EXPECT_EQ(Press(host::kXInputB), uitest::kBackSound);
  EXPECT_EQ(page->state, Achievements::kClosing);
  frames = 0;
  while (page->state == Achievements::kClosing && frames < 40) {
    EXPECT_TRUE(IsGameSuspended());
    Step();
    ++frames;
  }
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 18);
  ASSERT_EQ(page->state, Achievements::kRevealing);
  // The game runs again and the page has dropped its picture and its alpha before the reveal
  // starts, so the fade uncovers the game and not the page.
  EXPECT_FALSE(IsGameSuspended());
  EXPECT_EQ(page->Image(), nullptr);
  EXPECT_EQ(page->colour >> 24, 0u);
  ASSERT_EQ(page->Children().size(), 1u);
  const auto* reveal = dynamic_cast<const Fader*>(page->Children().front());
  ASSERT_NE(reveal, nullptr);
  EXPECT_TRUE(reveal->fadeIn);

  // Revealing: the screen comes back from black, then the page leaves the stack and the tree.
  frames = 0;
  while (!OverlayStack().empty() && frames < 40) {
    Step();
    ++frames;
  }
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 18);
  EXPECT_TRUE(OverlayStack().empty());
  EXPECT_TRUE(root().Children().empty());
  EXPECT_FALSE(IsGameSuspended());
}

TEST_F(AchievementsTest, BackInTheSameFrameAsADirectionMovesTheSelectionToo) {
  Achievements* page = Open();
  // The direction is still handled in the frame that starts the closing, and the texts follow it:
  // the selection goes from 0 to 1.
  Press(host::kXInputB | host::kXInputDpadRight);
  EXPECT_EQ(page->state, Achievements::kClosing);
  EXPECT_EQ(page->selected, 1);
  EXPECT_EQ(ReadText(page->nameText->Image()), Name(1));
}

TEST_F(AchievementsTest, ClearingTheStackAtOnceLetsTheGameRun) {
  Open();
  ASSERT_TRUE(IsGameSuspended());
  ClearOverlays();
  // The game is released at once, without the closing fade. The element tree is checked only after
  // a further step.
  EXPECT_FALSE(IsGameSuspended());
  Step();
  EXPECT_TRUE(root().Children().empty());
  EXPECT_FALSE(IsGameSuspended());
}

TEST_F(AchievementsTest, TheIconsPopInAndTheSelectedOnePulses) {
  Achievements* page = Open();
  page->selected = 3;
  AchievementIcon* selected = page->cellIcon[3];
  AchievementIcon* other = page->cellIcon[4];
  for (AchievementIcon* icon : {selected, other}) {
    // The timer is set by hand and Update called directly, so the result does not hang on the
    // frame rate. The 0.3 in the expected values is the icon's full scale.
    icon->timer = 0.2;  // (2.5 t)^2 = 0.25 of the pop-in
    icon->Update();
    EXPECT_FLOAT_EQ(icon->scaleX, 0.25f * 0.3f);
    EXPECT_FLOAT_EQ(icon->scaleY, 0.25f * 0.3f);
  }
  selected->timer = 1.25;  // a quarter into the pulse
  selected->Update();
  // At this point of the pulse the width is at 1.2 times the full scale while the height is back
  // at it. The height is compared with a tolerance because it is only nearly exact.
  EXPECT_FLOAT_EQ(selected->scaleX, 1.2f * 0.3f);
  EXPECT_NEAR(selected->scaleY, 0.3f, 1e-6);
  // The same time on an icon that is not selected gives the plain scale: the pop-in is over and
  // there is no pulse.
  other->timer = 1.25;
  other->Update();
  EXPECT_FLOAT_EQ(other->scaleX, 0.3f);
  EXPECT_FLOAT_EQ(other->scaleY, 0.3f);
  EXPECT_EQ(other->firstUpdate, 0);
}

TEST_F(AchievementsTest, ATrackedPointerSelectsTheIconUnderIt) {
  Achievements* page = Open();
  // 380, 400 is the place of column 2 in row 1, which is cell 12. The pointer's number is kept so
  // that later moves can be matched to it.
  page->OnPointerDown(page, 7, 380.0f, 400.0f);
  EXPECT_EQ(page->trackedPointer, 7);
  EXPECT_EQ(page->selected, 12);
  page->OnPointerMove(page, 3, 480.0f, 400.0f);  // another pointer: not tracked
  EXPECT_EQ(page->selected, 12);
  // 430 is halfway between the icons at 380 and 480 and hits neither, so the selection stays.
  page->OnPointerMove(page, 7, 430.0f, 400.0f);  // between two icons
  EXPECT_EQ(page->selected, 12);
  // Lifting the pointer selects once more, here column 3 of row 2, and then ends the tracking with
  // -1.
  page->OnPointerUp(page, 7, 480.0f, 500.0f);
  EXPECT_EQ(page->selected, 23);
  EXPECT_EQ(page->trackedPointer, -1);
  Step();
  EXPECT_EQ(ReadText(page->nameText->Image()), Name(23));
}

class GermanAchievementsTest : public AchievementsTest {
 protected:
  // Set in the constructor, which runs before SetUp, so the locale is in place when the fixture
  // starts up.
  GermanAchievementsTest() { locale = "de_DE.UTF-8"; }
};

TEST_F(GermanAchievementsTest, TheTitleIsTheBuiltInGermanText) {
  // A different word is put into string 3, so the check fails if the title is taken from the
  // strings instead of the built-in text.
  SetString(3, u"Erfolge");
  Achievements* page = Open();
  const Title* title = nullptr;
  for (const RenderElement* c : page->Children())
    if (const auto* t = dynamic_cast<const Title*>(c)) title = t;
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(ReadText(title->Image()), u"ERRUNGENSCHAFTEN");
}

}  // namespace
