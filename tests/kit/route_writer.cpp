/*
 * Places checkpoints in the image arena and fills an array of pointers to them. Each checkpoint's
 * volume lists are placed before the checkpoint, which stores their addresses and counts.
 */
#include "kit/route_writer.h"

#include <algorithm>

namespace kit {

RouteCheckpoint** PlaceRoute(ImageArena& arena, const std::vector<CheckpointSpec>& checkpoints,
                             const std::vector<size_t>& nulls) {
  const u32 slots = static_cast<u32>(checkpoints.size() * sizeof(RouteCheckpoint*));
  // An empty route still gets one slot, so the arena is not asked for zero bytes.
  auto** route = static_cast<RouteCheckpoint**>(arena.Bytes(slots ? slots : sizeof(RouteCheckpoint*)));
  for (size_t i = 0; i < checkpoints.size(); ++i) {
    if (std::find(nulls.begin(), nulls.end(), i) != nulls.end()) {
      // A null entry keeps its place, so later checkpoints keep their indexes.
      route[i] = nullptr;
      continue;
    }
    const CheckpointSpec& spec = checkpoints[i];
    RouteCheckpoint cp{};
    cp.kind = spec.kind;
    cp.distance = spec.distance;
    cp.time = spec.time;
    cp.volumes.volumesA = arena.PutArray(spec.first);
    cp.volumes.countA = static_cast<s32>(spec.first.size());
    cp.volumes.volumesB = arena.PutArray(spec.second);
    cp.volumes.countB = static_cast<s32>(spec.second.size());
    route[i] = arena.Put(cp);
  }
  return route;
}

}  // namespace kit
