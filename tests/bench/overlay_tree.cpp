// One frame of the menus' element tree (the update walk and the drawing) over 200 filled elements in three
// levels, against a plain loop that builds and draws the same 200 quads on the same recording device.
// The device's records are emptied outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "HOST/clock/clock.h"
#include "HOST/d3d9/recording.h"
#include "UI/Overlay.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

// 4 overlays, 7 children each, 6 grandchildren each: 4 + 28 + 168 = 200 elements.
constexpr int kOverlays = 4, kChildren = 7, kGrandchildren = 6;
constexpr int kElements = kOverlays + kOverlays * kChildren + kOverlays * kChildren * kGrandchildren;
static_assert(kElements == 200, "200 elements");

struct Quad {
  float x, y, w, h;
  u32 colour;
};

struct Rig {
  Rig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    host::SetClock(&clock);
    kit::RemoveSetupFile();
    video = std::make_unique<kit::RecordingVideo>();
    video->Init();
    GetFrameClock()->delta = 1.0 / 30.0;
    // Each element sits 10 units right and down of its parent's place, so the plain loop draws the same
    // quads at the same screen places.
    for (int o = 0; o < kOverlays; ++o) {
      auto* overlay = new Overlay(false);
      Place(overlay, 100.0f + 250 * o, 100.0f, 0.0f, 0.0f, 200, 400, 0x80102030u + o);
      GetVideo()->AddOverlay(overlay);
      for (int c = 0; c < kChildren; ++c) {
        auto* child = new RenderElement;
        Place(child, 10, 10.0f + 50 * c, 100.0f + 250 * o, 100.0f, 150, 40, 0xC0405060u + c);
        overlay->AddChild(child);
        for (int g = 0; g < kGrandchildren; ++g) {
          auto* leaf = new RenderElement;
          Place(leaf, 10.0f + 20 * g, 10, 110.0f + 250 * o, 110.0f + 50 * c, 16, 16, 0xFF708090u + g);
          child->AddChild(leaf);
        }
      }
    }
  }
  void Place(RenderElement* e, float x, float y, float parentX, float parentY, float w, float h, u32 colour) {
    e->x = x;
    e->y = y;
    e->width = w;
    e->height = h;
    e->colour = colour;
    quads.push_back({parentX + x, parentY + y, w, h, colour});
  }
  host::ManualClock clock;
  kit::TempDir data;
  std::unique_ptr<kit::RecordingVideo> video;
  std::vector<Quad> quads;
};

Rig& rig() {
  static Rig r;
  return r;
}

void PerElement(benchmark::State& state) {
  state.counters["per_element"] =
      benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ElementTreeFrame(benchmark::State& state) {
  Rig& r = rig();
  CVideo* v = GetVideo();
  for (auto _ : state) {
    v->UpdateOverlays();
    v->RenderOverlays();
    state.PauseTiming();
    r.video->device()->ClearRecords();
    state.ResumeTiming();
  }
  PerElement(state);
}
BENCHMARK(BM_ElementTreeFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainQuadLoop(benchmark::State& state) {
  Rig& r = rig();
  CVideo* v = GetVideo();
  for (auto _ : state) {
    for (const Quad& q : r.quads) {
      VideoVertex quad[4];
      CVideo::BuildRotatedQuad(quad, q.x, q.y, q.w, q.h, q.colour, 1.0f, 1.0f, 0.0f);
      v->DrawFilledQuad(quad, v->Identity());
    }
    state.PauseTiming();
    r.video->device()->ClearRecords();
    state.ResumeTiming();
  }
  PerElement(state);
}
BENCHMARK(BM_PlainQuadLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
