/*
 * Builds a complete BMP file in memory: 14 bytes of file header, 40 of picture header, then the
 * padded pixel rows. The Put helpers append low byte first, whatever the host's byte order.
 */
#include "kit/bmp_writer.h"

namespace kit {

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
}  // namespace

std::vector<uint8_t> BuildBmp24(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
  // Rows round up to a multiple of 4 bytes: width 2 gives (6 + 3) & ~3 = 8, so two padding bytes.
  const uint32_t rowBytes = (width * 3 + 3) & ~3u;
  std::vector<uint8_t> out{'B', 'M'};
  Put32(out, 54 + rowBytes * height);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // The test precedes the decrement, so y runs from height - 1 to 0 and a height of 0 writes no
  // rows.
  for (uint32_t y = height; y-- > 0;) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t t = argb[y * width + x];
      out.push_back(static_cast<uint8_t>(t));
      out.push_back(static_cast<uint8_t>(t >> 8));
      out.push_back(static_cast<uint8_t>(t >> 16));
    }
    for (uint32_t p = width * 3; p < rowBytes; ++p) out.push_back(0);
  }
  return out;
}

}  // namespace kit
