// The data block of kind 13 or 15 for tests: written into an enemy data slot at the item offsets of the
// kinds' layout (five trees and the eight explosion parts as chains of four nodes, the seven body motions,
// the two wreck motions and the parts' motions; each record naming the others by its offset from the
// block's start, as the stored file does), then relocated as the kind loader relocates it. The collision
// definitions are left empty: the vehicle then registers its body sphere only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyArmedVehicles.h"

namespace kit {

struct ArmedVehicleSpec {
  std::array<uint16_t, kKind13BodyMotions> bodyFrames{{8, 8, 6, 8, 6, 4, 8}};
  std::array<uint16_t, kKind13WreckMotions> wreckFrames{{64, 30}};
};

// Writes kind 13's (variant 0) or kind 15's (variant 1) block at the slot offset and relocates it.
uint32_t WriteArmedVehicleBlock(int32_t variant, uint32_t slotBase, const ArmedVehicleSpec& spec = ArmedVehicleSpec());

// A closed loop of path points written at the image address: answers the array.
struct ArmedPoint {
  Point3 position;
  float speed;
  uint16_t flags;
};
EnemyKind13PathPoint* WriteArmedPath(uint32_t at, const std::vector<ArmedPoint>& points);

}  // namespace kit
