// One skater's motion step in the locomotion blend (the dash player with lean, both layers and the
// crouch, and a timed overlay laid on top) on the kit skeleton, against a plain loop that makes the same
// work-motion blend, copy and overlay calls with weights and frames worked out beforehand. Figures are
// per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "kit/skater_motion_kit.h"

namespace {

constexpr u32 kListArea = 0x20340000;

struct Fixture {
  Fixture() {
    dvMapMemory();
    kpInitMatrix(stack, 32, 0);
    kpUnitMatrix(nullptr);
    charaMotionDataRestore();
    kit = std::make_unique<kit::SkaterMotionKit>(kListArea);
    c = std::make_unique<CharaRecord>();
    c->models.mainModel = c->models.model = kit->Root();
    c->motionList = kit->List();
    c->params = charaParamsTable[0];
    c->health = 100;
    c->motionSpeedFactor = 1.0f;
    c->blendInWeight = 1.0f;
    c->action = c->previousAction = 7;
    c->speed = 1.4f;
    c->lean = 0.4f;
    c->dashFrames = 1000000;
    c->dashBlendWeight = 0.5f;
    charaCreateMotionWorks(c.get());
  }
  ~Fixture() {
    charaFreeMotionWorks(c.get());
    c.reset();
    kit.reset();
    dvUnmapMemory();
  }
  Matrix44 stack[32];
  std::unique_ptr<kit::SkaterMotionKit> kit;
  std::unique_ptr<CharaRecord> c;
};

void BM_MotionStep(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    if (f.c->overlayFrames <= 0) charaStartOverlay(f.c.get(), 30, 1000000);
    charaMotionStep(f.c.get());
    benchmark::DoNotOptimize(f.c->workMotions[kWorkOutput]->tracks[0].position[0]);
  }
}
BENCHMARK(BM_MotionStep);

void BM_PlainCalls(benchmark::State& state) {
  Fixture f;
  ObjectNode* root = f.kit->Root();
  ZbMotion** w = f.c->workMotions;
  auto m = [&](int row) { return f.kit->Motion(row); };
  float frame = 0.0f;
  for (auto _ : state) {
    for (int layer = 0; layer < 2; ++layer) {
      zbMotionWorkBlend(root, w[3], 0, m(layer ? 2 : 1), m(layer ? 3 : 2), frame, frame, 0.5f);
      zbMotionWorkBlend(root, w[4], 0, m(layer ? 7 : 6), m(7), frame, frame, 0.5f);
      zbMotionWorkBlend(root, w[5], 0, w[3], w[4], 0.0f, 0.0f, 0.4f);
      zbMotionWorkBlend(root, w[6 + layer], 0, w[5], m(8), 0.0f, frame, 1.0f);
    }
    zbMotionWorkBlend(root, w[0], 0, w[6], w[7], 0.0f, 0.0f, 1.0f);
    zbMotionWorkCopyFrame(root, w[2], 0, w[0], 0);
    zbMotionWorkCopyFrame(root, w[3], 0, w[2], 0);
    zbMotionWorkOverlay(root, w[4], 0, w[3], 0.0f, m(30), frame);
    zbMotionWorkBlend(root, w[2], 0, w[3], w[4], 0.0f, 0.0f, 1.0f);
    frame += 1.3f;
    if (frame >= 31.0f) frame -= 31.0f;
    benchmark::DoNotOptimize(w[2]->tracks[0].position[0]);
  }
}
BENCHMARK(BM_PlainCalls);

}  // namespace

BENCHMARK_MAIN();
