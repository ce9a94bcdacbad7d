// The options dialog through the real OpenGL back end (offscreen, Mesa's software renderer): once its
// opening fade is over its four rows stand on its background picture, the current one bright.
#include "UI/DlgOptions.h"
#include "ui_pixels_fixture.h"

namespace {

class DlgPixels : public uipixels::UiPixels {
 protected:
  void WriteInstall() override {
    Picture("BACKGROUND1.PNG", 1280, 720, 0xFF0000FF);
    for (const char* name : {"TITLE.FNT", "PAUSEMENU.FNT"}) BlockFont(name);
    kit::StringsTable t;
    t.texts.resize(234);
    t.texts[137] = {u"Howto"};
    t.texts[138] = {u"Pad"};
    t.texts[139] = {u"Settings"};
    t.texts[140] = {u"Credits"};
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
    SetGameSuspended(false);
    LeaveInstall();
  }
};

TEST_F(DlgPixels, TheOptionsRowsAfterTheOpeningFade) {
  auto* options = new DlgOptions(DlgBaseParams());
  PushOverlay(options, true);
  for (int i = 0; i < 60 && options->state != DlgBase::kActive; ++i) v_->UpdateOverlays();
  ASSERT_EQ(options->state, DlgBase::kActive);
  // The highlight's blend is over after 0.3 s.
  for (int i = 0; i < 12; ++i) v_->UpdateOverlays();
  v_->BeginFrame(0x000000);
  v_->RenderOverlays();
  // The current row in full yellow, the others dimmed to half over the blue picture.
  EXPECT_EQ(At(640, 268), 0xFFFF00u);
  for (float y : {368.0f, 468.0f, 568.0f}) {
    const u32 px = At(640, y);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((px >> shift) & 0xFF), 128, 2) << std::hex << px;
  }
  // Between the rows and beside them the picture shows: the fade has gone.
  EXPECT_EQ(At(640, 320), 0x0000FFu);
  EXPECT_EQ(At(640, 420), 0x0000FFu);
  EXPECT_EQ(At(200, 470), 0x0000FFu);
}

}  // namespace
