// Every input source of the PC merged into one virtual game pad of 22 logical inputs and 4 axes: the first
// XInput controller, the keyboard (keys from "setup.dat"), the mouse and, while no XInput controller answers,
// the first DirectInput game controller. Read once per frame by the pad layer; the menus ask it directly.
#pragma once

#include <memory>

#include "HOST/base/types.h"

namespace host {
class DirectInput;
class DirectInputDevice;
}  // namespace host

class InputDevices {
 public:
  static constexpr int kInputCount = 22;
  static constexpr int kAxisCount = 4;

  enum Input {
    kPadUp = 0,
    kPadDown = 1,
    kPadLeft = 2,
    kPadRight = 3,
    kConfirm = 4,
    kBack = 5,
    kButtonX = 6,
    kButtonY = 7,
    kStart = 8,
    kSelect = 9,
    kLeftShoulder = 10,
    kRightShoulder = 11,
    kLeftTrigger = 12,
    kRightTrigger = 13,
    kLeftStickUp = 14,
    kLeftStickDown = 15,
    kLeftStickLeft = 16,
    kLeftStickRight = 17,
    kRightStickUp = 18,
    kRightStickDown = 19,
    kRightStickLeft = 20,
    kRightStickRight = 21,
  };
  // Axes run about -128..127 (mouse motion can go beyond); negative is up or left.
  enum Axis { kLeftVertical = 0, kLeftHorizontal = 1, kRightVertical = 2, kRightHorizontal = 3 };

  struct LogicalInput {
    u32 key;  // DirectInput key code
    u8 down;
    u8 downLast;
  };

  // The program's own data format for DirectInput game controllers (every object optional). Axes range
  // 0..65535; the hat is in hundredths of a degree, -1 centred; a button is down when bit 7 is set.
  struct ControllerState {
    s32 x;
    s32 y;
    s32 x2;
    s32 y2;
    s32 pov;
    u8 buttons[11];
    u8 unused;
  };

  static constexpr u32 kDefaultKeys[kInputCount] = {17, 31, 30, 32,  57,  1,   45,  21, 28, 14, 24,
                                                    25, 16, 18, 200, 208, 203, 205, 23, 37, 36, 38};
  // "setup.dat" bytes 13..24 are the keys of these inputs; byte 26 is the key of kBack.
  static constexpr int kSetupKeyInputs[12] = {4, 13, 12, 8, 2, 3, 0, 1, 20, 21, 18, 19};

  // The first object made becomes the one the static calls below use, until it is destroyed.
  InputDevices();
  ~InputDevices();
  InputDevices(const InputDevices&) = delete;
  InputDevices& operator=(const InputDevices&) = delete;

  // Defaults, the devices, then the keys of "setup.dat".
  void Init();
  void LoadMapping();
  // Once per frame while the window is active.
  void Poll();
  void Release();

  const LogicalInput& GetInput(int n) const;
  bool HasDirectInput() const { return directInput != nullptr; }
  bool HasKeyboard() const { return keyboard != nullptr; }
  bool HasMouse() const { return mouse != nullptr; }
  bool HasGameController() const { return gameController != nullptr; }
  u32 GameControllerButtons() const { return gameControllerButtons; }
  bool IsWindowActive() const { return windowActive != 0; }

  // The one object, or null.
  static InputDevices* Get();

  // The game's and the menus' calls, on the one object; the pad argument is ignored (callers pass 0 or
  // 255). Without an object they answer 0 / no.
  static s16 GetAxis(int pad, int n);
  static bool IsDown(int pad, int n);
  // Down now and not last frame; a yes marks it as seen, so a second ask in the same frame answers no.
  static bool WasPressed(int pad, int n);
  // n 0 up, 1 down, 2 left, 3 right: the input or the left stick beyond 64; yes when held now and not at
  // the previous ask for that direction.
  static bool WasDirectionPressed(int pad, int n);
  static void SetWindowActive(bool active);
  // Accepted; this platform does not drive the motors.
  static void Vibrate(int pad, int strength);
  static void StopVibration(int pad);

 private:
  void ResetState();
  void SetUpGameController();
  void PollXInput();
  void PollKeyboard();
  void PollMouse();
  void PollGameController();
  void Set(int n) { inputs[n].down = 1; }

  LogicalInput inputs[kInputCount];
  s16 axes[kAxisCount] = {};
  s16 axesLast[kAxisCount] = {};
  u8 directionHeld[4] = {};
  std::unique_ptr<host::DirectInput> directInput;
  std::unique_ptr<host::DirectInputDevice> keyboard;
  std::unique_ptr<host::DirectInputDevice> mouse;
  std::unique_ptr<host::DirectInputDevice> gameController;
  u32 gameControllerButtons = 0;
  u32 gameControllerRetry = 0;
  u8 xinputAnswered = 0;
  u8 windowActive = 1;
};

// Touch gestures: this platform has none; the game asks them beside the pad directions.
int InputGestureLeft();
int InputGestureRight();
int InputGestureUp();
int InputGestureDown();
int InputGestureTap();
