// The letterbox and the screen fade queued, flushed and drawn through the OpenGL back end offscreen over a
// white clear, on a 16:9 output that the virtual 640 x 480 screen is stretched over; the pixels are read
// back from an overlay element, drawn last.
#include <gtest/gtest.h>

#include "KAPPO/kpRender.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "kit/gl_screen_test.h"

namespace {

// 640 x 480 stretched over the whole width: 4 virtual units a pixel across, 5.33 down.
constexpr int kW = 160, kH = 90;

class EffectsGLPixels : public kit::OpenGLScreenTest {
 protected:
  EffectsGLPixels() : OpenGLScreenTest(kW, kH, 0xFFFFFFFFu) {}
};

TEST_F(EffectsGLPixels, TheLetterboxAtFullHeight) {
  LetterboxTask box{};
  letterboxInit(&box.task);
  box.state = 3;
  box.top.height = box.top.fullHeight;
  box.bottom.height = box.bottom.fullHeight;
  letterboxDisplay(&box.task);
  Flush();
  ASSERT_EQ(pixels().size(), static_cast<size_t>(kW * kH));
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
  ASSERT_EQ(pixels().size(), static_cast<size_t>(kW * kH));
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
