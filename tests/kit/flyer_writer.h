// Kind 8's data block for tests: written into an enemy data slot at the item offsets the kind reads
// (trees 0 to 6, machine motions M0 to M20 and part motions P0 to P2, each record naming the others by
// its offset from the block's start, as the stored file does), then relocated as the kind loader does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "SRCGAME/enemies/enemyKind8Data.h"

namespace kit {

// Trees 0 and 2 (the main models) are chains of ten nodes from their root (node n the child of node
// n - 1, one unit above it), so nodes 6 and 9 exist; the other trees are one node each. The root lies
// at the tree's offset and the other nodes after the block's last item. Every motion is of type 7 with
// the frame count given; machine motion n's root turns by 100 x (n + 1) a frame about Y, part motion n's
// by 1000 x (n + 1); a motion of bareRoot leaves the root to the motion under it.
struct FlyerBlockSpec {
  std::array<uint16_t, kFlyerMotions> frames;
  std::array<uint16_t, kFlyerParts> partFrames;
  uint32_t bareRoot = 0;  // bit n: machine motion n's root track carries no channel
  FlyerBlockSpec() {
    frames.fill(8);
    partFrames.fill(8);
  }
};

// The block's bytes (offsets from its start).
std::vector<uint8_t> FlyerBlock(const FlyerBlockSpec& spec = FlyerBlockSpec());
// Writes the block at data slot offset slotBase (0x0, 0x31000, ...) and calls enemyRelocateKind8 as the
// kind loader does. Answers the block's image address.
uint32_t WriteFlyerBlock(uint32_t slotBase, const FlyerBlockSpec& spec = FlyerBlockSpec());

inline int32_t FlyerRootYaw(int32_t motion, int32_t frame) { return 100 * (motion + 1) * frame; }
inline int32_t FlyerPartYaw(int32_t part, int32_t frame) { return 1000 * (part + 1) * frame; }

}  // namespace kit
