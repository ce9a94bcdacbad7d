// Queueing 20,000 textured triangles a frame (one strip each, one shared state) and flushing them to the
// recording device, against copying the same vertex bytes with memcpy. The frame pacing runs on a clock
// that only moves when slept on, so the figures are the queue's and the flush's own work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FRAMEWORK/video.h"
#include "HOST/clock/clock.h"
#include "HOST/d3d9/recording.h"
#include "KAPPO/kpFlush.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

constexpr int kTriangles = 20000;

struct Rig {
  Rig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    host::SetClock(&clock);
    kpInitMatrix(stack, 32, 0);
    kit::RemoveSetupFile();
    video = std::make_unique<kit::RecordingVideo>();
    const s32 mode[3] = {49, 0, 2};
    kpInitScreen(mode);
    kpInitPolygonQueue(250000, 150000, -100000, 100000, 50000);
    texture = GetVideo()->CreateTexture(64, 64, 6, 1);
    kpCurrentRenderState()->texture = texture;
    for (int i = 0; i < kTriangles * 3; ++i) {
      const float x = static_cast<float>(i % 1280), y = static_cast<float>((i * 7) % 720);
      vertices.push_back(QueueVertex{x, y, 20.0f, 0.05f, 0.25f, 0.75f, 0xFFFFFFFFu, 0});
    }
  }
  host::ManualClock clock;
  kit::TempDir data;
  Matrix44 stack[32];
  std::unique_ptr<kit::RecordingVideo> video;
  IDirect3DTexture9* texture = nullptr;
  std::vector<QueueVertex> vertices;
};

Rig& rig() {
  static Rig r;
  return r;
}

void QueueTriangles(const std::vector<QueueVertex>& v) {
  for (int t = 0; t < kTriangles; ++t) {
    kpQueueBegin(1, 1, 0);
    kpQueueVertex(&v[3 * t]);
    kpQueueVertex(&v[3 * t + 1]);
    kpQueueVertex(&v[3 * t + 2]);
    kpQueueEnd();
  }
}

void BM_QueueAndFlush(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    QueueTriangles(r.vertices);
    kpFlushFrame();
    state.PauseTiming();
    r.video->device()->ClearRecords();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_QueueAndFlush)->Unit(benchmark::kMicrosecond);

// The queue alone: the lists are emptied without drawing.
void BM_QueueOnly(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    QueueTriangles(r.vertices);
    benchmark::ClobberMemory();
    kpQueueReset();
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_QueueOnly)->Unit(benchmark::kMicrosecond);

void BM_MemcpyVertexBytes(benchmark::State& state) {
  Rig& r = rig();
  std::vector<QueueVertex> out(r.vertices.size());
  for (auto _ : state) {
    std::memcpy(out.data(), r.vertices.data(), r.vertices.size() * sizeof(QueueVertex));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_MemcpyVertexBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
