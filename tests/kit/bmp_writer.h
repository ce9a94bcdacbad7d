// Writes uncompressed Windows BMP pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// A 24-bit bottom-up BMP of texels 0xAARRGGBB given from the top row (alphas dropped).
std::vector<uint8_t> BuildBmp24(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);

}  // namespace kit
