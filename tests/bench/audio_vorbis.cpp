// Decoding a 60 s Vorbis file with the decoder, against Debian's oggdec decoding it to /dev/null.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "FRAMEWORK/vorbis_decoder.h"
#include "kit/ogg_writer.h"
#include "kit/temp_dir.h"

namespace {

struct File {
  kit::TempDir dir;
  std::string path;
  File() {
    std::vector<int16_t> pcm = kit::SinePcm(44100 * 60, 2, 44100, 440.0);
    // Some broadband content, so the encoder has work like music's.
    unsigned r = 1;
    for (auto& s : pcm) {
      r = r * 1103515245u + 12345u;
      s = static_cast<int16_t>(s / 2 + static_cast<int>((r >> 16) % 4000) - 2000);
    }
    path = dir.Write("sixty.ogg", kit::EncodeOgg(pcm, 2, 44100, 0.5f));
  }
};

File& Sixty() {
  static File f;
  return f;
}

void BM_DecoderSixtySeconds(benchmark::State& state) {
  Sixty();  // the file is made once, outside the timed loop
  std::vector<char> buffer(8192 * 4);
  for (auto _ : state) {
    CVorbisDecoder d;
    d.InitFile(Sixty().path.c_str(), 0, 0, false, 0, 0);
    long total = 0;
    for (s32 r; (r = d.Decode(buffer.data(), static_cast<s32>(buffer.size()))) > 0;) total += r;
    benchmark::DoNotOptimize(total);
    if (total != 44100L * 60 * 4) state.SkipWithError("short decode");
  }
}
BENCHMARK(BM_DecoderSixtySeconds)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Opening alone: what the file path pays before the first sample.
void BM_DecoderOpenSixtySeconds(benchmark::State& state) {
  Sixty();
  for (auto _ : state) {
    CVorbisDecoder d;
    benchmark::DoNotOptimize(d.InitFile(Sixty().path.c_str(), 0, 0, false, 0, 0));
  }
}
BENCHMARK(BM_DecoderOpenSixtySeconds)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The decoder on its memory copy (the sequence-set path).
void BM_DecoderMemorySixtySeconds(benchmark::State& state) {
  std::vector<char> buffer(8192 * 4);
  CVorbisDecoder d;
  d.LoadFile(Sixty().path.c_str(), false, 0, 0);
  for (auto _ : state) {
    d.Rewind();
    long total = 0;
    for (s32 r; (r = d.Decode(buffer.data(), static_cast<s32>(buffer.size()))) > 0;) total += r;
    benchmark::DoNotOptimize(total);
    if (total != 44100L * 60 * 4) state.SkipWithError("short decode");
  }
}
BENCHMARK(BM_DecoderMemorySixtySeconds)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same 32-bit libvorbis with no file layer at all, to tell the library's cost from ours.
void BM_VorbisfileFromMemorySixtySeconds(benchmark::State& state) {
  const std::vector<unsigned char> bytes = kit::ReadFile(Sixty().path);
  for (auto _ : state) benchmark::DoNotOptimize(kit::DecodeOggReference(bytes).size());
}
BENCHMARK(BM_VorbisfileFromMemorySixtySeconds)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_OggdecSixtySeconds(benchmark::State& state) {
  const std::string command = "oggdec --quiet -o /dev/null '" + Sixty().path + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("oggdec failed");
  }
}
BENCHMARK(BM_OggdecSixtySeconds)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
