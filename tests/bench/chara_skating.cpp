// Four kit skaters skating on the kit stage: the exec pass of their controllers and characters (mode,
// motion step, registration) over 600 frames of scripted input (the stick turning them in circles, a
// dash, a jump every second), against collisionCheckAll over the colliders they registered in the same
// frames. The frame case is the whole exec frame (the walk and the world checks); the pass case the
// collision pass alone on one frame's registrations, so the walk's share is the difference. Figures are
// per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "kit/chara_data_writer.h"
#include "kit/chara_stage_writer.h"

namespace {

constexpr TaskId kStageTask = 98;
constexpr int kSkaters = 4;
constexpr int kFrames = 600;

StageCollisionGrid* stageGrid = nullptr;
void StageExec(TaskRecord*) { collisionSetStage(stageGrid, kStageTask); }

// The input of frame f for skater i: the stick pushed and turning two steps a frame, the dash held for
// a while after the start, a jump press once a second.
InputFrame Input(int i, int f) {
  InputFrame in{};
  in.stickMagnitude = 255;
  in.stickAngle = static_cast<s8>(static_cast<u8>(f * 2 + i * 64));
  if (f % 30 == 0 && f % 60 != 0) in.buttons |= kButtonDash;
  if (f % 60 == 59) in.buttons |= kButtonJump;
  return in;
}

struct Fixture {
  Fixture() {
    dvMapMemory();
    blockPoolInit();
    taskInit();
    kpResetMatrixStack();
    charaHooksReset();
    charaParamsRestore();
    skaterTableClear();
    collisionInit();
    stageGrid = kit::PlaceCharaStage(arena);
    kit::PlaceCharaData(0, 0);
    taskCreateArg(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kStageTask, 0, 0);
    for (int i = 0; i < kSkaters; ++i) {
      starts[i] = SkaterStartRecord{};
      starts[i].position = {-20.0f + 13.0f * i, 0.0f, -10.0f + 7.0f * i};
      SkaterSpawnRecord& s = spawns[i];
      s = SkaterSpawnRecord{};
      s.start = &starts[i];
      s.controllerType = kControllerNone;
      s.controllerId = skaterSlots[i].controllerId;
      s.charaId = skaterSlots[i].charaId;
      s.childIdFirst = skaterSlots[i].childIdFirst;
      s.childIdLast = skaterSlots[i].childIdLast;
      s.slot = i;
      controllers[i] = reinterpret_cast<ControllerRecord*>(
          taskCreateArg(nullptr, ctrlExec, nullptr, ctrlInit, nullptr, kControllerRecordSize, s.controllerId,
                        static_cast<s32>(reinterpret_cast<uintptr_t>(&s)), 0));
    }
  }
  // One frame of scripted input; a skater that wandered off the floor is placed back on it.
  void Frame() {
    for (int i = 0; i < kSkaters; ++i) {
      controllers[i]->prevButtons = controllers[i]->input.buttons;
      controllers[i]->input = Input(i, frame);
      CharaRecord* c = reinterpret_cast<CharaRecord*>(taskGet(skaterSlots[i].charaId));
      const Point3& p = c->position;
      if (p.x < -35.0f || p.x > 60.0f || p.z < -60.0f || p.z > 30.0f || p.y < -5.0f) {
        c->position = starts[i].position;
        c->justPlaced = 1;
      }
    }
    taskExecFrame();
    frame = (frame + 1) % kFrames;
  }
  kit::ImageArena arena{0x20340000u, 0x20380000u};
  std::array<SkaterStartRecord, kSkaters> starts{};
  std::array<SkaterSpawnRecord, kSkaters> spawns{};
  std::array<ControllerRecord*, kSkaters> controllers{};
  int frame = 0;
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_FourSkatersExecFrame(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) f.Frame();
}
BENCHMARK(BM_FourSkatersExecFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The pass over one frame's registrations, taken in the middle of the run (a frame with skaters rolling
// and in the air).
void BM_PassOverTheirColliders(benchmark::State& state) {
  Fixture& f = F();
  while (f.frame != kFrames / 2 + 17) f.Frame();
  for (auto _ : state) {
    collisionCheckAll();
    benchmark::DoNotOptimize(stageGrid);
  }
}
BENCHMARK(BM_PassOverTheirColliders)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
