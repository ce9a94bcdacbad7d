// The graffiti export's flattening through the real OpenGL back end offscreen, which draws the layers into
// the texture and reads it back. Its own program: the console memory is mapped once, before the driver
// starts, and stays mapped (once the driver has run, the fixed place may no longer be free).
#include <gtest/gtest.h>

#include <cstring>

#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/frontend/graffitiExport.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/texelPaint.h"
#include "kit/gl_screen_test.h"
#include "kit/tools_block_writer.h"

namespace {

// The flattening on the real back end: the texture is drawn into and read back.
class GraffitiExportPixels : public kit::OpenGLScreenTest {
 protected:
  GraffitiExportPixels() : OpenGLScreenTest(800, 600, 0xFF808080u) {}  // not the virtual screen's size
  void SetUp() override {
    ASSERT_TRUE(GetApplication()->MapPLMemory()) << "the console memory could not be mapped";
    OpenGLScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Room for the background and the three layers (the fixture's queue holds two quads).
    kpExitPolygonQueue();
    kpInitPolygonQueue(200, 200, -200, 10, 50);
    for (s32 i = 0; i < 4; ++i) {
      texels_[i] = reinterpret_cast<u16*>(ImagePtr<u8>(0x20A00000u + u32(i) * 0x40000u));
      std::memset(texels_[i], 0, 128 * 128 * 2);
      specs_[i] = {128, 128, 545 + i, texels_[i]};
    }
    kit::ToolsBlock b;
    b.Texts(toolsblock::kTexts, {"T", "C"});
    b.Install();
  }
  TextureList* MakeList() { return list_ = textureListCreateBlank(specs_, 4); }
  void TearDown() override {
    textureListFree(list_);
    OpenGLScreenTest::TearDown();
  }
  u16 Flattened(s32 x, s32 y) {
    const u8* record = ImagePtr<const u8>(kGraffitiExportRecordAddress);
    u16 v;
    std::memcpy(&v, record + 14 + 2 * (y * 128 + x), 2);
    return v;
  }
  u16* texels_[4] = {};
  BlankTextureSpec specs_[4] = {};
  TextureList* list_ = nullptr;
};

TEST_F(GraffitiExportPixels, LayerZeroThenTheLetteringThenLayerOneAndBlackBecomesClear) {
  // Layer 0 everywhere on the left half, the lettering over its top half, layer 1 over the left quarter;
  // a pure black dab of layer 1 in the right half and the palette's darkest colour beside it.
  const auto fill = [&](s32 slot, s32 x0, s32 y0, s32 x1, s32 y1, u16 v) {
    for (s32 y = y0; y < y1; ++y)
      for (s32 x = x0; x < x1; ++x) texels_[slot][y * 128 + x] = v;
  };
  MakeList();  // cleared at creation: the layers are painted and reloaded after
  fill(0, 0, 0, 64, 128, 0xFF00);
  fill(3, 0, 0, 64, 64, 0xF0F0);
  fill(1, 0, 0, 32, 128, 0xF00F);
  fill(1, 80, 10, 90, 20, 0xF000);
  fill(1, 100, 10, 110, 20, 0xF111);
  for (s32 slot : {0, 1, 3}) texelReloadSlot(list_, slot);
  const s32 length = graffitiExportRender(list_, 0);
  ASSERT_EQ(length, 12 + 1 + 1 + 32768);
  struct Probe {
    s32 x, y;
    u16 texel;
  };
  const Probe probes[] = {
      // Every coloured texel is made opaque with 0xF111 OR-ed in.
      {10, 10, 0xF11F},   {10, 100, 0xF11F},  // layer 1 in front
      {40, 10, 0xF1F1},                       // the lettering over layer 0
      {40, 100, 0xFF11},                      // layer 0 alone
      {84, 14, 0x0000},                       // painted pure black: clear
      {104, 14, 0xF111},                      // the darkest colour stays
      {120, 120, 0x0000},                     // untouched: clear
  };
  for (const Probe& p : probes) EXPECT_EQ(Flattened(p.x, p.y), p.texel) << p.x << "," << p.y;
  EXPECT_EQ(kpGetBackColor() & 0xFFFFFFu, 0x323232u);
}

TEST_F(GraffitiExportPixels, AnUntouchedCanvasExportsClearPixels) {
  MakeList();
  ASSERT_EQ(graffitiExportRender(list_, 0), 12 + 2 + 32768);
  for (s32 y = 0; y < 128; y += 7)
    for (s32 x = 0; x < 128; x += 5) ASSERT_EQ(Flattened(x, y), 0u) << x << "," << y;
  EXPECT_EQ(graffitiExportRender(nullptr, 0), 0) << "no list, no record";
}

}  // namespace
