// Shared set-up of the zb motion tests: a known screen (distance 500, centre 320, 240, 640x480 clip), an
// identity base matrix, the vertex work buffer at its image address, default lights, the polygon queue
// over a recording video, and double-precision reference transforms built from the geometry of each
// turn rather than from the library's own steps.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/zbMotion.h"
#include "kit/chunk_writer.h"
#include "kit/motion_writer.h"
#include "kit/queue_capture.h"
#include "kit/zb_motion_writer.h"

namespace zbtest {

constexpr u32 kWorkBuffer = 0x20E00000u;
constexpr s32 kWorkEntries = 3413;
constexpr double kDistance = 500.0, kCentreX = 320.0, kCentreY = 240.0;

// ---- Reference transforms (row vectors: a point is multiplied from the left; a x b means a acts first).
using Mat = std::array<double, 16>;
constexpr double kPi = 3.14159265358979323846;

inline double Radians(s32 angle) {
  return static_cast<double>(static_cast<u32>(angle) & 0xFFFFu) * 2.0 * kPi / 65536.0;
}
inline Mat Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
inline Mat Mul(const Mat& a, const Mat& b) {
  Mat r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[4 * i + j] += a[4 * i + k] * b[4 * k + j];
  return r;
}
// Right-handed turns: about X, Y goes to Z; about Y, Z goes to X; about Z, X goes to Y.
inline Mat RotX(double t) {
  return {1, 0, 0, 0, 0, std::cos(t), std::sin(t), 0, 0, -std::sin(t), std::cos(t), 0, 0, 0, 0, 1};
}
inline Mat RotY(double t) {
  return {std::cos(t), 0, -std::sin(t), 0, 0, 1, 0, 0, std::sin(t), 0, std::cos(t), 0, 0, 0, 0, 1};
}
inline Mat RotZ(double t) {
  return {std::cos(t), std::sin(t), 0, 0, -std::sin(t), std::cos(t), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
inline Mat Translation(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }
inline Mat Scaling(double x, double y, double z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }
// Angles in 16-bit units, turned X first, then Y, then Z.
inline Mat RotXYZ(s32 x, s32 y, s32 z) { return Mul(Mul(RotX(Radians(x)), RotY(Radians(y))), RotZ(Radians(z))); }

// One node's transform as the zb walkers apply it: scale, then rotation, then translation.
struct Local {
  std::array<double, 3> t{0, 0, 0};
  Mat r = Identity();
  std::array<double, 3> s{1, 1, 1};
  Mat M() const { return Mul(Mul(Scaling(s[0], s[1], s[2]), r), Translation(t[0], t[1], t[2])); }
};

inline Mat FromKp(const Matrix44& m) {
  Mat r;
  for (int i = 0; i < 16; ++i) r[i] = m.m[i];
  return r;
}

inline ::testing::AssertionResult Near(const Matrix44& got, const Mat& want, double tol) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(got.m[i] - want[i]) > tol) {
      auto r = ::testing::AssertionFailure() << "element " << i << ": " << got.m[i] << " vs " << want[i] << "\n";
      for (int k = 0; k < 16; ++k) r << got.m[k] << (k % 4 == 3 ? "\n" : " ");
      return r;
    }
  return ::testing::AssertionSuccess();
}

// A point through a reference matrix.
inline std::array<double, 3> Apply(const Mat& m, double x, double y, double z) {
  return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
          x * m[2] + y * m[6] + z * m[10] + m[14]};
}

// A triangle in the plane z = 0 and a closed cube of side 2, both of position-only vertices.
struct Models {
  Models() {
    triangleVertices.Chunk(kCnkVertex, 0, {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}).End();
    trianglePolygons.Strips(kCnkStrip, 0, {kit::Strip{{{0}, {1}, {2}}}}).End();
    triangle = std::make_unique<kit::ChunkModelData>(&triangleVertices, &trianglePolygons);
    cubePolygons.Strips(kCnkStrip, 0, kit::CubeStrips()).End();
    cube = std::make_unique<kit::ChunkModelData>(&cubeVertices, &cubePolygons);
  }
  kit::VertexListWriter triangleVertices;
  kit::PolygonListWriter trianglePolygons;
  std::unique_ptr<kit::ChunkModelData> triangle;
  kit::VertexListWriter cubeVertices = kit::CubeVertices(1.0f, kCnkVertex);
  kit::PolygonListWriter cubePolygons;
  std::unique_ptr<kit::ChunkModelData> cube;
};

// ---- Fixture.
class ZbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(dvMapMemory()); }
  static void TearDownTestSuite() { dvUnmapMemory(); }

  void SetUp() override {
    ScreenState& s = kpScreenState();
    s.screen = {static_cast<float>(kDistance), 640.0f, 480.0f, static_cast<float>(kCentreX),
                static_cast<float>(kCentreY)};
    s.aspectX = s.aspectY = 1.0f;
    s.nearZ = 1.0f;
    s.farZ = 60000.0f;
    s.clipX0 = 0.0f;
    s.clipY0 = 0.0f;
    s.clipX1 = 639.0f;
    s.clipY1 = 479.0f;
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
    kpInitRenderState(nullptr);
    static TextureList none{nullptr, 0};
    kpSetTextureList(&none);
    kpInitVertexBuffer(ImagePtr(kWorkBuffer), kWorkEntries);
    kpCnkEasyState().diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.0f);
    kpCnkEasySetLight(1.0f, 0.0f, 0.0f);
    kpCnkSimpleState().diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    kpCnkSimpleState().specular = {0.0f, 0.0f, 0.0f, 0.0f};
    kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkSimpleSetLightIntensity(1.0f, 0.0f);
    kpCnkSimpleSetLight(0.0f, 0.0f, 1.0f);
    kpCnkTinyState().diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    kpCnkTinySetLightColor(0xFFFFFFFFu, 0xFF000000u);
    kpCnkTinySetLightIntensity(1.0f, 0.0f);
    kpCnkTinySetLight(1.0f, 0.0f, 1.0f);
    queue_ = std::make_unique<kit::QueueCapture>();
  }
  void TearDown() override { queue_.reset(); }

  std::vector<kit::QueuedRun> Runs() const { return queue_->Runs(); }
  // What one draw queues.
  std::vector<kit::QueuedRun> Drawn(const std::function<void()>& draw) {
    ResetQueue();
    draw();
    EXPECT_EQ(Depth(), 1);
    return Runs();
  }

  static ::testing::AssertionResult SameRuns(const std::vector<kit::QueuedRun>& a,
                                             const std::vector<kit::QueuedRun>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " runs vs " << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].list != b[i].list || a[i].stateWord != b[i].stateWord || a[i].v.size() != b[i].v.size())
        return ::testing::AssertionFailure() << "run " << i << " differs in list, state or length";
      if (std::memcmp(a[i].v.data(), b[i].v.data(), a[i].v.size() * sizeof(QueueVertex)) != 0)
        return ::testing::AssertionFailure() << "run " << i << " differs in its vertices";
    }
    return ::testing::AssertionSuccess();
  }

  void ResetQueue() { queue_->Reset(); }

  // The stack's base level holds the identity while the tests run.
  s32 Depth() const { return kpMatrixStack().depth; }

  Matrix44 stack_[32];
  std::unique_ptr<kit::QueueCapture> queue_;
};

// The queued screen position of a view-space point.
inline double ScreenX(const std::array<double, 3>& v) { return v[0] * kDistance / v[2] + kCentreX; }
inline double ScreenY(const std::array<double, 3>& v) { return v[1] * kDistance / v[2] + kCentreY; }

}  // namespace zbtest
