// The graffiti editor's painting frame on the extra-large canvas (512 x 128): one frame's stroke (the three
// hull passes of a radius-7.5 brush at strength 3 moving 6 texels diagonally) and one rebind's merge of the
// whole work slot into a layer, each beside a plain loop writing the same texels with the same values into
// the same buffer, so the ratio is the editor's own overhead. Reloads are not timed: they measure the video
// back end's upload.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/texelPaint.h"

namespace {

constexpr s32 kWidth = 512, kHeight = 128;
constexpr u32 kColour = 0xFF3366CCu;

struct Fixture {
  Fixture() {
    std::string error;
    if (!host::MapFixed(host::kImageBase, host::kImageSize, &error)) {
      std::fprintf(stderr, "the console memory could not be mapped: %s\n", error.c_str());
      std::exit(1);
    }
    for (u32 i = 0; i < kGraffitiSlots; ++i) {
      texels[i] = ImagePtr<u16>(0x20A00000u + i * 0x40000u);
      infos[i] = {u32(reinterpret_cast<uintptr_t>(texels[i])), 0x902u << 16, {0, 0}, kWidth, kHeight};
      entries[i].name = &infos[i];
      entries[i].attributes = 0x40800000u;
      std::fill(texels[i], texels[i] + kWidth * kHeight, u16(0));
    }
    editor.textureList = &list;
    editor.sizeIndex = 2;
    editor.penAction = kGraffitiPenPaint;
    editor.sampleCount = 2;
    const float step = 6.0f / std::sqrt(2.0f);
    editor.previous = {200.0f, 60.0f, 7.5f, kColour, 3};
    editor.brush = {200.0f + step, 60.0f + step, 7.5f, kColour, 3};
    // The stroke's texels, found once by painting it on the cleared work slot.
    graffitiEditorStrokePasses(&editor);
    u16* work = texels[kGraffitiSlotWork];
    for (s32 i = 0; i < kWidth * kHeight; ++i)
      if (work[i] != 0) stroke.push_back({i, work[i]});
  }
  // A work slot with a third of its texels painted, for the merge.
  void PaintWork() {
    for (s32 i = 0; i < kWidth * kHeight; ++i) texels[kGraffitiSlotWork][i] = (i % 3) ? u16(0) : u16(0x7777);
  }
  u16* texels[kGraffitiSlots]{};
  TextureInfo infos[kGraffitiSlots]{};
  TextureNameEntry entries[kGraffitiSlots]{};
  TextureList list{entries, kGraffitiSlots};
  GraffitiEditorRecord editor{};
  struct Written {
    s32 at;
    u16 texel;
  };
  std::vector<Written> stroke;
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_StrokeFrame(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    graffitiEditorStrokePasses(&f.editor);
    benchmark::ClobberMemory();
  }
  state.counters["texels"] = double(f.stroke.size());
}
BENCHMARK(BM_StrokeFrame);

void BM_PlainStrokeTexels(benchmark::State& state) {
  Fixture& f = F();
  u16* t = f.texels[kGraffitiSlotWork];
  for (auto _ : state) {
    for (const auto& w : f.stroke) t[w.at] = w.texel;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainStrokeTexels);

void BM_RebindMerge(benchmark::State& state) {
  Fixture& f = F();
  f.PaintWork();
  for (auto _ : state) {
    texelMergeRect(&f.list, kGraffitiSlotLayer0, &f.list, kGraffitiSlotWork, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RebindMerge);

void BM_PlainMerge(benchmark::State& state) {
  Fixture& f = F();
  f.PaintWork();
  u16* d = f.texels[kGraffitiSlotLayer0];
  const u16* s = f.texels[kGraffitiSlotWork];
  for (auto _ : state) {
    for (s32 i = 0; i < kWidth * kHeight; ++i)
      if (s[i] != 0) d[i] = s[i];
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainMerge);

}  // namespace

BENCHMARK_MAIN();
