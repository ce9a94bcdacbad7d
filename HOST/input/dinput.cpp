/*
 * Turns raw readings from the current input back end into keyboard, mouse and game controller
 * devices that follow DirectInput's rules. DirectInput8Create gives the entry object, which lists
 * controllers and creates devices. A device needs a data format before Acquire, and must be
 * acquired before its state can be read. Keyboard and mouse states are fixed records, while a
 * controller's record is laid out by bindings that SetDataFormat works out once and each read
 * replays. Lost focus or a failed read ends the acquisition, and the caller has to acquire again.
 */
#include "HOST/input/dinput.h"

#include <cstring>
#include <utility>

#include "HOST/input/input_backend.h"

namespace host {

// SetDataFormat compares only the size and the object count with these two, so a caller's own
// format of 256 bytes without objects also passes for the keyboard.
const DiDataFormat kDiKeyboardFormat = {256, nullptr, 0};
const DiDataFormat kDiMouseFormat = {sizeof(DiMouseState), nullptr, 0};

namespace {

struct AxisRange {
  s32 minimum = 0;
  s32 maximum = 65535;
};

// One object of the format bound to one object of the device (-1: absent, left at its rest value).
struct BoundObject {
  DiObjectFormat format;
  int source;
};

constexpr u32 ObjectSize(DiObjectKind kind) { return kind == DiObjectKind::kButton ? 1u : 4u; }

// Maps -32768..32767 linearly onto the range with both ends exact, as raw + 32768 runs 0..65535.
// For the range -1000..1000 a raw 0 gives -1000 + 32768 * 2000 / 65535 = 0 after truncation. The
// 64-bit steps are needed because the span of two s32 limits does not fit in an s32.
s32 ScaleAxis(s16 raw, const AxisRange& r) {
  const s64 span = static_cast<s64>(r.maximum) - r.minimum;
  return static_cast<s32>(r.minimum + (static_cast<s64>(raw) + 32768) * span / 65535);
}

// Owns one open of its joystick, taken by CreateDevice before construction and given back in the
// destructor. The back end is looked up on each call, so a device must be gone before another back
// end is installed, or its id would be used on the wrong one.
class Device final : public DirectInputDevice {
 public:
  explicit Device(const DiDeviceInstance& instance) : instance_(instance) {
    if (instance_.kind == DiDeviceKind::kGameController) ReadInfo();
  }
  ~Device() override {
    // Lets go of an exclusive mouse even when the program never unacquired it.
    Unacquire();
    if (instance_.kind == DiDeviceKind::kGameController) CurrentInputBackend().CloseJoystick(instance_.id);
  }

  s32 SetCooperativeLevel(u32 flags) override {
    // Unacquire reads the same flags to decide whether to release the mouse, so they must stay
    // fixed while acquired.
    if (acquired_) return kDiErrAcquired;
    const bool exclusive = flags & kDiCoopExclusive, nonExclusive = flags & kDiCoopNonExclusive;
    const bool foreground = flags & kDiCoopForeground, background = flags & kDiCoopBackground;
    // Equal values mean that both or neither of a pair was given.
    if (exclusive == nonExclusive || foreground == background) return kDiErrInvalidParam;
    if (flags & ~(kDiCoopExclusive | kDiCoopNonExclusive | kDiCoopForeground | kDiCoopBackground))
      return kDiErrInvalidParam;
    cooperation_ = flags;
    return kDiOk;
  }

  s32 SetDataFormat(const DiDataFormat& format) override {
    if (acquired_) return kDiErrAcquired;
    switch (instance_.kind) {
      case DiDeviceKind::kKeyboard:
        if (format.size != kDiKeyboardFormat.size || format.objectCount != 0) return kDiErrInvalidParam;
        break;
      case DiDeviceKind::kMouse:
        if (format.size != kDiMouseFormat.size || format.objectCount != 0) return kDiErrInvalidParam;
        break;
      case DiDeviceKind::kGameController:
        // A refused format leaves the earlier bindings and size in force.
        if (!BindObjects(format)) return kDiErrInvalidParam;
        break;
    }
    formatSize_ = format.size;
    return kDiOk;
  }

  s32 SetAxisRange(int axis, s32 minimum, s32 maximum) override {
    if (instance_.kind != DiDeviceKind::kGameController) return kDiErrInvalidParam;
    if (minimum >= maximum) return kDiErrInvalidParam;
    if (axis == -1) {
      // Covers the slots past the device's axis count too, unlike a single axis below.
      for (AxisRange& r : ranges_) r = {minimum, maximum};
      return kDiOk;
    }
    if (axis < 0 || static_cast<u32>(axis) >= info_.axes) return kDiErrNotFound;
    ranges_[static_cast<size_t>(axis)] = {minimum, maximum};
    return kDiOk;
  }

