// The menus through the real OpenGL back end (offscreen, Mesa's software renderer): a fader half-way over
// white, and a two-answer box whose panel and answer pictures land where the layout puts them.
#include "UI/MsgBox.h"
#include "UI/Overlay.h"
#include "ui_pixels_fixture.h"

namespace {

class OverlayPixels : public uipixels::UiPixels {
 protected:
  void WriteInstall() override {
    Picture("msgboxbg.png", 400, 200, 0xFFFF0000);
    Picture("msgopt1.png", 100, 40, 0xFFFFFFFF);
    Picture("msgopt2.png", 100, 40, 0xFFFFFFFF);
    BlockFont("REGULAR24.FNT");
    kit::StringsTable t;
    t.texts.resize(234);
    install_.Write("CUSTOM/STRINGS.STR", t.Bytes());
  }
  void Started() override { v_->BeginFrame(0x000000); }
};

TEST_F(OverlayPixels, AFadeOutHalfWayOverWhiteIsMidGrey) {
  auto* white = new RenderElement;
  white->width = 1280;
  white->height = 720;
  v_->AddOverlay(white);
  auto* fader = new Fader(1.0f, false, 0xFF000000, 0);
  v_->AddOverlay(fader);
  fader->timer = 0.5;
  fader->Update();
  ASSERT_EQ(fader->colour >> 24, 127u);
  v_->RenderOverlays();
  // 255 x (1 - 127 / 255) = 128, within one step of the blend.
  const u32 px = At(640, 360);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((px >> shift) & 0xFF), 128, 1) << std::hex << px;
}

TEST_F(OverlayPixels, ATwoAnswerBoxPutsItsPicturesWhereTheLayoutSays) {
  MsgBoxParams p;
  p.message = u"";
  p.firstAnswer = u"A";
  p.secondAnswer = u"B";
  auto* box = new MsgBox(p);
  v_->AddOverlay(box);
  v_->RenderOverlays();
  // The red panel: 400 x 200 around the centre.
  EXPECT_EQ(At(450, 270), 0xFF0000u);
  EXPECT_EQ(At(830, 450), 0xFF0000u);
  EXPECT_EQ(At(430, 360), 0u);
  EXPECT_EQ(At(640, 250), 0u);
  // The answers, white pictures tinted yellow, 100 x 40 around (640 -+ 66.5, 510); the gap between them.
  EXPECT_EQ(At(533.5f, 500), 0xFFFF00u);
  EXPECT_EQ(At(746.5f, 520), 0xFFFF00u);
  EXPECT_EQ(At(640, 510), 0u);
  EXPECT_EQ(At(515, 510), 0u);
  EXPECT_EQ(At(700, 480), 0u);
}

}  // namespace
