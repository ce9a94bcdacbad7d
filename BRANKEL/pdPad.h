// The console system library's pad calls over the PC's input devices: it owns the one InputDevices object,
// polls it once per frame and fills the first pad record the game reads.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

// The console pad record at the start of each pad buffer.
struct PadRecord {
  u32 identifier;     // not written here
  u32 capabilities;   // not written here
  u32 held;           // buttons down at this read
  u32 releasedState;  // not written here
  u32 pressed;        // went down since the previous read
  u32 released;       // went up since the previous read
  u16 rightTrigger;   // 255 while down
  u16 leftTrigger;
  s16 x1;  // left stick horizontal, negative left
  s16 y1;  // left stick vertical, negative up
  s16 x2;  // right stick horizontal (negated by the horizontal inversion setting)
  s16 y2;  // right stick vertical (negated by the vertical inversion setting)
};
static_assert(sizeof(PadRecord) == 36, "pad record");
static_assert(offsetof(PadRecord, held) == 8 && offsetof(PadRecord, pressed) == 16, "pad record words");
static_assert(offsetof(PadRecord, rightTrigger) == 24 && offsetof(PadRecord, leftTrigger) == 26, "triggers");
static_assert(offsetof(PadRecord, x1) == 28 && offsetof(PadRecord, y2) == 34, "sticks");

constexpr u32 kPadBufferSize = 2048;

// Button bits of the held, pressed and released words.
enum : u32 {
  kPadBack = 0x2,
  kPadConfirm = 0x4,
  kPadStart = 0x8,
  kPadUp = 0x10,
  kPadDown = 0x20,
  kPadLeft = 0x40,
  kPadRight = 0x80,
  kPadButtonY = 0x200,
  kPadButtonX = 0x400,
  kPadRightTrigger = 0x10000,
  kPadLeftTrigger = 0x20000,
};

// Keeps the tables, clears the count pad buffers (kPadBufferSize bytes each) and makes the input object.
void pdInitPeripheralEx(s32 mode, void* peripherals, void** padBuffers, void* work, s32 count);
// Once per frame: polls the input devices while the window is active.
void pdPollDevices();
// The first pad record filled from the input devices; null without a first pad buffer.
PadRecord* pdReadPad();
// 1 when start went down this frame (the press counts as seen).
s32 pdIsStartPressed();
// ORs the bits into the next pdReadPad result only.
void pdInjectButtons(u32 bits);
s32 pdVibrationStart(s32 port, const u8* request);
s32 pdVibrationStop(s32 port);
s32 pdVibMxIsReady();
s32 pdLcdIsReady(s32 port);
void pdLcdDraw(s32 port, const void* picture);
// The pad's pointer routine: stored, never called on this platform.
using PdCallback = void (*)(void* data);
void pdSetCallback(PdCallback callback);
PdCallback pdGetCallback();
// A point of the 1280 x 720 layout into the game's 640 x 480 screen, in place.
void pdConvertScreenPoint(float* x, float* y);
// Releases the input devices and deletes the object.
void pdExit();
