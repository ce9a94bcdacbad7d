// Writes JPEG pictures through libjpeg's compressor from 32-bit texels.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct JpegOptions {
  int quality = 95;
  bool progressive = false;
  bool grey = false;  // one component: the texels' green channel
  // Progressive files written with one DC scan and one AC scan per component, the last AC scan then
  // repeated this many times (libjpeg accepts such repeats silently): a file with an endless scan list.
  int repeatedScans = 0;
};

// Texels 0xAARRGGBB row by row from the top (alpha ignored). Empty when libjpeg refuses.
std::vector<uint8_t> BuildJpeg(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                               const JpegOptions& options = {});

}  // namespace kit
