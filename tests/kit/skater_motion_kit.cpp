/*
 * Builds a skeleton, a motion list and camera motions whose key values encode where they came
 * from. The constructor fills the motion list in the memory image, and CameraList later writes its
 * own list 0x1000 bytes further on. The kit must outlive use of these lists, because the image
 * holds pointers to key data that the kit owns.
 */
#include "kit/skater_motion_kit.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/characters/charaMotionData.h"

namespace kit {

namespace {

// Each call makes one node and nests the next inside it, stopping at depth 29, so the chain has 30
// nodes, each offset by 1 in Y from its parent.
NodeSpec Chain(int depth) {
  NodeSpec n;
  n.model = false;
  n.position[1] = 1.0f;
  if (depth + 1 < kSkeletonNodes) n.children = {Chain(depth + 1)};
  return n;
}

}  // namespace

SkaterMotionKit::SkaterMotionKit(u32 listAddress, u16 frames)
    : tree_({Chain(0)}), list_(ImagePtr<ZbMotion*>(listAddress)), cameraAddress_(listAddress + 0x1000) {
  for (int row = 0; row < kMotionRowCount; ++row) {
    auto w = std::make_unique<ZbMotionWriter>(7, frames);
    ZbTrack root;
    root.flags = 7;
    for (int f = 0; f < frames; ++f) {
      root.position.push_back({static_cast<float>(row), static_cast<float>(f), 0.0f});
      // Row 2 at frame 5 has position (2, 5, 0) and angle 205. Up to 100 frames, no two rows share
      // an angle.
      root.angle32.push_back({0, row * 100 + f, 0});
      root.scale.push_back({1.0f, 1.0f, 1.0f});
    }
    w->Track(root);
    for (int i = 1; i < kSkeletonNodes; ++i) w->Track({});
    // The motion is taken before the writer is moved away, as w is null afterwards.
    motions_.push_back(w->Motion());
    writers_.push_back(std::move(w));
  }
  for (int row = 0; row < kMotionRowCount; ++row) list_[row] = motions_[row];
  list_[kMotionRowCount] = nullptr;
}

// Only the list entry is cleared, so Motion still answers the row's motion.
void SkaterMotionKit::EndListAt(int entry) { list_[entry] = nullptr; }

void* SkaterMotionKit::CameraList(const std::vector<u32>& frameCounts) {
  const ZbCameraMotion** list = ImagePtr<const ZbCameraMotion*>(cameraAddress_);
  // The pointer list, closing null included, has to fit in the 0x100 bytes before the first
  // record. A second call writes over the same addresses.
  u32 at = cameraAddress_ + 0x100;
  for (size_t i = 0; i < frameCounts.size(); ++i) {
    const u32 n = frameCounts[i];
    auto position = std::make_unique<std::vector<MotionKeyPoint>>();
    for (u32 f = 0; f < n; ++f) position->push_back({f, 0.0f, 10.0f + static_cast<float>(f), 20.0f});
    position->push_back({0, 0.0f, 14.0f, 0.0f});  // the target key, stored after the positions
    auto keys = std::make_unique<ZbCameraKeys>();
    std::memset(keys.get(), 0, sizeof *keys);
    // Pointers are taken only after the last push_back, which could have moved the buffer. With n
    // = 3, positions are entries 0 to 2 (Y 10, 11, 12) and the target is entry 3.
    keys->position = position->data();
    keys->positionCount = n;
    keys->target = position->data() + n;
    keys->targetCount = 1;
    // The motion record itself lies in the image, as the character data holds it.
    ZbCameraMotion* m = ImagePtr<ZbCameraMotion>(at);
    at += sizeof(ZbCameraMotion);
    m->keys = keys.get();
    m->frameCount = n;
    list[i] = m;
    keys_.push_back(std::move(position));
    cameraKeys_.push_back(std::move(keys));
  }
  list[frameCounts.size()] = nullptr;
  return list;
}

}  // namespace kit
