// The letterbox and the screen fade queued, flushed and drawn through the OpenGL back end offscreen over a
// white clear, on a 16:9 output that the virtual 640 x 480 screen is stretched over; the pixels are read
// back from an overlay element, drawn last.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "KAPPO/kpFlush.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

// 640 x 480 stretched over the whole width: 4 virtual units a pixel across, 5.33 down.
constexpr int kW = 160, kH = 90;

std::vector<u32> g_pixels;

class PixelGrab : public RenderElement {
 public:
  void Render(const float*, float) override {
    u32 w = 0, h = 0;
    g_pixels.clear();
    host::d3d9::ReadRenderTarget(static_cast<CVideoWin32*>(GetVideo())->GetDevice(), nullptr, &g_pixels, &w, &h);
    if (w != static_cast<u32>(kW) || h != static_cast<u32>(kH)) g_pixels.clear();
  }
};

class EffectsGLPixels : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!kit::PrepareOpenGLVideo(kW, kH, &file_, &why)) GTEST_SKIP() << why;
    static Matrix44 stack[32];
    kpInitMatrix(stack, 32, 0);
    const s32 mode[3] = {49, 0, 2};
    try {
      kpInitScreen(mode);
    } catch (const kit::ProcessExit&) {
      FAIL() << "start-up on OpenGL refused the card";
    }
    slots_.assign(4, TextureSlot{});
    kpInitTexture(slots_.data(), 4);
    kpInitPolygonQueue(20, 0, -10, 0, 10);
    kpSetBackColor(0xFFFFFFFFu);
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      kpExitPolygonQueue();
      kpInitTexture(nullptr, 0);
      kpInitRenderState(nullptr);
      kpSet3DControl(0);
    }
    DestroyVideo();
    host::SetExitHandler(nullptr);
    host::SetMessageBoxHandler(nullptr);
  }
  void Flush() {
    GetVideo()->AddOverlay(new PixelGrab);
    kpFlushFrame();
    GetVideo()->ClearRoot();
  }
  u32 Pixel(int x, int y) const { return g_pixels[static_cast<size_t>(y * kW + x)] & 0xFFFFFFu; }

  std::unique_ptr<kit::ScopedSetupFile> file_;
  std::vector<TextureSlot> slots_;
  bool started_ = false;
};

TEST_F(EffectsGLPixels, TheLetterboxAtFullHeight) {
  LetterboxTask box{};
  letterboxInit(&box.task);
  box.state = 3;
  box.top.height = box.top.fullHeight;
  box.bottom.height = box.bottom.fullHeight;
  letterboxDisplay(&box.task);
  Flush();
  ASSERT_EQ(g_pixels.size(), static_cast<size_t>(kW * kH));
  // Top 70 rows of 480: 13.125 pixels; bottom 90: 16.875 pixels, from 73.125; across the whole width,
  // pillars included.
  for (int x : {0, 80, 159}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Pixel(x, 0), 0x000000u);
    EXPECT_EQ(Pixel(x, 12), 0x000000u);
    EXPECT_EQ(Pixel(x, 13), 0xFFFFFFu);
    EXPECT_EQ(Pixel(x, 45), 0xFFFFFFu);
    EXPECT_EQ(Pixel(x, 72), 0xFFFFFFu);
    EXPECT_EQ(Pixel(x, 73), 0x000000u);
    EXPECT_EQ(Pixel(x, 89), 0x000000u);
  }
}

TEST_F(EffectsGLPixels, AHalfLevelBlackFadeIsGrey) {
  FadeTask fade{};
  screenFadeInit(&fade.task);
  fade.level = 0.5f;
  screenFadeDisplay(&fade.task);
  Flush();
  ASSERT_EQ(g_pixels.size(), static_cast<size_t>(kW * kH));
  // Alpha int(0.5 x 255) = 127 over white: 255 x 128 / 255.
  for (int y : {0, 45, 89}) {
    for (int x : {0, 80, 159}) {
      const u32 p = Pixel(x, y);
      for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>((p >> shift) & 0xFF);
        EXPECT_NEAR(c, 128, 2) << x << "," << y;
      }
    }
  }
}

}  // namespace
