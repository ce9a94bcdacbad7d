// 10 crews of kind 26, each of 6 members and 2 props (one of each of kind 11's sets), standing in view
// for 300 frames: each frame one exec pass (watch brains, wave controllers, the members' states, motion
// states and pose, the props' collision meshes and deferred entries) and one display pass on the recording
// device. The members use the kit body kind in kind 0's tables, the props a kit kind-11 block. The
// baseline makes the members' own pose and draw calls (zbMotionWorkCopyFrame and zbDrawMotion on the same
// tree and motion) in a plain loop. Figures are per member-frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyCrew.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/collision_writer.h"
#include "kit/crew_writer.h"
#include "kit/enemy_writer.h"
#include "kit/vehicle11_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr int kCrews = 10;
constexpr int kMembers = 6;
constexpr int kProps = 2;
constexpr int kFrames = 300;
constexpr u32 kEntriesAt = 0x20C00000;
constexpr u32 kTriggerAt = 0x20C40000;

void Idle(TaskRecord*) {}
void FreeId(TaskRecord* task) { enemyFreeTaskId(task->id); }

CollisionObjectNode* g_floor = nullptr;
void FloorExec(TaskRecord* task) { collisionEntryObject(g_floor, nullptr, task->id); }

void Look(bool atCrews) {
  kpInitView(&gameView);
  gameView.position = {0, 60, -300};
  gameView.direction = {0, -0.2f, atCrews ? 1.0f : -1.0f};
  gameView.angle = 0x3000;
  *stageMainView() = gameView;
  viewSetCullCone(stageMainView());
}

struct Fixture {
  Fixture() {
    dvMapMemory();
    video.Init();
    blockPoolInit();
    taskInit();
    kind = std::make_unique<kit::EnemyBodyKind>();
    kit::PlaceHumanoidKind(0, *kind);
    enemyKindState(0)->state = kKindLoaded;
    enemyKindState(11)->state = kKindLoaded;
    kit::WriteVehicle11Block(enemyDataSlot(1)->base);
    g_floor = kit::PlaceFloorObject(arena, -500, -500, 537, 537);
    static const float never = 0.0f;
    trigger = kit::WriteEnemyTriggerData(kTriggerAt, &never, 4);
    work = zbCreateMotionWork(kind->Model(), kind->Motion(kMotionIdle), 1);
    // Every crew's list: the group's own entry, then the members on a row with a prop of each set behind.
    for (int c = 0; c < kCrews; ++c) {
      std::vector<EnemyCrewEntry> list;
      const float x = -225.0f + 50.0f * static_cast<float>(c);
      list.push_back({{x, 0, 0}, {0, 0, 0}, 0});
      for (int m = 0; m < kMembers; ++m)
        list.push_back({{x + 6.0f * static_cast<float>(m) - 15.0f, 0, 0}, {0, 0, 0}, 0});
      list.push_back({{x, 0, 40}, {0, 0, 0}, 1});
      list.push_back({{x, 0, 80}, {0, 0, 0}, 2});
      entries.push_back(kit::WriteCrewEntries(kEntriesAt + 0x400u * static_cast<u32>(c), list));
    }
  }
  void Start() {
    floorTask = taskCreate(nullptr, FloorExec, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, 25, 0);
    host = taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 16, kTaskIdEnemyHost, 0);
    player = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
    player->position = {0, 0, -150};
    placements.assign(kCrews, EnemyPlacement{});
    records.clear();
    for (int c = 0; c < kCrews; ++c) {
      auto* r =
          reinterpret_cast<EnemyRecord*>(enemyTaskCreate(host, Idle, nullptr, nullptr, FreeId, sizeof(EnemyRecord), 0));
      r->kind = 26;
      r->player = &player->task;
      r->triggerMode = 4;
      r->triggerData = trigger;
      r->position = r->startPosition = entries[size_t(c)][0].position;
      placements[size_t(c)] = EnemyPlacement{26, 4, trigger, 1 + kMembers + kProps, entries[size_t(c)]};
      enemyCreateKind26(r, &placements[size_t(c)]);
      records.push_back(r);
    }
    // Out of view once, then in view: every member and prop shows before the timing starts.
    Look(false);
    for (int frame = 0; frame < 3; ++frame) {
      taskExecFrame();
      taskDisplayFrame();
    }
    Look(true);
  }
  int Shown() const {
    int n = 0;
    for (EnemyRecord* r : records)
      for (TaskRecord* t = r->task.child; t; t = t->next)
        if (t->exec == enemyCrewExec && !(reinterpret_cast<EnemyCrewMember*>(t)->member.flags & kCrewNotShown)) ++n;
    return n;
  }
  void Stop() {
    taskKill(host);
    taskKill(&player->task);
    taskKill(floorTask);
    taskExecFrame();
  }
  kit::RecordingVideo video;
  kit::ImageArena arena{0x20D80000u, 0x20DC0000u};
  std::unique_ptr<kit::EnemyBodyKind> kind;
  std::vector<const EnemyCrewEntry*> entries;
  std::vector<EnemyPlacement> placements;
  std::vector<EnemyRecord*> records;
  u32 trigger = 0;
  ZbMotion* work = nullptr;
  TaskRecord* floorTask = nullptr;
  TaskRecord* host = nullptr;
  CharaRecord* player = nullptr;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state) {
  state.counters["ns_per_member_frame"] = benchmark::Counter(double(state.iterations()) * kCrews * kMembers * kFrames,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Crews(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    std::srand(3);
    f.Start();
    if (f.Shown() != kCrews * kMembers) {
      state.SkipWithError("the members did not show");
      break;
    }
    state.ResumeTiming();
    for (int frame = 0; frame < kFrames; ++frame) {
      taskExecFrame();
      taskDisplayFrame();
    }
    state.PauseTiming();
    f.Stop();
    state.ResumeTiming();
  }
  Report(state);
}
BENCHMARK(BM_Crews)->Unit(benchmark::kMillisecond);

void BM_PlainPoseAndDraw(benchmark::State& state) {
  Fixture& f = fixture();
  ObjectNode* model = f.kind->Model();
  const ZbMotion* idle = f.kind->Motion(kMotionIdle);
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      const s32 at = frame % (idle->frameCount ? idle->frameCount : 1);
      for (int i = 0; i < kCrews * kMembers; ++i) {
        zbMotionWorkCopyFrame(model, f.work, 0, idle, at);
        kpPushMatrix(nullptr);
        kpTranslate(nullptr, static_cast<float>(i), 0.0f, 50.0f);
        zbDrawMotion(model, f.work, 0.0f, 0);
        kpPopMatrix(1);
      }
    }
  }
  Report(state);
}
BENCHMARK(BM_PlainPoseAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
