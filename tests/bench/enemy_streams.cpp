// Five kind-9 squads of five bodies with their streams running (each restarted as it finishes) and two
// armed vehicles firing a volley of two missiles every 60 frames, for 300 frames of exec and display
// passes on the kit floor. The baseline, in the same run, registers the same colliders bare: twenty
// spheres a body and its probe segment every third frame, and a segment and a sphere per missile alive.
// Figures are nanoseconds per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyArmedVehicles.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyKinds9And25.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageState.h"
#include "enemy_world.h"
#include "kit/armed_vehicle_writer.h"
#include "kit/enemy_effect_writer.h"
#include "kit/enemy_writer.h"
#include "kit/kind9_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr int kSquads = 5;
constexpr int kMembers = 5;
constexpr int kBodies = kSquads * kMembers;
constexpr int kVehicles = 2;
constexpr int kFrames = 300;
constexpr int kVolleyEvery = 60;
constexpr u32 kPathAt = 0x20430000;

void Idle(TaskRecord*) {}

StageCollisionGrid* g_grid = nullptr;
void StageExec(TaskRecord* task) { collisionSetStage(g_grid, task->id); }

// The baseline's tasks: the colliders of one body (or one missile), registered bare.
struct Bare {
  TaskRecord task;
  CollisionSphere* spheres[kStreamParticles];
  ContactRecord* heads[kStreamParticles];
  CollisionSegment* segment;
  ContactRecord* segmentHead;
  Point3 at;
  int count;
  int frame;
};
void BareExec(TaskRecord* task) {
  auto* b = reinterpret_cast<Bare*>(task);
  for (int i = 0; i < b->count; ++i) {
    const SphereRecord s{{b->at.x, b->at.y, b->at.z + 2.0f * static_cast<float>(i)}, 1.5f};
    collisionEntrySphere(b->spheres[i], &s, &b->heads[i], task->id, 1);
  }
  if (b->segment && (++b->frame % 3 == 0 || b->count == 1)) {
    const Point3 end{b->at.x, b->at.y, b->at.z + 40.0f};
    collisionEntrySegment(b->segment, &b->at, &end, &b->segmentHead, task->id, 3);
  }
}
void BareDestroy(TaskRecord* task) {
  auto* b = reinterpret_cast<Bare*>(task);
  for (int i = 0; i < b->count; ++i) collisionFreeSphere(b->spheres[i]);
  if (b->segment) collisionFreeSegment(b->segment);
  enemyFreeTaskId(task->id);
}

Point3 Spot(int i) {
  return {-150.0f + 14.0f * static_cast<float>(i % 10), 0.0f, -150.0f + 40.0f * static_cast<float>(i / 10)};
}

