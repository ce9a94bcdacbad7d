// Stand-in for DirectInput 8: the keyboard by key code, the mouse by relative motion and a game controller
// read through a caller-given data format, each with cooperative levels and acquisition as the program
// expects of them. Devices come from the current input back end (SDL, or a test script).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HOST/base/types.h"

namespace host {

constexpr u32 kDirectInputVersion = 0x0800;

// Results: 0 success, negative failure.
enum : s32 {
  kDiOk = 0,
  kDiNoEffect = 1,  // success, nothing to do (already acquired, nothing to poll)
  kDiErrInvalidParam = -1,
  kDiErrNotAcquired = -2,
  kDiErrInputLost = -3,        // acquisition was lost (focus went away, or the device was unplugged)
  kDiErrOtherAppHasPrio = -4,  // a foreground device while the program's window does not have the focus
  kDiErrUnplugged = -5,
  kDiErrNotFound = -6,
  kDiErrOldVersion = -7,
  kDiErrAcquired = -8,  // a setting that cannot change while acquired
  kDiErrUnavailable = -9,
};
inline bool DiSucceeded(s32 result) { return result >= 0; }

enum : u32 {
  kDiCoopExclusive = 0x1,
  kDiCoopNonExclusive = 0x2,
  kDiCoopForeground = 0x4,
  kDiCoopBackground = 0x8,
};

enum class DiDeviceKind { kKeyboard, kMouse, kGameController };

// One object of a caller-given data format. Axis entries of one kind take the device's axes of that kind
// in order (X-type axes are the device's axes 0, 2, 4..., Y-type 1, 3, 5...); hats and buttons in order.
enum class DiObjectKind { kXAxis, kYAxis, kPov, kButton };
struct DiObjectFormat {
  DiObjectKind kind;
  u32 offset;
  bool optional;
};
struct DiDataFormat {
  u32 size;  // bytes of the state GetDeviceState fills
  const DiObjectFormat* objects;
  u32 objectCount;
};

// The keyboard's format: 256 bytes, one per key code, 0x80 while down.
extern const DiDataFormat kDiKeyboardFormat;
// The mouse's format: DiMouseState, relative motion since the last read.
extern const DiDataFormat kDiMouseFormat;
struct DiMouseState {
  s32 x;
  s32 y;
  s32 z;
  u8 buttons[4];  // 0 left, 1 right, 2 middle, 3 fourth; 0x80 while down
};
static_assert(sizeof(DiMouseState) == 16, "mouse state record");

struct DiDeviceInstance {
  DiDeviceKind kind;
  int id;            // the back end's device id
  std::string guid;  // the device model; a replugged device of the same model is taken up again
  std::string name;
};

struct DiCapabilities {
  u32 axes;
  u32 buttons;
  u32 povs;
};

class DirectInputDevice {
 public:
  virtual ~DirectInputDevice() = default;
  // Exactly one of exclusive/non-exclusive and one of foreground/background. Not while acquired.
  virtual s32 SetCooperativeLevel(u32 flags) = 0;
  // The format is copied. Fails when a required object is missing or an object lies outside the size.
  virtual s32 SetDataFormat(const DiDataFormat& format) = 0;
  // The range every axis value is scaled to; axis -1 is every axis. Default 0..65535.
  virtual s32 SetAxisRange(int axis, s32 minimum, s32 maximum) = 0;
  virtual s32 GetCapabilities(DiCapabilities* caps) = 0;
  virtual s32 Acquire() = 0;
  virtual s32 Unacquire() = 0;
  virtual s32 Poll() = 0;
  // size must be the data format's size.
  virtual s32 GetDeviceState(u32 size, void* data) = 0;
};

class DirectInput {
 public:
  virtual ~DirectInput() = default;
  // The attached game controllers, the first attached first.
  virtual s32 EnumGameControllers(std::vector<DiDeviceInstance>* out) = 0;
  // kind kKeyboard or kMouse with id 0 (the system devices), or a game controller from the enumeration.
  virtual s32 CreateDevice(const DiDeviceInstance& instance, std::unique_ptr<DirectInputDevice>* out) = 0;
};

s32 DirectInput8Create(u32 version, std::unique_ptr<DirectInput>* out);

}  // namespace host
