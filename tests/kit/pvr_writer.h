// Writes PVR texture data ("GBIX" and "PVRT" chunks, texels twiddled, code-book compressed or in rows,
// mip levels smallest first) from known pictures, so a test knows what every level must hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

// One picture: texel values row by row, top row first (16-bit pixel formats keep the low half).
struct PvrPicture {
  unsigned width = 0, height = 0;
  std::vector<uint32_t> texels;
  uint32_t At(unsigned x, unsigned y) const { return texels[std::size_t(y) * width + x]; }
};

struct PvrTexture {
  uint8_t pixelFormat = 1;
  uint8_t dataFormat = 1;
  unsigned width = 0, height = 0;
  // What a host texture holds after loading: level 0 (full size) first, one entry per level.
  std::vector<PvrPicture> levels;
  // The texel data in the console layout, as it follows the "PVRT" header.
  std::vector<uint8_t> texels;

  // One "GBIX" chunk per given index (in that order), then the "PVRT" chunk and the texels.
  std::vector<uint8_t> File(const std::vector<uint32_t>& globalIndexes = {}) const;
};

// A texture whose every level holds known texels, distinct within the level, derived from seed.
// Pixel formats 0, 1, 2, 5 (16-bit texels) and 6 (32-bit); data formats 1, 2, 18 (twiddled, squares or
// rectangles for 1), 13 (twiddled rectangle), 3, 4, 16, 17 (code books, squares), 9 and 11 (rows).
// Mipmapped textures are square.
PvrTexture MakePvrTexture(uint8_t pixelFormat, uint8_t dataFormat, unsigned width, unsigned height, uint32_t seed = 1);

// A picture of distinct texels (16-bit values when bytesPerTexel is 2).
PvrPicture PatternPicture(unsigned width, unsigned height, unsigned bytesPerTexel, uint32_t seed);

// A "GBIX" chunk: the length field says how many bytes follow it (at least 4: the index, then padding).
std::vector<uint8_t> GbixChunk(uint32_t globalIndex, uint32_t length = 8);
// The 16-byte "PVRT" header; its length field counts the texel bytes and the 8 header bytes after it.
std::vector<uint8_t> PvrtHeader(uint8_t pixelFormat, uint8_t dataFormat, unsigned width, unsigned height,
                                uint32_t texelBytes);

// A picture in the console layouts: twiddled (squares of the shorter side in Morton order, y in the low
// bit, one square after another along the longer side) and plain rows without gaps.
std::vector<uint8_t> TwiddledLayout(const PvrPicture& picture, unsigned bytesPerTexel);
std::vector<uint8_t> RowLayout(const PvrPicture& picture, unsigned bytesPerTexel);

// Size of the small code book for a texture of this full width (data formats 16 and 17).
unsigned SmallCodeBookBytes(unsigned width, bool mipmapped);

}  // namespace kit
