/*
 * Plays small hand-built motions on small node trees and compares the matrix each model is drawn
 * with against a double-precision reference. The fixture lends the matrix stack its storage and
 * installs an observer that appends each draw to the list behind Drawn(). A test builds a tree and
 * a motion, runs one of the two posed walks, then reads that list in draw order. The list is
 * static and outlives a test, so it is emptied before each test and again between the cases of a
 * loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "kit/motion_writer.h"
#include "kit/reports.h"
#include "motion_test_util.h"

namespace {

using motiontest::Drawn;
using motiontest::NodeLocal;
using motiontest::NodeLocalUnits;

// Largest difference allowed per comparison. PosesTheRoot uses 4e-3 instead: one 16-bit angle unit
// is about 1e-4 radian, and a scale of up to 3 enlarges a rounding difference of one unit beyond
// this value.
constexpr double kTol = 2e-4;

class MotionPlaybackTest : public ::testing::Test {
 protected:
  // The stack needs its storage before kpUnitMatrix(nullptr) can write the current matrix. With an
  // identity base, the matrix recorded for a root node is that node's local transform.
  void SetUp() override {
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
    Drawn().clear();
    kpMotionSetDrawObserver(motiontest::Record);
  }
  // The observer is not tied to the fixture object, so it is removed here; otherwise walks in
  // later tests would go on recording into Drawn().
  void TearDown() override { kpMotionSetDrawObserver(nullptr); }

  // The matrix the walk drew tree's node i with.
  const Matrix44* MatrixOf(kit::NodeTree& tree, size_t i) {
    for (const auto& d : Drawn())
      if (d.model == tree.Node(i)->model) return &d.matrix;
    return nullptr;
  }

  // Memory of the matrix stack during a test. The trees here are at most three nodes deep, so 32
  // levels do not run out; the test of a full stack installs a smaller array.
  Matrix44 stack_[32];
};

// Position (0,0,0) -> (10,20,30), angles 0 -> (0x1000, 0x2000, 0x800), scale 1 -> 3 between frames 0
// and 10 of a 12-frame motion.
kit::MotionWriter ThreeChannelMotion() {
  // The arguments are the channel flags, the number of key lists in each node's block and the
  // length in frames.
  kit::MotionWriter w(kMotionPosition | kMotionAngle | kMotionScale, 3, 12);
  // The lists stand in the order position, angle, scale, and the first number of each key is its
  // frame. The last key lies at frame 10 of 12, which leaves frames after it for the way back to
  // the first key.
  w.Block({kit::Points({{0, 0, 0, 0}, {10, 10, 20, 30}}), kit::Angles({{0, 0, 0, 0}, {10, 0x1000, 0x2000, 0x800}}),
           kit::Points({{0, 1, 1, 1}, {10, 3, 3, 3}})});
  return w;
}

struct PoseCase {
  // Frame handed to the walk.
  float f;
  double t;  // blend from key 0 toward key 1 that the pose must show
};

TEST_F(MotionPlaybackTest, PosesTheRootAtWholeAndFractionalFramesAndWrapsToTheFirstKey) {
  const PoseCase cases[] = {
      {0.0f, 0.0},   // the first key
      {5.0f, 0.5},   // midpoint
      {4.9f, 0.49},  // searched with frame 4, blended with 4.9
      {10.0f, 1.0},  // the last key
      {10.5f, 0.5},  // after the last key: half way back to the first
      {11.0f, 0.0},  // one frame after the last key: the first key again
  };
  kit::MotionWriter w = ThreeChannelMotion();
  const MotionRecord* motion = w.Record();
  // A new tree and an empty record per case keep one pose from leaking into the next, and the size
  // check guards the reads of element 0.
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.f);
    kit::NodeTree tree({kit::NodeSpec{}});
    Drawn().clear();
    kpCnkSimpleDrawMotion(tree.Root(), motion, c.f);
    ASSERT_EQ(Drawn().size(), 1u);
    // The expected pose follows from the blend alone. For frame 4.9 it is 0.49: position (4.9,
    // 9.8, 14.7), angles 2007, 4014 and 1003 after truncation, and scale 1.98 on each axis.
    const double t[3] = {10 * c.t, 20 * c.t, 30 * c.t};
    const s32 a[3] = {static_cast<s32>(0x1000 * c.t), static_cast<s32>(0x2000 * c.t), static_cast<s32>(0x800 * c.t)};
    const double s[3] = {1 + 2 * c.t, 1 + 2 * c.t, 1 + 2 * c.t};
    EXPECT_TRUE(ref::Near(Drawn()[0].matrix, NodeLocalUnits(t, a, s, false), 4e-3));
    EXPECT_EQ(Drawn()[0].mode, MotionDrawMode::kSimple);
  }
}

// The end is the motion's length, not its last key: frame 11.9 still draws although the last key
// is at 10, while 12.0 does not.
TEST_F(MotionPlaybackTest, FramesAtOrPastTheEndDrawNothing) {
  kit::MotionWriter w = ThreeChannelMotion();
  const MotionRecord* motion = w.Record();
  kit::NodeTree tree({kit::NodeSpec{}});
  kpCnkSimpleDrawMotion(tree.Root(), motion, 12.0f);
  // At or past the end the easy walk answers 12, the length of the motion, even for frame 30.5.
  // The walk at 11.9, which draws, answers 1.
  EXPECT_EQ(kpCnkEasyDrawMotion(tree.Root(), motion, 12.0f), 12);
  EXPECT_EQ(kpCnkEasyDrawMotion(tree.Root(), motion, 30.5f), 12);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(kpCnkEasyDrawMotion(tree.Root(), motion, 11.9f), 1);
  ASSERT_EQ(Drawn().size(), 1u);
  EXPECT_EQ(Drawn()[0].mode, MotionDrawMode::kEasy);
}

TEST_F(MotionPlaybackTest, WalkTakesBlocksInTreeOrderAndSkipsNodesWithoutKeys) {
  // root -> { a (no keys) -> { a1 }, b }; blocks: root, a1, b. Each block moves its node by its own
  // amount on X, so a node that read another's block shows it.
  kit::NodeSpec a1;
  // This node takes no block, so it must show its own offset, quarter turn and scale. Had it
  // consumed the second block, it would stand at X 100 and the two nodes after it would read the
  // wrong blocks.
  kit::NodeSpec a;
  a.flags = kNodeNoKeys;
  a.position[1] = 5.0f;
  a.angle[2] = 0x4000;
  a.scale[0] = 2.0f;
  a.children = {a1};
  kit::NodeSpec b;
  kit::NodeSpec root;
  root.children = {a, b};
  kit::NodeTree tree({root});

  kit::MotionWriter w(kMotionPosition, 1, 2);
  // Three blocks serve four nodes. The amounts differ by factors of 100 and 10, so a failing
  // matrix tells which block was read.
  for (float x : {1.0f, 100.0f, 1000.0f}) w.Block({kit::Points({{0, x, 0, 0}})});
  const MotionRecord* motion = w.Record();
  kpCnkSimpleDrawMotion(tree.Root(), motion, 0.0f);

  ASSERT_EQ(Drawn().size(), 4u);
  // Walk order: root, a, a1, b.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Drawn()[i].model, tree.Node(i)->model) << i;
  const double one[3] = {1, 1, 1}, none[3] = {0, 0, 0};
  const double rootT[3] = {1, 0, 0}, aT[3] = {0, 5, 0}, aS[3] = {2, 1, 1}, a1T[3] = {100, 0, 0}, bT[3] = {1000, 0, 0};
  const s32 aAngle[3] = {0, 0, 0x4000};
  // A child's matrix is its local transform times its parent's. The 100 units of a1 are doubled by
  // a's scale and turned by its quarter turn, so they end as 200 units along Y.
  const ref::Mat rootM = NodeLocal(rootT, none, one, false);
  const ref::Mat aM = ref::Mul(NodeLocalUnits(aT, aAngle, aS, false), rootM);
  const ref::Mat a1M = ref::Mul(NodeLocal(a1T, none, one, false), aM);
  const ref::Mat bM = ref::Mul(NodeLocal(bT, none, one, false), rootM);
  EXPECT_TRUE(ref::Near(Drawn()[0].matrix, rootM, kTol));
  EXPECT_TRUE(ref::Near(Drawn()[1].matrix, aM, kTol));
  EXPECT_TRUE(ref::Near(Drawn()[2].matrix, a1M, kTol));
  EXPECT_TRUE(ref::Near(Drawn()[3].matrix, bM, kTol));

  // Every level pushed was popped again.
  EXPECT_EQ(kpMatrixStack().depth, 1);
  EXPECT_TRUE(ref::Near(*kpMatrixStack().current, ref::Identity(), 0.0));
}

TEST_F(MotionPlaybackTest, HiddenAndModelFreeNodesAreNotDrawnButTheirChildrenAre) {
  kit::NodeSpec child;
  child.position[0] = 3.0f;
  kit::NodeSpec hidden;
  // kNodeHide suppresses the draw alone; the other flags are set to show that the walk ignores
  // them.
  hidden.flags = kNodeHide | kNodeNoChildren | kNodeNoTranslate | kNodeNoRotate | kNodeNoScale;
  hidden.position[0] = 1.0f;
  hidden.children = {child};
  kit::NodeSpec bare;
  bare.model = false;
  bare.position[1] = 2.0f;
  bare.children = {child};
  // Nodes are numbered depth first: hidden 0, its child 1, bare 2, its child 3. The motion passed
  // below is null, so each node is posed from its own values.
  kit::NodeTree tree({hidden, bare});
  // Flags 0x01, 0x02, 0x04 and 0x10 do not stop the posed walk: the hidden node still moves its child.
  kpCnkEasyDrawMotion(tree.Root(), nullptr, 0.0f);
  ASSERT_EQ(Drawn().size(), 2u);
  EXPECT_EQ(Drawn()[0].model, tree.Node(1)->model);
  EXPECT_EQ(Drawn()[1].model, tree.Node(3)->model);
  // The hidden parent adds 1 to the child's 3 on X, and the parent without a model adds 2 on Y.
  EXPECT_TRUE(ref::Near(Drawn()[0].matrix, ref::Translation(4, 0, 0), kTol));
  EXPECT_TRUE(ref::Near(Drawn()[1].matrix, ref::Translation(3, 2, 0), kTol));
}

TEST_F(MotionPlaybackTest, MissingChannelsKeepTheNodesOwnValues) {
  kit::NodeSpec spec;
  spec.position[0] = 7.0f;
  spec.angle[1] = 0x2000;
  spec.scale[2] = 4.0f;
  const double own[3] = {7, 0, 0}, ownScale[3] = {1, 1, 4};
  const s32 ownAngle[3] = {0, 0x2000, 0};
  const s32 keyAngle[3] = {0x1000, 0, 0};
  const double keyPos[3] = {1, 2, 3}, keyScale[3] = {2, 2, 2};
  // Each list has a single key at frame 0, which holds for the whole motion, so drawing at frame 2
  // shows exactly the key's values.
  const auto pos = [] { return kit::Points({{0, 1, 2, 3}}); };
  const auto ang = [] { return kit::Angles({{0, 0x1000, 0, 0}}); };
  const auto scl = [] { return kit::Points({{0, 2, 2, 2}}); };

  struct Case {
    const char* name;
    u16 flags;
    // Number of key lists in each block, which may differ from the number of channels named in
    // flags.
    u16 kind;
    std::vector<kit::KeyList> lists;
    const double* t;
    const s32* a;
    const double* s;
    bool reported;  // a channel without a list of its own
  };
  // Lists are packed in channel order with no gap for an absent channel: with position and scale
  // only, scale is list 1. A null or empty list still occupies its place, so the angles behind a
  // null position list are list 1 as well.
  const Case cases[] = {
      {"position and scale share lists 0 and 1",
       kMotionPosition | kMotionScale,
       2,
       {pos(), scl()},
       keyPos,
       ownAngle,
       keyScale,
       false},
      {"angles only", kMotionAngle, 1, {ang()}, own, keyAngle, ownScale, false},
      {"null position list",
       kMotionPosition | kMotionAngle,
       2,
       {kit::NullList(), ang()},
       own,
       keyAngle,
       ownScale,
       false},
      {"position list of no keys",
       kMotionPosition | kMotionScale,
       2,
       {kit::EmptyList(), scl()},
       own,
       ownAngle,
       keyScale,
       false},
      {"lists beyond the channels are ignored",
       kMotionPosition,
       3,
       {pos(), ang(), scl()},
       keyPos,
       ownAngle,
       ownScale,
       false},
      {"more channels than lists",
       kMotionPosition | kMotionAngle | kMotionScale,
       2,
       {pos(), ang()},
       keyPos,
       keyAngle,
       ownScale,
       true},
      {"kind 0 has no blocks", kMotionPosition, 0, {}, own, ownAngle, ownScale, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reports pile up across cases, so without this an assertion from one case would satisfy the
    // check of a later one.
    kit::RecordedReports().Clear();
    Drawn().clear();
    kit::NodeTree tree({spec});
    kit::MotionWriter w(c.flags, c.kind, 5);
    // A motion of kind 0 holds no blocks, so none is added for it.
    if (!c.lists.empty()) w.Block(c.lists);
    kpCnkSimpleDrawMotion(tree.Root(), w.Record(), 2.0f);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(ref::Near(Drawn()[0].matrix, NodeLocalUnits(c.t, c.a, c.s, false), kTol));
    EXPECT_EQ(kit::RecordedReports().HasAssertion("motion has a key list for every channel"), c.reported);
  }
}

TEST_F(MotionPlaybackTest, KeyedAndOwnAnglesTurnInTheRootsOrderNodesWithoutKeysInTheirOwn) {
  kit::NodeSpec free;  // no keys, X-Y-Z order of its own
  free.flags = kNodeNoKeys;
  free.angle[0] = 0x1000;
  free.angle[1] = 0x2000;
  free.angle[2] = 0x3000;
  kit::NodeSpec keyed;  // X-Y-Z flag of its own, but keyed angles follow the root
  keyed.children = {free};
  kit::NodeSpec own;  // a second keyed node whose motion has no angles: its own angles, root order
  own.angle[0] = 0x0800;
  own.angle[2] = 0x1800;
  kit::NodeSpec root;
  // The root's flag sets the rotation order for its whole tree, except for nodes that take no
  // keys.
  root.flags = kNodeRotateZXY;
  root.children = {keyed, own};
  kit::NodeTree tree({root});

  kit::MotionWriter w(kMotionAngle, 1, 4);
  const s32 k0[3] = {0x1000, 0x2000, 0x3000}, k1[3] = {0x3000, 0x1000, 0x0400};
  // The blocks go to root, keyed and own; free takes none. The null list still uses up the third
  // block but makes that node fall back on its own angles.
  w.Block({kit::Angles({{0, k0[0], k0[1], k0[2]}})});
  w.Block({kit::Angles({{0, k1[0], k1[1], k1[2]}})});
  w.Block({kit::NullList()});
  kpCnkSimpleDrawMotion(tree.Root(), w.Record(), 1.0f);

  ASSERT_EQ(Drawn().size(), 4u);
  const double zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
  // The last argument picks the Z-X-Y order. The matrix of free reuses k0 because its own angles
  // have the same numbers, but in X-Y-Z order.
  const ref::Mat rootM = NodeLocalUnits(zero, k0, one, true);
  const ref::Mat keyedM = ref::Mul(NodeLocalUnits(zero, k1, one, true), rootM);
  const ref::Mat freeM = ref::Mul(NodeLocalUnits(zero, k0, one, false), keyedM);
  const s32 ownAngle[3] = {0x0800, 0, 0x1800};
  const ref::Mat ownM = ref::Mul(NodeLocalUnits(zero, ownAngle, one, true), rootM);
  EXPECT_TRUE(ref::Near(Drawn()[0].matrix, rootM, kTol));
  EXPECT_TRUE(ref::Near(Drawn()[1].matrix, keyedM, kTol));
  EXPECT_TRUE(ref::Near(Drawn()[2].matrix, freeM, kTol));
  EXPECT_TRUE(ref::Near(Drawn()[3].matrix, ownM, kTol));
}

TEST_F(MotionPlaybackTest, UnsupportedKindsPlayWithTheNodesOwnValues) {
  // 0x0101 has a low byte of 1, which by itself would be a supported kind, so a check of the low
  // byte alone would let it through.
  for (u16 kind : {u16{5}, u16{0x0101}}) {
    SCOPED_TRACE(kind);
    kit::RecordedReports().Clear();
    Drawn().clear();
    kit::NodeSpec spec;
    spec.position[2] = 9.0f;
    kit::NodeTree tree({spec});
    kit::MotionWriter w(kMotionPosition, kind, 5);
    w.Block({kit::Points({{0, 1, 1, 1}})});
    kpCnkSimpleDrawMotion(tree.Root(), w.Record(), 0.0f);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("motion kind is 0 to 4"));
    ASSERT_EQ(Drawn().size(), 1u);
    // The key at (1, 1, 1) must not show; the node stays at its own Z of 9.
    EXPECT_TRUE(ref::Near(Drawn()[0].matrix, ref::Translation(0, 0, 9), kTol));
  }
}

TEST_F(MotionPlaybackTest, TreeDeeperThanTheStackKeepsTheParentLevels) {
  // This array replaces the fixture's stack for the rest of the test.
  Matrix44 small[2];
  kpInitMatrix(small, 2, 0);
  kpUnitMatrix(nullptr);
  // Three levels of nodes, each moved by 1 on X; the stack holds one level above the base.
  kit::NodeSpec n3;
  n3.position[0] = 1.0f;
  // The copies are taken from n3 while it has no children, so each level gets only the child
  // assigned to it.
  kit::NodeSpec n2 = n3;
  n2.children = {n3};
  kit::NodeSpec n1 = n3;
  n1.children = {n2};
  kit::NodeSpec sibling;
  sibling.position[1] = 1.0f;
  kit::NodeTree tree({n1, sibling});
  kpCnkSimpleDrawMotion(tree.Root(), nullptr, 0.0f);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("matrix stack full"));
  ASSERT_EQ(Drawn().size(), 4u);
  // The third level has no stack level of its own, yet its matrix still gathers all three steps: 1
  // + 1 + 1 = 3 on X.
  EXPECT_TRUE(ref::Near(Drawn()[2].matrix, ref::Translation(3, 0, 0), kTol));
  // The sibling stands on the untouched base.
  EXPECT_TRUE(ref::Near(Drawn()[3].matrix, ref::Translation(0, 1, 0), kTol));
  // A pop for a push that was refused would unbalance the depth, so depth and base are both
  // checked after the walk.
  EXPECT_EQ(kpMatrixStack().depth, 1);
  EXPECT_TRUE(ref::Near(small[0], ref::Identity(), 0.0));
}

}  // namespace
