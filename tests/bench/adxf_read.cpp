// Reading a 64 MB AFS archive in 1 MB files through ADXF_ReadAsync and ADXF_PollReads, against `cat` of the
// same file to /dev/null; and the relocation pass alone, on 1 MB blocks copied into the image the way a
// read leaves them, against the copy alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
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
        // A fixed seed gives the same bytes in each run; the top byte is taken because the low
        // bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
      }
    }
    archive = dir.Write("DATA/BENCH.AFS", kit::BuildAfs(files).bytes);
    // Static, so that the folder stays current after the constructor has returned and the
    // archive's relative path still leads to it.
    static kit::ScopedCurrentFolder cwd(dir.path());
    dvMapMemory();
    GetApplication()->SetupDirectories();
    ADXF_InitPartitions();
    ADXF_SetPartitionFile(0, "BENCH.AFS");
  }
};

Fixture& Get() {
  // Built on the first call; the benchmarks call Get before their timed loops, so the set-up is
  // not measured.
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
      // Each file goes to the same address and overwrites the one before. The call only starts the
      // read; the loop below polls until its status says it has ended, and the handle is closed
      // after that.
      ADXF_ReadAsync(h, ADXF_GetFileSectors(h), ImagePtr(0x20100000), mode);
      while (ADXF_GetStatus(h) != ADXF_STAT_READEND) {
        ADXF_PollReads();
        // The status is asked again after the poll, so a finished read does not pay for a yield.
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

// The 64 files copied from memory into the read's destination, with and without the mode-1 pass.
void CopyBlocks(benchmark::State& state, bool relocate) {
  Get();
  // Read once and kept in memory, so the loop below measures no file access.
  static const std::vector<uint8_t> archive = [] {
    std::vector<uint8_t> bytes(static_cast<size_t>(kFiles) * kFileSize);
    FILE* f = std::fopen(Get().archive.c_str(), "rb");
    if (f) {
      std::fseek(f, 2048, SEEK_SET);  // the first file's data, past the table sector
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
      std::fclose(f);
    }
    return bytes;
  }();
  u8* destination = ImagePtr(0x20100000);
  for (auto _ : state) {
    // 1 MB is a whole number of 2048-byte sectors, so the files follow each other without padding
    // and each step meets the start of one.
    for (size_t at = 0; at + kFileSize <= archive.size(); at += kFileSize) {
      // The relocation changes the block in place, so each pass needs a fresh copy; BM_CopyOnly
      // gives the copy's share of the time.
      std::memcpy(destination, archive.data() + at, kFileSize);
      if (relocate) PostProcessBuffer(0, 1, destination, kFileSize, 0);
      // Makes the compiler treat the copied bytes as used, so that it cannot drop the copy.
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(archive.size()));
}
void BM_CopyAndRelocate(benchmark::State& state) { CopyBlocks(state, true); }
void BM_CopyOnly(benchmark::State& state) { CopyBlocks(state, false); }

// Wall time, because the work of the cat process does not show in this process's CPU time.
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdxfRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdxfReadNoRelocation)->Unit(benchmark::kMillisecond)->UseRealTime();
// The second run of cat, after the reads, shows whether the machine's speed or the file cache
// changed meanwhile.
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyAndRelocate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
