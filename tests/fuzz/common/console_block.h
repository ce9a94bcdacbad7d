// What the targets over the game's own loaded records share (collision definitions and grids, spray
// templates, camera zones, volume triggers): a loaded block whose pointer words hold console addresses,
// as the files do before the archive's relocation scan turns them into image addresses.
//
// Block layout: any records at any offsets; a word (4-byte aligned) of the form 0x8C000000 + n is a
// pointer to block offset n (taken modulo the block's size, rounded down to a multiple of 4, as the files
// keep their records aligned). Every other word stays as it is, so a record may also name a place outside
// the image, or an odd one inside it: the readers refuse to follow such a pointer from loaded data. The
// block is placed flush with the image's end, followed by a margin of zeros, so a record near the block's
// end reads the margin, while a count or an index that runs further faults at once.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "common/fuzz_input.h"

namespace fuzz {

constexpr u32 kConsolePointerBase = 0x8C000000u;
// The largest record the readers take whole (the stage grid) fits in it.
constexpr size_t kConsoleBlockMargin = 9 * 1024;

class ConsoleBlock {
 public:
  explicit ConsoleBlock(const Bytes& bytes);
  u8* data() const { return data_; }
  size_t size() const { return size_; }
  // The record at a block offset (modulo the size), or null for an empty block.
  void* At(u32 offset) const { return size_ ? data_ + Offset(offset) : nullptr; }
  // The block offset of the record a root offset names (modulo the size, 4-byte aligned).
  u32 Offset(u32 offset) const { return size_ ? (offset % static_cast<u32>(size_) & ~3u) : 0; }

 private:
  u8* data_;
  size_t size_;
};

// The seeds' side: the bytes [start, start + bytes) of memory as a block, every word that names a place
// inside that range turned into the console pointer of its offset.
Bytes ConsoleBlockOf(const void* start, size_t bytes);

}  // namespace fuzz
