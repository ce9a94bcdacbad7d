// The title of the game: the logo and main-menu task (20) whose record the edition's main menu reads
// through the handler's user data when it opens over the title.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdTitleMenu = 20;

// Task 20's record.
struct TitleMenuTask {
  TaskRecord task;
  s32 state;
  float logoFrame;  // motion frame of the logo
  float logoSpeed;  // frames added each frame
  float loopStart;  // the frame range the logo plays
  float loopEnd;
  s32 phase;  // 2 to 7, the logo's animation phase
  s32 count;  // frame counter of the state machine
  s32 showPrompt;
  s32 anySlotUsed;  // 1 when any save slot holds a game: the main menu's first highlighted option
  s32 menuOpened;
  s32 promptDelay;  // frames before the prompt is created
};
// The flow creates task 20 with 156 bytes.
static_assert(sizeof(TitleMenuTask) <= 156);
static_assert(offsetof(TitleMenuTask, state) == sizeof(TaskRecord));
