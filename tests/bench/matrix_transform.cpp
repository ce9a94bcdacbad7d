// Transforming 100,000 points through the current matrix of the stack, against a plain loop doing the same
// multiply-adds on a local copy of the matrix.
#include <benchmark/benchmark.h>

#include <vector>

#include "KAPPO/kpMatrix.h"

namespace {

constexpr int kPoints = 100000;

struct Fixture {
  Fixture() : in(kPoints), out(kPoints) {
    for (int i = 0; i < kPoints; ++i) {
      in[i] = {static_cast<float>(i % 97) * 0.5f, static_cast<float>(i % 31) - 7.0f, static_cast<float>(i % 13)};
    }
    // The matrix stack works in the fixture's own array, so the fixture has to outlive every use
    // of the current matrix. The three calls below build on each other, and another order would
    // give another matrix.
    kpInitMatrix(stack, 32, 0);
    kpTranslate(nullptr, 3.0f, -2.0f, 40.0f);
    kpRotateXYZ(nullptr, 0x1234, 0x2345, 0x3456);
    kpScale(nullptr, 1.5f, 1.5f, 1.5f);
  }
  Matrix44 stack[32];
  std::vector<Point3> in, out;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_kpCalcPoints(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    kpCalcPoints(nullptr, f.in.data(), f.out.data(), kPoints);
    benchmark::DoNotOptimize(f.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_kpCalcPoints);

// Makes one call per point, against the single batch call of BM_kpCalcPoints.
void BM_kpCalcPointEach(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) kpCalcPoint(nullptr, &f.in[i], &f.out[i]);
    benchmark::DoNotOptimize(f.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_kpCalcPointEach);

void BM_PlainLoop(benchmark::State& state) {
  Fixture& f = fixture();
  // Copied once, before timing. Writes through out cannot reach this local copy, so the compiler
  // is free to keep its elements in registers.
  const Matrix44 m = *kpMatrixStack().current;
  const float* e = m.m;
  for (auto _ : state) {
    const Point3* in = f.in.data();
    Point3* out = f.out.data();
    for (int i = 0; i < kPoints; ++i) {
      const float x = in[i].x, y = in[i].y, z = in[i].z;
      // Elements 12 to 14 are the translation, and w is taken as 1 with no divide. With no
      // rotation or scale and a translation of (3, -2, 40), the point (1.5, 0, 9) becomes (4.5,
      // -2, 49).
      out[i].x = x * e[0] + y * e[4] + z * e[8] + e[12];
      out[i].y = x * e[1] + y * e[5] + z * e[9] + e[13];
      out[i].z = x * e[2] + y * e[6] + z * e[10] + e[14];
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PlainLoop);

}  // namespace

BENCHMARK_MAIN();
