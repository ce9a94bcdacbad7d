// The target arrow and its notices, task 90: the HUD element at the top of the screen that points the
// player towards a target position, turning with the target's direction relative to the camera and
// swinging out with its distance, and below it a short notice model. Stage commands and the route guide
// drive it; notices 4 and 5 take it away.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/placement.h"  // the task id

struct ObjectNode;
struct ZbMotion;

constexpr s32 kNoticeCount = 6;  // notices 0 to 5

struct NoticePanelTask {
  TaskRecord task;
  s32 state;  // 0 idle, 1 notice motion playing, 2 notice motion done
  float target[3];
  float arrowOffset[3];
  s32 tilt;
  s32 heading;
  s32 shownTilt;
  s32 shownHeading;  // approaches heading by at most 1024 a frame
  float arrowFrame;
  float noticeFrame;
  ObjectNode* arrowModel;
  ObjectNode* noticeModel;
  const ZbMotion* arrowMotion;
  const ZbMotion* noticeMotion;  // null once it has played
  s32 notice;
  s32 shown;      // 1: drawn (the pause screen clears it)
  s32 arrowMode;  // 0 hidden, 1 shown, 2 shrinking, 3 growing
};

// The arrow's scale, 0 to 1.
extern float noticePanelArrowScale;

// Task 90 (the existing one); null for a null parent.
TaskRecord* noticePanelCreate(TaskRecord* parent);
// Task 90 (made under the stage runner when missing) with the target and the notice; 0 for a notice
// outside 0..5 or when no task could be had.
TaskRecord* noticePanelShowValues(s32 notice, float x, float y, float z);
// The notice alone on the existing task; 0 for a notice outside 0..5 or without task 90.
TaskRecord* noticePanelShow(s32 notice);
// -1 without task 90.
s32 noticePanelGetNotice();
TaskRecord* noticePanelSetTarget(float x, float y, float z);
TaskRecord* noticePanelSetArrowMode(s32 mode);

void noticePanelInit(TaskRecord* task);
void noticePanelExec(TaskRecord* task);
void noticePanelDisplay(TaskRecord* task);
void noticePanelUpdateArrow(NoticePanelTask* panel);
// The 16-bit angle from the main camera's forward direction to (vx, vz), negative (0x10000 - angle) to
// the one side; 0 for a zero vector.
s32 noticePanelDirection(float vx, float vz);
