// Drawing posed trees: what the draw walkers queue on the recording device, the draw modes and their
// drawers, the warp and depth-scaled two-pass drawers, and the refusals of the drawing operations.
#include <cmath>
#include <cstring>
#include <functional>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkModifier.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWalk.h"
#include "kit/reports.h"
#include "zb_fixture.h"

namespace {

using kit::QueuedRun;
using zbtest::Local;
using zbtest::Mat;
using zbtest::Mul;

constexpr float kTriangle[3][3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};

class ZbDrawTest : public zbtest::ZbTest {
 protected:
  kit::NodeSpec Node(const ChunkModel* model, u32 flags = 0) {
    kit::NodeSpec n;
    n.flags = flags;
    n.lists = model;
    return n;
  }

  // The triangle's queued run against the view-space corners through the matrix (Easy or Simple: screen
  // position and 1/z).
  static void ExpectTriangleAt(const QueuedRun& run, const Mat& m) {
    ASSERT_EQ(run.v.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const auto v = zbtest::Apply(m, kTriangle[i][0], kTriangle[i][1], kTriangle[i][2]);
      EXPECT_NEAR(run.v[i].x, zbtest::ScreenX(v), 2e-2) << "corner " << i;
      EXPECT_NEAR(run.v[i].y, zbtest::ScreenY(v), 2e-2) << "corner " << i;
      EXPECT_NEAR(run.v[i].rhw, 1.0 / v[2], 1e-5) << "corner " << i;
    }
  }

