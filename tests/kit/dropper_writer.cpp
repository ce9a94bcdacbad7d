#include "kit/dropper_writer.h"

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"

namespace kit {

namespace {

constexpr uint32_t kNodeSize = 52;

struct Block {
  std::vector<uint8_t> bytes;
  void Word(uint32_t at, uint32_t v) {
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    std::memcpy(&bytes[at], &v, 4);
  }
  void Float(uint32_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Word(at, v);
  }
  void Half(uint32_t at, uint16_t v) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    std::memcpy(&bytes[at], &v, 2);
  }
  uint32_t Append(uint32_t size) {
    const uint32_t at = static_cast<uint32_t>((bytes.size() + 3) & ~size_t{3});
    bytes.resize(at + size);
    return at;
  }
};

void Node(Block& b, uint32_t at, uint32_t child, float y) {
  b.Word(at, 0);
  b.Word(at + 4, 0);
  b.Float(at + 8, 0.0f);
  b.Float(at + 12, y);
  b.Float(at + 16, 0.0f);
  for (uint32_t k = 0; k < 3; ++k) b.Float(at + 32 + 4 * k, 1.0f);
  b.Word(at + 44, child);
  b.Word(at + 48, 0);
}

// Key data of one track over n frames: positions, then 32-bit angles, then scales.
struct Keys {
  uint32_t position, rotation, scale;
};
Keys TrackKeys(Block& b, uint16_t frames, float y, int32_t yawStep) {
  Keys k{b.Append(12u * frames), b.Append(12u * frames), b.Append(12u * frames)};
  for (uint32_t f = 0; f < frames; ++f) {
    b.Float(k.position + 12 * f + 4, y);
    b.Word(k.rotation + 12 * f + 4, static_cast<uint32_t>(yawStep * static_cast<int32_t>(f)));
    for (uint32_t c = 0; c < 3; ++c) b.Float(k.scale + 12 * f + 4 * c, 1.0f);
  }
  return k;
}

// One motion record of one track at the offset.
void Motion(Block& b, uint32_t at, uint16_t frames) {
  frames = frames ? frames : 1;
  const uint32_t list = b.Append(16u);
  const Keys k = TrackKeys(b, frames, 0.0f, 100);
  b.Half(at, 7);
  b.Half(at + 2, frames);
  b.Word(at + 4, list);
  b.Word(list, 7);
  b.Word(list + 4, k.position);
  b.Word(list + 8, k.rotation);
  b.Word(list + 12, k.scale);
}

}  // namespace

uint32_t WriteDropperBlock(uint32_t slotBase, const DropperBlockSpec& spec) {
  Block b;
  b.bytes.resize(kDropperBlockMinimum, 0);
  for (uint32_t t : {kDropperTreeOffsets[0], kDropperTreeOffsets[1], kDropperCarriedTrees[0], kDropperCarriedTrees[1],
                     kDropperLeftTrees[0], kDropperLeftTrees[1], kDropperFurtherTrees[0], kDropperFurtherTrees[1]})
    Node(b, t, 0, 0.0f);
  for (int32_t m = 0; m < kDropperMotionCount; ++m)
    if (kDropperMotionOffsets[m]) Motion(b, kDropperMotionOffsets[m], spec.frames[static_cast<size_t>(m)]);
  Motion(b, kDropperCarriedMotion, spec.carriedFrames);
  Motion(b, kDropperLeftMotion, spec.leftFrames);
  const uint32_t address = kEnemyDataBase + slotBase;
  std::memcpy(ImagePtr(address), b.bytes.data(), b.bytes.size());
  enemyRelocateKind7(0, slotBase);
  return address;
}

}  // namespace kit
