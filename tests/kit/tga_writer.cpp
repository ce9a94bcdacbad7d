/*
 * Builds a TGA picture in memory: an 18-byte header and then the rows, either as plain texels or
 * as run-length packets that never cross a row. The argb list must hold at least width times
 * height texels, as it is indexed unchecked.
 */
#include "kit/tga_writer.h"

namespace kit {

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

std::vector<uint8_t> BuildTga32(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool rle) {
  std::vector<uint8_t> out{0, 0, static_cast<uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0};
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, width);
  Put16(out, height);
  out.push_back(32);
  out.push_back(0x28);  // 8 alpha bits, rows from the top
  auto texel = [&](uint32_t t) {
    // Low byte first, so the file order is blue, green, red, alpha.
    out.push_back(static_cast<uint8_t>(t));
    out.push_back(static_cast<uint8_t>(t >> 8));
    out.push_back(static_cast<uint8_t>(t >> 16));
    out.push_back(static_cast<uint8_t>(t >> 24));
  };
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t* row = &argb[y * width];
    if (!rle) {
      for (uint32_t x = 0; x < width; ++x) texel(row[x]);
      continue;
    }
    // A single differing texel turns the whole row into raw packets.
    bool same = true;
    for (uint32_t x = 1; x < width; ++x) same = same && row[x] == row[0];
    // Packets hold at most 128 texels.
    for (uint32_t x = 0; x < width; x += 128) {
      const uint32_t n = width - x < 128 ? width - x : 128;
      if (same) {
        // The top bit marks a run and the rest is the length less one: a row of 300 gives 0xFF,
        // 0xFF and 0xAB (44 texels).
        out.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
        texel(row[0]);
      } else {
        out.push_back(static_cast<uint8_t>(n - 1));
        for (uint32_t i = 0; i < n; ++i) texel(row[x + i]);
      }
    }
  }
  return out;
}

}  // namespace kit
