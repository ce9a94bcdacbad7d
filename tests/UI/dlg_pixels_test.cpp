// The options dialog through the real OpenGL back end (offscreen, Mesa's software renderer): once its
// opening fade is over its four rows stand on its background picture, the current one bright.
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
#include "UI/DlgOptions.h"
#include "kit/font_writer.h"
#include "kit/png_writer.h"
#include "kit/setup_file.h"
#include "kit/strings_table.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

// A quarter of the 1280 x 720 layout.
constexpr int kW = 320, kH = 180;

class DlgPixels : public testing::Test {
 protected:
  void SetUp() override {
    auto picture = [this](const char* name, u32 w, u32 h, u32 argb) {
      install_.Write(std::string("CUSTOM/") + name, kit::BuildPng(w, h, std::vector<uint32_t>(size_t(w) * h, argb)));
    };
    picture("BACKGROUND1.PNG", 1280, 720, 0xFF0000FF);
    kit::FontFile f;
    f.glyphHeight = 12;
    f.rowLength = 8;
    f.glyphs = {{0, 0, 8, 12, 0, 8}};
    for (uint32_t y = 0; y < 12; ++y)
      for (uint32_t x = 0; x < 8; ++x) f.Texel(x, y) = 0xFFFF;
    for (const char* name : {"TITLE.FNT", "PAUSEMENU.FNT"})
      install_.Write(std::string("CUSTOM/") + name, kit::BuildFont(f));
    kit::StringsTable t;
    t.texts.resize(234);
    t.texts[137] = {u"Howto"};
    t.texts[138] = {u"Pad"};
    t.texts[139] = {u"Settings"};
    t.texts[140] = {u"Credits"};
    install_.Write("CUSTOM/STRINGS.STR", t.Bytes());
    env_ = std::make_unique<kit::ScopedEnv>("LC_ALL", "en_US.UTF-8");
    DestroyApplication();
    DestroySteamWrapper();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    GetApplication()->SetupDirectories();

    std::string why;
    if (!kit::PrepareOpenGLVideo(kW, kH, &file_, &why)) GTEST_SKIP() << why;
    v_ = static_cast<CVideoWin32*>(GetVideo());
    try {
      v_->Init(2);
    } catch (const kit::ProcessExit&) {
      FAIL() << "start-up on OpenGL refused the card";
    }
    ASSERT_TRUE(v_->IsInitialized());
    ResetFrameClock();
    GetFrameClock()->delta = 1.0 / 30;
  }
  void TearDown() override {
    ClearOverlays();
    DestroyVideo();
    host::SetExitHandler(nullptr);
    host::SetMessageBoxHandler(nullptr);
    ResetFrameClock();
    SetGameSuspended(false);
    DestroyApplication();
    DestroySteamWrapper();
    cwd_.reset();
    env_.reset();
  }
  // The pixel under a point of the layout.
  u32 At(float layoutX, float layoutY) {
    std::vector<u32> p;
    u32 w = 0, h = 0;
    EXPECT_TRUE(host::d3d9::ReadRenderTarget(v_->GetDevice(), nullptr, &p, &w, &h));
    EXPECT_EQ(w, static_cast<u32>(kW));
    const int x = static_cast<int>(layoutX * kW / 1280), y = static_cast<int>(layoutY * kH / 720);
    return p[static_cast<size_t>(y * kW + x)] & 0xFFFFFF;
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedEnv> env_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::ScopedSetupFile> file_;
  CVideoWin32* v_ = nullptr;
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
