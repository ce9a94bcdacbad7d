// The stage's per-object tests and the warp-gate match. BM_WedgeAndDistance runs 10,000 object points
// through viewInMid and stageDistToPlayerSq; BM_WedgeAndDistanceInline does the same arithmetic written
// in place (the floor the calls are measured against). BM_WarpMatchAll matches 10 movers against 20 gates;
// BM_WarpTrianglesDirect calls the two triangle tests on the same pairs.
#include <benchmark/benchmark.h>

#include <vector>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"

namespace {

constexpr int kPoints = 10000;

// Lays a 100 by 100 grid in x and z, 7 apart and reaching from -350 to 343, with y cycling through
// 0 to 6. The integer division i / 100 picks the row, so point 5050 is {0, 3, 0} and the last one
// is {343, 3, 343}.
std::vector<Point3> Points() {
  std::vector<Point3> points(kPoints);
  for (int i = 0; i < kPoints; ++i)
    points[i] = {float(i % 100) * 7.0f - 350.0f, float(i % 7), float(i / 100) * 7.0f - 350.0f};
  return points;
}

void SetView() {
  stageSetViewMid(0x1000, 20.0f);
  ViewRecord view{};
  view.position = {0, 10, 0};
  view.direction = {0.6f, -0.1f, 0.79f};
  view.angle = 0x2000;
  stageViewSet(&view);
  const Point3 player{3, 0, 4};
  stageSetPlayerPoint(&player);
}

void BM_WedgeAndDistance(benchmark::State& state) {
  const std::vector<Point3> points = Points();
  SetView();
  for (auto _ : state) {
    s32 in = 0;
    float sum = 0.0f;
    for (const Point3& p : points) {
      in += viewInMid(&p);
      sum += stageDistToPlayerSq(&p);
    }
    benchmark::DoNotOptimize(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WedgeAndDistance);

void BM_WedgeAndDistanceInline(benchmark::State& state) {
  const std::vector<Point3> points = Points();
  SetView();
  const StageWedge w = *stageWedge(1);
  const Point3 player = *stagePlayerPoint();
  // Repeats the y of the direction given in SetView, so the two must change together. At -0.1 it
  // lies between the limits below, which sends each point through the side tests.
  const float dy = -0.1f;
  for (auto _ : state) {
    s32 in = 0;
    float sum = 0.0f;
    for (const Point3& p : points) {
      if (dy < -0.4f || dy > 0.3f) {
        ++in;
      } else {
        const float dx = p.x - w.apex.x, dz = p.z - w.apex.z;
        // Cross products in the xz plane, one for each side of the wedge. A point counts only when
        // both are strictly negative, so one lying on a side, or at the apex where both are zero,
        // is outside.
        const float s1 = w.side1.z * dx - w.side1.x * dz;
        const float s2 = w.side2.x * dz - w.side2.z * dx;
        in += s1 < 0.0f && s2 < 0.0f;
      }
      // Squared distance, with no root taken: from the player at {3, 0, 4}, point {0, 3, 0} adds 9
      // + 9 + 16 = 34.
      const float x = p.x - player.x, y = p.y - player.y, z = p.z - player.z;
      sum += x * x + y * y + z * z;
    }
    benchmark::DoNotOptimize(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WedgeAndDistanceInline);

// Twenty gates side by side along x, each 10 wide in the plane z = 0 facing +z; the movers cross the last.
std::vector<WarpGate> Gates() {
  std::vector<WarpGate> gates(kWarpGateMax);
  for (int g = 0; g < kWarpGateMax; ++g) {
    // A step of 12 with a width of 10 leaves a gap of 2 between neighbours; gate 19 spans x from
    // 228 to 238.
    const float x = float(g) * 12.0f;
    WarpGate& w = gates[g];
    w.box = {{x, 0, -1}, {x + 10, 10, 1}};
    // The corner order matters: 0-1-2 and 1-2-3 are the two triangles tested later, and they share
    // the diagonal from corner 1 to corner 2.
    w.corner[0] = {x, 0, 0};
    w.corner[1] = {x + 10, 0, 0};
    w.corner[2] = {x, 10, 0};
    w.corner[3] = {x + 10, 10, 0};
    w.normal = {0, 0, 1};
    w.offset = {0, 5, 0};
  }
  return gates;
}

struct WarpFixture {
  WarpFixture() {
    dvMapMemory();
    blockPoolInit();
    taskInit();
    for (int m = 0; m < kWarpMoverMax; ++m) {
      // Register passes the same numbers, 300 + m, with its movers, so both places must stay in
      // step.
      TaskRecord* t = taskCreate(nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 300 + m, 0);
      taskAttachWork(t, 0, -1);
    }
  }
  void Register() {
    warpGateFrameReset();
    for (const WarpGate& g : gates) warpGateRegister(&g);
    for (int m = 0; m < kWarpMoverMax; ++m) {
      // Movers start at x = 229 and step by 0.5, so the tenth is at 233.5, still within the last
      // gate. Each goes from z = 1 to z = -1, against the gate's normal.
      const float x = float(kWarpGateMax - 1) * 12.0f + 1.0f + float(m) * 0.5f;
      const Point3 from{x, 5, 1}, to{x, 5, -1};
      warpGateMoverRegister(&from, &to, &out[m], 300 + m);
    }
  }
  std::vector<WarpGate> gates = Gates();
  const WarpGate* out[kWarpMoverMax] = {};
};

// Built on the first call and then shared, so the memory mapping and task setup run once however
// often the benchmarks are entered.
WarpFixture& Fix() {
  static WarpFixture f;
  return f;
}

void BM_WarpMatchAll(benchmark::State& state) {
  WarpFixture& f = Fix();
  f.Register();
  for (auto _ : state) {
    warpGateMatchAll();
    benchmark::DoNotOptimize(f.out[0]);
    state.PauseTiming();
    f.Register();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WarpMatchAll);

void BM_WarpTrianglesDirect(benchmark::State& state) {
  WarpFixture& f = Fix();
  f.Register();
  for (auto _ : state) {
    s32 hits = 0;
    for (int m = 0; m < warpMoverCount(); ++m) {
      const WarpMover* mover = warpMover(m);
      for (const WarpGate& g : f.gates) {
        const PlaneRecord a{g.corner[0], g.normal}, b{g.corner[1], g.normal};
        // Mover 0 crosses at x = 229, y = 5, inside the first triangle of gate 19; mover 9, at x =
        // 233.5, is past the diagonal and needs the second.
        if (warpGateTriangleTest(mover, &a, &g.corner[0], &g.corner[1], &g.corner[2]) ||
            warpGateTriangleTest(mover, &b, &g.corner[1], &g.corner[2], &g.corner[3])) {
          ++hits;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_WarpTrianglesDirect);

}  // namespace

BENCHMARK_MAIN();
