// Builds zb motions (the game's own per-frame motions) in memory, with their pointers in place as
// relocated data has them. Every channel's data and the track array are heap blocks of exactly their
// size, so a reader that steps past a frame or a track is caught by the sanitizer build.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/zbMotion.h"

namespace kit {

// One node's track: its channel flags and per-frame data. Data is written whether or not its flag is set
// (a reader must not follow a pointer whose flag is clear); the rotation pointer takes the first of the
// three rotation forms that has data.
struct ZbTrack {
  u32 flags = 0;
  std::vector<Point3> position = {};
  std::vector<std::array<s32, 3>> angle32 = {};
  std::vector<std::array<float, 4>> rotation = {};
  std::vector<std::array<s16, 3>> angle16 = {};
  std::vector<Vector3> scale = {};
};

class ZbMotionWriter {
 public:
  ZbMotionWriter(u16 type, u16 frameCount);
  ZbMotionWriter& Track(const ZbTrack& track);
  // The motion over the tracks so far; tracks added later are not part of a motion already handed out.
  ZbMotion* Motion();

 private:
  void* Block(const void* data, size_t bytes);
  std::vector<std::unique_ptr<u8[]>> blocks_;
  std::vector<ZbMotionTrack> tracks_;
  u16 type_;
  u16 frameCount_;
};

}  // namespace kit
