// One group of 300 path walkers (a third standing, the rest walking loops) over the kit floor, the player
// running round among them, stepped through the exec and display passes with the collision pass behind
// them. The baseline is the same two passes over 300 tasks with empty callbacks, so the ratio is what the
// walkers themselves cost per walker and frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/pathWalkers.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/task.h"
#include "kit/enemy_writer.h"
#include "kit/video_harness.h"
#include "kit/walker_writer.h"

namespace {

constexpr s32 kWalkers = 300;
constexpr u32 kListAt = 0x20300000;
constexpr u32 kSetAt = 0x20500000;

StageCollisionGrid* g_grid = nullptr;
CharaRecord* g_player = nullptr;
s32 g_frame = 0;

// The stage task: registers the floor and runs the player round the middle of the crowd.
void StageExec(TaskRecord*) {
  collisionSetStage(g_grid, 25);
  const float a = static_cast<float>(g_frame++) * 0.02f;
  const Point3 before = g_player->position;
  g_player->position = {150.0f + 60.0f * std::cos(a), 0.0f, 50.0f + 60.0f * std::sin(a)};
  g_player->velocity = {g_player->position.x - before.x, 0.0f, g_player->position.z - before.z};
  g_player->speed = 1.2f;
}
void Empty(TaskRecord*) {}

struct World {
  kit::ImageArena arena{0x20580000u, 0x20600000u};
  kit::RecordingVideo video;

  void Start() {
    dvMapMemory();
    video.Init();
    blockPoolInit();
    taskInit();
    kpResetMatrixStack();
    collisionInit();
    enemyManagerStateReset();
    pathWalkersStateReset();
    kpInitView(&gameView);
    gameView.position = {150.0f, 60.0f, 400.0f};
    g_frame = 0;
  }
  void Build() {
    Start();
    g_grid = kit::PlaceEnemyStage(arena);
    auto* scene = ImagePtr<SceneRecord>(kSceneListAddress);
    std::memset(static_cast<void*>(scene), 0, sizeof(SceneRecord));
    sceneRecordSelect(0);
    kit::WalkerSetSpec set;
    set.models = {0, 5, 12};
    for (int c : {0, 4, 5}) set.walkFrames[c] = 30;
    for (int r = 0; r < kPathWalkerReactionMotions; ++r) set.reactionFrames[r] = 16;
    kit::WriteWalkerSet(0, kSetAt, set);
    std::vector<kit::WalkerSpec> specs;
    for (s32 i = 0; i < kWalkers; ++i) {
      const float x = 10.0f * static_cast<float>(i % 30), z = 10.0f * static_cast<float>(i / 30);
      kit::WalkerSpec s;
      s.model = static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 5 : 12);
      s.walkClass = static_cast<uint8_t>(i % 3 == 0 ? 0 : 4);
      s.stumble = static_cast<uint8_t>(i % 2);
      s.nodes = {{x, 0.0f, z}};
      if (i % 3) s.nodes.push_back({x + 30.0f, 0.0f, z + 15.0f});
      specs.push_back(s);
    }
    TaskRecord* stage = taskCreate(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 25, 0);
    g_player = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, Empty, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
    g_player->position = {210.0f, 0.0f, 50.0f};
    pathWalkersCreate(stage, kit::WriteWalkerList(kListAt, specs));
    for (int f = 0; f < 10; ++f) Frame();
  }
  static void Frame() {
    taskExecFrame();
    taskDisplayFrame();
  }
  void Stop() {
    taskDestroyAll();
    enemyKillAllTasks();
    blockPoolFree();
  }
};

void BM_WalkersPasses(benchmark::State& state) {
  World w;
  w.Build();
  for (auto _ : state)
    for (int f = 0; f < 300; ++f) World::Frame();
  state.counters["ns_per_walker_frame"] =
      benchmark::Counter(kWalkers * 300.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Walkers that dodged once stay in their after state while in view: how many the player met.
  s32 dodged = 0;
  for (TaskRecord* g = taskGet(25)->child; g; g = g->next)
    for (TaskRecord* c = g->child; c; c = c->next) dodged += reinterpret_cast<PathWalker*>(c)->state >= 6;
  state.counters["dodged"] = dodged;
  w.Stop();
}
BENCHMARK(BM_WalkersPasses)->Unit(benchmark::kMillisecond);

void BM_EmptyPasses(benchmark::State& state) {
  World w;
  w.Start();
  for (s32 i = 0; i < kWalkers; ++i)
    taskCreate(nullptr, Empty, Empty, nullptr, nullptr, sizeof(TaskRecord) + 16, 1181 + i, 0);
  World::Frame();
  for (auto _ : state)
    for (int f = 0; f < 300; ++f) World::Frame();
  state.counters["ns_per_walker_frame"] =
      benchmark::Counter(kWalkers * 300.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  w.Stop();
}
BENCHMARK(BM_EmptyPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
