/*
 * Lays out kind 21's trees and motions in a local buffer, copies it into the data slot and
 * relocates it there. The fixed offsets come from the kind's own tables, and the key data is
 * appended behind that area. Relocation comes last because it works on the block in the slot, not
 * on the buffer.
 */
#include "kit/lasher_writer.h"

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"
#include "kit/offset_block.h"

namespace kit {

namespace {

constexpr int32_t kTreeNodes = 10;
constexpr uint32_t kNodeSize = 52;

using Block = OffsetBlock;

// Key data of one track over n frames: positions, then 32-bit angles, then scales.
struct Keys {
  uint32_t position, rotation, scale;
};
// Only Y varies between tracks: a fixed height and an angle growing by yawStep a frame. Scales are
// 1 throughout.
Keys TrackKeys(Block& b, uint16_t frames, float y, int32_t yawStep) {
  Keys k{b.Append(12u * frames), b.Append(12u * frames), b.Append(12u * frames)};
  for (uint32_t f = 0; f < frames; ++f) {
    b.Float(k.position + 12 * f + 4, y);
    b.Word(k.rotation + 12 * f + 4, static_cast<uint32_t>(yawStep * static_cast<int32_t>(f)));
    for (uint32_t c = 0; c < 3; ++c) b.Float(k.scale + 12 * f + 4 * c, 1.0f);
  }
  return k;
}

}  // namespace

uint32_t WriteLasherBlock(uint32_t slotBase, const LasherBlockSpec& spec) {
  Block b;
  b.bytes.resize(kLasherBlockMinimum, 0);
  for (int32_t n = 0; n < kTreeNodes; ++n) {
    // Nodes lie 52 bytes apart, each naming the next as its child; the tenth names 0.
    const uint32_t at = kLasherTreeOffsets[0] + kNodeSize * static_cast<uint32_t>(n);
    b.Node(at, n + 1 < kTreeNodes ? at + kNodeSize : 0, n == 0 ? 0.0f : 1.0f);
  }
  b.Node(kLasherTreeOffsets[1], 0, 0.0f);
  b.Node(kLasherTreeOffsets[2], 0, 0.0f);
  uint16_t most = 1;
  for (uint16_t f : spec.frames) most = f > most ? f : most;
  // Nodes 1 to 9 hold still at height 1 in every motion, so one track with the largest frame count
  // serves them all.
  const Keys shared = TrackKeys(b, most, 1.0f, 0);
  for (int32_t m = 0; m < kLasherMotionCount; ++m) {
    const uint32_t at = kLasherMotionOffsets[m];
    // A count of 0 is raised to 1, so each motion has a key to read.
    const uint16_t frames = spec.frames[static_cast<size_t>(m)] ? spec.frames[static_cast<size_t>(m)] : 1;
    const uint32_t list = b.Append(16u * kTreeNodes);
    const Keys root = TrackKeys(b, frames, 0.0f, LasherRootYaw(m, 1));
    b.Half(at, 7);
    b.Half(at + 2, frames);
    b.Word(at + 4, list);
    for (int32_t n = 0; n < kTreeNodes; ++n) {
      // Only the root has keys of its own, which carry the motion's distinct turn.
      const Keys& k = n == 0 ? root : shared;
      const uint32_t e = list + 16u * static_cast<uint32_t>(n);
      b.Word(e, 7);
      b.Word(e + 4, k.position);
      b.Word(e + 8, k.rotation);
      b.Word(e + 12, k.scale);
    }
  }
  const uint32_t address = kEnemyDataBase + slotBase;
  std::memcpy(ImagePtr(address), b.bytes.data(), b.bytes.size());
  enemyRelocateKind21(0, slotBase);
  return address;
}

}  // namespace kit
