// 40 shots, 10 blasts and 20 billboards alive under task 26 for 300 frames of exec and display passes on a
// floor (a shot that ends is replaced by a new one in the next frame, the blasts last the whole run). The
// baseline is the same number of tasks that each register one bare collider a frame: a segment for every
// shot, a sphere for every blast and billboard. Figures are per object-frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageState.h"
#include "enemy_world.h"
#include "kit/collision_writer.h"
#include "kit/enemy_effect_writer.h"
#include "kit/enemy_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr int kShots = 40;
constexpr int kBlasts = 10;
constexpr int kBillboards = 20;
constexpr int kObjects = kShots + kBlasts + kBillboards;
constexpr int kFrames = 300;

void Idle(TaskRecord*) {}

StageCollisionGrid* g_grid = nullptr;
void StageExec(TaskRecord* task) { collisionSetStage(g_grid, task->id); }

// The baseline's tasks: one bare collider each.
struct Bare {
  TaskRecord task;
  CollisionSegment* segment;
  CollisionSphere* sphere;
  ContactRecord* contacts;
  Point3 at;
};
void BareExec(TaskRecord* task) {
  auto* b = reinterpret_cast<Bare*>(task);
  if (b->segment) {
    const Point3 end{b->at.x, b->at.y - 20.0f, b->at.z + 30.0f};
    collisionEntrySegment(b->segment, &b->at, &end, &b->contacts, task->id, 3);
  } else if (b->sphere) {
    const SphereRecord s{b->at, 20.0f};
    collisionEntrySphere(b->sphere, &s, &b->contacts, task->id, 1);
  }
}
void BareDestroy(TaskRecord* task) {
  auto* b = reinterpret_cast<Bare*>(task);
  if (b->segment) collisionFreeSegment(b->segment);
  if (b->sphere) collisionFreeSphere(b->sphere);
  enemyFreeTaskId(task->id);
}

Point3 Spot(int i) { return {-150.0f + 7.0f * static_cast<float>(i), 8.0f, -100.0f + 3.0f * static_cast<float>(i)}; }

struct Fixture {
  Fixture() {
    benchEnemyWorld(video, {0, 60, -300}, {0, -0.2f, 1});
    g_grid = kit::PlaceEnemyStage(arena);
    kit::EnemyEffectSpec spec;
    spec.blastBFrames = kFrames + 20;
    spec.blastAFrames = 20;
    kit::WriteEnemyEffects(spec);
  }
  void Start(bool effects) {
    stage = taskCreate(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 25, 0);
    host = taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, kTaskIdEnemyHost, 0);
    player = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
    player->position = {0, 0, 0};
    player->posedPoints[18] = {0, 8, 0};
    if (effects) {
      for (int i = 0; i < kBlasts; ++i) {
        const Point3 at = Spot(4 * i);
        enemyBlastCreate(&at, 0);
      }
      for (int i = 0; i < kBillboards; ++i) {
        const Point3 at = Spot(2 * i + 1);
        enemyBillboardCreate(nullptr, &at, -1, 1.0f, 1);
      }
    } else {
      for (int i = 0; i < kObjects; ++i) {
        auto* b =
            reinterpret_cast<Bare*>(enemyTaskCreate(host, BareExec, nullptr, nullptr, BareDestroy, sizeof(Bare), 0));
        b->at = Spot(i);
        if (i < kShots)
          b->segment = collisionAllocSegment(b->task.id);
        else
          b->sphere = collisionAllocSphere(b->task.id);
      }
    }
  }
  // Tops the shots up to 40: every ended one is replaced, alternately aimed and near misses.
  void Shoot(int frame) {
    int alive = 0;
    for (TaskRecord* c = host->child; c; c = c->next)
      if (c->exec == enemyShotExec && !(c->flags & kTaskKill)) ++alive;
    for (int i = alive; i < kShots; ++i) {
      const Point3 from = Spot(i + frame % 7);
      const Point3 to = player->posedPoints[18];
      enemyShotCreate(&from, &to, (i + frame) % 3 == 0 ? kShotNearMiss : kShotAimed, 0, nullptr);
    }
  }
  void Stop() {
    taskKill(host);
    taskKill(stage);
    taskKill(&player->task);
    taskExecFrame();
  }
  void Frame(int frame, bool effects) {
    if (effects) Shoot(frame);
    taskExecFrame();
    taskDisplayFrame();
  }
  kit::RecordingVideo video;
  kit::ImageArena arena{0x20500000u, 0x20580000u};
  TaskRecord* stage = nullptr;
  TaskRecord* host = nullptr;
  CharaRecord* player = nullptr;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Run(benchmark::State& state, bool effects) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    std::srand(3);
    f.Start(effects);
    state.ResumeTiming();
    for (int frame = 0; frame < kFrames; ++frame) f.Frame(frame, effects);
    state.PauseTiming();
    if (effects) {
      int blasts = 0, billboards = 0;
      for (TaskRecord* c = f.host->child; c; c = c->next) {
        blasts += c->exec == enemyBlastExec;
        billboards += c->exec == enemyBillboardExec;
      }
      if (blasts != kBlasts || billboards != kBillboards) state.SkipWithError("the effects did not stay alive");
    }
    f.Stop();
    state.ResumeTiming();
  }
  state.counters["ns_per_object_frame"] = benchmark::Counter(double(state.iterations()) * kObjects * kFrames,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EnemyEffects(benchmark::State& state) { Run(state, true); }
void BM_BareRegistrations(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_EnemyEffects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRegistrations)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
