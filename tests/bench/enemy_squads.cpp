// 12 squads of 5 of kind 0 (brain A, the standard controller and the bodies of the kit kind) chasing the
// stand-in player, who drives a loop through a 60-box kit map, for 300 frames of exec and display passes.
// The baseline runs the same 60 bodies without brains or controllers, their formation points moved by the
// loop. Figures are per squad-frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageState.h"
#include "enemy_world.h"
#include "kit/collision_writer.h"
#include "kit/enemy_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr int kSquads = 12;
constexpr int kMembers = 5;
constexpr int kFrames = 300;
constexpr float kAlways = 100000.0f;

void Idle(TaskRecord*) {}

CollisionObjectNode* g_floor = nullptr;
void FloorExec(TaskRecord* task) { collisionEntryObject(g_floor, nullptr, task->id); }

struct Fixture {
  Fixture() {
    benchEnemyWorld(video, {500, 200, -400}, {0, -0.3f, 1});
    kind = std::make_unique<kit::EnemyBodyKind>();
    kit::PlaceHumanoidKind(0, *kind);
    g_floor = kit::PlaceFloorObject(arena, -100, -100, 1137, 737);
    enemyBoxMapSet(kit::WriteEnemyBoxMap(0x20400000, kit::EnemyBoxGrid(10, 6, 100.0f)));
    trigger = kit::WriteEnemyTriggerData(0x20410000, &kAlways, 4);
  }
  void Start(bool brains) {
    floorTask = taskCreate(nullptr, FloorExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 25, 0);
    player = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
    group = enemyTaskCreate(nullptr, enemyGroupExec, nullptr, nullptr, enemyGroupDestroy, sizeof(EnemyGroup), 0);
    reinterpret_cast<EnemyGroup*>(group)->state = kGroupCreated;
    Move(0);
    records.clear();
    bodies.clear();
    for (int s = 0; s < kSquads; ++s) {
      auto* r = reinterpret_cast<EnemyRecord*>(enemyTaskCreate(group, brains ? enemyRecordExec : Idle, nullptr, nullptr,
                                                               enemyRecordDestroy, sizeof(EnemyRecord), 0));
      r->flags = kEnemyDormant | kEnemyHidden;
      r->player = &player->task;
      r->kind = 0;
      r->triggerMode = 4;
      r->triggerData = trigger;
      r->lastTargetBox = -1;
      r->position = r->startPosition = {50.0f + 90.0f * static_cast<float>(s % 6), 0, 150.0f + 300.0f * (s / 6)};
      r->angles[1] = r->startAngles[1] = 0x4000;
      r->memberCount = kMembers;
      r->routeRing = r->routeCursor = enemyRouteRingAlloc();
      r->boxIndex = enemyBoxMapFind(enemyBoxMap, &r->position);
      r->routeRing->box = r->boxIndex;
      r->targetPoint = &player->position;
      if (brains) {
        enemyCreateSquad(r, nullptr);
      } else {
        // The same bodies, placed by the loop instead of a brain.
        r->memberOffsets = enemyHumanoidFormation(0, kMembers);
        EnemyMember** link = &r->members;
        for (int i = 0; i < kMembers; ++i) {
          auto* b = reinterpret_cast<EnemyBody*>(enemyTaskCreate(
              &r->task, enemyBodyExec, enemyBodyDisplay, enemyBodySetupKind0, enemyBodyDestroy, sizeof(EnemyBody), 0));
          b->memberIndex = i;
          b->member.flags &= ~(kBodyDormant | kBodyHidden);
          *link = &b->member;
          link = &b->member.next;
        }
      }
      records.push_back(r);
      // On the kind's live list, where the brains look for columns.
      auto* node = static_cast<EnemyLiveNode*>(dvMemAlloc(sizeof(EnemyLiveNode)));
      *node = {r, enemyLiveLists()[0]};
      enemyLiveLists()[0] = node;
      for (EnemyMember* m = r->members; m; m = m->next) bodies.push_back(enemyBodyOfMember(m));
    }
    // The squads show themselves only out of the camera's sight: it looks away while they appear.
    Look({0, 0, -1});
    for (int frame = 0; frame < 10; ++frame) Frame(frame, brains);
    Look({0, -0.3f, 1});
  }
  static void Look(const Vector3& direction) {
    ViewRecord* v = stageMainView();
    v->direction = direction;
    viewSetCullCone(v);
  }
  // Most squads left their start after the player.
  bool Moved() const {
    int moved = 0;
    for (const EnemyRecord* r : records) {
      const float dx = r->position.x - r->startPosition.x, dz = r->position.z - r->startPosition.z;
      if (dx * dx + dz * dz > 50.0f * 50.0f) ++moved;
    }
    return moved * 2 > static_cast<int>(records.size());
  }
  // Every squad shown and chasing.
  bool Chasing() const {
    for (const EnemyRecord* r : records)
      if (r->flags & (kEnemyDormant | kEnemyHidden)) return false;
    return true;
  }
  void Stop() {
    while (EnemyLiveNode* n = enemyLiveLists()[0]) {
      enemyLiveLists()[0] = n->next;
      dvMemFree(n);
    }
    taskKill(group);
    taskKill(&player->task);
    taskKill(floorTask);
    taskExecFrame();
  }
  // The player drives an oval through the map.
  void Move(int frame) {
    const float a = static_cast<float>(frame) * 0.01f;
    player->position = {500.0f + std::sin(a) * 350.0f, 0.0f, 300.0f + std::cos(a) * 200.0f};
    player->speed = 3.0f;
    enemyPlayerBox = enemyBoxMapFind(enemyBoxMap, &player->position);
  }
  // Without brains the formation points move toward the player by the loop.
  void Place(int frame) {
    const float a = static_cast<float>(frame) * 0.01f;
    for (size_t s = 0; s < records.size(); ++s) {
      EnemyRecord* r = records[s];
      const Point3 centre{r->startPosition.x + std::sin(a) * 40.0f, 0.0f, r->startPosition.z + std::cos(a) * 40.0f};
      int i = 0;
      for (EnemyMember* m = r->members; m; m = m->next, ++i)
        m->targetPoint = {centre.x + r->memberOffsets[i].x, 0.0f, centre.z + r->memberOffsets[i].z};
    }
  }
  void Frame(int frame, bool brains) {
    Move(frame);
    if (!brains) Place(frame);
    taskExecFrame();
    taskDisplayFrame();
  }
  kit::RecordingVideo video;
  kit::ImageArena arena{0x20D80000u, 0x20DC0000u};
  u32 trigger = 0;
  TaskRecord* floorTask = nullptr;
  TaskRecord* group = nullptr;
  std::unique_ptr<kit::EnemyBodyKind> kind;
  CharaRecord* player = nullptr;
  std::vector<EnemyRecord*> records;
  std::vector<EnemyBody*> bodies;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state) {
  state.counters["ns_per_squad_frame"] = benchmark::Counter(double(state.iterations()) * kSquads * kFrames,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Run(benchmark::State& state, bool brains) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    std::srand(3);
    f.Start(brains);
    if (brains && !f.Chasing()) state.SkipWithError("the squads did not start chasing");
    state.ResumeTiming();
    for (int frame = 10; frame < 10 + kFrames; ++frame) f.Frame(frame, brains);
    state.PauseTiming();
    if (brains && !f.Moved()) state.SkipWithError("the squads did not move after the player");
    f.Stop();
    state.ResumeTiming();
  }
  Report(state);
}

void BM_SquadsChasing(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_SquadsChasing)->Unit(benchmark::kMillisecond);

void BM_BodiesOnly(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_BodiesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
