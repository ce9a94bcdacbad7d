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
  // Marks a word of the block that holds a record offset: relocated with the slots.
  void Pointer(uint32_t at) { pointers_.push_back(at); }
  // A placement node at the slot (no model), at the position with the angles.
  uint32_t Node(uint32_t slot, float x, float y, float z, int32_t ax = 0, int32_t ay = 0, int32_t az = 0);
  // A model at the slot: a node without a chunk model (drawing it draws nothing, faults nowhere).
  uint32_t Model(uint32_t slot);
  // A motion at the slot of the given frame count for a one-node tree, keyed nowhere.
  uint32_t Motion(uint32_t slot, uint16_t frames);
  // A camera motion (MotionRecord) at the slot with the frame count and no channels.
  uint32_t CameraMotion(uint32_t slot, uint32_t frames);
  // A sprite set at the slot: one entry per rectangle {x, y, width, height} in the colour.
  struct Rect {
    float x, y, width, height;
    uint32_t colour;
  };
  uint32_t Sprites(uint32_t slot, const std::vector<Rect>& entries);
  // Every map marker's model and motion at the slots the program's marker tables name.
  void MapMarkers(uint16_t frames = 30);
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
  std::vector<uint32_t> pointers_;      // other words holding record offsets
};

}  // namespace kit
