// One exec pass over 100 positional sound-effect tasks playing on the sink back end (each owner moving its
// source first, as owners do), against a plain loop that computes the same distances, angles, volumes and
// pans for 100 sources. Both report their time per source in items per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "FRAMEWORK/game_settings.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/soundTasks.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/task.h"
#include "kit/audio_rig.h"
#include "kit/sound_entries.h"

namespace {

constexpr int kSources = 100;
// Has static storage because the stageViewRecord hook hands out a pointer to it.
float g_view[6] = {0, 0, 0, 0, 0, -1};

struct Source {
  float x, z;
};
// Radii run from 20 to 830 in steps of 90, repeating every ten sources. Against the plain loop's
// limits of 50 and 500 this puts 10 sources at full volume, 50 on the ramp and 40 at the far
// volume, and the added step of at most 10.5 moves none across a limit.
std::vector<Source> Sources() {
  std::vector<Source> s(kSources);
  for (int i = 0; i < kSources; ++i) {
    const float a = static_cast<float>(i) * 0.37f;
    const float r = 20.0f + static_cast<float>(i % 10) * 90.0f;
    s[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  return s;
}

void NoExec(TaskRecord*) {}

void BM_SoundEffectTasksExecPass(benchmark::State& state) {
  kit::AudioRig rig;
  rig.Start();
  // The library may call this function several times with growing iteration counts, so the pool,
  // tasks and slots are set up afresh on each call.
  blockPoolInit();
  taskInit();
  for (s32 n = 0; n < kStreamHandleCount; ++n) streamHandles[n] = SoundStreamSlot{n, 0, nullptr};
  for (s32 n = 0; n < kOneShotSlotCount; ++n) oneShotSlots[n] = SoundChannel{n, nullptr};
  for (s32 n = 0; n < kSequenceSlotCount; ++n) sequenceSlots[n] = SoundChannel{n, nullptr};
  stageServices().stageViewRecord = [] { return static_cast<const float*>(g_view); };
  taskCreate(nullptr, NoExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdStageSession, 0);
  soundTasksCreate();
  kit::SoundEntryRows rows;
  // The values 1000, 0.5 and 0.05 are the plain loop's m, f and n; keep the two in step.
  rows.SetKind(1, std::vector<SoundEntry>(5, SoundEntry{kSoundKindOneShot, 0, 1000.0f, 0.5f, 0.05f, -1, 0}));

  const std::vector<Source> sources = Sources();
  std::vector<SoundEffectTaskRecord*> tasks;
  for (int i = 0; i < kSources; ++i) {
    SoundEffectTaskRecord* t = soundPlayEffect(0, nullptr, 0, 1, 0, 0);
    // Each plays on one of the eight voices, as a sound that has started does.
    t->oneShotLink = &oneShotSlots[i % kOneShotSlotCount];
    t->playing = 1;
    t->playCount = 1;
    t->state = 7;
    tasks.push_back(t);
  }
  // One untimed pass, so that first-frame work stays out of the figures.
  taskExecFrame();
  float step = 0.0f;
  for (auto _ : state) {
    // Cycles through 0.5, 1.0 and so on up to 10.5, then 0, so the positions change each frame
    // without drifting away.
    step = step > 10.0f ? 0.0f : step + 0.5f;
    for (int i = 0; i < kSources; ++i) {
      const float p[3] = {sources[static_cast<size_t>(i)].x + step, 0.0f, sources[static_cast<size_t>(i)].z};
      soundSourceUpdate(tasks[static_cast<size_t>(i)], p);
    }
    taskExecFrame();
  }
  state.SetItemsProcessed(state.iterations() * kSources);
  // The state was forced to 7 above; a task that left it would make the timing describe other
  // work.
  if (tasks[0]->state != 7) state.SkipWithError("the tasks did not stay in the update state");
  taskDestroyAll();
  blockPoolFree();
  stageServices() = StageServices{};
  SetVolumeLevelHook(nullptr);
  DestroyGameSettings();
}
BENCHMARK(BM_SoundEffectTasksExecPass);

void BM_PlainLoopSameSums(benchmark::State& state) {
  const std::vector<Source> sources = Sources();
  std::vector<s32> volumes(kSources), pans(kSources);
  const float m = 1000.0f, f = 0.5f, n = 0.05f;
  // Angles count 0x10000 to a turn, so this heading is half a turn.
  const s32 heading = 0x8000, nearV = 127, farV = -60;
  float step = 0.0f;
  for (auto _ : state) {
    step = step > 10.0f ? 0.0f : step + 0.5f;
    for (int i = 0; i < kSources; ++i) {
      const float x = sources[static_cast<size_t>(i)].x + step, y = 0.0f, z = sources[static_cast<size_t>(i)].z;
      const float d = std::sqrt(x * x + y * y + z * z);
      // The flat distance is not used below; this keeps its square root in the timed work.
      benchmark::DoNotOptimize(std::sqrt(x * x + z * z));
      s32 angle = calcAngle2D(x, z);
      if (angle < 0) angle += 0x10000;
      s32 a = angle - heading;
      s32 side = a > 0 ? -1 : a < 0 ? 1 : 0;
      if (a < 0) a = -a;
      s32 v;
      // Full volume up to 50, far volume from 500, linear between: d = 275 gives -60 + 187 * 225 /
      // 450 = 33.5, cut to 33.
      if (d >= (1.0f - f) * m)
        v = farV;
      else if (d <= n * m)
        v = nearV;
      else
        v = static_cast<s32>(static_cast<float>(farV) +
                             static_cast<float>(nearV - farV) * (m - d - f * m) / (m - (n * m + f * m)));
      s32 p = 0;
      // Pan grows towards a quarter turn off the heading and falls back to zero at half a turn:
      // offsets 0x2000 and 0x6000 both give 63, with the sign taken from side.
      if (a > 0 && a < 0x4000)
        p = a * 127 / 0x4000 * side;
      else if (a > 0x4000 && a < 0x8000)
        p = (0x8000 - a) * 127 / 0x4000 * side;
      else if (a == 0x4000)
        p = 127;
      volumes[static_cast<size_t>(i)] = v;
      pans[static_cast<size_t>(i)] = p;
    }
    benchmark::DoNotOptimize(volumes.data());
    benchmark::DoNotOptimize(pans.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_PlainLoopSameSums);

}  // namespace

BENCHMARK_MAIN();
