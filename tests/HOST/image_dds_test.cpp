// DirectDraw-surface pictures through the picture decoder: bit-mask texels of every width, DXT1 (both of
// its modes), DXT3 and DXT5 blocks with hand-worked palettes, block edges, and refused files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HOST/d3d9/recording.h"
#include "HOST/image/d3dx_texture.h"
#include "HOST/image/image_decode.h"
#include "kit/dds_writer.h"

namespace {

using host::image::DecodedImage;
using host::image::DecodeImage;

// Decodes a file that must be good. It uses EXPECT because ASSERT cannot be used in a function
// that returns a value; after a failure the caller's own comparisons still run.
DecodedImage Decode(const std::vector<uint8_t>& file) {
  DecodedImage image;
  std::string error;
  EXPECT_TRUE(DecodeImage(file.data(), file.size(), &image, &error)) << error;
  EXPECT_EQ(image.format, host::image::FileFormat::kDds);
  return image;
}

// The masks go in as red, green, blue, alpha, whatever their bit positions, so swapped layouts
// such as A8B8G8R8 differ only in the values passed.
kit::DdsPixelFormat Masks(uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  kit::DdsPixelFormat format;
  format.flags = flags;
  format.bitCount = bits;
  format.masks[0] = r, format.masks[1] = g, format.masks[2] = b, format.masks[3] = a;
  return format;
}

struct MaskCase {
  const char* name;
  kit::DdsPixelFormat format;
  // Texel values as integers, before packing to the format's byte width.
  std::vector<uint32_t> raw;       // 3 x 2 texels
  std::vector<uint32_t> expected;  // 0xAARRGGBB
  // Follows the format's flags and not the texels: X8R8G8B8 has an alpha mask but no alpha flag,
  // and must report false.
  bool hasAlpha;
};

TEST(ImageDdsTest, BitMaskTexelsOfEveryWidth) {
  using kit::kDdsAlphaOnly, kit::kDdsAlphaPixels, kit::kDdsLuminance, kit::kDdsRgb;
  // The odd width of 3 makes rows of 3, 6, 9 or 12 bytes, so a decoder that wrongly padded rows to
  // four bytes would misread the second row of the narrower formats. Narrow channels must reach
  // the full range: in A4R4G4B4 each digit is doubled, so 0xF123 gives 0xFF112233. Luminance fills
  // all three colour channels, and alpha-only texels are black.
  const MaskCase cases[] = {
      {"A8R8G8B8",
       Masks(kDdsRgb | kDdsAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u),
       {0x80112233u, 0xFF000000u, 0x00FFFFFFu, 0x7F010203u, 0xFFFFFFFFu, 0},
       {0x80112233u, 0xFF000000u, 0x00FFFFFFu, 0x7F010203u, 0xFFFFFFFFu, 0},
       true},
      // No alpha flag: the top byte is padding and every texel opaque.
      {"X8R8G8B8",
       Masks(kDdsRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u),
       {0x12345678u, 0, 0xAB000000u, 0x00FFFFFFu, 1, 2},
       {0xFF345678u, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFF000001u, 0xFF000002u},
       false},
      {"A8B8G8R8",
       Masks(kDdsRgb | kDdsAlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u),
       {0x80332211u, 0xFF0000FFu, 0, 0, 0, 0},
       {0x80112233u, 0xFFFF0000u, 0, 0, 0, 0},
       true},
      // Rows of 9 bytes: no padding to four bytes.
      {"R8G8B8",
       Masks(kDdsRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0),
       {0x112233u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x000000u},
       {0xFF112233u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u},
       false},
      // 5 bits of 16 give 132 and 6 bits of 32 give 130, as replicating the top bits does.
      {"R5G6B5",
       Masks(kDdsRgb, 16, 0xF800, 0x07E0, 0x001F, 0),
       {0xF800, 0x07E0, 0x001F, 0x8410, 0xFFFF, 0},
       {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF848284u, 0xFFFFFFFFu, 0xFF000000u},
       false},
      {"A1R5G5B5",
       Masks(kDdsRgb | kDdsAlphaPixels, 16, 0x7C00, 0x03E0, 0x001F, 0x8000),
       {0xFC00, 0x7C00, 0x03E0, 0x801F, 0x4210, 0xFFFF},
       {0xFFFF0000u, 0x00FF0000u, 0x0000FF00u, 0xFF0000FFu, 0x00848484u, 0xFFFFFFFFu},
       true},
      {"A4R4G4B4",
       Masks(kDdsRgb | kDdsAlphaPixels, 16, 0x0F00, 0x00F0, 0x000F, 0xF000),
       {0xF123, 0x8F00, 0x0000, 0x70F0, 0x000F, 0xFFFF},
       {0xFF112233u, 0x88FF0000u, 0x00000000u, 0x7700FF00u, 0x000000FFu, 0xFFFFFFFFu},
       true},
      {"L8",
       Masks(kDdsLuminance, 8, 0xFF, 0, 0, 0),
       {0x40, 0xFF, 0, 1, 0x80, 0xFE},
       {0xFF404040u, 0xFFFFFFFFu, 0xFF000000u, 0xFF010101u, 0xFF808080u, 0xFFFEFEFEu},
       false},
      {"A8L8",
       Masks(kDdsLuminance | kDdsAlphaPixels, 16, 0xFF, 0, 0, 0xFF00),
       {0x8040, 0xFFFF, 0, 0x00FF, 1, 0x0100},
       {0x80404040u, 0xFFFFFFFFu, 0, 0x00FFFFFFu, 0x00010101u, 0x01000000u},
       true},
      {"A8",
       Masks(kDdsAlphaOnly, 8, 0, 0, 0, 0xFF),
       {0x7F, 0xFF, 0, 1, 2, 3},
       {0x7F000000u, 0xFF000000u, 0, 0x01000000u, 0x02000000u, 0x03000000u},
       true},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    // bitCount / 8 is the number of bytes per texel, from 4 down to 1 in this table.
    const auto file = kit::BuildDds(3, 2, c.format, kit::PackTexels(c.raw, c.format.bitCount / 8));
    const DecodedImage image = Decode(file);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.texels, c.expected);
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
  }
}

