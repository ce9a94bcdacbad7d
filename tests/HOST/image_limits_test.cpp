// Pictures whose headers claim more than their files or the texel limit allow are refused before anything
// is allocated for them, with a message that says why; the texture loader holds sizes to the same limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HOST/d3d9/recording.h"
#include "HOST/image/d3dx_texture.h"
#include "HOST/image/image_decode.h"
#include "HOST/window/process.h"
#include "kit/fuzz_regressions.h"
#include "kit/png_writer.h"
#include "kit/tga_writer.h"

namespace {

using host::image::DecodedImage;
using host::image::DecodeImage;

// Decodes a file that is expected to fail and hands back the decoder's message, so a caller can
// check the reason with one comparison. The texels are checked here too: a refusal must not leave
// a partly filled picture behind.
std::string Refusal(const std::vector<uint8_t>& file) {
  DecodedImage image;
  std::string error;
  EXPECT_FALSE(DecodeImage(file.data(), file.size(), &image, &error));
  EXPECT_TRUE(image.texels.empty());
  return error;
}

TEST(ImageLimits, TinyFilesClaimingHugePicturesAreRefusedUpFront) {
  struct Case {
    const char* target;
    const char* error;
  };
  // 16384 x 16384 is 268435456 texels, sixteen times the 16777216 the limit allows, so each
  // decoder has to object to the header's size alone.
  const Case cases[] = {
      {"image_tga", "TGA: a picture of 16384 x 16384 texels is larger than the 16M texels a picture may have"},
      {"image_png", "PNG: picture too large"},
      {"image_jpeg", "JPEG: a picture of 16384 x 16384 texels is larger than the 16M texels a picture may have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::vector<uint8_t> file = kit::FuzzRegression(c.target, "header-claims-16384x16384");
    ASSERT_FALSE(file.empty());
    // The bound keeps the sample honest: a few hundred bytes asking for a huge picture, not a
    // large file that happens to be refused.
    EXPECT_LT(file.size(), 1000u);
    EXPECT_EQ(Refusal(file), c.error);
  }
}

TEST(ImageLimits, PlainAndRunLengthTgaTexelsMustFitTheFile) {
  const std::vector<uint32_t> texels = kit::PatternTexels(4, 4);
  std::vector<uint8_t> plain = kit::BuildTga32(4, 4, texels, false);
  // Sixteen texels of four bytes need 64 bytes, and dropping one leaves 63, so the check must be
  // exact to the byte.
  plain.resize(plain.size() - 1);
  EXPECT_EQ(Refusal(plain), "TGA: truncated pixels");
  // 4096 x 4096 run-length texels need at least 131072 packets of five bytes; three bytes follow.
  std::vector<uint8_t> rle = kit::BuildTga32(1, 1, {0xFF000000u}, true);
  // Bytes 12 to 15 of a TGA header hold width and height, low byte first, so 0x00 0x10 reads as
  // 0x1000, which is 4096. 4096 x 4096 is exactly 16M texels and passes the size limit, which
  // leaves the file's length as the reason for refusal.
  rle[12] = 0x00, rle[13] = 0x10, rle[14] = 0x00, rle[15] = 0x10;
  // Keeps the 18-byte header and three bytes of data, less than a single packet of one count byte
  // and one four-byte texel.
  rle.resize(18 + 3);
  EXPECT_EQ(Refusal(rle), "TGA: truncated pixels");
  // Whole files of both kinds still decode.
  DecodedImage image;
  std::string error;
  // Both rounds decode into the same image, so the second also shows that old texels are replaced
  // and not added to.
  for (bool r : {false, true}) {
    const std::vector<uint8_t> file = kit::BuildTga32(4, 4, texels, r);
    EXPECT_TRUE(DecodeImage(file.data(), file.size(), &image, &error)) << error;
    EXPECT_EQ(image.texels, texels);
  }
}

TEST(ImageLimits, TheTextureLoaderSaysWhyAndHoldsAskedSizesToTheLimit) {
  // The back end is chosen before the Direct3D object is made, and the OpenGL one is put back at
  // the end because the choice outlives this test's objects.
  host::d3d9::UseRecordingBackEnd({});
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = 8;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);
  std::vector<std::string> said;
  host::SetDebugTextHandler([&](const std::string& text) { said.push_back(text); });
  auto create = [&](const std::vector<uint8_t>& file, u32 w, u32 h) {
    IDirect3DTexture9* t = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, file.data(), static_cast<u32>(file.size()), w, h, 1,
                                                           0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                           D3DX_DEFAULT, 0, nullptr, nullptr, &t);
    // A texture exists only after success; it is released here because the cases look at the
    // result code alone.
    if (t) t->Release();
    return hr;
  };
  // D3DX_DEFAULT_NONPOW2 takes the size from the file, so here it is the header's claim that meets
  // the limit.
  EXPECT_EQ(
      create(kit::FuzzRegression("image_tga", "header-claims-16384x16384"), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2),
      D3DXERR_INVALIDDATA);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0],
            "D3DX: the picture cannot be read: TGA: a picture of 16384 x 16384 texels is larger than the 16M texels "
            "a picture may have");
  // A small picture asked for at 8192 x 8192 would take 256 MB.
  const std::vector<uint8_t> png = kit::BuildPng(2, 2, kit::PatternTexels(2, 2));
  EXPECT_EQ(create(png, 8192, 8192), D3DERR_INVALIDCALL);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[1],
            "D3DX: the texture cannot be made: a picture of 8192 x 8192 texels is larger than the 16M texels a "
            "picture may have");
  // The limit is inclusive: 4096 x 4096 is 16777216 texels, just allowed, while 8192 x 8192 is
  // four times that.
  EXPECT_EQ(create(png, 4096, 4096), S_OK);
  // The handler refers to the local list of messages, so it has to go before that list does.
  host::SetDebugTextHandler(nullptr);
  device->Release();
  d3d->Release();
  host::d3d9::UseOpenGLBackEnd();
}

}  // namespace
