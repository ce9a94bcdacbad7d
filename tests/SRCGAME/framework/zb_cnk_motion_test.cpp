// Keyed motions in the zb library: the frame split, the six key interpolators (linear and spline, the
// wrap to the first key, the list's boundaries) and zbCnkDrawMotion's walkers with the Tiny drawer.
#include <cmath>

#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "zb_fixture.h"

namespace {

class ZbCnkTest : public zbtest::ZbTest {
 protected:
  // The current matrix after one interpolator at frame f of a motion of the frame count and kind.
  Matrix44 After(ZbKeyInterpolator interpolate, const kit::KeyList& list, u32 frames, float f, u16 kind = 0,
                 const ObjectNode* node = nullptr) {
    kit::MotionWriter w(1, kind, frames);
    w.Block({list});
    ZbCnkMotionFrame frame;
    EXPECT_EQ(zbCnkSplitFrame(w.Record(), f, &frame), 0);
    ObjectNode own{};
    own.scale[0] = own.scale[1] = own.scale[2] = 1.0f;
    kpPushMatrixEx();
    kpUnitMatrix(nullptr);
    // The raw list and count as stored, not the cleaned-up view.
    const u32* entry = frame.keys;
    interpolate(node ? node : &own, reinterpret_cast<const void*>(uintptr_t(entry[0])), &frame, entry[1]);
    Matrix44 m;
    kpGetMatrix(&m);
    kpPopMatrixEx();
    return m;
  }
};

// Positions through the translation: a table of lists, frames and modes.
TEST_F(ZbCnkTest, PositionKeysInterpolateLinearlyAndBySpline) {
  const kit::KeyList twoKeys = kit::Points({{0, 0, 0, 0}, {10, 10, 0, 0}});
  const kit::KeyList line = kit::Points({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}});
  // The middle third of the curve through 0, 0, 1, 2 at u = 0.3333.
  const double u = 0.3333;
  const double atZero = 3 * (1 - u) * u * u + 2 * u * u * u;
  struct Case {
    const char* what;
    const kit::KeyList* list;
    u32 frames;
    float frame;
    u16 kind;
    double want;
    double tol;
  } cases[] = {
      {"linear inside", &twoKeys, 11, 2.5f, 0, 2.5, 1e-5},
      {"linear at a key", &twoKeys, 11, 0.0f, 0, 0.0, 0},
      {"last frame runs back to the first key", &twoKeys, 11, 10.5f, 0, 5.0, 1e-5},
      {"the same in spline mode", &twoKeys, 11, 10.5f, 0x40, 5.0, 1e-5},
      {"past the last key the last segment goes on", &twoKeys, 20, 12.0f, 0, 12.0, 1e-4},
      {"spline at a key", &line, 4, 1.0f, 0x40, 0.9999, 1e-5},
      {"spline between keys", &line, 4, 1.5f, 0x40, 1.49985, 1e-5},
      {"spline at frame 0 starts the curve at the first key", &line, 4, 0.0f, 0x40, atZero, 1e-5},
      {"modes 2 and 3 are spline", &line, 4, 1.5f, 0xC0, 1.49985, 1e-5},
  };
  for (const Case& c : cases) {
    const float x = After(c.kind ? zbCnkPositionSpline : zbCnkPositionLinear, *c.list, c.frames, c.frame, c.kind).m[12];
    EXPECT_NEAR(x, c.want, c.tol) << c.what;
  }
}

// Angles: linear as integers, spline through floats truncated toward zero.
TEST_F(ZbCnkTest, AngleKeysAreIntegersAndSplineResultsTruncate) {
  const kit::KeyList keys = kit::Angles({{0, 0, 0, 0}, {10, 0, 0x4000, 0}});
  const Matrix44 m = After(zbCnkAngleLinear, keys, 11, 5.0f);
  EXPECT_TRUE(zbtest::Near(m, zbtest::RotXYZ(0, 0x2000, 0), 1e-5));
  const kit::KeyList line = kit::Angles({{0, 0, 0, 0}, {1, 0, 0x1000, 0}, {2, 0, 0x2000, 0}, {3, 0, 0x3000, 0}});
  // 4096 * 1.49985 = 6143.39: truncated to 6143.
  const Matrix44 s = After(zbCnkAngleSpline, line, 4, 1.5f, 0x40);
  EXPECT_TRUE(zbtest::Near(s, zbtest::RotXYZ(0, 6143, 0), 1e-6));
  EXPECT_FALSE(zbtest::Near(s, zbtest::RotXYZ(0, 6144, 0), 1e-6));
}

