// Draw mode 5: the shadow volume of a closed 32-point shadow model (a 15-sided double pyramid ring: 60
// triangles) lit from the side, built and drawn into the polygon queue's modifier-volume list, against
// drawing the same finished volume, built once beforehand, with kpCnkModDrawModel. Figures are per volume.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/framework/shadow.h"
#include "kit/chunk_writer.h"
#include "kit/chunk_writer_modes.h"
#include "kit/video_harness.h"

namespace {

constexpr int kRing = 15;
constexpr s32 kEntries = 4096;

struct Fixture {
  Fixture() : work(size_t(kEntries) * 32) {
    if (!dvMapMemory()) std::abort();
    // Two rings of 15 points about the y axis at depth 20, an apex above and below: 32 points.
    std::vector<kit::CnkVertex> points;
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < kRing; ++i) {
        const float t = 6.2831853f * float(i) / kRing;
        points.push_back({.x = std::cos(t), .y = r ? -1.0f : 1.0f, .z = 20.0f + std::sin(t)});
      }
    points.push_back({.x = 0, .y = 2, .z = 20});
    points.push_back({.x = 0, .y = -2, .z = 20});
    std::vector<kit::VolumeStrip> strips;
    for (int i = 0; i < kRing; ++i) {
      const u16 a = u16(i), b = u16((i + 1) % kRing);
      strips.push_back({{a, u16(kRing + a), b, u16(kRing + b)}});
      strips.push_back({{30, a, b}});
      strips.push_back({{31, u16(kRing + b), u16(kRing + a)}});
    }
    vertices.Chunk(kCnkVertex, 0, points).End();
    kit::VolumeStrips(polygons, strips);
    polygons.End();
    model = std::make_unique<kit::ChunkModelData>(&vertices, &polygons, 0.0f, 0.0f, 20.0f, 2.0f);

    video.Init();
    kit::StartPlainScreen(work.data(), kEntries);
    const Vector3 light{1.0f, 0.0f, 0.0f};
    zbSetShadowLight(&light, 50.0f);

    // The finished volume, copied out of the work area into a model of its own.
    zbDrawShadowVolume(model->model());
    finishedVertices.assign(ImagePtr(kShadowWorkVertices), ImagePtr(kShadowWorkVertices) + 8 + 24 * 32 + 4);
    u16 size;
    std::memcpy(&size, ImagePtr(kShadowWorkTriangles) + 2, 2);
    triangles = size / 3;
    finishedTriangles.assign(ImagePtr(kShadowWorkTriangles), ImagePtr(kShadowWorkTriangles) + 4 + 2 * size + 2);
    finished = *model->model();
    finished.vertexList = finishedVertices.data();
    finished.polygonList = finishedTriangles.data();
  }
  std::vector<u8> work;
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> model;
  kit::RecordingVideo video;
  std::vector<u8> finishedVertices, finishedTriangles;
  ChunkModel finished{};
  u32 triangles = 0;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

template <bool Build>
void draw(benchmark::State& state) {
  Fixture& f = fixture();
  u32 queued = 0;
  for (auto _ : state) {
    kpQueueReset();
    if (Build)
      zbDrawShadowVolume(f.model->model());
    else
      kpCnkModDrawModel(&f.finished);
    queued = kpQueueVertexCount();
    benchmark::ClobberMemory();
  }
  state.counters["queued vertices"] = double(queued);
  state.counters["volume triangles"] = double(f.triangles);
  state.SetItemsProcessed(state.iterations());
}

void BM_ShadowVolume(benchmark::State& state) { draw<true>(state); }
void BM_FinishedVolume(benchmark::State& state) { draw<false>(state); }
BENCHMARK(BM_ShadowVolume);
BENCHMARK(BM_FinishedVolume);

}  // namespace

BENCHMARK_MAIN();
