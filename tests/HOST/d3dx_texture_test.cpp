// The D3DX texture-file stand-in on the recording device: sizes, mip chains, colour key, the source
// description, and paletted BMP data.
#include "HOST/image/d3dx_texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "HOST/d3d9/recording.h"
#include "kit/bmp_writer.h"
#include "kit/png_writer.h"

namespace {

// Gives each test its own Direct3D object and 8 x 8 device on the recording back end. Create and
// Texels are the way in and out: one turns file bytes into a texture, the other reads a level back
// for comparison.
class D3DXTextureTest : public testing::Test {
 protected:
  void SetUp() override {
    // The back end is chosen before Direct3DCreate9. TearDown goes back to OpenGL only after the
    // device and the Direct3D object are released.
    host::d3d9::UseRecordingBackEnd({});
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, which is why
    // TearDown checks both pointers for null.
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 8;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device_), S_OK);
  }
  void TearDown() override {
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
    host::d3d9::UseOpenGLBackEnd();
  }
  // Returns the HRESULT unchecked so that tests can expect refusals too. On success the caller
  // owns the texture in out and must release it.
  HRESULT Create(const std::vector<uint8_t>& file, u32 w, u32 h, u32 levels, D3DFORMAT format, u32 key,
                 D3DXIMAGE_INFO* info, IDirect3DTexture9** out) {
    return D3DXCreateTextureFromFileInMemoryEx(device_, file.data(), static_cast<u32>(file.size()), w, h, levels, 0,
                                               format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, key, info, nullptr,
                                               out);
  }
  // Reads one level row by row into a tightly packed vector. It treats each texel as 32 bits, so
  // it fits only the four-byte formats.
  static std::vector<u32> Texels(IDirect3DTexture9* t, u32 level) {
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT r;
    t->LockRect(level, &r, nullptr, D3DLOCK_READONLY);
    std::vector<u32> out;
    for (u32 y = 0; y < desc.Height; ++y) {
      // Pitch counts bytes and may exceed Width * 4, so the row step is made on a byte pointer
      // before the cast to u32.
      const u32* row = reinterpret_cast<const u32*>(static_cast<const u8*>(r.pBits) + y * r.Pitch);
      out.insert(out.end(), row, row + desc.Width);
    }
    t->UnlockRect(level);
    return out;
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
};

TEST_F(D3DXTextureTest, PowerOfTwoSizesFullChainsAndColourKey) {
  // The key colour 0xFF0000FF appears twice, at column 0 of the first row and column 1 of the
  // second, so a match is checked in both rows.
  const std::vector<u32> texels = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF123456u, 0xFF0000FFu, 0xFFFFFFFFu};
  const auto png = kit::BuildPng(3, 2, texels);
  IDirect3DTexture9* t = nullptr;
  D3DXIMAGE_INFO info{};
  // D3DX_DEFAULT rounds each side up to a power of two, so 3 x 2 becomes 4 x 2; as the level count
  // it asks for the full chain.
  ASSERT_EQ(Create(png, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_A8R8G8B8, 0xFF0000FFu, &info, &t), S_OK);
  // The info describes the picture in the file, so it keeps the width of 3 although the texture is
  // 4 wide.
  EXPECT_EQ(info.Width, 3u);
  EXPECT_EQ(info.Height, 2u);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(t->GetLevelDesc(0, &desc), S_OK);
  // Sampling at texel centres, (x + 0.5) * 3 / 4 gives 0.375, 1.125, 1.875 and 2.625, so the four
  // columns come from source columns 0, 1, 1 and 2.
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Height, 2u);
  EXPECT_EQ(t->GetLevelCount(), 3u);  // 4 x 2, 2 x 1, 1 x 1
  // Point-sampled to four columns; the key colour became transparent black.
  EXPECT_EQ(Texels(t, 0), (std::vector<u32>{0, 0xFF00FF00u, 0xFF00FF00u, 0xFFFF0000u, 0xFF123456u, 0, 0, 0xFFFFFFFFu}));
  t->Release();
}

