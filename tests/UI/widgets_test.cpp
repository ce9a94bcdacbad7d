// The menus' shared widgets: title layout and squeeze, the status bar's hints, the game's status bar
// through the overlay bridge (also after the root was cleared under it), the timed notice, the wait
// picture's pulse, the pointer button and the warning banner.
#include "UI/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/system.h"
#include "UI/Install.h"
#include "kit/reports.h"
#include "ui_fixture.h"

namespace {

using uitest::TextImageWidth;
using uitest::UiTest;

constexpr float kPi = 3.14159265358979f;

class WidgetsTest : public UiTest {
 protected:
  // Counts the root's children of type T that are still alive; one marked dead may stay in the
  // list until an update removes it, and is not counted.
  template <typename T>
  int CountOnRoot() const {
    int n = 0;
    for (RenderElement* e : root().Children()) n += dynamic_cast<T*>(e) && e->alive ? 1 : 0;
    return n;
  }
};

// A right title may be 400 wide and a left one 600; a wider image is squeezed by limit / width.
// The right title's x stays 950, while the left one's is half the unsqueezed width in whole units
// plus 200: 120 gives 60 + 200 = 260. The tilt is pi / divisor, negative on the right.
TEST_F(WidgetsTest, TitleSqueezeAndPlacement) {
  const struct {
    bool right;
    u32 width;
    float y, divisor;
    float squeeze, x, rotation;
  } cases[] = {
      {true, 399, 100, 6, 1.0f, 950, -kPi / 6},
      {true, 400, 100, 6, 1.0f, 950, -kPi / 6},
      {true, 401, 100, 6, 400.0f / 401, 950, -kPi / 6},
      {true, 800, 100, 6, 0.5f, 950, -kPi / 6},
      {false, 600, 100, 6, 1.0f, 500, kPi / 6},
      {false, 601, 100, 6, 600.0f / 601, 500, kPi / 6},  // 601 / 2 is 300 in whole units
      {false, 120, 80, 10, 1.0f, 260, kPi / 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.right ? "right " : "left ") << c.width);
    Title t(CreateImageTexture(c.width, 21, false), c.right, c.y, c.divisor);
    EXPECT_FLOAT_EQ(t.squeeze, c.squeeze);
    EXPECT_EQ(t.x, c.x);
    EXPECT_EQ(t.y, c.y + 10);  // half the height, in whole units
    EXPECT_NEAR(t.rotationY, c.rotation, 1e-6);
    EXPECT_EQ(t.anchor, 4);
    EXPECT_EQ(t.colour, 0xFFFF4040u);
    // Grown in: only the width is squeezed.
    t.timer = 1.5;
    // The growth (2.5 t) squared reaches 1 at 0.4 s and is held there, so at 1.5 s just the
    // squeeze is left in the scale.
    t.Update();
    EXPECT_FLOAT_EQ(t.scaleX, c.squeeze);
    EXPECT_EQ(t.scaleY, 1.0f);
  }
}

TEST_F(WidgetsTest, TitleTextComesOutOfTheTitleFontAndGrowsIn) {
  Title t(u"Options", false, 100, 6);
  ASSERT_NE(t.Image(), nullptr);
  EXPECT_EQ(t.Image()->width, static_cast<u32>(TextImageWidth(7)));
  // Seven characters make an image of 64, which puts the centre at 32 + 200 = 232; the image's
  // height of 16 is the glyph's 12 plus 4.
  EXPECT_EQ(t.x, TextImageWidth(7) / 2 + 200);
  EXPECT_EQ(t.y, 100 + 16 / 2);
  t.timer = 0.2;
  t.Update();
  EXPECT_FLOAT_EQ(t.scaleX, 0.25f);  // (2.5 t) squared
}

// The expected place of one hint child, measured from the bar's centre; scaleX is below 1 just for
// a text that is squeezed.
struct HintPlace {
  float x, y, scaleX;
  bool picture;
};

