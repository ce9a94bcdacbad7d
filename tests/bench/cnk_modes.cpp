// One chunk model of 5,000 lit triangles (a 50 x 50 grid of quads in 50 strips, wholly beyond the near
// plane and facing the viewer) drawn in Simple, Easy and Tiny mode into the polygon queue over the
// recording device. Compare Easy and Tiny against Simple.
#include <benchmark/benchmark.h>

#include <vector>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "kit/chunk_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr u32 kColumns = 50, kRows = 50;  // 2 triangles a quad: 5,000
constexpr s32 kEntries = 4096;

struct Fixture {
  Fixture()
      : vertices(kit::GridVertices(kColumns, kRows, 20.0f, 40.0f)),
        model(&vertices, &polygons),
        work(size_t(kEntries) * 32) {
    polygons.Material(17, 0, 0xFFC08040u).Strips(kCnkStrip, 0, kit::GridStrips(kColumns, kRows)).End();
    model = kit::ChunkModelData(&vertices, &polygons);
    video.Init();
    kit::StartPlainScreen(work.data(), kEntries);
    kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkSimpleSetLightIntensity(1.0f, 0.0f);
    kpCnkSimpleSetLight(0.0f, 0.0f, 1.0f);
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.0f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
    kpCnkTinySetLightColor(0xFFFFFFFFu, 0xFF404040u);
    kpCnkTinySetLightIntensity(1.0f, 0.0f);
    kpCnkTinySetLight(0.0f, 0.0f, 1.0f);
  }
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  kit::ChunkModelData model;
  std::vector<u8> work;
  kit::RecordingVideo video;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

template <s32 (*Draw)(ChunkModel*)>
void drawMode(benchmark::State& state) {
  Fixture& f = fixture();
  u32 queued = 0;
  for (auto _ : state) {
    kpQueueReset();
    Draw(f.model.model());
    queued = kpQueueVertexCount();
    benchmark::ClobberMemory();
  }
  state.counters["queued vertices"] = double(queued);
  state.SetItemsProcessed(state.iterations() * 2 * kColumns * kRows);
}

void BM_Simple(benchmark::State& state) { drawMode<kpCnkSimpleDrawModel>(state); }
void BM_Easy(benchmark::State& state) { drawMode<kpCnkEasyDrawModel>(state); }
void BM_Tiny(benchmark::State& state) { drawMode<kpCnkTinyDrawModel>(state); }
BENCHMARK(BM_Simple);
BENCHMARK(BM_Easy);
BENCHMARK(BM_Tiny);

}  // namespace

BENCHMARK_MAIN();
