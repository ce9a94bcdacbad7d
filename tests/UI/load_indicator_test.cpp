// The loading picture in the corner: its place by picture size and language, its pulse, showing and
// hiding through the one remembered indicator, the pacing after hiding; and the save warning.
#include <gtest/gtest.h>

#include "FRAMEWORK/images.h"
#include "UI/LoadIndicator.h"
#include "ui_fixture.h"

namespace {

using uitest::UiTest;

class LoadIndicatorTest : public UiTest {};

TEST_F(LoadIndicatorTest, ThePictureSitsOneSizeInsideTheLowerRightCorner) {
  ShowLoadIndicator();
  LoadIndicator* shown = ShownLoadIndicator();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->Image(), nullptr);
  EXPECT_EQ(shown->Image()->width, 128u);
  // The centre lies one whole picture width and height in from the lower right of a 1280 by 720
  // screen: 1280 - 128 = 1152 and 720 - 64 = 656.
  EXPECT_EQ(shown->x, 1152.0f);
  EXPECT_EQ(shown->y, 656.0f);
  EXPECT_EQ(shown->anchor, 4);
  EXPECT_EQ(shown->colour, 0xFFFFFFFFu);
  EXPECT_TRUE(shown->IsFullRate());
  // It hangs on the root, off the stack.
  EXPECT_TRUE(OverlayStack().empty());
  EXPECT_EQ(shown->Parent(), &root());
  Frame();
  ASSERT_NE(DrawOf(shown), nullptr);
  const uitest::Point c = Centre(*DrawOf(shown));
  EXPECT_FLOAT_EQ(c.x, 1152.0f);
  EXPECT_FLOAT_EQ(c.y, 656.0f);
  HideLoadIndicator();
}

TEST_F(LoadIndicatorTest, ItPulsesAtOneAndAHalfHertz) {
  ShowLoadIndicator();
  LoadIndicator* shown = ShownLoadIndicator();
  // 1/6 s at 1.5 pulses a second is 0.25 of a cycle, where the x scale is at its peak of 1.2 and
  // the y scale is back at 1.0. At timer 0 the two change places, so they run a quarter cycle
  // apart.
  shown->timer = 1.0 / 6.0;  // a quarter of a pulse
  shown->Update();
  EXPECT_FLOAT_EQ(shown->scaleX, 1.2f);
  EXPECT_NEAR(shown->scaleY, 1.0f, 1e-6);
  EXPECT_EQ(shown->firstUpdate, 0);
  shown->timer = 0.0;
  shown->Update();
  EXPECT_FLOAT_EQ(shown->scaleX, 1.0f);
  EXPECT_FLOAT_EQ(shown->scaleY, 1.2f);
}

TEST_F(LoadIndicatorTest, HidingWithoutShowingDoesNothing) {
  // Hiding a shown indicator turns this mode on, so it starts off here to prove that a hide with
  // nothing remembered returns before touching it.
  video()->SetThirtyFpsMode(false);
  HideLoadIndicator();
  EXPECT_FALSE(video()->ThirtyFpsMode());
  EXPECT_TRUE(root().Children().empty());
}

TEST_F(LoadIndicatorTest, HidingClosesItAndPacesAtThirtyFrames) {
  video()->SetThirtyFpsMode(false);
  ShowLoadIndicator();
  EXPECT_FALSE(video()->ThirtyFpsMode());
  HideLoadIndicator();
  EXPECT_TRUE(video()->ThirtyFpsMode());
  EXPECT_EQ(ShownLoadIndicator(), nullptr);
  // The remembered pointer is cleared by the hide itself, but the element leaves the root only
  // when a frame runs.
  Frame();
  EXPECT_TRUE(root().Children().empty());
}

TEST_F(LoadIndicatorTest, ShowingTwiceLeavesTheFirstOnScreen) {
  ShowLoadIndicator();
  LoadIndicator* first = ShownLoadIndicator();
  ShowLoadIndicator();
  LoadIndicator* second = ShownLoadIndicator();
  EXPECT_NE(first, second);
  // The second show replaced the remembered pointer without closing the first indicator, so this
  // hide reaches the second one only. The next hide finds nothing remembered, and the first stays
  // on the root.
  HideLoadIndicator();
  Frame();
  ASSERT_EQ(root().Children().size(), 1u);
  EXPECT_EQ(root().Children().front(), first);
  EXPECT_EQ(ShownLoadIndicator(), nullptr);
  HideLoadIndicator();
  Frame();
  EXPECT_EQ(root().Children().size(), 1u);
}

TEST_F(LoadIndicatorTest, AClearedRootTakesTheIndicatorWithIt) {
  ShowLoadIndicator();
  video()->ClearRoot();
  // The remembered pointer has to become null along with the element, or the hide below would work
  // on one that has left the root.
  EXPECT_EQ(ShownLoadIndicator(), nullptr);
  HideLoadIndicator();
  Frame();
  EXPECT_TRUE(root().Children().empty());
}

TEST_F(LoadIndicatorTest, TheSaveWarningStaysForMoreThanNinetyFrames) {
  video()->SetThirtyFpsMode(false);
  ShowSaveWarning();
  EXPECT_TRUE(video()->ThirtyFpsMode());
  SaveIndicatorWarning* warning = ShownSaveWarning();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->x, 640.0f);
  EXPECT_EQ(warning->y, 360.0f);
  ASSERT_EQ(warning->Children().size(), 3u);
  // Strings 201, 200 and 199 from the top; "Saving data" is 11 characters.
  EXPECT_EQ(warning->Children().front()->Image()->width, static_cast<u32>(uitest::TextImageWidth(11)));
  // The hide after 10 frames clears the pointer and the thirty-frame mode at once, yet the warning
  // stays on the root: it is there at 10 + 80 = 90 frames and gone by 92.
  Frames(10);
  HideSaveWarning();
  EXPECT_FALSE(video()->ThirtyFpsMode());
  EXPECT_EQ(ShownSaveWarning(), nullptr);
  Frames(80);
  EXPECT_EQ(root().Children().size(), 1u);
  Frames(2);
  EXPECT_TRUE(root().Children().empty());
}

TEST_F(LoadIndicatorTest, TheSaveIndicatorSitsInTheSameCorner) {
  SaveIndicator s;
  EXPECT_FALSE(s.IsFullRate());
  EXPECT_EQ(s.x, 1152.0f);
  EXPECT_EQ(s.y, 656.0f);
}

class GermanLoadIndicator : public uitest::GermanUiTest {};

TEST_F(GermanLoadIndicator, ThePictureIsTheLanguages) {
  ShowLoadIndicator();
  LoadIndicator* shown = ShownLoadIndicator();
  ASSERT_NE(shown->Image(), nullptr);
  EXPECT_EQ(shown->Image()->width, 96u);
  // The place follows the size of the language's own picture, here 96 by 48, which gives 1184 and
  // 672.
  EXPECT_EQ(shown->x, 1280.0f - 96);
  EXPECT_EQ(shown->y, 720.0f - 48);
}

class JapaneseLoadIndicator : public uitest::JapaneseUiTest {};

TEST_F(JapaneseLoadIndicator, ThePictureIsTheLanguages) {
  ShowLoadIndicator();
  ASSERT_NE(ShownLoadIndicator()->Image(), nullptr);
  EXPECT_EQ(ShownLoadIndicator()->Image()->width, 64u);
}

}  // namespace
