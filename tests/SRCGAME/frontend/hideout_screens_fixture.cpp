/*
 * Resets the tasks and the save state for each test, brings up a controller with no screen
 * showing, and starts a requested screen through it. The link-time wrappers add to the one record
 * behind Calls(), and apart from the preloads they pass the call on. Restart must run before Open,
 * because the controller is created on the flow task made there.
 */
#include "hideout_screens_fixture.h"

#include <algorithm>

#include "FRAMEWORK/overlay_bridge.h"
#include "SRCGAME/framework/soundEffect.h"

namespace fetest {

ScreenCalls& Calls() {
  static ScreenCalls c;
  return c;
}

std::vector<s32> ScreenCalls::MenuSounds() const {
  std::vector<s32> out;
  for (const SoundCall& s : sounds)
    if (s.type == 1) out.push_back(s.number);
  return out;
}

int ScreenCalls::Count(const SoundCall& c) const {
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), c));
}

namespace {
// A task without an exec ends, so this empty one keeps the flow task alive.
void FlowIdle(TaskRecord*) {}
}  // namespace

void HideoutScreenTest::SetUp() {
  FrontEndTest::SetUp();
  Restart();
}

void HideoutScreenTest::Restart() {
  taskDestroyAll();
  taskInit();
  padState = PadState{};
  // Clears the installed 64 KB; block_ itself is untouched, and Open installs it again.
  std::memset(ImagePtr(kHideoutDataAddress), 0, 0x10000);
  saveRecord() = saveRecordInitialImage();
  std::memset(hideoutNoticeShown, 0, sizeof hideoutNoticeShown);
  hideoutLastScreen = 2;
  // Follows taskDestroyAll, so calls made while the old tasks go down are dropped too.
  Calls() = ScreenCalls{};
  flow_ = taskCreate(nullptr, FlowIdle, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), 6, 0);
  ASSERT_NE(flow_, nullptr);
  flowSetExitCode(-1);
}

HideoutMenuRecord* HideoutScreenTest::Controller() {
  if (HideoutMenuRecord* m = hideoutMenu()) return m;
  hideoutMenuCreate(flow_);
  HideoutMenuRecord* m = hideoutMenu();
  // Past the start screen, with nothing shown: the next request starts its screen at once.
  m->currentScreen = 13;
  // Equal to currentScreen, so no switch is pending, and 13 has no screen task to wait for.
  m->nextScreen = 13;
  return m;
}

void HideoutScreenTest::Open(s32 screen, s32 selectMode) {
  block_.Install();
  HideoutMenuRecord* m = Controller();
  // Set before the frame that starts the screen, so the screen can see it from its start.
  m->selectMode = selectMode;
  hideoutSetNext(screen);
  Frame();
}

}  // namespace fetest

// ---- The calls of the screens, wrapped at link time.

extern "C" SoundEffectTaskRecord* __real__Z15soundPlayEffectiP10TaskRecordiiii(s32, TaskRecord*, s32, s32, s32, s32);
// The name holds the mangled parameter list, so a changed signature needs new names here and in
// the __real_ declaration.
extern "C" SoundEffectTaskRecord* __wrap__Z15soundPlayEffectiP10TaskRecordiiii(s32 type, TaskRecord* parent, s32 u,
                                                                               s32 kind, s32 number, s32 value) {
  fetest::Calls().sounds.push_back({type, kind, number});
  return __real__Z15soundPlayEffectiP10TaskRecordiiii(type, parent, u, kind, number, value);
}

extern "C" void __real__Z15OpenGameOverlayiPvPFvS_iiE(s32, void*, OverlayCallback);
extern "C" void __wrap__Z15OpenGameOverlayiPvPFvS_iiE(s32 type, void* user, OverlayCallback callback) {
  // Recorded before the call, since an opener may run the callback at once and what that triggers
  // belongs later in the record.
  fetest::Calls().overlays.push_back(type);
  __real__Z15OpenGameOverlayiPvPFvS_iiE(type, user, callback);
}

extern "C" bool __real__Z17UnlockAchievementi(int n);
extern "C" bool __wrap__Z17UnlockAchievementi(int n) {
  fetest::Calls().achievements.push_back(n);
  return __real__Z17UnlockAchievementi(n);
}

extern "C" void __real__Z16DestroyStatusBarv();
extern "C" void __wrap__Z16DestroyStatusBarv() {
  ++fetest::Calls().statusBarCloses;
  __real__Z16DestroyStatusBarv();
}

// The preloads only count: their loads have no files here.
extern "C" void __wrap__Z19missionPreloadStartv() { ++fetest::Calls().missionPreloads; }
extern "C" void __wrap__Z20missionPreloadCancelv() { ++fetest::Calls().missionPreloadCancels; }
extern "C" void __wrap__Z21stageDataPreloadStartv() { ++fetest::Calls().stagePreloads; }

extern "C" s32 __real__Z19saveCatalogueRescani(s32);
extern "C" s32 __wrap__Z19saveCatalogueRescani(s32 device) {
  fetest::Calls().rescans.push_back(device);
  return __real__Z19saveCatalogueRescani(device);
}

struct ObjectNode;
struct ZbMotion;
extern "C" s32 __real__Z12zbDrawMotionP10ObjectNodePK8ZbMotionfi(ObjectNode*, const ZbMotion*, float, s32);
extern "C" s32 __wrap__Z12zbDrawMotionP10ObjectNodePK8ZbMotionfi(ObjectNode* root, const ZbMotion* motion, float frame,
                                                                 s32 mode) {
  // Only the root's address and the mode are kept; one tree drawn in two modes gives two entries.
  fetest::Calls().posed.push_back({root, mode});
  return __real__Z12zbDrawMotionP10ObjectNodePK8ZbMotionfi(root, motion, frame, mode);
}
