// The library's screen over the video object's output, the view and camera records as the base of the
// matrix stack, the projection, and the start-up of the render side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FRAMEWORK/video_win32.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpView.h"
#include "kit/reports.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

// The display mode's size is what the library takes as its output size; the other fields keep the
// adapter's defaults.
host::d3d9::RecordingAdapter Output(u32 width, u32 height) {
  host::d3d9::RecordingAdapter a;
  a.displayMode.Width = width;
  a.displayMode.Height = height;
  return a;
}

// The matrix stack on a buffer of this file (other tests leave it on buffers of their own).
void OwnMatrixStack() {
  // Static because the matrix stack goes on using this memory after the function has returned.
  static Matrix44 buffer[32];
  kpInitMatrix(buffer, 32, 0);
}

// A screen brought up on a recording device of the given output size.
class Screen {
 public:
  // rv_ is built in the initialiser list, so the recording device is in place before kpInitScreen
  // brings the video object up on it. The stack is moved and the setup file removed first as well,
  // so that neither another test's buffer nor a leftover file takes part in the start-up.
  Screen(u32 width, u32 height) : rv_(Output(width, height)) {
    OwnMatrixStack();
    kit::RemoveSetupFile();
    const s32 mode[3] = {49, 0, 2};
    kpInitScreen(mode);
  }
  kit::RecordingVideo& rv() { return rv_; }

 private:
  kit::RecordingVideo rv_;
};

// Tangent of half a fresh view's angle: 0x2AAA is 60 degrees where 0x10000 is a full turn.
const float kTan30 = std::tan(3.14159265f / 6.0f);

