// Posing a 40-node tree by a zb motion of all channels (family 0) at fractional frames through
// zbGetMotionMatrices, against a plain loop that makes the same matrix-stack calls (push, translate,
// rotate, scale, read the matrix, pop) with values worked out beforehand. Figures are per node.
#include <benchmark/benchmark.h>

#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWalk.h"
#include "kit/motion_writer.h"
#include "kit/zb_motion_writer.h"

namespace {

constexpr int kNodes = 40;
constexpr int kFrames = 30;
// Three chains of 13 nodes under the root, as a body's limbs hang from its hips.
constexpr int kChain = 13;

struct Fixture {
  Fixture() : writer(7, kFrames), matrices(kNodes) {
    kit::NodeSpec chain[3];
    for (int c = 0; c < 3; ++c) {
      kit::NodeSpec n;
      for (int k = 0; k < kChain; ++k) {
        kit::NodeSpec parent;
        parent.position[1] = 0.5f;
        if (k > 0) parent.children = {n};
        n = parent;
      }
      chain[c] = n;
    }
    kit::NodeSpec root;
    root.children = {chain[0], chain[1], chain[2]};
    tree = std::make_unique<kit::NodeTree>(std::vector<kit::NodeSpec>{root});
    for (int i = 0; i < kNodes; ++i) {
      kit::ZbTrack t{.flags = kZbPosition | kZbAngle32 | kZbScale};
      for (int f = 0; f < kFrames; ++f) {
        t.position.push_back({0.1f * f, 0.5f + 0.01f * i, -0.02f * f});
        t.angle32.push_back({0x123 * f + i, 0x77 * f - i, 0x301 * (f % 7)});
        t.scale.push_back({1.0f + 0.001f * f, 1.0f, 1.0f - 0.001f * f});
      }
      writer.Track(t);
    }
    motion = writer.Motion();
    for (int i = 0; i < kNodes; ++i) requests.push_back({i, &matrices[i]});
    requests.push_back({-1, nullptr});
    kpInitMatrix(stack, 32, 0);
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, -1.0f, 30.0f);
  }
  Matrix44 stack[32];
  kit::ZbMotionWriter writer;
  const ZbMotion* motion = nullptr;
  std::unique_ptr<kit::NodeTree> tree;
  std::vector<Matrix44> matrices;
  std::vector<ZbMatrixRequest> requests;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Frames that keep every fraction non-trivial.
float frameAt(int i) { return static_cast<float>(i % (kFrames - 1)) + 0.37f; }

void PerNode(benchmark::State& state) {
  state.counters["ns/node"] = benchmark::Counter(static_cast<double>(state.iterations()) * kNodes * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_zbGetMotionMatrices(benchmark::State& state) {
  Fixture& f = fixture();
  ZbMatrixRequest* list = f.requests.data();
  int i = 0;
  for (auto _ : state) {
    zbGetMotionMatrices(f.tree->Root(), f.motion, frameAt(i++), &list);
    benchmark::DoNotOptimize(f.matrices.data());
    benchmark::ClobberMemory();
  }
  PerNode(state);
}
BENCHMARK(BM_zbGetMotionMatrices);

// The same calls on the stack with the interpolated values taken from a table made beforehand.
void BM_PlainStackCalls(benchmark::State& state) {
  Fixture& f = fixture();
  struct NodeValues {
    Point3 position;
    s32 angle[3];
    Vector3 scale;
  };
  std::vector<std::vector<NodeValues>> table(kFrames - 1, std::vector<NodeValues>(kNodes));
  for (int k = 0; k < kFrames - 1; ++k) {
    ZbMotionFrame frame;
    zbSplitFrame(f.motion, frameAt(k), &frame);
    for (int n = 0; n < kNodes; ++n, ++frame.track) {
      zbLerpPosition(&frame, &table[k][n].position);
      zbLerpAngle32(&frame, table[k][n].angle);
      zbLerpScale(&frame, &table[k][n].scale);
    }
  }
  int i = 0;
  for (auto _ : state) {
    const std::vector<NodeValues>& values = table[i++ % (kFrames - 1)];
    for (int n = 0; n < kNodes; ++n) {
      kpPushMatrixEx();
      kpTranslateV(&values[n].position);
      kpRotate(values[n].angle, 0);
      kpScaleV(&values[n].scale);
      kpGetMatrix(&f.matrices[n]);
      kpPopMatrixEx();
    }
    benchmark::DoNotOptimize(f.matrices.data());
    benchmark::ClobberMemory();
  }
  PerNode(state);
}
BENCHMARK(BM_PlainStackCalls);

}  // namespace

BENCHMARK_MAIN();
