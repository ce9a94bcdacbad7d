/*
 * Gathers keyboard, mouse and two kinds of controller into one table of logical inputs and one of
 * axes. Each Poll first moves the current state into the previous one and clears it, then lets the
 * sources add to it in turn: XInput, keyboard, mouse, and the DirectInput controller when XInput
 * gave no answer. Pressed inputs add up across the sources, while a later source overwrites an
 * axis. The static queries read the object registered in g_input and return zero or false without
 * one. Init has to run before Poll can see the DirectInput devices.
 */
#include "FRAMEWORK/input_devices.h"

#include <cstddef>
#include <cstdio>
#include <vector>

#include "FRAMEWORK/steam_wrapper.h"
#include "HOST/base/report.h"
#include "HOST/files/files.h"
#include "HOST/input/dinput.h"
#include "HOST/input/xinput.h"

// kControllerObjects names byte offsets into this struct, so a moved or resized field would make
// the device data land in the wrong place; these checks stop the build instead.
static_assert(sizeof(InputDevices::ControllerState) == 32, "game-controller data format");
static_assert(offsetof(InputDevices::ControllerState, pov) == 16, "hat offset");
static_assert(offsetof(InputDevices::ControllerState, buttons) == 20, "button offset");

namespace {

InputDevices* g_input = nullptr;

constexpr host::DiObjectFormat kControllerObjects[] = {
    {host::DiObjectKind::kXAxis, 0, true},   {host::DiObjectKind::kYAxis, 4, true},
    {host::DiObjectKind::kXAxis, 8, true},   {host::DiObjectKind::kYAxis, 12, true},
    {host::DiObjectKind::kPov, 16, true},    {host::DiObjectKind::kButton, 20, true},
    {host::DiObjectKind::kButton, 21, true}, {host::DiObjectKind::kButton, 22, true},
    {host::DiObjectKind::kButton, 23, true}, {host::DiObjectKind::kButton, 24, true},
    {host::DiObjectKind::kButton, 25, true}, {host::DiObjectKind::kButton, 26, true},
    {host::DiObjectKind::kButton, 27, true}, {host::DiObjectKind::kButton, 28, true},
    {host::DiObjectKind::kButton, 29, true}, {host::DiObjectKind::kButton, 30, true},
};
constexpr host::DiDataFormat kControllerFormat = {sizeof(InputDevices::ControllerState), kControllerObjects,
                                                  sizeof kControllerObjects / sizeof kControllerObjects[0]};

// After a game controller could not be set up, the next try waits this many polls.
constexpr u32 kControllerRetryPolls = 120;

s16 ClampAxis(s64 v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<s16>(v);
}

bool ValidInput(int n) { return ZT_CHECK(n >= 0 && n < InputDevices::kInputCount); }

}  // namespace

InputDevices::InputDevices() {
  ResetState();
  // The first object made becomes the one the static queries read; a later one does not replace
  // it.
  if (!g_input) g_input = this;
}

InputDevices::~InputDevices() {
  Release();
  if (g_input == this) g_input = nullptr;
}

InputDevices* InputDevices::Get() { return g_input; }

// Puts back the default keys and forgets held inputs and axes. The window flag and the controller
// retry counter keep their values.
void InputDevices::ResetState() {
  for (int i = 0; i < kInputCount; ++i) inputs[i] = {kDefaultKeys[i], 0, 0};
  for (int i = 0; i < kAxisCount; ++i) axes[i] = axesLast[i] = 0;
  for (u8& d : directionHeld) d = 0;
  xinputAnswered = 0;
}

const InputDevices::LogicalInput& InputDevices::GetInput(int n) const {
  // A static record, so the reference handed out for a bad index stays valid after the return.
  static const LogicalInput kNone = {0, 0, 0};
  return ValidInput(n) ? inputs[n] : kNone;
}

