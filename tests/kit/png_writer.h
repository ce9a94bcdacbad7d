// Writes PNG pictures through libpng from 32-bit texels.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Texels row by row from the top, each 0xAARRGGBB. alpha false writes an RGB picture (alphas dropped).
std::vector<uint8_t> BuildPng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha = true);

// A texel pattern with every channel varying, for exact comparisons.
std::vector<uint32_t> PatternTexels(uint32_t width, uint32_t height);

}  // namespace kit
