// Kind 7's data block for tests: written into an enemy data slot at the item offsets the kind reads (the
// body trees, the present body motions, the carried and left-behind objects and the two further trees,
// each record naming the others by its offset from the block's start), then relocated as the kind loader
// relocates it.
#pragma once

#include <array>
#include <cstdint>

#include "SRCGAME/enemies/enemyKind7.h"

namespace kit {

// Every tree is one node; every motion is of type 7 with the frame count given for it.
struct DropperBlockSpec {
  std::array<uint16_t, kDropperMotionCount> frames;
  uint16_t carriedFrames = 8;
  uint16_t leftFrames = 20;
  DropperBlockSpec() { frames.fill(8); }
};

// Writes the block at data slot offset slotBase and calls enemyRelocateKind7 as the kind loader does.
uint32_t WriteDropperBlock(uint32_t slotBase, const DropperBlockSpec& spec = DropperBlockSpec());

}  // namespace kit
