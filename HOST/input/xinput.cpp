#include "HOST/input/xinput.h"

#include <cstring>

#include "HOST/input/input_backend.h"

namespace host {
namespace {

struct PacketTracker {
  bool connected = false;
  u32 packet = 0;
  XInputGamepad last{};
};
PacketTracker g_trackers[kXInputMaxControllers];

}  // namespace

u32 XInputGetState(u32 userIndex, XInputState* state) {
  constexpr u32 kBadArguments = 160;
  if (userIndex >= kXInputMaxControllers || !state) return kBadArguments;
  PacketTracker& t = g_trackers[userIndex];
  XInputGamepad pad{};
  if (!CurrentInputBackend().ReadGamepad(userIndex, &pad)) {
    t.connected = false;
    return kXInputNotConnected;
  }
  if (!t.connected || std::memcmp(&pad, &t.last, sizeof pad) != 0) ++t.packet;
  t.connected = true;
  t.last = pad;
  state->packetNumber = t.packet;
  state->gamepad = pad;
  return kXInputSuccess;
}

}  // namespace host
