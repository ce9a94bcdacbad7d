// The hideout: the front end's place between runs. Its controller, task 546, draws nothing itself: it keeps
// one screen task alive at a time as its child (the room, the maps, the character selects, the menus, ...),
// switches when a screen asks for another, reads the pad stick once a frame for all of them and ends
// itself when a screen asks to leave (screen 12).
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdHideoutMenu = 546;
constexpr s32 kHideoutScreenLeave = 12;

struct HideoutMenuRecord {
  TaskRecord task;
  s32 currentScreen;  // 0 until the first exec chose the start screen, then 1 to 12
  s32 nextScreen;     // -1 at creation
  s32 returnScreen;   // the last screen started that records itself; the room starts from it
  s32 mapOutcome;     // 1 map left with back, 2 character select left with back, 3 map refused
  s32 mapB;           // 1 while the map screen is the second map
  s32 voiceHandle;    // the last voice played, kept
  s32 selectMode;     // handed to the character select of screen 4
  s32 waiting;        // 1 when a character waits to be challenged
  s32 stickX, stickY;
  s32 previousStickX, previousStickY;
};
static_assert(sizeof(HideoutMenuRecord) == 156);

// The return screen of the last visit: 2 at start and after a soft reset.
extern s32 hideoutLastScreen;
// Whether each of the hideout's three notices was shown already (set when it shows, cleared for a new game,
// set at the end of a load when its situation is past).
extern s32 hideoutNoticeShown[3];

// The controller's record, null while task 546 does not exist.
HideoutMenuRecord* hideoutMenu();
TaskRecord* hideoutMenuCreate(TaskRecord* parent);
void hideoutMenuInit(TaskRecord* task);
void hideoutMenuExec(TaskRecord* task);
// Each answers 0 and does nothing while task 546 does not exist.
s32 hideoutSetNext(s32 screen);
// Stick directions for the mask's bits: 0x80 right, 0x40 left, 0x20 down, 0x10 up (y grows downwards);
// the edge form answers a direction only in the frame the stick crosses ±63.5, the held form every frame.
s32 hideoutStickFlags(s32 mask);
s32 hideoutStickHeld(s32 mask);
s32 hideoutPlayVoice(s32 group, s32 number);

// The task id of screen 1 to 11 (4 and 9 share 537); 0 for any other number.
TaskId hideoutScreenTask(s32 screen);

// A stand-in for a screen that is not built yet: task id under the parent, reporting its name once and
// asking at its first exec for the given screen.
TaskRecord* hideoutStandInCreate(TaskRecord* parent, TaskId id, const char* name, s32 nextScreen);
