// One frame of the placed stage objects around the player: the exec and display passes over every
// reactive prop, touch swing and motion actor the id pools hold (64 + 192 + 64 = 320 objects; the pools,
// not the stage data, cap the count), drawn into the polygon queue over the recording device.
// BM_StageObjectsFrame runs the task passes; BM_SameDrawsWithoutObjects draws the same trees under the
// same matrices with the same draw calls and registers the same colliders in a plain loop (the floor the
// objects' own cost is measured against). Both report the queued vertices, which must agree.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpView.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/collisionCheck.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/chunk_writer.h"
#include "kit/collision_writer.h"
#include "kit/motion_writer.h"
#include "kit/stage_rig.h"
#include "kit/video_harness.h"

namespace {

constexpr s32 kReactive = 64, kSwings = 192, kActors = 64;
constexpr s32 kObjects = kReactive + kSwings + kActors;
constexpr s32 kEntries = 4096;

// A ring of places in front of the camera, all within the kinds' collision and replay gates.
Point3 PlaceOf(s32 i) {
  const float x = static_cast<float>(i % 16) * 2.0f - 15.0f;
  const float z = 58.0f + static_cast<float>(i / 16) * 1.0f;
  return {x, 0.0f, z};
}

struct Fixture {
  Fixture() : vertices(kit::CubeVertices(0.5f, kCnkVertexNormal)), work(size_t(kEntries) * 32) {
    kit::StageLayersReset();
    taskIdPoolReset();
    stageStateReset();
    video.Init();
    kit::StartPlainScreen(work.data(), kEntries);
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.2f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);

    polygons.Material(17, 0, 0xFFC08040u).Strips(kCnkStrip, 0, kit::CubeStrips()).End();
    model = std::make_unique<kit::ChunkModelData>(&vertices, &polygons, 0.0f, 0.0f, 0.0f, 0.87f);
    // The reactive prop's tree: the root's own model, the inner's model (first child) and the outer's
    // object walk from the second child on.
    for (ObjectNode* n : {&root, &first, &second, &single}) {
      n->model = model->model();
      n->scale[0] = n->scale[1] = n->scale[2] = 1.0f;
    }
    root.child = &first;
    first.sibling = &second;

    kit::DefSpec box;
    box.kind = kCollisionShapeMesh;
    box.mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    box.mesh.strips = {kit::StripSpec{{0, 1, 2, 3}}};
    meshDef = kit::PlaceDefTree(arena, {box});
    kit::DefSpec ball;
    ball.kind = kCollisionShapeSphere;
    ball.sphere = {{0.0f, 0.0f, 0.0f}, 1.0f};
    sphereDef = kit::PlaceDefTree(arena, {ball});

    motionWriter.Block({kit::Points({{0, 0.0f, 0.0f, 80.0f}, {59, 0.0f, 1.0f, 80.0f}})});  // beyond the near fade
    motion = motionWriter.Record();

    models[0] = &single;
    collisions[0] = sphereDef;
    tables = StagePlacementTables{models, nullptr, textures, nullptr, collisions};
    stageSetPlacementTables(&tables);

    SetView();
    MakeObjects();
  }

  void SetView() {
    stageSetViewMid(0x1000, 20.0f);
    ViewRecord view{};
    view.position = {0.0f, 6.0f, -4.0f};
    view.direction = {0.0f, -0.2f, 0.98f};
    view.angle = 0x3000;
    view.near = -1.0f;
    view.far = -60000.0f;
    stageViewSet(&view);
    gameView = view;  // the view the display pass sets when no camera task runs
    const Point3 player{0.0f, 0.0f, 68.0f};
    stageSetPlayerPoint(&player);
  }

