// What the XInput and DirectInput stand-ins read: pads, keys, mouse and joysticks from SDL, or from a test
// script. The stand-ins add the interfaces' own rules (data formats, cooperative levels, acquisition).
#pragma once

#include <string>
#include <vector>

#include "HOST/base/types.h"
#include "HOST/input/dinput.h"
#include "HOST/input/xinput.h"

namespace host {

constexpr u32 kJoystickMaxAxes = 8;
constexpr u32 kJoystickMaxHats = 4;
constexpr u32 kJoystickMaxButtons = 32;

struct JoystickInfo {
  int id;
  std::string guid;
  std::string name;
  u32 axes;
  u32 hats;
  u32 buttons;
};

struct JoystickState {
  s16 axes[kJoystickMaxAxes];       // -32768..32767
  s32 hats[kJoystickMaxHats];       // hundredths of a degree clockwise from up, -1 centred
  u8 buttons[kJoystickMaxButtons];  // nonzero while down
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;

  // The XInput layout of game controller user (0..3); false when no controller sits in that slot.
  virtual bool ReadGamepad(u32 user, XInputGamepad* out) = 0;

  virtual bool DirectInputAvailable() = 0;
  // Whether the program's window has the input focus (foreground devices need it).
  virtual bool HasFocus() = 0;
  virtual bool KeyboardPresent() = 0;
  virtual bool MousePresent() = 0;
  // 256 bytes by key code, 0x80 while down; false when the keys cannot be read now.
  virtual bool ReadKeys(u8* state256) = 0;
  // Motion since the last read and the buttons now; false when the mouse cannot be read now.
  virtual bool ReadMouse(DiMouseState* out) = 0;
  // An exclusive mouse: hidden and held by the window while acquired.
  virtual void CaptureMouse(bool captured) = 0;

  // The attached joysticks, the first attached first.
  virtual std::vector<JoystickInfo> ListJoysticks() = 0;
  virtual bool OpenJoystick(int id) = 0;
  virtual void CloseJoystick(int id) = 0;
  virtual bool JoystickAttached(int id) = 0;
  // Axis, hat and button counts beyond the joystick's own read as 0, centred and up.
  virtual bool ReadJoystick(int id, JoystickState* out) = 0;
};

// The SDL back end unless a test installed another.
InputBackend& CurrentInputBackend();
// Null restores the SDL back end. Returns the previous one (null for SDL).
InputBackend* SetInputBackend(InputBackend* backend);

// The SDL back end itself (game controllers in XInput slots, joysticks, keyboard focus, relative mouse).
InputBackend& SdlInputBackend();

}  // namespace host
