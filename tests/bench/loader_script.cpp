// A load script of 40 plain data files of 256 KB from one archive, run by the loader task with drawing off
// through frames of taskExecFrame and ADXF_PollReads, against plain positioned reads of the same byte
// ranges of the same archive into the same place.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/task.h"
#include "kit/afs_writer.h"
#include "kit/load_tables.h"
#include "kit/temp_dir.h"

namespace {

constexpr int kFiles = 40;
constexpr u32 kFileSize = 256u << 10;
constexpr u32 kDestination = 0x20100000;
constexpr s32 kRow = 27;  // the mission-data archive

// Built once and shared by both benchmarks, so none of this setup is timed. The archive is on disk
// and its folder current before the archives are registered.
struct Fixture {
  kit::TempDir dir;
  std::string path;
  kit::AfsLayout layout;
  std::unique_ptr<kit::KitLoadKind> kind;
  Fixture() {
    std::vector<std::vector<uint8_t>> files(kFiles, std::vector<uint8_t>(kFileSize));
    u32 x = 12345;
    for (auto& f : files) {
      for (auto& b : f) {
        // The fixed seed gives the same bytes in every run. The product wraps modulo 2^32, and the
        // top byte is kept because the low bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
      }
    }
    layout = kit::BuildAfs(files);
    path = dir.Write(std::string("DATA/") + archiveTable(1)[kRow].file, layout.bytes);
    // Static, so the object is still alive when the benchmarks run, after this constructor has
    // returned.
    static kit::ScopedCurrentFolder cwd(dir.path());
    dvMapMemory();
    GetApplication()->SetupDirectories();
    ADXF_InitPartitions();
    gameLanguage = 1;
    archivesRegister();
    blockPoolInit();
    taskInit();
    std::vector<LoadFileEntry> entries;
    // Every entry has the same destination, so each file overwrites the one before it, and
    // BM_PlainReads writes to that place too.
    for (int i = 0; i < kFiles; ++i) entries.push_back(kit::FileEntry(kRow, i, kDestination, kLoadData));
    kind = std::make_unique<kit::KitLoadKind>(17, std::vector<kit::KitLoadKind::ListRows>{{true, entries}});
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_LoaderScript(benchmark::State& state) {
  Get();
  drawEnabled = 0;
  const std::vector<LoadScriptPair> script = kit::Script({{17, 0}});
  int64_t frames = 0;
  for (auto _ : state) {
    taskCreateArg(nullptr, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                  kTaskIdLoader, kit::ScriptArgument(script), 0);
    // An iteration ends when taskGet no longer finds the loader task. Reads are polled once after
    // each task frame.
    while (taskGet(kTaskIdLoader)) {
      taskExecFrame();
      ADXF_PollReads();
      ++frames;
    }
  }
  drawEnabled = 1;
  state.SetBytesProcessed(state.iterations() * int64_t{kFiles} * kFileSize);
  state.counters["frames_per_file"] =
      benchmark::Counter(static_cast<double>(frames) / (static_cast<double>(state.iterations()) * kFiles));
}

void BM_PlainReads(benchmark::State& state) {
  Fixture& f = Get();
  const int fd = open(f.path.c_str(), O_RDONLY);
  if (fd < 0) {
    state.SkipWithError("open failed");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      // The loader reads whole sectors: the same ranges here.
      const size_t bytes = (f.layout.sizes[i] + 2047u) & ~2047u;
      if (pread(fd, ImagePtr(kDestination), bytes, f.layout.offsets[i]) < 0) state.SkipWithError("read failed");
    }
  }
  close(fd);
  state.SetBytesProcessed(state.iterations() * int64_t{kFiles} * kFileSize);
}

// Benchmarks run in registration order, so the baseline is measured on both sides of the loader,
// and a drift such as a warming file cache shows as a difference between its two results. Wall
// time counts the waits for reads, which CPU time would leave out.
BENCHMARK(BM_PlainReads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoaderScript)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
