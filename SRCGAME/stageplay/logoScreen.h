// The two timed full-screen tasks the flow creates and waits for before the title and before a game: the
// logo screen (task 14), which holds on black and fades to white the first time it runs and afterwards
// only brings up the loading screen, and the picture sequence (task 23), four pictures each faded in from
// black, held and faded out, the confirm button moving on to the next.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdLogoScreen = 14;
constexpr TaskId kTaskIdPictureSequence = 23;
// The sizes the flow gives the two tasks.
constexpr s32 kLogoScreenTaskSize = 140;
constexpr s32 kPictureSequenceTaskSize = 136;

struct LogoScreenTask {
  TaskRecord task;
  s32 state;    // 5 to 10
  float alpha;  // opacity of the fade rectangle
  float step;   // added to alpha each frame
  s32 fadeOn;   // 1 while the fade rectangle is drawn
  s32 hold;     // frames
};
static_assert(sizeof(LogoScreenTask) <= kLogoScreenTaskSize);
static_assert(offsetof(LogoScreenTask, state) == sizeof(TaskRecord));

struct PictureSequenceTask {
  TaskRecord task;
  s32 state;  // 0 to 5
  s32 hold;   // frames
  float alpha;
  float step;
  s32 fadeOn;
  s32 picture;  // 0 to 3
};
static_assert(sizeof(PictureSequenceTask) <= kPictureSequenceTaskSize);
static_assert(offsetof(PictureSequenceTask, state) == sizeof(TaskRecord));

// 1 at program start; the first logo screen clears it.
extern s32 logoFirstRun;

// The logo sprite set (one entry) and the four picture sets, as the program carries them.
SpriteSet* logoSpriteSet();
SpriteSet* pictureSpriteSet(s32 picture);

void logoScreenInit(TaskRecord* task);
void logoScreenExec(TaskRecord* task);
void logoScreenDisplay(TaskRecord* task);
// The flow's creation entry: task 14 under the parent.
TaskRecord* logoScreenStart(TaskRecord* parent);

void pictureSequenceInit(TaskRecord* task);
void pictureSequenceExec(TaskRecord* task);
void pictureSequenceDisplay(TaskRecord* task);
// The flow's creation entry: task 23 under the parent.
TaskRecord* pictureSequenceStart(TaskRecord* parent);
