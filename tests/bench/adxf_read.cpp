// Reading a 64 MB AFS archive in 1 MB files through ADXF_ReadAsync and ADXF_PollReads, against `cat` of the
// same file to /dev/null.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/clock/clock.h"
#include "kit/afs_writer.h"
#include "kit/temp_dir.h"

namespace {

constexpr int kFiles = 64;
constexpr u32 kFileSize = 1u << 20;

struct Fixture {
  kit::TempDir dir;
  std::string archive;
  Fixture() {
    std::vector<std::vector<uint8_t>> files(kFiles, std::vector<uint8_t>(kFileSize));
    u32 x = 12345;
    for (auto& f : files) {
      for (auto& b : f) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
      }
    }
    archive = dir.Write("DATA/BENCH.AFS", kit::BuildAfs(files).bytes);
    static kit::ScopedCurrentFolder cwd(dir.path());
    dvMapMemory();
    GetApplication()->SetupDirectories();
    ADXF_InitPartitions();
    ADXF_SetPartitionFile(0, "BENCH.AFS");
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void ReadArchive(benchmark::State& state, u8 mode) {
  Get();
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      ADXF h = ADXF_OpenFile(0, i);
      if (!h) {
        state.SkipWithError("open failed");
        return;
      }
      ADXF_ReadAsync(h, ADXF_GetFileSectors(h), ImagePtr(0x20100000), mode);
      while (ADXF_GetStatus(h) != ADXF_STAT_READEND) {
        ADXF_PollReads();
        if (ADXF_GetStatus(h) != ADXF_STAT_READEND) host::YieldThread();
      }
      ADXF_CloseFile(h);
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kFiles} * kFileSize);
}

void BM_AdxfRead(benchmark::State& state) { ReadArchive(state, ADXF_MODE_KEEP); }
void BM_AdxfReadNoRelocation(benchmark::State& state) { ReadArchive(state, 0); }

void BM_Cat(benchmark::State& state) {
  const std::string command = "cat '" + Get().archive + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kFiles} * kFileSize);
}

BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdxfRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdxfReadNoRelocation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
