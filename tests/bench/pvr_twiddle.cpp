// Converting a 256x256 twiddled 16-bit texture into host rows, against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "KAPPO/kpTexConv.h"
#include "kit/pvr_writer.h"

namespace {

// Side in texels, so each iteration covers 256 x 256 x 2 = 131,072 bytes in both benchmarks and
// their byte rates compare directly.
constexpr u32 kSide = 256;

void BM_TwiddledToRows(benchmark::State& state) {
  const kit::PvrTexture t = kit::MakePvrTexture(1, kKpTwiddled, kSide, kSide, 1);
  std::vector<u16> destination(kSide * kSide);
  for (auto _ : state) {
    // The destination pitch is in bytes: 256 texels of two bytes make 512 a row, so the rows lie
    // packed in the vector.
    kpTransferTexture(t.texels.data(), kSide, destination.data(), kSide * 2, kSide, kSide, 1, kKpTwiddled, 0, 0,
                      u32(t.texels.size()));
    // Makes the compiler treat the buffer as read, or it could drop the stores being timed.
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(BM_TwiddledToRows);

void BM_PlainCopy(benchmark::State& state) {
  const kit::PvrTexture t = kit::MakePvrTexture(1, kKpTwiddled, kSide, kSide, 1);
  std::vector<u16> destination(kSide * kSide);
  for (auto _ : state) {
    std::memcpy(destination.data(), t.texels.data(), t.texels.size());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(BM_PlainCopy);

}  // namespace

BENCHMARK_MAIN();
