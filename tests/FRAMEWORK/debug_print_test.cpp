// Debug print on the recording device: the font texture, the render states, one quad per character with
// its cell's texture coordinates and its width, and the cut at 4095 characters.
#include "FRAMEWORK/debug_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FRAMEWORK/video_win32.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

// Each test starts with the font loaded and an empty record, so the draws and calls it counts are
// its own. A failed ASSERT in SetUp skips the test body, while TearDown still runs.
class DebugPrintTest : public testing::Test {
 protected:
  void SetUp() override {
    kit::RemoveSetupFile();
    ASSERT_EQ(video_.Init(), kit::RecordingVideo::kNoExit);
    DebugPrintInitFont();
    device()->ClearRecords();
  }
  void TearDown() override { DebugPrintReleaseFont(); }
  host::d3d9::RecordingDevice* device() { return video_.device(); }

  // The quads drawn, as (left, top, right, bottom, u0, v0, u1, v1).
  struct Quad {
    // Quads() fills this by aggregate initialisation, so the order of the fields matters there.
    float left, top, right, bottom, u0, v0, u1, v1;
    u32 colour;
  };
  // Folds the six vertices of each recorded draw into one bounding rectangle, so the tests don't
  // depend on the order of the corners. A vertex is eight 32-bit words, hence the stride of 32: x,
  // y, z, w, then u, v, then the colour and a last word that must be zero.
  std::vector<Quad> Quads() {
    std::vector<Quad> out;
    for (const auto& d : device()->Draws()) {
      EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
      EXPECT_EQ(d.primitiveCount, 2u);
      EXPECT_EQ(d.stride, 32u);
      EXPECT_EQ(d.VertexCount(), 6u);
      // The bounds start far outside any screen position so that the first vertex replaces them.
      // The colour comes from vertex 0, and the loop requires the same one on the others.
      Quad q{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f, d.VertexWord(0, 6)};
      for (u32 i = 0; i < d.VertexCount(); ++i) {
        const float* v = d.VertexFloats(i);
        q.left = std::min(q.left, v[0]), q.right = std::max(q.right, v[0]);
        q.top = std::min(q.top, v[1]), q.bottom = std::max(q.bottom, v[1]);
        q.u0 = std::min(q.u0, v[4]), q.u1 = std::max(q.u1, v[4]);
        q.v0 = std::min(q.v0, v[5]), q.v1 = std::max(q.v1, v[5]);
        EXPECT_EQ(v[2], 0.0f);
        EXPECT_EQ(v[3], 1.0f);
        EXPECT_EQ(d.VertexWord(i, 6), q.colour);
        EXPECT_EQ(d.VertexWord(i, 7), 0u);
      }
      out.push_back(q);
    }
    return out;
  }

  kit::RecordingVideo video_;
};

TEST_F(DebugPrintTest, FontTextureHoldsThePicture) {
  // SetUp has already made the font and cleared the record, so it is released and made again to
  // get its CreateTexture call recorded.
  DebugPrintReleaseFont();
  device()->ClearRecords();
  DebugPrintInitFont();
  ASSERT_EQ(device()->CountCalls("CreateTexture"), 1u);
  // The arguments are in the order of the Direct3D call: width, height, levels, usage, format.
  // Reading entry 0 relies on the texture being the first thing the font asks the device for.
  const auto& create = device()->Calls()[0];
  EXPECT_EQ(create.args[0], 256u);
  EXPECT_EQ(create.args[1], 128u);
  EXPECT_EQ(create.args[2], 1u);
  EXPECT_EQ(create.args[4], static_cast<u32>(D3DFMT_A8R8G8B8));

  // The font's texture is reached through a draw: the record keeps the texture that was bound for
  // it.
  DebugPrintf(0, 0, 0xFFFFFFFFu, "A");
  ASSERT_EQ(device()->Draws().size(), 1u);
  IDirect3DTexture9* texture = device()->Draws()[0].texture;
  ASSERT_NE(texture, nullptr);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  const u32* picture = DebugFontPicture();
  // Rows are compared one at a time because Pitch, the distance between rows in bytes, may be
  // larger than the 1024 bytes of a 256-texel row.
  for (int y = 0; y < kDebugFontHeight; ++y)
    ASSERT_EQ(std::memcmp(static_cast<const u8*>(locked.pBits) + y * locked.Pitch, picture + y * kDebugFontWidth,
                          kDebugFontWidth * 4),
              0)
        << "row " << y;
  texture->UnlockRect(0);
}

// The picture and the width table belong together: each glyph's ink lies inside the part of its cell
// that is drawn, and every character from '!' to '~' has some.
TEST(DebugFont, GlyphsStayInTheirDrawnWidth) {
  const u32* picture = DebugFontPicture();
  for (int code = 0; code < 128; ++code) {
    const int w = DebugFontCharWidth(code);
    ASSERT_GE(w, 6);
    ASSERT_LE(w, 16);
    // The drawn part is centred in the 16-texel cell, with g columns left out on each side. A
    // width of 10 gives g = 3 and columns 3 to 12; a width of 6 gives g = 5 and columns 5 to 10.
    const int g = (16 - w) >> 1;
    int ink = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The picture is a grid of 16 cells a row, in code order. 'A' is 65, so its cell is column
        // 1 of row 4 and starts at texel (16, 64).
        const u32 t = picture[((code / 16) * 16 + y) * kDebugFontWidth + (code % 16) * 16 + x];
        // A texel counts as ink as soon as its alpha byte is not zero, however faint it is.
        if (t >> 24) {
          ++ink;
          EXPECT_TRUE(x >= g && x < 16 - g) << "code " << code << " column " << x;
        }
      }
    if (code > 32 && code < 127) {
      EXPECT_GT(ink, 0) << "code " << code;
    }
    if (code == 32) {
      EXPECT_EQ(ink, 0);
    }
  }
  EXPECT_EQ(DebugFontCharWidth('A'), 10);
  // Codes past the table of 128 take the width of code 0.
  EXPECT_EQ(DebugFontCharWidth(200), DebugFontCharWidth(0));
}

