// JPEG pictures through the picture decoder: flat and graded pictures, colour and grey, baseline and
// progressive, compared within the coding's error; truncated and damaged files refused with a reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HOST/d3d9/recording.h"
#include "HOST/image/d3dx_texture.h"
#include "HOST/image/image_decode.h"
#include "kit/jpeg_writer.h"

namespace {

using host::image::DecodedImage;
using host::image::DecodeImage;

std::vector<uint32_t> Flat(uint32_t w, uint32_t h, uint32_t argb) { return std::vector<uint32_t>(size_t(w) * h, argb); }

// Red across, green down, blue against red: smooth enough for the coding to keep within a few levels.
std::vector<uint32_t> Gradient(uint32_t w, uint32_t h) {
  std::vector<uint32_t> out;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t r = x * 255 / (w - 1), g = y * 255 / (h - 1);
      out.push_back(0xFF000000u | r << 16 | g << 8 | (255 - r));
    }
  return out;
}

// The largest difference of any channel; alpha must be exactly opaque.
int LargestError(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, bool grey) {
  int worst = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] >> 24 != 0xFF) return 1000;
    for (int shift = 0; shift < 24; shift += 8) {
      // A grey picture was written from the green channel and must come back with equal channels.
      const int expected = (want[i] >> (grey ? 8 : shift)) & 0xFF;
      worst = std::max(worst, std::abs(int((got[i] >> shift) & 0xFF) - expected));
    }
  }
  return worst;
}

TEST(ImageJpegTest, FlatAndGradedPicturesInEveryKind) {
  struct Case {
    const char* name;
    bool progressive, grey;
  };
  const Case cases[] = {
      {"baseline colour", false, false},
      {"progressive colour", true, false},
      {"baseline grey", false, true},
      {"progressive grey", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::JpegOptions options;
    options.progressive = c.progressive;
    options.grey = c.grey;
    // Odd sizes leave partial blocks and half chroma samples at the right and bottom edges. The graded
    // picture loses up to about 7 levels to quantisation and halved chroma at quality 95; a channel
    // mix-up or a row misplaced would be off by far more.
    struct Picture {
      uint32_t w, h;
      std::vector<uint32_t> texels;
      int tolerance;
    };
    const Picture pictures[] = {{17, 9, Flat(17, 9, 0xFF3366CCu), 2}, {61, 35, Gradient(61, 35), 10}};
    for (const Picture& p : pictures) {
      const auto file = kit::BuildJpeg(p.w, p.h, p.texels, options);
      ASSERT_FALSE(file.empty());
      DecodedImage image;
      std::string error;
      ASSERT_TRUE(DecodeImage(file.data(), file.size(), &image, &error)) << error;
      EXPECT_EQ(image.format, host::image::FileFormat::kJpg);
      EXPECT_FALSE(image.hasAlpha);
      ASSERT_EQ(image.width, p.w);
      ASSERT_EQ(image.height, p.h);
      EXPECT_LE(LargestError(image.texels, p.texels, c.grey), p.tolerance) << p.w << " x " << p.h;
      if (c.grey) {
        for (uint32_t t : image.texels) {
          ASSERT_EQ((t >> 16) & 0xFF, t & 0xFF);
          ASSERT_EQ((t >> 8) & 0xFF, t & 0xFF);
        }
      }
    }
  }
}

// Offset of the first segment with the marker (the byte after 0xFF) in a file libjpeg wrote.
size_t FindMarker(const std::vector<uint8_t>& file, uint8_t marker) {
  for (size_t i = 0; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == marker) return i;
  return file.size();
}

TEST(ImageJpegTest, TruncatedAndDamagedFilesAreRefused) {
  const auto good = kit::BuildJpeg(32, 32, Gradient(32, 32));
  ASSERT_FALSE(good.empty());
  const size_t sof = FindMarker(good, 0xC0), dht = FindMarker(good, 0xC4), sos = FindMarker(good, 0xDA);
  ASSERT_LT(sos, good.size());
  const size_t scanData = sos + 2 + (size_t(good[sos + 2]) << 8 | good[sos + 3]);
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  auto change = [&](size_t at, std::vector<uint8_t> bytes) {
    auto file = good;
    for (size_t i = 0; i < bytes.size(); ++i) file[at + i] = bytes[i];
    return file;
  };
  std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF};
  for (int i = 0; i < 200; ++i) garbage.push_back(static_cast<uint8_t>(i * 73 + 11));

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"start marker only", cut(3)},
      {"cut in the tables", cut(dht + 10)},
      {"cut after the scan header", cut(scanData)},
      {"cut in the middle", cut(scanData + (good.size() - scanData) / 2)},
      {"end marker missing", cut(good.size() - 2)},
      {"zero width", change(sof + 7, {0, 0})},
      {"too wide", change(sof + 7, {0x40, 0x01})},  // 16385
      {"no components", change(sof + 9, {0})},
      {"bad Huffman table", change(dht + 5, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"scan with an unknown component", change(sos + 5, {0x09})},
      {"marker inside the entropy data", change(scanData + 20, {0xFF, 0xC8})},
      {"garbage after the start", garbage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), &image, &error));
    EXPECT_EQ(error.rfind("JPEG: ", 0), 0u) << error;
    EXPECT_GT(error.size(), 6u);
    EXPECT_EQ(image.width, 0u);
    EXPECT_TRUE(image.texels.empty());
  }
}

TEST(ImageJpegTest, EndlessScanListsAreCut) {
  kit::JpegOptions options;
  options.repeatedScans = 5;
  const auto fewScans = kit::BuildJpeg(8, 8, Flat(8, 8, 0xFF808080u), options);
  options.repeatedScans = 1200;
  const auto manyScans = kit::BuildJpeg(8, 8, Flat(8, 8, 0xFF808080u), options);
  ASSERT_FALSE(fewScans.empty());
  ASSERT_FALSE(manyScans.empty());
  DecodedImage image;
  std::string error;
  EXPECT_TRUE(DecodeImage(fewScans.data(), fewScans.size(), &image, &error)) << error;
  EXPECT_FALSE(DecodeImage(manyScans.data(), manyScans.size(), &image, &error));
  EXPECT_EQ(error, "JPEG: too many scans");
}

TEST(ImageJpegTest, TextureFromJpegFile) {
  host::d3d9::UseRecordingBackEnd({});
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = 8;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);

  const auto file = kit::BuildJpeg(30, 20, Flat(30, 20, 0xFF20C040u));
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                device, file.data(), static_cast<u32>(file.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 3, 0,
                D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
            S_OK);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
  EXPECT_EQ(info.Width, 30u);
  EXPECT_EQ(info.Height, 20u);
  EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(texture->GetLevelCount(), 3u);
  texture->Release();
  device->Release();
  d3d->Release();
  host::d3d9::UseOpenGLBackEnd();
}

}  // namespace
