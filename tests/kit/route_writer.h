// Routes as the stage data holds them: an array of pointers to 28-byte checkpoints, each with two lists of
// plane volumes, all placed in the console-memory image as relocated data.
#pragma once

#include <utility>
#include <vector>

#include "OTHERS/asmfuncs.h"
#include "SRCGAME/characters/charaRoute.h"
#include "kit/collision_writer.h"

namespace kit {

struct CheckpointSpec {
  CheckpointSpec(s32 kind = 0, float distance = 0.0f, float time = 0.0f, std::vector<PlaneVolume> first = {},
                 std::vector<PlaneVolume> second = {})
      : kind(kind), distance(distance), time(time), first(std::move(first)), second(std::move(second)) {}
  s32 kind;
  float distance;
  float time;
  std::vector<PlaneVolume> first;   // must hold the skater
  std::vector<PlaneVolume> second;  // fails the route
};

// The pointer array with one checkpoint per spec, in order; the entries listed in nulls (by index) are
// left null. Returns the array's first slot.
RouteCheckpoint** PlaceRoute(ImageArena& arena, const std::vector<CheckpointSpec>& checkpoints,
                             const std::vector<size_t>& nulls = {});

}  // namespace kit