// The scales are the output size over 640 x 480. The x offset is half of what a 4:3 area of full
// height leaves free: at 1680x1050 that area is 1400 wide, so (1680 - 1400) / 2 = 140. The wide
// factor is 0.75 for 16:10 as well as for 16:9; the exact ratio would give 0.833 for 16:10.
TEST(ScreenStartUp, ScalingForTheOutputShapes) {
  struct Case {
    const char* name;
    u32 width, height;
    float scaleX, scaleY, xOffset, wide;
  } cases[] = {
      {"640x480 (4:3)", 640, 480, 1.0f, 1.0f, 0.0f, 1.0f},
      {"1024x768 (4:3)", 1024, 768, 1.6f, 1.6f, 0.0f, 1.0f},
      {"1280x720 (16:9)", 1280, 720, 2.0f, 1.5f, 160.0f, 0.75f},
      {"1920x1080 (16:9)", 1920, 1080, 3.0f, 2.25f, 240.0f, 0.75f},
      {"1680x1050 (16:10)", 1680, 1050, 2.625f, 2.1875f, 140.0f, 0.75f},
      {"1440x900 (16:10)", 1440, 900, 2.25f, 1.875f, 120.0f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-zero control word goes in first, so that the 0 expected below proves that start-up
    // clears it.
    kpSet3DControl(0x4000);
    Screen screen(c.width, c.height);
    const ScreenState& s = kpScreenState();
    EXPECT_EQ(s.outputWidth, static_cast<s32>(c.width));
    EXPECT_EQ(s.outputHeight, static_cast<s32>(c.height));
    EXPECT_EQ(kpScreenOutputWidth(), static_cast<int>(c.width));
    EXPECT_FLOAT_EQ(s.scaleX, c.scaleX);
    EXPECT_FLOAT_EQ(s.scaleY, c.scaleY);
    EXPECT_NEAR(s.xOffset, c.xOffset, 1e-3f);
    EXPECT_EQ(s.wideFactor, c.wide);
    EXPECT_EQ(kpIsWideScreen(), c.wide < 1.0f ? 1 : 0);
    // The defaults.
    EXPECT_EQ(s.screen.width, static_cast<float>(c.width));
    EXPECT_EQ(s.screen.height, static_cast<float>(c.height));
    EXPECT_EQ(s.screen.centreX, static_cast<float>(c.width) * 0.5f);
    EXPECT_EQ(s.screen.centreY, static_cast<float>(c.height) * 0.5f);
    EXPECT_EQ(s.screen.distance, 500.0f);
    EXPECT_EQ(s.aspectX, 1.0f);
    EXPECT_EQ(s.aspectY, 1.0f);
    EXPECT_EQ(s.nearZ, 1.0f);
    EXPECT_EQ(s.farZ, 60000.0f);
    // The clip edge is the last pixel inside the output, 1279 for a width of 1280.
    EXPECT_EQ(s.clipX1, static_cast<float>(c.width) - 1.0f);
    EXPECT_EQ(s.clipY1, static_cast<float>(c.height) - 1.0f);
    EXPECT_EQ(kpGet3DControl(), 0u);
    s32 w = 0, h = 0;
    kpGetScreenSize(&w, &h);
    EXPECT_EQ(w, static_cast<s32>(c.width));
    EXPECT_EQ(h, static_cast<s32>(c.height));
  }
}

TEST(ScreenStartUp, InitRenderBringsUpTheVideoObjectAndTheLibraryState) {
  kit::RecordingVideo rv(Output(1280, 720));
  kit::RemoveSetupFile();
  // The pointer is taken before start-up and read after it, so this also relies on the state being
  // reset in place. The two values written next are ones that start-up has to replace.
  RenderState* rs = kpCurrentRenderState();
  rs->stateWord = 0xFFFFFFFFu;
  rs->tag = 9;
  const s32 mode[3] = {56, 0, 3};
  kpInitScreen(mode);
  EXPECT_TRUE(GetVideo()->IsInitialized());
  // The third mode word is the video object's back-buffer count.
  EXPECT_EQ(rv.device()->PresentParameters().BackBufferCount, 3u);
  EXPECT_EQ(kpScreenState().mode[0], 56);
  EXPECT_EQ(rs->stateWord, 0xF8080404u);
  EXPECT_EQ(rs->tag, 0);
  EXPECT_EQ(rs->scissorX0, 0xFFFF);
  // The video object reaches the polygon queue through these when its device is reset.
  EXPECT_EQ(GetVideoHooks().queueUnlock, &kpQueueUnlock);
  EXPECT_EQ(GetVideoHooks().queueLock, &kpQueueLock);
}

// Everything a caller may have changed goes back to the start-up defaults for the current output,
// except the wide factor.
TEST(ScreenStartUp, RefreshRecomputesFromTheOutputButKeepsTheWideFactor) {
  Screen screen(1280, 720);
  const ScreenRecord odd = {1, 2, 3, 4, 5};
  kpSetScreenUnscaled(&odd);
  kpSetAspect(2.0f, 3.0f);
  kpSet3DControl(0x10);
  // Start-up gives 0.75 for this output, so finding 0.5 after the refresh shows that the factor
  // was not computed again.
  kpScreenState().wideFactor = 0.5f;
  kpRefreshScreen();
  const ScreenState& s = kpScreenState();
  EXPECT_EQ(s.screen.width, 1280.0f);
  EXPECT_EQ(s.screen.centreY, 360.0f);
  EXPECT_EQ(s.screen.distance, 500.0f);
  EXPECT_EQ(s.aspectX, 1.0f);
  EXPECT_EQ(kpGet3DControl(), 0u);
  EXPECT_EQ(s.wideFactor, 0.5f);
}

// On 1280x720 the scales are 2 and 1.5 and the x offset is 160. Scaled: width 320 * 2 = 640 and
// centre X 100 * 2 = 200, while the distance follows the vertical scale, 500 * 1.5 = 750.
// Pillarboxed: both directions use 1.5, so the width is 480 and the centre X 100 * 1.5 + 160 =
// 310.
TEST(ScreenRecords, ScaledPillarboxedAndUnscaled) {
  Screen screen(1280, 720);
  const ScreenRecord r = {500.0f, 320.0f, 240.0f, 100.0f, 50.0f};
  struct Case {
    const char* name;
    void (*set)(const ScreenRecord*);
    ScreenRecord expected;
  } cases[] = {
      {"scaled", kpSetScreen, {750.0f, 640.0f, 360.0f, 200.0f, 75.0f}},
      {"pillarbox: distance unscaled, inside the 4:3 area",
       kpSetScreenPillarbox,
       {500.0f, 480.0f, 360.0f, 310.0f, 75.0f}},
      {"unscaled", kpSetScreenUnscaled, r},
  };
  for (const Case& c : cases) {
    c.set(&r);
    const ScreenRecord* s = kpGetScreenRecord();
    EXPECT_FLOAT_EQ(s->distance, c.expected.distance) << c.name;
    EXPECT_FLOAT_EQ(s->width, c.expected.width) << c.name;
    EXPECT_FLOAT_EQ(s->height, c.expected.height) << c.name;
    EXPECT_FLOAT_EQ(s->centreX, c.expected.centreX) << c.name;
    EXPECT_FLOAT_EQ(s->centreY, c.expected.centreY) << c.name;
  }
}

TEST(Views, FreshViewOnA640x480Output) {
  Screen screen(640, 480);
  ViewRecord view;
  kpInitView(&view);
  // Neither start value is an expected result, so an output that was not written would show.
  s32 pitch = 1, yaw = 1;
  kpAnglesFromDirection(&view.direction, &pitch, &yaw);
  EXPECT_EQ(yaw, 0x8000);
  EXPECT_EQ(pitch, 0);
  // Leaves the stack off its base, so that the checks below prove that kpSetView returns it to
  // depth 1 with the base as the current matrix.
  kpPushMatrix(nullptr);
  kpSetView(&view);
  const MatrixStack& stack = kpMatrixStack();
  EXPECT_EQ(stack.depth, 1);
  EXPECT_EQ(stack.current, stack.base);
  // A fresh view looks along -Z with +Y up, while view space counts depth as positive ahead and Y
  // downwards as the screen does. Hence the two sign changes: (0, 1, -10) becomes (0, -1, 10).
  const float diag[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(stack.base->m[i], diag[i], 1e-6f) << i;
  // Half the width over the tangent of half the angle. The next line pins the same result as a
  // plain number, so that an error in kTan30 cannot hide in both.
  EXPECT_NEAR(kpGetScreenRecord()->distance, 320.0f / kTan30, 0.1f);
  EXPECT_NEAR(kpGetScreenRecord()->distance, 554.3f, 0.05f);
  EXPECT_EQ(kpScreenState().nearZ, 1.0f);
  EXPECT_EQ(kpScreenState().farZ, 60000.0f);
  // The halving of the angle truncates: 0x2AAB gives what 0x2AAA gives.
  const float distance = kpGetScreenRecord()->distance;
  view.angle = 0x2AAB;
  kpSetView(&view);
  // Exact equality holds because both angles halve to 0x1555.
  EXPECT_EQ(kpGetScreenRecord()->distance, distance);
}

// The width is multiplied by the wide factor, unless the unscaled call is used, and divided by the
// X aspect. That gives 960 / 1.1547 = 831.4 for kpSetView and 1280 / 1.1547 = 1108.5 unscaled;
// with an aspect of 2 both are halved.
TEST(Views, DistanceFromTheAngleWithAndWithoutTheWideFactor) {
  Screen screen(1280, 720);
  ViewRecord view;
  kpInitView(&view);
  kpSetView(&view);
  EXPECT_NEAR(kpGetScreenRecord()->distance, 1280.0f * 0.75f / (2.0f * kTan30), 0.2f);
  kpSetViewUnscaled(&view);
  EXPECT_NEAR(kpGetScreenRecord()->distance, 1280.0f / (2.0f * kTan30), 0.2f);
  kpSetAspect(2.0f, 1.0f);
  kpSetViewUnscaled(&view);
  EXPECT_NEAR(kpGetScreenRecord()->distance, 640.0f / (2.0f * kTan30), 0.2f);
  kpSetView(&view);
  EXPECT_NEAR(kpGetScreenRecord()->distance, 640.0f * 0.75f / (2.0f * kTan30), 0.2f);
  // kpSetPerspective uses the width and the wide factor only, and leaves the view alone.
  kpSetPerspective(0x4000);  // 90 degrees
  // The tangent of 45 degrees is 1, so the distance is 960 / 2 = 480. The X aspect of 2 set above
  // would make it 240 if it took part.
  EXPECT_NEAR(kpGetScreenRecord()->distance, 1280.0f * 0.75f / 2.0f, 0.2f);
  EXPECT_EQ(view.angle, 0x2AAA);
}

// Whatever the direction, a point straight ahead of the view lies on the view axis in front of it.
TEST(Views, ThePointAheadLiesOnTheViewAxis) {
  Screen screen(640, 480);
  struct Case {
    const char* name;
    Vector3 direction;
  } cases[] = {
      {"forward", {0, 0, -1}},  {"backward", {0, 0, 1}}, {"right", {1, 0, 0}},
      {"left", {-1, 0, 0}},     {"up", {0, 1, 0}},       {"down", {0, -1, 0}},
      {"oblique", {3, 4, -12}}, {"long", {0, 0, -50}},   {"behind up", {0, 5, 5}},
  };
  for (const Case& c : cases) {
    ViewRecord view;
    kpInitView(&view);
    view.position = {5.0f, -2.0f, 7.0f};
    view.direction = c.direction;
    kpSetView(&view);
    // The directions are not all of unit length, (3, 4, -12) has 13, so dividing by the length
    // puts the point exactly 10 units ahead. The depth of 10 expected below then shows that the
    // view matrix does not carry the direction's length.
    const float length = std::sqrt(kpVectorLengthSq(&c.direction));
    const Point3 ahead = {5.0f + 10.0f * c.direction.x / length, -2.0f + 10.0f * c.direction.y / length,
                          7.0f + 10.0f * c.direction.z / length};
    Point3 q;
    kpCalcPoint(kpMatrixStack().base, &ahead, &q);
    EXPECT_NEAR(q.x, 0.0f, 0.01f) << c.name;
    EXPECT_NEAR(q.y, 0.0f, 0.01f) << c.name;
    EXPECT_NEAR(q.z, 10.0f, 0.01f) << c.name;
    // Matters most for up and down, where the direction has no horizontal part from which to
    // derive a yaw.
    for (float m : kpMatrixStack().base->m) EXPECT_TRUE(std::isfinite(m)) << c.name;
  }
}

// A full turn is 0x10000. Yaw is counted from +Z towards +X, so -Z is 0x8000 and -X is -0x4000;
// pitch is positive for looking down. Without a horizontal part the yaw is 0, and a zero vector
// gives 0 for both.
TEST(Views, AnglesFromADirection) {
  struct Case {
    const char* name;
    Vector3 d;
    s32 pitch, yaw;
  } cases[] = {
      {"forward", {0, 0, -1}, 0, 0x8000},
      {"backward", {0, 0, 1}, 0, 0},
      {"right", {1, 0, 0}, 0, 0x4000},
      {"left", {-1, 0, 0}, 0, -0x4000},
      {"straight up: no yaw", {0, 1, 0}, -0x4000, 0},
      {"straight down: no yaw", {0, -3, 0}, 0x4000, 0},
      {"zero: neither", {0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from 7 shows that both outputs are written even where the answer is 0.
    s32 pitch = 7, yaw = 7;
    kpAnglesFromDirection(&c.d, &pitch, &yaw);
    EXPECT_EQ(pitch, c.pitch) << c.name;
    EXPECT_EQ(yaw, c.yaw) << c.name;
  }
  // Not on an axis: 45 degrees is 0x2000, give or take the truncation.
  const Vector3 d = {1, -1.41421356f, 1};
  s32 pitch, yaw;
  kpAnglesFromDirection(&d, &pitch, &yaw);
  // The horizontal part (1, 1) is 1.414 long, the same as the drop, which makes the pitch 45
  // degrees too.
  EXPECT_NEAR(pitch, 0x2000, 1);
  EXPECT_NEAR(yaw, 0x2000, 1);
}

// Near and far are negative in the record, and each is clamped by itself to the range -65535 to
// -1. Their order is not checked: the third case keeps a near of -65535 with a far of -1.
TEST(Views, NearAndFarAreClamped) {
  struct Case {
    float near, far, storedNear, storedFar;
  } cases[] = {
      {0.5f, -70000.0f, -1.0f, -65535.0f},
      {-2.0f, -500.0f, -2.0f, -500.0f},
      {-70000.0f, 3.0f, -65535.0f, -1.0f},
      {-1.0f, -65535.0f, -1.0f, -65535.0f},
  };
  for (const Case& c : cases) {
    ViewRecord view;
    kpInitView(&view);
    kpSetViewNearFar(&view, c.near, c.far);
    EXPECT_EQ(view.near, c.storedNear) << c.near;
    EXPECT_EQ(view.far, c.storedFar) << c.far;
  }
  ViewRecord view;
  kpInitView(&view);
  kpSetViewNearFar(&view, -10.0f, -300.0f);
  kpSetViewAngle(&view, 0x1000);
  EXPECT_EQ(view.angle, 0x1000);
  Screen screen(640, 480);
  kpSetView(&view);
  // kpSetView hands the planes to the screen state with the sign turned, as positive depths.
  EXPECT_EQ(kpScreenState().nearZ, 10.0f);
  EXPECT_EQ(kpScreenState().farZ, 300.0f);
}

TEST(Views, LookAtPointsTheViewAndKeepsSideAndUp) {
  ViewRecord view;
  kpInitView(&view);
  kpLookAtView(&view, 0.0f, 0.0f, -10.0f);
  EXPECT_NEAR(view.direction.z, -1.0f, 1e-6f);
  EXPECT_NEAR(view.side.x, 1.0f, 1e-5f);
  EXPECT_NEAR(view.side.y, 0.0f, 1e-5f);
  EXPECT_NEAR(view.side.z, 0.0f, 1e-5f);
  EXPECT_NEAR(view.up.x, 0.0f, 1e-5f);
  EXPECT_NEAR(view.up.y, 1.0f, 1e-5f);
  EXPECT_NEAR(view.up.z, 0.0f, 1e-5f);

  struct Case {
    const char* name;
    Point3 position, target;
  } cases[] = {
      {"along x", {0, 0, 0}, {10, 0, 0}},
      {"oblique", {1, 2, 3}, {-4, 6, 9}},
      {"straight up", {0, 0, 0}, {0, 10, 0}},
      {"straight down", {3, 3, 3}, {3, -30, 3}},
  };
  for (const Case& c : cases) {
    // A fresh view for each case, so that none starts from the axes the one before left behind.
    kpInitView(&view);
    view.position = c.position;
    kpLookAtView(&view, c.target.x, c.target.y, c.target.z);
    const Vector3 to = {c.target.x - c.position.x, c.target.y - c.position.y, c.target.z - c.position.z};
    const float length = std::sqrt(kpVectorLengthSq(&to));
    // The product over the length is the direction's own length times the cosine of the angle to
    // the target, so it is 1 for a unit vector that points straight at it.
    EXPECT_NEAR(kpDotProduct(&view.direction, &to) / length, 1.0f, 1e-5f) << c.name;
    EXPECT_NEAR(std::sqrt(kpVectorLengthSq(&view.side)), 1.0f, 1e-5f) << c.name;
    EXPECT_NEAR(std::sqrt(kpVectorLengthSq(&view.up)), 1.0f, 1e-5f) << c.name;
    EXPECT_NEAR(kpDotProduct(&view.side, &view.direction), 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(kpDotProduct(&view.up, &view.direction), 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(kpDotProduct(&view.side, &view.up), 0.0f, 1e-4f) << c.name;
  }
  // Looking at its own position leaves the view's direction as it was (no NaN).
  kpInitView(&view);
  view.position = {4, 4, 4};
  kpLookAtView(&view, 4.0f, 4.0f, 4.0f);
  EXPECT_EQ(view.direction.z, -1.0f);
  EXPECT_TRUE(std::isfinite(view.side.x) && std::isfinite(view.up.y));
}

TEST(Views, RollTurnsSideAndUpAboutTheDirection) {
  ViewRecord view;
  kpInitView(&view);
  kpRollView(&view, 0x4000);
  EXPECT_EQ(view.roll, 0x4000);
  // Absolute values leave the sense of the roll open; the product below ties the two signs
  // together.
  EXPECT_NEAR(std::fabs(view.side.y), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(view.up.x), 1.0f, 1e-5f);
  EXPECT_NEAR(view.side.y * view.up.x, -1.0f, 1e-5f);  // still a right-handed pair
  EXPECT_NEAR(view.side.z, 0.0f, 1e-5f);
  // Three more quarter turns bring the axes back to where they began, but the stored roll adds up
  // to 0x10000 and does not wrap to 0. The tolerance is wider here because the rounding of four
  // rotations accumulates.
  for (int i = 0; i < 3; ++i) kpRollView(&view, 0x4000);
  EXPECT_EQ(view.roll, 0x10000);
  EXPECT_NEAR(view.side.x, 1.0f, 1e-4f);
  EXPECT_NEAR(view.up.y, 1.0f, 1e-4f);
  kpMoveView(&view, 1.0f, -2.0f, 3.0f);
  EXPECT_EQ(view.position.x, 1.0f);
  EXPECT_EQ(view.position.y, -2.0f);
  EXPECT_EQ(view.position.z, 3.0f);
}

TEST(Views, ProjectionOntoTheScreen) {
  Screen screen(640, 480);
  ViewRecord view;
  kpInitView(&view);
  kpSetView(&view);
  const float d = kpGetScreenRecord()->distance;
  struct Case {
    Point3 p;
    float aspectX, aspectY;
    float x, y;
  } cases[] = {
      {{0, 0, -10}, 1, 1, 320, 240},
      {{1, 0, -10}, 1, 1, 320 + d / 10, 240},  // right of the view: right on screen
      {{0, 1, -10}, 1, 1, 320, 240 - d / 10},  // above: higher on screen
      {{2, -1, -20}, 2, 0.5f, 320 + 2 * d / 10, 240 + 0.5f * d / 20},
  };
  for (const Case& c : cases) {
    // Set after kpSetView on purpose: a view set later would work the aspect into the distance as
    // well, and d would no longer hold.
    kpSetAspect(c.aspectX, c.aspectY);
    float x = 0, y = 0;
    kpProjectScreen(nullptr, &c.p, &x, &y);
    EXPECT_NEAR(x, c.x, 1e-3f);
    EXPECT_NEAR(y, c.y, 1e-3f);
  }
}

TEST(Cameras, CameraMatrixBecomesTheBase) {
  Screen screen(640, 480);
  CameraRecord camera;
  kpInitCamera(&camera);
  EXPECT_EQ(camera.direction.z, -1.0f);
  EXPECT_EQ(camera.words[4], 0);
  float word5;
  // Copies the bits, because the word is read here as a float and a cast between pointer types
  // would break the aliasing rules.
  std::memcpy(&word5, &camera.words[5], 4);
  EXPECT_EQ(word5, -1.0f);
  EXPECT_EQ(camera.matrix.m[0], 1.0f);

  // A marker that no view would produce here, to be found unchanged after kpSetCamera.
  kpScreenState().screen.distance = 123.0f;
  // From z = 5 looking along -Z, the point at z = -5 lies 10 ahead.
  camera.position = {0, 0, 5};
  Matrix44* base = kpSetCamera(&camera);
  EXPECT_EQ(base, kpMatrixStack().base);
  EXPECT_EQ(kpCurrentCamera(), &camera);
  EXPECT_EQ(kpScreenState().screen.distance, 123.0f);  // the camera leaves the projection alone
  const Point3 ahead = {0, 0, -5};
  Point3 q;
  kpCalcPoint(base, &ahead, &q);
  EXPECT_NEAR(q.x, 0.0f, 1e-4f);
  EXPECT_NEAR(q.y, 0.0f, 1e-4f);
  EXPECT_NEAR(q.z, 10.0f, 1e-4f);

  // The base again from the camera's matrix, whatever the stack holds.
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, 7.0f, 0.0f, 0.0f);
  // With the base overwritten by the identity, the depth would come out as -5, so the 10 below can
  // come only from the matrix kept in the camera record.
  kpUnitMatrix(kpMatrixStack().base);
  EXPECT_EQ(kpSetCameraMatrix(), kpMatrixStack().base);
  EXPECT_EQ(kpMatrixStack().depth, 1);
  kpCalcPoint(nullptr, &ahead, &q);
  EXPECT_NEAR(q.z, 10.0f, 1e-4f);
}

// Storing the buffer also resets the control word, the material override and the constant
// material, so each of them is first given another value. The count is in entries of 32 bytes, not
// in bytes.
TEST(VertexBuffer, StoresTheBufferAndTheDrawingDefaults) {
  static u8 buffer[3413 * 32];
  kpSet3DControl(0x4000);
  kpSetMaterialOverride(0x0F, 0x30);
  const float odd[4] = {1, 2, 3, 4};
  kpSetConstantMaterial(odd);
  kpInitVertexBuffer(buffer, 3413);
  EXPECT_EQ(kpVertexBuffer(), buffer);
  EXPECT_EQ(kpVertexBufferCount(), 3413);
  EXPECT_EQ(kpGet3DControl(), 0u);
  EXPECT_EQ(kpGetMaterialOverrideMask(), 0xFFFFFFFFu);
  EXPECT_EQ(kpGetMaterialOverrideValue(), 0u);
  const float* m = kpGetConstantMaterial();
  EXPECT_EQ(m[0], 255.0f);
  EXPECT_EQ(m[1], 0.0f);
  EXPECT_EQ(m[2], 0.0f);
  EXPECT_EQ(m[3], 0.0f);
}

}  // namespace
