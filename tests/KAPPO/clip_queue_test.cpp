// The four clippers as the strip drawers call them: what they queue, in which order, with which colours.
#include <gtest/gtest.h>

#include "KAPPO/kpCnkClip.h"
#include "cnk_fixture.h"

namespace cnktest {
namespace {

SimpleWorkVertex Simple(float vx, float vy, float z, float diffuse) {
  SimpleWorkVertex e{};
  e.sx = ScreenX(vx, z);
  e.sy = ScreenY(vy, z);
  e.rhw = 1.0f / z;
  e.z = z;
  e.diffuse = diffuse;
  e.specular = 99.0f;  // never read by the clipper
  return e;
}

EasyWorkVertex Easy(float vx, float vy, float z, u32 colour) {
  EasyWorkVertex e{};
  e.sx = ScreenX(vx, z);
  e.sy = ScreenY(vy, z);
  e.rhw = 1.0f / z;
  e.colour = colour;
  return e;
}

using Clippers = CnkTest;

TEST_F(Clippers, QuadrangleIsQueuedSoTheStripCoversIt) {
  // P and Q beyond the plane, R behind: out = (plane R->P, P, Q, plane Q->R), queued 0, 1, 3, 2.
  const SimpleWorkVertex p = Simple(-1, 0, 2, 0.5f), q = Simple(1, 0, 4, 0.5f), r = Simple(0, 2, 0.5f, 0.5f);
  const CnkColour white{1, 1, 1, 1}, specular{1, 1, 0, 0};
  kpQueueBegin(1, 0, 0);
  EXPECT_EQ(ClipPolygonNear(&p, &q, &r, 0, 0, 1, 0, 0, 1, &white, &specular, 0.25f), 0);
  kpQueueEnd();
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].v.size(), 4u);
  const std::vector<QueueVertex>& v = runs[0].v;
  EXPECT_EQ(v[0].rhw, 1.0f);
  EXPECT_NEAR(v[1].x, p.sx, 1e-3f);
  EXPECT_EQ(v[2].rhw, 1.0f);  // the plane point of edge Q -> R comes third
  EXPECT_NEAR(v[3].x, q.sx, 1e-3f);
  // The new points lie at z = 1: screen = view position x distance + centre.
  const float t = (1.0f - 0.5f) / (2.0f - 0.5f);  // edge R -> P
  EXPECT_NEAR(v[0].x, ScreenX(0 + (-1 - 0) * t, 1.0f), 1e-2f);
  EXPECT_NEAR(v[0].y, ScreenY(2 + (0 - 2) * t, 1.0f), 1e-2f);
  EXPECT_NEAR(v[0].v, 1.0f - t, 1e-5f);
  EXPECT_FLOAT_EQ(v[0].intensity, 1.0f);
  // Colour scale max(a, diffuse + a) = 0.75; the specular record is scaled by it too.
  EXPECT_EQ(v[1].colour, 0xFFBFBFBFu);
  EXPECT_EQ(v[1].specular, 0xFFBF0000u);
}

TEST_F(Clippers, ControlBitDropsTheTriangle) {
  const SimpleWorkVertex p = Simple(-1, 0, 2, 1), q = Simple(1, 0, 0.5f, 1), r = Simple(0, 2, 0.5f, 1);
  const CnkColour white{1, 1, 1, 1};
  kpSet3DControl(k3dNearDrop);
  kpQueueBegin(1, 0, 0);
  ClipPolygonNear(&p, &q, &r, 0, 0, 0, 0, 0, 0, &white, &white, 0);
  ClipPolygonNearVtx(&p, &q, &r, 0, 0, 0, 0, 0, 0);
  const EasyWorkVertex a = Easy(-1, 0, 2, 0), b = Easy(1, 0, 0.5f, 0), c = Easy(0, 2, 0.5f, 0);
  ClipPolygonNearEasy(&a, &b, &c, 0, 0, 0, 0, 0, 0, &white, nullptr);
  ClipPolygonNearEasyVtx(&a, &b, &c, 0, 0, 0, 0, 0, 0);
  kpQueueEnd();
  EXPECT_TRUE(Runs().empty());
}

TEST_F(Clippers, EasyVertexColouredTriangleOneBeyond) {
  // One vertex at z = 2, two at 0.5: a triangle whose two new vertices lie on the plane.
  const EasyWorkVertex p = Easy(0, 0, 2, 0xFF0000FFu), q = Easy(1, 0, 0.5f, 0xFF000000u),
                       r = Easy(0, 1, 0.5f, 0xFF0000FFu);
  kpQueueBegin(1, 0, 0);
  ClipPolygonNearEasyVtx(&p, &q, &r, 0, 0, 0, 0, 0, 0);
  kpQueueEnd();
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].v.size(), 3u);
  // out = (plane R->P, P, plane P->Q)
  EXPECT_EQ(runs[0].v[0].rhw, 1.0f);
  EXPECT_EQ(runs[0].v[0].colour, 0xFF0000FFu);
  EXPECT_NEAR(runs[0].v[1].rhw, 0.5f, 1e-6f);
  EXPECT_EQ(runs[0].v[2].rhw, 1.0f);
  // Edge P -> Q at t = (1 - 2) / (0.5 - 2) = 2/3: blue 255 - 255 * 2/3 = 85.
  EXPECT_EQ(runs[0].v[2].colour, 0xFF000055u);
  EXPECT_EQ(runs[0].v[2].specular, 0u);
}

TEST_F(Clippers, EasyMaterialClipperPacksWithTheLightAndNoSecondRecord) {
  const EasyWorkVertex p = Easy(0, 0, 2, 0), q = Easy(1, 0, 3, 0), r = Easy(0, 1, 0.5f, 0);
  EasyWorkVertex pl = p, ql = q, rl = r;
  pl.light = ql.light = rl.light = 0.5f;
  const CnkColour colour{1, 1, 0.5f, 0};
  const CnkColour second{1, 1, 1, 1};
  kpQueueBegin(1, 0, 0);
  ClipPolygonNearEasy(&pl, &ql, &rl, 0, 0, 0, 0, 0, 0, &colour, nullptr);
  ClipPolygonNearEasy(&pl, &ql, &rl, 0, 0, 0, 0, 0, 0, &colour, &second);
  kpQueueEnd();
  const std::vector<QueuedRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(runs[0].v.size(), 4u);
  EXPECT_EQ(runs[0].v[1].colour, 0xFF7F3F00u);
  EXPECT_EQ(runs[0].v[1].specular, 0u);
  EXPECT_EQ(runs[1].v[1].specular, 0xFF7F7F7Fu);
  // Depth from 1 / rhw for Easy entries.
  EXPECT_NEAR(runs[0].v[1].intensity, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace cnktest
