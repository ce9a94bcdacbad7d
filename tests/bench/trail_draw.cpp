// trailDrawAll with 50 fed emitters of 32-point strips (half of them textured) into the real polygon queue
// over the recording device, in nanoseconds per strip point, against queueing the same vertex arrays,
// prepared beforehand, with kpDrawPolygon2DPixel and kpDrawTexture2D. The difference is the trails' own
// work: the pair tests, the push of the new points, the colour packing and the blend codes.
#include <benchmark/benchmark.h>

#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/trail.h"
#include "kit/pvr_writer.h"
#include "kit/video_harness.h"

namespace {

constexpr s32 kEmitters = 50;
constexpr s32 kPoints = 32;

struct Fixture {
  Fixture() {
    video.Init();
    kpInitPolygonQueue(250000, 150000, -100000, 100000, 50000);
    kpInitMatrix(stack, 32, 0);
    kpUnitMatrix(nullptr);
    kpInitRenderState(nullptr);
    const ScreenRecord screen{100.0f, 640.0f, 480.0f, 0.0f, 0.0f};
    kpSetScreenUnscaled(&screen);
    kpSetAspect(1.0f, 1.0f);
    slots.assign(16, TextureSlot{});
    kpInitTexture(slots.data(), 16);
    pvr = kit::MakePvrTexture(1, 1, 8, 8, 1).File({100});
    kpLoadTextureFromMem(&entry, pvr.data(), nullptr);
    list = TextureList{&entry, 1};
    trailInit();
    for (s32 i = 0; i < kEmitters; ++i) {
      TrailParams p{};
      p.textureList = i % 2 ? &list : nullptr;
      for (s32 k = 0; k < 8; ++k) {
        p.headColour[k] = 1.0f;
        p.tailColour[k] = 0.25f * static_cast<float>(k % 4);
      }
      p.tailUv[0] = p.tailUv[2] = 1.0f;
      emitters.push_back(trailCreate(kPoints, &p));
    }
    // Fill every strip, and the prepared arrays of the baseline with what the last frame queued.
    for (s32 f = 0; f < kPoints; ++f) Frame(f);
    for (s32 i = 0; i < kEmitters; ++i) {
      const QueueStrip& s = kpQueueList(2)->strips[kEmitters - 1 - i];  // the newest emitter is drawn first
      const QueueVertex* v = kpQueueCursor().vertexMemory + s.firstVertex;
      std::vector<Vertex2D> flat;
      std::vector<Vertex2DTex> textured;
      for (u32 k = 0; k < s.vertexCount; ++k) {
        flat.push_back(Vertex2D{v[k].x, v[k].y, v[k].rhw, v[k].colour});
        textured.push_back(Vertex2DTex{v[k].x, v[k].y, v[k].rhw, v[k].u, v[k].v, v[k].colour});
      }
      flatArrays.push_back(flat);
      texturedArrays.push_back(textured);
    }
  }
  // One exec pass's start, the owners' feeds and the queue emptied: everything but trailDrawAll.
  void Feed(s32 frame) {
    trailFrameStart();
    for (s32 i = 0; i < kEmitters; ++i) {
      const float x = 20.0f + 12.0f * static_cast<float>(i), y = 40.0f + 5.0f * static_cast<float>(frame % 64);
      const float z = 10.0f;
      const Point3 pair[2] = {{x * z / 100, y * z / 100, z}, {(x + 4) * z / 100, (y + 8) * z / 100, z}};
      trailSetPoints(emitters[static_cast<size_t>(i)], pair, nullptr);
    }
    kpQueueReset();
  }
  void Frame(s32 frame) {
    Feed(frame);
    trailDrawAll();
  }
  kit::RecordingVideo video;
  Matrix44 stack[32];
  std::vector<TextureSlot> slots;
  std::vector<u8> pvr;
  TextureNameEntry entry{};
  TextureList list{};
  std::vector<TrailEmitter*> emitters;
  std::vector<std::vector<Vertex2D>> flatArrays;
  std::vector<std::vector<Vertex2DTex>> texturedArrays;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state) {
  state.counters["ns_per_point"] = benchmark::Counter(double(state.iterations()) * kEmitters * kPoints,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["queued vertices"] = double(kpQueueVertexCount());
}

void BM_TrailDrawAll(benchmark::State& state) {
  Fixture& f = fixture();
  s32 frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Feed(frame++);
    state.ResumeTiming();
    trailDrawAll();
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_QueuePreparedArrays(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    kpQueueReset();
    state.ResumeTiming();
    for (s32 i = 0; i < kEmitters; ++i) {
      if (i % 2) {
        const auto& v = f.texturedArrays[static_cast<size_t>(i)];
        kpDrawTexture2D(v.data(), static_cast<s32>(v.size()), 100, 1, 1);
      } else {
        const auto& v = f.flatArrays[static_cast<size_t>(i)];
        kpDrawPolygon2DPixel(v.data(), static_cast<s32>(v.size()), 1);
      }
    }
    benchmark::ClobberMemory();
  }
  Report(state);
}

BENCHMARK(BM_TrailDrawAll);
BENCHMARK(BM_QueuePreparedArrays);

}  // namespace

BENCHMARK_MAIN();
