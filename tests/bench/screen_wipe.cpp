// One exec and display of a covering grid wipe (4,000 distance tests, the alpha ramp and 361 four-vertex
// strips) into the real polygon queue over the recording device, against queueing the same 361 strips,
// prepared beforehand, with a plain loop of kpDrawPolygon2D calls. The difference is the wipe's own work:
// the sweep along its path, the brush and the ramp.
#include <benchmark/benchmark.h>

#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/stageplay/screenWipe.h"
#include "kit/video_harness.h"

namespace {

constexpr s32 kCells = (kWipeGridSize - 1) * (kWipeGridSize - 1);

struct Fixture {
  Fixture() {
    video.Init();
    kpInitPolygonQueue(10000, 0, -10000, 0, 0);
    kpInitMatrix(stack, 32, 0);
    kpUnitMatrix(nullptr);
    kpInitRenderState(nullptr);
    const ScreenRecord screen{100.0f, 640.0f, 480.0f, 320.0f, 240.0f};
    kpSetScreenUnscaled(&screen);
    kpSetAspect(1.0f, 1.0f);
    screenWipeStart(&wipe.task, 1);
    screenWipeExec(&wipe.task);
    const WipeVertex* g = screenWipeGrid();
    for (s32 i = 0; i + 1 < kWipeGridSize; ++i)
      for (s32 j = 0; j + 1 < kWipeGridSize; ++j) {
        const WipeVertex* a = &g[i * kWipeGridSize + j];
        const WipeVertex* b = a + kWipeGridSize;
        cells.push_back({Vertex2D{a[0].x, a[0].y, 10.0f, a[0].colour}, Vertex2D{b[0].x, b[0].y, 10.0f, b[0].colour},
                         Vertex2D{a[1].x, a[1].y, 10.0f, a[1].colour}, Vertex2D{b[1].x, b[1].y, 10.0f, b[1].colour}});
      }
  }
  struct Cell {
    Vertex2D v[4];
  };
  kit::RecordingVideo video;
  Matrix44 stack[32];
  WipeTask wipe{};
  std::vector<Cell> cells;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state) {
  state.counters["ns_per_cell"] = benchmark::Counter(double(state.iterations()) * kCells,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["queued vertices"] = double(kpQueueVertexCount());
}

void BM_WipeExecAndDisplay(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    kpQueueReset();
    // Kept covering: the clock runs on along the path and wraps at its end.
    f.wipe.state = 3;
    state.ResumeTiming();
    screenWipeExec(&f.wipe.task);
    screenWipeDisplay(&f.wipe.task);
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_QueuePreparedCells(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    kpQueueReset();
    state.ResumeTiming();
    for (const Fixture::Cell& c : f.cells) kpDrawPolygon2D(c.v, 4, 1);
    benchmark::ClobberMemory();
  }
  Report(state);
}

BENCHMARK(BM_WipeExecAndDisplay);
BENCHMARK(BM_QueuePreparedCells);

}  // namespace

BENCHMARK_MAIN();
