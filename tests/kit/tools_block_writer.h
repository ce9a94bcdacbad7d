// Writes the graffiti tools' resource block: the table of pointer words at its start (the program's own
// offsets) and the records they name (sprite sets, text tables, the cursor model), placed into the
// console-memory image relocated as the load leaves it (every table word and text entry a host address).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/data_block.h"

namespace kit {

class ToolsBlock {
 public:
  ToolsBlock();
  DataBlock& block() { return block_; }
  void Slot(uint32_t slot, uint32_t recordOffset) { slots_[slot] = recordOffset; }
  // A word written as it stands (0, -1, an address outside the image).
  void RawSlot(uint32_t slot, uint32_t word);
  // A text table at the slot (0x0C tools texts, 0x04 and 0x08 design texts); an empty string of the list
  // becomes a null entry.
  void Texts(uint32_t slot, const std::vector<std::string>& texts);
  struct Rect {
    float x, y, width, height;
    uint32_t colour;
  };
  // A sprite set at the slot: one entry per rectangle.
  uint32_t Sprites(uint32_t slot, const std::vector<Rect>& entries);
  // The cursor model: a node without a chunk model.
  uint32_t Model(uint32_t slot);
  // Copies the block to its place in the image (which must be mapped).
  void Install() const;
  // The block as the game's file holds it: words as console addresses (0x8C900000 plus the offset).
  std::vector<uint8_t> FileBytes() const;

 private:
  DataBlock block_;
  std::map<uint32_t, uint32_t> slots_;
  std::vector<uint32_t> pointers_;  // words holding record offsets
};

}  // namespace kit
