// One skater's collision frame on the kit stage: the classification by last frame's contacts and this
// frame's probe registration, against collisionCheckAll over the colliders that skater registered. The
// frame case runs both (classification, registration, pass); the pass case repeats the pass alone on one
// frame's registrations, so the skater's own share is the difference. Figures are per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/collision.h"
#include "kit/chara_stage_writer.h"

namespace {

constexpr TaskId kSkater = 106;
constexpr TaskId kStage = 98;

struct Fixture {
  Fixture() {
    dvMapMemory();
    kpInitMatrix(stack, 32, 0);
    kpUnitMatrix(nullptr);
    calcAngleSetMode(0);
    collisionInit();
    stage = kit::PlaceCharaStage(arena);
    chara = std::make_unique<CharaRecord>();
    chara->task.id = kSkater;
    chara->params = charaParamsProgram(0);
    chara->moveParams = &skaterMoveParams;
    CharaCollisionBlock& b = chara->collision;
    for (CollisionSegment*& s : b.probeSegments) s = collisionAllocSegment(kSkater);
    for (CollisionCapsule*& k : b.capsules) k = collisionAllocCapsule(kSkater);
    for (CollisionSegment*& s : b.stepSegments) s = collisionAllocSegment(kSkater);
    chara->position = {-30, 0.5f, 0};  // on the floor, near the wall
    chara->heading = 0x4000;
    chara->justPlaced = 1;
    Frame();
  }
  void Frame() {
    charaClassGround(chara.get());
    collisionResetFrame();
    collisionSetStage(stage, kStage);
    charaProbeStep(chara.get());
    charaClearUnregistered(chara.get());
    collisionCheckAll();
    chara->justPlaced = 0;
  }
  Matrix44 stack[32];
  kit::ImageArena arena;
  StageCollisionGrid* stage = nullptr;
  std::unique_ptr<CharaRecord> chara;
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_SkaterFrame(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    f.Frame();
    benchmark::DoNotOptimize(f.chara->position);
  }
}
BENCHMARK(BM_SkaterFrame);

void BM_PassOverTheSkatersColliders(benchmark::State& state) {
  Fixture& f = F();
  f.Frame();
  for (auto _ : state) {
    collisionCheckAll();
    benchmark::DoNotOptimize(f.chara->collision.probeContacts[kProbeSegBody]);
  }
}
BENCHMARK(BM_PassOverTheSkatersColliders);

}  // namespace

BENCHMARK_MAIN();
