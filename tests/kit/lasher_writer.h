// Kind 21's data block for tests: written into an enemy data slot at the item offsets the kind reads
// (trees 0 to 2 and motions M0 to M30, each record naming the others by its offset from the block's
// start, as the stored file does), then relocated as the kind loader relocates it.
#pragma once

#include <array>
#include <cstdint>

#include "SRCGAME/enemies/enemyKind21.h"

namespace kit {

// Tree 0 is a chain of ten nodes (node n the child of node n - 1, one unit above it), so node 9 is the
// mouth node; trees 1 and 2 are one node each. Every motion is of type 7 with the frame count given for
// it; motion n's root turns by 100 x (n + 1) a frame about Y, so poses tell the motions apart.
struct LasherBlockSpec {
  std::array<uint16_t, kLasherMotionCount> frames;
  LasherBlockSpec() { frames.fill(8); }
};

// Writes the block at data slot offset slotBase (0x0, 0x31000, ...) and calls enemyRelocateKind21 as the
// kind loader does for a first load into that slot. Answers the block's image address.
uint32_t WriteLasherBlock(uint32_t slotBase, const LasherBlockSpec& spec = LasherBlockSpec());

// The root's Y angle that motion n gives at frame f.
inline int32_t LasherRootYaw(int32_t motion, int32_t frame) { return 100 * (motion + 1) * frame; }

}  // namespace kit
