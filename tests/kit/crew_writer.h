// The stage data the appearance scenes and the crew kinds read: an appearance scene record and a crew's
// entry list, written at an image address as the stage's placement data hold them.
#pragma once

#include <cstdint>
#include <vector>

#include "SRCGAME/enemies/enemyAppearScene.h"
#include "SRCGAME/enemies/enemyCrew.h"

namespace kit {

struct AppearSceneSpec {
  Point3 positions[kAppearPlaces] = {{0, 0, 0}, {20, 0, 0}, {40, 0, 0}, {60, 0, 0}, {80, 0, 0}};
  int32_t yaws[kAppearPlaces] = {0, 0x1000, 0x2000, 0x3000, 0x4000};
  int16_t duration = 30;
  ViewRecord camera{{0, 20, -100}, {0, 0, 1}, 0, 0x2000, -1.0f, -5000.0f, {1, 0, 0}, {0, 1, 0}};
};
const EnemyAppearSceneData* WriteAppearScene(uint32_t at, const AppearSceneSpec& spec = {});

// The list's entry 0 is the group's own; the others follow in order.
const EnemyCrewEntry* WriteCrewEntries(uint32_t at, const std::vector<EnemyCrewEntry>& entries);

}  // namespace kit
