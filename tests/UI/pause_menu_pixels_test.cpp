// The pause menu of OpenGameOverlay type 1 through the real OpenGL back end (offscreen, Mesa's software
// renderer) over a cleared game picture: its seven yellow labels in the right-hand column from y 200, the
// game picture between and beside them, and the half-transparent bar along the bottom.
#include "FRAMEWORK/overlay_bridge.h"
#include "UI/Install.h"
#include "UI/PauseMenu.h"
#include "ui_pixels_fixture.h"

namespace {

constexpr u32 kGamePicture = 0x204080;

class PauseMenuPixels : public uipixels::UiPixels {
 protected:
  void WriteInstall() override {
    BlockFont("PAUSEMENU.FNT");
    kit::StringsTable t;
    t.texts.resize(234);
    for (unsigned id : {10u, 11u, 3u, 4u, 5u, 189u, 8u}) t.texts[id] = {u"Label"};
    install_.Write("CUSTOM/STRINGS.STR", t.Bytes());
  }
  void Started() override {
    ResetFrameClock();
    GetFrameClock()->delta = 1.0 / 30;
  }
  void TearDown() override {
    ClearOverlays();
    SetOverlayOpeners(OverlayOpeners());
    kit::StopOpenGLVideo();
    ResetFrameClock();
    LeaveInstall();
  }
};

TEST_F(PauseMenuPixels, TheStageListOverTheGamePicture) {
  InstallEditionMenus();
  OpenGameOverlay(kOverlayPauseMenu, nullptr, nullptr);
  auto* menu = dynamic_cast<PauseMenu*>(TopOverlay());
  ASSERT_NE(menu, nullptr);
  for (int i = 0; i < 5; ++i) v_->UpdateOverlays();
  v_->BeginFrame(kGamePicture);
  v_->RenderOverlays();
  // The glyphs fill the top 12 of each label's 16 rows around its centre line.
  for (int row = 0; row < 7; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(At(900, 196.0f + 50.0f * row), 0xFFFF00u);
    EXPECT_EQ(At(900, 224.0f + 50.0f * row), kGamePicture) << "between the rows";
  }
  EXPECT_EQ(At(900, 560), kGamePicture) << "below the last row";
  EXPECT_EQ(At(840, 196), kGamePicture) << "beside the highlighted label";
  EXPECT_EQ(At(400, 360), kGamePicture);
  // The bar: black at half alpha over the picture.
  const u32 bar = At(100, 660);
  EXPECT_NEAR(static_cast<int>(bar >> 16 & 0xFF), 0x10, 2) << std::hex << bar;
  EXPECT_NEAR(static_cast<int>(bar >> 8 & 0xFF), 0x20, 2) << std::hex << bar;
  EXPECT_NEAR(static_cast<int>(bar & 0xFF), 0x40, 2) << std::hex << bar;
}

}  // namespace
