// A guiding frame of the route guide on a 120-point kit route (a 12 x 10 grid, the player in the far
// corner from the marked point): the frame that searches anew, then a frame on the path; against one
// plain pass of the zone test over the same 120 points, in the same run.
#include <benchmark/benchmark.h>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/routeGuide.h"
#include "kit/route_guide_writer.h"

namespace {

constexpr s32 kColumns = 12, kRows = 10;

struct Fixture {
  CharaRecord* player = nullptr;
  RouteGuideTask* guide = nullptr;
  RoutePoint* points = nullptr;
  Fixture() {
    dvMapMemory();
    blockPoolInit();
    taskInit();
    player = reinterpret_cast<CharaRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
    guide = reinterpret_cast<RouteGuideTask*>(routeGuideStart(nullptr));
    kit::RouteSpec spec;
    for (s32 j = 0; j < kRows; ++j)
      for (s32 i = 0; i < kColumns; ++i) {
        kit::RoutePointSpec p{kit::SquarePoint(100.0f * i, 100.0f * j, 50.0f), {}};
        const s32 n = j * kColumns + i;
        if (i > 0) p.neighbours.push_back({n - 1, 100.0f});
        if (i + 1 < kColumns) p.neighbours.push_back({n + 1, 100.0f});
        if (j > 0) p.neighbours.push_back({n - kColumns, 100.0f});
        if (j + 1 < kRows) p.neighbours.push_back({n + kColumns, 100.0f});
        spec.points.push_back(p);
      }
    spec.marks.push_back({kit::ZoneMark(0, -30.0f, 0.0f, 10.0f), {}});
    static kit::ImageArena arena(0x20F00000u, 0x20F80000u);
    routeGuideSetRoute(kit::PlaceRouteGuide(arena, spec));
    points = guide->points;
    player->position = {100.0f * (kColumns - 1), 0.0f, 100.0f * (kRows - 1)};
    guide->flags = kRouteGuideGuiding;
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_GuidingFrameWithSearch(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    routeGuidePathPosition = -1;
    f.guide->phaseFrames = 0;
    routeGuideReportTarget(1, 2, 1.0f);
    routeGuideExec(&f.guide->task);  // a new search
    routeGuideReportTarget(1, 2, 1.0f);
    routeGuideExec(&f.guide->task);  // a frame on the path
    benchmark::DoNotOptimize(routeGuidePath[0]);
  }
  if (routeGuidePath[0] != 0) state.SkipWithError("the search did not reach the mark");
}
BENCHMARK(BM_GuidingFrameWithSearch);

void BM_ZonePass(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    s32 inside = 0;
    for (s32 i = 0; i < kColumns * kRows; ++i) inside += routeZoneTest(&f.player->position, f.points[i].zone) ? 1 : 0;
    benchmark::DoNotOptimize(inside);
  }
}
BENCHMARK(BM_ZonePass);

}  // namespace

BENCHMARK_MAIN();
