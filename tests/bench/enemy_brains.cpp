// 100 chase brains and 100 circuit brains (a 32-waypoint ring) over the kit's three-box map and floor,
// each under its record and group, stepped through the exec pass with the collision pass behind it. The
// baseline is the same pass over 200 tasks with empty exec callbacks, so the ratio is what the brains
// themselves cost per brain and frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyBrainChase.h"
#include "SRCGAME/enemies/enemyBrainCircuit.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "kit/enemy_writer.h"

namespace {

constexpr s32 kEach = 100;
constexpr s32 kWaypoints = 32;
constexpr u32 kMapAt = 0x20400000;
constexpr u32 kTriggerAt = 0x20410000;
constexpr u32 kRingAt = 0x20420000;

// A parameter block of 24 words in which integers and floats are mixed. F stores a float's bit
// pattern in a word through memcpy, which avoids reading one type through a pointer to another.
// Words that are not set stay zero.
struct Words {
  u32 w[24] = {};
  void F(int i, float v) { std::memcpy(&w[i], &v, 4); }
};
Words ChaseBlock() {
  Words b;
  b.w[0] = 300, b.w[1] = 150, b.w[2] = 150, b.w[21] = 3640;
  b.F(3, 0.9259259f), b.F(4, 1.3888888f), b.F(6, 0.030555557f), b.F(7, 0.030555557f), b.F(11, 20.0f);
  b.F(12, 3.0f), b.F(13, 5.0f), b.F(16, 700.0f), b.F(17, 0.2f), b.F(18, 2.7777777f);
  return b;
}
Words CircuitBlock() {
  Words b;
  b.w[8] = 2730;
  b.F(0, 0.030864198f), b.F(1, 0.061728396f), b.F(3, 0.46296296f), b.F(4, 2.7777777f), b.F(6, 800.0f);
  b.F(7, 30.0f), b.F(10, 1.3333333f), b.F(16, 30.0f);  // a short reach, so that the vehicles keep driving
  return b;
}
// The brains keep pointers into these two blocks, so the blocks are globals that outlast every
// World.
const Words kChase = ChaseBlock();
const Words kCircuit = CircuitBlock();

StageCollisionGrid* g_grid = nullptr;
CharaRecord* g_player = nullptr;
s32 g_frame = 0;

// The stage task: registers the floor and moves the player round the middle of the map, so that his
// nearest waypoint goes round the ring.
void StageExec(TaskRecord*) {
  collisionSetStage(g_grid, 25);
  // One lap takes 6.283 / 0.03, about 209 frames. The ring of 32 waypoints has the same centre, so
  // the nearest one changes about every 6.5 frames.
  const float a = static_cast<float>(g_frame++) * 0.03f;
  g_player->position = {150.0f + 30.0f * std::cos(a), 0.0f, 50.0f + 30.0f * std::sin(a)};
  g_player->speed = 0.3f;
  // Looked up after the move, so that the box matches the position set in this frame.
  enemyPlayerBox = enemyBoxMapFind(enemyBoxMap, &g_player->position);
}
void EmptyExec(TaskRecord*) {}

struct World {
  kit::ImageArena arena{0x20500000u, 0x20580000u};
  // Sized in full at construction, because the records keep the addresses of single elements.
  std::vector<EnemyMember> members = std::vector<EnemyMember>(kEach);
  Point3 offsets[2] = {{0, 0, 0}, {0, 0, 5}};

