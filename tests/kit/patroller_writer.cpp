/*
 * Turns a patroller spec into a general kind block spec, with tree 0 as the chain and trees 1 to 3
 * as single nodes, writes it at the slot base and relocates it there.
 */
#include "kit/patroller_writer.h"

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"
#include "kit/kind_block_writer.h"

namespace kit {

uint32_t WritePatrollerBlock(uint32_t slotBase, const PatrollerBlockSpec& spec) {
  KindBlockSpec k;
  k.trees = {kPatrollerTreeOffsets[0]};
  k.singleNodes = {kPatrollerTreeOffsets[1], kPatrollerTreeOffsets[2], kPatrollerTreeOffsets[3]};
  k.motions.assign(kPatrollerMotionOffsets, kPatrollerMotionOffsets + kPatrollerMotionCount);
  k.frames.assign(spec.frames.begin(), spec.frames.end());
  k.nodes = 4;
  k.minimum = kPatrollerBlockMinimum;
  const uint32_t address = WriteKindBlock(slotBase, k);
  // Comes after the write, since it works on the block already in the slot.
  enemyRelocateKind17(0, slotBase);
  return address;
}

}  // namespace kit
