// Writes DirectDraw-surface files: the header with a pixel format, texel data given as raw values, and
// DXT1/3/5 blocks assembled from endpoints and per-texel indices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

constexpr uint32_t kDdsAlphaPixels = 0x1, kDdsAlphaOnly = 0x2, kDdsFourCc = 0x4, kDdsRgb = 0x40,
                   kDdsLuminance = 0x20000;

struct DdsPixelFormat {
  uint32_t flags = kDdsRgb;
  char fourCc[4] = {0, 0, 0, 0};
  uint32_t bitCount = 32;
  uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};  // red (or luminance), green, blue, alpha
};

// A pixel format naming a block format, "DXT1" and so on.
DdsPixelFormat DdsFourCc(const char (&code)[5]);

// The 128-byte magic and header followed by data (the caller's texels or blocks, all levels).
std::vector<uint8_t> BuildDds(uint32_t width, uint32_t height, const DdsPixelFormat& format,
                              const std::vector<uint8_t>& data, uint32_t mipCount = 1);

// Raw texel values, each in bytesPerTexel little-endian bytes.
std::vector<uint8_t> PackTexels(const std::vector<uint32_t>& values, uint32_t bytesPerTexel);

// Blocks of 4 x 4 texels; indices run in rows from the top-left texel. Endpoints are R5G6B5.
std::array<uint8_t, 8> Dxt1Block(uint16_t c0, uint16_t c1, const std::array<int, 16>& indices);
// Explicit 4-bit alphas, then a colour block.
std::array<uint8_t, 16> Dxt3Block(const std::array<int, 16>& alphas, uint16_t c0, uint16_t c1,
                                  const std::array<int, 16>& indices);
// Two alpha endpoints and 3-bit alpha indices, then a colour block.
std::array<uint8_t, 16> Dxt5Block(uint8_t a0, uint8_t a1, const std::array<int, 16>& alphaIndices, uint16_t c0,
                                  uint16_t c1, const std::array<int, 16>& indices);

// Appends blocks to a data buffer.
template <std::size_t N>
void AppendBlock(std::vector<uint8_t>* data, const std::array<uint8_t, N>& block) {
  data->insert(data->end(), block.begin(), block.end());
}

}  // namespace kit
