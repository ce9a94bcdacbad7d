// Kinds 9 and 25's data block for tests: written into an enemy data slot at the item offsets of the kind's
// layout (four trees, the nine models, the present motion entries; each record naming the others by its
// offset from the block's start, as the stored file does), then relocated as the kind loader relocates it.
#pragma once

#include <array>
#include <cstdint>

#include "SRCGAME/enemies/enemyKinds9And25.h"

namespace kit {

// Every tree is a chain of twelve nodes (node n the child of node n - 1, one unit above it), so node 9
// carries the stream's points; the models are one node each. Every motion is of type 7 with the frame
// count given for its entry; entry n's root turns by Kind9RootYaw(n, 1) a frame about Y, so poses tell the
// entries apart.
struct Kind9BlockSpec {
  std::array<uint16_t, kKind9MotionEntries> frames;
  Kind9BlockSpec() { frames.fill(8); }
};

// Writes the block at data slot offset slotBase (0x0, 0x31000, ...) and calls enemyRelocateKind9 as the
// kind loader does for a load into that slot. Answers the block's image address.
uint32_t WriteKind9Block(uint32_t slotBase, const Kind9BlockSpec& spec = Kind9BlockSpec());

// The root's Y angle that list entry n gives at frame f.
int32_t Kind9RootYaw(int32_t entry, int32_t frame);

}  // namespace kit