struct Fixture {
  Fixture() {
    benchEnemyWorld(video, {0, 60, -300}, {0, -0.2f, 1});
    g_grid = kit::PlaceEnemyStage(arena);
    kit::WriteEnemyEffects(kit::EnemyEffectSpec());
    kit::WriteKind9Block(0x31000);
    kit::WriteArmedVehicleBlock(0, 0x62000);
  }
  void Start(bool enemies) {
    stage = taskCreate(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 25, 0);
    host = taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, kTaskIdEnemyHost, 0);
    player = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
    player->position = {0, 0, 60};
    bodies.clear();
    vehicles.clear();
    if (!enemies) {
      for (int i = 0; i < kBodies + 2 * kVehicles; ++i) {
        auto* b =
            reinterpret_cast<Bare*>(enemyTaskCreate(host, BareExec, nullptr, nullptr, BareDestroy, sizeof(Bare), 0));
        b->at = Spot(i);
        b->count = i < kBodies ? kStreamParticles : 1;
        for (int s = 0; s < b->count; ++s) b->spheres[s] = collisionAllocSphere(b->task.id);
        b->segment = collisionAllocSegment(b->task.id);
      }
      return;
    }
    for (int s = 0; s < kSquads; ++s) {
      auto* r = reinterpret_cast<EnemyRecord*>(
          enemyTaskCreate(host, Idle, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 0));
      r->kind = 9;
      r->player = &player->task;
      for (int m = 0; m < kMembers; ++m) {
        auto* b = reinterpret_cast<Kind9Body*>(
            enemyTaskCreateArg(&r->task, Idle, nullptr, kind9BodyInit, kind9BodyDestroy, sizeof(Kind9Body), 9, 0));
        const Point3 at = Spot(s * kMembers + m);
        b->body.member.position = at;
        b->basePoint = {at.x, at.y + 10.0f, at.z};
        b->tipPoint = {at.x, at.y + 10.0f, at.z + 1.0f};
        b->source.duration = 90;
        bodies.push_back(b);
      }
    }
    paths = kit::WriteArmedPath(kPathAt, {{{-100, 0, 200}, 1.0f, kPointShoot | kPointMissiles},
                                          {{100, 0, 200}, 1.0f, kPointShoot | kPointMissiles},
                                          {{100, 0, 250}, 1.0f, kPointShoot | kPointMissiles},
                                          {{-100, 0, 250}, 1.0f, kPointShoot | kPointMissiles}});
    TaskRecord* group =
        enemyTaskCreate(host, enemyGroupExec, nullptr, nullptr, enemyGroupDestroy, sizeof(EnemyGroup), 0);
    reinterpret_cast<EnemyGroup*>(group)->state = kGroupCreated;
    for (int v = 0; v < kVehicles; ++v) {
      auto* r = reinterpret_cast<EnemyRecord*>(
          enemyTaskCreate(group, Idle, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 0));
      r->kind = 13;
      r->player = &player->task;
      r->triggerMode = 4;
      placement = {13, 4, 0, 4, paths};
      enemyCreateKind13(r, &placement);
      for (TaskRecord* c = r->task.child; c; c = c->next)
        if (c->exec == enemyKind13Exec) vehicles.push_back(reinterpret_cast<EnemyKind13Body*>(c));
    }
  }
  void Stop() {
    taskKill(host);
    taskKill(stage);
    taskKill(&player->task);
    taskExecFrame();
  }
  void Frame(int frame, bool enemies) {
    if (enemies) {
      for (Kind9Body* b : bodies) {
        if (!b->stream || (b->stream->flags & kStreamFinished)) kind9StreamStart(b);  // the bodies stand by
      }
      for (EnemyKind13Body* v : vehicles) v->record->flags |= kEnemySkipStep;  // the trigger passes
      if (frame % kVolleyEvery == 0) {
        for (EnemyKind13Body* v : vehicles) {
          const Point3 from{v->record->position.x, 25.0f, v->record->position.z};
          kind13MissileCreate(&v->task, &from, &player->position, 0);
          kind13MissileCreate(&v->task, &from, &player->position, 0);
        }
      }
    }
    taskExecFrame();
    taskDisplayFrame();
  }
  kit::RecordingVideo video;
  kit::ImageArena arena{0x20500000u, 0x20580000u};
  TaskRecord* stage = nullptr;
  TaskRecord* host = nullptr;
  CharaRecord* player = nullptr;
  std::vector<Kind9Body*> bodies;
  std::vector<EnemyKind13Body*> vehicles;
  EnemyKind13PathPoint* paths = nullptr;
  EnemyPlacement placement{};
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Run(benchmark::State& state, bool enemies) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    std::srand(3);
    f.Start(enemies);
    state.ResumeTiming();
    for (int frame = 0; frame < kFrames; ++frame) f.Frame(frame, enemies);
    state.PauseTiming();
    if (enemies) {
      int streams = 0, missiles = 0;
      for (Kind9Body* b : f.bodies) streams += b->stream && b->stream->count > 0;
      for (EnemyKind13Body* v : f.vehicles)
        for (TaskRecord* c = v->task.child; c; c = c->next) missiles += c->exec == kind13MissileExec;
      if (streams < kBodies / 2 || missiles == 0) state.SkipWithError("the streams or the missiles did not run");
    }
    f.Stop();
    state.ResumeTiming();
  }
  state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * kFrames,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StreamsAndVolleys(benchmark::State& state) { Run(state, true); }
void BM_BareRegistrations(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_StreamsAndVolleys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRegistrations)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
