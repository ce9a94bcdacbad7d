// The lettering layer rendered through the OpenGL back end offscreen: a letter drawn with a font list current
// is flushed into slot 3 of a blank canvas list, whose texels are read back and made opaque where coloured.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/frontend/nameEntry.h"
#include "SRCGAME/frontend/nameEntryLoad.h"
#include "kit/chunk_writer.h"
#include "kit/gl_screen_test.h"
#include "kit/glyph_writer.h"
#include "kit/pvr_writer.h"

namespace {

class NameEntryGLPixels : public kit::OpenGLScreenTest {
 protected:
  NameEntryGLPixels() : OpenGLScreenTest(640, 480, 0xFF000000u) {}
  void SetUp() override {
    OpenGLScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    slots_.assign(16, TextureSlot{});
    kpInitTexture(slots_.data(), 16);
    kpExitPolygonQueue();
    kpInitPolygonQueue(200, 200, -200, 10, 50);
    work_.assign(32 * 4096, 0);
    kpInitVertexBuffer(work_.data(), 4096);
  }
  void TearDown() override {
    kpInitVertexBuffer(nullptr, 0);
    OpenGLScreenTest::TearDown();
  }
  std::vector<TextureSlot> slots_;
  std::vector<u8> work_;
};

TEST_F(NameEntryGLPixels, TheLettersReachSlotThreeOpaqueOverATransparentBackground) {
  // The canvas of the large size: four 256 x 128 slots.
  std::vector<std::vector<u16>> texels(4, std::vector<u16>(256 * 128, 0x1234));
  BlankTextureSpec specs[4];
  for (s32 i = 0; i < 4; ++i) specs[i] = {256, 128, 545 + i, texels[size_t(i)].data()};
  TextureList* canvas = textureListCreateBlank(specs, 4);
  ASSERT_NE(canvas, nullptr);
  // A font list with its three textures loaded from a kit font file.
  const std::vector<u8> fontFile = kit::FontFile(3);
  TextureNameEntry entries[3] = {};
  TextureList font = {entries, 3};
  TextureInfo infos[3];
  for (u32 j = 0; j < 3; ++j) {
    kpInitTextureInfo(&infos[j], const_cast<u8*>(fontFile.data()) + j * kFontTextureStride, 0, 0, 0);
    kpSetTextureName(&entries[j], &infos[j], 0, KPD_TEXATTR_TYPE_MEMORY);
  }
  ASSERT_GE(kpLoadTexture(&font), 0);
  // One letter: a cube of half side 8 in front of the camera.
  kit::VertexListWriter cube = kit::CubeVertices(8.0f, 41);
  kit::PolygonListWriter strips;
  strips.Strips(64, 0, kit::CubeStrips()).End();
  kit::ChunkModelData model(&cube, &strips, 0, 0, 0, 14.0f);
  ObjectNode node{};
  node.model = model.model();
  node.scale[0] = node.scale[1] = node.scale[2] = 1.0f;
  node.angle[0] = 0x1000;
  node.angle[1] = 0x1000;
  static NameEntryRecord n;
  std::memset(&n, 0, sizeof n);
  n.count = 1;
  n.letters[0].shape = &node;
  n.textureList = canvas;
  n.sizeIndex = 1;
  n.fontList = &font;
  n.viewAngle = 45.0f;
  kpSetBackColor(0xFF445566u);
  nameEntryRender(&n);
  EXPECT_EQ(kpGetBackColor(), 0xFF323232u);
  const std::vector<u16>& layer = texels[3];
  // The letter's texels are coloured and opaque; the black background is clear.
  int lit = 0;
  for (u16 t : layer)
    if (t != 0) {
      ++lit;
      EXPECT_EQ(t & 0xF000, 0xF000) << std::hex << t;
    }
  EXPECT_GT(lit, 100);
  // The render row centres the letter on the slot.
  EXPECT_EQ(layer[64 * 256 + 128] & 0xF000, 0xF000) << std::hex << layer[64 * 256 + 128];
  EXPECT_LT(lit, 256 * 128 / 2);
  for (int at : {0, 127 * 256 + 255, 127 * 256, 255}) EXPECT_EQ(layer[size_t(at)], 0) << at;
  kpReleaseTexture(&font);
  textureListFree(canvas);
}

}  // namespace
