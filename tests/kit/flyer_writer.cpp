/*
 * Builds the block in one growing buffer: tree roots and motion heads go at the offsets the kind
 * reads, while further nodes, key lists and key tables are appended behind. Links between records
 * stay offsets from the block's start until WriteFlyerBlock has copied the bytes into the slot.
 * enemyRelocateKind8 works on the copy in the image, so it has to come after the memcpy.
 */
#include "kit/flyer_writer.h"

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKind8.h"
#include "kit/offset_block.h"

namespace kit {

namespace {

constexpr uint32_t kChainNodes = 10;
constexpr uint32_t kNodeSize = 52;

using Block = OffsetBlock;

// A chain of ten nodes with its root at the offset.
void Chain(Block& b, uint32_t root) {
  std::vector<uint32_t> at{root};
  for (uint32_t n = 1; n < kChainNodes; ++n) at.push_back(b.Append(kNodeSize));
  for (uint32_t n = 0; n < kChainNodes; ++n) b.Node(at[n], n + 1 < kChainNodes ? at[n + 1] : 0, n == 0 ? 0.0f : 1.0f);
}

struct Keys {
  uint32_t position, rotation, scale;
};
// Appends three tables of 12 bytes a frame and fills the Y position, Y angle and unit scale. With
// a yawStep of 300, frame 3 gets the angle 900.
Keys TrackKeys(Block& b, uint16_t frames, float y, int32_t yawStep) {
  Keys k{b.Append(12u * frames), b.Append(12u * frames), b.Append(12u * frames)};
  for (uint32_t f = 0; f < frames; ++f) {
    b.Float(k.position + 12 * f + 4, y);
    b.Word(k.rotation + 12 * f + 4, static_cast<uint32_t>(yawStep * static_cast<int32_t>(f)));
    for (uint32_t c = 0; c < 3; ++c) b.Float(k.scale + 12 * f + 4 * c, 1.0f);
  }
  return k;
}

// The root gets its own keys for its turn at height 0; the other nodes use the shared ones. A
// frame count of 0 is raised to 1.
void Motion(Block& b, uint32_t at, uint16_t frames, uint32_t nodes, int32_t yawStep, const Keys& shared,
            bool bareRoot = false) {
  frames = frames ? frames : 1;
  const uint32_t list = b.Append(16u * nodes);
  const Keys root = TrackKeys(b, frames, 0.0f, yawStep);
  b.Half(at, 7);
  b.Half(at + 2, frames);
  b.Word(at + 4, list);
  for (uint32_t n = 0; n < nodes; ++n) {
    const Keys& k = n == 0 ? root : shared;
    const uint32_t e = list + 16u * n;
    // A bare root has its channel word cleared, though its key offsets are still written.
    b.Word(e, n == 0 && bareRoot ? 0 : 7);
    b.Word(e + 4, k.position);
    b.Word(e + 8, k.rotation);
    b.Word(e + 12, k.scale);
  }
}

}  // namespace

std::vector<uint8_t> FlyerBlock(const FlyerBlockSpec& spec) {
  Block b;
  b.bytes.resize(kFlyerBlockMinimum, 0);
  Chain(b, kFlyerTreeOffsets[0]);
  Chain(b, kFlyerTreeOffsets[2]);
  for (int32_t t : {1, 3, 4, 5, 6}) b.Node(kFlyerTreeOffsets[t], 0, 0.0f);
  // The shared tables must cover the longest motion. Starting at 1 matches the least count Motion
  // writes.
  uint16_t most = 1;
  for (uint16_t f : spec.frames) most = f > most ? f : most;
  for (uint16_t f : spec.partFrames) most = f > most ? f : most;
  const Keys shared = TrackKeys(b, most, 1.0f, 0);
  for (int32_t m = 0; m < kFlyerMotions; ++m)
    Motion(b, kFlyerMotionOffsets[m], spec.frames[size_t(m)], kChainNodes, FlyerRootYaw(m, 1), shared,
           (spec.bareRoot >> m) & 1);
  for (int32_t p = 0; p < kFlyerParts; ++p)
    Motion(b, kFlyerPartOffsets[p], spec.partFrames[size_t(p)], 1, FlyerPartYaw(p, 1), shared);
  return b.bytes;
}

uint32_t WriteFlyerBlock(uint32_t slotBase, const FlyerBlockSpec& spec) {
  const std::vector<uint8_t> bytes = FlyerBlock(spec);
  const uint32_t address = kEnemyDataBase + slotBase;
  std::memcpy(ImagePtr(address), bytes.data(), bytes.size());
  enemyRelocateKind8(0, slotBase);
  return address;
}

}  // namespace kit
