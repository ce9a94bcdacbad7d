// Simple-mode drawing of a lit 5,000-triangle model (a 50 x 50 grid of 2,601 vertices in 50 strips, all
// visible and front-facing) against kpCalcPoints over the same vertex positions.
#include <benchmark/benchmark.h>

#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "kit/chunk_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr u32 kColumns = 50, kRows = 50;
// A row of n quads has n + 1 corners, so this is 51 x 51 = 2,601, the divisor for all three
// timings below.
constexpr u32 kVertices = (kColumns + 1) * (kRows + 1);

kit::PolygonListWriter gridPolygons() {
  kit::PolygonListWriter w;
  w.Material(17, 0, 0xFFC08040u).Strips(kCnkStrip, 0, kit::GridStrips(kColumns, kRows)).End();
  return w;
}

// Members are built in declaration order. The model takes the addresses of the two writers, so it
// must stay declared after them, whatever order the initialiser list shows.
struct Fixture {
  Fixture()
      : vertices(kit::GridVertices(kColumns, kRows, 40.0f, 0.0f)),
        polygons(gridPolygons()),
        model(&vertices, &polygons, 0.0f, 0.0f, 0.0f, 60.0f) {
    // The mapping comes before anything that uses an image address, such as the one given to
    // kpInitVertexBuffer.
    dvMapMemory();
    video.Init();
    kpInitPolygonQueue(250000, 150000, -100000, 100000, 50000);
    kpInitVertexBuffer(ImagePtr(0x20E00000u), 3413);
    kpInitRenderState(nullptr);
    kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkSimpleSetLightIntensity(1.0f, 0.2f);
    kpCnkSimpleSetLight(0.3f, -0.4f, 0.866f);
    kpResetMatrixStack();
    // This matrix stays current after construction, and none of the benchmarks changes it, so they
    // all transform through the same shift and tilt.
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, 0.0f, 100.0f);
    kpRotateXYZ(nullptr, 0x0400, 0x0300, 0x0100);
    const std::vector<u32>& w = vertices.words();
    for (u32 i = 0; i < kVertices; ++i) {
      // Two leading words are skipped and each vertex takes six, so vertex 1 starts at word 8.
      // Only the position at the head of each vertex is copied.
      const u32* p = w.data() + 2 + i * 6;
      Point3 q;
      __builtin_memcpy(&q, p, sizeof q);
      points.push_back(q);
    }
    out.resize(points.size());
  }
  kit::RecordingVideo video;
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  kit::ChunkModelData model;
  std::vector<Point3> points, out;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_SimpleDrawModel(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // Without the reset, each pass would add its polygons to those of the pass before.
    kpQueueReset();
    benchmark::DoNotOptimize(kpCnkSimpleDrawModel(f.model.model()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  // The inverted rate is elapsed seconds over vertices: 1,000 passes in 0.05202 s give 0.05202 /
  // 2,601,000, or 20 ns.
  state.counters["ns_per_vertex"] = benchmark::Counter(double(kVertices) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SimpleDrawModel);

// The vertex pass alone: transform, projection and light into the work buffer.
void BM_SimpleVertexPass(benchmark::State& state) {
  Fixture& f = fixture();
  // The polygon list is cleared on a local copy, because the other draw benchmark needs the shared
  // model whole.
  ChunkModel vertexOnly = *f.model.model();
  vertexOnly.polygonList = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kpCnkSimpleDrawModel(&vertexOnly));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  state.counters["ns_per_vertex"] = benchmark::Counter(double(kVertices) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SimpleVertexPass);

void BM_kpCalcPointsSameVertices(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    kpCalcPoints(nullptr, f.points.data(), f.out.data(), s32(f.points.size()));
    benchmark::DoNotOptimize(f.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  state.counters["ns_per_vertex"] = benchmark::Counter(double(kVertices) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_kpCalcPointsSameVertices);

}  // namespace

BENCHMARK_MAIN();