TEST(ImageDdsTest, OnlyTheFirstLevelIsRead) {
  // 2 x 2 then 1 x 1: the second level's texel must not show up anywhere.
  const auto data = kit::PackTexels({0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu, 0xFFEEEEEEu}, 4);
  // The data holds five 4-byte texels, four for the first level and one for the second; the last
  // argument declares the two levels.
  const DecodedImage image = Decode(kit::BuildDds(2, 2, kit::DdsPixelFormat{}, data, 2));
  EXPECT_EQ(image.texels, (std::vector<uint32_t>{0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu}));
}

// Red and blue endpoints, in both orders, and white over black.
constexpr uint16_t kRed = 0xF800, kBlue = 0x001F, kWhite = 0xFFFF, kBlack = 0x0000;
// Palette indices for a 4 x 4 block, row by row: column x uses entry x, so every row shows the
// whole palette once.
constexpr std::array<int, 16> kCycle = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

TEST(ImageDdsTest, Dxt1FourColoursAndPartialBlocks) {
  // A 5 x 3 picture: two blocks across, the second showing one column, both clipped to three rows.
  std::vector<uint8_t> blocks;
  // White is above black as a 16-bit number, which selects the four-colour mode.
  kit::AppendBlock(&blocks, kit::Dxt1Block(kWhite, kBlack, kCycle));
  // Only the first column of the second block is inside the picture, so every index is 2 to make
  // an interpolated colour show there.
  std::array<int, 16> twos;
  twos.fill(2);
  kit::AppendBlock(&blocks, kit::Dxt1Block(kRed, kBlue, twos));
  // Five columns need two blocks and three rows need one, so the file carries two blocks of 8
  // bytes although most of the second is clipped.
  const DecodedImage image = Decode(kit::BuildDds(5, 3, kit::DdsFourCc("DXT1"), blocks));
  ASSERT_EQ(image.width, 5u);
  ASSERT_EQ(image.height, 3u);
  // White, black, then thirds: 170 and 85. Red over blue at index 2: red (2 * 255 + 1) / 3 = 170, blue 85.
  const std::vector<uint32_t> row = {0xFFFFFFFFu, 0xFF000000u, 0xFFAAAAAAu, 0xFF555555u, 0xFFAA0055u};
  std::vector<uint32_t> expected;
  // The rows are all alike because both index patterns repeat in each row of a block.
  for (int y = 0; y < 3; ++y) expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(image.texels, expected);
  // True although every texel here is opaque: for DXT1 the flag tells what the format can carry,
  // not what this picture uses.
  EXPECT_TRUE(image.hasAlpha);
}

