#include "kit/armed_vehicle_writer.h"

#include <cmath>

#include "HOST/base/memory.h"
#include "kit/kind_block_writer.h"

namespace kit {

uint32_t WriteArmedVehicleBlock(int32_t variant, uint32_t slotBase, const ArmedVehicleSpec& spec) {
  KindBlockSpec b;
  b.nodes = 4;
  b.minimum = kind13layout::kBlockMinimum;
  for (int32_t t = 0; t < kKind13Trees; ++t) b.trees.push_back(kind13layout::TreeAt(t));
  for (int32_t p = 0; p < kKind13Parts; ++p) b.trees.push_back(kind13layout::PartAt(p));
  for (int32_t m = 0; m < kKind13BodyMotions; ++m) {
    b.motions.push_back(kind13layout::BodyMotionAt(m));
    b.frames.push_back(spec.bodyFrames[static_cast<size_t>(m)]);
  }
  for (int32_t m = 0; m < kKind13WreckMotions; ++m) {
    b.motions.push_back(kind13layout::WreckMotionAt(m));
    b.frames.push_back(spec.wreckFrames[static_cast<size_t>(m)]);
  }
  for (int32_t p = 0; p < kKind13Parts; ++p) {
    b.motions.push_back(kind13layout::PartMotionAt(p));
    b.frames.push_back(8);
  }
  const uint32_t address = WriteKindBlock(slotBase, b);
  if (variant == 0)
    enemyRelocateKind13(0, slotBase);
  else
    enemyRelocateKind15(0, slotBase);
  return address;
}

EnemyKind13PathPoint* WriteArmedPath(uint32_t at, const std::vector<ArmedPoint>& points) {
  auto* out = ImagePtr<EnemyKind13PathPoint>(at);
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Point3& a = points[i].position;
    const Point3& b = points[(i + 1) % n].position;
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    out[i] = EnemyKind13PathPoint{a, points[i].speed, std::sqrt(dx * dx + dy * dy + dz * dz), points[i].flags, 0};
  }
  return out;
}

}  // namespace kit