// Each hint is a picture and a text, placed 16 left and 16 right of a point that lies half the
// text's image width before -320 (confirm) or 320 (back). "Back" has an image of 40, so its
// picture is at 320 - 20 - 16 = 284 and its text at 316. The long text is placed by its full 304,
// not by the 200 it is squeezed to.
TEST_F(WidgetsTest, StatusBarHints) {
  const std::u16string longText(37, u'w');  // an image of 304, held to 200 wide
  const struct {
    const char* name;
    bool confirm, back;
    std::u16string select, backText;
    std::vector<HintPlace> children;
  } cases[] = {
      {"neither", false, false, u"Select", u"Back", {}},
      // "Select": an image of 56; the pair sits around -320.
      {"confirm", true, false, u"Select", u"Back", {{-320 - 28 - 16, 0, 1, true}, {-320 - 28 + 16, 3, 1, false}}},
      {"back", false, true, u"Select", u"Back", {{320 - 20 - 16, 0, 1, true}, {320 - 20 + 16, 3, 1, false}}},
      {"both",
       true,
       true,
       u"OK",
       u"Back",
       {{-320 - 12 - 16, 0, 1, true}, {-320 - 12 + 16, 3, 1, false}, {284, 0, 1, true}, {316, 3, 1, false}}},
      {"long",
       false,
       true,
       u"Select",
       longText,
       {{320 - 152 - 16, 0, 1, true}, {320 - 152 + 16, 3, 200.0f / 304, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The texts have to be in place before the bar is made, since its constructor already builds
    // the hint children.
    SetString(174, c.select);
    SetString(175, c.backText);
    auto* bar = new StatusBar(c.confirm, c.back);
    EXPECT_EQ(bar->x, 640.0f);
    EXPECT_EQ(bar->y, 660.0f);
    EXPECT_EQ(bar->width, 1280.0f);
    EXPECT_EQ(bar->height, 30.0f);
    EXPECT_EQ(bar->anchor, 4);
    EXPECT_EQ(bar->colour, 0x80000000u);
    EXPECT_EQ(bar->Image(), nullptr);
    ASSERT_EQ(bar->Children().size(), c.children.size());
    size_t i = 0;
    for (RenderElement* child : bar->Children()) {
      const HintPlace& want = c.children[i++];
      SCOPED_TRACE(testing::Message() << "child " << i);
      EXPECT_EQ(child->x, want.x);
      EXPECT_EQ(child->y, want.y);
      EXPECT_FLOAT_EQ(child->scaleX, want.scaleX);
      EXPECT_EQ(child->anchor, 1);
      EXPECT_EQ(child->aspectCorrected, want.picture ? 1 : 0);
      ASSERT_NE(child->Image(), nullptr);
      if (want.picture) {
        EXPECT_EQ(child->Image()->width, 32u);
      }
    }
    video()->AddOverlay(bar);
    Frame();
    // The bar draws itself as a half-black quad from y 645 to 675, then its hints.
    ASSERT_EQ(device()->Draws().size(), 1 + c.children.size());
    const auto& quad = device()->Draws()[0];
    // Word 6 of a vertex is its colour.
    EXPECT_EQ(quad.VertexWord(0, 6), 0x80000000u);
    EXPECT_FLOAT_EQ(Corner(quad, 0).y, 645.0f);
    EXPECT_FLOAT_EQ(Corner(quad, 3).y, 675.0f);
    EXPECT_FLOAT_EQ(Corner(quad, 0).x, 0.0f);
    if (!c.children.empty()) {
      const RenderElement* first = bar->Children().front();
      ASSERT_NE(DrawOf(first), nullptr);
      // With anchor 1 a child's x is its left edge, and it counts from the bar's centre at 640.
      EXPECT_FLOAT_EQ(Corner(*DrawOf(first), 0).x, 640 + c.children[0].x);
    }
    // Takes this case's bar off the root; otherwise the next case's count of draws would include
    // it.
    video()->ClearRoot();
  }
}

// No menus are installed here, and the fixture's TearDown clears the openers of earlier tests, so
// the calls find nothing to forward to. They must neither fail nor be reported as unimplemented.
TEST_F(WidgetsTest, TheBridgeWithoutMenusShowsNothingAndAnswersZero) {
  CreateStatusBar(1, 1);
  EXPECT_TRUE(root().Children().empty());
  DestroyStatusBar();
  EXPECT_EQ(TakeScreenButtonClick(), 0);
  EXPECT_TRUE(kit::RecordedReports().unimplemented.empty());
}

TEST_F(WidgetsTest, TheGameStatusBarThroughTheBridge) {
  InstallEditionMenus();
  CreateStatusBar(1, 0);
  StatusBar* first = GameStatusBar();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Children().size(), 2u);
  // A second bar replaces the first: one is left after the update.
  CreateStatusBar(0, 7);
  ASSERT_NE(GameStatusBar(), first);
  // Any non-zero argument switches a hint on: the 7 gives the back pair, whose picture stands at
  // 284.
  EXPECT_EQ(GameStatusBar()->Children().size(), 2u);
  EXPECT_EQ(GameStatusBar()->Children().front()->x, 320 - 20 - 16);
  Frame();
  EXPECT_EQ(CountOnRoot<StatusBar>(), 1);
  EXPECT_EQ(root().Children().size(), 1u);
  DestroyStatusBar();
  EXPECT_EQ(GameStatusBar(), nullptr);
  Frame();
  EXPECT_TRUE(root().Children().empty());
  // Without a bar nothing happens.
  DestroyStatusBar();
  Frame();
  EXPECT_TRUE(root().Children().empty());
  EXPECT_EQ(TakeScreenButtonClick(), 0);
}

TEST_F(WidgetsTest, AClearedRootTakesTheRememberedBarWithIt) {
  InstallEditionMenus();
  // The game's main-menu request empties the root while the hideout's bar is up.
  OverlayOpeners openers;
  // This set replaces the one from InstallEditionMenus. It keeps the game's own bar and button
  // functions, but its main menu is a plain overlay, so that after the request exactly one child
  // is left to count.
  openers.clearOverlays = ClearOverlays;
  openers.createStatusBar = CreateGameStatusBar;
  openers.destroyStatusBar = DestroyGameStatusBar;
  openers.takeScreenButtonClick = TakeGameScreenButtonClick;
  openers.mainMenu = [](const OverlayHandler&) { PushOverlay(new Overlay(false), true); };
  SetOverlayOpeners(openers);
  CreateStatusBar(1, 1);
  SetScreenButton(MakeScreenBackButton(100, 650));
  ASSERT_NE(ScreenButton(), nullptr);
  OpenGameOverlay(0, nullptr, nullptr);
  EXPECT_EQ(GameStatusBar(), nullptr);
  EXPECT_EQ(ScreenButton(), nullptr);
  EXPECT_EQ(root().Children().size(), 1u);  // the menu
  // Neither call may touch the bar that went with the root.
  DestroyStatusBar();
  // No frame runs between these calls: a bar is made, replaced and ended before the tree is
  // updated, and the update has to leave none behind.
  CreateStatusBar(0, 1);
  CreateStatusBar(1, 0);
  DestroyStatusBar();
  Frame();
  EXPECT_EQ(CountOnRoot<StatusBar>(), 0);
  EXPECT_EQ(root().Children().size(), 1u);
}

TEST_F(WidgetsTest, TheOnScreenButtonAnswersOncePerClick) {
  WritePicture("back_EN.png", 60, 40);
  InstallEditionMenus();
  MyButton* button = MakeScreenBackButton(100, 650);
  ASSERT_NE(button->Image(), nullptr);
  EXPECT_EQ(button->Image()->width, 60u);
  EXPECT_EQ(button->colour, 0xFFFFFF00u);
  SetScreenButton(button);
  EXPECT_EQ(TakeScreenButtonClick(), 0);
  // Pressed outside, released inside: no click.
  button->OnPointerDown(button, 0, 300, 650);
  button->OnPointerUp(button, 0, 100, 650);
  EXPECT_EQ(TakeScreenButtonClick(), 0);
  // A press inside sets pressed, which makes Update pulse the button; the release inside ends the
  // pulse and records the click.
  button->OnPointerDown(button, 0, 110, 660);
  EXPECT_EQ(button->pressed, 1);
  button->timer = 0.25;
  button->Update();
  EXPECT_FLOAT_EQ(button->scaleX, 1.3f);  // 1.25 + 0.05 sin(pi / 2)
  button->OnPointerUp(button, 0, 110, 660);
  EXPECT_EQ(TakeScreenButtonClick(), 1);
  // Taking the click clears it, so the game sees it once even if it asks in every frame.
  EXPECT_EQ(TakeScreenButtonClick(), 0);
  button->Update();
  EXPECT_EQ(button->scaleX, 1.0f);
  // The status bar's end takes the button with it.
  DestroyStatusBar();
  EXPECT_EQ(ScreenButton(), nullptr);
  Frame();
  EXPECT_TRUE(root().Children().empty());
}

TEST_F(WidgetsTest, AButtonWithoutPictureShowsItsTextElseAnInvisibleArea) {
  MyButton text(nullptr, u"Go", 0, 0, 50, 50);
  ASSERT_NE(text.Image(), nullptr);
  EXPECT_EQ(text.Image()->width, static_cast<u32>(TextImageWidth(2)));
  MyButton area("missing.png", nullptr, 200, 100, 50, 30);
  // With neither picture nor text the given 50 x 30 becomes the button's size, and zero alpha
  // hides it while it still answers the pointer.
  EXPECT_EQ(area.Image(), nullptr);
  EXPECT_EQ(area.width, 50.0f);
  EXPECT_EQ(area.colour >> 24, 0u);
  // The area is centred on (200, 100), so it reaches from 175 to 225 across and from 85 to 115
  // down.
  EXPECT_TRUE(area.Contains(176, 86));
  EXPECT_FALSE(area.Contains(226, 100));
}

TEST_F(WidgetsTest, ThePopupClosesItselfAfterThreeSeconds) {
  ShowPopup(u"New track");
  ASSERT_EQ(root().Children().size(), 1u);
  auto* popup = dynamic_cast<Popup*>(root().Children().front());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->lifeTime, 3.0f);
  EXPECT_EQ(popup->colour, 0xFFFFFF00u);
  // The popup hangs on the root but not on the overlay stack, so it does not become the top
  // overlay.
  EXPECT_TRUE(OverlayStack().empty());
  Frames(90);
  // 90 frames of 1/30 s make about 3 s, and the popup is still up; it goes within the next two.
  ASSERT_EQ(root().Children().size(), 1u);
  ASSERT_NE(DrawOf(popup), nullptr);
  const uitest::Point c = Centre(*DrawOf(popup));
  EXPECT_FLOAT_EQ(c.x, 640.0f);
  EXPECT_FLOAT_EQ(c.y, 360.0f);
  Frames(2);
  EXPECT_TRUE(root().Children().empty());
}

TEST_F(WidgetsTest, TheMusicNoticeShowsThePopup) {
  SetString(192, u"Unlocked: %s");
  InstallEditionMenus();
  UnlockAchievement(1);
  ASSERT_EQ(root().Children().size(), 1u);
  auto* popup = dynamic_cast<Popup*>(root().Children().front());
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->Image(), nullptr);
  // "Unlocked: " is 10 characters and the track's title takes the place of %s. Achievement 1 goes
  // with row 0 of the track table.
  EXPECT_EQ(popup->Image()->width, static_cast<u32>(TextImageWidth(10 + WideLength(MusicTrackTable[0].title))));
}

