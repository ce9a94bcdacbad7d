// textDraw of a 256-glyph line, against a plain loop that queues the same 256 textured quads with
// kpDrawTexture2D. Both empty the queue after each pass; the figures are per glyph.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HOST/clock/clock.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/textFonts.h"
#include "kit/pvr_writer.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

constexpr int kGlyphs = 256;
// At scale 0.2 each glyph moves the pen 2 pixels: the whole line lies inside the visible window.
constexpr float kScale = 0.2f;

struct Rig {
  Rig() {
    // The SDL drivers are picked through the environment, so these must be set before the screen
    // is initialised; the run then needs no window or sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    host::SetClock(&clock);
    kpInitMatrix(stack, 32, 0);
    kit::RemoveSetupFile();
    video = std::make_unique<kit::RecordingVideo>();
    const s32 mode[3] = {49, 0, 2};
    kpInitScreen(mode);
    kpInitPolygonQueue(250000, 150000, -100000, 100000, 50000);
    slots.assign(16, TextureSlot{});
    kpInitTexture(slots.data(), 16);
    for (u32 e = 1; e <= 2; ++e) {
      files.push_back(kit::MakePvrTexture(1, 1, 64, 64, e).File({700 + e}));
      kpLoadTextureFromMemSized(&textFontTextureLists[0].entries[e], files.back().data(), nullptr,
                                u32(files.back().size()));
    }
    // Cycles through A to Z, so the 256th character, i = 255, is a V.
    for (int i = 0; i < kGlyphs; ++i) line.push_back(char('A' + i % 26));
    // The quads textDraw queues, as vertices for the plain loop.
    textDraw(0, 100, -10.0f, line.c_str(), 0xFFFFFFFFu, kScale, kScale);
    const QueueList* list = kpQueueList(2);
    for (u32 s = 0; s < list->count; ++s) {
      // A strip holds only the index of its first vertex, so the vertices are looked up in the
      // queue's own memory and copied out before the reset below.
      const QueueVertex* q = kpQueueCursor().vertexMemory + list->strips[s].firstVertex;
      for (int k = 0; k < 4; ++k) quads.push_back(Vertex2DTex{q[k].x, q[k].y, q[k].rhw, q[k].u, q[k].v, q[k].colour});
    }
    kpQueueReset();
  }
  // Members are constructed before the constructor's body runs, which lets it use the address of
  // clock and the path of data.
  host::ManualClock clock;
  kit::TempDir data;
  Matrix44 stack[32];
  std::unique_ptr<kit::RecordingVideo> video;
  std::vector<TextureSlot> slots;
  std::vector<std::vector<u8>> files;
  std::string line;
  std::vector<Vertex2DTex> quads;
};

Rig& rig() {
  static Rig r;
  return r;
}

void BM_TextDraw(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    textDraw(0, 100, -10.0f, r.line.c_str(), 0xFFFFFFFFu, kScale, kScale);
    benchmark::ClobberMemory();
    // Emptying the queue is inside the timed region here and in the plain loop, so both figures
    // carry its cost.
    kpQueueReset();
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
  // Counts the quads captured in Rig, four vertices each; a value below 256 would show that some
  // characters queued nothing.
  state.counters["glyphs"] = double(r.quads.size() / 4);
  // The inverted rate is time divided by glyphs, held in seconds: a pass of 2.56 microseconds
  // gives 1e-8, or 10 nanoseconds for each glyph.
  state.counters["ns_per_glyph"] =
      benchmark::Counter(double(kGlyphs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextDraw);

void BM_PlainQuadLoop(benchmark::State& state) {
  Rig& r = rig();
  // Texture selection happens once, ahead of the timed loop, which then passes the fetched index
  // with each quad.
  kpSetTextureList(&textFontTextureLists[0]);
  kpSetTexture(2);
  const s32 index = kpGetTextureG();
  for (auto _ : state) {
    // Rig appends vertices four at a time, so the size is a multiple of 4 and the last quad is
    // complete.
    for (size_t i = 0; i < r.quads.size(); i += 4) kpDrawTexture2D(&r.quads[i], 4, index, 1, 0);
    benchmark::ClobberMemory();
    kpQueueReset();
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
  state.counters["ns_per_glyph"] =
      benchmark::Counter(double(kGlyphs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainQuadLoop);

}  // namespace

BENCHMARK_MAIN();
