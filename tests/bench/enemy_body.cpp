// 60 humanoid bodies of the kit kind on a level floor following formation points that circle for 300 frames:
// each frame one exec pass (ground probes, walk, state and motion machines, pose, collision) and one
// display pass on the recording device. The baseline makes the same pose and draw calls
// (zbMotionWorkBlend and zbDrawMotionFrame on the same tree and motions) in a plain loop, so the
// difference is the body's own work. Figures are per body-frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stages/stageState.h"
#include "enemy_world.h"
#include "kit/collision_writer.h"
#include "kit/enemy_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr int kBodies = 60;
constexpr int kFrames = 300;

void Idle(TaskRecord*) {}

// The ground: one up-facing quad, registered every frame by its task.
CollisionObjectNode* g_floor = nullptr;
void FloorExec(TaskRecord* task) { collisionEntryObject(g_floor, nullptr, task->id); }

struct Fixture {
  Fixture() {
    benchEnemyWorld(video, {0, 60, -200}, {0, -0.3f, 1});
    kind = std::make_unique<kit::EnemyBodyKind>();
    g_floor = kit::PlaceFloorObject(arena, -500, -500, 537, 537);
    work = zbCreateMotionWork(kind->Model(), kind->Motion(kMotionRun), 1);
  }
  void Start() {
    floorTask = taskCreate(nullptr, FloorExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 25, 0);
    player = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
    record = reinterpret_cast<EnemyRecord*>(
        enemyTaskCreate(nullptr, Idle, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 0));
    record->speed = 1.2f;
    bodies.clear();
    for (int i = 0; i < kBodies; ++i) {
      auto* b = reinterpret_cast<EnemyBody*>(enemyTaskCreate(&record->task, enemyBodyExec, enemyBodyDisplay, nullptr,
                                                             enemyBodyDestroy, sizeof(EnemyBody), 0));
      EnemyBodySetup s = kind->Setup();
      enemyBodySetupCommon(b, &s);
      b->member.flags &= ~(kBodyDormant | kBodyHidden);
      bodies.push_back(b);
    }
    Place(0);
    // Placed, shown and walking in formation before the timing starts.
    for (int frame = 0; frame < 30; ++frame) taskExecFrame();
  }
  void Stop() {
    taskKill(&record->task);
    taskKill(&player->task);
    taskKill(floorTask);
    taskExecFrame();
  }
  // The formation: a 6 x 10 block whose centre circles the origin.
  void Place(int frame) {
    const float a = static_cast<float>(frame) * 0.01f;
    const Point3 centre{std::sin(a) * 60.0f, 0.0f, std::cos(a) * 60.0f};
    for (int i = 0; i < kBodies; ++i)
      bodies[i]->member.targetPoint = {centre.x + static_cast<float>(i % 6) * 8.0f - 20.0f, 0.0f,
                                       centre.z + static_cast<float>(i / 6) * 8.0f - 36.0f};
  }
  kit::RecordingVideo video;
  kit::ImageArena arena{0x20D80000u, 0x20DC0000u};
  TaskRecord* floorTask = nullptr;
  std::unique_ptr<kit::EnemyBodyKind> kind;
  ZbMotion* work = nullptr;
  CharaRecord* player = nullptr;
  EnemyRecord* record = nullptr;
  std::vector<EnemyBody*> bodies;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state) {
  state.counters["ns_per_body_frame"] = benchmark::Counter(double(state.iterations()) * kBodies * kFrames,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Bodies(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    std::srand(3);
    f.Start();
    state.ResumeTiming();
    for (int frame = 0; frame < kFrames; ++frame) {
      f.Place(frame);
      taskExecFrame();
      taskDisplayFrame();
    }
    state.PauseTiming();
    f.Stop();
    state.ResumeTiming();
  }
  Report(state);
}
BENCHMARK(BM_Bodies)->Unit(benchmark::kMillisecond);

void BM_PlainPoseAndDraw(benchmark::State& state) {
  Fixture& f = fixture();
  ObjectNode* model = f.kind->Model();
  const ZbMotion* run = f.kind->Motion(kMotionRun);
  const ZbMotion* walk = f.kind->Motion(kMotionWalk);
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      const float at = static_cast<float>(frame % 4);
      for (int i = 0; i < kBodies; ++i) {
        zbMotionWorkBlend(model, f.work, 0, run, walk, at, at, 0.5f);
        kpPushMatrix(nullptr);
        kpTranslate(nullptr, static_cast<float>(i), 0.0f, 50.0f);
        zbDrawMotionFrame(model, f.work, 0, 0);
        kpPopMatrix(1);
      }
    }
  }
  Report(state);
}
BENCHMARK(BM_PlainPoseAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