void InputDevices::Init() {
  // Dropping the earlier devices first lets Init be called again. Each device is set up on its
  // own, so a missing mouse does not cost the keyboard.
  Release();
  ResetState();
  if (host::DiSucceeded(host::DirectInput8Create(host::kDirectInputVersion, &directInput))) {
    SetUpGameController();

    if (host::DiSucceeded(directInput->CreateDevice({host::DiDeviceKind::kKeyboard, 0, "", "keyboard"}, &keyboard))) {
      keyboard->SetCooperativeLevel(host::kDiCoopNonExclusive | host::kDiCoopForeground);
      keyboard->SetDataFormat(host::kDiKeyboardFormat);
      keyboard->Acquire();
    }
    if (host::DiSucceeded(directInput->CreateDevice({host::DiDeviceKind::kMouse, 0, "", "mouse"}, &mouse))) {
      mouse->SetCooperativeLevel(host::kDiCoopExclusive | host::kDiCoopForeground);
      mouse->SetDataFormat(host::kDiMouseFormat);
      mouse->Acquire();
    }
  }
  // Must follow ResetState, which would overwrite the loaded keys with the defaults. It runs even
  // when DirectInput could not be created.
  LoadMapping();
}

// Takes the first controller found. The device is built in a local pointer and moved to
// gameController at the end, so one whose set-up failed halfway is not polled.
void InputDevices::SetUpGameController() {
  gameController.reset();
  gameControllerButtons = 0;
  std::vector<host::DiDeviceInstance> found;
  if (!directInput || !host::DiSucceeded(directInput->EnumGameControllers(&found)) || found.empty()) return;
  std::unique_ptr<host::DirectInputDevice> device;
  if (!host::DiSucceeded(directInput->CreateDevice(found.front(), &device)) ||
      !host::DiSucceeded(device->SetCooperativeLevel(host::kDiCoopExclusive | host::kDiCoopBackground)) ||
      !host::DiSucceeded(device->SetDataFormat(kControllerFormat))) {
    gameControllerRetry = kControllerRetryPolls;
    return;
  }
  host::DiCapabilities caps{};
  if (host::DiSucceeded(device->GetCapabilities(&caps))) {
    // The thresholds and the centre of 32767 in PollGameController rely on this 0 to 65535 range.
    for (u32 axis = 0; axis < caps.axes; ++axis) device->SetAxisRange(static_cast<int>(axis), 0, 65535);
    // If the capabilities cannot be read the count stays 0, and PollGameController then reads the
    // hat and axes but no buttons.
    gameControllerButtons = caps.buttons;
  }
  device->Acquire();
  gameController = std::move(device);
}

// Replaces default keys with those stored in setup.dat: bytes 13 to 24 hold twelve keys and byte
// 26 the one for kBack. Without the file the defaults stand, and with 25 or 26 bytes just the
// twelve are taken.
void InputDevices::LoadMapping() {
  const char* path = GetSteamWrapper()->UserDataPath("setup.dat");
  FILE* f = host::OpenFile(path, "rb");
  if (!f) return;
  u8 bytes[27] = {};
  const size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  // A key block cut short keeps every one of its twelve defaults.
  if (got >= 25) {
    for (int i = 0; i < 12; ++i) inputs[kSetupKeyInputs[i]].key = bytes[13 + i];
  }
  if (got >= 27) inputs[kBack].key = bytes[26];
}

void InputDevices::Release() {
  gameController.reset();
  keyboard.reset();
  mouse.reset();
  // The devices are let go before the DirectInput object that created them.
  directInput.reset();
  gameControllerButtons = 0;
}

// Meant to run once per frame: a second call would copy down into downLast and hide a press that
// WasPressed had not yet reported.
void InputDevices::Poll() {
  for (LogicalInput& in : inputs) {
    in.downLast = in.down;
    in.down = 0;
  }
  for (int i = 0; i < kAxisCount; ++i) {
    axesLast[i] = axes[i];
    axes[i] = 0;
  }
  PollXInput();
  if (!directInput) return;
  PollKeyboard();
  PollMouse();
  if (!xinputAnswered) PollGameController();
}