TEST_F(WidgetsTest, TheWaitPicturePulses) {
  WaitIndicator w;
  EXPECT_EQ(w.x, 640.0f);
  EXPECT_EQ(w.y, 360.0f);
  EXPECT_EQ(w.anchor, 4);
  ASSERT_NE(w.Image(), nullptr);
  EXPECT_EQ(w.Image()->width, 100u);
  ASSERT_EQ(w.Children().size(), 1u);
  const RenderElement* text = w.Children().front();
  EXPECT_EQ(text->colour, 0xFF606000u);
  EXPECT_EQ(text->anchor, 4);
  EXPECT_EQ(text->scaleX, 1.0f);
  // "Please wait" has 11 characters, 89 units, and so an image of 96.
  EXPECT_EQ(text->Image()->width, static_cast<u32>(TextImageWidth(11)));
  w.timer = 0.25;
  w.Update();
  // Width and height pulse out of step: at this moment the width is at 1.2 while the height is at
  // 1.
  EXPECT_FLOAT_EQ(w.scaleX, 1.2f);
  EXPECT_NEAR(w.scaleY, 1.0f, 1e-6);
}

// A fixture of its own, because the locale must be chosen in the constructor, before SetUp starts
// the application.
class JapaneseWidgets : public uitest::JapaneseUiTest {};

