// Module 1's section drawer over a kit-made district on the recording device: the current section sees 14
// others (all in resident areas), and each of the 15 sections holds 100 records of one small lit cube, 25 in
// each of the four passes (scaled scenery A, scenery B, scaled static objects, shadows). Against a loop that
// makes the same draw calls for the same records without the section, readiness and per-list logic: the
// difference is the cost of the drawer's walk (visible lists, readiness, per-type tables, node flags).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/stageState.h"
#include "draw_frame.h"
#include "kit/area1_writer.h"
#include "kit/chunk_writer.h"
#include "kit/stage_rig.h"
#include "kit/video_harness.h"

namespace {

// Areas 1 and 5, leaving out the switchable sections 54 and 55.
constexpr s32 kSections[15] = {48, 49, 50, 51, 52, 53, 56, 57, 58, 59, 60, 61, 98, 99, 100};
constexpr s32 kPerPass = 25;
constexpr s32 kEntries = 8192;

Point3 At(s32 s, s32 r) { return {float(r % 5) * 3.0f - 6.0f, float(r / 5) * 3.0f - 6.0f, 40.0f + float(s % 20)}; }

struct Fixture {
  Fixture() : vertices(kit::CubeVertices(0.5f, kCnkVertexNormal)), work(size_t(kEntries) * 32) {
    kit::StageLayersReset();
    polygons.Material(17, 0, 0xFFC08040u).Strips(kCnkStrip, 0, kit::CubeStrips()).End();
    model = std::make_unique<kit::ChunkModelData>(&vertices, &polygons, 0.0f, 0.0f, 0.0f, 0.87f);
    w = std::make_unique<kit::Area1Writer>();
    std::vector<kit::SectionSpec> rows(kArea1Sections);
    for (s32 k = 1; k < 15; ++k) rows[48].visible.push_back(kSections[k]);
    w->SectionTable(rows);
    tree = w->EmptyTree();
    // Loaded trees lie in the image with their models: the drawers follow a model from a tree there only
    // into the image.
    auto* at = static_cast<u8*>(w->Pool().Bytes(model->PlacedSize()));
    tree->model =
        model->Place(host::kNominalImageBase + static_cast<u32>(reinterpret_cast<uintptr_t>(at) - host::kImageBase));
    tree->scale[0] = tree->scale[1] = tree->scale[2] = 1.0f;
    w->ScaledModel(2, tree);
    w->SceneryBModel(2, tree);
    w->StaticType(2, tree);
    w->ShadowType(2, tree);
    for (s32 s : kSections) {
      std::vector<ScaledPlacement> scaled;
      std::vector<PlacementObject> placed;
      for (s32 r = 0; r < kPerPass; ++r) {
        scaled.push_back(kit::Scaled(2, At(s, r)));
        scaled.back().scale = {1.0f, 1.0f, 1.0f};
        PlacementObject p{};
        p.type = 2;
        p.position = At(s, r);
        placed.push_back(p);
      }
      w->SceneryA(s, scaled);
      w->SceneryB(s, placed);
      w->Statics(s, scaled);
      w->Shadows(s, placed);
      points.push_back(placed);
    }
    video.Init();
    kit::StartPlainScreen(work.data(), kEntries);
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.2f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
    stageStateReset();
    area1SelectVariants(0);
    stageSetCallbacks(nullptr, nullptr, w->At<StageSection>(areaLayout::area1Region::kSections), nullptr,
                      kArea1Sections, area1TableBuiltIn().areaSizes, 48);
    stageSetRangeMid(800.0f, 300.0f);
    stageSetRangeFar(1000.0f, 500.0f);
    ViewRecord* view = stageMainView();
    kpInitView(view);
    kpLookAtView(view, 0.0f, 0.0f, 50.0f);
    kpSetView(view);
    stageViewSet(view);
  }
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> model;
  std::unique_ptr<kit::Area1Writer> w;
  ObjectNode* tree = nullptr;
  std::vector<std::vector<PlacementObject>> points;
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

void BM_Area1DrawSections(benchmark::State& state) {
  drawFrame(state, [](Fixture&) { area1DrawSections(); });
}

void Place(const Point3& p, bool scale) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, p.x, p.y, p.z);
  kpRotateXYZ(nullptr, 0, 0, 0);
  if (scale) kpScale(nullptr, 1.0f, 1.0f, 1.0f);
}

void BM_SameDrawCalls(benchmark::State& state) {
  drawFrame(state, [](Fixture& f) {
    const s32 mid = static_cast<s32>(stageWedge(1)->rangeSq);
    const s32 far = static_cast<s32>(stageWedge(2)->rangeSq);
    for (const std::vector<PlacementObject>& records : f.points) {
      kpSet3DControl(0x400);
      for (const PlacementObject& r : records) {
        Place(r.position, true);
        drawObjectCulledScaled(f.tree, mid);
        kpPopMatrix(1);
      }
      for (const PlacementObject& r : records) {
        Place(r.position, false);
        drawObjectCulled(f.tree, far);
        kpPopMatrix(1);
      }
      for (const PlacementObject& r : records) {
        Place(r.position, true);
        kpCnkEasyDrawObject(f.tree);
        kpPopMatrix(1);
      }
      kpSet3DControl(0x2000);
      for (const PlacementObject& r : records) {
        Place(r.position, false);
        kpCnkModDrawObject(f.tree);
        kpPopMatrix(1);
      }
    }
  });
}

BENCHMARK(BM_Area1DrawSections);
BENCHMARK(BM_SameDrawCalls);

}  // namespace

BENCHMARK_MAIN();