void InputDevices::PollXInput() {
  host::XInputState state{};
  // The answer also decides whether PollGameController runs, so a pad visible through both
  // interfaces is not read twice.
  xinputAnswered = host::XInputGetState(0, &state) == host::kXInputSuccess;
  if (!xinputAnswered) return;
  const host::XInputGamepad& g = state.gamepad;
  static constexpr struct {
    u16 bit;
    int input;
  } kButtons[] = {
      {host::kXInputDpadUp, kPadUp},
      {host::kXInputDpadDown, kPadDown},
      {host::kXInputDpadLeft, kPadLeft},
      {host::kXInputDpadRight, kPadRight},
      {host::kXInputA, kConfirm},
      {host::kXInputB, kBack},
      {host::kXInputX, kButtonX},
      {host::kXInputY, kButtonY},
      {host::kXInputStart, kStart},
      {host::kXInputBack, kSelect},
      {host::kXInputLeftShoulder, kLeftShoulder},
      {host::kXInputRightShoulder, kRightShoulder},
  };
  for (const auto& b : kButtons) {
    if (g.buttons & b.bit) Set(b.input);
  }
  if (g.leftTrigger > host::kXInputTriggerThreshold) Set(kLeftTrigger);
  if (g.rightTrigger > host::kXInputTriggerThreshold) Set(kRightTrigger);
  // A stick is centred while both its components lie inside the dead zone.
  auto outside = [](s16 x, s16 y, s16 zone) { return x <= -zone || x >= zone || y <= -zone || y >= zone; };
  if (outside(g.thumbLX, g.thumbLY, host::kXInputLeftThumbDeadZone)) {
    // XInput counts up as positive, the axes here count it as negative. Full up gives -(32767 /
    // 256) - 1 = -128 and full down -(-32768 / 256) - 1 = 127, the same span as the horizontal
    // axis.
    axes[kLeftVertical] = static_cast<s16>(-(g.thumbLY / 256) - 1);
    axes[kLeftHorizontal] = static_cast<s16>(g.thumbLX / 256);
  }
  if (outside(g.thumbRX, g.thumbRY, host::kXInputRightThumbDeadZone)) {
    axes[kRightVertical] = static_cast<s16>(-(g.thumbRY / 256) - 1);
    axes[kRightHorizontal] = static_cast<s16>(g.thumbRX / 256);
  }
}

void InputDevices::PollKeyboard() {
  if (keyboard) {
    if (windowActive) {
      // Acquired anew on each poll, because a foreground device is lost when the window loses the
      // focus.
      keyboard->Acquire();
      u8 keys[256] = {};
      if (host::DiSucceeded(keyboard->GetDeviceState(sizeof keys, keys))) {
        for (LogicalInput& in : inputs) {
          // DirectInput sets the high bit of a held key's byte. The range test keeps a key number
          // of 256 or more from reading past the array.
          if (in.key < 256 && (keys[in.key] & 0x80)) in.down = 1;
        }
      }
    } else {
      keyboard->Unacquire();
    }
  }
  // The stick inputs only ever come from keys; a later one wins over an earlier one.
  static constexpr struct {
    int input;
    int axis;
    s16 value;
  } kKeyAxes[] = {
      {kLeftStickUp, kLeftVertical, -128},       {kLeftStickDown, kLeftVertical, 127},
      {kLeftStickLeft, kLeftHorizontal, -128},   {kLeftStickRight, kLeftHorizontal, 127},
      {kRightStickUp, kRightVertical, -128},     {kRightStickDown, kRightVertical, 127},
      {kRightStickLeft, kRightHorizontal, -128}, {kRightStickRight, kRightHorizontal, 127},
  };
  // Full deflection from a key replaces what an XInput stick left in the same axis during this
  // poll.
  for (const auto& k : kKeyAxes) {
    if (inputs[k.input].down) axes[k.axis] = k.value;
  }
}

void InputDevices::PollMouse() {
  if (!mouse) return;
  if (!windowActive) {
    mouse->Unacquire();
    return;
  }
  mouse->Acquire();
  host::DiMouseState m{};
  if (!host::DiSucceeded(mouse->GetDeviceState(sizeof m, &m))) return;
  // Mouse movement drives the right stick's axes, and without movement their values stay. A move
  // of 100 gives 200, so these axes can go beyond the stick's -128 to 127. The product is formed
  // in 64 bits so it cannot overflow before the clamp.
  if (m.x != 0) axes[kRightHorizontal] = ClampAxis(2 * static_cast<s64>(m.x));
  if (m.y != 0) axes[kRightVertical] = ClampAxis(2 * static_cast<s64>(m.y));
  if (m.buttons[0] & 0x80) Set(kConfirm);
  if (m.buttons[1] & 0x80) Set(kRightTrigger);
  if (m.buttons[2] & 0x80) Set(kLeftTrigger);
}

