/*
 * Checks which overlay each type number opens, and how the right stick turns the camera about a
 * target. Fake openers and hooks write their names to one shared log, g_calls, so a test can
 * compare both the calls and their order. The openers also copy what they were given into globals,
 * which the tests read once the call is over. Openers and hooks are installed for the whole
 * process, so the fixtures put empty ones back after each test. The orbit tests feed the stick
 * through g_x2 and g_y2 and run on a manual clock with a fixed frame length.
 */
#include "FRAMEWORK/overlay_bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FRAMEWORK/system.h"
#include "HOST/clock/clock.h"
#include "kit/reports.h"

namespace {

std::vector<std::string> g_calls;
OverlayHandler g_handler;
DlgBaseParams g_params;
std::u16string g_title;
std::vector<s32> g_ids;
int g_callbacks = 0;
s16 g_x2 = 0, g_y2 = 0;

void Callback(void*, s32, s32) { ++g_callbacks; }

// Fills in a fake for each opener the tests expect to be called. None of them calls the handler's
// callback, so g_callbacks would only rise if the bridge itself did.
OverlayOpeners AllOpeners() {
  OverlayOpeners o;
  o.clearOverlays = [] { g_calls.push_back("clearOverlays"); };
  o.mainMenu = [](const OverlayHandler& h) {
    g_handler = h;
    g_calls.push_back("mainMenu");
  };
  o.pauseMenu = [](const OverlayHandler& h, bool noMap, bool variant) {
    g_handler = h;
    // The flags become suffixes of the logged name, so type 2 reads "pauseMenu noMap" and type 3
    // "pauseMenu variant".
    g_calls.push_back(std::string("pauseMenu") + (noMap ? " noMap" : "") + (variant ? " variant" : ""));
  };
  o.options = [](const DlgBaseParams& p) {
    g_params = p;
    g_handler = p.handler;
    g_calls.push_back("options");
  };
  o.genericMenu = [](const OverlayHandler& h, const WideChar* title, const s32* ids, int count) {
    g_handler = h;
    g_title = title;
    // Copied into a vector, so the ids can be compared after the opener has returned.
    g_ids.assign(ids, ids + count);
    g_calls.push_back("genericMenu");
  };
  o.confirmExit = [](const OverlayHandler& h) {
    g_handler = h;
    g_calls.push_back("confirmExit");
  };
  return o;
}

// These write to the same log as the openers, which is how a test sees that the root is cleared
// before a menu opens and the frame rate mode switched after it.
OverlayBridgeHooks AllHooks() {
  OverlayBridgeHooks h;
  h.clearRoot = [] { g_calls.push_back("clearRoot"); };
  h.setThirtyFpsMode = [](bool on) { g_calls.push_back(on ? "30fps on" : "30fps off"); };
  h.readRightStick = [](s16* x, s16* y) {
    *x = g_x2;
    *y = g_y2;
    return true;
  };
  return h;
}

class OverlayBridge : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_ids.clear();
    g_title.clear();
    g_callbacks = 0;
    g_handler = OverlayHandler();
  }
  void TearDown() override {
    SetOverlayOpeners(OverlayOpeners());
    SetOverlayBridgeHooks(OverlayBridgeHooks());
  }
};

TEST_F(OverlayBridge, EachTypeOpensItsOverlay) {
  SetOverlayOpeners(AllOpeners());
  SetOverlayBridgeHooks(AllHooks());
  // Types 0 to 3 replace what is on screen: overlays and root are cleared before the menu opens.
  // Types 5, 6, 7 and 10 open without clearing, and type 9 clears the overlays but leaves the
  // root.
  const struct {
    s32 type;
    std::vector<std::string> calls;
  } cases[] = {
      {0, {"clearOverlays", "clearRoot", "mainMenu", "30fps on"}},
      {1, {"clearOverlays", "clearRoot", "pauseMenu"}},
      {2, {"clearOverlays", "clearRoot", "pauseMenu noMap"}},
      {3, {"clearOverlays", "clearRoot", "pauseMenu variant"}},
      {5, {"options"}},
      {6, {"genericMenu"}},
      {7, {"genericMenu"}},
      {9, {"clearOverlays"}},
      {10, {"confirmExit"}},
  };
  int user = 0;
  for (const auto& c : cases) {
    g_calls.clear();
    // Emptied for each case, so a handler left by the previous type cannot satisfy the checks
    // below.
    g_handler = OverlayHandler();
    OpenGameOverlay(c.type, &user, Callback);
    EXPECT_EQ(g_calls, c.calls) << c.type;
    // Type 9 opens nothing, so no opener receives a handler.
    if (c.type != 9) {
      EXPECT_EQ(g_handler.callback, &Callback) << c.type;
      EXPECT_EQ(g_handler.userData, &user) << c.type;
    }
  }
  EXPECT_EQ(g_callbacks, 0);
  EXPECT_TRUE(kit::RecordedReports().unimplemented.empty());
}

TEST_F(OverlayBridge, OptionsAndMenusGetTheirParameters) {
  SetOverlayOpeners(AllOpeners());
  OpenGameOverlay(5, nullptr, Callback);
  EXPECT_EQ(g_params.flag0, 0);
  EXPECT_EQ(g_params.flag1, 1);
  EXPECT_FLOAT_EQ(g_params.fadeTime, 0.5f);
  OpenGameOverlay(6, nullptr, Callback);
  EXPECT_EQ(g_title, u"Steam");
  EXPECT_EQ(g_ids, (std::vector<s32>{0, 1}));
  OpenGameOverlay(7, nullptr, Callback);
  EXPECT_EQ(g_title, std::u16string(GetApplication()->GetString(188)));
  EXPECT_EQ(g_ids, (std::vector<s32>{2, 3, 4, 7}));
}

