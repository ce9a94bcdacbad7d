// The task system's calls into the world services (collision, spray targets, volumes, zone query,
// trails, camera zones, the shadow light, the timing marker), recorded in order with the task callbacks
// and the stage hooks: the resets before the exec walk and the checks after it only in a normal world,
// the area type alone in event-camera mode, trailResetAll on a mode change, and the camera-zone calls
// around the replay of a frozen frame. The services are wrapped at link time (tests/CMakeLists.txt);
// each wrapper notes the call and then makes it.
#include <string>
#include <vector>

#include "SRCGAME/framework/volume.h"
#include "task_fixture.h"

namespace {

bool g_recording = false;

void Note(const char* name) {
  if (g_recording) tasktest::Log().push_back(std::string("s:") + name);
}

}  // namespace

#define ZT_RECORDED(mangled, name)     \
  extern "C" void __real_##mangled();  \
  extern "C" void __wrap_##mangled() { \
    Note(name);                        \
    __real_##mangled();                \
  }

ZT_RECORDED(_Z13collisionInitv, "collisionInit")
ZT_RECORDED(_Z19collisionResetFramev, "collisionResetFrame")
ZT_RECORDED(_Z17collisionCheckAllv, "collisionCheckAll")
ZT_RECORDED(_Z16sprayTargetResetv, "sprayTargetReset")
ZT_RECORDED(_Z19sprayTargetCheckAllv, "sprayTargetCheckAll")
ZT_RECORDED(_Z18volumeTriggerResetv, "volumeTriggerReset")
ZT_RECORDED(_Z21volumeTriggerCheckAllv, "volumeTriggerCheckAll")
ZT_RECORDED(_Z17volumeObjectResetv, "volumeObjectReset")
ZT_RECORDED(_Z20volumeObjectCheckAllv, "volumeObjectCheckAll")
ZT_RECORDED(_Z14zoneQueryResetv, "zoneQueryReset")
ZT_RECORDED(_Z17zoneQueryCheckAllv, "zoneQueryCheckAll")
ZT_RECORDED(_Z9trailInitv, "trailInit")
ZT_RECORDED(_Z15trailFrameStartv, "trailFrameStart")
ZT_RECORDED(_Z13trailResetAllv, "trailResetAll")
ZT_RECORDED(_Z12trailDrawAllv, "trailDrawAll")
ZT_RECORDED(_Z12trailFreeAllv, "trailFreeAll")
ZT_RECORDED(_Z15cameraZoneResetv, "cameraZoneReset")
ZT_RECORDED(_Z17cameraZoneDisablev, "cameraZoneDisable")
ZT_RECORDED(_Z16cameraZoneUpdatev, "cameraZoneUpdate")
ZT_RECORDED(_Z9asmMarkerv, "asmMarker")

extern "C" void __real__Z16zbSetShadowLightPK6Point3f(const Vector3* light, float length);
extern "C" void __wrap__Z16zbSetShadowLightPK6Point3f(const Vector3* light, float length) {
  Note("zbSetShadowLight");
  __real__Z16zbSetShadowLightPK6Point3f(light, length);
}

namespace {

using tasktest::Log;
using tasktest::Make;
using Calls = std::vector<std::string>;

#define ZT_HOOK(field) taskHooks().field = [] { Log().push_back("h:" #field); }

class TaskServices : public tasktest::TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    ZT_HOOK(warpGateFrameReset);
    ZT_HOOK(warpGateMatchAll);
    ZT_HOOK(areaTypeReset);
    ZT_HOOK(areaTypeClearQuery);
    ZT_HOOK(areaTypeUpdate);
    ZT_HOOK(captionPanelExec);
    ZT_HOOK(captionPanelDraw);
    g_recording = true;
  }
  void TearDown() override {
    g_recording = false;
    TaskTest::TearDown();
  }
  // What one call made, and nothing else.
  template <typename F>
  Calls During(F f) {
    Log().clear();
    f();
    return Log();
  }
};

const Calls kResets = {"s:collisionResetFrame", "h:warpGateFrameReset", "s:sprayTargetReset",
                       "s:volumeTriggerReset",  "s:volumeObjectReset",  "s:zoneQueryReset"};
const Calls kChecks = {"s:collisionCheckAll",     "h:warpGateMatchAll",     "s:sprayTargetCheckAll",
                       "s:volumeTriggerCheckAll", "s:volumeObjectCheckAll", "s:zoneQueryCheckAll"};

