// Writes the records screen's set: the program's slot table at its start (the records set's own word
// offsets) and the records its slots name, placed into the console-memory image with every slot word a
// host address, as the load leaves it. Models are bare nodes and motions are headers without tracks (their
// frame counts are what the screen reads), so nothing inside them needs relocating.
#pragma once

#include <cstdint>
#include <map>

#include "kit/data_block.h"

namespace kit {

// A motion header of no family (nothing is posed) with the frame count; answers its offset.
uint32_t AddMotionHeader(DataBlock& b, uint16_t frames);

class RecordsSet {
 public:
  RecordsSet();
  DataBlock& block() { return block_; }
  void Slot(uint32_t slot, uint32_t recordOffset) { slots_[slot] = recordOffset; }
  // A bare model at the slot and a motion of the frame count at the slot after it (0 frames: no motion).
  void Pair(uint32_t slot, uint16_t frames);
  // Copies the set to its place in the image, relocating the slots; the image must be mapped.
  void Install() const;
  // Empties the set's table in the image.
  static void Clear();

 private:
  DataBlock block_;
  std::map<uint32_t, uint32_t> slots_;
};

}  // namespace kit
