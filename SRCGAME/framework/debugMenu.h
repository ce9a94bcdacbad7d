// The debug menus: the game's own developer menus over the graphics library's debug print. A three-item
// top menu, a frame-buffer capture on a button, and the stage select (task 2557), which sets the flow's
// character, chapter, mission and attract index and asks for a mode. All input is the pad state's pressed
// word.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct FlowTaskRecord;

constexpr s32 kTaskIdDebugStageSelect = 2557;

// The top menu's state.
struct DebugMenuState {
  s32 itemCount;
  s32 cursor;
  s32 chosen;  // the value of the item last confirmed
};
extern DebugMenuState debugMenu;

// Cursor 0, chosen value 0, item count 3.
void debugMenuReset();
// One frame of the top menu: the cursor moved, the items printed, a confirmed item's value kept.
void debugMenuExec();
// On the pressed bit 0x8, a capture of the frame buffer through the graphics library.
void debugFrameCapture();
// Where the capture takes its two buffers (tests make it fail); null goes back to the system's.
using DebugCaptureAlloc = void* (*)(u32 bytes);
void debugFrameCaptureSetAlloc(DebugCaptureAlloc alloc);

// The stage select's record (152 bytes).
struct DebugStageSelectRecord {
  TaskRecord task;
  s32 row;               // the row state
  s32 character;         // 0..16
  s32 secondCharacter;   // 0..16
  s32 chapter;           // 0..6
  s32 mission;           // 0..11
  s32 eventSwitch;       // 0 or 1
  s32 choice;            // 0 garage, 1 game, 2 demo, 3 title
  s32 attractChoice;     // 0..5, 3 skipped
  FlowTaskRecord* flow;  // the flow task the choices were written to
  float stickMagnitude;  // debug words: the pad's stick
  s32 stickAngle;
};
static_assert(sizeof(DebugStageSelectRecord) == 152);

// Creates task 2557 under the parent.
TaskRecord* debugStageSelectStart(TaskRecord* parent);
void debugStageSelectInit(TaskRecord* task);
void debugStageSelectExec(TaskRecord* task);
void debugStageSelectDisplay(TaskRecord* task);
