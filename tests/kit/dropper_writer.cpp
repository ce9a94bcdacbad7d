/*
 * Lists the block's one-node trees, motions and frame counts for WriteKindBlock, then has
 * enemyRelocateKind7 relocate the result in its slot. The motions and frames lists run in
 * parallel: a motion whose offset is 0 must be skipped in both, or the later motions would get
 * their neighbours' frame counts.
 */
#include "kit/dropper_writer.h"

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"
#include "kit/kind_block_writer.h"

namespace kit {

uint32_t WriteDropperBlock(uint32_t slotBase, const DropperBlockSpec& spec) {
  KindBlockSpec k;
  k.singleNodes = {kDropperTreeOffsets[0], kDropperTreeOffsets[1], kDropperCarriedTrees[0], kDropperCarriedTrees[1],
                   kDropperLeftTrees[0],   kDropperLeftTrees[1],   kDropperFurtherTrees[0], kDropperFurtherTrees[1]};
  for (int32_t m = 0; m < kDropperMotionCount; ++m) {
    if (!kDropperMotionOffsets[m]) continue;  // an absent word
    k.motions.push_back(kDropperMotionOffsets[m]);
    k.frames.push_back(spec.frames[static_cast<size_t>(m)]);
  }
  k.motions.push_back(kDropperCarriedMotion);
  k.frames.push_back(spec.carriedFrames);
  k.motions.push_back(kDropperLeftMotion);
  k.frames.push_back(spec.leftFrames);
  k.nodes = 1;
  k.minimum = kDropperBlockMinimum;
  const uint32_t address = WriteKindBlock(slotBase, k);
  enemyRelocateKind7(0, slotBase);
  return address;
}

}  // namespace kit
