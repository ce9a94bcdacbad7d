/*
 * Translates the kind's layout into a general block description, has WriteKindBlock write it, then
 * relocates the result. Absent motion entries are left out, so an entry's number and its place in
 * the block can differ.
 */
#include "kit/kind9_writer.h"

#include <vector>

#include "kit/kind_block_writer.h"

namespace kit {

namespace {

// The written motions in entry order: the block writer numbers them by their place in its list.
std::vector<int32_t> PresentEntries() {
  std::vector<int32_t> out;
  for (int32_t e = 0; e < kKind9MotionEntries; ++e)
    if (kind9layout::MotionPresent(e)) out.push_back(e);
  return out;
}

}  // namespace

int32_t Kind9RootYaw(int32_t entry, int32_t frame) {
  // With entries 0 and 2 present and 1 absent, entry 2 is motion 1 of the block and turns by 200 a
  // frame. An absent entry gives 0.
  const std::vector<int32_t> present = PresentEntries();
  for (size_t i = 0; i < present.size(); ++i)
    if (present[i] == entry) return KindBlockRootYaw(static_cast<int32_t>(i), frame);
  return 0;
}

uint32_t WriteKind9Block(uint32_t slotBase, const Kind9BlockSpec& spec) {
  KindBlockSpec b;
  b.nodes = 12;
  b.minimum = kind9layout::kBlockMinimum;
  for (int32_t t = 0; t < kKind9Trees; ++t) b.trees.push_back(kind9layout::TreeAt(t));
  for (int32_t m = 0; m < kKind9Models; ++m) b.singleNodes.push_back(kind9layout::ModelAt(m));
  for (int32_t e : PresentEntries()) {
    b.motions.push_back(kind9layout::MotionAt(e));
    b.frames.push_back(spec.frames[static_cast<size_t>(e)]);
  }
  const uint32_t address = WriteKindBlock(slotBase, b);
  enemyRelocateKind9(0, slotBase);
  return address;
}

}  // namespace kit
