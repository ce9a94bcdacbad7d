// The main menu through the real OpenGL back end (offscreen, Mesa's software renderer): once its fade-in
// and the highlight's blend are over, the eight labels stand in a column from y 320, the highlighted one
// in full yellow and the others dimmed.
#include "UI/MainMenu.h"
#include "ui_pixels_fixture.h"

namespace {

class MainMenuPixels : public uipixels::UiPixels {
 protected:
  void WriteInstall() override {
    BlockFont("MAINMENU.FNT");
    kit::StringsTable t;
    t.texts.resize(234);
    for (unsigned id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u}) t.texts[id] = {u"Label"};
    install_.Write("CUSTOM/STRINGS.STR", t.Bytes());
  }
  void Started() override {
    ResetFrameClock();
    GetFrameClock()->delta = 1.0 / 30;
  }
  void TearDown() override {
    ClearOverlays();
    kit::StopOpenGLVideo();
    ResetFrameClock();
    LeaveInstall();
  }
};

TEST_F(MainMenuPixels, TheEightLabelsWithTheHighlightedOne) {
  auto* menu = new MainMenu(OverlayHandler());
  PushOverlay(menu, true);
  for (int i = 0; i < 60 && menu->state != MainMenu::kActive; ++i) v_->UpdateOverlays();
  ASSERT_EQ(menu->state, MainMenu::kActive);
  for (int i = 0; i < 12; ++i) v_->UpdateOverlays();
  v_->BeginFrame(0x000000);
  v_->RenderOverlays();
  // The glyphs fill the top 12 of each label's 16 rows around its centre line.
  EXPECT_EQ(At(640, 316), 0xFFFF00u);
  for (int i = 1; i < 8; ++i) {
    SCOPED_TRACE(i);
    const u32 px = At(640, 316.0f + 40.0f * i);
    // 0.65 as the alpha factor and again in the colour's alpha: about 0.42 of yellow over black.
    EXPECT_NEAR(static_cast<int>(px >> 16 & 0xFF), 108, 3) << std::hex << px;
    EXPECT_NEAR(static_cast<int>(px >> 8 & 0xFF), 108, 3) << std::hex << px;
    EXPECT_EQ(px & 0xFF, 0u);
    // Between the rows and beside the labels nothing is drawn.
    EXPECT_EQ(At(640, 336.0f + 40.0f * i), 0u);
  }
  EXPECT_EQ(At(640, 300), 0u);
  EXPECT_EQ(At(560, 316), 0u) << "a five-letter label is 41 wide";
}

}  // namespace
