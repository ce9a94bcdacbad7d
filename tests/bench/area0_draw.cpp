// Module 0's section drawer over a kit-made district on the recording device: the current section sees 11
// others (all in resident areas), and each of the 12 sections holds 100 records of one small lit cube, 25 in
// each of the four passes (scenery A, scenery B, static objects, shadows). Against a loop that makes the same
// draw calls for the same records without the section, readiness and per-list logic: the difference is the
// cost of the drawer's walk (visible lists, readiness, per-model tables, wedge tests, node flags).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkModifier.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/stages/areas/area0.h"
#include "SRCGAME/stages/stageState.h"
#include "draw_frame.h"
#include "kit/chunk_writer.h"
#include "kit/stage_rig.h"
#include "kit/streamed_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr s32 kSections[12] = {0, 1, 2, 3, 4, 51, 52, 53, 54, 55, 56, 57};
constexpr s32 kPerPass = 25;
constexpr s32 kEntries = 8192;

Point3 At(s32 s, s32 r) { return {float(r % 5) * 3.0f - 6.0f, float(r / 5) * 3.0f - 6.0f, 40.0f + float(s % 20)}; }

struct Fixture {
  Fixture() : vertices(kit::CubeVertices(0.5f, kCnkVertexNormal)), work(size_t(kEntries) * 32) {
    kit::StageLayersReset();
    polygons.Material(17, 0, 0xFFC08040u).Strips(kCnkStrip, 0, kit::CubeStrips()).End();
    model = std::make_unique<kit::ChunkModelData>(&vertices, &polygons, 0.0f, 0.0f, 0.0f, 0.87f);
    w = std::make_unique<kit::StreamedWriter>(kArea0Sections);
    std::vector<kit::SectionSpec> rows(kArea0Sections);
    for (s32 k = 1; k < 12; ++k) rows[0].visible.push_back(kSections[k]);
    w->SectionTable(rows);
    tree = w->EmptyTree();
    // Loaded trees lie in the image with their models: the drawers follow a model from a tree there only
    // into the image.
    auto* at = static_cast<u8*>(w->Pool().Bytes(model->PlacedSize()));
    tree->model =
        model->Place(host::kNominalImageBase + static_cast<u32>(reinterpret_cast<uintptr_t>(at) - host::kImageBase));
    tree->scale[0] = tree->scale[1] = tree->scale[2] = 1.0f;
    for (s32 k = 0; k < 2; ++k) w->SceneryModel(k, 0, tree);
    w->StaticType(2, tree);
    w->ShadowType(2, tree);
    for (s32 s : kSections) {
      std::vector<streamed::SceneryRecord> scenery;
      std::vector<PlacementObject> placed;
      for (s32 r = 0; r < kPerPass; ++r) {
        scenery.push_back(kit::Scenery(0, At(s, r)));
        placed.push_back(kit::Placed(2, At(s, r)));
      }
      w->Scenery(0, s, scenery);
      w->Scenery(1, s, scenery);
      w->Statics(s, placed);
      w->Shadows(s, placed);
      points.push_back(placed);
    }
    // The switchable sections among them take their lists' records too.
    for (s32 k = 0; k < 4; ++k) w->SwitchList(k, 0, points[0]);
    video.Init();
    kit::StartPlainScreen(work.data(), kEntries);
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.2f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
    stageStateReset();
    area0SelectVariants(0);
    stageSetCallbacks(nullptr, nullptr, w->At<StageSection>(areaLayout::streamedRegion::kSections), nullptr,
                      kArea0Sections, area0TableBuiltIn().areaSizes, 0);
    stageSetViewFar(0, 350.0f);
    stageSetRangeMid(1200.0f, 800.0f);
    stageSetRangeFar(1750.0f, 1250.0f);
    ViewRecord* view = stageMainView();
    kpInitView(view);
    kpLookAtView(view, 0.0f, 0.0f, 50.0f);
    kpSetView(view);
    stageViewSet(view);
  }
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> model;
  std::unique_ptr<kit::StreamedWriter> w;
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

void BM_Area0DrawSections(benchmark::State& state) {
  drawFrame(state, [](Fixture&) { area0DrawSections(); });
}

void Place(const Point3& p) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, p.x, p.y, p.z);
  kpRotateXYZ(nullptr, 0, 0, 0);
}

void BM_SameDrawCalls(benchmark::State& state) {
  drawFrame(state, [](Fixture& f) {
    const s32 range = static_cast<s32>(stageWedge(1)->rangeSq);
    for (size_t k = 0; k < f.points.size(); ++k) {
      // A switchable section draws its chosen list's records in the static pass (55's first list is empty).
      const s32 s = kSections[k];
      static const std::vector<PlacementObject> none;
      const std::vector<PlacementObject>& records = s == 55 ? none : s == 52 || s == 53 ? f.points[0] : f.points[k];
      kpSet3DControl(0x400);
      for (const PlacementObject& r : f.points[k]) {
        Place(r.position);
        drawObjectCulled(f.tree, range);
        kpPopMatrix(1);
      }
      for (const PlacementObject& r : f.points[k]) {
        Place(r.position);
        kpCnkEasyDrawObject(f.tree);
        kpPopMatrix(1);
        kpSetShadeMode(2);
      }
      for (const PlacementObject& r : records) {
        Place(r.position);
        drawObjectCulled(f.tree, range);
        kpPopMatrix(1);
      }
      kpSet3DControl(0x2000);
      for (const PlacementObject& r : f.points[k]) {
        Place(r.position);
        kpCnkModDrawObject(f.tree);
        kpPopMatrix(1);
      }
    }
  });
}

BENCHMARK(BM_Area0DrawSections);
BENCHMARK(BM_SameDrawCalls);

}  // namespace

BENCHMARK_MAIN();
