// Picture files decoded to 32-bit texels for the texture-file loading of the D3DX stand-in: PNG through
// libpng, Windows BMP (1, 4, 8, 16, 24 and 32 bits, uncompressed or with bit fields), Truevision TGA
// (true-colour and grey, plain or run-length coded), JPEG through libjpeg and DirectDraw surfaces
// (bit-mask texels or DXT1/3/5 blocks). Every read is checked against the data's size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "HOST/base/types.h"

namespace host::image {

enum class FileFormat { kBmp = 0, kJpg = 1, kTga = 2, kPng = 3, kDds = 4 };

struct DecodedImage {
  u32 width = 0;
  u32 height = 0;
  bool hasAlpha = false;  // the file carries coverage (otherwise every alpha is 255)
  FileFormat format = FileFormat::kPng;
  // Rows top to bottom, each texel 0xAARRGGBB (in memory B, G, R, A: the A8R8G8B8 layout).
  std::vector<u32> texels;
};

// The largest side a picture may have, and the most texels it may hold (64 MB of 32-bit texels, far more
// than any picture the program loads); larger ones are refused before anything is allocated for them.
constexpr u32 kMaxImageSide = 16384;
constexpr u64 kMaxImageTexels = u64(16) << 20;

// Empty when a picture of that size may be decoded, else the reason it is refused ("<format>: ...").
std::string ImageSizeRefusal(const char* format, u64 width, u64 height);
inline bool ImageSizeAllowed(u64 width, u64 height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImageTexels;
}

// False, with the reason in error, for data that is not a picture of a known format or is damaged.
bool DecodeImage(const void* data, size_t size, DecodedImage* out, std::string* error);

// A level of a box-filtered mip chain: each texel the rounded mean of the 2 x 2 texels above it (edge
// texels repeat on odd sides). Sizes halve and stay at least 1.
void HalveImage(const std::vector<u32>& source, u32 width, u32 height, std::vector<u32>* out, u32* outWidth,
                u32* outHeight);

}  // namespace host::image
