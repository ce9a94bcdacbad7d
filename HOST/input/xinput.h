// Stand-in for XInput 1.3: the state of up to four game controllers in the XInput button and thumb-stick
// layout. Controllers come from the current input back end (SDL game controllers, or a test script).
#pragma once

#include "HOST/base/types.h"

namespace host {

constexpr u32 kXInputMaxControllers = 4;
constexpr u32 kXInputSuccess = 0;
constexpr u32 kXInputNotConnected = 1167;

// Button bits of XInputGamepad::buttons.
enum : u16 {
  kXInputDpadUp = 0x0001,
  kXInputDpadDown = 0x0002,
  kXInputDpadLeft = 0x0004,
  kXInputDpadRight = 0x0008,
  kXInputStart = 0x0010,
  kXInputBack = 0x0020,
  kXInputLeftThumb = 0x0040,
  kXInputRightThumb = 0x0080,
  kXInputLeftShoulder = 0x0100,
  kXInputRightShoulder = 0x0200,
  kXInputA = 0x1000,
  kXInputB = 0x2000,
  kXInputX = 0x4000,
  kXInputY = 0x8000,
};

// Thumb sticks: -32768..32767, up and right positive. Triggers 0..255.
constexpr s16 kXInputLeftThumbDeadZone = 7849;
constexpr s16 kXInputRightThumbDeadZone = 8689;
constexpr u8 kXInputTriggerThreshold = 30;

struct XInputGamepad {
  u16 buttons;
  u8 leftTrigger;
  u8 rightTrigger;
  s16 thumbLX;
  s16 thumbLY;
  s16 thumbRX;
  s16 thumbRY;
};
static_assert(sizeof(XInputGamepad) == 12, "XInput gamepad record");

struct XInputState {
  u32 packetNumber;  // changes whenever the gamepad's state changed
  XInputGamepad gamepad;
};
static_assert(sizeof(XInputState) == 16, "XInput state record");

// kXInputSuccess with the state filled, or kXInputNotConnected (state left alone).
u32 XInputGetState(u32 userIndex, XInputState* state);

}  // namespace host
