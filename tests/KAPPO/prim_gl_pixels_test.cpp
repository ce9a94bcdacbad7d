// A filled polygon and a sprite queued, flushed and drawn through the OpenGL back end offscreen; the
// pixels are read back while the frame is still being drawn (from an overlay element, drawn last).
#include <gtest/gtest.h>

#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpSprite.h"
#include "KAPPO/kpTex.h"
#include "kit/gl_screen_test.h"
#include "kit/pvr_writer.h"

namespace {

constexpr int kW = 64, kH = 48;

class PrimGLPixels : public kit::OpenGLScreenTest {
 protected:
  PrimGLPixels() : OpenGLScreenTest(kW, kH, 0xFF000000u) {}
};

TEST_F(PrimGLPixels, AFilledPolygonAndASprite) {
  // An 8 x 8 texture of one colour, 32-bit texels in rows.
  kit::PvrTexture t = kit::MakePvrTexture(6, 9, 8, 8);
  for (size_t i = 0; i + 3 < t.texels.size(); i += 4) {
    t.texels[i] = 0x00;      // blue
    t.texels[i + 1] = 0xFF;  // green
    t.texels[i + 2] = 0x00;  // red
    t.texels[i + 3] = 0xFF;  // alpha
  }
  const std::vector<u8> file = t.File({7});
  TextureNameEntry entries[1] = {};
  TextureList list{entries, 1};
  ASSERT_EQ(kpLoadTextureFromMemSized(&entries[0], file.data(), nullptr, u32(file.size())), 1);

  // The left third in red: (0, 0) to (200, 480) of the virtual screen, 0 to 20 pixels of the output.
  const float positions[8] = {0, 0, 200, 0, 200, 480, 0, 480};
  const u32 colours[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
  const AttrPolygon polygon{positions, colours, nullptr};
  kpDrawPolygon2DAttr(&polygon, 4, -2.0f, kAttrFilled);

  // A sprite from (400, 100) to (560, 340) of the virtual screen: pixels 40 to 56, 10 to 34.
  SpriteFrame frame{160, 240, 0, 0, 0, 0, 256, 256, 0, {0, 0}};
  SpriteRecord sprite{400.0f, 100.0f, 0.0f, 1.0f, 1.0f, 0, &list, &frame};
  kpDrawSprite2D(&sprite, 0, -2.0f, 0);

  Flush();
  ASSERT_EQ(pixels().size(), static_cast<size_t>(kW * kH));
  EXPECT_EQ(Pixel(2, 2), 0xFF0000u);
  EXPECT_EQ(Pixel(19, 45), 0xFF0000u);
  EXPECT_EQ(Pixel(21, 24), 0x000000u);
  EXPECT_EQ(Pixel(41, 11), 0x00FF00u);
  EXPECT_EQ(Pixel(55, 33), 0x00FF00u);
  EXPECT_EQ(Pixel(57, 20), 0x000000u);
  EXPECT_EQ(Pixel(48, 35), 0x000000u);
  kpReleaseTexture(&list);
}

}  // namespace
