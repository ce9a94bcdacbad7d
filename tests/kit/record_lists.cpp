/*
 * Copies a file into the image, then translates each aligned word from 0x8C000000 to 0x8CFFFFFF,
 * even plain data that happens to fall in that range.
 */
#include "kit/record_lists.h"

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"

namespace kit {

void PlaceInImage(uint32_t nominal, const std::vector<uint8_t>& bytes) {
  uint8_t* p = ImagePtr(nominal);
  std::memcpy(p, bytes.data(), bytes.size());
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    uint32_t v;
    std::memcpy(&v, p + at, 4);
    if (v >= 0x8C000000u && v <= 0x8CFFFFFFu) {
      v = TranslateConsoleAddress(v);
      std::memcpy(p + at, &v, 4);
    }
  }
}

}  // namespace kit