Calls Join(std::initializer_list<Calls> parts) {
  Calls out;
  for (const Calls& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(TaskServices, NormalFrameOrder) {
  Make(10);
  const Calls exec = During(taskExecFrame);
  EXPECT_EQ(exec, Join({{"s:asmMarker"},
                        kResets,
                        {"h:areaTypeClearQuery", "h:captionPanelExec", "s:trailFrameStart", "x10"},
                        kChecks,
                        {"h:areaTypeUpdate"}}));
  // Without a camera task the default view sets the shadow light.
  const Calls display = During(taskDisplayFrame);
  EXPECT_EQ(display, (Calls{"s:cameraZoneDisable", "h:captionPanelDraw", "s:zbSetShadowLight", "s:asmMarker",
                            "s:cameraZoneUpdate", "d10", "s:asmMarker", "s:trailDrawAll", "s:asmMarker"}));
}

TEST_F(TaskServices, ModeGatingAndTrailResetOnModeChanges) {
  Make(10, nullptr, kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera);
  const Calls normal = Join({{"s:asmMarker"},
                             kResets,
                             {"h:areaTypeClearQuery", "h:captionPanelExec", "s:trailFrameStart", "x10"},
                             kChecks,
                             {"h:areaTypeUpdate"}});
  const Calls afterChange =
      Join({{"s:asmMarker"},
            kResets,
            {"h:areaTypeClearQuery", "h:captionPanelExec", "s:trailFrameStart", "s:trailResetAll", "x10"},
            kChecks,
            {"h:areaTypeUpdate"}});
  struct Step {
    const char* name;
    s32 TaskSystemState::*request;
    Calls exec;
  } steps[] = {
      {"pause", &TaskSystemState::pauseRequest, {"s:asmMarker", "h:captionPanelExec", "s:trailFrameStart", "x10"}},
      {"paused", nullptr, {"s:asmMarker", "h:captionPanelExec", "s:trailFrameStart", "x10"}},
      {"resume (no mode change)", &TaskSystemState::resumeRequest, normal},
      {"freeze",
       &TaskSystemState::freezeRequest,
       {"s:asmMarker", "h:captionPanelExec", "s:trailFrameStart", "s:trailResetAll", "x10"}},
      {"frozen", nullptr, {"s:asmMarker", "h:captionPanelExec", "s:trailFrameStart", "x10"}},
      {"thaw", &TaskSystemState::thawRequest, afterChange},
      {"event camera",
       &TaskSystemState::eventCameraRequest,
       {"s:asmMarker", "h:areaTypeClearQuery", "h:captionPanelExec", "s:trailFrameStart", "s:trailResetAll", "x10",
        "h:areaTypeUpdate"}},
      {"in event camera",
       nullptr,
       {"s:asmMarker", "h:areaTypeClearQuery", "h:captionPanelExec", "s:trailFrameStart", "x10", "h:areaTypeUpdate"}},
      {"event camera ends", &TaskSystemState::eventCameraEndRequest, afterChange},
      {"normal", nullptr, normal},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.request) taskSystem.*s.request = 1;
    EXPECT_EQ(During(taskExecFrame), s.exec);
    taskDisplayFrame();
  }
}

void DrawCameraEntry(DisplayEntry*) { Log().push_back("r:camera"); }
void DrawTaskEntry(DisplayEntry*) { Log().push_back("r:entry"); }

TEST_F(TaskServices, CameraZoneCallsAroundTheReplayOfAFrozenFrame) {
  Make(kTaskIdMainCamera);
  Make(10);
  tasktest::OnDisplay()[kTaskIdMainCamera] = [](TaskRecord* t) {
    taskAddDisplayEntry(t, DrawCameraEntry, nullptr, nullptr, sizeof(DisplayEntry));
  };
  tasktest::OnDisplay()[10] = [](TaskRecord* t) {
    taskAddDisplayEntry(t, DrawTaskEntry, nullptr, nullptr, sizeof(DisplayEntry));
  };
  for (int i = 0; i < 2; ++i) tasktest::Frame();
  taskSystem.freezeRequest = 1;
  taskSystem.replayIndex = 1;
  taskExecFrame();
  const Calls display = During(taskDisplayFrame);
  // Frozen: task 10 (without 0x10) is not drawn; the camera sets the view, then the recorded frame is
  // replayed with the zone lookup done again after its camera.
  EXPECT_EQ(display, (Calls{"s:cameraZoneDisable", "h:captionPanelDraw", "d1", "s:asmMarker", "s:cameraZoneUpdate",
                            "r:camera", "s:cameraZoneDisable", "s:cameraZoneUpdate", "r:entry", "s:asmMarker",
                            "s:trailDrawAll", "s:asmMarker"}));
  // A replay slot past the history draws no replay, and the zone lookup runs once.
  taskSystem.replayIndex = 90;
  EXPECT_EQ(During(taskDisplayFrame), (Calls{"s:cameraZoneDisable", "h:captionPanelDraw", "d1", "s:asmMarker",
                                             "s:cameraZoneUpdate", "s:asmMarker", "s:trailDrawAll", "s:asmMarker"}));
}

TEST_F(TaskServices, InitAndTearDown) {
  EXPECT_EQ(During(taskInit), (Calls{"s:collisionInit", "s:trailInit", "s:cameraZoneReset", "h:areaTypeReset"}));
  Make(10);
  tasktest::Frame();
  EXPECT_EQ(During(taskHistoryClear), Calls{"s:trailFreeAll"});
  EXPECT_EQ(During(taskDestroyAll), (Calls{"~10", "s:trailFreeAll", "s:collisionResetFrame"}));
}

// The real services behind the calls: a registration made in a task's exec is answered after the walk
// and read in the task's next exec; while paused nothing is reset or answered.
TEST_F(TaskServices, RegistrationsAreAnsweredAfterTheWalk) {
  static VolumeTrigger trigger{};
  trigger.volume = PlaneVolume{{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
                               {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};
  static const VolumeTriggerList list{&trigger, 1};
  static const VolumeTrigger* slot = nullptr;
  static std::vector<const VolumeTrigger*> seen;
  seen.clear();
  Make(10, nullptr, kTaskRunPaused);
  tasktest::OnExec()[10] = [](TaskRecord*) {
    seen.push_back(slot);
    const Point3 p{0.5f, 0.5f, 0.5f};
    volumeTriggerAddList(&list);
    volumeTriggerAddPoint(&p, &slot);
  };
  for (int i = 0; i < 2; ++i) tasktest::Frame();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], nullptr);
  EXPECT_EQ(seen[1], &trigger);
  taskSystem.pauseRequest = 1;
  tasktest::Frame();  // registers (clearing the slot), but no check runs
  tasktest::Frame();
  EXPECT_EQ(seen[3], nullptr);
  taskSystem.resumeRequest = 1;
  tasktest::Frame();
  tasktest::Frame();
  EXPECT_EQ(seen[5], &trigger);
}

}  // namespace
