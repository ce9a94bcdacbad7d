/*
 * Registers the receive buffers with the pad library, then turns pad records into the one shared
 * padState. padStartUp prepares the library for the reads; padRead fills the state and padClear
 * zeroes it.
 */
#include "SRCGAME/framework/padState.h"

#include <cmath>
#include <cstring>

#include "BRANKEL/pdPad.h"
#include "OTHERS/mathWrap.h"

PadState padState;

namespace {

constexpr s32 kPeripheralSlots = 12;
constexpr u32 kReceiveBufferSize = 2080;

s32 g_ports[kPeripheralSlots] = {0, 1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20};
alignas(32) u8 g_receiveBuffers[kPeripheralSlots][kReceiveBufferSize];
alignas(32) u8 g_workBuffer[kReceiveBufferSize];
void* g_bufferTable[kPeripheralSlots];

static_assert(kReceiveBufferSize >= kPadBufferSize, "a receive buffer holds the platform's pad buffer");

}  // namespace

void padStartUp() {
  // The library is given a table of pointers, so the table is filled before the call below.
  for (s32 i = 0; i < kPeripheralSlots; ++i) g_bufferTable[i] = g_receiveBuffers[i];
  pdInitPeripheralEx(0, g_ports, g_bufferTable, g_workBuffer, kPeripheralSlots);
}

void padFill(const PadRecord* pad) {
  if (!pad) return;
  u32 held = pad->held;
  // The mirror bits are added to held only; pressed and released pass unchanged.
  if (held & 0x1) held |= kPadHeldMirror1;
  if (held & 0x100) held |= kPadHeldMirror100;
  padState.held = held;
  padState.pressed = pad->pressed;
  padState.released = pad->released;
  const s32 x = pad->x1;
  const s32 y = pad->y1;
  padState.stickX = x;
  padState.stickY = y;
  padState.stickAngle = calcAngle2D(static_cast<float>(x), static_cast<float>(-y));
  // Two full axes of -32768 square to 2^31: the sum is formed unsigned, where it fits.
  const u32 squares = static_cast<u32>(x * x) + static_cast<u32>(y * y);
  // The factor is 1/127: one axis at 127 gives 1.0, and both at 127 give about 1.414, cut to 1.0
  // below.
  float magnitude = std::sqrt(static_cast<float>(squares)) * 0.007874016f;
  if (magnitude > 1.0f) magnitude = 1.0f;
  padState.stickMagnitude = magnitude;
  padState.trigger1 = pad->rightTrigger;
  padState.trigger2 = pad->leftTrigger;
}

void padRead() { padFill(pdReadPad()); }

void padClear() {
  (void)pdReadPad();
  std::memset(&padState, 0, sizeof padState);
}
