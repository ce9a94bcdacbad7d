// The game's pad state: the first pad read once a frame into a set of global words that every task reads
// during the frame, and the registration of the game's pad buffers at start-up.
#pragma once

#include "HOST/base/types.h"

struct PadRecord;

// Held-word bits mirrored from the pad's own bits 0x1 and 0x100.
constexpr u32 kPadHeldMirror1 = 0x10000;
constexpr u32 kPadHeldMirror100 = 0x20000;

struct PadState {
  u32 held;              // buttons down this frame, with the two mirror bits
  u32 pressed;           // went down this frame
  u32 released;          // went up this frame
  s32 stickX;            // the first axis, sign-extended
  s32 stickY;            // the second axis, sign-extended
  s32 stickAngle;        // 16-bit angle of (x, -y): 0 up, 0x4000 right
  float stickMagnitude;  // sqrt(x * x + y * y) / 127, at most 1
  s32 trigger1;
  s32 trigger2;
};
extern PadState padState;

// Registers the twelve peripheral slots (ports 0, 1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20) with their receive
// buffers and the shared work buffer; starts the input devices.
void padStartUp();
// Once a frame, first step of the game frame: reads the pad and fills every field.
void padRead();
// Reads the pad (the answer dropped), then zeroes every field.
void padClear();
// Fills every field from a pad record (padRead's second step); a null record leaves the state as it was.
void padFill(const PadRecord* pad);
