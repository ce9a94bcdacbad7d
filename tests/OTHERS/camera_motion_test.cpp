// Scripted camera motions and attached views: key segments found backward with keys one frame apart,
// the shorter way for roll and angle, the current matrix placing position and target, the base view's
// fields kept where no list drives them; attached views at a node or by a motion, the frame stepped with
// its wrap or hold, and the matrix stack left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/cameraAttach.h"
#include "OTHERS/zbCameraMotion.h"

namespace {

class CameraMotionTest : public testing::Test {
 protected:
  void SetUp() override {
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
    kpInitView(&base_);
    base_.position = {1, 2, 3};
    base_.direction = {0, 0, 1};
    base_.roll = 0x0100;
    base_.angle = 0x2000;
    base_.near = -2.0f;
  }
  Matrix44 stack_[32];
  ViewRecord base_{};
};

bool SameView(const ViewRecord& a, const ViewRecord& b) { return std::memcmp(&a, &b, sizeof(ViewRecord)) == 0; }

void ExpectPoint(const Point3& p, float x, float y, float z) {
  EXPECT_NEAR(p.x, x, 1e-5f);
  EXPECT_NEAR(p.y, y, 1e-5f);
  EXPECT_NEAR(p.z, z, 1e-5f);
}

TEST_F(CameraMotionTest, RollTakesTheShorterWay) {
  const MotionKeyScalar roll[2] = {{10, 0xF000}, {11, 0x1000}};
  ZbCameraKeys keys{};
  keys.roll = roll;
  keys.rollCount = 2;
  const ZbCameraMotion motion{&keys, 2};
  ViewRecord out{};
  zbCalcCameraMotion(&base_, &motion, 0.5f, &out);
  EXPECT_EQ(out.roll, 0x10000);
  const MotionKeyScalar back[2] = {{0, 0x1000}, {1, 0xF000}};
  keys.roll = back;
  zbCalcCameraMotion(&base_, &motion, 0.5f, &out);
  EXPECT_EQ(out.roll, 0);
  // The angle list follows the same rule, into the perspective angle.
  keys.angle = roll;
  keys.angleCount = 2;
  zbCalcCameraMotion(&base_, &motion, 0.25f, &out);
  EXPECT_EQ(out.angle, 0xF800);
  // Everything no list drives is the base view's.
  ViewRecord expected = base_;
  expected.roll = out.roll;
  expected.angle = out.angle;
  EXPECT_TRUE(SameView(out, expected));
}

TEST_F(CameraMotionTest, PositionSegmentsCountKeysOneFrameApart) {
  const MotionKeyPoint position[3] = {{5, 0, 0, 0}, {6, 10, 0, 0}, {9, 10, 20, 0}};
  ZbCameraKeys keys{};
  keys.position = position;
  keys.positionCount = 3;
  const ZbCameraMotion motion{&keys, 10};
  struct Case {
    float f;
    Point3 want;
  };
  const Case cases[] = {
      {0.0f, {0, 0, 0}},
      {0.5f, {5, 0, 0}},
      {1.0f, {10, 0, 0}},
      // Key 1 at relative frame 1 holds until key 2's relative frame 4, but its segment runs one frame.
      {1.5f, {10, 10, 0}},
      {2.0f, {10, 20, 0}},
      {4.0f, {10, 20, 0}},
      {50.0f, {10, 20, 0}},  // past the last key: the last values
      {-3.0f, {0, 0, 0}},    // before the first key: the first key
  };
  for (const Case& c : cases) {
    ViewRecord out{};
    zbCalcCameraMotion(&base_, &motion, c.f, &out);
    ExpectPoint(out.position, c.want.x, c.want.y, c.want.z);
    EXPECT_EQ(out.roll, base_.roll);
  }
}

TEST_F(CameraMotionTest, NegativeFrameTakesTheFirstKeyOfEveryList) {
  const MotionKeyPoint position[2] = {{0, 1, 1, 1}, {1, 3, 3, 3}};
  const MotionKeyScalar roll[2] = {{0, 0x400}, {1, 0x800}};
  ZbCameraKeys keys{};
  keys.position = position;
  keys.positionCount = 2;
  keys.roll = roll;
  keys.rollCount = 2;
  const ZbCameraMotion motion{&keys, 2};
  ViewRecord out{};
  zbCalcCameraMotion(&base_, &motion, -0.75f, &out);
  ExpectPoint(out.position, 1, 1, 1);
  EXPECT_EQ(out.roll, 0x400);
}

TEST_F(CameraMotionTest, PositionAndTargetGoThroughTheCurrentMatrix) {
  const MotionKeyPoint position[1] = {{0, 0, 0, 5}};
  const MotionKeyPoint target[1] = {{0, 0, 3, 5}};
  ZbCameraKeys keys{};
  keys.position = position;
  keys.positionCount = 1;
  keys.target = target;
  keys.targetCount = 1;
  const ZbCameraMotion motion{&keys, 1};
  kpTranslate(nullptr, 100, 0, 0);
  ViewRecord out{};
  zbCalcCameraMotion(&base_, &motion, 0.0f, &out);
  ExpectPoint(out.position, 100, 0, 5);
  ExpectPoint(out.direction, 0, 1, 0);
}

TEST_F(CameraMotionTest, TargetKeysAloneAimFromTheBasePosition) {
  const MotionKeyPoint target[2] = {{0, 1, 2, 13}, {1, 1, 2, 23}};
  ZbCameraKeys keys{};
  keys.target = target;
  keys.targetCount = 2;
  const ZbCameraMotion motion{&keys, 2};
  ViewRecord out{};
  zbCalcCameraMotion(&base_, &motion, 0.5f, &out);
  ExpectPoint(out.position, 1, 2, 3);
  ExpectPoint(out.direction, 0, 0, 1);
  const MotionKeyPoint side[1] = {{0, 4, 6, 3}};
  keys.target = side;
  keys.targetCount = 1;
  zbCalcCameraMotion(&base_, &motion, 0.5f, &out);
  ExpectPoint(out.direction, 0.6f, 0.8f, 0);
}

TEST_F(CameraMotionTest, NullAndEmptyListsKeepTheBaseFields) {
  // A list of count 0 is no list, whatever its pointer says.
  const MotionKeyPoint point[1] = {{0, 9, 9, 9}};
  const MotionKeyScalar scalar[1] = {{0, 0x1234}};
  ZbCameraKeys keys{point, point, scalar, scalar, 0, 0, 0, 0};
  const ZbCameraMotion motion{&keys, 1};
  ViewRecord out{};
  zbCalcCameraMotion(&base_, &motion, 0.0f, &out);
  EXPECT_TRUE(SameView(out, base_));
  const ZbCameraKeys none{};
  const ZbCameraMotion empty{&none, 1};
  zbCalcCameraMotion(&base_, &empty, 3.0f, &out);
  EXPECT_TRUE(SameView(out, base_));
  zbCalcCameraMotion(&base_, nullptr, 3.0f, &out);
  EXPECT_TRUE(SameView(out, base_));
  // The base may be the output.
  keys.rollCount = 1;
  ViewRecord same = base_;
  zbCalcCameraMotion(&same, &motion, 0.0f, &same);
  EXPECT_EQ(same.roll, 0x1234);
  EXPECT_EQ(same.angle, base_.angle);
}

// A camera MotionRecord whose key table is a ZbCameraKeys block.
struct MotionFixture {
  explicit MotionFixture(u32 frames) : record{reinterpret_cast<u32*>(&keys), frames, 0, 4} {
    for (u32 i = 0; i < 30; ++i) roll[i] = {i, s32(i * 0x100)};
    keys.roll = roll;
    keys.rollCount = 30;
  }
  MotionKeyScalar roll[30];
  ZbCameraKeys keys{};
  MotionRecord record;
};

class AttachedViewTest : public CameraMotionTest {
 protected:
  void SetUp() override {
    CameraMotionTest::SetUp();
    kpInitView(&node_);
    node_.position = {0, 1, 0};
    node_.direction = {0, 1, 0};
    node_.roll = 0x77;
    kpInitView(&pairView_);
    pairView_.position = {7, 8, 9};
    pairView_.near = -5.0f;
  }
  ViewRecord node_{};
  ViewRecord pairView_{};
};

TEST_F(AttachedViewTest, MotionFrameWrapsOrHoldsAtTheEnd) {
  MotionFixture m(30);
  const CameraMotionPair pair{&pairView_, &m.record};
  CameraAttach attach{kCameraAttachMotion, 0, {}, {}};
  attach.motionPair = &pair;
  ViewRecord out{};
  float frame = 29.5f;
  cameraCalcAttachedView(&out, &base_, &attach, nullptr, nullptr, nullptr, &frame);
  EXPECT_EQ(frame, 29.0f);
  EXPECT_EQ(out.roll, 29 * 0x100);  // posed at 29.5, before the frame advanced
  frame = 29.5f;
  attach.flags = kCameraAttachLoop;
  cameraCalcAttachedView(&out, &base_, &attach, nullptr, nullptr, nullptr, &frame);
  EXPECT_EQ(frame, 0.5f);
  frame = 3.0f;
  cameraCalcAttachedView(&out, &base_, &attach, nullptr, nullptr, nullptr, &frame);
  EXPECT_EQ(frame, 4.0f);
  EXPECT_EQ(out.roll, 3 * 0x100);
}

TEST_F(AttachedViewTest, MotionStartsFromThePairsViewNotTheArgument) {
  MotionFixture m(30);
  const CameraMotionPair pair{&pairView_, &m.record};
  CameraAttach attach{kCameraAttachMotion, kCameraAttachTranslate, {}, {}};
  attach.motionPair = &pair;
  const Point3 shift{100, 0, 0};
  ViewRecord out{};
  float frame = 2.0f;
  cameraCalcAttachedView(&out, &base_, &attach, &shift, nullptr, nullptr, &frame);
  // No position list: the pair's position as it stands; the rest of the pair's view too.
  ExpectPoint(out.position, 7, 8, 9);
  EXPECT_EQ(out.near, -5.0f);
  EXPECT_EQ(out.roll, 2 * 0x100);
  // Aimed at a target: the direction from the pair's position.
  attach.flags |= kCameraAttachAim;
  const Point3 target{7, 8, 19};
  cameraCalcAttachedView(&out, &base_, &attach, &shift, nullptr, &target, &frame);
  ExpectPoint(out.direction, 0, 0, 1);
}

TEST_F(AttachedViewTest, AnglesWithoutRotationFlagsOnlyTranslate) {
  CameraAttach attach{kCameraAttachNode, kCameraAttachTranslate, {}, {}};
  attach.nodeView = &node_;
  const Point3 t{10, 20, 30};
  const s32 angles[3] = {0x4000, 0x4000, 0x4000};
  ViewRecord out{};
  cameraCalcAttachedView(&out, &base_, &attach, &t, angles, nullptr, nullptr);
  ExpectPoint(out.position, 10, 21, 30);
  ExpectPoint(out.direction, 0, 1, 0);
  EXPECT_EQ(out.roll, 0x77);
  // Without flag 0x02 the translation is not applied either.
  attach.flags = 0;
  cameraCalcAttachedView(&out, &base_, &attach, &t, angles, nullptr, nullptr);
  ExpectPoint(out.position, 0, 1, 0);
}

TEST_F(AttachedViewTest, RotationsAboutXThenZThenY) {
  // Quarter turns: X takes y to z and z to -y; Y takes x to -z and z to x; Z takes x to y and y to -x.
  // Built X, Z, Y onto the object's level, the Y turn acts on the node first: (0, 1, 0) stays under Y,
  // goes to (-1, 0, 0) under Z and stays under X; then the translation.
  CameraAttach attach{kCameraAttachNode,
                      kCameraAttachTranslate | kCameraAttachRotateX | kCameraAttachRotateY | kCameraAttachRotateZ,
                      {},
                      {}};
  attach.nodeView = &node_;
  const Point3 t{10, 0, 0};
  const s32 angles[3] = {0x4000, 0x4000, 0x4000};
  ViewRecord out{};
  cameraCalcAttachedView(&out, &base_, &attach, &t, angles, nullptr, nullptr);
  ExpectPoint(out.position, 9, 0, 0);
  ExpectPoint(out.direction, -1, 0, 0);
  // One rotation alone: X takes the node's (0, 1, 0) to (0, 0, 1).
  attach.flags = kCameraAttachRotateX;
  cameraCalcAttachedView(&out, &base_, &attach, &t, angles, nullptr, nullptr);
  ExpectPoint(out.position, 0, 0, 1);
  // Aimed: the direction is the unit vector to the target, not the node's turned.
  attach.flags = kCameraAttachRotateX | kCameraAttachAim;
  const Point3 target{0, 0, -4};
  cameraCalcAttachedView(&out, &base_, &attach, &t, angles, &target, nullptr);
  ExpectPoint(out.direction, 0, 0, -1);
}

TEST_F(AttachedViewTest, OtherKindsCopyTheBaseAndNothingWithoutAnOutView) {
  CameraAttach attach{0, 0xFF, {}, {}};
  attach.nodeView = &node_;
  ViewRecord out{};
  float frame = 1.0f;
  cameraCalcAttachedView(&out, &base_, &attach, nullptr, nullptr, nullptr, &frame);
  EXPECT_TRUE(SameView(out, base_));
  EXPECT_EQ(frame, 1.0f);
  cameraCalcAttachedView(nullptr, &base_, &attach, nullptr, nullptr, nullptr, &frame);
}

TEST_F(AttachedViewTest, StackDepthAndMatrixUnchanged) {
  MotionFixture m(30);
  const CameraMotionPair pair{&pairView_, &m.record};
  CameraAttach byMotion{kCameraAttachMotion, 0x7E, {}, {}};
  byMotion.motionPair = &pair;
  CameraAttach byNode{kCameraAttachNode, 0x7E, {}, {}};
  byNode.nodeView = &node_;
  const Point3 t{1, 2, 3}, target{5, 5, 5};
  const s32 angles[3] = {0x1000, 0x2000, 0x3000};
  for (s32 extra : {0, 31}) {
    kpInitMatrix(stack_, 32, 0);
    for (s32 i = 0; i < extra; ++i) kpPushMatrixEx();
    kpTranslate(nullptr, 4, 4, 4);
    const s32 depth = kpMatrixStack().depth;
    const Matrix44 before = *kpMatrixStack().current;
    for (const CameraAttach* a : {&byMotion, &byNode}) {
      ViewRecord out{};
      float frame = 0.0f;
      cameraCalcAttachedView(&out, &base_, a, &t, angles, &target, &frame);
      EXPECT_EQ(kpMatrixStack().depth, depth) << "kind " << a->kind << " depth " << depth;
      EXPECT_EQ(std::memcmp(kpMatrixStack().current, &before, sizeof(Matrix44)), 0) << "kind " << a->kind;
    }
  }
}

}  // namespace
