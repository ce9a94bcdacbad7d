// The controller task of a skater: makes one input frame a frame from the pad, a recorded stream or a list
// of scripted segments, and is the only thing its character reads its input from. The controller runs
// before its character (its only direct child) and deletes itself, and with it the character, when a
// stream or segment list ends.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/task.h"

// One frame of input; recorded streams hold the same four bytes. As one word (little-endian) the
// magnitude is the top byte and the repeat count the lowest.
struct InputFrame {
  u8 repeatCount;  // recorded frames: bits 0-6 further frames held; bit 7 the stream's last frame
  u8 buttons;      // 1 confirm, 2 back, 4 left trigger, 8 right trigger
  s8 stickAngle;   // high byte of a 16-bit angle: 0x00 forward, 0x40 right
  u8 stickMagnitude;
};
static_assert(sizeof(InputFrame) == 4 && offsetof(InputFrame, buttons) == 1 && offsetof(InputFrame, stickAngle) == 2 &&
              offsetof(InputFrame, stickMagnitude) == 3);
// The word form of a frame, as the correction tables hold it.
InputFrame inputFrameFromWord(u32 word);
u32 inputFrameWord(InputFrame frame);
constexpr u8 kFrameLast = 0x80;
constexpr u8 kFrameRepeatMask = 0x7F;

constexpr u8 kButtonJump = 1;
constexpr u8 kButtonBack = 2;
constexpr u8 kButtonSpray = 4;  // also the camera reset
constexpr u8 kButtonDash = 8;

// A recorded segment of a scripted skater; lists have no count. Loaded data.
struct SkaterSegment {
  void* start;          // a recorded stream
  float startDistance;  // only the list's first segment's is read
  u32 flags;
};
static_assert(sizeof(SkaterSegment) == 12 && offsetof(SkaterSegment, startDistance) == 4 &&
              offsetof(SkaterSegment, flags) == 8);
enum SkaterSegmentFlags : u32 {
  kSegmentWaitStart = 1,
  kSegmentLoop = 2,  // continue with segment 0
  kSegmentLast = 4,
};
// The first frame of a stream stands behind its start record.
constexpr s32 kStreamFrameOffset = 32;

struct ControllerRecord {
  TaskRecord task;
  InputFrame input;
  const InputFrame* streamPtr;
  u8 prevButtons;
  u8 pad113[3];
  s32 holdLeft;
  SkaterSpawnRecord spawn;
  s32 started;
  SkaterSegment* segments;
  s32 segmentIndex;
  s32* scriptDone;
  s32* streamDone;
  u32 reserved[3];
};
static_assert(sizeof(ControllerRecord) == 208);
static_assert(offsetof(ControllerRecord, input) == 108 && offsetof(ControllerRecord, streamPtr) == 112 &&
              offsetof(ControllerRecord, prevButtons) == 116 && offsetof(ControllerRecord, holdLeft) == 120 &&
              offsetof(ControllerRecord, spawn) == 124 && offsetof(ControllerRecord, started) == 176 &&
              offsetof(ControllerRecord, segments) == 180 && offsetof(ControllerRecord, segmentIndex) == 184 &&
              offsetof(ControllerRecord, scriptDone) == 188 && offsetof(ControllerRecord, streamDone) == 192);
constexpr s32 kControllerRecordSize = 208;

// The task callbacks; the init argument is the spawn record.
void ctrlInit(TaskRecord* task, s32 spawnRecord);
void ctrlExec(TaskRecord* task);
void inputReadPad(ControllerRecord* controller);

// The accessors; a null controller answers 0.
s32 inputHeld(const TaskRecord* controller, s32 mask);
s32 inputNewPress(const TaskRecord* controller, s32 mask);
s32 inputReleased(const TaskRecord* controller, s32 mask);
s32 inputStickAngle(const TaskRecord* controller);
float inputStickMagnitude(const TaskRecord* controller);
s32 ctrlStarted(const TaskRecord* controller);

// The fixed correction of frame f of a scripted segment in the given mission set; answers the frame as it
// is to be applied (the end of a segment has bit 7 of byte 0 set).
InputFrame ctrlCorrectFrame(InputFrame frame, s32 missionSet, s32 segmentIndex, s32 variant, s32 f);
