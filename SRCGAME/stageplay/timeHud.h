// The time display, task 33: the stage's time left in the top-right corner, with the start countdown of
// the timed scene types (four models over the screen, each with a DJ voice line); the result screen counts
// its time bonus down on it. And the tutorial icon, task 2565: one animated 3D icon in the middle of the
// screen for a tutorial step or a help message.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct ZbMotion;

constexpr TaskId kTaskIdTimeHud = 33;
constexpr TaskId kTaskIdTutorialIcon = 2565;
constexpr s32 kTutorialIcons = 25;
// The icon plate (model 23), whose motion also gives every icon's length; icon 24 is the help message's.
constexpr s32 kTutorialIconPlate = 23;

// The tutorial data block (console address 0x8C9F0000): 25 model words from 0x020, 25 motion words from
// 0x084, by icon.
constexpr u32 kTutorialDataAddress = 0x209F0000u;
constexpr u32 kTutorialIconModels = 0x020;
constexpr u32 kTutorialIconMotions = 0x084;

// Modes: 0 play, 1 the result screen, 2 the result screen ranked by time.
struct TimeHudPlace {
  float x, y, depth;
};
extern const TimeHudPlace timeHudPlaces[3];

struct TimeDisplayTask {
  TaskRecord task;
  s32 state;
  const TimeHudPlace* place;
  s32 timeLeft;
  s32 mode;
  s32 countdown;  // 1 while the countdown is played
  s32 frames;     // since the task began
  s32 startTime;
  s32 voicePlaying;  // 1 while the countdown's voices play: deleting the task then stops the DJ voice
};

// The player character's time-hold word: while it is set the time display puts the stage's time back to
// where it began. The character record has no such word yet, so it lives here; nothing sets it and the
// event pose clears it.
extern s32 timeHoldWord;

// The existing task 33, else a new one under the parent in the mode.
TaskRecord* timeHudCreate(TaskRecord* parent, s32 mode);
void timeHudInit(TaskRecord* task, s32 mode);
void timeHudExec(TaskRecord* task);
void timeHudDraw(TaskRecord* task);
void timeHudDestroy(TaskRecord* task);

struct TutorialIconTask {
  TaskRecord task;
  s16 state;  // 0 start, 1 playing, 2 holding, 3 ended
  s16 icon;
  s32 holdFrames;
  float frame;
};

// Finds or creates task 2565 under the stage runner and starts the icon (0 to 24) from its beginning;
// null without the stage runner, and for another icon.
TaskRecord* hudIconShow(s32 icon);
void tutorialIconInit(TaskRecord* task);
void tutorialIconExec(TaskRecord* task);
void tutorialIconDraw(TaskRecord* task);
// Model and motion n of the tutorial block; null when absent.
ObjectNode* tutorialIconModel(s32 n);
const ZbMotion* tutorialIconMotion(s32 n);