  s32 GetCapabilities(DiCapabilities* caps) override {
    if (!caps) return kDiErrInvalidParam;
    switch (instance_.kind) {
      case DiDeviceKind::kKeyboard: *caps = {0, 256, 0}; break;
      case DiDeviceKind::kMouse: *caps = {3, 4, 0}; break;
      case DiDeviceKind::kGameController: *caps = {info_.axes, info_.buttons, info_.hats}; break;
    }
    return kDiOk;
  }

  s32 Acquire() override {
    if (formatSize_ == 0) return kDiErrInvalidParam;
    InputBackend& backend = CurrentInputBackend();
    // Tested ahead of acquired_, so a repeated Acquire without focus drops the acquisition instead
    // of answering kDiNoEffect.
    if ((cooperation_ & kDiCoopForeground) && !backend.HasFocus()) {
      Unacquire();
      return kDiErrOtherAppHasPrio;
    }
    if (acquired_) return kDiNoEffect;
    if (instance_.kind == DiDeviceKind::kGameController && !backend.JoystickAttached(instance_.id) && !Reattach())
      return kDiErrUnplugged;
    if (instance_.kind == DiDeviceKind::kMouse && (cooperation_ & kDiCoopExclusive)) backend.CaptureMouse(true);
    acquired_ = true;
    return kDiOk;
  }

  s32 Unacquire() override {
    if (!acquired_) return kDiNoEffect;
    acquired_ = false;
    if (instance_.kind == DiDeviceKind::kMouse && (cooperation_ & kDiCoopExclusive))
      CurrentInputBackend().CaptureMouse(false);
    return kDiOk;
  }

  // Checks only that the controller is still attached; focus is tested in GetDeviceState.
  s32 Poll() override {
    if (!acquired_) return kDiErrNotAcquired;
    if (instance_.kind != DiDeviceKind::kGameController) return kDiNoEffect;
    if (!CurrentInputBackend().JoystickAttached(instance_.id)) return Lose();
    return kDiOk;
  }

  s32 GetDeviceState(u32 size, void* data) override {
    if (!data || formatSize_ == 0 || size != formatSize_) return kDiErrInvalidParam;
    if (!acquired_) return kDiErrNotAcquired;
    InputBackend& backend = CurrentInputBackend();
    if ((cooperation_ & kDiCoopForeground) && !backend.HasFocus()) return Lose();
    switch (instance_.kind) {
      case DiDeviceKind::kKeyboard: {
        // Starts zeroed because a back end may write only the keys that are down, as the SDL one
        // does.
        u8 keys[256] = {};
        if (!backend.ReadKeys(keys)) return Lose();
        std::memcpy(data, keys, sizeof keys);
        return kDiOk;
      }
      case DiDeviceKind::kMouse: {
        DiMouseState m{};
        if (!backend.ReadMouse(&m)) return Lose();
        std::memcpy(data, &m, sizeof m);
        return kDiOk;
      }
      case DiDeviceKind::kGameController: {
        // Read into a local first, so a failed read leaves the caller's buffer untouched.
        JoystickState js{};
        if (!backend.ReadJoystick(instance_.id, &js)) return Lose();
        Fill(js, static_cast<u8*>(data));
        return kDiOk;
      }
    }
    return kDiErrInvalidParam;
  }

 private:
  s32 Lose() {
    Unacquire();
    return kDiErrInputLost;
  }

  void ReadInfo() {
    // This entry without axes, hats or buttons stays when the id is not in the list.
    info_ = {instance_.id, instance_.guid, instance_.name, 0, 0, 0};
    for (const JoystickInfo& j : CurrentInputBackend().ListJoysticks()) {
      if (j.id == instance_.id) info_ = j;
    }
    // The limits keep each bound source index inside the JoystickState arrays and ranges_.
    if (info_.axes > kJoystickMaxAxes) info_.axes = kJoystickMaxAxes;
    if (info_.hats > kJoystickMaxHats) info_.hats = kJoystickMaxHats;
    if (info_.buttons > kJoystickMaxButtons) info_.buttons = kJoystickMaxButtons;
  }

  // The same model plugged in again (after an unplug) takes this device's place.
  bool Reattach() {
    InputBackend& backend = CurrentInputBackend();
    for (const JoystickInfo& j : backend.ListJoysticks()) {
      // The new joystick is opened before the old one is closed, so if none matches or opens, the
      // device keeps its old id and its open.
      if (j.guid != instance_.guid || !backend.OpenJoystick(j.id)) continue;
      backend.CloseJoystick(instance_.id);
      instance_.id = j.id;
      ReadInfo();
      return true;
    }
    return false;
  }

