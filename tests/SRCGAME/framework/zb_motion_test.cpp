// The zb motion records, the family map, the frame split, the channel interpolation and the node fallback,
// seen through the matrices and points the posing walkers hand out.
#include <cmath>
#include <cstring>
#include <limits>

#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWalk.h"
#include "kit/reports.h"
#include "zb_fixture.h"

namespace {

using zbtest::Local;
using zbtest::Mat;
using zbtest::Mul;
using zbtest::Near;
using zbtest::RotXYZ;

constexpr double kTol = 1e-3;

class ZbMotionTest : public zbtest::ZbTest {};

// Matrices of nodes 0 to n - 1 at the frame, every one requested.
std::vector<Matrix44> Matrices(ObjectNode* root, const ZbMotion* motion, float frame, int n) {
  std::vector<Matrix44> out(n);
  std::vector<ZbMatrixRequest> requests;
  for (int i = 0; i < n; ++i) requests.push_back({i, &out[i]});
  requests.push_back({-1, nullptr});
  ZbMatrixRequest* list = requests.data();
  EXPECT_EQ(zbGetMotionMatrices(root, motion, frame, &list), 1);
  EXPECT_EQ(list, requests.data());
  return out;
}

kit::NodeSpec Node(u32 flags = 0) {
  kit::NodeSpec n;
  n.flags = flags;
  return n;
}

TEST_F(ZbMotionTest, FamiliesFollowTheRotationFormOfTheType) {
  struct Case {
    u32 type;
    s32 family;
  } const cases[] = {
      {0, -1},  {1, 0},   {2, 0},   {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},    {8, 1},    {9, 1},
      {10, -1}, {11, -1}, {12, 1},  {13, 1},  {14, -1}, {15, -1}, {16, 2},  {17, 2},   {18, -1},  {19, -1},
      {20, 2},  {21, 2},  {22, -1}, {23, -1}, {24, -1}, {31, -1}, {32, -1}, {127, -1}, {128, -1}, {0xFFFF, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(zbMotionFamily(c.type), c.family) << "type " << c.type;
  EXPECT_EQ(zbMotionTable.shadowScale[0], 30.0f);
  EXPECT_EQ(zbMotionTable.shadowScale[1], 10.0f);
  EXPECT_EQ(zbMotionTable.shadowScale[2], 30.0f);
}

TEST_F(ZbMotionTest, FrameSplitTakesFloorCeilingAndFractionAndWrapsTheLastFrameToFrameZero) {
  struct Case {
    float f;
    u32 frame, next;
    float fraction;
  } const cases[] = {
      {0.0f, 0, 0, 0.0f}, {3.0f, 3, 3, 0.0f}, {2.25f, 2, 3, 0.25f}, {8.5f, 8, 9, 0.5f},
      {9.0f, 9, 9, 0.0f}, {9.5f, 9, 0, 0.5f}, {-0.0f, 0, 0, 0.0f},
  };
  kit::ZbMotionWriter w(1, 10);
  const ZbMotion* m = w.Track({}).Motion();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    ZbMotionFrame f{};
    ASSERT_TRUE(zbSplitFrame(m, c.f, &f));
    EXPECT_EQ(f.track, m->tracks);
    EXPECT_EQ(f.frame, c.frame);
    EXPECT_EQ(f.next, c.next);
    EXPECT_EQ(f.fraction, c.fraction);
  }
  // Outside [0, N): a negative frame would become a huge whole part, N itself points past the data.
  for (float f :
       {10.0f, 10.5f, -0.5f, -1e-7f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    ZbMotionFrame r{nullptr, 77, 77, 7.0f, 7};
    EXPECT_FALSE(zbSplitFrame(m, f, &r)) << f;
    EXPECT_EQ(r.frame, 77u);
  }
}

TEST_F(ZbMotionTest, InterpolationIsExactAtTheEndsAndAnglesGoTheirOwnWays) {
  // Floats: exact at 0 and 1 even where a + (b - a) * t would round away from b.
  EXPECT_EQ(zbLerpFloat(1e8f, 1.0f, 1.0f), 1.0f);
  EXPECT_EQ(zbLerpFloat(1.0f, 1e8f, 0.0f), 1.0f);
  EXPECT_EQ(zbLerpFloat(2.0f, 4.0f, 0.25f), 2.5f);
  struct Case {
    s32 a, b;
    float t;
    s32 longWay, shortWay;
  } const cases[] = {
      {0xFFF0, 0x10, 0.5f, 0x8000, 0},          // across the full turn
      {0x10, 0xFFF0, 0.5f, 0x8000, 0},          // and back
      {0x1000, 0x2000, 0.25f, 0x1400, 0x1400},  // plain
      {0x2000, 0x1000, 0.5f, 0x1800, 0x1800},   // downward
      {0x1000001, 3, 1.0f, 3, 3},               // t = 1 exactly b, though float(a) lost a bit
      {0x1000001, 3, 0.0f, 0x1000001, 1},       // t = 0 exactly a (the short way sees its low 16 bits)
      {0, 0x7FFF, 0.5f, 0x3FFF, 0x3FFF},        // truncated toward zero
      {0, 0x8001, 0.5f, 0x4000, -0x3FFF},       // the short way goes down past half a turn
      {-0x100, 0x100, 0.75f, 0x80, 0x80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zbLerpAngleLong(c.a, c.b, c.t), c.longWay) << std::hex << c.a << " " << c.b << " " << c.t;
    EXPECT_EQ(zbLerpAngleShort(static_cast<s16>(c.a), static_cast<s16>(c.b), c.t), c.shortWay)
        << std::hex << c.a << " " << c.b << " " << c.t;
  }
}

// A family 0 motion of all channels over a tree root -> (child a -> grandchild, child b), posed at
// fractional frames and checked against transforms worked out by hand.
TEST_F(ZbMotionTest, MatricesOfATreeAtFractionalFramesComposeParentsAndInterpolateEveryChannel) {
  kit::NodeSpec grandchild = Node();
  kit::NodeSpec a = Node();
  a.children = {grandchild};
  kit::NodeSpec b = Node();
  b.position[0] = 7.0f;  // b takes all from its node: the track has no channel
  b.angle[1] = 0x2000;
  b.scale[2] = 3.0f;
  kit::NodeSpec root = Node();
  root.children = {a, b};
  kit::NodeTree tree({root});

  kit::ZbMotionWriter w(7, 4);
  w.Track({.flags = 7,
           .position = {{0, 0, 0}, {1, 2, 3}, {3, 6, 9}, {0, 0, 0}},
           .angle32 = {{0, 0, 0}, {0x1000, 0, 0}, {0x2000, 0x800, -0x400}, {0, 0, 0}},
           .scale = {{1, 1, 1}, {1, 1, 1}, {2, 3, 4}, {1, 1, 1}}});
  w.Track({.flags = 1, .position = {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 0, 0}}});
  w.Track({.flags = 2, .angle32 = {{0, 0, 0}, {0, 0, 0x4000}, {0, 0, 0x8000}, {0, 0, 0}}});
  w.Track({.flags = 0});
  const ZbMotion* m = w.Motion();

  // The caller's base.
  kpTranslate(nullptr, 0.0f, 0.0f, 50.0f);
  const Mat base = zbtest::Translation(0, 0, 50);
  const std::vector<Matrix44> got = Matrices(tree.Root(), m, 1.25f, 4);
  EXPECT_EQ(Depth(), 1);

  Local r;  // frame 1 toward frame 2 by a quarter
  r.t = {1.5, 3.0, 4.5};
  r.r = RotXYZ(0x1400, 0x200, -0x100);
  r.s = {1.25, 1.5, 1.75};
  Local la;
  la.t = {0, 12.5, 0};
  Local lg;
  lg.r = RotXYZ(0, 0, 0x5000);
  Local lb;
  lb.t = {7, 0, 0};
  lb.r = RotXYZ(0, 0x2000, 0);
  lb.s = {1, 1, 3};
  const Mat mr = Mul(r.M(), base);
  const Mat ma = Mul(la.M(), mr);
  EXPECT_TRUE(Near(got[0], mr, kTol));
  EXPECT_TRUE(Near(got[1], ma, kTol));
  EXPECT_TRUE(Near(got[2], Mul(lg.M(), ma), kTol));
  EXPECT_TRUE(Near(got[3], Mul(lb.M(), mr), kTol));
}

TEST_F(ZbMotionTest, WholeFramesPoseTheFrameItselfAndThePastLastFrameRunsBackToFrameZero) {
  kit::NodeTree tree({Node()});
  kit::ZbMotionWriter w(1, 10);
  std::vector<Point3> p;
  for (int i = 0; i < 10; ++i) p.push_back({float(i * 10), 0, 0});
  const ZbMotion* m = w.Track({.flags = 1, .position = p}).Motion();
  struct Case {
    float f;
    double x;
  } const cases[] = {{3.0f, 30}, {9.5f, 45}, {9.0f, 90}, {0.5f, 5}};
  for (const Case& c : cases) {
    const Matrix44 got = Matrices(tree.Root(), m, c.f, 1)[0];
    EXPECT_TRUE(Near(got, zbtest::Translation(c.x, 0, 0), kTol)) << c.f;
  }
}

TEST_F(ZbMotionTest, AnglesAcrossTheFullTurnGoTheLongWayIn32BitsAndTheShortWayIn16Bits) {
  kit::NodeTree tree({Node()});
  kit::ZbMotionWriter w32(2, 2);
  const ZbMotion* m32 = w32.Track({.flags = 2, .angle32 = {{0xFFF0, 0, 0}, {0x10, 0, 0}}}).Motion();
  kit::ZbMotionWriter w16(16, 2);
  const ZbMotion* m16 = w16.Track({.flags = 16, .angle16 = {{-0x10, 0, 0}, {0x10, 0, 0}}}).Motion();
  EXPECT_TRUE(Near(Matrices(tree.Root(), m32, 0.5f, 1)[0], RotXYZ(0x8000, 0, 0), kTol));
  EXPECT_TRUE(Near(Matrices(tree.Root(), m16, 0.5f, 1)[0], zbtest::Identity(), kTol));
}

// A channel the track lacks falls back to the node's own value unless the node's flag 1, 2 or 4 leaves
// the transform out; flags 8, 0x10 and 0x20 change nothing.
TEST_F(ZbMotionTest, MissingChannelsFallBackToTheNodeUnlessItsFlagLeavesTheTransformOut) {
  struct Case {
    u32 trackFlags;
    u32 nodeFlags;
    bool translate, rotate, scale;  // by the node's own values
  } const cases[] = {
      {0, 0, true, true, true},
      {0, kNodeNoTranslate, false, true, true},
      {0, kNodeNoRotate, true, false, true},
      {0, kNodeNoScale, true, true, false},
      {0, kNodeNoTransform, false, false, false},
      {0, kNodeHide | kNodeNoChildren | kNodeRotateZXY | kNodeNoKeys, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodeFlags);
    kit::NodeSpec n = Node(c.nodeFlags);
    n.position[0] = 5.0f;
    n.position[1] = 6.0f;
    n.angle[0] = 0x1000;
    n.angle[2] = 0x3000;  // the Z-X-Y order of flag 0x20 would give another matrix
    n.scale[0] = 2.0f;
    kit::NodeTree tree({n});
    kit::ZbMotionWriter w(1, 1);
    const ZbMotion* m = w.Track({.flags = c.trackFlags, .position = {{0, 0, 9}}}).Motion();
    Local l;
    if (c.translate) l.t = {5, 6, 0};
    if (c.rotate) l.r = RotXYZ(0x1000, 0, 0x3000);
    if (c.scale) l.s = {2, 1, 1};
    EXPECT_TRUE(Near(Matrices(tree.Root(), m, 0.0f, 1)[0], l.M(), kTol));
    // With the channel present the motion's position replaces the node's, whatever its flag 1.
    kit::ZbMotionWriter wp(1, 1);
    const ZbMotion* mp = wp.Track({.flags = kZbPosition, .position = {{0, 0, 9}}}).Motion();
    Local lp = l;
    lp.t = {0, 0, 9};
    EXPECT_TRUE(Near(Matrices(tree.Root(), mp, 0.0f, 1)[0], lp.M(), kTol));
  }
}

TEST_F(ZbMotionTest, ChildrenOfANodeWithFlag0x10AreStillPosed) {
  kit::NodeSpec child = Node();
  child.position[2] = 4.0f;
  kit::NodeSpec root = Node(kNodeNoChildren);
  root.position[0] = 1.0f;
  root.children = {child};
  kit::NodeTree tree({root});
  kit::ZbMotionWriter w(1, 1);
  const ZbMotion* m = w.Track({}).Track({}).Motion();
  EXPECT_TRUE(Near(Matrices(tree.Root(), m, 0.0f, 2)[1], zbtest::Translation(1, 0, 4), kTol));
}

// Family 1 shares the 32-bit-angle walker for points and matrices: its positions and scales apply, its
// rotation channel does not, and each node turns by its own angles.
TEST_F(ZbMotionTest, AFamily1MotionPosesPointsAndMatricesWithTheNodesOwnRotations) {
  kit::NodeSpec n = Node();
  n.angle[0] = 0x4000;
  kit::NodeTree tree({n});
  kit::ZbMotionWriter w(13, 1);
  // A half turn about Z that must not be applied.
  const ZbMotion* m =
      w.Track({.flags = 13, .position = {{1, 2, 3}}, .rotation = {{0.0f, 0.0f, 0.0f, 1.0f}}, .scale = {{2, 2, 2}}})
          .Motion();
  Local l;
  l.t = {1, 2, 3};
  l.r = RotXYZ(0x4000, 0, 0);
  l.s = {2, 2, 2};
  EXPECT_TRUE(Near(Matrices(tree.Root(), m, 0.0f, 1)[0], l.M(), kTol));

  const Point3 in{0, 1, 0};
  Point3 out{};
  ZbPointRequest requests[] = {{0, 1, &in, &out}, {-1, 0, nullptr, nullptr}};
  ZbPointRequest* list = requests;
  EXPECT_EQ(zbCalcMotionPoints(tree.Root(), m, 0.0f, &list), 1);
  const auto want = zbtest::Apply(l.M(), 0, 1, 0);  // (1, 2, 5): up turned to +z, doubled
  EXPECT_NEAR(out.x, want[0], kTol);
  EXPECT_NEAR(out.y, want[1], kTol);
  EXPECT_NEAR(out.z, want[2], kTol);
}

// A chain root(0) -> child(1) -> grandchild(2) -> great-grandchild(3), each node scaling by its track
// and moving along x.
class ZbRequestTest : public ZbMotionTest {
 protected:
  void SetUp() override {
    ZbMotionTest::SetUp();
    kit::NodeSpec n3 = Node();
    kit::NodeSpec n2 = Node();
    n2.children = {n3};
    kit::NodeSpec n1 = Node();
    n1.children = {n2};
    kit::NodeSpec n0 = Node();
    n0.children = {n1};
    tree_ = std::make_unique<kit::NodeTree>(std::vector<kit::NodeSpec>{n0});
    for (int i = 0; i < 4; ++i) {
      const float s = float(i + 2);
      writer_.Track({.flags = 5, .position = {{1, 0, 0}}, .scale = {{s, s, s}}});
    }
    motion_ = writer_.Motion();
  }
  // Node i's matrix: each node scales by i + 2 after moving 1 along its parent's x.
  static Mat NodeMatrix(int i) {
    Mat m = zbtest::Identity();
    for (int k = i; k >= 0; --k) {
      Local l;
      l.t = {1, 0, 0};
      l.s = {double(k + 2), double(k + 2), double(k + 2)};
      m = Mul(m, l.M());
    }
    return m;
  }
  std::unique_ptr<kit::NodeTree> tree_;
  kit::ZbMotionWriter writer_{5, 1};
  const ZbMotion* motion_ = nullptr;
};

TEST_F(ZbRequestTest, APointOfTheGrandchildPassesThroughTheScalesOfAllThreeNodes) {
  const Point3 in{1, 1, 1};
  Point3 out{};
  ZbPointRequest requests[] = {{2, 1, &in, &out}, {-1, 0, nullptr, nullptr}};
  ZbPointRequest* list = requests;
  EXPECT_EQ(zbCalcMotionPoints(tree_->Root(), motion_, 0.0f, &list), 1);
  EXPECT_EQ(list, requests);
  // 2 * 3 * 4 = 24 times the point, plus the three moves: 1 * 1, 2 * 1, 2 * 3 * 1.
  EXPECT_NEAR(out.x, 24 + 1 + 2 + 6, kTol);
  EXPECT_NEAR(out.y, 24, kTol);
  EXPECT_NEAR(out.z, 24, kTol);
  const auto want = zbtest::Apply(NodeMatrix(2), 1, 1, 1);
  EXPECT_NEAR(out.x, want[0], kTol);
  EXPECT_EQ(Depth(), 1);
}

TEST_F(ZbRequestTest, RequestsAreMatchedInNodeOrderOnlyAndACountOfZeroConsumesItsEntry) {
  const Point3 in[2] = {{1, 0, 0}, {0, 1, 0}};
  const Point3 untouched{-99, -99, -99};
  struct Case {
    const char* what;
    std::vector<std::pair<s16, s16>> requests;  // node, count
    std::vector<bool> written;                  // per request
  } const cases[] = {
      {"out of order: node 3, then node 1", {{3, 2}, {1, 2}}, {true, false}},
      {"count 0 consumes its entry", {{0, 0}, {1, 2}}, {false, true}},
      {"negative count consumes its entry", {{1, -2}, {2, 2}}, {false, true}},
      {"in order", {{0, 1}, {2, 2}, {3, 2}}, {true, true, true}},
      {"two entries for one node: the second never matches", {{1, 2}, {1, 2}, {2, 2}}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::array<Point3, 2>> out(c.requests.size(), {untouched, untouched});
    std::vector<ZbPointRequest> list;
    for (size_t i = 0; i < c.requests.size(); ++i)
      list.push_back({c.requests[i].first, c.requests[i].second, in, out[i].data()});
    list.push_back({-1, 0, nullptr, nullptr});
    ZbPointRequest* head = list.data();
    zbCalcMotionPoints(tree_->Root(), motion_, 0.0f, &head);
    for (size_t i = 0; i < c.requests.size(); ++i) {
      if (!c.written[i]) {
        EXPECT_EQ(out[i][0].x, -99.0f) << i;
        continue;
      }
      const s16 node = c.requests[i].first;
      for (s16 k = 0; k < c.requests[i].second; ++k) {
        const auto want = zbtest::Apply(NodeMatrix(node), in[k].x, in[k].y, in[k].z);
        EXPECT_NEAR(out[i][k].x, want[0], kTol) << i;
        EXPECT_NEAR(out[i][k].y, want[1], kTol) << i;
      }
      if (c.requests[i].second < 2) {
        EXPECT_EQ(out[i][1].x, -99.0f) << i;
      }
    }
    EXPECT_EQ(Depth(), 1);
  }
}

// After the last request the walk ends: the nodes after it are not visited. The motion here holds tracks
// for the first two nodes only, so a walk that went on would read past them (the sanitizer build sees it).
TEST_F(ZbRequestTest, TheWalkEndsAfterTheLastRequest) {
  kit::ZbMotionWriter two(5, 1);
  two.Track({.flags = 5, .position = {{1, 0, 0}}, .scale = {{2, 2, 2}}});
  two.Track({.flags = 5, .position = {{1, 0, 0}}, .scale = {{3, 3, 3}}});
  const ZbMotion* m = two.Motion();
  Matrix44 got{};
  ZbMatrixRequest matrices[] = {{1, &got}, {-1, nullptr}};
  ZbMatrixRequest* mlist = matrices;
  EXPECT_EQ(zbGetMotionMatrices(tree_->Root(), m, 0.0f, &mlist), 1);
  EXPECT_TRUE(Near(got, NodeMatrix(1), kTol));
  const Point3 in{0, 0, 0};
  Point3 out{};
  ZbPointRequest points[] = {{1, 1, &in, &out}, {-1, 0, nullptr, nullptr}};
  ZbPointRequest* plist = points;
  EXPECT_EQ(zbCalcMotionPoints(tree_->Root(), m, 0.0f, &plist), 1);
  EXPECT_NEAR(out.x, 3.0, kTol);
  EXPECT_EQ(Depth(), 1);
}

TEST_F(ZbRequestTest, MatricesOfEveryNodeOfTheChain) {
  const std::vector<Matrix44> got = Matrices(tree_->Root(), motion_, 0.0f, 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(got[i], NodeMatrix(i), 1e-2)) << i;
}

// A tree deeper than the matrix stack: past the stack's last level each node works on its parent's level
// and puts it back afterwards, so every matrix is still right and the stack ends where it began.
TEST_F(ZbMotionTest, TreesDeeperThanTheMatrixStackStillPoseEveryNode) {
  constexpr int kDepth = 40;
  kit::NodeSpec chain = Node();
  chain.position[0] = 1.0f;
  for (int i = 1; i < kDepth; ++i) {
    kit::NodeSpec parent = Node();
    parent.position[0] = 1.0f;
    parent.children = {chain};
    chain = parent;
  }
  kit::NodeTree tree({chain});
  kit::ZbMotionWriter w(1, 1);
  for (int i = 0; i < kDepth; ++i) w.Track({});
  const std::vector<Matrix44> got = Matrices(tree.Root(), w.Motion(), 0.0f, kDepth);
  for (int i = 0; i < kDepth; ++i) EXPECT_TRUE(Near(got[i], zbtest::Translation(i + 1, 0, 0), kTol)) << i;
  EXPECT_EQ(Depth(), 1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("matrix stack full"));
}

// Refused calls answer 1 and write nothing.
TEST_F(ZbMotionTest, MotionsWithoutAFamilyAndFramesOutsideTheMotionAreRefused) {
  kit::NodeTree tree({Node()});
  struct Case {
    u16 type;
    float frame;
  } const cases[] = {
      {0, 0.0f},  {10, 0.0f}, {11, 0.0f},  {14, 0.0f}, {18, 0.0f}, {22, 0.0f}, {31, 0.0f},
      {32, 0.0f}, {39, 0.0f}, {200, 0.0f}, {7, 2.0f},  {7, -0.5f}, {7, -1.0f}, {7, std::nanf("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " frame " << c.frame);
    kit::ZbMotionWriter w(c.type, 2);
    const ZbMotion* m = w.Track({.flags = 7,
                                 .position = {{1, 2, 3}, {1, 2, 3}},
                                 .angle32 = {{0, 0, 0}, {0, 0, 0}},
                                 .scale = {{1, 1, 1}, {1, 1, 1}}})
                            .Motion();
    Matrix44 got;
    std::memset(&got, 0x55, sizeof got);
    const Matrix44 before = got;
    ZbMatrixRequest matrices[] = {{0, &got}, {-1, nullptr}};
    ZbMatrixRequest* mlist = matrices;
    EXPECT_EQ(zbGetMotionMatrices(tree.Root(), m, c.frame, &mlist), 1);
    EXPECT_EQ(std::memcmp(&got, &before, sizeof got), 0);
    const Point3 in{0, 0, 0};
    Point3 out{-5, -5, -5};
    ZbPointRequest points[] = {{0, 1, &in, &out}, {-1, 0, nullptr, nullptr}};
    ZbPointRequest* plist = points;
    EXPECT_EQ(zbCalcMotionPoints(tree.Root(), m, c.frame, &plist), 1);
    EXPECT_EQ(out.x, -5.0f);
    EXPECT_EQ(Depth(), 1);
  }
}

}  // namespace
