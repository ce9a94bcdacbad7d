// Module 5's display entry over a kit-made district on the recording device: the current section sees 19
// others, and each of the 20 sections holds 50 static records of one small lit cube. Against a loop that
// makes the same culled draw calls for the same records without the section and visibility logic: the
// difference is the cost of the module's walk (visible lists, per-type tables, the loaded-data checks).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/stages/areas/area5.h"
#include "SRCGAME/stages/stageState.h"
#include "draw_frame.h"
#include "kit/chunk_writer.h"
#include "kit/district_writer.h"
#include "kit/stage_rig.h"
#include "kit/video_harness.h"

namespace {

constexpr s32 kSections = 20;
constexpr s32 kRecords = 50;
constexpr s32 kEntries = 4096;

struct Fixture {
  Fixture() : vertices(kit::CubeVertices(0.5f, kCnkVertexNormal)), work(size_t(kEntries) * 32) {
    kit::StageLayersReset();
    polygons.Material(17, 0, 0xFFC08040u).Strips(kCnkStrip, 0, kit::CubeStrips()).End();
    model = std::make_unique<kit::ChunkModelData>(&vertices, &polygons, 0.0f, 0.0f, 0.0f, 0.87f);
    district = std::make_unique<kit::DistrictWriter>(5);
    std::vector<kit::SectionSpec> rows(kSections);
    for (s32 s = 0; s < kSections; ++s) rows[0].visible.push_back(s);
    district->SectionTable(rows);
    tree = district->EmptyTree();
    // Loaded trees lie in the image with their models: the drawers follow a model from a tree there only
    // into the image.
    auto* at = static_cast<u8*>(district->Pool().Bytes(model->PlacedSize()));
    tree->model =
        model->Place(host::kNominalImageBase + static_cast<u32>(reinterpret_cast<uintptr_t>(at) - host::kImageBase));
    tree->scale[0] = tree->scale[1] = tree->scale[2] = 1.0f;
    district->StaticType(0, 0, tree);
    for (s32 s = 0; s < kSections; ++s) {
      std::vector<PlacementObject> list;
      for (s32 r = 0; r < kRecords; ++r)
        list.push_back(kit::Plain(0, {float(r % 10) * 3.0f - 15.0f, float(r / 10) * 3.0f - 7.5f, 40.0f + s}));
      records.push_back(district->StaticPlain(0, s, list));
    }
    s32* sizes = district->At<s32>(areaLayout::kAreaSizes);
    sizes[0] = kArea5Sections;
    video.Init();
    kit::StartPlainScreen(work.data(), kEntries);
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.2f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
    stageStateReset();
    stageSetCallbacks(nullptr, nullptr, district->At<StageSection>(areaLayout::kSections), nullptr, kArea5Sections,
                      sizes, 0);
  }
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> model;
  std::unique_ptr<kit::DistrictWriter> district;
  ObjectNode* tree = nullptr;
  std::vector<PlacementObject*> records;
  std::vector<u8> work;
  kit::RecordingVideo video;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

template <typename Draw>
void drawFrame(benchmark::State& state, Draw draw) {
  benchDrawFrame(state, fixture(), draw);
}

void BM_Area5Display(benchmark::State& state) {
  drawFrame(state, [](Fixture&) { areaDisp5(nullptr); });
}

void BM_SameCulledCalls(benchmark::State& state) {
  drawFrame(state, [](Fixture& f) {
    kpSet3DControl(0x400);
    for (PlacementObject* list : f.records)
      for (s32 r = 0; r < kRecords; ++r) {
        const PlacementObject& o = list[r];
        kpPushMatrix(nullptr);
        kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
        kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
        drawObjectCulled(f.tree, 3000);
        kpPopMatrix(1);
      }
  });
}

BENCHMARK(BM_Area5Display);
BENCHMARK(BM_SameCulledCalls);

}  // namespace

BENCHMARK_MAIN();