// A null list, or a count of 0 behind a pointer, applies the node's own value unless its flag is set.
TEST_F(ZbCnkTest, ListsWithoutKeysApplyTheNodesOwnValue) {
  ObjectNode node{};
  node.position[0] = 7.0f;
  node.scale[0] = node.scale[1] = node.scale[2] = 3.0f;
  for (const kit::KeyList& l : {kit::NullList(), kit::EmptyList()}) {
    EXPECT_FLOAT_EQ(After(zbCnkPositionLinear, l, 2, 0.5f, 0, &node).m[12], 7.0f);
    EXPECT_FLOAT_EQ(After(zbCnkPositionSpline, l, 2, 0.5f, 0x40, &node).m[12], 7.0f);
    EXPECT_FLOAT_EQ(After(zbCnkScaleLinear, l, 2, 0.5f, 0, &node).m[0], 3.0f);
    node.flags = kNodeNoTranslate | kNodeNoScale;
    EXPECT_FLOAT_EQ(After(zbCnkPositionLinear, l, 2, 0.5f, 0, &node).m[12], 0.0f);
    EXPECT_FLOAT_EQ(After(zbCnkScaleSpline, l, 2, 0.5f, 0x40, &node).m[0], 1.0f);
    node.flags = 0;
  }
}

TEST_F(ZbCnkTest, SplitFrameTakesTheKeyListIndexAndRefusesWhatItCannotEvaluate) {
  ZbCnkMotionFrame f;
  for (u16 flags = 0; flags < 8; ++flags) {
    MotionRecord r{nullptr, 5, flags, 0x80};
    static const s32 kIndex[8] = {0, 0, 1, 1, 2, 2, 2, 2};
    EXPECT_EQ(zbCnkSplitFrame(&r, 4.5f, &f), kIndex[flags]);
    EXPECT_EQ(f.frame, 4u);
    EXPECT_EQ(f.next, 0u);
    EXPECT_EQ(f.mode, 2);
  }
  MotionRecord bad{nullptr, 5, 8, 0};
  EXPECT_EQ(zbCnkSplitFrame(&bad, 0.0f, &f), -1);
  MotionRecord r{nullptr, 5, 1, 0};
  for (float frame : {5.0f, -0.25f, std::nanf("")}) EXPECT_EQ(zbCnkSplitFrame(&r, frame, &f), -1) << frame;
  EXPECT_EQ(zbCnkSplitFrame(nullptr, 0.0f, &f), -1);
}

// zbCnkDrawMotion draws each model with the Tiny drawer at the pose its walker builds: with mode 1 and
// flags 3 positions and angles follow the spline and the scale stays the node's.
TEST_F(ZbCnkTest, DrawMotionPosesByTheSplineAndDrawsWithTheTinyDrawer) {
  zbtest::Models models;
  kit::NodeSpec root;
  root.lists = models.cube->model();
  root.scale[0] = root.scale[1] = root.scale[2] = 2.0f;
  kit::NodeSpec child;
  child.lists = models.cube->model();
  child.position[0] = 1.0f;
  root.children = {child};
  kit::NodeTree tree({root});
  kit::MotionWriter w(3, 0x40, 4);
  w.Block({kit::Points({{0, 0, 0, 10}, {1, 1, 0, 10}, {2, 2, 0, 10}, {3, 3, 0, 10}}),
           kit::Angles({{0, 0, 0, 0}, {1, 0, 0, 0x1000}, {2, 0, 0, 0x2000}, {3, 0, 0, 0x3000}})});
  w.Block({kit::NullList(), kit::NullList()});
  const auto runs = Drawn([&] { zbCnkDrawMotion(tree.Root(), w.Record(), 1.5f); });

  // The same triangles drawn by hand at the expected matrices.
  const auto want = Drawn([&] {
    kpPushMatrixEx();
    kpTranslate(nullptr, 1.49985f, 0.0f, 10.0f);
    const s32 a[3] = {0, 0, 6143};
    kpRotate(a, 0);
    kpScale(nullptr, 2, 2, 2);
    kpCnkTinyDrawModel(models.cube->model());
    kpTranslate(nullptr, 1, 0, 0);
    kpCnkTinyDrawModel(models.cube->model());
    kpPopMatrixEx();
  });
  ASSERT_EQ(runs.size(), want.size());
  ASSERT_GE(runs.size(), 2u);
  for (size_t r = 0; r < runs.size(); ++r) {
    ASSERT_EQ(runs[r].v.size(), want[r].v.size());
    for (size_t i = 0; i < runs[r].v.size(); ++i) {
      EXPECT_NEAR(runs[r].v[i].x, want[r].v[i].x, 1e-2) << r << " " << i;
      EXPECT_NEAR(runs[r].v[i].y, want[r].v[i].y, 1e-2) << r << " " << i;
      EXPECT_NEAR(runs[r].v[i].rhw, want[r].v[i].rhw, 1e-6) << r << " " << i;
    }
  }
  // Flags above 7 and a frame at the count draw nothing.
  MotionRecord bad = *w.Record();
  bad.flags = 8;
  EXPECT_TRUE(Drawn([&] { zbCnkDrawMotion(tree.Root(), &bad, 1.0f); }).empty());
  EXPECT_TRUE(Drawn([&] { zbCnkDrawMotion(tree.Root(), w.Record(), 4.0f); }).empty());
}

}  // namespace
