// The graffiti editor's per-frame painting on the extra-large canvas (512 x 128): a whole-slot fill with a
// dither mask and without, a whole-slot merge and copy, and a six-point brush hull (two discs of radius 7.5,
// centres 6 texels apart), each beside a plain nested loop that writes the same texels with the same values
// into the same buffer (for a mask, with the same bit test), so the ratio is the painting's own overhead.
// Reloads are not timed: they measure the video back end's upload.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpTex.h"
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
    for (u32 i = 0; i < 2; ++i) {
      texels[i] = ImagePtr<u16>(0x20A00000u + i * 0x40000u);
      infos[i] = {u32(reinterpret_cast<uintptr_t>(texels[i])), 0x902u << 16, {0, 0}, kWidth, kHeight};
      entries[i].name = &infos[i];
      entries[i].attributes = 0x40800000u;
    }
    for (s32 i = 0; i < kWidth * kHeight; ++i) texels[1][i] = (i % 3) ? u16(0x7777) : u16(0);
    // The hull's spans, found once by painting it on a cleared slot.
    const TexelPoint hull[6] = {{92.5f, 64},  {96.25f, 57.5f},  {109.75f, 57.5f},
                                {113.5f, 64}, {109.75f, 70.5f}, {96.25f, 70.5f}};
    std::copy(hull, hull + 6, brush);
    std::fill(texels[0], texels[0] + kWidth * kHeight, u16(0));
    texelFillPolygon(&list, 0, brush, 6, kColour, 0xFFFF);
    for (s32 y = 0; y < kHeight; ++y) {
      s32 x = 0;
      while (x < kWidth) {
        if (texels[0][y * kWidth + x] == 0) {
          ++x;
          continue;
        }
        const s32 left = x;
        while (x < kWidth && texels[0][y * kWidth + x] != 0) ++x;
        spans.push_back({y, left, x});
      }
    }
  }
  u16* texels[2]{};
  TextureInfo infos[2]{};
  TextureNameEntry entries[2]{};
  TextureList list{entries, 2};
  TexelPoint brush[6]{};
  struct Span {
    s32 y, left, right;
  };
  std::vector<Span> spans;
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_FillRect(benchmark::State& state) {
  Fixture& f = F();
  const u16 mask = u16(state.range(0));
  for (auto _ : state) {
    texelFillRect(&f.list, 0, 0, 0, kWidth, kHeight, kColour, mask);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRect)->Arg(0xA5A5)->Arg(0xFFFF);

void BM_PlainFill(benchmark::State& state) {
  Fixture& f = F();
  const u16 mask = u16(state.range(0));
  const u16 texel = texelColour(kColour);
  u16* t = f.texels[0];
  for (auto _ : state) {
    for (s32 y = 0; y < kHeight; ++y)
      for (s32 x = 0; x < kWidth; ++x)
        if (mask & (0x8000u >> ((x & 3) + 4 * (y & 3)))) t[y * kWidth + x] = texel;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFill)->Arg(0xA5A5)->Arg(0xFFFF);

void BM_Merge(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    texelMergeRect(&f.list, 0, &f.list, 1, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Merge);

void BM_PlainMerge(benchmark::State& state) {
  Fixture& f = F();
  u16* d = f.texels[0];
  const u16* s = f.texels[1];
  for (auto _ : state) {
    for (s32 y = 0; y < kHeight; ++y)
      for (s32 x = 0; x < kWidth; ++x)
        if (s[y * kWidth + x] != 0) d[y * kWidth + x] = s[y * kWidth + x];
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainMerge);

void BM_Copy(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    texelCopyRect(&f.list, 0, &f.list, 1, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Copy);

void BM_PlainCopy(benchmark::State& state) {
  Fixture& f = F();
  u16* d = f.texels[0];
  const u16* s = f.texels[1];
  for (auto _ : state) {
    for (s32 y = 0; y < kHeight; ++y)
      for (s32 x = 0; x < kWidth; ++x) d[y * kWidth + x] = s[y * kWidth + x];
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainCopy);

void BM_BrushHull(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    texelFillPolygon(&f.list, 0, f.brush, 6, kColour, 0xFFFF);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BrushHull);

void BM_PlainBrushSpans(benchmark::State& state) {
  Fixture& f = F();
  const u16 texel = texelColour(kColour);
  u16* t = f.texels[0];
  size_t texels = 0;
  for (const auto& s : f.spans) texels += size_t(s.right - s.left);
  for (auto _ : state) {
    for (const auto& s : f.spans)
      for (s32 x = s.left; x < s.right; ++x) t[s.y * kWidth + x] = texel;
    benchmark::ClobberMemory();
  }
  state.counters["texels"] = double(texels);
}
BENCHMARK(BM_PlainBrushSpans);

}  // namespace

BENCHMARK_MAIN();
