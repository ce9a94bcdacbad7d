// Writes PNG pictures through libpng from 32-bit texels.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Texels row by row from the top, each 0xAARRGGBB. alpha false writes an RGB picture (alphas dropped).
std::vector<uint8_t> BuildPng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha = true);

// A picture of any PNG colour type (PNG_COLOR_TYPE_GRAY, _GRAY_ALPHA, _RGB, _RGB_ALPHA, _PALETTE) at 8 bits
// per sample, written through libpng's full interface. samples: rows from the top, packed (1 per texel for
// grey and palette pictures, 2 for grey with alpha, 3 for RGB, 4 for RGBA). palette: 0xAARRGGBB entries;
// alphas below 255 become a transparency chunk. key: for grey and RGB pictures, the colour (0xRRGGBB, grey
// its low byte) a transparency chunk names; none when negative.
std::vector<uint8_t> BuildPngOfType(uint32_t width, uint32_t height, int colourType,
                                    const std::vector<uint8_t>& samples, const std::vector<uint32_t>& palette = {},
                                    int64_t key = -1);

// A texel pattern with every channel varying, for exact comparisons.
std::vector<uint32_t> PatternTexels(uint32_t width, uint32_t height);

}  // namespace kit
