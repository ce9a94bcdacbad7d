/*
 * Lays out path-walker data in the console-memory image by moving a write address forward, rounded
 * up to 16 bytes after each item. A placement list puts its records first and their nodes behind
 * them; a set fills its fixed block with pointers to trees and motions written from the caller's
 * address on. Nothing checks for overlap, so the caller picks addresses with enough room.
 */
#include "kit/walker_writer.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/framework/zbMotion.h"

namespace kit {

namespace {

constexpr uint16_t kMotionType = 7;  // the 32-bit angle family

// Rounds up to a multiple of 16: 0x1001 becomes 0x1010, while 0x1010 stays.
uint32_t Align(uint32_t at) { return (at + 15u) & ~15u; }

}  // namespace

PathWalkerPlacement* WriteWalkerList(uint32_t at, const std::vector<WalkerSpec>& walkers, bool end) {
  auto* list = ImagePtr<PathWalkerPlacement>(at);
  const uint32_t records = static_cast<uint32_t>(walkers.size() + (end ? 1 : 0));
  uint32_t nodesAt = Align(at + records * sizeof(PathWalkerPlacement));
  for (size_t i = 0; i < walkers.size(); ++i) {
    const WalkerSpec& s = walkers[i];
    PathWalkerPlacement r{};
    r.model = s.model;
    r.walkClass = s.walkClass;
    r.stumble = s.stumble;
    // A given count wins over the real one, so a record can claim more or fewer nodes than are
    // written. It is cut to a byte: 256 becomes 0.
    r.nodeCount = static_cast<uint8_t>(s.nodeCount >= 0 ? s.nodeCount : static_cast<int>(s.nodes.size()));
    r.startAngles[1] = s.yaw;
    if (s.nodesAt && s.rawNodesWord) {
      r.nodes = reinterpret_cast<Point3*>(static_cast<uintptr_t>(s.nodesAt));
    } else {
      const uint32_t place = s.nodesAt ? s.nodesAt : nodesAt;
      if (!s.nodes.empty()) std::memcpy(ImagePtr(place), s.nodes.data(), s.nodes.size() * sizeof(Point3));
      r.nodes = ImagePtr<Point3>(place);
      // Only nodes placed automatically use up room here; a record with its own nodesAt leaves the
      // running address alone.
      if (!s.nodesAt) nodesAt = Align(nodesAt + static_cast<uint32_t>(s.nodes.size() * sizeof(Point3)));
    }
    std::memcpy(&list[i], &r, sizeof r);
  }
  if (end) {
    PathWalkerPlacement last{};
    last.model = 255;
    std::memcpy(&list[walkers.size()], &last, sizeof last);
  }
  return list;
}

PathWalkerSetBlock* WriteWalkerSet(int set, uint32_t dataAt, const WalkerSetSpec& spec) {
  auto* block = ImagePtr<PathWalkerSetBlock>(kPathWalkerSetBlockAddress[set]);
  // Zeroed first, so that models and motions the spec leaves out, or lists with 0 frames, stay
  // null.
  std::memset(static_cast<void*>(block), 0, sizeof *block);
  uint32_t at = Align(dataAt);
  // One track of no channels: the motion poses nothing and has only its length.
  auto* track = ImagePtr<ZbMotionTrack>(at);
  *track = ZbMotionTrack{};
  at = Align(at + sizeof(ZbMotionTrack));
  // Each call takes the next free place and moves it on; all the motions share the one track
  // above.
  const auto motion = [&](uint16_t frames) {
    auto* m = ImagePtr<ZbMotion>(at);
    *m = ZbMotion{kMotionType, frames, track};
    at = Align(at + sizeof(ZbMotion));
    return m;
  };
  for (int model : spec.models) {
    auto* node = ImagePtr<ObjectNode>(at);
    *node = ObjectNode{};
    node->scale[0] = node->scale[1] = node->scale[2] = 1.0f;
    block->trees[model] = node;
    at = Align(at + sizeof(ObjectNode));
  }
  for (const auto& [n, frames] : spec.walkFrames)
    if (frames) block->walkMotions[n] = motion(frames);
  for (const auto& [n, frames] : spec.reactionFrames)
    if (frames) block->reactionMotions[n] = motion(frames);
  return block;
}

}  // namespace kit
