// Decoding a 640 x 480 movie (Theora at 30 frames per second with a stereo 44.1 kHz Vorbis track) through
// the movie player's decoding passes as fast as they go, as a ratio to the movie's real-time length.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FRAMEWORK/movie_player.h"
#include "FRAMEWORK/system.h"
#include "kit/movie_writer.h"
#include "kit/temp_dir.h"

namespace {

constexpr int kFrames = 150;  // 5 s
constexpr double kSeconds = kFrames / 30.0;

class TakeAll : public MoviePictureSink {
 public:
  // Touches every row of the Y plane as a picture copy would.
  bool SubmitMoviePicture(const th_img_plane* p) override {
    for (int y = 0; y < p[0].height; ++y) sum += p[0].data[y * p[0].stride + (y % p[0].width)];
    ++pictures;
    return true;
  }
  long sum = 0;
  int pictures = 0;
};

struct Movie {
  kit::TempDir dir;
  std::string path;
  Movie() {
    kit::MovieRecipe recipe;
    recipe.width = 640;
    recipe.height = 480;
    recipe.pattern = true;
    recipe.patternFrames = kFrames;
    recipe.tracks = {{}};
    path = dir.Write("VIDEOS/BENCH.ogv", kit::EncodeMovie(recipe));
  }
};

Movie& Bench() {
  static Movie m;
  return m;
}

void Play(benchmark::State& state, bool sound) {
  Bench();
  std::vector<s32> block(2 * CMoviePlayer::kPcmFrames);
  for (auto _ : state) {
    CMoviePlayer player;
    TakeAll sink;
    if (!player.Open(Bench().path.c_str(), 0, sound)) {
      state.SkipWithError("the movie does not open");
      break;
    }
    player.SetPictureSink(&sink);
    ResetFrameClock();
    double t = 0.0;
    GetFrameClock()->total = t;
    while (!player.IsDone()) {
      // The clock runs far ahead: every picture is due as soon as the previous one was taken.
      t += 1.0;
      GetFrameClock()->total = t;
      player.Pass();
      if (sound) player.ReadPcm(block.data(), CMoviePlayer::kPcmFrames);
    }
    if (sink.pictures != kFrames) {
      state.SkipWithError(("pictures lost: " + std::to_string(sink.pictures)).c_str());
      break;
    }
    benchmark::DoNotOptimize(sink.sum);
  }
  state.counters["realtime_ratio"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Movie640x480(benchmark::State& state) { Play(state, true); }
BENCHMARK(BM_Movie640x480)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Movie640x480PicturesOnly(benchmark::State& state) { Play(state, false); }
BENCHMARK(BM_Movie640x480PicturesOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
