/*
 * Builds PNG files in memory with libpng, and a texel pattern to fill them. BuildPng takes ARGB
 * texels through the simplified API, while BuildPngOfType takes raw 8-bit samples of a chosen
 * colour type, with a palette or a colour key, and collects the output through AppendBytes.
 */
#include "kit/png_writer.h"

#include <png.h>

#include <cstring>

namespace kit {

std::vector<uint8_t> BuildPng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  std::vector<uint8_t> pixels;
  // Texels are 0xAARRGGBB but the file wants bytes in R, G, B, A order, so the alpha moves from
  // the front to the end.
  for (uint32_t t : argb) {
    pixels.push_back(static_cast<uint8_t>(t >> 16));
    pixels.push_back(static_cast<uint8_t>(t >> 8));
    pixels.push_back(static_cast<uint8_t>(t));
    if (alpha) pixels.push_back(static_cast<uint8_t>(t >> 24));
  }
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The first call has no buffer and only works out the size; the second writes into a buffer of
  // that size. The row stride of 0 means rows without padding.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

}  // namespace

std::vector<uint8_t> BuildPngOfType(uint32_t width, uint32_t height, int colourType,
                                    const std::vector<uint8_t>& samples, const std::vector<uint32_t>& palette,
                                    int64_t key) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  for (uint32_t c : palette) {
    colours.push_back(
        png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
    alphas.push_back(static_cast<png_byte>(c >> 24));
  }
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    while (!alphas.empty() && alphas.back() == 255) alphas.pop_back();
    // Palette entries past the end of the tRNS chunk count as opaque, so trailing 255s are not
    // needed: alphas 128, 255, 255 are stored as 128 alone, and a fully opaque palette gets no
    // chunk.
    if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  } else if (key >= 0) {
    // Sets both forms of the key, as libpng picks by colour type: 0x102030 gives red 0x10, green
    // 0x20, blue 0x30, and gray 0x30 from the low byte. A negative key means none.
    png_color_16 k{};
    k.red = static_cast<png_uint_16>((key >> 16) & 0xFF);
    k.green = static_cast<png_uint_16>((key >> 8) & 0xFF);
    k.blue = static_cast<png_uint_16>(key & 0xFF);
    k.gray = static_cast<png_uint_16>(key & 0xFF);
    png_set_tRNS(png, info, nullptr, 0, &k);
  }
  png_write_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  for (uint32_t y = 0; y < height; ++y) {
    // Stops at the first row the samples do not fill: with 12 bytes a row, 30 bytes of samples
    // give 2 rows, whatever height the header names.
    if ((y + 1) * rowBytes > samples.size()) break;
    png_write_row(png, const_cast<png_bytep>(samples.data() + y * rowBytes));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Each channel steps at its own rate, so swapped channels or axes show up in a comparison. Alpha
// has bit 0x10 set and is therefore never 0. At x = 1, y = 2 the texel is 0x1D0D160F: alpha 13 |
// 16 = 29, red 13, green 22, blue 15.
std::vector<uint32_t> PatternTexels(uint32_t width, uint32_t height) {
  std::vector<uint32_t> t(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      t[size_t(y) * width + x] = (((x * 7 + y * 3) & 0xFF) | 0x10) << 24 | ((x * 13) & 0xFF) << 16 |
                                 ((y * 11) & 0xFF) << 8 | ((x + y) * 5 & 0xFF);
  return t;
}

}  // namespace kit
