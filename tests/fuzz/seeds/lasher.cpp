// Seeds of the lasher's jump spots: lists written into the image and taken as console blocks.
#include <utility>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyKind21.h"
#include "common/console_block.h"
#include "common/fuzz_support.h"
#include "seeds/seeds.h"

namespace {

constexpr u32 kSpotsAt = 0x20400000;

// The spots (each with its landing points), then the end spot, then every landing point.
fuzz::Bytes SpotsInput(const Point3& lasher, const std::vector<std::pair<EnemyJumpSpot, std::vector<Point3>>>& spots) {
  auto* list = ImagePtr<EnemyJumpSpot>(kSpotsAt);
  auto* points = reinterpret_cast<Point3*>(list + spots.size() + 1);
  size_t n = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    list[i] = spots[i].first;
    list[i].count = static_cast<s32>(spots[i].second.size());
    list[i].points = static_cast<u32>(reinterpret_cast<uintptr_t>(points + n));
    for (const Point3& p : spots[i].second) points[n++] = p;
  }
  list[spots.size()] = EnemyJumpSpot{};
  const size_t bytes = sizeof(EnemyJumpSpot) * (spots.size() + 1) + sizeof(Point3) * n;
  fuzz::FuzzInputWriter w;
  w.Float(lasher.x).Float(lasher.y).Float(lasher.z);
  return w.Rest(fuzz::ConsoleBlockOf(list, bytes)).bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(jump_spots) {
  fuzz::MapImage();
  const EnemyJumpSpot far{{500, 0, 500}, 5.0f, 0, 0};
  const EnemyJumpSpot here{{50, 0, 50}, 10.0f, 0, 0};
  out.Add("second-spot-three-points",
          SpotsInput({50, 0, 50}, {{far, {{0, 0, 0}}}, {here, {{60, 0, 50}, {70, 0, 50}, {130, 20, 50}}}}));
  out.Add("none-in-reach", SpotsInput({0, 0, 0}, {{far, {{0, 0, 0}}}, {here, {{60, 0, 50}}}}));
  out.Add("straight-up", SpotsInput({50, 0, 50}, {{here, {{50, 30, 50}}}}));
}