TEST_F(DebugPrintTest, DrawsOneQuadPerCharacterAtItsWidthWithTheRenderStates) {
  const u32 colour = 0x80FF4020u;
  ASSERT_EQ(DebugFontCharWidth('i'), 6);
  ASSERT_EQ(DebugFontCharWidth('A'), 10);
  DebugPrintf(10, 5, colour, "%c%c", 'i', 'A');
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // At (x + 30, y + 20): 'i' from 40 to 46, 'A' from 46 to 56.
  EXPECT_EQ(quads[0].left, 40.0f);
  EXPECT_EQ(quads[0].right, 46.0f);
  EXPECT_EQ(quads[1].left, 46.0f);
  EXPECT_EQ(quads[1].right, 56.0f);
  for (const Quad& q : quads) {
    // The top is 5 + 20 = 25, and the height is the full 16 texels of the cell whatever the
    // character.
    EXPECT_EQ(q.top, 25.0f);
    EXPECT_EQ(q.bottom, 41.0f);
    EXPECT_EQ(q.colour, colour);
  }
  // 'i' (0x69) is column 9 of row 6, 'A' (0x41) column 1 of row 4: the cells' middle 6 and 10 texels.
  EXPECT_FLOAT_EQ(quads[0].u0, (9 * 16 + 5) / 256.0f);
  EXPECT_FLOAT_EQ(quads[0].u1, (9 * 16 + 11) / 256.0f);
  // Row 6 starts at texel 6 x 16 = 96, and the whole cell height is sampled, so v ends at 112.
  EXPECT_FLOAT_EQ(quads[0].v0, 96 / 128.0f);
  EXPECT_FLOAT_EQ(quads[0].v1, 112 / 128.0f);
  EXPECT_FLOAT_EQ(quads[1].u0, (16 + 3) / 256.0f);
  EXPECT_FLOAT_EQ(quads[1].u1, (16 + 13) / 256.0f);
  EXPECT_FLOAT_EQ(quads[1].v0, 64 / 128.0f);

  // The states are read from the record of the first quad, so they are the ones in force when it
  // was drawn.
  const auto& d = device()->Draws()[0];
  EXPECT_EQ(d.pixelShader, "PShader_Tex Mode=2 Trans=1");
  EXPECT_EQ(d.renderStates[D3DRS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(d.renderStates[D3DRS_SRCBLEND], static_cast<u32>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(d.renderStates[D3DRS_DESTBLEND], static_cast<u32>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(d.renderStates[D3DRS_ZENABLE], static_cast<u32>(D3DZB_FALSE));
  EXPECT_EQ(d.renderStates[D3DRS_CULLMODE], static_cast<u32>(D3DCULL_NONE));
  EXPECT_EQ(d.samplerStates[D3DSAMP_ADDRESSU], static_cast<u32>(D3DTADDRESS_CLAMP));
  EXPECT_EQ(d.samplerStates[D3DSAMP_ADDRESSV], static_cast<u32>(D3DTADDRESS_CLAMP));
  EXPECT_EQ(d.samplerStates[D3DSAMP_MAGFILTER], static_cast<u32>(D3DTEXF_LINEAR));
}

TEST_F(DebugPrintTest, CodesOutsideThePrintableRangeUseCodeZero) {
  // One code lies above the printable range and one below it. As a signed char 0xC8 is negative,
  // so it must not reach the width table as an index unconverted.
  DebugPrintDraw(0, 0, "\xC8\x07", 0xFFFFFFFFu);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  const int w = DebugFontCharWidth(0);
  const int g = (16 - w) >> 1;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(quads[i].right - quads[i].left, static_cast<float>(w));
    EXPECT_FLOAT_EQ(quads[i].u0, g / 256.0f);
    EXPECT_FLOAT_EQ(quads[i].u1, (16 - g) / 256.0f);
    EXPECT_FLOAT_EQ(quads[i].v0, 0.0f);
  }
  // The second quad starts at w itself: DebugPrintDraw does not add the 30 that DebugPrintf adds
  // to x.
  EXPECT_EQ(quads[1].left, static_cast<float>(w));
}

TEST_F(DebugPrintTest, LongTextIsCutAt4095Characters) {
  const std::string text(5000, 'x');
  DebugPrintf(0, 0, 0xFFFFFFFFu, "%s", text.c_str());
  // With one draw per character, the number of draws is the length of the text that was kept.
  EXPECT_EQ(device()->Draws().size(), 4095u);
  device()->ClearRecords();
  DebugPrintf(0, 0, 0xFFFFFFFFu, "%s", "");
  EXPECT_TRUE(device()->Draws().empty());
}

TEST_F(DebugPrintTest, NothingIsDrawnWithoutTheFont) {
  // TearDown releases the font once more after this, so a second release in a row has to be
  // harmless.
  DebugPrintReleaseFont();
  device()->ClearRecords();
  DebugPrintf(0, 0, 0xFFFFFFFFu, "text");
  EXPECT_TRUE(device()->Draws().empty());
}

}  // namespace