TEST_F(D3DXTextureTest, PngsDescribeAlphaOnlyWhenTheyCarryIt) {
  // 2 x 1 pictures: the second texel is the transparent one where a picture has transparency.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // The format expected in the source description. The texture itself is requested as A8R8G8B8
    // in every case.
    D3DFORMAT format;
    std::vector<u32> texels;
  };
  // Both are kept without alpha so that each case can add its own; blue also serves as the bare
  // transparent colour given to the writer.
  const u32 red = 0x00FF0000u, blue = 0x000000FFu;
  const Case cases[] = {
      {"true colour",
       kit::BuildPngOfType(2, 1, PNG_COLOR_TYPE_RGB, {255, 0, 0, 0, 0, 255}),
       D3DFMT_X8R8G8B8,
       {0xFF000000u | red, 0xFF000000u | blue}},
      {"true colour through the simple writer",
       kit::BuildPng(2, 1, {0xFFFF0000u, 0xFF0000FFu}, false),
       D3DFMT_X8R8G8B8,
       {0xFF000000u | red, 0xFF000000u | blue}},
      {"grey",
       kit::BuildPngOfType(2, 1, PNG_COLOR_TYPE_GRAY, {0x80, 0x40}),
       D3DFMT_X8R8G8B8,
       {0xFF808080u, 0xFF404040u}},
      {"palette",
       kit::BuildPngOfType(2, 1, PNG_COLOR_TYPE_PALETTE, {0, 1}, {0xFFFF0000u, 0xFF0000FFu}),
       D3DFMT_X8R8G8B8,
       {0xFF000000u | red, 0xFF000000u | blue}},
      {"true colour with alpha",
       kit::BuildPngOfType(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, {255, 0, 0, 255, 0, 0, 255, 0x40}),
       D3DFMT_A8R8G8B8,
       {0xFF000000u | red, 0x40000000u | blue}},
      {"grey with alpha",
       kit::BuildPngOfType(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, {0x80, 255, 0x40, 0}),
       D3DFMT_A8R8G8B8,
       {0xFF808080u, 0}},
      {"palette with a transparency chunk",
       kit::BuildPngOfType(2, 1, PNG_COLOR_TYPE_PALETTE, {0, 1}, {0xFFFF0000u, 0x000000FFu}),
       D3DFMT_A8R8G8B8,
       {0xFF000000u | red, 0}},
      {"true colour with a transparent colour",
       kit::BuildPngOfType(2, 1, PNG_COLOR_TYPE_RGB, {255, 0, 0, 0, 0, 255}, {}, blue),
       D3DFMT_A8R8G8B8,
       {0xFF000000u | red, 0}},
      {"grey with a transparent grey",
       kit::BuildPngOfType(2, 1, PNG_COLOR_TYPE_GRAY, {0x80, 0x40}, {}, 0x40),
       D3DFMT_A8R8G8B8,
       {0xFF808080u, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty vector would mean that the writer failed, which should not be mistaken for a
    // decoder error.
    ASSERT_FALSE(c.file.empty());
    IDirect3DTexture9* t = nullptr;
    D3DXIMAGE_INFO info{};
    // D3DX_DEFAULT_NONPOW2 keeps the 2 x 1 size, so no resampling mixes the two texels, and a key
    // of 0 turns colour keying off.
    ASSERT_EQ(Create(c.file, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, D3DFMT_A8R8G8B8, 0, &info, &t), S_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(info.Format, c.format);
    // Texels with alpha 0 keep their colour bits or not depending on libpng; only the alpha is compared there.
    const std::vector<u32> got = Texels(t, 0);
    ASSERT_EQ(got.size(), c.texels.size());
    for (size_t i = 0; i < got.size(); ++i) {
      // An expected 0 means any texel with alpha 0. Partly transparent texels such as 0x400000FF
      // are still compared in full.
      if (c.texels[i] == 0)
        EXPECT_EQ(got[i] >> 24, 0u) << i;
      else
        EXPECT_EQ(got[i], c.texels[i]) << i;
    }
    t->Release();
  }
}

TEST_F(D3DXTextureTest, RefusesOtherFormatsAndBadArguments) {
  const auto png = kit::BuildPng(2, 2, kit::PatternTexels(2, 2));
  // Starts as a non-null dummy so that the null check below proves the failed call cleared it. It
  // must never be dereferenced.
  IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
  // The PNG itself is good; the 16-bit texture format is what gets refused.
  EXPECT_EQ(Create(png, 0, 0, 1, D3DFMT_R5G6B5, 0, nullptr, &t), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(t, nullptr);
  // Called directly because Create always passes the fixture's device, and this case needs a null
  // one.
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(nullptr, png.data(), static_cast<u32>(png.size()), 0, 0, 1, 0,
                                                D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, &t),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextureFromFileExA(device_, "/no/such/file.png", 0, 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0,
                                         0, 0, nullptr, nullptr, &t),
            D3DERR_NOTAVAILABLE);
}

TEST_F(D3DXTextureTest, PalettedTopDownBmpAndOpaqueSource) {
  // 2 x 2, 8 bits per texel, two palette entries, rows stored from the top (negative height).
  std::vector<uint8_t>
      bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0,    0,    62,   0,    0,    0,  // file header
             40,  0,   0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1,    0,    8,    0,
             0,   0,   0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0,    0,    0,    0,
             2,   0,   0, 0, 0, 0, 0, 0, 0x30, 0x20, 0x10, 0,    0xFF, 0xEE, 0xDD, 0,  // palette (blue, green, red, 0)
             0,   1,   0, 0, 1, 1, 0, 0};                                              // rows padded to 4 bytes
  IDirect3DTexture9* t = nullptr;
  D3DXIMAGE_INFO info{};
  // With D3DFMT_UNKNOWN the texture takes its format from the file, and Texels can still read the
  // result as 32-bit texels.
  ASSERT_EQ(Create(bmp, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, D3DFMT_UNKNOWN, 0, &info, &t), S_OK);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
  EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
  // Palette bytes 0x30, 0x20, 0x10 become 0xFF102030, the zero fourth byte not being taken as
  // alpha. Index 0 occurs only at the top left, so reading the rows bottom up would move that
  // colour to the third place.
  EXPECT_EQ(Texels(t, 0), (std::vector<u32>{0xFF102030u, 0xFFDDEEFFu, 0xFFDDEEFFu, 0xFFDDEEFFu}));
  t->Release();
  // A palette index past the palette's entries reads as black, not past the data.
  bmp[62 + 4] = 200;
  ASSERT_EQ(Create(bmp, 0, 0, 1, D3DFMT_A8R8G8B8, 0, nullptr, &t), S_OK);
  // The changed byte is at 66: 14 + 40 header bytes, 8 palette bytes and one padded row of 4. That
  // is the first texel of the second row, hence element 2.
  EXPECT_EQ(Texels(t, 0)[2], 0xFF000000u);
  t->Release();
}

}  // namespace
