/*
 * Builds motions by copying each channel, track array and header into a heap block of its own. The
 * writer owns the blocks, so it must outlive the motions it hands out.
 */
#include "kit/zb_motion_writer.h"

#include <cstring>

namespace kit {

ZbMotionWriter::ZbMotionWriter(u16 type, u16 frameCount) : type_(type), frameCount_(frameCount) {}

void* ZbMotionWriter::Block(const void* data, size_t bytes) {
  // An empty channel gets a null pointer, and so does the track array of a motion without tracks.
  if (bytes == 0) return nullptr;
  blocks_.push_back(std::make_unique<u8[]>(bytes));
  std::memcpy(blocks_.back().get(), data, bytes);
  return blocks_.back().get();
}

ZbMotionWriter& ZbMotionWriter::Track(const ZbTrack& t) {
  ZbMotionTrack track{t.flags, nullptr, nullptr, nullptr};
  track.position = static_cast<Point3*>(Block(t.position.data(), t.position.size() * sizeof(Point3)));
  if (!t.angle32.empty())
    track.rotation = Block(t.angle32.data(), t.angle32.size() * sizeof t.angle32[0]);
  else if (!t.rotation.empty())
    track.rotation = Block(t.rotation.data(), t.rotation.size() * sizeof t.rotation[0]);
  else if (!t.angle16.empty())
    track.rotation = Block(t.angle16.data(), t.angle16.size() * sizeof t.angle16[0]);
  track.scale = static_cast<Vector3*>(Block(t.scale.data(), t.scale.size() * sizeof(Vector3)));
  tracks_.push_back(track);
  return *this;
}

ZbMotion* ZbMotionWriter::Motion() {
  // Copies the track list, so a later Track call cannot change or move what this motion points to.
  auto* tracks = static_cast<ZbMotionTrack*>(Block(tracks_.data(), tracks_.size() * sizeof(ZbMotionTrack)));
  const ZbMotion header{type_, frameCount_, tracks};
  return static_cast<ZbMotion*>(Block(&header, sizeof header));
}

}  // namespace kit