TEST(ImageDdsTest, Dxt1ThreeColoursWithTransparency) {
  struct Case {
    const char* name;
    uint16_t c0, c1;
    // The colours expected for indices 0 to 3.
    std::vector<uint32_t> palette;
  };
  // The mode depends on the endpoints compared as plain 16-bit numbers: blue is 0x001F = 31 and
  // red is 0xF800 = 63488. In the three-colour mode the midpoint of 255 and 0 is 127.5, which
  // rounds up to 0x80. In the other order index 2 is two thirds red, 0xAA0055, and index 3 is two
  // thirds blue, 0x5500AA.
  const Case cases[] = {
      // First endpoint below the second: the midpoint, then transparent black.
      {"blue below red", kBlue, kRed, {0xFF0000FFu, 0xFFFF0000u, 0xFF800080u, 0x00000000u}},
      // Equal endpoints count as the three-colour mode too.
      {"equal", 0x07E0, 0x07E0, {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0x00000000u}},
      {"red above blue", kRed, kBlue, {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> blocks;
    kit::AppendBlock(&blocks, kit::Dxt1Block(c.c0, c.c1, kCycle));
    // A 4 x 4 picture is exactly one block, so all sixteen indices are visible.
    const DecodedImage image = Decode(kit::BuildDds(4, 4, kit::DdsFourCc("DXT1"), blocks));
    std::vector<uint32_t> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(c.palette[i % 4]);
    EXPECT_EQ(image.texels, expected);
  }
}

TEST(ImageDdsTest, Dxt3ExplicitAlphaAndAlwaysFourColours) {
  std::array<int, 16> alphas;
  // Uses every 4-bit alpha once, so a swapped pair of digits or a misplaced row would show.
  for (int i = 0; i < 16; ++i) alphas[i] = i;
  // Blue below red would be the three-colour mode in DXT1; here index 3 is still a colour, not transparency.
  std::vector<uint8_t> blocks;
  kit::AppendBlock(&blocks, kit::Dxt3Block(alphas, kBlue, kRed, kCycle));
  const DecodedImage image = Decode(kit::BuildDds(4, 4, kit::DdsFourCc("DXT3"), blocks));
  // Index 2 is two thirds of the first endpoint, blue, and one third red: red 85 = 0x55 and blue
  // 170 = 0xAA.
  const uint32_t colours[4] = {0x0000FFu, 0xFF0000u, 0x5500AAu, 0xAA0055u};
  std::vector<uint32_t> expected;
  // Multiplying by 17 spreads 4 bits over 8, so 1 gives 0x11 and 15 gives 255. The counter is
  // unsigned because 255 << 24 does not fit a signed int.
  for (uint32_t i = 0; i < 16; ++i) expected.push_back((i * 17) << 24 | colours[i % 4]);
  EXPECT_EQ(image.texels, expected);
}

TEST(ImageDdsTest, Dxt5AlphaInBothModes) {
  struct Case {
    const char* name;
    uint8_t a0, a1;
    // The alphas expected for indices 0 to 7; 32 bits wide so that they can be shifted into the
    // top byte.
    uint32_t table[8];
  };
  // With endpoints 255 and 0, index 3 is 255 * 5 / 7 = 182.1, giving 182. With 40 and 200, index 2
  // is (4 * 40 + 200) / 5 = 72 and index 3 is (3 * 40 + 2 * 200) / 5 = 104.
  const Case cases[] = {
      // a0 above a1: six sevenths steps between them (255 * 6 / 7 = 218.6 rounds to 219 ...).
      {"eight alphas", 255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
      // a0 not above a1: four fifths steps, then 0 and 255.
      {"six alphas", 40, 200, {40, 200, 72, 104, 136, 168, 0, 255}},
  };
  std::array<int, 16> alphaIndices;
  // Each index appears twice. They are 3 bits wide, so some straddle a byte boundary, and both
  // halves of the block are exercised.
  for (int i = 0; i < 16; ++i) alphaIndices[i] = i % 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> blocks;
    // Equal endpoints but four colours: every texel the endpoint colour, never transparent.
    kit::AppendBlock(&blocks, kit::Dxt5Block(c.a0, c.a1, alphaIndices, 0x8410, 0x8410, kCycle));
    const DecodedImage image = Decode(kit::BuildDds(4, 4, kit::DdsFourCc("DXT5"), blocks));
    std::vector<uint32_t> expected;
    // The endpoint 0x8410 widens to 0x848284, since 5 bits of 16 give 0x84 and 6 bits of 32 give
    // 0x82.
    for (int i = 0; i < 16; ++i) expected.push_back(c.table[i % 8] << 24 | 0x848284u);
    EXPECT_EQ(image.texels, expected);
  }
}

TEST(ImageDdsTest, DamagedFilesAreRefused) {
  // A good file to damage: 128 bytes of magic and header, then four 4-byte texels.
  const auto plain = kit::BuildDds(2, 2, kit::DdsPixelFormat{}, std::vector<uint8_t>(16, 0x55));
  std::vector<uint8_t> dxt5Blocks(16, 0);
  // One 16-byte block, the least that a 4 x 4 DXT5 picture needs.
  const auto dxt5 = kit::BuildDds(4, 4, kit::DdsFourCc("DXT5"), dxt5Blocks);
  // Overwrites four bytes, lowest first, in a copy of the file. Offsets count from the start of
  // the file, magic included: 4 is the header size, 12 the height, 16 the width, 76 the pixel
  // format's size, 80 its flags and 88 its bit count.
  auto with = [](std::vector<uint8_t> file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return file;
  };
  // Shortens a copy, leaving the shared good file as it was for the other cases.
  auto cut = [](std::vector<uint8_t> file, size_t size) {
    file.resize(size);
    return file;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // Compared in full, so rewording a decoder message means changing this table too.
    const char* error;
  };
  // The cases sit close to the limits. A cut to 127 bytes is one short of the 128-byte header. A
  // side of 16384 is accepted and fails only on the total, 16384 * 16384 being far above 16M
  // texels, while 16385 is refused as a side. At 4096 x 4096 the total is allowed, but DXT1 would
  // need 1024 * 1024 blocks of 8 bytes and the file has one.
  const Case cases[] = {
      {"magic only", cut(plain, 4), "DDS: truncated header"},
      {"header cut", cut(plain, 127), "DDS: truncated header"},
      {"texels one byte short", cut(plain, plain.size() - 1), "DDS: truncated texels"},
      {"blocks one byte short", cut(dxt5, dxt5.size() - 1), "DDS: truncated blocks"},
      {"no blocks", kit::BuildDds(4, 4, kit::DdsFourCc("DXT1"), {}), "DDS: truncated blocks"},
      // Sizes with one block of data: refused before anything is allocated for them, the largest side
      // for holding more texels than any picture may.
      {"large with little data", kit::BuildDds(4096, 4096, kit::DdsFourCc("DXT1"), std::vector<uint8_t>(8)),
       "DDS: truncated blocks"},
      {"largest side", kit::BuildDds(16384, 16384, kit::DdsFourCc("DXT1"), std::vector<uint8_t>(8)),
       "DDS: a picture of 16384 x 16384 texels is larger than the 16M texels a picture may have"},
      {"header size", with(plain, 4, 100), "DDS: bad header size"},
      {"format size", with(plain, 76, 0), "DDS: bad header size"},
      {"zero width", with(plain, 16, 0), "DDS: bad picture size"},
      {"wide", with(plain, 16, 16385), "DDS: bad picture size"},
      {"tall", with(plain, 12, 0xFFFFFFFFu), "DDS: bad picture size"},
      {"extended header", kit::BuildDds(4, 4, kit::DdsFourCc("DX10"), std::vector<uint8_t>(64)),
       "DDS: unsupported format 'DX10'"},
      {"premultiplied blocks", kit::BuildDds(4, 4, kit::DdsFourCc("DXT2"), std::vector<uint8_t>(16)),
       "DDS: unsupported format 'DXT2'"},
      {"bit count", with(plain, 88, 12), "DDS: unsupported bit count"},
      {"mask past the texel",
       kit::BuildDds(2, 2, Masks(kit::kDdsRgb, 16, 0xFF0000, 0xFF00, 0xFF, 0), std::vector<uint8_t>(8)),
       "DDS: bit mask wider than the texel"},
      {"no colour mask", kit::BuildDds(2, 2, Masks(kit::kDdsRgb, 32, 0, 0xFF00, 0xFF, 0), std::vector<uint8_t>(16)),
       "DDS: no colour mask"},
      {"no format flags", with(plain, 80, 0), "DDS: unknown pixel format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), &image, &error));
    EXPECT_EQ(error, c.error);
    // A refused file must leave the picture empty, so a caller never sees a size without texels.
    EXPECT_EQ(image.width, 0u);
    EXPECT_TRUE(image.texels.empty());
  }
}

TEST(ImageDdsTest, TextureFromDdsFile) {
  // Follows the same order as the device tests for the texture loader: pick the back end, create,
  // release, then return to OpenGL.
  host::d3d9::UseRecordingBackEnd({});
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = 8;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);

  std::vector<uint8_t> blocks;
  // Blue before red selects the three-colour mode, so the block has both a midpoint and a
  // transparent colour to follow into the texture.
  kit::AppendBlock(&blocks, kit::Dxt1Block(kBlue, kRed, kCycle));
  const auto file = kit::BuildDds(4, 4, kit::DdsFourCc("DXT1"), blocks);
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO info{};
  // The file holds only one level, so the two smaller ones, 2 x 2 and 1 x 1, have to be made by
  // the loader. The colour key is 0, which turns keying off, so any transparency comes from the
  // block itself.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                device, file.data(), static_cast<u32>(file.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 3, 0,
                D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
            S_OK);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
  EXPECT_EQ(info.Width, 4u);
  // The description names the decoded 32-bit format with alpha, not the block format stored in the
  // file.
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(texture->GetLevelCount(), 3u);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  // Only the first row is read, so the pitch is not needed.
  const u32* row = static_cast<const u32*>(locked.pBits);
  // Column 2 is the midpoint of blue and red, and column 3 the transparent entry, as the cycling
  // indices place them.
  EXPECT_EQ(row[2], 0xFF800080u);
  EXPECT_EQ(row[3], 0x00000000u);
  texture->UnlockRect(0);
  texture->Release();
  device->Release();
  d3d->Release();
  host::d3d9::UseOpenGLBackEnd();
}

}  // namespace
