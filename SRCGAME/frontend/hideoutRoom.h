// The hideout room, screen 1 of the hideout: the 3D room with the met characters at their places, and a
// camera running along a recorded camera motion between seven positions, one per activity. The player turns
// left or right and confirms a position, which fades out and asks the controller for its screen.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdHideoutRoom = 539;
constexpr s32 kHideoutPositions = 7;
constexpr s32 kHideoutCharacters = 15;

struct HideoutCameraRecord;

struct HideoutRoomRecord {
  TaskRecord task;
  s32 state;     // 0 to 7
  s32 position;  // current, or being moved to
  s32 choice;    // the screen of the confirmed position
  s32 label;     // the position whose label shows
  HideoutCameraRecord* camera;
};

struct HideoutCameraRecord {
  TaskRecord task;
  s32 state;   // 0 new, 1 resting, 2 moving forwards, 3 moving backwards
  s32 target;  // position
  float frame;
};

// The fade task the room started last, or null.
extern TaskRecord* hideoutRoomFadeTask;
// The frame of the room model's motion.
extern float hideoutRoomFrame;
// Shared with the character select and the departure confirmation: per character its current idle motion
// and that motion's frame.
extern const void* hideoutIdleMotion[kHideoutCharacters];
extern float hideoutIdleFrame[kHideoutCharacters];
// The view the room's camera poses.
extern ViewRecord hideoutRoomView;

// The second layout's condition: cleared flag 3, character 3 met, cleared flag 27 not, no final clear.
bool hideoutStoryLayout();
// The camera frame of a position (0 to 6; 7 the wrap frame) in the current layout.
float hideoutCameraFrame(s32 position);
// The screen a position asks for and its label string.
s32 hideoutPositionScreen(s32 position);
s32 hideoutPositionLabel(s32 position);

TaskRecord* hideoutRoomCreate(TaskRecord* parent);
void hideoutRoomInit(TaskRecord* task);
void hideoutRoomExec(TaskRecord* task);
void hideoutRoomDisplay(TaskRecord* task);

void hideoutCameraJump(HideoutCameraRecord* camera, s32 position);
void hideoutCameraBack(HideoutCameraRecord* camera, s32 position);
void hideoutCameraForward(HideoutCameraRecord* camera, s32 position);
void hideoutCameraInit(TaskRecord* task);
void hideoutCameraExec(TaskRecord* task);
void hideoutCameraDisplay(TaskRecord* task);

// The lights of the room, the character select and the departure set.
void hideoutSetLights();
// The extra room object (slot 0x264), and the guests as the room shows them by the story's state.
void hideoutDrawExtraObject();
void hideoutDrawGuests();
