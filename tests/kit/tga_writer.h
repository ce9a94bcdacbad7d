// Writes 32-bit Truevision TGA pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Texels 0xAARRGGBB from the top row; rle codes one packet per 128 texels (a run when the row is one colour).
std::vector<uint8_t> BuildTga32(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool rle);

}  // namespace kit
