// Cutting one triangle against the near plane z = 1.
#include <gtest/gtest.h>

#include <vector>

#include "KAPPO/kpCnkClip.h"

namespace {

constexpr NearClipProjection kProjection{500.0f, 400.0f, 320.0f, 240.0f};

NearClipVertex At(float vx, float vy, float z, float u = 0, float v = 0, float c = 0) {
  NearClipVertex r{};
  r.vx = vx;
  r.vy = vy;
  r.z = z;
  r.rhw = 1.0f / z;
  r.sx = vx * kProjection.px / z + kProjection.cx;
  r.sy = vy * kProjection.py / z + kProjection.cy;
  r.u = u;
  r.v = v;
  r.c = c;
  return r;
}

// The point of edge a -> b at z = 1.
NearClipVertex OnPlane(const NearClipVertex& a, const NearClipVertex& b) {
  const float t = (1.0f - a.z) / (b.z - a.z);
  NearClipVertex r = At(a.vx + (b.vx - a.vx) * t, a.vy + (b.vy - a.vy) * t, 1.0f, a.u + (b.u - a.u) * t,
                        a.v + (b.v - a.v) * t, a.c + (b.c - a.c) * t);
  return r;
}

void ExpectVertex(const NearClipVertex& want, const NearClipVertex& got, int k) {
  SCOPED_TRACE(k);
  EXPECT_NEAR(want.sx, got.sx, 1e-3f);
  EXPECT_NEAR(want.sy, got.sy, 1e-3f);
  EXPECT_NEAR(want.rhw, got.rhw, 1e-6f);
  EXPECT_NEAR(want.u, got.u, 1e-6f);
  EXPECT_NEAR(want.v, got.v, 1e-6f);
  EXPECT_NEAR(want.c, got.c, 1e-6f);
}

struct ClipCase {
  const char* name;
  float zP, zQ, zR;
  // Expected output in walking order: an input vertex (0..2) or the plane point of edge j -> i (10 * j + i + 100).
  std::vector<int> expected;
};

class ClipTriangle : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipTriangle, CutsAgainstThePlaneInWalkingOrder) {
  const ClipCase& c = GetParam();
  const NearClipVertex in[3] = {At(-1.0f, 0.5f, c.zP, 0.0f, 0.0f, 0.2f), At(2.0f, 1.5f, c.zQ, 1.0f, 0.0f, 0.6f),
                                At(0.5f, -2.0f, c.zR, 0.0f, 1.0f, 1.0f)};
  NearClipVertex out[4];
  const s32 n = kpCnkClipNearTriangle(in, false, kProjection, out);
  ASSERT_EQ(n, s32(c.expected.size()));
  for (s32 k = 0; k < n; ++k) {
    const int e = c.expected[size_t(k)];
    const NearClipVertex want = e < 100 ? in[e] : OnPlane(in[(e - 100) / 10], in[(e - 100) % 10]);
    ExpectVertex(want, out[k], k);
    if (e >= 100) {
      EXPECT_EQ(out[k].rhw, 1.0f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Near, ClipTriangle,
    testing::Values(
        // One vertex beyond: a triangle whose two new vertices lie on the plane.
        ClipCase{"OneBeyondP", 2.0f, 0.5f, 0.5f, {120, 0, 101}},
        ClipCase{"OneBeyondQ", 0.5f, 2.0f, 0.5f, {101, 1, 112}},
        ClipCase{"OneBeyondR", 0.5f, 0.5f, 3.0f, {120, 112, 2}},
        // Two beyond: a quadrangle.
        ClipCase{"TwoBeyondPQ", 2.0f, 4.0f, 0.5f, {120, 0, 1, 112}},
        ClipCase{"TwoBeyondQR", 0.5f, 2.0f, 3.0f, {120, 101, 1, 2}},
        // A vertex exactly at z = 1 is behind the plane: never emitted itself, its edges give copies of it.
        ClipCase{"AtPlaneCountsBehind", 1.0f, 2.0f, 3.0f, {120, 101, 1, 2}},
        ClipCase{"AllBehind", 1.0f, 0.5f, 0.25f, {}}, ClipCase{"AllBeyond", 2.0f, 3.0f, 4.0f, {0, 1, 2}}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(ClipColours, VertexColoursInterpolateChannelByChannelTruncated) {
  NearClipVertex in[3] = {At(0.0f, 0.0f, 0.0f), At(1.0f, 0.0f, 2.0f), At(0.0f, 1.0f, 0.0f)};
  in[0].colour = 0xFF102000u;  // blue 0
  in[1].colour = 0xFF3040FFu;  // blue 255
  in[2].colour = 0x80000000u;
  for (NearClipVertex& v : in) v.o = 0xDEADBEEFu;
  NearClipVertex out[4];
  ASSERT_EQ(kpCnkClipNearTriangle(in, true, kProjection, out), 3);
  // Edge P -> Q crosses at t = 0.5: every channel halfway, 127.5 truncated to 127.
  EXPECT_EQ(out[0].colour, 0xFF20307Fu);
  EXPECT_EQ(out[0].o, 0u);
  EXPECT_EQ(out[1].colour, 0xFF3040FFu);
  // Edge Q -> R at t = 0.5: alpha (255 + 128) / 2 = 191.5 -> 191.
  EXPECT_EQ(out[2].colour, 0xBF18207Fu);
}

}  // namespace
