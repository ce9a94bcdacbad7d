// The per-format readers behind DecodeImage that live in their own files: JPEG through libjpeg and the
// DirectDraw-surface container. Each fills out completely or returns false with the reason in error.
#pragma once

#include <cstddef>
#include <string>

#include "HOST/image/image_decode.h"

namespace host::image {

// A JPEG starts with the start-of-image marker followed by another marker.
bool LooksLikeJpeg(const u8* data, size_t size);
bool DecodeJpeg(const u8* data, size_t size, DecodedImage* out, std::string* error);

// A DirectDraw surface starts with "DDS ".
bool LooksLikeDds(const u8* data, size_t size);
bool DecodeDds(const u8* data, size_t size, DecodedImage* out, std::string* error);

}  // namespace host::image
