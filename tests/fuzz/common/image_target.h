// The body of the picture-format targets: one input is one picture file for the decoder behind the D3DX
// texture loader. A picture it accepts must have exactly its texels.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HOST/image/image_decode.h"

namespace fuzz {

inline int DecodePicture(const uint8_t* data, size_t size) {
  host::image::DecodedImage image;
  std::string error;
  if (host::image::DecodeImage(data, size, &image, &error) &&
      image.texels.size() != size_t(image.width) * image.height) {
    std::fprintf(stderr, "decoded %u x %u picture holds %zu texels\n", image.width, image.height, image.texels.size());
    std::abort();
  }
  return 0;
}

}  // namespace fuzz