  // Brings the systems to a fresh state. The benchmark library may call a benchmark function
  // several times with different iteration counts, and each call builds a new World, so the
  // globals are reset here and the player starts each run at the same angle.
  void Start() {
    dvMapMemory();
    blockPoolInit();
    taskInit();
    kpResetMatrixStack();
    collisionInit();
    enemyHooksReset();
    enemyManagerStateReset();
    g_frame = 0;
  }
  void Build() {
    Start();
    enemyBoxMapSet(kit::WriteEnemyBoxMap(kMapAt, kit::EnemyBoxGrid(3, 1, 100.0f)));
    g_grid = kit::PlaceEnemyStage(arena);
    const float never = 0.0f;
    const u32 trigger = kit::WriteEnemyTriggerData(kTriggerAt, &never, 4);
    std::vector<CircuitWaypoint> ring;
    // Waypoint 8 is a quarter turn round: x = 150 + 170 x 0 = 150 and z = 50 + 170 x 1 = 220. Its
    // second field is 1 + 0.5 x (8 % 3) = 2.
    for (s32 i = 0; i < kWaypoints; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kWaypoints;
      ring.push_back({{150.0f + 170.0f * std::cos(a), 0.0f, 50.0f + 170.0f * std::sin(a)},
                      1.0f + 0.5f * static_cast<float>(i % 3),
                      33.4f,
                      0,
                      0,
                      0});
    }
    const CircuitWaypoint* waypoints = kit::WriteCircuitWaypoints(kRingAt, ring);
    taskCreate(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 25, 0);
    g_player = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, EmptyExec, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
    // The root of the enemy tree: host, group, record, brain. Its fixed id is how Moving finds the
    // brains again after the run.
    TaskRecord* host = taskCreate(nullptr, EmptyExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 26, 0);
    TaskRecord* group =
        enemyTaskCreate(host, enemyGroupExec, nullptr, nullptr, enemyGroupDestroy, sizeof(EnemyGroup), 0);
    reinterpret_cast<EnemyGroup*>(group)->state = kGroupCreated;
    // The first 100 records get chase brains and the other 100 circuit brains.
    for (s32 i = 0; i < 2 * kEach; ++i) {
      const bool chase = i < kEach;
      // Chase brains start in a long band: number 45 stands at x = 5 + 2.9 x 45 = 135.5, z = 20 +
      // 0.5 x 5 = 22.5, and the last at x = 292.1. Circuit brains all start on the first waypoint.
      const Point3 at =
          chase ? Point3{5.0f + 2.9f * static_cast<float>(i), 0.0f, 20.0f + 0.5f * static_cast<float>(i % 20)}
                : ring[0].position;
      auto* r = reinterpret_cast<EnemyRecord*>(
          enemyTaskCreate(group, enemyRecordExec, nullptr, nullptr, enemyRecordDestroy, sizeof(EnemyRecord), 0));
      r->flags = kEnemyDormant | kEnemyHidden | kEnemySkipStep;
      r->player = &g_player->task;
      r->kind = chase ? 6 : 10;
      r->triggerMode = 4;
      r->triggerData = trigger;
      r->lastTargetBox = -1;
      r->position = r->startPosition = at;
      r->memberOffsets = offsets;
      // Ring and cursor start on the same entry, which is then given the box of the start
      // position, so the route begins where the record stands.
      r->routeRing = r->routeCursor = enemyRouteRingAlloc();
      r->boxIndex = enemyBoxMapFind(enemyBoxMap, &at);
      r->routeRing->box = r->boxIndex;
      if (chase) {
        // Only chase records get a member, placed at the start position. Circuit records are left
        // without one.
        members[i] = EnemyMember{at, 0, at, nullptr};
        r->members = &members[i];
        r->memberCount = 1;
        auto* b = reinterpret_cast<EnemyChaseBrain*>(enemyTaskCreate(&r->task, enemyChaseBrainExec, nullptr,
                                                                     enemyChaseBrainInit, enemyChaseBrainDestroy,
                                                                     sizeof(EnemyChaseBrain), 0));
        // The brain's links and parameters are filled in after its task is created, but before the
        // first exec pass below.
        b->record = r;
        b->params = kChase.w;
      } else {
        auto* b = reinterpret_cast<EnemyCircuitBrain*>(enemyTaskCreate(&r->task, enemyCircuitBrainExec, nullptr,
                                                                       enemyCircuitBrainInit, enemyCircuitBrainDestroy,
                                                                       sizeof(EnemyCircuitBrain), 0));
        b->record = r;
        b->params = kCircuit.w;
        b->waypointCount = kWaypoints;
        b->waypoints = waypoints;
      }
    }
    // Past the starts and the appearances (the skip request passes each trigger once), then spread out.
    taskExecFrame();
    for (TaskRecord* c = group->child; c; c = c->next) reinterpret_cast<EnemyRecord*>(c)->flags |= kEnemySkipStep;
    // 300 frames are more than one full lap of the player, and none of them is timed.
    for (int f = 0; f < 300; ++f) taskExecFrame();
  }
  void Stop() {
    // Undoes Start in reverse: the tasks go first, while the block pool still exists.
    taskDestroyAll();
    blockPoolFree();
  }
};

void PerBrain(benchmark::State& state) {
  // The flag multiplies the 200 brains by the iteration count before dividing by time. The result,
  // inverted, is the time per brain and frame; for the empty pass it is the time per empty task.
  state.counters["ns_per_brain_frame"] =
      benchmark::Counter(2.0 * kEach, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// How many brains were moving at the end (the chase brains following a route or chasing, the circuit
// brains driving), to show the pass measured moving brains.
void Moving(benchmark::State& state) {
  s32 chasing = 0, driving = 0;
  for (TaskRecord* t : {taskGet(26)}) {
    // If the host is not found, the walk is empty and both counts stay zero.
    for (TaskRecord* g = t ? t->child : nullptr; g; g = g->next)
      for (TaskRecord* r = g->child; r; r = r->next)
        for (TaskRecord* b = r->child; b; b = b->next) {
          // The exec callback tells which brain type a task is, and has to be checked before the
          // cast, since the two types share only the task record at their head.
          if (b->exec == enemyChaseBrainExec) {
            const s32 s = reinterpret_cast<EnemyChaseBrain*>(b)->state;
            chasing += s == 3 || s == 4 || s == 7;
          }
          if (b->exec == enemyCircuitBrainExec) {
            driving += reinterpret_cast<EnemyCircuitBrain*>(b)->state == 3;
          }
        }
  }
  state.counters["chase_moving"] = chasing;
  state.counters["circuit_driving"] = driving;
}

void BM_BrainsExecPass(benchmark::State& state) {
  World w;
  w.Build();
  for (auto _ : state) taskExecFrame();
  PerBrain(state);
  // The count walks the live task tree, so it has to come before Stop destroys it. It shows the
  // state after the last frame only.
  Moving(state);
  w.Stop();
}
BENCHMARK(BM_BrainsExecPass);

void BM_EmptyExecPass(benchmark::State& state) {
  World w;
  w.Start();
  // 200 tasks with ids 1181 to 1380 and no stage, player or records, so the loop times the pass
  // itself. One untimed pass goes first.
  for (s32 i = 0; i < 2 * kEach; ++i)
    taskCreate(nullptr, EmptyExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 1181 + i, 0);
  taskExecFrame();
  for (auto _ : state) taskExecFrame();
  PerBrain(state);
  w.Stop();
}
BENCHMARK(BM_EmptyExecPass);

}  // namespace

BENCHMARK_MAIN();
