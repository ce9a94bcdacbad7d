/*
 * Poses a camera from keyed motions built in memory and compares the result with values worked out
 * by hand or by reference matrices. kpCameraMotionEx copies the caller's view into a shared
 * working view, then overwrites the channels the motion has at the given frame. Channel flags
 * decide which key lists are read and in what order; the low bits of the kind give the number of
 * lists and bits 6 and 7 the interpolation. Much of the testing concerns how lists are matched to
 * channels and which motions are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpMatrix.h"
#include "kit/motion_writer.h"
#include "kit/reports.h"
#include "matrix_reference.h"

namespace {

// A camera at the origin looking down the negative z axis with y up. Position and roll stay zero,
// so a test that cares about them sets its own.
ViewRecord DefaultView() {
  ViewRecord v{};
  v.direction = {0, 0, -1};
  v.angle = 0x2AAA;
  v.near = -1.0f;
  v.far = -60000.0f;
  v.side = {1, 0, 0};
  v.up = {0, 1, 0};
  return v;
}

// Refers to the shared working view, so what it shows changes with the next kpCameraMotionEx call.
const ViewRecord& Posed() { return kpCameraMotionState().view; }

// Multiplies a row vector by the upper 3 x 3 part of the matrix. The translation row is left out
// because side and up are directions, not points.
Point3 RowTimes(const Point3& p, const ref::Mat& m) {
  return {static_cast<float>(p.x * m[0] + p.y * m[4] + p.z * m[8]),
          static_cast<float>(p.x * m[1] + p.y * m[5] + p.z * m[9]),
          static_cast<float>(p.x * m[2] + p.y * m[6] + p.z * m[10])};
}

class CameraMotionTest : public ::testing::Test {
 protected:
  // The matrix functions work on a stack the caller owns, so each test hands them its own array of
  // eight.
  void SetUp() override { kpInitMatrix(stack_, 8, 0); }
  Matrix44 stack_[8];
};

TEST_F(CameraMotionTest, PositionByLinearKeysLeavesTheCallersViewAlone) {
  kit::MotionWriter w(kCameraPosition, 1, 12);
  w.Block({kit::Points({{0, 0, 10, 0}, {10, 100, 30, -50}})});
  const MotionRecord* motion = w.Record();
  struct Case {
    float f;
    Point3 expected;
  };
  // Between the keys the motion is a plain blend: frame 2.5 is a quarter of the way, so y is 10 +
  // 20 * 0.25 = 15. Past the last key at 10 it returns to the first within one frame: 10.5 is
  // halfway back and 11 is the first key again.
  const Case cases[] = {
      {0.0f, {0, 10, 0}},     {2.5f, {25, 15, -12.5f}}, {10.0f, {100, 30, -50}},
      {10.5f, {50, 20, -25}}, {11.0f, {0, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    ViewRecord view = DefaultView();
    view.roll = 0x1234;
    // The working view is posed, but the caller's must stay the same byte for byte.
    const ViewRecord before = view;
    kpCameraMotionEx(&view, motion, c.f);
    EXPECT_EQ(std::memcmp(&view, &before, sizeof view), 0);
    EXPECT_TRUE(ref::Near(Posed().position, c.expected, 1e-4));
    // Channels the motion does not have keep the view's values.
    EXPECT_EQ(Posed().roll, 0x1234);
    EXPECT_EQ(Posed().angle, 0x2AAA);
    EXPECT_TRUE(ref::Near(Posed().direction, before.direction, 0.0));
  }
}

TEST_F(CameraMotionTest, PositionByCatmullRomKeysWhenTheKindAsksForIt) {
  // Three keys: the key before the first is the last (a true modulo), and the one after the last the first.
  const kit::KeyList keys = kit::Points({{0, 0, 0, 0}, {10, 10, 20, 0}, {20, 40, 0, 10}});
  const Point3 k0 = {0, 0, 0}, k1 = {10, 20, 0}, k2 = {40, 0, 10};
  // The reference curve runs from b at t = 0 to c at t = 1, with a and d as the outer neighbours
  // that shape it.
  const auto cr = [](const Point3& a, const Point3& b, const Point3& c, const Point3& d, float t) {
    const auto one = [t](float p0, float p1, float p2, float p3) {
      return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                     (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
    };
    return Point3{one(a.x, b.x, c.x, d.x), one(a.y, b.y, c.y, d.y), one(a.z, b.z, c.z, d.z)};
  };
  struct Case {
    u16 kind;
    float f;
    Point3 expected;
  };
  // Frame 5 lies halfway from k0 to k1, with k2 wrapped in as the key before. Frame 12.5 lies a
  // quarter of the way from k1 to k2, with k0 wrapped in as the key after. On a key, as at frame
  // 10, the curve passes through it exactly.
  const Case cases[] = {
      {1, 5.0f, {5, 10, 0}},                         // bits 6-7 clear: linear
      {1 | 0x40, 5.0f, cr(k2, k0, k1, k2, 0.5f)},    // Catmull-Rom
      {1 | 0x80, 12.5f, cr(k0, k1, k2, k0, 0.25f)},  // either bit selects it
      {1 | 0xC0, 10.0f, k1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " f " << c.f);
    kit::MotionWriter w(kCameraPosition, c.kind, 30);
    w.Block({keys});
    const ViewRecord view = DefaultView();
    kpCameraMotionEx(&view, w.Record(), c.f);
    EXPECT_TRUE(ref::Near(Posed().position, c.expected, 1e-4));
  }
}

TEST_F(CameraMotionTest, PositionAndTargetLookFromOneToTheOther) {
  kit::MotionWriter w(kCameraPosition | kCameraTarget, 2, 10);
  w.Block({kit::Points({{0, 0, 5, 0}}), kit::Points({{0, 0, 5, -20}, {8, 10, 5, 0}})});
  const ViewRecord view = DefaultView();
  kpCameraMotionEx(&view, w.Record(), 0.0f);
  EXPECT_TRUE(ref::Near(Posed().position, {0, 5, 0}, 0.0));
  EXPECT_TRUE(ref::Near(Posed().direction, {0, 0, -1}, 1e-6));
  EXPECT_TRUE(ref::Near(Posed().side, {1, 0, 0}, 1e-5));
  EXPECT_TRUE(ref::Near(Posed().up, {0, 1, 0}, 1e-5));
  // At frame 4 the target is (5, 5, -10).
  kpCameraMotionEx(&view, w.Record(), 4.0f);
  // Target minus position is (5, 0, -10), whose length is the root of 125; the direction must come
  // out as a unit vector.
  const float k = static_cast<float>(1.0 / std::sqrt(125.0));
  EXPECT_TRUE(ref::Near(Posed().direction, {5 * k, 0, -10 * k}, 1e-6));
  EXPECT_NEAR(kpDotProduct(&Posed().side, &Posed().direction), 0.0, 1e-4);
  EXPECT_TRUE(ref::Near(Posed().up, {0, 1, 0}, 1e-4));
}

TEST_F(CameraMotionTest, DirectionKeysLookAlongAVectorFromThePosition) {
  kit::MotionWriter w(kCameraPosition | kCameraDirection, 2, 10);
  // The direction key has length 7 and must be normalised. Looking along positive z with y up
  // turns the side to negative x.
  w.Block({kit::Points({{0, 3, 4, 5}}), kit::Points({{0, 0, 0, 7}})});
  const ViewRecord view = DefaultView();
  kpCameraMotionEx(&view, w.Record(), 1.0f);
  EXPECT_TRUE(ref::Near(Posed().position, {3, 4, 5}, 0.0));
  EXPECT_TRUE(ref::Near(Posed().direction, {0, 0, 1}, 1e-6));
  EXPECT_TRUE(ref::Near(Posed().side, {-1, 0, 0}, 1e-4));
}

TEST_F(CameraMotionTest, TargetWinsOverDirectionWhoseListIsNotTaken) {
  // One list is enough: 0x08 takes none when 0x40 is there.
  kit::MotionWriter w(kCameraDirection | kCameraTarget, 1, 10);
  // Had the direction also taken a list, the target would be left without one and the assertion
  // would fire. The camera stays at the origin, so a target at (10, 0, 0) gives the direction (1,
  // 0, 0).
  w.Block({kit::Points({{0, 10, 0, 0}})});
  const ViewRecord view = DefaultView();
  kpCameraMotionEx(&view, w.Record(), 0.0f);
  EXPECT_FALSE(kit::RecordedReports().HasAssertion("camera motion has a key list for every channel"));
  EXPECT_TRUE(ref::Near(Posed().direction, {1, 0, 0}, 1e-6));
}

TEST_F(CameraMotionTest, RollStartsFromZeroAndTurnsSideAndUpAboutTheDirection) {
  // List 0 belongs to 0x02 and is not read (it holds a value that would show as a roll).
  kit::MotionWriter w(kCameraTaken02 | kCameraRoll, 2, 10);
  w.Block({kit::Scalars({{0, 0x2000}}), kit::Scalars({{0, 0x4000}})});
  ViewRecord view = DefaultView();
  // The motion's roll must replace this value, not add to it.
  view.roll = 0x1234;
  kpCameraMotionEx(&view, w.Record(), 3.0f);
  EXPECT_EQ(Posed().roll, 0x4000);
  // A roll of 0x4000 is a quarter turn, taken about the viewing direction, which therefore stays
  // as it is.
  const ref::Mat quarter = ref::RotAxis(0, 0, -1, ref::kPi / 2);
  EXPECT_TRUE(ref::Near(Posed().side, RowTimes({1, 0, 0}, quarter), 1e-4));
  EXPECT_TRUE(ref::Near(Posed().up, RowTimes({0, 1, 0}, quarter), 1e-4));
  EXPECT_TRUE(ref::Near(Posed().direction, {0, 0, -1}, 0.0));
}

TEST_F(CameraMotionTest, RollAndPerspectiveInterpolateLinearlyAndTruncate) {
  kit::MotionWriter w(kCameraRoll | kCameraAngle, 2, 20);
  // Halfway, the roll is -4097 / 2 = -2048.5, where rounding down would give -2049 and not -0x800.
  // The angle is midway between 0x2000 and 0x3000.
  w.Block({kit::Scalars({{0, 0}, {10, -0x1001}}), kit::Scalars({{0, 0x2000}, {10, 0x3000}})});
  const ViewRecord view = DefaultView();
  kpCameraMotionEx(&view, w.Record(), 5.0f);
  EXPECT_EQ(Posed().roll, -0x800);  // -2048.5 toward zero
  EXPECT_EQ(Posed().angle, 0x2800);
  kpCameraMotionEx(&view, w.Record(), 15.0f);  // past the last key: back to the first within a frame
  // The way back takes one frame and its weight is not clamped, so five frames past the last key
  // the weight is 5: 12288 * -4 + 8192 * 5 = -8192.
  EXPECT_EQ(Posed().angle, static_cast<s32>(0x3000 * (1 - 5.0) + 0x2000 * 5.0));
}

TEST_F(CameraMotionTest, ChannelsAfterTakenListsReadTheirOwn) {
  // Order: 0x01, 0x02, 0x04, 0x40, 0x08, 0x80, 0x100, 0x200, 0x400, 0x800/0x1000.
  kit::MotionWriter w(kCameraTaken04 | kCameraTaken200 | kCameraAngle | kCameraTaken800 | kCameraTaken1000, 4, 10);
  // The angle's list is the second, after the one for 0x04. The flags 0x800 and 0x1000 share the
  // fourth; if each took its own, five lists would be needed and the assertion would fire.
  w.Block({kit::Scalars({{0, 1}}), kit::Scalars({{0, 0x1555}}), kit::Scalars({{0, 3}}), kit::Scalars({{0, 4}})});
  const ViewRecord view = DefaultView();
  kpCameraMotionEx(&view, w.Record(), 0.0f);
  EXPECT_FALSE(kit::RecordedReports().HasAssertion("camera motion has a key list for every channel"));
  EXPECT_EQ(Posed().angle, 0x1555);
}

TEST_F(CameraMotionTest, NullListsAndListsOfNoKeysKeepTheirChannel) {
  kit::MotionWriter w(kCameraPosition | kCameraRoll | kCameraAngle, 3, 10);
  // A null list and an empty one still use up their places, so the angle reads the third list and
  // not the first that has keys.
  w.Block({kit::NullList(), kit::EmptyList(), kit::Scalars({{0, 0x1000}})});
  ViewRecord view = DefaultView();
  view.position = {1, 2, 3};
  view.roll = 0x0400;
  kpCameraMotionEx(&view, w.Record(), 2.0f);
  EXPECT_TRUE(ref::Near(Posed().position, {1, 2, 3}, 0.0));
  EXPECT_EQ(Posed().roll, 0x0400);
  EXPECT_EQ(Posed().angle, 0x1000);
}

TEST_F(CameraMotionTest, RefusedMotionsLeaveTheWorkingViewAsItWas) {
  kit::MotionWriter good(kCameraPosition, 1, 10);
  good.Block({kit::Points({{0, 7, 7, 7}})});
  const ViewRecord view = DefaultView();
  ViewRecord other = DefaultView();
  other.position = {-1, -1, -1};

  kpCameraMotionEx(&view, good.Record(), 0.0f);
  kpCameraMotionEx(&other, nullptr, 0.0f);
  // Frame 10 of a motion ten frames long is already past its end. Like the null motion, it is
  // turned away before the view is copied, or the position would be -1.
  kpCameraMotionEx(&other, good.Record(), 10.0f);
  EXPECT_TRUE(ref::Near(Posed().position, {7, 7, 7}, 0.0));

  // Kinds outside 1 to 4 copy the view but pose nothing.
  for (u16 kind : {u16{0}, u16{5}}) {
    kit::MotionWriter bad(kCameraPosition, kind, 10);
    bad.Block({kit::Points({{0, 7, 7, 7}})});
    kpCameraMotionEx(&other, bad.Record(), 0.0f);
    // The position of the other view shows that the copy took place, while the key's 7 shows up
    // nowhere.
    EXPECT_TRUE(ref::Near(Posed().position, {-1, -1, -1}, 0.0)) << kind;
  }
}

TEST_F(CameraMotionTest, MoreChannelsThanListsIsRefused) {
  // Three channels over two lists: the third would read the first count as a list pointer.
  kit::MotionWriter w(kCameraPosition | kCameraRoll | kCameraAngle, 2, 10);
  w.Block({kit::Points({{0, 7, 7, 7}}), kit::Scalars({{0, 0x1000}})});
  const ViewRecord view = DefaultView();
  kpCameraMotionEx(&view, w.Record(), 0.0f);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("camera motion has a key list for every channel"));
  // Nothing is posed, not even the position and roll whose lists are there, so the working view
  // holds just the caller's values.
  EXPECT_TRUE(ref::Near(Posed().position, {0, 0, 0}, 0.0));
  EXPECT_EQ(Posed().roll, 0);
}

}  // namespace
