// Seeds of the picture decoders and the texture loader: small pictures of every format and variant the
// decoders read, written by the kit's writers.
#include <array>

#include "kit/bmp_writer.h"
#include "kit/dds_writer.h"
#include "kit/jpeg_writer.h"
#include "kit/png_writer.h"
#include "kit/tga_writer.h"
#include "seeds/seeds.h"

namespace {

// Fifteen texels, to match the 5 and 3 passed along with them below. Neither side is a power of
// two or a multiple of four.
const std::vector<uint32_t> kTexels = kit::PatternTexels(5, 3);

std::array<int, 16> Indices() {
  std::array<int, 16> a{};
  // Repeating 0 to 3 makes each row of a 4 by 4 block use all four values that a two-bit colour
  // index can hold.
  for (int i = 0; i < 16; ++i) a[i] = i % 4;
  return a;
}

}  // namespace

ZT_FUZZ_SEEDS(image_png) {
  out.Add("rgba-5x3", kit::BuildPng(5, 3, kTexels, true));
  out.Add("rgb-5x3", kit::BuildPng(5, 3, kTexels, false));
  out.Add("rgba-1x1", kit::BuildPng(1, 1, {0x80FF0000u}, true));
}

ZT_FUZZ_SEEDS(image_bmp) {
  // BMP rows are padded to four bytes: 5 texels take 15 bytes and grow to 16, and the single texel
  // of the next seed takes 3 and grows to 4.
  out.Add("24bit-5x3", kit::BuildBmp24(5, 3, kTexels));
  out.Add("24bit-1x1", kit::BuildBmp24(1, 1, {0xFF00FF00u}));
}

ZT_FUZZ_SEEDS(image_tga) {
  out.Add("plain-5x3", kit::BuildTga32(5, 3, kTexels, false));
  out.Add("rle-5x3", kit::BuildTga32(5, 3, kTexels, true));
  out.Add("rle-runs-8x2", kit::BuildTga32(8, 2, std::vector<uint32_t>(16, 0xFF102030u), true));
}

ZT_FUZZ_SEEDS(image_jpeg) {
  const std::vector<uint32_t> texels = kit::PatternTexels(16, 8);
  out.Add("baseline-16x8", kit::BuildJpeg(16, 8, texels));
  kit::JpegOptions progressive;
  progressive.progressive = true;
  out.Add("progressive-16x8", kit::BuildJpeg(16, 8, texels, progressive));
  kit::JpegOptions grey;
  grey.grey = true;
  out.Add("grey-16x8", kit::BuildJpeg(16, 8, texels, grey));
}

ZT_FUZZ_SEEDS(image_dds) {
  out.Add("argb-5x3", kit::BuildDds(5, 3, kit::DdsPixelFormat{}, kit::PackTexels(kTexels, 4)));
  kit::DdsPixelFormat rgb565;
  rgb565.bitCount = 16;
  rgb565.masks[0] = 0xF800;
  rgb565.masks[1] = 0x07E0;
  rgb565.masks[2] = 0x001F;
  // Two bytes a texel have to go with the bitCount of 16; the three masks split those bits into 5,
  // 6 and 5.
  out.Add("rgb565-5x3", kit::BuildDds(5, 3, rgb565, kit::PackTexels(kTexels, 2)));
  kit::DdsPixelFormat luminance;
  luminance.flags = kit::kDdsLuminance | kit::kDdsAlphaPixels;
  luminance.bitCount = 16;
  luminance.masks[0] = 0x00FF;
  luminance.masks[1] = luminance.masks[2] = 0;
  luminance.masks[3] = 0xFF00;
  out.Add("luminance-alpha-5x3", kit::BuildDds(5, 3, luminance, kit::PackTexels(kTexels, 2)));
  std::vector<uint8_t> blocks1, blocks3, blocks5;
  // An 8 by 8 picture has 2 by 2 blocks of 4 by 4 texels. The 6 by 5 one rounds up to the same
  // four, so one loop serves the three files.
  for (int i = 0; i < 4; ++i) {
    kit::AppendBlock(&blocks1, kit::Dxt1Block(0xF800, 0x001F, Indices()));
    kit::AppendBlock(&blocks3, kit::Dxt3Block(Indices(), 0x07E0, 0xF800, Indices()));
    kit::AppendBlock(&blocks5, kit::Dxt5Block(200, 10, Indices(), 0x001F, 0x07E0, Indices()));
  }
  out.Add("dxt1-8x8", kit::BuildDds(8, 8, kit::DdsFourCc("DXT1"), blocks1));
  out.Add("dxt3-8x8", kit::BuildDds(8, 8, kit::DdsFourCc("DXT3"), blocks3));
  out.Add("dxt5-6x5", kit::BuildDds(6, 5, kit::DdsFourCc("DXT5"), blocks5));
}

ZT_FUZZ_SEEDS(texture_loader) {
  const auto with = [](uint8_t w, uint8_t h, uint8_t levels, uint32_t key, const fuzz::Bytes& file) {
    return fuzz::FuzzInputWriter().Byte(w).Byte(h).Byte(levels).Word(key).Rest(file).bytes();
  };
  out.Add("png-own-size-3-levels", with(0, 0, 3, 0, kit::BuildPng(5, 3, kTexels)));
  // The key is the picture's own first texel, so it equals a value that is really in the picture.
  out.Add("png-rounded-up-all-levels", with(1, 1, 0, kTexels[0], kit::BuildPng(5, 3, kTexels)));
  // The low three bits of both size bytes are 4, and the bits above them hold one less than the
  // size: 6 for 7 and 1 for 2, which gives the bytes 52 and 12.
  out.Add("bmp-sampled-to-7x2", with(4 | 6 << 3, 4 | 1 << 3, 1, 0, kit::BuildBmp24(5, 3, kTexels)));
  out.Add("tga-from-file-size", with(2, 3, 9, 0, kit::BuildTga32(5, 3, kTexels, true)));
}
