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
  for (uint32_t t : argb) {
    pixels.push_back(static_cast<uint8_t>(t >> 16));
    pixels.push_back(static_cast<uint8_t>(t >> 8));
    pixels.push_back(static_cast<uint8_t>(t));
    if (alpha) pixels.push_back(static_cast<uint8_t>(t >> 24));
  }
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::vector<uint32_t> PatternTexels(uint32_t width, uint32_t height) {
  std::vector<uint32_t> t(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      t[size_t(y) * width + x] = (((x * 7 + y * 3) & 0xFF) | 0x10) << 24 | ((x * 13) & 0xFF) << 16 |
                                 ((y * 11) & 0xFF) << 8 | ((x + y) * 5 & 0xFF);
  return t;
}

}  // namespace kit