  zbtest::Models models_;
};

// One track that moves the root to z = 10 (the cube then lies wholly beyond the near plane).
const ZbMotion* AtDepth10(kit::ZbMotionWriter& w) { return w.Track({.flags = 1, .position = {{0, 0, 10}}}).Motion(); }

TEST_F(ZbDrawTest, EveryNodesModelIsDrawnAtItsPoseAndAHiddenNodeToo) {
  kit::NodeSpec child = Node(models_.triangle->model());
  child.position[0] = 2.0f;
  child.angle[2] = 0x4000;
  kit::NodeSpec root = Node(models_.triangle->model(), kNodeHide);
  root.children = {child};
  kit::NodeTree tree({root});
  kit::ZbMotionWriter w(7, 2);
  w.Track({.flags = 7,
           .position = {{0, 0, 10}, {0, 0, 20}},
           .angle32 = {{0, 0, 0}, {0, 0x2000, 0}},
           .scale = {{1, 1, 1}, {2, 2, 2}}});
  w.Track({.flags = 0});
  const ZbMotion* m = w.Motion();
  const auto runs = Drawn([&] { EXPECT_EQ(zbDrawMotion(tree.Root(), m, 0.5f, kZbDrawEasy), 1); });
  ASSERT_EQ(runs.size(), 2u);
  Local r;
  r.t = {0, 0, 15};
  r.r = zbtest::RotXYZ(0, 0x1000, 0);
  r.s = {1.5, 1.5, 1.5};
  Local c;
  c.t = {2, 0, 0};
  c.r = zbtest::RotXYZ(0, 0, 0x4000);
  ExpectTriangleAt(runs[0], r.M());
  ExpectTriangleAt(runs[1], Mul(c.M(), r.M()));
}

// Family 1 turns by its four floats, interpolated component by component and not renormalised: half way
// from (1, 0, 0, 0) to (0, 0, 0, 1) is (0.5, 0, 0, 0.5), whose matrix has the rows (-0.5, 0.5, 0),
// (-0.5, -0.5, 0) and (0, 0, 0). Normalised it would be a quarter turn about Z.
TEST_F(ZbDrawTest, AFamily1MotionTurnsByItsUnnormalisedInterpolatedRotation) {
  kit::NodeTree tree({Node(models_.triangle->model())});
  kit::ZbMotionWriter w(9, 2);
  const ZbMotion* m = w.Track({.flags = 9,
                               .position = {{0, 0, 10}, {0, 0, 10}},
                               .rotation = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}})
                          .Motion();
  const auto runs = Drawn([&] { zbDrawMotion(tree.Root(), m, 0.5f, kZbDrawEasy); });
  ASSERT_EQ(runs.size(), 1u);
  const Mat rotation = {-0.5, 0.5, 0, 0, -0.5, -0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ExpectTriangleAt(runs[0], Mul(rotation, zbtest::Translation(0, 0, 10)));
  // At the second frame itself: the half turn about Z.
  const auto whole = Drawn([&] { EXPECT_EQ(zbDrawMotionFrame(tree.Root(), m, 1, kZbDrawEasy), 1); });
  ASSERT_EQ(whole.size(), 1u);
  ExpectTriangleAt(whole[0], Mul(zbtest::RotZ(zbtest::kPi), zbtest::Translation(0, 0, 10)));
}

TEST_F(ZbDrawTest, AWholeFrameTakesThatFramesRecordsOfEachFamily) {
  kit::NodeTree tree({Node(models_.triangle->model())});
  kit::ZbMotionWriter w0(7, 3);
  const ZbMotion* m0 = w0.Track({.flags = 7,
                                 .position = {{0, 0, 50}, {1, 0, 12}, {0, 0, 50}},
                                 .angle32 = {{0, 0, 0}, {0, 0, 0x3000}, {0, 0, 0}},
                                 .scale = {{1, 1, 1}, {2, 1, 1}, {1, 1, 1}}})
                           .Motion();
  kit::ZbMotionWriter w2(21, 3);
  const ZbMotion* m2 = w2.Track({.flags = 17,
                                 .position = {{0, 0, 50}, {1, 0, 12}, {0, 0, 50}},
                                 .angle16 = {{0, 0, 0}, {0, 0, -0x3000}, {0, 0, 0}}})
                           .Motion();
  Local l;
  l.t = {1, 0, 12};
  l.r = zbtest::RotXYZ(0, 0, 0x3000);
  l.s = {2, 1, 1};
  auto runs = Drawn([&] { zbDrawMotionFrame(tree.Root(), m0, 1, kZbDrawEasy); });
  ASSERT_EQ(runs.size(), 1u);
  ExpectTriangleAt(runs[0], l.M());
  // Sign-extended 16-bit angles; the node's scale stands in for the missing channel.
  l.r = zbtest::RotXYZ(0, 0, -0x3000);
  l.s = {1, 1, 1};
  runs = Drawn([&] { zbDrawMotionFrame(tree.Root(), m2, 1, kZbDrawEasy); });
  ASSERT_EQ(runs.size(), 1u);
  ExpectTriangleAt(runs[0], l.M());
  // Frames outside [0, N) and modes without a drawer draw nothing.
  for (s32 frame : {-1, 3, 100}) EXPECT_TRUE(Drawn([&] { zbDrawMotionFrame(tree.Root(), m0, frame, 1); }).empty());
  for (s32 mode : {-1, 11}) EXPECT_TRUE(Drawn([&] { zbDrawMotionFrame(tree.Root(), m0, 1, mode); }).empty());
}

// Each draw mode draws exactly what its drawer draws under the same matrix.
TEST_F(ZbDrawTest, EachDrawModeDrawsThroughItsDrawer) {
  const ZbModelDrawer drawers[kZbDrawModeCount] = {
      kpCnkTinyDrawModel,    kpCnkEasyDrawModel, kpCnkSimpleDrawModel,  kpCnkDrawModel,
      kpCnkModDrawModel,     zbDrawShadowVolume, zbDrawShadowApexModel, zbDrawModelWarpEasy,
      zbDrawModelWarpSimple, drawModelCulled,    drawModelCulledSimple,
  };
  kit::NodeTree tree({Node(models_.cube->model())});
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* m = AtDepth10(w);
  zbWarp = {0, 0, 0};
  for (s32 mode = 0; mode < kZbDrawModeCount; ++mode) {
    SCOPED_TRACE(mode);
    const auto motion = Drawn([&] { zbDrawMotion(tree.Root(), m, 0.0f, mode); });
    const auto direct = Drawn([&] {
      kpPushMatrixEx();
      kpTranslate(nullptr, 0, 0, 10);
      kpRotateXYZ(nullptr, 0, 0, 0);
      kpScale(nullptr, 1, 1, 1);
      drawers[mode](tree.Root()->model);
      kpPopMatrixEx();
    });
    EXPECT_TRUE(SameRuns(motion, direct));
    if (mode <= kZbDrawCnk || mode == kZbDrawWarpEasy || mode == kZbDrawWarpSimple) {
      EXPECT_FALSE(motion.empty());
    }
  }
}

TEST_F(ZbDrawTest, RefusedDrawsQueueNothing) {
  kit::NodeTree tree({Node(models_.cube->model())});
  kit::ZbMotionWriter w(1, 2);
  const ZbMotion* m = w.Track({.flags = 1, .position = {{0, 0, 10}, {0, 0, 10}}}).Motion();
  kit::ZbMotionWriter none(10, 2);
  const ZbMotion* noFamily = none.Track({.flags = 1, .position = {{0, 0, 10}, {0, 0, 10}}}).Motion();
  for (s32 mode : {-1, 11, 0x7FFFFFFF})
    EXPECT_TRUE(Drawn([&] { EXPECT_EQ(zbDrawMotion(tree.Root(), m, 0.0f, mode), 1); }).empty()) << mode;
  for (float f : {2.0f, -0.25f, std::nanf("")})
    EXPECT_TRUE(Drawn([&] { EXPECT_EQ(zbDrawMotion(tree.Root(), m, f, kZbDrawEasy), 1); }).empty()) << f;
  EXPECT_TRUE(Drawn([&] { zbDrawMotion(tree.Root(), noFamily, 0.0f, kZbDrawEasy); }).empty());
  EXPECT_TRUE(Drawn([&] { zbDrawMotion(tree.Root(), nullptr, 0.0f, kZbDrawEasy); }).empty());
  // The depth-scaled draw takes modes 0 to 3 only.
  for (s32 mode : {-1, 4, 7, 10})
    EXPECT_TRUE(Drawn([&] { EXPECT_EQ(zbDrawMotionDepthScale(tree.Root(), m, 0.0f, mode, 0.5f), 1); }).empty()) << mode;
  EXPECT_FALSE(Drawn([&] { zbDrawMotion(tree.Root(), m, 1.5f, kZbDrawEasy); }).empty());
}

TEST_F(ZbDrawTest, WarpWithZerosDrawsLikeTheModesDrawersAndOffsetsMoveEveryVertex) {
  kit::NodeTree tree({Node(models_.cube->model())});
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* m = AtDepth10(w);
  const auto easy = Drawn([&] { zbDrawMotion(tree.Root(), m, 0.0f, kZbDrawEasy); });
  const auto simple = Drawn([&] { zbDrawMotion(tree.Root(), m, 0.0f, kZbDrawSimple); });
  ASSERT_FALSE(easy.empty());
  ASSERT_FALSE(simple.empty());
  EXPECT_TRUE(SameRuns(Drawn([&] { EXPECT_EQ(zbDrawMotionWarp(tree.Root(), m, 0.0f, 0, 0, 0), 1); }), easy));
  EXPECT_TRUE(SameRuns(Drawn([&] { EXPECT_EQ(zbDrawMotionWarpSimple(tree.Root(), m, 0.0f, 0, 0, 0), 1); }), simple));

  const float dx = 5.0f, dy = -3.0f, k = 2.0f;
  struct Case {
    const char* what;
    std::function<void()> draw;
    const std::vector<QueuedRun>* plain;
    bool simple;
  } const cases[] = {
      {"Easy", [&] { zbDrawMotionWarp(tree.Root(), m, 0.0f, dx, dy, k); }, &easy, false},
      {"Simple", [&] { zbDrawMotionWarpSimple(tree.Root(), m, 0.0f, dx, dy, k); }, &simple, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto warped = Drawn(c.draw);
    EXPECT_EQ(zbWarp.dx, dx);
    EXPECT_EQ(zbWarp.dy, dy);
    EXPECT_EQ(zbWarp.k, k);
    ASSERT_EQ(warped.size(), c.plain->size());
    for (size_t r = 0; r < warped.size(); ++r) {
      ASSERT_EQ(warped[r].v.size(), (*c.plain)[r].v.size());
      for (size_t i = 0; i < warped[r].v.size(); ++i) {
        const QueueVertex& a = (*c.plain)[r].v[i];
        const QueueVertex& b = warped[r].v[i];
        EXPECT_FLOAT_EQ(b.x, a.x + dx);
        EXPECT_FLOAT_EQ(b.y, a.y + dy);
        // The depth z becomes z - k.
        EXPECT_NEAR(1.0 / b.rhw, 1.0 / a.rhw - k, 1e-4);
        // Simple queues the entry's depth word, which the warp leaves as it was.
        if (c.simple) {
          EXPECT_EQ(b.intensity, a.intensity);
        }
      }
    }
  }
}

// The game's one depth-scaled draw: mode 2 with s = -0.3 multiplies every reciprocal depth by 1 / 0.3 and
// keeps the screen position; the other modes edit their own entries alike.
TEST_F(ZbDrawTest, DepthScaleDividesEveryReciprocalDepthAndLeavesTheSimpleDepthWord) {
  kit::NodeTree tree({Node(models_.cube->model())});
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* m = AtDepth10(w);
  for (s32 mode = kZbDrawTiny; mode <= kZbDrawCnk; ++mode) {
    SCOPED_TRACE(mode);
    const auto plain = Drawn([&] { zbDrawMotion(tree.Root(), m, 0.0f, mode); });
    const auto scaled = Drawn([&] { EXPECT_EQ(zbDrawMotionDepthScale(tree.Root(), m, 0.0f, mode, -0.3f), 1); });
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(scaled.size(), plain.size());
    for (size_t r = 0; r < plain.size(); ++r) {
      ASSERT_EQ(scaled[r].v.size(), plain[r].v.size());
      for (size_t i = 0; i < plain[r].v.size(); ++i) {
        const QueueVertex& a = plain[r].v[i];
        const QueueVertex& b = scaled[r].v[i];
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_FLOAT_EQ(b.rhw, a.rhw / 0.3f);
        if (mode == kZbDrawSimple || mode == kZbDrawCnk) {
          EXPECT_EQ(b.intensity, a.intensity);
        }
      }
    }
  }
  // The Simple entries' depth word stays in the work buffer.
  zbDrawMotionDepthScale(tree.Root(), m, 0.0f, kZbDrawSimple, -0.3f);
  const auto* entries = ImagePtr<SimpleWorkVertex>(zbtest::kWorkBuffer);
  for (int i = 0; i < 24; ++i) {
    EXPECT_GT(entries[i].z, 8.9f) << i;
    EXPECT_LT(entries[i].z, 11.1f) << i;
    EXPECT_NEAR(entries[i].rhw, 1.0 / 0.3 / entries[i].z, 1e-4) << i;
  }
}

// The edit stays inside the entries the work buffer was installed with, whatever the model counts.
TEST_F(ZbDrawTest, TwoPassDrawersEditNoEntryBeyondTheInstalledBuffer) {
  kit::NodeTree tree({Node(models_.cube->model())});
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* m = AtDepth10(w);
  constexpr s32 kEntries = 4;  // 32-byte entries: 128 bytes, 8 Easy entries
  u8* buffer = ImagePtr(zbtest::kWorkBuffer);
  struct Case {
    const char* what;
    std::function<void()> draw;
  } const cases[] = {
      {"warp Easy", [&] { zbDrawMotionWarp(tree.Root(), m, 0.0f, 1, 1, 0.5f); }},
      {"warp Simple", [&] { zbDrawMotionWarpSimple(tree.Root(), m, 0.0f, 1, 1, 0.5f); }},
      {"depth Tiny", [&] { zbDrawMotionDepthScale(tree.Root(), m, 0.0f, kZbDrawTiny, 0.5f); }},
      {"depth Easy", [&] { zbDrawMotionDepthScale(tree.Root(), m, 0.0f, kZbDrawEasy, 0.5f); }},
      {"depth Simple", [&] { zbDrawMotionDepthScale(tree.Root(), m, 0.0f, kZbDrawSimple, 0.5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::RecordedReports().Clear();
    kpInitVertexBuffer(buffer, kEntries);
    std::memset(buffer, 0xA5, 32 * 32);
    Drawn(c.draw);
    for (int i = kEntries * 32; i < 32 * 32; ++i) ASSERT_EQ(buffer[i], 0xA5) << "byte " << i;
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("first vertex chunk inside the vertex work buffer"));
  }
}

// A model whose first vertex chunk counts no vertex is drawn in the two passes without any edit.
TEST_F(ZbDrawTest, AModelWithoutVerticesIsDrawnWithoutAnEdit) {
  kit::VertexListWriter empty;
  empty.Chunk(kCnkVertex, 0, {}).End();
  kit::VertexListWriter none;
  none.End();
  kit::ChunkModelData emptyModel(&empty, &models_.cubePolygons);
  kit::ChunkModelData noneModel(&none, &models_.cubePolygons);
  auto* entries = ImagePtr<EasyWorkVertex>(zbtest::kWorkBuffer);
  for (ChunkModel* model : {emptyModel.model(), noneModel.model()}) {
    entries[0] = {100.0f, 200.0f, 0.5f, {1.0f}};
    zbWarp = {5.0f, 5.0f, 1.0f};
    zbDrawModelWarpEasy(model);
    zbDrawModelDepthScaleEasy(model, 2.0f);
    EXPECT_EQ(entries[0].sx, 100.0f);
    EXPECT_EQ(entries[0].sy, 200.0f);
    EXPECT_EQ(entries[0].rhw, 0.5f);
    // Both lists are back in place.
    EXPECT_NE(model->vertexList, nullptr);
    EXPECT_NE(model->polygonList, nullptr);
  }
}

// zbDrawMotionPoints draws every model, also after its last request, and transforms the requested points.
TEST_F(ZbDrawTest, DrawMotionPointsDrawsTheWholeTreeAndTransformsTheRequestedPoints) {
  kit::NodeSpec n2 = Node(models_.triangle->model());
  kit::NodeSpec n1 = Node(models_.triangle->model());
  n1.position[1] = 1.0f;
  n1.children = {n2};
  kit::NodeSpec n0 = Node(models_.triangle->model());
  n0.children = {n1};
  kit::NodeTree tree({n0});
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* m = w.Track({.flags = 1, .position = {{0, 0, 10}}}).Track({}).Track({}).Motion();
  const Point3 in{1, 0, 0};
  Point3 out{};
  ZbPointRequest requests[] = {{1, 1, &in, &out}, {-1, 0, nullptr, nullptr}};
  ZbPointRequest* list = requests;
  const auto runs = Drawn([&] { EXPECT_EQ(zbDrawMotionPoints(tree.Root(), m, 0.0f, kZbDrawEasy, &list), 1); });
  EXPECT_EQ(runs.size(), 3u);
  EXPECT_EQ(list, requests);
  EXPECT_NEAR(out.x, 1.0, 1e-4);
  EXPECT_NEAR(out.y, 1.0, 1e-4);
  EXPECT_NEAR(out.z, 10.0, 1e-4);
  // A refused draw mode draws and writes nothing.
  out = {-7, -7, -7};
  EXPECT_TRUE(Drawn([&] { zbDrawMotionPoints(tree.Root(), m, 0.0f, 11, &list); }).empty());
  EXPECT_EQ(out.x, -7.0f);
}

}  // namespace
