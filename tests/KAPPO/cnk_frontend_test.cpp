// Texture, blend and material chunks into the render state, and colour packing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KAPPO/kpCnk.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"

namespace {

// Calls the chunk handlers one at a time with hand-built head words and operands, then reads the
// render state or the colour records they wrote. The fixture starts each of its tests from a fresh
// render state and an empty texture list. Its tests preload the state word or the 3D control word
// first, so what a handler replaces can be told from what it leaves. The packing test at the end
// needs no fixture, since its result depends on its arguments alone.
class CnkChunks : public testing::Test {
 protected:
  void SetUp() override {
    kpInitRenderState(nullptr);
    kpInitVertexBuffer(nullptr, 0);
    // Static because the library is handed the address of the list, which has to stay valid after
    // SetUp returns.
    static TextureList none{nullptr, 0};
    kpSetTextureList(&none);
  }
  RenderState& rs() { return *kpCurrentRenderState(); }
};

struct TextureCase {
  const char* name;
  s32 head;
  s32 word;
  u8 alphaBefore;
  u32 filter;  // state bits 20-21 after
  u8 alphaAfter;
  u32 addressing;  // state bits 5-8 after
};

class CnkTextureChunk : public CnkChunks, public testing::WithParamInterface<TextureCase> {};

TEST_P(CnkTextureChunk, SetsAddressingFilterAndAlphaReference) {
  const TextureCase& c = GetParam();
  // Both filter bits, the four addressing bits and bit 0 start set. A handler that merely ORed its
  // bits in would fail the rows that expect zeros: head 0x8008 must bring addressing from 0xF down
  // to 0x1.
  rs().stateWord = 0x3u << 20 | 0xFu << 5 | 1u;
  rs().alphaReference = c.alphaBefore;
  EXPECT_EQ(kpCnkSetTextureChunk(c.head, c.word), 1);
  EXPECT_EQ((rs().stateWord >> 20) & 3u, c.filter);
  EXPECT_EQ((rs().stateWord >> 5) & 0xFu, c.addressing);
  EXPECT_EQ(rs().alphaReference, c.alphaAfter);
  EXPECT_EQ(rs().stateWord & 1u, 1u);  // other bits stay
}

INSTANTIATE_TEST_SUITE_P(Cnk, CnkTextureChunk,
                         testing::Values(
                             // Head bits 15, 14, 13, 12 become state bits 5, 6, 7, 8.
                             TextureCase{"HeadBit15ToBit5", 0x8008, 0, 0, 0, 0, 0x1},
                             TextureCase{"HeadBit12ToBit8", 0x1008, 0, 0, 0, 0, 0x8},
                             TextureCase{"FilterWithoutMarkerWins", 0x0008, 0xC000, 0x40, 1, 0x40, 0},
                             TextureCase{"FilterWithMarker", 0x0008, 0x8000, 0x40, 1, 0xFE, 0},
                             TextureCase{"NoFilterClearsMarker", 0xF008, 0x0000, 0xFE, 0, 0, 0xF}),
                         [](const testing::TestParamInfo<TextureCase>& i) { return std::string(i.param.name); });

TEST_F(CnkChunks, BlendChunkReplacesBothCodes) {
  // Bits 10 to 17 start full, so old code bits left behind would show in the results. Bit 18 lies
  // outside and has to survive.
  rs().stateWord = 0xFFu << 10 | 1u << 18;
  // Source code 3 in head bits 11-13, destination 6 in bits 8-10.
  kpCnkSetBlendChunk(0x0001u | 3u << 11 | 6u << 8);
  EXPECT_EQ(RsSourceBlend(rs().stateWord), 3u);
  EXPECT_EQ(RsDestBlend(rs().stateWord), 6u);
  EXPECT_EQ((rs().stateWord >> 18) & 1u, 1u);
}

TEST_F(CnkChunks, MaterialChunkFillsTheGivenRecordsInOrder) {
  // Type 23: diffuse, ambient and specular words, each low half first.
  const u16 data[6] = {0x2010, 0x8040, 0x0000, 0xFF00, 0x00FF, 0x0000};
  CnkColour diffuse{}, ambient{}, specular{};
  // The head carries blend codes beside the type, in the same bits as a blend chunk: source 2 and
  // destination 1. The first two halves, 0x2010 and 0x8040, join to 0x80402010, read as alpha,
  // red, green, blue from the top byte down.
  kpCnkSetMaterialChunk(23 | (2 << 11 | 1 << 8), data, &diffuse, &ambient, &specular);
  EXPECT_FLOAT_EQ(diffuse.a, 0x80 / 255.0f);
  EXPECT_FLOAT_EQ(diffuse.r, 0x40 / 255.0f);
  EXPECT_FLOAT_EQ(diffuse.g, 0x20 / 255.0f);
  EXPECT_FLOAT_EQ(diffuse.b, 0x10 / 255.0f);
  EXPECT_FLOAT_EQ(ambient.a, 1.0f);
  EXPECT_FLOAT_EQ(ambient.r, 0.0f);
  EXPECT_FLOAT_EQ(specular.b, 1.0f);
  EXPECT_FLOAT_EQ(specular.a, 0.0f);
  EXPECT_EQ(RsSourceBlend(rs().stateWord), 2u);
  EXPECT_EQ(RsDestBlend(rs().stateWord), 1u);
  // Null records: the words are still consumed so the specular lands where it should.
  CnkColour only{};
  kpCnkSetMaterialChunk(23, data, nullptr, nullptr, &only);
  EXPECT_FLOAT_EQ(only.b, 1.0f);
}

TEST_F(CnkChunks, ConstantMaterialReplacesOrAdds) {
  // In the order alpha, red, green, blue, as the checks on d.a and d.b below show.
  const float constant[4] = {0.5f, 0.25f, 0.125f, 1.0f};
  kpSetConstantMaterial(constant);
  const u16 data[2] = {0x0000, 0xFF00};  // opaque black
  CnkColour d{};
  kpSet3DControl(k3dConstantMaterial | k3dAddMaterial);
  kpCnkSetMaterialChunk(17, data, &d, nullptr, nullptr);
  EXPECT_FLOAT_EQ(d.a, 0.5f);  // 0x10 wins: the constant material unchanged
  EXPECT_FLOAT_EQ(d.b, 1.0f);
  // With the add bit alone the two are summed: alpha 1.0 + 0.5 = 1.5. The record may exceed 1, as
  // clamping is left to the packing.
  kpSet3DControl(k3dAddMaterial);
  kpCnkSetMaterialChunk(17, data, &d, nullptr, nullptr);
  EXPECT_FLOAT_EQ(d.a, 1.5f);
  EXPECT_FLOAT_EQ(d.r, 0.25f);
}

TEST(CnkPackColor, ClampsScalesColourButNeverAlpha) {
  const CnkColour c{0.5f, 1.0f, 0.5f, 0.25f};
  // Channels are scaled to 255 and truncated: 0.5 gives 127.5, stored as 0x7F, and 0.25 gives
  // 63.75, stored as 0x3F.
  EXPECT_EQ(kpCnkPackColor(&c, 1.0f), 0x7FFF7F3Fu);
  EXPECT_EQ(kpCnkPackColor(&c, 2.0f), 0x7FFFFF7Fu);
  EXPECT_EQ(kpCnkPackColor(&c, 0.0f), 0x7F000000u);
  EXPECT_EQ(kpCnkPackColor(&c, -1.0f), 0x7F000000u);
  const CnkColour over{4.0f, -1.0f, 0.0f, 0.0f};
  EXPECT_EQ(kpCnkPackColor(&over, 1.0f), 0xFF000000u);
  // NaN fails every ordered comparison, so the clamp has to end at 0 for it; alpha is untouched
  // because the factor does not reach it.
  EXPECT_EQ(kpCnkPackColor(&c, std::numeric_limits<float>::quiet_NaN()), 0x7F000000u);
}

}  // namespace