  void MakeObjects() {
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, 108, kTaskIdMotionActors, 0);
    places.resize(kObjects);
    reactiveRecords.resize(kReactive);
    swingRecords.resize(kSwings);
    actorRecords.resize(kActors);
    for (s32 i = 0; i < kObjects; ++i) places[i] = PlaceOf(i);
    for (s32 i = 0; i < kReactive; ++i) {
      reactiveRecords[i].position = places[i];
      made += objReactivePropCreate(nullptr, &root, 0, nullptr, &root, 0, nullptr, nullptr, &root, 0, nullptr, nullptr,
                                    meshDef, nullptr, 1, 1, 1, 0, &reactiveRecords[i]) != nullptr;
    }
    for (s32 i = 0; i < kSwings; ++i) {
      PlacementObject& r = swingRecords[i];
      r.type = 0;
      r.position = places[kReactive + i];
      r.parameter = static_cast<s32>(reinterpret_cast<intptr_t>(&swingMotion));
      made += objTouchSwingCreate(nullptr, &r, -1) != nullptr;
    }
    for (s32 i = 0; i < kActors; ++i) {
      actorRecords[i] = ActorRecord{0, 0, 0, 0, 0, 0, nullptr};  // looping, standing at frame 0
      made += objMotionActorCreate(&single, nullptr, motion, nullptr, nullptr, sphereDef, nullptr, -1, 0.0f, 0, 0,
                                   &actorRecords[i]) != nullptr;
    }
    // The actors stand where the motion puts their root (80 ahead); the loop draws them at the same place.
  }

  kit::ImageArena arena{0x20500000u, 0x20600000u};
  kit::VertexListWriter vertices;
  kit::PolygonListWriter polygons;
  std::unique_ptr<kit::ChunkModelData> model;
  ObjectNode root{}, first{}, second{}, single{};
  CollisionDefNode* meshDef = nullptr;
  CollisionDefNode* sphereDef = nullptr;
  kit::MotionWriter motionWriter{kMotionPosition, 1, 60};
  const MotionRecord* motion = nullptr;
  ZbMotion swingMotion{0, 8, nullptr};
  ObjectNode* models[1] = {nullptr};
  TextureList* textures[1] = {nullptr};
  const void* collisions[1] = {nullptr};
  StagePlacementTables tables{};
  std::vector<Point3> places;
  std::vector<PlacementObject> reactiveRecords, swingRecords;
  std::vector<ActorRecord> actorRecords;
  s32 made = 0;
  std::vector<u8> work;
  kit::RecordingVideo video;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state, u32 queued) {
  state.counters["objects"] = double(fixture().made);
  state.counters["queued vertices"] = double(queued);
  state.counters["ns_per_object"] = benchmark::Counter(double(state.iterations()) * kObjects,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StageObjectsFrame(benchmark::State& state) {
  Fixture& f = fixture();
  u32 queued = 0;
  for (auto _ : state) {
    collisionResetFrame();
    kpQueueReset();
    taskExecFrame();
    taskDisplayFrame();
    queued = kpQueueVertexCount();
    benchmark::ClobberMemory();
  }
  (void)f;
  Report(state, queued);
}
BENCHMARK(BM_StageObjectsFrame);

void BM_SameDrawsWithoutObjects(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<CollisionMeshModel*> meshes;
  std::vector<CollisionModel*> spheres;
  for (s32 i = 0; i < kReactive; ++i) meshes.push_back(collisionCreateMeshModel(f.meshDef));
  for (s32 i = 0; i < kSwings + kActors; ++i) spheres.push_back(collisionCreateModel(16, 1, 0, f.sphereDef));
  std::vector<ContactRecord*> contacts(kObjects, nullptr);
  u32 queued = 0;
  for (auto _ : state) {
    collisionResetFrame();
    kpQueueReset();
    // The colliders under the world matrices, as the exec pass registers them.
    unitMatrix();
    for (s32 i = 0; i < kObjects; ++i) {
      const Point3& p = f.places[i];
      kpPushMatrix(nullptr);
      if (i < kReactive) {
        kpTranslate(nullptr, p.x, p.y, p.z);
        kpRotateXYZ(nullptr, 0, 0, 0);
        collisionEntryMeshModel(meshes[i], nullptr, 0.0f, &contacts[i], 1700, nullptr);
      } else if (i < kReactive + kSwings) {
        kpTranslate(nullptr, p.x, p.y, p.z);
        kpRotateXYZ(nullptr, 0, 0, 0);
        collisionEntryModel(spheres[i - kReactive], nullptr, 0.0f, &contacts[i], 1700, nullptr);
      } else {
        collisionEntryModelKpMotion(spheres[i - kReactive], f.motion, 0.0f, &contacts[i], 1200, nullptr);
      }
      kpPopMatrix(1);
    }
    // The draws under the view, as the display pass makes them.
    unitMatrix();
    kpSetView(&gameView);
    viewSetCullCone(&gameView);
    for (s32 i = 0; i < kObjects; ++i) {
      const Point3& p = f.places[i];
      kpPushMatrix(nullptr);
      if (i < kReactive) {
        kpTranslate(nullptr, p.x, p.y, p.z);
        kpRotateXYZ(nullptr, 0, 0, 0);
        kpSet3DControl(0x4400);
        kpCnkEasyDrawObject(f.root.child->sibling);
        kpSet3DControl(0);
        kpCnkEasyDrawModel(f.root.model);
        kpSet3DControl(0x4400);
        kpCnkEasyDrawModel(f.root.child->model);
      } else if (i < kReactive + kSwings) {
        kpTranslate(nullptr, p.x, p.y, p.z);
        kpRotateXYZ(nullptr, 0, 0, 0);
        kpSet3DControl(0x400);
        drawObjectCulled(&f.single, 0);
      } else {
        kpSet3DControl(0xC20);
        zbCnkDrawMotion(&f.single, f.motion, 0.0f);
        kpSet3DControl(0);
      }
      kpPopMatrix(1);
    }
    queued = kpQueueVertexCount();
    benchmark::ClobberMemory();
  }
  for (CollisionMeshModel* m : meshes) collisionFreeMeshModel(m);
  for (CollisionModel* m : spheres) collisionFreeModel(m);
  Report(state, queued);
}
BENCHMARK(BM_SameDrawsWithoutObjects);

}  // namespace

BENCHMARK_MAIN();
