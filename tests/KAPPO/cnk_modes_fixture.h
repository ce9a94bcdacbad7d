// The chunk-model set-up of the Easy, Tiny and modifier-volume tests: the shared screen, view, work
// buffer and queue capture, with the Easy and Tiny records and switches back at their defaults.
#pragma once

#include <initializer_list>
#include <vector>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkTiny.h"
#include "cnk_fixture.h"

namespace cnktest {

class CnkModeTest : public CnkTest {
 protected:
  void SetUp() override {
    // A stack that outlives every test: other suites leave the library's stack on buffers of fixtures
    // already gone, and the suites after this one find this buffer still there.
    static Matrix44 stack[32];
    kpInitMatrix(stack, 32, 0);
    CnkTest::SetUp();
    CnkEasyState& e = kpCnkEasyState();
    e.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    e.nearCount = e.totalCount = 0;
    kpCnkSetSplitStrips(0);
    kpCnkEasyClampUV = 0;
    kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkEasySetLightIntensity(1.0f, 0.0f);
    kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
    CnkTinyState& t = kpCnkTinyState();
    t.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    t.nearCount = t.totalCount = 0;
    kpCnkTinySetLightColor(0xFFFFFFFFu, 0xFFFFFFFFu);
    kpCnkTinySetLightIntensity(1.0f, 0.0f);
    kpCnkTinySetLight(0.0f, 0.0f, 1.0f);
  }
  void TearDown() override {
    kpSet3DControl(0);
    kpCnkSetSplitStrips(0);
    kpCnkEasyClampUV = 0;
    CnkTest::TearDown();
  }
};

inline kit::CnkVertex V(float x, float y, float z, u32 colour = 0, float nx = 0.0f, float ny = 0.0f, float nz = -1.0f) {
  kit::CnkVertex v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.nx = nx;
  v.ny = ny;
  v.nz = nz;
  v.colour = colour;
  return v;
}

inline kit::Strip S(std::initializer_list<s16> indexes, bool reversed = false) {
  kit::Strip s;
  for (s16 i : indexes) s.vertices.push_back({i});
  s.reversed = reversed;
  return s;
}

// A zig-zag row whose strip order faces the viewer: (i, 0), (i, 1), (i + 1, 0), ...
inline std::vector<kit::CnkVertex> Row(u32 columns, float z = 10.0f, u32 colour = 0) {
  std::vector<kit::CnkVertex> v;
  for (u32 i = 0; i <= columns; ++i) {
    v.push_back(V(float(i), 0.0f, z, colour));
    v.push_back(V(float(i), 1.0f, z, colour));
  }
  return v;
}

inline void ExpectAt(const QueueVertex& q, float x, float y, float z) {
  EXPECT_NEAR(q.x, ScreenX(x, z), 1e-3f);
  EXPECT_NEAR(q.y, ScreenY(y, z), 1e-3f);
  EXPECT_NEAR(q.rhw, 1.0f / z, 1e-6f);
}

}  // namespace cnktest
