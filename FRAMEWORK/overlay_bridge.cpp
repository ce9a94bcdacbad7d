/*
 * Routes the game's requests for menus and dialogs to functions that the menus install, and turns
 * the game's camera by the right stick. Two replaceable tables hold all the links: the openers,
 * empty until the menus fill them, and the hooks into the video object and the pad.
 * OpenGameOverlay packs the callback and its user data into a handler and passes it to the opener
 * of the requested type. An empty slot is tolerated throughout: an overlay request is then
 * reported, and the status bar calls do nothing.
 */
#include "FRAMEWORK/overlay_bridge.h"

#include "BRANKEL/pdPad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "HOST/base/report.h"

namespace {

OverlayOpeners g_openers;
// The video object's part by default; tests install their own.
OverlayBridgeHooks DefaultHooks() {
  // readRightStick stays null here, which makes OrbitCameraWithStick read the pad record itself.
  OverlayBridgeHooks h;
  // The video object is looked up when the hook runs, not while the globals are being initialised.
  h.clearRoot = [] { GetVideo()->ClearRoot(); };
  h.setThirtyFpsMode = [](bool on) { GetVideo()->SetThirtyFpsMode(on); };
  return h;
}

OverlayBridgeHooks g_hooks = DefaultHooks();

constexpr u32 kExtrasTitleId = 188;
// The lengths of both option lists are repeated as literal counts in OpenGameOverlay and must
// change with them.
constexpr s32 kStoreOptions[] = {0, 1};
constexpr s32 kExtrasOptions[] = {2, 3, 4, 7};
// Radians per unit of frame delta at a reading of 255: a reading of 51 with a delta of 0.02 turns
// 0.2 * 0.02 * 5 = 0.02.
constexpr double kStickTurnRate = 5.0;
// Pitch is measured from the +y axis, so about 1.571 is level. The limits keep the camera off the
// poles, where yaw would have no effect.
constexpr double kMinPitch = 1.0;
constexpr double kMaxPitch = 2.0;

void ReportNothingToOpen(s32 type) {
  char name[48];
  std::snprintf(name, sizeof name, "OpenGameOverlay(%d)", static_cast<int>(type));
  LogUnimplemented(name);
}

// Main and pause menus replace everything on screen.
void ClearScreen() {
  if (g_openers.clearOverlays) g_openers.clearOverlays();
  if (g_hooks.clearRoot) g_hooks.clearRoot();
}

}  // namespace

DlgBaseParams::DlgBaseParams()
    : x(0.0f),
      y(0.0f),
      fadeTime(0.5f),
      handler(),
      image(nullptr),
      font(nullptr),
      covered(nullptr),
      word(1),
      flag0(1),
      flag1(1) {}

void SetOverlayOpeners(const OverlayOpeners& openers) { g_openers = openers; }

// Replaces the whole table: a hook left null drops the default too, and its step is skipped.
void SetOverlayBridgeHooks(const OverlayBridgeHooks& hooks) { g_hooks = hooks; }

// Has to name the same slot for each type as OpenGameOverlay does, or a waiting screen would
// misjudge whether an answer can come.
bool GameOverlayHasOpener(s32 type) {
  switch (type) {
    case kOverlayMainMenu: return g_openers.mainMenu != nullptr;
    case kOverlayPauseMenu:
    case kOverlayPauseMenuNoMap:
    case kOverlayPauseMenuVariant: return g_openers.pauseMenu != nullptr;
    case kOverlayOptions: return g_openers.options != nullptr;
    case kOverlayStoreMenu:
    case kOverlayExtrasMenu: return g_openers.genericMenu != nullptr;
    case kOverlayCloseAll: return g_openers.clearOverlays != nullptr;
    case kOverlayConfirmExit: return g_openers.confirmExit != nullptr;
    default: return false;
  }
}