  bool BindObjects(const DiDataFormat& format) {
    // A nonzero multiple of 4 is at least 4, so size - objectSize below cannot wrap around.
    if (format.size == 0 || format.size % 4 != 0 || (format.objectCount && !format.objects)) return false;
    std::vector<BoundObject> bound;
    u32 nextX = 0, nextY = 1, nextPov = 0, nextButton = 0;
    for (u32 i = 0; i < format.objectCount; ++i) {
      const DiObjectFormat& o = format.objects[i];
      const u32 objectSize = ObjectSize(o.kind);
      // Subtracting from the size avoids an overflow in offset + objectSize. With size 12, a
      // 4-byte axis fits at offset 8 but not at 12.
      if (o.offset > format.size - objectSize || o.offset % objectSize != 0) return false;
      int source = -1;
      switch (o.kind) {
        case DiObjectKind::kXAxis:
          if (nextX < info_.axes) source = static_cast<int>(nextX);
          // Advances even when the axis is absent. On a device with 2 axes, the entries X, Y, X
          // get sources 0, 1 and -1, and the last is refused unless optional.
          nextX += 2;
          break;
        case DiObjectKind::kYAxis:
          if (nextY < info_.axes) source = static_cast<int>(nextY);
          nextY += 2;
          break;
        case DiObjectKind::kPov:
          if (nextPov < info_.hats) source = static_cast<int>(nextPov);
          ++nextPov;
          break;
        case DiObjectKind::kButton:
          if (nextButton < info_.buttons) source = static_cast<int>(nextButton);
          ++nextButton;
          break;
      }
      if (source < 0 && !o.optional) return false;
      bound.push_back({o, source});
    }
    objects_ = std::move(bound);
    return true;
  }

  void Fill(const JoystickState& js, u8* out) const {
    // Bytes that no object covers read as 0.
    std::memset(out, 0, formatSize_);
    for (const BoundObject& b : objects_) {
      u8* at = out + b.format.offset;
      switch (b.format.kind) {
        case DiObjectKind::kXAxis:
        case DiObjectKind::kYAxis: {
          const s32 v = b.source < 0 ? 0 : ScaleAxis(js.axes[b.source], ranges_[static_cast<size_t>(b.source)]);
          std::memcpy(at, &v, 4);
          break;
        }
        case DiObjectKind::kPov: {
          const s32 v = b.source < 0 ? -1 : js.hats[b.source];
          std::memcpy(at, &v, 4);
          break;
        }
        case DiObjectKind::kButton: *at = (b.source >= 0 && js.buttons[b.source]) ? 0x80 : 0; break;
      }
    }
  }

  DiDeviceInstance instance_;
  JoystickInfo info_{};
  u32 cooperation_ = kDiCoopNonExclusive | kDiCoopBackground;
  // 0 until a format is accepted, which Acquire and GetDeviceState take as not ready.
  u32 formatSize_ = 0;
  std::vector<BoundObject> objects_;
  // Indexed by the device's axis number, not by position in the format.
  AxisRange ranges_[kJoystickMaxAxes];
  bool acquired_ = false;
};

class DirectInputImpl final : public DirectInput {
 public:
  s32 EnumGameControllers(std::vector<DiDeviceInstance>* out) override {
    if (!out) return kDiErrInvalidParam;
    out->clear();
    for (const JoystickInfo& j : CurrentInputBackend().ListJoysticks())
      out->push_back({DiDeviceKind::kGameController, j.id, j.guid, j.name});
    return kDiOk;
  }

  s32 CreateDevice(const DiDeviceInstance& instance, std::unique_ptr<DirectInputDevice>* out) override {
    if (!out) return kDiErrInvalidParam;
    // Destroys a device the caller still holds here before the new one is opened, and leaves null
    // on failure.
    out->reset();
    InputBackend& backend = CurrentInputBackend();
    switch (instance.kind) {
      case DiDeviceKind::kKeyboard:
        if (!backend.KeyboardPresent()) return kDiErrNotFound;
        break;
      case DiDeviceKind::kMouse:
        if (!backend.MousePresent()) return kDiErrNotFound;
        break;
      case DiDeviceKind::kGameController:
        if (!backend.OpenJoystick(instance.id)) return kDiErrNotFound;
        break;
    }
    *out = std::make_unique<Device>(instance);
    return kDiOk;
  }
};

}  // namespace

s32 DirectInput8Create(u32 version, std::unique_ptr<DirectInput>* out) {
  if (!out) return kDiErrInvalidParam;
  out->reset();
  if (version != kDirectInputVersion) return kDiErrOldVersion;
  if (!CurrentInputBackend().DirectInputAvailable()) return kDiErrUnavailable;
  *out = std::make_unique<DirectInputImpl>();
  return kDiOk;
}

}  // namespace host
