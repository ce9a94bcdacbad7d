// Kind 17's data block for tests: written into an enemy data slot at the item offsets the kind reads
// (trees 0 to 3 and motions 0 to 23, each record naming the others by its offset from the block's start,
// as the stored file does), then relocated as the kind loader relocates it.
#pragma once

#include <array>
#include <cstdint>

#include "SRCGAME/enemies/enemyKind17.h"

namespace kit {

// Tree 0 is a chain of four nodes; trees 1 to 3 are one node each. Every motion is of type 7 with the
// frame count given for it; motion n's root turns by 100 x (n + 1) a frame about Y.
struct PatrollerBlockSpec {
  std::array<uint16_t, kPatrollerMotionCount> frames;
  PatrollerBlockSpec() { frames.fill(8); }
};

// Writes the block at data slot offset slotBase and calls enemyRelocateKind17 as the kind loader does.
// Answers the block's image address.
uint32_t WritePatrollerBlock(uint32_t slotBase, const PatrollerBlockSpec& spec = PatrollerBlockSpec());

}  // namespace kit