void OpenGameOverlay(s32 type, void* userData, OverlayCallback callback) {
  OverlayHandler handler;
  handler.callback = callback;
  handler.userData = userData;
  switch (type) {
    case kOverlayMainMenu:
      // Tested before ClearScreen, so a request that cannot be served leaves the screen as it was.
      if (!g_openers.mainMenu) break;
      ClearScreen();
      g_openers.mainMenu(handler);
      if (g_hooks.setThirtyFpsMode) g_hooks.setThirtyFpsMode(true);
      return;
    case kOverlayPauseMenu:
    case kOverlayPauseMenuNoMap:
    case kOverlayPauseMenuVariant:
      if (!g_openers.pauseMenu) break;
      ClearScreen();
      g_openers.pauseMenu(handler, type == kOverlayPauseMenuNoMap, type == kOverlayPauseMenuVariant);
      return;
    case kOverlayOptions: {
      if (!g_openers.options) break;
      DlgBaseParams params;
      params.handler = handler;
      params.flag0 = 0;
      params.flag1 = 1;
      g_openers.options(params);
      return;
    }
    case kOverlayStoreMenu:
      if (!g_openers.genericMenu) break;
      g_openers.genericMenu(handler, GetStoreName(), kStoreOptions, 2);
      return;
    case kOverlayExtrasMenu:
      if (!g_openers.genericMenu) break;
      g_openers.genericMenu(handler, GetApplication()->GetString(kExtrasTitleId), kExtrasOptions, 4);
      return;
    case kOverlayCloseAll:
      if (!g_openers.clearOverlays) break;
      g_openers.clearOverlays();
      return;
    case kOverlayConfirmExit:
      if (!g_openers.confirmExit) break;
      g_openers.confirmExit(handler);
      return;
    default: break;
  }
  ReportNothingToOpen(type);
}

void CreateStatusBar(s32 confirmHint, s32 backHint) {
  if (g_openers.createStatusBar) g_openers.createStatusBar(confirmHint, backHint);
}

void DestroyStatusBar() {
  if (g_openers.destroyStatusBar) g_openers.destroyStatusBar();
}

s32 TakeScreenButtonClick() { return g_openers.takeScreenButtonClick ? g_openers.takeScreenButtonClick() : 0; }

int OrbitCameraWithStick(float position[3], const float target[3]) {
  if (!position || !target) return 0;
  s16 x2 = 0, y2 = 0;
  if (g_hooks.readRightStick) {
    if (!g_hooks.readRightStick(&x2, &y2)) return 0;
  } else {
    const PadRecord* pad = pdReadPad();
    if (!pad) return 0;
    x2 = pad->x2;
    y2 = pad->y2;
  }
  const double delta = GetFrameClock()->delta;
  const double yawStep = x2 / 255.0 * delta * kStickTurnRate;
  const double pitchStep = y2 / 255.0 * delta * kStickTurnRate;
  // A centred stick must leave here, because the pitch clamp below could otherwise move a camera
  // that starts outside the limits.
  if (yawStep == 0.0 && pitchStep == 0.0) return 0;
  const double dx = target[0] - position[0];
  const double dy = target[1] - position[1];
  const double dz = target[2] - position[2];
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A camera on its target has no direction to turn.
  if (distance <= 0.0) return 0;
  double yaw = std::atan2(dz, dx);
  // Rounding can push the ratio just past 1, where acos gives NaN.
  double pitch = std::acos(std::clamp(dy / distance, -1.0, 1.0));
  pitch = std::clamp(pitch + pitchStep, kMinPitch, kMaxPitch);
  yaw += yawStep;
  // The angles point from camera to target, hence the subtraction. From (0, 0, -10) about the
  // origin, a pitch step of 0.1 gives pitch 1.671 and moves the camera to about (0, 1.0, -9.95),
  // still 10 away.
  position[0] = static_cast<float>(target[0] - std::cos(yaw) * std::sin(pitch) * distance);
  position[1] = static_cast<float>(target[1] - std::cos(pitch) * distance);
  position[2] = static_cast<float>(target[2] - std::sin(yaw) * std::sin(pitch) * distance);
  return 1;
}