TEST_F(JapaneseWidgets, TheWaitTextIsHalfSize) {
  WaitIndicator w;
  ASSERT_EQ(w.Children().size(), 1u);
  EXPECT_EQ(w.Children().front()->scaleX, 0.5f);
  EXPECT_EQ(w.Children().front()->scaleY, 0.5f);
}

TEST_F(WidgetsTest, TheWarningBannerScrollsOffAndLeavesTheStack) {
  video()->SetThirtyFpsMode(true);
  auto* banner = new WarningBanner(u"Warn");
  EXPECT_EQ(banner->x, 640.0f);
  EXPECT_EQ(banner->y, 650.0f);
  EXPECT_EQ(banner->anchor, 1);
  PushOverlay(banner, true);
  // The banner switches the 30 fps mode off while it is on the stack and must restore it on
  // leaving, which is why the test turns it on first.
  EXPECT_FALSE(video()->ThirtyFpsMode());
  // 40 wide: off the screen once x is below -40, on the 137th update.
  Frames(136);
  // The banner moves 5 per update: 640 - 136 * 5 = -40. That is not yet below -40, so it stays for
  // one more.
  EXPECT_EQ(banner->x, -40.0f);
  EXPECT_EQ(TopOverlay(), banner);
  Frame();
  EXPECT_TRUE(OverlayStack().empty());
  EXPECT_TRUE(video()->ThirtyFpsMode());
  EXPECT_TRUE(root().Children().empty());
}

}  // namespace
