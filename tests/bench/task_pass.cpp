// One exec pass and one display pass over 2,000 tasks with empty callbacks, against a plain loop that
// calls the same 2,000 pairs of callbacks through function pointers.
#include <benchmark/benchmark.h>

#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"

namespace {

constexpr int kTasks = 2000;

void EmptyExec(TaskRecord*) {}
void EmptyDisplay(TaskRecord*) {}

void PerTask(benchmark::State& state) {
  state.counters["per_task"] =
      benchmark::Counter(kTasks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A flat list of top-level tasks (range 0) or a tree of 40 parents with 49 children each (range 1).
void TaskPasses(benchmark::State& state) {
  blockPoolInit();
  taskInit();
  if (state.range(0) == 0) {
    for (int i = 0; i < kTasks; ++i)
      taskCreate(nullptr, EmptyExec, EmptyDisplay, nullptr, nullptr, sizeof(TaskRecord) + 16, 1181 + i % 1000, 0);
  } else {
    for (int p = 0; p < 40; ++p) {
      TaskRecord* parent =
          taskCreate(nullptr, EmptyExec, EmptyDisplay, nullptr, nullptr, sizeof(TaskRecord) + 16, 1181 + p, 0);
      for (int c = 0; c < 49; ++c)
        taskCreate(parent, EmptyExec, EmptyDisplay, nullptr, nullptr, sizeof(TaskRecord) + 16, 1300 + c, 0);
    }
  }
  taskExecFrame();  // every task past its first visit, so all are drawn
  for (auto _ : state) {
    taskExecFrame();
    taskDisplayFrame();
  }
  PerTask(state);
  taskDestroyAll();
  blockPoolFree();
}
BENCHMARK(TaskPasses)->Arg(0)->Arg(1);

struct PlainRecord {
  TaskCallback exec;
  TaskCallback display;
};

void PlainLoop(benchmark::State& state) {
  std::vector<PlainRecord> records(kTasks, PlainRecord{EmptyExec, EmptyDisplay});
  std::vector<TaskRecord> tasks(kTasks);
  for (auto _ : state) {
    benchmark::DoNotOptimize(records.data());
    for (int i = 0; i < kTasks; ++i) records[i].exec(&tasks[i]);
    for (int i = 0; i < kTasks; ++i) records[i].display(&tasks[i]);
    benchmark::ClobberMemory();
  }
  PerTask(state);
}
BENCHMARK(PlainLoop);

}  // namespace

BENCHMARK_MAIN();
