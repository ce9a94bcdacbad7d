// The standing effect tasks of four skaters (the player and three computer-driven rivals: 59 tasks) over
// one exec and one display pass, every effect showing and recording its display entry, against the same
// number of tasks with empty callbacks in the same kind of passes. Figures are per task.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCommonData.h"
#include "SRCGAME/characters/charaEffect.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotion.h"
#include "kit/chara_common_writer.h"
#include "kit/collision_writer.h"
#include "kit/queue_capture.h"

namespace {

constexpr int kTasks = 59;

void EmptyExec(TaskRecord*) {}
void EmptyDisplay(TaskRecord*) {}

// The inverted iteration-invariant rate gives elapsed time divided by iterations times kTasks, so
// an iteration of 5.9 microseconds reports 100 ns per task, exec and display together.
void PerTask(benchmark::State& state) {
  state.counters["per_task"] =
      benchmark::Counter(kTasks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The skaters' state: dashing, pushing and grinding at once, so that every standing effect shows.
void Pose(CharaRecord* c, int frame) {
  c->modeNumber = kModeBase;
  c->action = 6;
  c->speed = 1.2f;
  c->dashHeld = 1;
  c->dashFrames = 5;
  // Wraps through 0 to 27, so a long run keeps revisiting the same action frames.
  c->actionFrame = static_cast<float>(frame % 28);
  c->actionEffectFlags = 0x1 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80;
  // The x of every point shifts by one between odd and even frames: point 3 is at 4 on frame 1 and
  // at 3 on frame 2.
  for (int i = 0; i < 30; ++i)
    c->posedPoints[i] = {static_cast<float>(i) + static_cast<float>(frame % 2), 1.0f, 20.0f + static_cast<float>(i)};
}

struct Fixture {
  Fixture() {
    dvMapMemory();
    blockPoolInit();
    taskInit();
    kpResetMatrixStack();
    charaHooksReset();
    queue = std::make_unique<kit::QueueCapture>();
    auto** motions = static_cast<ZbMotion**>(arena.Bytes(4 * kCharaCommonModelCount));
    for (int n = 0; n < kCharaCommonModelCount; ++n) {
      ZbMotion m{};
      m.type = 1;
      m.frameCount = 10;
      motions[n] = arena.Put(m);
    }
    kit::CharaCommonSpec spec;
    // The motion table has to be in the spec before the block is written from it.
    spec.entries[kCharaCommonEffectMotions] = motions;
    kit::WriteCharaCommonBlock(spec);
    rails = static_cast<s32*>(arena.Bytes(4));
    *rails = 0;
  }
  // The queue is released by hand because members are destroyed only after this body, when the
  // memory is already unmapped. Tasks go before the block pool for the same kind of reason:
  // teardown runs opposite to setup.
  ~Fixture() {
    taskDestroyAll();
    blockPoolFree();
    queue.reset();
    dvUnmapMemory();
  }
  kit::ImageArena arena{0x20340000u, 0x20380000u};
  std::unique_ptr<kit::QueueCapture> queue;
  s32* rails = nullptr;
};

void BM_StandingEffects(benchmark::State& state) {
  Fixture f;
  std::vector<CharaRecord*> skaters;
  for (TaskId id : {106, 107, 108, 109}) {
    // The skater's own exec is empty, so its state changes only through Pose.
    auto* c = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, EmptyExec, nullptr, nullptr, nullptr, sizeof(CharaRecord), id, 0));
    c->flags = id == 106 ? 0u : static_cast<u32>(kCharaComputer);
    c->params = charaParamsProgram(0);
    c->trickTables[0] = f.rails;
    Pose(c, 0);
    // Flags, params, rails and pose are filled in first, so the sub-tasks are created from a
    // complete record.
    charaCreateSubTasks(c, nullptr);
    skaters.push_back(c);
  }
  // One untimed exec pass keeps each task's first run out of the figures.
  taskExecFrame();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // Posing is inside the timed loop, so its small cost is part of the per-task figure.
    for (CharaRecord* c : skaters) Pose(c, frame);
    taskExecFrame();
    taskDisplayFrame();
    // Empties the capture every 64 frames, which bounds what the display passes pile up.
    if (frame % 64 == 0) f.queue->Reset();
  }
  PerTask(state);
}
BENCHMARK(BM_StandingEffects);

void BM_EmptyTasks(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < kTasks; ++i)
    taskCreate(nullptr, EmptyExec, EmptyDisplay, nullptr, nullptr, 128, kCharaEffectIdFirst + i, 0);
  taskExecFrame();
  for (auto _ : state) {
    taskExecFrame();
    taskDisplayFrame();
  }
  PerTask(state);
}
BENCHMARK(BM_EmptyTasks);

}  // namespace

BENCHMARK_MAIN();
