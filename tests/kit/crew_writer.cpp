/*
 * Fills stage records directly in image memory and returns typed pointers to them, so the caller
 * must pick addresses with enough room.
 */
#include "kit/crew_writer.h"

#include <cstring>

#include "HOST/base/memory.h"

namespace kit {

const EnemyAppearSceneData* WriteAppearScene(uint32_t at, const AppearSceneSpec& spec) {
  auto* d = ImagePtr<EnemyAppearSceneData>(at);
  // Clears fields the spec does not cover, so nothing survives from an earlier case.
  std::memset(d, 0, sizeof(*d));
  for (int32_t i = 0; i < kAppearPlaces; ++i) {
    d->positions[i] = spec.positions[i];
    d->yaws[i] = spec.yaws[i];
  }
  d->duration = spec.duration;
  d->camera = spec.camera;
  return d;
}

const EnemyCrewEntry* WriteCrewEntries(uint32_t at, const std::vector<EnemyCrewEntry>& entries) {
  auto* d = ImagePtr<EnemyCrewEntry>(at);
  // An empty vector's data() may be null, which memcpy must not receive even for zero bytes.
  if (!entries.empty()) std::memcpy(d, entries.data(), entries.size() * sizeof(EnemyCrewEntry));
  return d;
}

}  // namespace kit
