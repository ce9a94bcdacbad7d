// A tree of 40 nodes (a root, 3 children, 12 grandchildren under each), each carrying a small lit cube,
// all in view, drawn into the polygon queue over the recording device by the culled Easy drawer and by
// the library's own Easy tree walk. Compare the culled walk against kpCnkEasyDrawObject: the difference
// is the cost of the per-node cull.
#include <benchmark/benchmark.h>

#include <vector>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/framework/cameraZone.h"
#include "kit/chunk_writer.h"
#include "kit/video_harness.h"

namespace {

// 1 root + 3 children + 3 x 12 grandchildren = 40.
constexpr s32 kNodes = 40;
constexpr s32 kEntries = 64;

ObjectNode makeNode(ChunkModel* model, float x, float y, float z) {
  // Value initialisation leaves the links null and the other angles zero. The scales must then be
  // set, as zero would shrink the cube to a point.
  ObjectNode n{};
  n.model = model;
  n.position[0] = x;
  n.position[1] = y;
  n.position[2] = z;
  n.angle[1] = 0x0800;
  n.scale[0] = n.scale[1] = n.scale[2] = 1.0f;
  return n;
}

struct Fixture {
  Fixture() : vertices(kit::CubeVertices(0.5f, kCnkVertexNormal)), work(size_t(kEntries) * 32) {
    polygons.Material(17, 0, 0xFFC08040u).Strips(kCnkStrip, 0, kit::CubeStrips()).End();
    model = std::make_unique<kit::ChunkModelData>(&vertices, &polygons, 0.0f, 0.0f, 0.0f, 0.87f);
    nodes.reserve(kNodes);
    nodes.push_back(makeNode(model->model(), 0.0f, 0.0f, 60.0f));
    for (s32 c = 0; c < 3; ++c) nodes.push_back(makeNode(model->model(), float(c - 1) * 8.0f, 0.0f, 0.0f));
    // Grandchildren stand in four columns and three rows round their parent. For g = 7, x = 3 x
    // 1.5 - 2.25 = 2.25 and y = 1 x 1.5 - 1.5 = 0.
    for (s32 c = 0; c < 3; ++c)
      for (s32 g = 0; g < 12; ++g)
        nodes.push_back(makeNode(model->model(), float(g % 4) * 1.5f - 2.25f, float(g / 4) * 1.5f - 1.5f, 2.0f));
    // The links are raw addresses of vector elements, so they are made only after the last
    // push_back, and the vector must not grow after this.
    nodes[0].child = &nodes[1];
    for (s32 c = 0; c < 3; ++c) {
      ObjectNode& child = nodes[1 + c];
      if (c < 2) child.sibling = &nodes[2 + c];
      // Grandchildren follow the root and the three children, 12 to a parent: child 1 owns nodes
      // 16 to 27.
      ObjectNode* first = &nodes[4 + c * 12];
      child.child = first;
      // Stops at the eleventh, so that the twelfth keeps its null sibling and ends the chain.
      for (s32 g = 0; g < 11; ++g) first[g].sibling = &first[g + 1];
    }
    video.Init();
    kit::StartPlainScreen(work.data(), kEntries);
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.2f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
  }
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> model;
  std::vector<ObjectNode> nodes;
  std::vector<u8> work;
  kit::RecordingVideo video;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

template <typename Draw>
void drawTree(benchmark::State& state, Draw draw) {
  Fixture& f = fixture();
  u32 queued = 0;
  for (auto _ : state) {
    // The queue is emptied inside the timed loop, so both drawers carry the same cost for it and
    // the last count covers one tree only.
    kpQueueReset();
    draw(&f.nodes[0]);
    queued = kpQueueVertexCount();
    benchmark::ClobberMemory();
  }
  state.counters["queued vertices"] = double(queued);
  state.counters["ns_per_node"] = benchmark::Counter(double(state.iterations()) * kNodes,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_EasyDrawObject(benchmark::State& state) {
  // The lambdas give both drawers the same one-argument form, so drawTree can time them with
  // identical code around the call.
  drawTree(state, [](ObjectNode* n) { kpCnkEasyDrawObject(n); });
}
void BM_DrawObjectCulled(benchmark::State& state) {
  drawTree(state, [](ObjectNode* n) { drawObjectCulled(n, 0); });
}
BENCHMARK(BM_EasyDrawObject);
BENCHMARK(BM_DrawObjectCulled);

}  // namespace

BENCHMARK_MAIN();