TEST_F(OverlayBridge, TypesWithNothingToOpenReportTheirNumber) {
  // Only the hooks are installed here. With no opener to call, a clear or a frame rate switch
  // would still show up in g_calls.
  SetOverlayBridgeHooks(AllHooks());
  for (s32 type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}) {
    OpenGameOverlay(type, nullptr, Callback);
    EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("OpenGameOverlay(" + std::to_string(type) + ")")) << type;
  }
  // Nothing was cleared or switched for an overlay that did not open.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(g_callbacks, 0);
  SetOverlayOpeners(AllOpeners());
  // The loop above already reported type 4, and that old report would satisfy the next check. Type
  // 4 is reported even with all the openers in place.
  kit::RecordedReports().Clear();
  OpenGameOverlay(4, nullptr, Callback);
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("OpenGameOverlay(4)"));
  EXPECT_TRUE(g_calls.empty());
}

TEST(DialogParams, Defaults) {
  const DlgBaseParams p;
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_EQ(p.fadeTime, 0.5f);
  EXPECT_EQ(p.handler.callback, nullptr);
  EXPECT_EQ(p.handler.userData, nullptr);
  EXPECT_EQ(p.image, nullptr);
  EXPECT_EQ(p.font, nullptr);
  EXPECT_EQ(p.covered, nullptr);
  EXPECT_EQ(p.word, 1);
  // Opening the options through type 5 passes flag0 as 0, so there it differs from this default.
  EXPECT_EQ(p.flag0, 1);
  EXPECT_EQ(p.flag1, 1);
}

class Orbit : public testing::Test {
 protected:
  void SetUp() override {
    previous = host::SetClock(&clock);
    ResetFrameClock();
    // Fetched before the advance, so that the 0.1 s lies between this reading and the Update.
    GetFrameClock();
    clock.Advance(100000);  // frames of 0.1 s
    GetFrameClock()->Update();
    SetOverlayBridgeHooks(AllHooks());
  }
  void TearDown() override {
    SetOverlayBridgeHooks(OverlayBridgeHooks());
    host::SetClock(previous);
    ResetFrameClock();
  }
  host::ManualClock clock;
  host::Clock* previous = nullptr;
};

double Distance(const float* a, const float* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(Orbit, AStillStickLeavesTheCamera) {
  g_x2 = g_y2 = 0;
  float pos[3] = {10, 5, 0};
  const float target[3] = {0, 0, 0};
  EXPECT_EQ(OrbitCameraWithStick(pos, target), 0);
  EXPECT_EQ(pos[0], 10.0f);
  // Without the hook there is no stick to read, so the orbit returns 0 although g_x2 is now 100.
  SetOverlayBridgeHooks(OverlayBridgeHooks());
  g_x2 = 100;
  EXPECT_EQ(OrbitCameraWithStick(pos, target), 0);
}

TEST_F(Orbit, TheStickTurnsAboutTheTargetAtItsDistance) {
  const float target[3] = {1, 2, 3};
  // Camera level with the target on the -x side: yaw 0, pitch pi/2.
  float right[3] = {-9, 2, 3};
  float left[3] = {-9, 2, 3};
  g_x2 = 255;
  g_y2 = 0;
  // A stick value of 255 held for the 0.1 s frame turns the camera 0.5 rad. From (-9, 2, 3) it
  // ends near (-7.78, 2, -1.79), still 10 from the target.
  ASSERT_EQ(OrbitCameraWithStick(right, target), 1);
  g_x2 = -255;
  ASSERT_EQ(OrbitCameraWithStick(left, target), 1);
  EXPECT_NEAR(Distance(right, target), 10.0, 1e-4);
  // yaw += 0.5 rad: position = target - 10 (cos 0.5, 0, sin 0.5).
  EXPECT_NEAR(right[0], 1 - 10 * std::cos(0.5), 1e-4);
  EXPECT_NEAR(right[2], 3 - 10 * std::sin(0.5), 1e-4);
  // The other stick direction turns the other way.
  EXPECT_NEAR(left[2] - 3, -(right[2] - 3), 1e-4);
  EXPECT_NEAR(left[1], 2.0, 1e-4);
}

TEST_F(Orbit, ThePitchStaysBetweenOneAndTwoRadians) {
  const float target[3] = {0, 0, 0};
  float pos[3] = {-10, 0, 0};
  g_x2 = 0;
  for (s16 y : {s16(32767), s16(-32768)}) {
    g_y2 = y;
    // Five frames are enough to run into the limit. The second direction starts where the first
    // one stopped, so it crosses the whole range from 2.0 down to 1.0.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(OrbitCameraWithStick(pos, target), 1);
    // The pitch is the angle between the up axis and the line from camera to target. At 2.0 the
    // camera stands about 4.2 above the target, at 1.0 about 5.4 below it.
    const double pitch = std::acos((target[1] - pos[1]) / Distance(pos, target));
    EXPECT_NEAR(pitch, y > 0 ? 2.0 : 1.0, 1e-4);
    EXPECT_NEAR(Distance(pos, target), 10.0, 1e-3);
  }
}

// At distance zero there is no direction to turn from, and dividing by that distance would give
// NaN. The orbit returns 0 even with the stick pushed.
TEST_F(Orbit, ACameraOnItsTargetIsLeftAlone) {
  g_x2 = 200;
  float pos[3] = {1, 1, 1};
  const float target[3] = {1, 1, 1};
  EXPECT_EQ(OrbitCameraWithStick(pos, target), 0);
  EXPECT_FALSE(std::isnan(pos[0]));
}

}  // namespace
