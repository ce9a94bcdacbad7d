// Mixing two zb motions: overlay, blend and sum in their draw forms (against the same tree drawn by one
// motion of the expected values) and work forms (the slot's values and flags), the exact weights 0 and
// 1, and the refusals of another family, a slot outside the work motion and a work motion of another
// family.
#include <functional>

#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "zb_fixture.h"

namespace {

// Fixture with a single node carrying the cube. The node's own position (2, 0, 10) and angle
// 0x1000 about y differ from the values in the motions, so a result shows whether a missing
// channel was filled from the node or from elsewhere.
class ZbMixTest : public zbtest::ZbTest {
 protected:
  ZbMixTest() {
    kit::NodeSpec n;
    n.lists = models_.cube->model();
    n.position[0] = 2.0f;
    n.position[2] = 10.0f;
    n.angle[1] = 0x1000;
    tree_ = std::make_unique<kit::NodeTree>(std::vector<kit::NodeSpec>{n});
  }
  std::vector<kit::QueuedRun> Of(const std::function<void()>& draw) { return Drawn(draw); }

  // Declared before tree_ and so destroyed after it, because the tree's node is built with a
  // pointer to the cube's model.
  zbtest::Models models_;
  std::unique_ptr<kit::NodeTree> tree_;
};

// A: every channel over two frames; B: only the channels named.
kit::ZbTrack AllOfA() {
  // Half way, at frame 0.5, these keys give z 15, an x angle of 0x1800 and a scale of 1.5.
  return {.flags = 7,
          .position = {{0, 0, 10}, {0, 0, 20}},
          .angle32 = {{0x1000, 0, 0}, {0x2000, 0, 0}},
          .scale = {{1, 1, 1}, {2, 2, 2}}};
}

// One draw-form case: mix draws the tree from a and b, and expected holds the already mixed values
// as a one-frame motion, so a plain draw of it must queue the same vertices.
struct DrawCase {
  const char* what;
  kit::ZbTrack a, b;
  std::function<s32(ObjectNode*, const ZbMotion*, const ZbMotion*)> mix;
  kit::ZbTrack expected;  // one frame
};

TEST_F(ZbMixTest, DrawFormsPoseTheMixedValues) {
  const DrawCase cases[] = {
      {"overlay: angles from B, the rest from A",
       AllOfA(),
       {.flags = kZbAngle32, .angle32 = {{0, 0x3000, 0}}},
       [](ObjectNode* r, const ZbMotion* a, const ZbMotion* b) {
         // A at 0.5 supplies z 15 and scale 1.5. B has angles, so its 0x3000 about y replaces A's
         // 0x1800 about x instead of adding to it.
         return zbDrawMotionOverlay(r, a, 0.5f, b, 0.0f, kZbDrawEasy);
       },
       {.flags = 7, .position = {{0, 0, 15}}, .angle32 = {{0, 0x3000, 0}}, .scale = {{1.5f, 1.5f, 1.5f}}}},
      {"blend at 0.5: each side's missing value is the node's own",
       {.flags = kZbPosition, .position = {{0, 0, 20}}},
       {.flags = kZbAngle32, .angle32 = {{0, 0x3000, 0}}},
       [](ObjectNode* r, const ZbMotion* a, const ZbMotion* b) {
         // B lacks a position, so the node's (2, 0, 10) meets A's (0, 0, 20) at (1, 0, 15). A
         // lacks angles, so the node's 0x1000 meets B's 0x3000 at 0x2000.
         return zbDrawMotionBlend(r, a, b, 0.0f, 0.0f, 0.5f, kZbDrawEasy);
       },
       {.flags = 3, .position = {{1, 0, 15}}, .angle32 = {{0, 0x2000, 0}}}},
      {"blend at 1 is B alone, even where A has a channel B lacks",
       AllOfA(),
       {.flags = kZbAngle32, .angle32 = {{0, 0x3000, 0}}},
       [](ObjectNode* r, const ZbMotion* a, const ZbMotion* b) {
         // The expected motion names angles only, so position and scale must come from the node,
         // not from A's values at frame 0.5.
         return zbDrawMotionBlend(r, a, b, 0.5f, 0.0f, 1.0f, kZbDrawEasy);
       },
       {.flags = kZbAngle32, .angle32 = {{0, 0x3000, 0}}}},
      {"blend at 0 is A alone",
       AllOfA(),
       {.flags = kZbAngle32, .angle32 = {{0, 0x3000, 0}}},
       [](ObjectNode* r, const ZbMotion* a, const ZbMotion* b) {
         // Frame 1 is A's second key, hence z 20, angle 0x2000 and scale 2 unblended.
         return zbDrawMotionBlend(r, a, b, 1.0f, 0.0f, 0.0f, kZbDrawEasy);
       },
       {.flags = 7, .position = {{0, 0, 20}}, .angle32 = {{0x2000, 0, 0}}, .scale = {{2, 2, 2}}}},
      {"sum: positions add, angles add, scales multiply",
       {.flags = 7, .position = {{0, 0, 10}}, .angle32 = {{0x1000, 0, 0}}, .scale = {{1, 1, 1}}},
       {.flags = 7, .position = {{1, 0, 2}}, .angle32 = {{0x0800, 0, 0}}, .scale = {{1, 1, 1}}},
       [](ObjectNode* r, const ZbMotion* a, const ZbMotion* b) {
         // Position gives (0 + 1, 0, 10 + 2) and the x angle 0x1000 + 0x0800 = 0x1800. Unit scales
         // tell the product from a sum, which would draw the cube at twice the size.
         return zbDrawMotionAdd(r, a, 0.0f, b, 0.0f, kZbDrawEasy);
       },
       {.flags = 7, .position = {{1, 0, 12}}, .angle32 = {{0x1800, 0, 0}}, .scale = {{1, 1, 1}}}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A gets two frames when its position or angle list holds more than one key. The scale list is
    // not looked at, so a case that animates scale alone would be built with one frame.
    kit::ZbMotionWriter a(7, u16(c.a.position.size() > 1 || c.a.angle32.size() > 1 ? 2 : 1));
    kit::ZbMotionWriter b(7, 1);
    kit::ZbMotionWriter e(7, 1);
    const ZbMotion* ma = a.Track(c.a).Motion();
    const ZbMotion* mb = b.Track(c.b).Motion();
    const ZbMotion* me = e.Track(c.expected).Motion();
    const auto got = Of([&] { EXPECT_EQ(c.mix(tree_->Root(), ma, mb), 1); });
    const auto want = Of([&] { zbDrawMotion(tree_->Root(), me, 0.0f, kZbDrawEasy); });
    // Without this check two empty results would compare equal and the case would pass with
    // nothing drawn.
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.size(), want.size());
    for (size_t r = 0; r < got.size(); ++r) {
      ASSERT_EQ(got[r].v.size(), want[r].v.size());
      for (size_t i = 0; i < got[r].v.size(); ++i) {
        EXPECT_NEAR(got[r].v[i].x, want[r].v[i].x, 1e-3) << r << " " << i;
        EXPECT_NEAR(got[r].v[i].y, want[r].v[i].y, 1e-3) << r << " " << i;
        EXPECT_NEAR(got[r].v[i].rhw, want[r].v[i].rhw, 1e-6) << r << " " << i;
      }
    }
  }
}

// Adds a work motion of three slots, 0 to 2, in the same family as the motions built with flags 7.
// The mixing calls write one slot at a time, and the tests read it back through the accessors.
class ZbMixWorkTest : public ZbMixTest {
 protected:
  void SetUp() override {
    ZbMixTest::SetUp();
    kit::ZbMotionWriter shape(7, 1);
    work_ = zbCreateMotionWork(tree_->Root(), shape.Track({}).Motion(), 3);
    ASSERT_NE(work_, nullptr);
  }
  void TearDown() override {
    dvMemFree(work_);
    ZbMixTest::TearDown();
  }
  // The tree has one node, so the work motion's only track of interest is the first.
  const ZbMotionTrack& W() const { return work_->tracks[0]; }
  const Point3& P(s32 slot) const { return W().position[slot]; }
  // The rotation pointer is untyped. In this family a slot is three 32-bit angles, so slot 2
  // starts at element 6.
  const s32* A(s32 slot) const { return static_cast<const s32*>(W().rotation) + 3 * slot; }
  const Vector3& S(s32 slot) const { return W().scale[slot]; }
  ZbMotion* work_ = nullptr;
};

TEST_F(ZbMixWorkTest, OverlayAndSumWriteTheSlotAndItsFlags) {
  kit::ZbMotionWriter a(7, 2), b(7, 1);
  const ZbMotion* ma = a.Track(AllOfA()).Motion();
  const ZbMotion* mb =
      b.Track({.flags = kZbAngle32 | kZbScale, .angle32 = {{0, 0x100, 0}}, .scale = {{1, 1, 1}}}).Motion();
  EXPECT_EQ(zbMotionWorkOverlay(tree_->Root(), work_, 1, ma, 0.5f, mb, 0.0f), 1);
  EXPECT_EQ(W().flags, 7u);
  EXPECT_FLOAT_EQ(P(1).z, 15.0f);
  EXPECT_EQ(A(1)[1], 0x100);
  // B's scale of 1 wins over the 1.5 that A has at frame 0.5.
  EXPECT_FLOAT_EQ(S(1).x, 1.0f);

  // Scales of 1 and 1 add to 2 in the work form; A's angles plus B's as integers.
  EXPECT_EQ(zbMotionWorkAdd(tree_->Root(), work_, 2, ma, 0.0f, mb, 0.0f), 1);
  EXPECT_FLOAT_EQ(S(2).x, 2.0f);
  EXPECT_FLOAT_EQ(S(2).z, 2.0f);
  EXPECT_EQ(A(2)[0], 0x1000);
  EXPECT_EQ(A(2)[1], 0x100);
  // B has no position and adds nothing, so A's 10 stays. Adding the node's own z as well would
  // give 20.
  EXPECT_FLOAT_EQ(P(2).z, 10.0f);

  // Neither side with a channel clears its flag and leaves the slot.
  kit::ZbMotionWriter p(7, 1), q(7, 1);
  const ZbMotion* mp = p.Track({.flags = kZbPosition, .position = {{5, 5, 5}}}).Motion();
  const ZbMotion* mq = q.Track({}).Motion();
  EXPECT_EQ(zbMotionWorkOverlay(tree_->Root(), work_, 1, mp, 0.0f, mq, 0.0f), 1);
  // The flag word belongs to the track, not to a slot, and this write replaces the 7 left by the
  // earlier calls. The angle 0x100 from the first overlay is still in slot 1, but no flag marks it
  // now.
  EXPECT_EQ(W().flags, u32(kZbPosition));
  EXPECT_EQ(A(1)[1], 0x100);
  // A sum where only B has the scale starts from 0 under node flag 4.
  tree_->Root()->flags = kNodeNoScale;
  EXPECT_EQ(zbMotionWorkAdd(tree_->Root(), work_, 0, mq, 0.0f, mb, 0.0f), 1);
  EXPECT_FLOAT_EQ(S(0).y, 1.0f);
  EXPECT_EQ(A(0)[1], 0x100 + 0x1000);  // the node's own angles plus B's
}

// w = 0: A's own in-between pose, a copy of its whole frame, or its last frame blended with frame 0.
TEST_F(ZbMixWorkTest, BlendAtWeightZeroWritesAsOwnPose) {
  // Frame i has x = 4 * i, so x runs from 0 at frame 0 to 36 at frame 9.
  std::vector<Point3> positions;
  for (int i = 0; i < 10; ++i) positions.push_back({float(4 * i), 0, 0});
  kit::ZbMotionWriter a(1, 10), b(7, 1);
  const ZbMotion* ma = a.Track({.flags = kZbPosition, .position = positions}).Motion();
  const ZbMotion* mb = b.Track(AllOfA()).Motion();
  struct Case {
    float frame;
    float x;
  };
  // 4.25 lies a quarter of the way from 16 to 20, giving 17. 9.5 has no frame 10 to go to, so it
  // wraps: half way from 36 to 0 is 18.
  for (const Case& c : {Case{4.25f, 17.0f}, Case{4.0f, 16.0f}, Case{9.5f, 18.0f}}) {
    EXPECT_EQ(zbMotionWorkBlend(tree_->Root(), work_, 1, ma, mb, c.frame, 0.0f, 0.0f), 1) << c.frame;
    EXPECT_FLOAT_EQ(P(1).x, c.x) << c.frame;
    // B is not read: only A's channel is set.
    EXPECT_EQ(W().flags, u32(kZbPosition)) << c.frame;
  }
  // Half way between A and B; where A lacks angles and scale, the node's own.
  EXPECT_EQ(zbMotionWorkBlend(tree_->Root(), work_, 0, ma, mb, 1.0f, 0.0f, 0.5f), 1);
  // A's frame 1 is (4, 0, 0) and B's frame 0 is (0, 0, 10), so the middle is (2, 0, 5). For the
  // angles, the node's 0x1000 about y and B's 0x1000 about x are halved to 0x0800 each.
  EXPECT_FLOAT_EQ(P(0).x, 2.0f);
  EXPECT_FLOAT_EQ(P(0).z, 5.0f);
  EXPECT_EQ(A(0)[0], 0x0800);
  EXPECT_EQ(A(0)[1], 0x0800);
  EXPECT_EQ(W().flags, 7u);
  // A frame B past B's count reads B's frame 0.
  EXPECT_EQ(zbMotionWorkBlend(tree_->Root(), work_, 0, mb, mb, 0.0f, 5.0f, 0.5f), 1);
  EXPECT_FLOAT_EQ(P(0).z, 10.0f);
}

TEST_F(ZbMixWorkTest, MotionsOfOtherFamiliesAndSlotsOutsideTheWorkMotionAreRefused) {
  kit::ZbMotionWriter a(7, 1), other(16 | kZbPosition, 1);
  const ZbMotion* ma = a.Track(AllOfA()).Motion();
  const ZbMotion* m16 = other.Track({.flags = kZbPosition, .position = {{9, 9, 9}}}).Motion();
  kit::ZbMotionWriter shape(21, 1);
  ZbMotion* work16 = zbCreateMotionWork(tree_->Root(), shape.Track({}).Motion(), 3);
  ASSERT_NE(work16, nullptr);
  // A is ma in each refused call and has all three channels, so a call that went through would
  // leave the track's flags nonzero.
  const auto untouched = [&] { return W().flags == 0u && P(0).x == 0.0f && P(2).x == 0.0f; };
  struct Case {
    const char* what;
    std::function<s32()> call;
  } cases[] = {
      {"B of another family", [&] { return zbMotionWorkOverlay(tree_->Root(), work_, 0, ma, 0, m16, 0); }},
      {"blend B of another family", [&] { return zbMotionWorkBlend(tree_->Root(), work_, 0, ma, m16, 0, 0, 0.5f); }},
      {"sum B of another family", [&] { return zbMotionWorkAdd(tree_->Root(), work_, 0, ma, 0, m16, 0); }},
      {"slot at the frame count", [&] { return zbMotionWorkOverlay(tree_->Root(), work_, 3, ma, 0, ma, 0); }},
      {"negative slot", [&] { return zbMotionWorkAdd(tree_->Root(), work_, -1, ma, 0, ma, 0); }},
      {"blend slot at the count", [&] { return zbMotionWorkBlend(tree_->Root(), work_, 3, ma, ma, 0, 0, 0.5f); }},
      {"work motion of another family", [&] { return zbMotionWorkOverlay(tree_->Root(), work16, 0, ma, 0, ma, 0); }},
      {"frame A at its count", [&] { return zbMotionWorkOverlay(tree_->Root(), work_, 0, ma, 1.0f, ma, 0); }},
      {"blend frame A outside", [&] { return zbMotionWorkBlend(tree_->Root(), work_, 0, ma, ma, -1.0f, 0, 0.5f); }},
  };
  for (const Case& c : cases) {
    // The work forms report a refusal as 0, unlike the draw forms below, which answer 1 either
    // way.
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_TRUE(untouched()) << c.what;
  }
  // The case with the other family's work motion would write here, where the lambda does not look.
  EXPECT_EQ(work16->tracks[0].flags, 0u);
  dvMemFree(work16);
  // The draw forms answer 1 and draw nothing.
  EXPECT_TRUE(Of([&] { EXPECT_EQ(zbDrawMotionOverlay(tree_->Root(), ma, 0, m16, 0, kZbDrawEasy), 1); }).empty());
  EXPECT_TRUE(Of([&] { EXPECT_EQ(zbDrawMotionBlend(tree_->Root(), ma, m16, 0, 0, 0.5f, kZbDrawEasy), 1); }).empty());
  // The motions match here, so the refusal comes from draw mode 11 alone, which has no drawer.
  EXPECT_TRUE(Of([&] { EXPECT_EQ(zbDrawMotionAdd(tree_->Root(), ma, 0, ma, 0, 11), 1); }).empty());
}

}  // namespace
