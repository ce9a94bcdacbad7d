// Writes the hideout's data block: the slot table at its start (the program's own slot offsets) and the
// records its slots name, placed into the console-memory image and relocated as the hideout's load leaves
// it (every slot word and every text-table entry a host address).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/data_block.h"

namespace kit {

class HideoutBlock {
 public:
  HideoutBlock();
  DataBlock& block() { return block_; }
  // Points the slot at a record of the block (its offset); raw words are written as they stand.
  void Slot(uint32_t slot, uint32_t recordOffset);
  void RawSlot(uint32_t slot, uint32_t word);
  // The text table at its slot: one entry per string.
  void Strings(const std::vector<std::string>& texts);
  // Copies the block to its place in the image, relocating the slots and text entries; the image must be
  // mapped.
  void Install() const;
  // The block as the game's file holds it: slots and text entries as console addresses (0x8C800000 plus
  // the offset).
  std::vector<uint8_t> FileBytes() const;

 private:
  DataBlock block_;
  std::map<uint32_t, uint32_t> slots_;  // slot -> record offset
  std::vector<uint32_t> textEntries_;   // offsets of the text table's entries
};

}  // namespace kit
