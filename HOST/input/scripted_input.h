// The test back end of the input stand-ins: the test sets the pads, keys, mouse and joysticks before each
// frame; reads see exactly that state. Installed for the life of a ScopedInputBackend.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "HOST/input/input_backend.h"

namespace host {

class ScriptedInput final : public InputBackend {
 public:
  // Switches that make the devices missing or failing.
  bool directInput = true;
  bool focus = true;
  bool keyboardPresent = true;
  bool mousePresent = true;
  bool keysReadable = true;
  bool mouseReadable = true;

  // XInput slots.
  void SetPad(u32 user, const XInputGamepad& pad);
  void UnplugPad(u32 user);
  // Keys by DirectInput key code.
  void SetKey(u8 code, bool down);
  void ReleaseAllKeys();
  // Mouse motion is consumed by the next read; buttons 0 left, 1 right, 2 middle stay until changed.
  void MoveMouse(s32 dx, s32 dy);
  void SetMouseButton(int button, bool down);
  bool mouseCaptured = false;

  // Joysticks: Plug answers the new id; the state reads back until Unplug.
  int PlugJoystick(const std::string& guid, u32 axes, u32 hats, u32 buttons, const std::string& name = "pad");
  void UnplugJoystick(int id);
  JoystickState& Joystick(int id);
  // Opens minus closes of the joystick (0 once every device on it is gone).
  int OpenCount(int id) const;

  bool ReadGamepad(u32 user, XInputGamepad* out) override;
  bool DirectInputAvailable() override { return directInput; }
  bool HasFocus() override { return focus; }
  bool KeyboardPresent() override { return keyboardPresent; }
  bool MousePresent() override { return mousePresent; }
  bool ReadKeys(u8* state256) override;
  bool ReadMouse(DiMouseState* out) override;
  void CaptureMouse(bool captured) override { mouseCaptured = captured; }
  std::vector<JoystickInfo> ListJoysticks() override;
  bool OpenJoystick(int id) override;
  void CloseJoystick(int id) override;
  bool JoystickAttached(int id) override;
  bool ReadJoystick(int id, JoystickState* out) override;

 private:
  struct ScriptedJoystick {
    JoystickInfo info;
    JoystickState state;
    bool attached;
    int opens;
  };
  ScriptedJoystick* Find(int id);
  const ScriptedJoystick* Find(int id) const;

  bool padConnected_[kXInputMaxControllers] = {};
  XInputGamepad pads_[kXInputMaxControllers] = {};
  std::array<u8, 256> keys_{};
  s32 mouseDx_ = 0, mouseDy_ = 0;
  u8 mouseButtons_[4] = {};
  std::vector<ScriptedJoystick> joysticks_;
  int nextJoystickId_ = 100;
  JoystickState spare_{};
};

// Installs a back end for its life and restores the previous one.
class ScopedInputBackend {
 public:
  explicit ScopedInputBackend(InputBackend* backend) : previous_(SetInputBackend(backend)) {}
  ~ScopedInputBackend() { SetInputBackend(previous_); }
  ScopedInputBackend(const ScopedInputBackend&) = delete;
  ScopedInputBackend& operator=(const ScopedInputBackend&) = delete;

 private:
  InputBackend* previous_;
};

}  // namespace host
