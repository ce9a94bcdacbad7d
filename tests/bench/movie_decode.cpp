// Decoding a 640 x 480 movie (Theora at 30 frames per second with a stereo 44.1 kHz Vorbis track) through
// the movie player's decoding passes as fast as they go, as a ratio to the movie's real-time length and to
// the same file decoded by libtheora and libvorbis alone (packets read and decoded, pictures and samples
// taken out, nothing else).
#include <benchmark/benchmark.h>

#include <cstdio>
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
    // The column moves with the row, so row 100 reads byte 100 * stride + 100. The stride is used
    // because a plane's rows may be further apart than its width.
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
    // One track with default values. The runs with sound need it: BareDecode answers -1 when sound
    // is asked for and no Vorbis stream is found.
    recipe.tracks = {{}};
    path = dir.Write("VIDEOS/BENCH.ogv", kit::EncodeMovie(recipe));
  }
};

Movie& Bench() {
  static Movie m;
  return m;
}

// Each iteration opens a new player, so opening the file is timed along with the decoding, as it
// is in Bare.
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
    // The clock starts again at 0 for each new player. Left at the previous iteration's total, it
    // would begin far ahead of the new movie.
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
    // A run that dropped pictures would do less work and look faster, so any count other than 150
    // is reported as an error instead of a time.
    if (sink.pictures != kFrames) {
      state.SkipWithError(("pictures lost: " + std::to_string(sink.pictures)).c_str());
      break;
    }
    benchmark::DoNotOptimize(sink.sum);
  }
  // The rate is movie seconds per elapsed second, and kInvert turns it over, so smaller is faster.
  // Five iterations taking 2.5 s in all give 25 / 2.5 = 10, shown as 0.1.
  state.counters["realtime_ratio"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Movie640x480(benchmark::State& state) { Play(state, true); }
BENCHMARK(BM_Movie640x480)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Movie640x480PicturesOnly(benchmark::State& state) { Play(state, false); }
BENCHMARK(BM_Movie640x480PicturesOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The file through libogg, libtheora and libvorbis and nothing else: every page to its stream, every
// packet decoded, every picture taken out (and touched as the player's sink does) and every sample block
// taken out. Answers the pictures, or -1 when the file is not the expected one.
int BareDecode(const char* path, bool sound, long* sum) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  ogg_stream_state tstream{}, vstream{};
  bool haveTheora = false, haveVorbis = false;
  th_info tinfo;
  th_comment tcomment;
  th_setup_info* tsetup = nullptr;
  th_info_init(&tinfo);
  th_comment_init(&tcomment);
  vorbis_info vinfo;
  vorbis_comment vcomment;
  vorbis_info_init(&vinfo);
  vorbis_comment_init(&vcomment);
  int theoraHeaders = 0, vorbisHeaders = 0;
  th_dec_ctx* decoder = nullptr;
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  bool dspReady = false;
  int pictures = 0;
  ogg_page page;
  ogg_packet packet;
  th_ycbcr_buffer picture;
  // The picture's planes point into the decoder's own buffers, so they are read here before the
  // next packet goes in.
  auto takePicture = [&] {
    th_decode_ycbcr_out(decoder, picture);
    for (int y = 0; y < picture[0].height; ++y) *sum += picture[0].data[y * picture[0].stride + (y % picture[0].width)];
    ++pictures;
  };
  for (bool more = true; more;) {
    // Zero means that more data is needed and a negative result that bytes were skipped to find a
    // page; both lead to another read. At the end of the file the inner break leaves only this
    // loop, and the test of more below leaves the outer one.
    while (ogg_sync_pageout(&sync, &page) <= 0) {
      char* buffer = ogg_sync_buffer(&sync, CMoviePlayer::kChunkBytes);
      const size_t n = std::fread(buffer, 1, CMoviePlayer::kChunkBytes, f);
      ogg_sync_wrote(&sync, static_cast<long>(n));
      if (n == 0) {
        more = false;
        break;
      }
    }
    if (!more) break;
    // Each stream begins with a page of this kind, and its first packet tells the codec. Theora is
    // tried first, then Vorbis. That packet is used up here, so the header counts start at 1.
    if (ogg_page_bos(&page)) {
      ogg_stream_state s;
      ogg_stream_init(&s, ogg_page_serialno(&page));
      ogg_stream_pagein(&s, &page);
      ogg_packet first;
      if (ogg_stream_packetout(&s, &first) > 0) {
        if (!haveTheora && th_decode_headerin(&tinfo, &tcomment, &tsetup, &first) > 0) {
          // The struct is copied with its heap pointers, so tstream now owns them and s must not
          // be cleared. Only a stream that nobody claimed reaches the ogg_stream_clear below.
          tstream = s;
          haveTheora = true;
          theoraHeaders = 1;
          continue;
        }
        if (!haveVorbis && vorbis_synthesis_headerin(&vinfo, &vcomment, &first) >= 0) {
          vstream = s;
          haveVorbis = true;
          vorbisHeaders = 1;
          continue;
        }
      }
      ogg_stream_clear(&s);
      continue;
    }
    // Pages go to both streams without sorting, because ogg_stream_pagein refuses a page whose
    // serial number is not the stream's own.
    if (haveTheora) ogg_stream_pagein(&tstream, &page);
    if (haveVorbis && sound) ogg_stream_pagein(&vstream, &page);
    while (haveTheora && ogg_stream_packetout(&tstream, &packet) > 0) {
      if (theoraHeaders < 3) {
        th_decode_headerin(&tinfo, &tcomment, &tsetup, &packet);
        // The decoder can be made only after the third header, which completes the setup data.
        // Packets after that are pictures.
        if (++theoraHeaders == 3) decoder = th_decode_alloc(&tinfo, tsetup);
        continue;
      }
      const int r = th_decode_packetin(decoder, &packet, nullptr);
      // TH_DUPFRAME means that the packet repeats the previous picture. It still fills a frame of
      // the movie, so it is counted.
      if (r == 0 || r == TH_DUPFRAME) takePicture();
    }
    while (sound && haveVorbis && ogg_stream_packetout(&vstream, &packet) > 0) {
      if (vorbisHeaders < 3) {
        vorbis_synthesis_headerin(&vinfo, &vcomment, &packet);
        if (++vorbisHeaders == 3) {
          // The block is initialised from the decoder state, so the state comes first. Both need
          // all three headers read into vinfo.
          vorbis_synthesis_init(&dsp, &vinfo);
          vorbis_block_init(&dsp, &block);
          dspReady = true;
        }
        continue;
      }
      if (vorbis_synthesis(&block, &packet) == 0) vorbis_synthesis_blockin(&dsp, &block);
      float** pcm;
      for (int n; (n = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0;) {
        *sum += static_cast<long>(pcm[0][n - 1] * 100.0f);
        // Marks the n samples as used. Without it vorbis_synthesis_pcmout would offer the same
        // samples again and the loop would not end.
        vorbis_synthesis_read(&dsp, n);
      }
    }
  }
  // The block and the decoder state exist only after three Vorbis headers. They go before vinfo,
  // which the decoder state refers to.
  if (dspReady) {
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  }
  if (decoder) th_decode_free(decoder);
  if (tsetup) th_setup_free(tsetup);
  if (haveTheora) ogg_stream_clear(&tstream);
  if (haveVorbis) ogg_stream_clear(&vstream);
  vorbis_comment_clear(&vcomment);
  vorbis_info_clear(&vinfo);
  th_comment_clear(&tcomment);
  th_info_clear(&tinfo);
  ogg_sync_clear(&sync);
  std::fclose(f);
  return haveTheora && (haveVorbis || !sound) ? pictures : -1;
}

void Bare(benchmark::State& state, bool sound) {
  Bench();
  for (auto _ : state) {
    long sum = 0;
    const int pictures = BareDecode(Bench().path.c_str(), sound, &sum);
    // This also catches the -1 of a file that did not open or lacks an expected stream.
    if (pictures != kFrames) {
      state.SkipWithError(("pictures: " + std::to_string(pictures)).c_str());
      break;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["realtime_ratio"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareDecode640x480(benchmark::State& state) { Bare(state, true); }
BENCHMARK(BM_BareDecode640x480)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BareDecode640x480PicturesOnly(benchmark::State& state) { Bare(state, false); }
BENCHMARK(BM_BareDecode640x480PicturesOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
