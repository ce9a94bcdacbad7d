// The draw benchmarks' timing loop: one frame's draw calls into an emptied polygon queue per iteration,
// with the vertices queued (the same for the code and its baseline) and the time per frame as counters.
#pragma once

#include <benchmark/benchmark.h>

#include "KAPPO/kpQueue.h"

template <typename Fixture, typename Draw>
void benchDrawFrame(benchmark::State& state, Fixture& f, Draw draw) {
  u32 queued = 0;
  for (auto _ : state) {
    kpQueueReset();
    draw(f);
    queued = kpQueueVertexCount();
    benchmark::ClobberMemory();
  }
  state.counters["queued vertices"] = double(queued);
  state.counters["us_per_frame"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}
