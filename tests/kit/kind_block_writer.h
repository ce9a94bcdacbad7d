// A kind's data block for tests, for the kinds whose tables name trees and motions at fixed offsets from
// the block's start: written into an enemy data slot with each record naming the others by its offset
// from the block's start, as the stored file does. The caller relocates it as the kind loader does.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Every tree is a chain of `nodes` nodes (node n the child of node n - 1, one unit above it). Every motion
// is of type 7 over that many nodes with the frame count given for it (8 when the list is short); motion
// n's root turns by KindBlockRootYaw(n, 1) a frame about Y, so poses tell the motions apart.
struct KindBlockSpec {
  std::vector<uint32_t> trees;
  std::vector<uint32_t> singleNodes;  // further trees of one node each
  std::vector<uint32_t> motions;
  std::vector<uint16_t> frames;
  int32_t nodes = 10;
  uint32_t minimum = 0;  // the block's size before the motions' key data
};

// Writes the block at data slot offset slotBase (0x0, 0x31000, ...); answers its image address.
uint32_t WriteKindBlock(uint32_t slotBase, const KindBlockSpec& spec);

inline int32_t KindBlockRootYaw(int32_t motion, int32_t frame) { return 100 * (motion + 1) * frame; }

}  // namespace kit
