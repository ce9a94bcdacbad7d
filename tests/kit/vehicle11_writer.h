// Kind 11's data block for tests: written into an enemy data slot at the item offsets the kind reads
// (body, shadow, part, falling-part and further trees, their motions, the collision-model, collision-mesh
// and further definition trees), each record naming the others by its offset from the block's start, as
// the stored file does, then relocated as the kind loader relocates it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyKind11.h"

namespace kit {

// The four body trees are chains of three nodes (each node the child of the one before, 2 units above
// it); every other tree is one node. Motions are of type 7 with the frame counts given; track 0's position
// on frame f is Vehicle11Track0(f), so a falling part tells the frame it was taken at; no track turns, so the
// tracked points stay where the body matrix puts them. The collision-model
// definition is a sphere of radius 8 at (0, 4, 0) whose two tracked points are the rear ground points
// (outputs 0 and 1); the collision-mesh and further definitions are a level double-sided quad (x -6..6,
// z -12..12 at y 4) of hit flags 1.
struct Vehicle11BlockSpec {
  std::array<uint16_t, kKind11BodyMotions> bodyFrames;
  uint16_t partFrames = 8;
  uint16_t pieceFrames = 10;
  uint16_t furtherFrames = 8;
  Vehicle11BlockSpec() { bodyFrames.fill(40); }
};
constexpr int32_t kVehicle11BodyNodes = 3;

// Writes the block at data slot offset slotBase (0x0, 0x31000, ...) and calls enemyRelocateKind11 as the
// kind loader does after reading it into that slot. Answers the block's image address.
uint32_t WriteVehicle11Block(uint32_t slotBase, const Vehicle11BlockSpec& spec = Vehicle11BlockSpec());
// The block's bytes as stored (offsets from its start).
std::vector<uint8_t> Vehicle11Block(const Vehicle11BlockSpec& spec = Vehicle11BlockSpec());

// Small, so that the body stays over its record.
inline Point3 Vehicle11Track0(int32_t frame) {
  return {0.01f * static_cast<float>(frame), 0.0f, -0.01f * static_cast<float>(frame)};
}

}  // namespace kit
