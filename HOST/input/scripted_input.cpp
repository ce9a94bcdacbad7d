/*
 * Plays the part of the input devices from values a test has set. Setters change plain members and
 * the read methods copy them out; mouse motion alone is used up by reading. A joystick has to be
 * plugged and then opened before it counts as attached and can be read, while listing needs only
 * the plug.
 */
#include "HOST/input/scripted_input.h"

#include "HOST/base/report.h"

namespace host {

void ScriptedInput::SetPad(u32 user, const XInputGamepad& pad) {
  if (!ZT_CHECK(user < kXInputMaxControllers)) return;
  padConnected_[user] = true;
  pads_[user] = pad;
}

void ScriptedInput::UnplugPad(u32 user) {
  if (!ZT_CHECK(user < kXInputMaxControllers)) return;
  padConnected_[user] = false;
  pads_[user] = {};
}

void ScriptedInput::SetKey(u8 code, bool down) { keys_[code] = down ? 0x80 : 0; }
void ScriptedInput::ReleaseAllKeys() { keys_.fill(0); }

void ScriptedInput::MoveMouse(s32 dx, s32 dy) {
  mouseDx_ += dx;
  mouseDy_ += dy;
}

void ScriptedInput::SetMouseButton(int button, bool down) {
  if (!ZT_CHECK(button >= 0 && button < 4)) return;
  mouseButtons_[button] = down ? 0x80 : 0;
}

int ScriptedInput::PlugJoystick(const std::string& guid, u32 axes, u32 hats, u32 buttons, const std::string& name) {
  ScriptedJoystick j{};
  j.info = {nextJoystickId_++, guid, name, axes, hats, buttons};
  // A hat value of 0 would mean up, so a fresh joystick needs -1 to be centred.
  for (s32& h : j.state.hats) h = -1;
  j.attached = true;
  joysticks_.push_back(j);
  return j.info.id;
}

void ScriptedInput::UnplugJoystick(int id) {
  // The entry stays in the list, so opens can still be closed and counted after the unplug.
  if (ScriptedJoystick* j = Find(id)) j->attached = false;
}

// The reference points into a vector, so a later PlugJoystick may invalidate it; fetch it again
// after plugging. An unknown id fails the check and gets a spare state that no read returns.
JoystickState& ScriptedInput::Joystick(int id) {
  ScriptedJoystick* j = Find(id);
  return ZT_CHECK(j != nullptr) ? j->state : spare_;
}

int ScriptedInput::OpenCount(int id) const {
  const ScriptedJoystick* j = Find(id);
  return j ? j->opens : 0;
}

bool ScriptedInput::ReadGamepad(u32 user, XInputGamepad* out) {
  if (user >= kXInputMaxControllers || !padConnected_[user]) return false;
  *out = pads_[user];
  return true;
}

bool ScriptedInput::ReadKeys(u8* state256) {
  // Leaves before the motion is cleared in neither case, as keys hold their state until set again.
  if (!keysReadable) return false;
  for (size_t i = 0; i < keys_.size(); ++i) state256[i] = keys_[i];
  return true;
}

bool ScriptedInput::ReadMouse(DiMouseState* out) {
  if (!mouseReadable) return false;
  *out = {};
  out->x = mouseDx_;
  out->y = mouseDy_;
  for (int i = 0; i < 4; ++i) out->buttons[i] = mouseButtons_[i];
  // Reached only by a successful read, so motion outlasts a failed one. Moves of 3 and 4 before a
  // read arrive as 7.
  mouseDx_ = mouseDy_ = 0;
  return true;
}

std::vector<JoystickInfo> ScriptedInput::ListJoysticks() {
  std::vector<JoystickInfo> list;
  for (const ScriptedJoystick& j : joysticks_) {
    if (j.attached) list.push_back(j.info);
  }
  return list;
}

bool ScriptedInput::OpenJoystick(int id) {
  ScriptedJoystick* j = Find(id);
  if (!j || !j->attached) return false;
  ++j->opens;
  return true;
}

void ScriptedInput::CloseJoystick(int id) {
  ScriptedJoystick* j = Find(id);
  if (j && j->opens > 0) --j->opens;
}

bool ScriptedInput::JoystickAttached(int id) {
  const ScriptedJoystick* j = Find(id);
  // An unopened joystick counts as not attached even while plugged in.
  return j && j->attached && j->opens > 0;
}

bool ScriptedInput::ReadJoystick(int id, JoystickState* out) {
  if (!JoystickAttached(id)) return false;
  const ScriptedJoystick* j = Find(id);
  *out = j->state;
  return true;
}

ScriptedInput::ScriptedJoystick* ScriptedInput::Find(int id) {
  for (ScriptedJoystick& j : joysticks_) {
    if (j.info.id == id) return &j;
  }
  return nullptr;
}

const ScriptedInput::ScriptedJoystick* ScriptedInput::Find(int id) const {
  for (const ScriptedJoystick& j : joysticks_) {
    if (j.info.id == id) return &j;
  }
  return nullptr;
}

}  // namespace host
