// 64 enemy records on a 60-box kit map (10 x 6) while their target crosses the map for 300 frames: each
// record-frame finds its own box and takes the route step toward the target (a plan each time the target
// changes box). The baseline runs the same box comparisons over the same points (the record's and the
// target's) with a plain loop, so the difference is the map lookup's and the route search's own work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "kit/enemy_writer.h"

namespace {

constexpr s32 kRecords = 64;
constexpr s32 kFrames = 300;
constexpr u32 kMapAt = 0x20400000;

struct Fixture {
  Fixture() {
    dvMapMemory();
    map = kit::WriteEnemyBoxMap(kMapAt, kit::EnemyBoxGrid(10, 6, 10.0f));
    enemyBoxMapSet(map);
    std::srand(7);
    for (s32 i = 0; i < kRecords; ++i) {
      EnemyRecord& r = records[i];
      r.routeRing = r.routeCursor = enemyRouteRingAlloc();
      r.position = map->boxes[std::rand() % map->count].centre;
    }
    // The target runs along a zigzag over the whole map.
    for (s32 f = 0; f < kFrames; ++f) {
      const float t = static_cast<float>(f) / kFrames;
      targets.push_back({t * 99.0f, 0.0f, (f / 30 % 2 ? 1.0f - (f % 30) / 30.0f : (f % 30) / 30.0f) * 59.0f});
    }
  }
  void Reset() {
    for (EnemyRecord& r : records) {
      r.routeCursor = r.routeRing;
      r.routeRing->box = -1;
      r.routeRing->flag = 0;
      r.lastTargetBox = -1;
    }
  }
  const BoxMap* map = nullptr;
  EnemyRecord records[kRecords] = {};
  std::vector<Point3> targets;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state) {
  state.counters["ns_per_record_frame"] = benchmark::Counter(double(state.iterations()) * kRecords * kFrames,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RouteStep(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f.Reset();
    for (const Point3& target : f.targets)
      for (EnemyRecord& r : f.records) {
        r.targetPoint = &target;
        r.boxIndex = enemyBoxMapFind(enemyBoxMap, &r.position);
        benchmark::DoNotOptimize(enemyRouteToTarget(&r));
      }
  }
  Report(state);
}
BENCHMARK(BM_RouteStep);

s32 PlainFind(const EnemyBox* boxes, s32 count, const Point3& p) {
  for (s32 i = 0; i < count; ++i) {
    const EnemyBox& b = boxes[i];
    if (b.min.x <= p.x && p.x < b.max.x && b.min.y <= p.y && p.y < b.max.y && b.min.z <= p.z && p.z < b.max.z) return i;
  }
  return -1;
}

void BM_PlainBoxLoop(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    for (const Point3& target : f.targets)
      for (EnemyRecord& r : f.records) {
        benchmark::DoNotOptimize(PlainFind(f.map->boxes, f.map->count, r.position));
        benchmark::DoNotOptimize(PlainFind(f.map->boxes, f.map->count, target));
      }
  }
  Report(state);
}
BENCHMARK(BM_PlainBoxLoop);

}  // namespace

BENCHMARK_MAIN();