void InputDevices::PollGameController() {
  if (!gameController) {
    // Plugged in after start-up (or in again after an unplug).
    if (gameControllerRetry > 0) {
      // The counter uses up one poll per step, so enumeration and device creation are not repeated
      // on each frame after a failure.
      --gameControllerRetry;
      return;
    }
    SetUpGameController();
    if (!gameController) return;
  }
  if (!windowActive) {
    gameController->Unacquire();
    return;
  }
  const s32 acquired = gameController->Acquire();
  if (acquired == host::kDiErrUnplugged) {
    // Dropping the device sends the following polls back to the set-up branch above, which picks
    // it up once it is plugged in again.
    gameController.reset();
    gameControllerButtons = 0;
    return;
  }
  gameController->Poll();
  ControllerState s{};
  if (!host::DiSucceeded(gameController->GetDeviceState(sizeof s, &s))) return;
  // The hat reports hundredths of a degree clockwise from up: 4500 is 45 degrees, up and right
  // together.
  switch (s.pov) {
    case 0: Set(kPadUp); break;
    case 4500: Set(kPadUp), Set(kPadRight); break;
    case 9000: Set(kPadRight); break;
    case 13500: Set(kPadDown), Set(kPadRight); break;
    case 18000: Set(kPadDown); break;
    case 22500: Set(kPadDown), Set(kPadLeft); break;
    case 27000: Set(kPadLeft); break;
    case 31500: Set(kPadUp), Set(kPadLeft); break;
    default: break;  // centred, or between the eight directions
  }
  static constexpr int kButtonInputs[8] = {kConfirm,     kBack,         kButtonX, kButtonY,
                                           kLeftTrigger, kRightTrigger, kSelect,  kStart};
  // Bounded by the mapping table and by the number of buttons the device reported; further buttons
  // are ignored.
  for (u32 b = 0; b < 8 && b < gameControllerButtons; ++b) {
    if (s.buttons[b] & 0x80) Set(kButtonInputs[b]);
  }
  // Values from 0x4000 to 0xC000 count as centred, tested for each axis by itself, unlike the
  // XInput sticks. At 65535 the result is 32768 / 256 - 1 = 127.
  if (s.y < 0x4000 || s.y > 0xC000) axes[kLeftVertical] = ClampAxis((s.y - 32767) / 256 - 1);
  if (s.x < 0x4000 || s.x > 0xC000) axes[kLeftHorizontal] = ClampAxis((s.x - 32767) / 256 - 1);
}

s16 InputDevices::GetAxis(int, int n) {
  if (!ZT_CHECK(n >= 0 && n < kAxisCount) || !g_input) return 0;
  return g_input->axes[n];
}

bool InputDevices::IsDown(int, int n) {
  if (!ValidInput(n) || !g_input) return false;
  return g_input->inputs[n].down != 0;
}

bool InputDevices::WasPressed(int, int n) {
  if (!ValidInput(n) || !g_input) return false;
  LogicalInput& in = g_input->inputs[n];
  if (!in.down || in.downLast) return false;
  // Uses up the press: a second call before the next Poll returns false, so one press triggers one
  // action even when several callers ask.
  in.downLast = 1;
  return true;
}

// Treats the pad direction and the left stick past half way as one held state. directionHeld
// changes only here, so a press is measured from one call to the next and not from poll to poll;
// going from stick to pad without letting go gives no new press.
bool InputDevices::WasDirectionPressed(int, int n) {
  if (!ZT_CHECK(n >= 0 && n < 4) || !g_input) return false;
  const s16 vertical = g_input->axes[kLeftVertical], horizontal = g_input->axes[kLeftHorizontal];
  bool stick = false;
  switch (n) {
    case 0: stick = vertical < -64; break;
    case 1: stick = vertical > 64; break;
    case 2: stick = horizontal < -64; break;
    case 3: stick = horizontal > 64; break;
  }
  const bool held = g_input->inputs[n].down || stick;
  const bool pressed = held && !g_input->directionHeld[n];
  g_input->directionHeld[n] = held ? 1 : 0;
  return pressed;
}

void InputDevices::SetWindowActive(bool active) {
  // Takes effect at the next Poll, where keyboard, mouse and DirectInput controller are released
  // while the window is inactive. XInput does not look at this flag.
  if (g_input) g_input->windowActive = active ? 1 : 0;
}

void InputDevices::Vibrate(int, int) {}
void InputDevices::StopVibration(int) {}

int InputGestureLeft() { return 0; }
int InputGestureRight() { return 0; }
int InputGestureUp() { return 0; }
int InputGestureDown() { return 0; }
int InputGestureTap() { return 0; }
