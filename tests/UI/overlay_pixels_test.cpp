// The menus through the real OpenGL back end (offscreen, Mesa's software renderer): a fader half-way over
// white, and a two-answer box whose panel and answer pictures land where the layout puts them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "UI/MsgBox.h"
#include "UI/Overlay.h"
#include "kit/font_writer.h"
#include "kit/png_writer.h"
#include "kit/setup_file.h"
#include "kit/strings_table.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

// A quarter of the 1280 x 720 layout.
constexpr int kW = 320, kH = 180;

// Runs the whole start-up in a temporary folder with generated pictures, font and string table,
// then reads pixels back from the render target. Each picture has one flat colour, so a sample
// tells which element covers a point.
class OverlayPixels : public testing::Test {
 protected:
  void SetUp() override {
    auto picture = [this](const char* name, u32 w, u32 h, u32 argb) {
      install_.Write(std::string("CUSTOM/") + name, kit::BuildPng(w, h, std::vector<uint32_t>(size_t(w) * h, argb)));
    };
    picture("msgboxbg.png", 400, 200, 0xFFFF0000);
    picture("msgopt1.png", 100, 40, 0xFFFFFFFF);
    picture("msgopt2.png", 100, 40, 0xFFFFFFFF);
    kit::FontFile f;
    f.glyphHeight = 12;
    f.rowLength = 8;
    f.glyphs = {{0, 0, 8, 12, 0, 8}};
    for (uint32_t y = 0; y < 12; ++y)
      for (uint32_t x = 0; x < 8; ++x) f.Texel(x, y) = 0xFFFF;
    install_.Write("CUSTOM/REGULAR24.FNT", kit::BuildFont(f));
    kit::StringsTable t;
    t.texts.resize(234);
    install_.Write("CUSTOM/STRINGS.STR", t.Bytes());
    env_ = std::make_unique<kit::ScopedEnv>("LC_ALL", "en_US.UTF-8");
    // Any application or wrapper left over goes first, so that the new application is set up from
    // the temporary folder made current below.
    DestroyApplication();
    DestroySteamWrapper();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    GetApplication()->SetupDirectories();

    std::string why;
    // Without a usable OpenGL the tests are skipped, not failed. TearDown still runs then, with v_
    // null.
    if (!kit::PrepareOpenGLVideo(kW, kH, &file_, &why)) GTEST_SKIP() << why;
    v_ = static_cast<CVideoWin32*>(GetVideo());
    try {
      v_->Init(2);
    } catch (const kit::ProcessExit&) {
      FAIL() << "start-up on OpenGL refused the card";
    }
    ASSERT_TRUE(v_->IsInitialized());
    // The frame starts black; the tests rely on this where they expect 0 beside the pictures.
    v_->BeginFrame(0x000000);
  }
  void TearDown() override {
    DestroyVideo();
    host::SetExitHandler(nullptr);
    host::SetMessageBoxHandler(nullptr);
    DestroyApplication();
    DestroySteamWrapper();
    // The current folder is restored here, before install_ is destroyed along with the fixture.
    cwd_.reset();
    env_.reset();
  }
  // The pixel under a point of the layout.
  u32 At(float layoutX, float layoutY) {
    std::vector<u32> p;
    u32 w = 0, h = 0;
    EXPECT_TRUE(host::d3d9::ReadRenderTarget(v_->GetDevice(), nullptr, &p, &w, &h));
    EXPECT_EQ(w, static_cast<u32>(kW));
    // One pixel covers 4 x 4 units of the layout, and fractions are cut off: (640, 360) becomes
    // pixel (160, 90), at index 90 x 320 + 160 = 28960.
    const int x = static_cast<int>(layoutX * kW / 1280), y = static_cast<int>(layoutY * kH / 720);
    return p[static_cast<size_t>(y * kW + x)] & 0xFFFFFF;
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedEnv> env_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::ScopedSetupFile> file_;
  CVideoWin32* v_ = nullptr;
};

TEST_F(OverlayPixels, AFadeOutHalfWayOverWhiteIsMidGrey) {
  auto* white = new RenderElement;
  white->width = 1280;
  white->height = 720;
  v_->AddOverlay(white);
  auto* fader = new Fader(1.0f, false, 0xFF000000, 0);
  // Added after the white element, so it is drawn over it.
  v_->AddOverlay(fader);
  fader->timer = 0.5;
  // Half of the one second gives 0.5 x 255 = 127.5, cut to 127.
  fader->Update();
  ASSERT_EQ(fader->colour >> 24, 127u);
  v_->RenderOverlays();
  // 255 x (1 - 127 / 255) = 128, within one step of the blend.
  const u32 px = At(640, 360);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((px >> shift) & 0xFF), 128, 1) << std::hex << px;
}

TEST_F(OverlayPixels, ATwoAnswerBoxPutsItsPicturesWhereTheLayoutSays) {
  MsgBoxParams p;
  // An empty message makes no lines, which leaves the panel plain red for the samples.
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
