/*
 * Converts between records linked by image addresses and blocks linked by console addresses.
 * ConsoleBlockOf makes the portable form for seeds, and the ConsoleBlock constructor places such
 * bytes and bounds their pointers.
 */
#include "common/console_block.h"

#include <cstring>

#include "common/fuzz_support.h"

namespace fuzz {

ConsoleBlock::ConsoleBlock(const Bytes& bytes) : size_(bytes.size() & ~size_t(3)) {
  Bytes padded(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size_));
  padded.resize(size_ + kConsoleBlockMargin, 0);
  data_ = PlaceAtImageEnd(padded, 4);
  const u32 base = static_cast<u32>(reinterpret_cast<uintptr_t>(data_));
  for (size_t at = 0; at < size_; at += 4) {
    u32 v;
    std::memcpy(&v, data_ + at, 4);
    if ((v & 0xFF000000u) != kConsolePointerBase) continue;
    // Records are read through their fields: the stored files keep them 4-byte aligned.
    v = base + ((v - kConsolePointerBase) % static_cast<u32>(size_) & ~3u);
    std::memcpy(data_ + at, &v, 4);
  }
}

Bytes ConsoleBlockOf(const void* start, size_t bytes) {
  const u8* p = static_cast<const u8*>(start);
  Bytes out(p, p + bytes);
  const uintptr_t first = reinterpret_cast<uintptr_t>(start);
  for (size_t at = 0; at + 4 <= out.size(); at += 4) {
    u32 v;
    std::memcpy(&v, &out[at], 4);
    // Words outside the range, one just past its end included, stay unchanged.
    if (v >= first && v < first + bytes) {
      v = kConsolePointerBase + static_cast<u32>(v - first);
      std::memcpy(&out[at], &v, 4);
    }
  }
  return out;
}

}  // namespace fuzz
