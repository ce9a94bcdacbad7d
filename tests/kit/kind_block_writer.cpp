/*
 * Assembles a block in a local byte buffer and copies it into the data slot in one go. Nodes and
 * motion headers go to the offsets the caller names, while key data is appended behind them. Links
 * are still offsets from the block's start when the function returns.
 */
#include "kit/kind_block_writer.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"
#include "kit/offset_block.h"

namespace kit {

namespace {

constexpr uint32_t kNodeSize = 52;

using Block = OffsetBlock;

struct Keys {
  uint32_t position, rotation, scale;
};
// Keys are 12-byte triples, so + 4 is the Y component. A yawStep of 100 gives angles 0, 100, 200
// and so on.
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

uint32_t WriteKindBlock(uint32_t slotBase, const KindBlockSpec& spec) {
  Block b;
  // Reserves the area of the fixed offsets first, so that appended keys land after it.
  b.bytes.resize(spec.minimum, 0);
  const uint32_t nodes = static_cast<uint32_t>(spec.nodes);
  for (uint32_t tree : spec.trees) {
    for (uint32_t n = 0; n < nodes; ++n) {
      // Each node names the one 52 bytes further on as its child; the last has 0.
      const uint32_t at = tree + kNodeSize * n;
      b.Node(at, n + 1 < nodes ? at + kNodeSize : 0, n == 0 ? 0.0f : 1.0f);
    }
  }
  for (uint32_t single : spec.singleNodes) b.Node(single, 0, 0.0f);
  auto framesOf = [&](size_t m) -> uint16_t {
    const uint16_t f = m < spec.frames.size() ? spec.frames[m] : 8;
    // A motion has at least one frame, even when 0 is given.
    return f ? f : 1;
  };
  uint16_t most = 1;
  for (size_t m = 0; m < spec.motions.size(); ++m) most = framesOf(m) > most ? framesOf(m) : most;
  // Nodes below the root never move, so all motions share one track as long as the longest: counts
  // 8 and 20 need 20 keys.
  const Keys shared = TrackKeys(b, most, 1.0f, 0);
  for (size_t m = 0; m < spec.motions.size(); ++m) {
    const uint32_t at = spec.motions[m];
    const uint16_t frames = framesOf(m);
    const uint32_t list = b.Append(16u * nodes);
    const Keys root = TrackKeys(b, frames, 0.0f, KindBlockRootYaw(static_cast<int32_t>(m), 1));
    b.Half(at, 7);
    b.Half(at + 2, frames);
    b.Word(at + 4, list);
    for (uint32_t n = 0; n < nodes; ++n) {
      const Keys& k = n == 0 ? root : shared;
      const uint32_t e = list + 16u * n;
      b.Word(e, 7);
      b.Word(e + 4, k.position);
      b.Word(e + 8, k.rotation);
      b.Word(e + 12, k.scale);
    }
  }
  const uint32_t address = kEnemyDataBase + slotBase;
  std::memcpy(ImagePtr(address), b.bytes.data(), b.bytes.size());
  return address;
}

}  // namespace kit
