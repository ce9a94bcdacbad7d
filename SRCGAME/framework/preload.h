// The preload tasks: while the player is still in the hideout menu, task 8 brings in the chosen mission's
// scene list and mission set and task 9 the chosen stage data set, so that the game starts with little
// waiting; task 10 loads the chosen character; task 13 loads one graffiti picture from the graffiti archive.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct FlowTaskRecord;

constexpr TaskId kTaskIdMissionPreload = 8;
constexpr TaskId kTaskIdStageDataPreload = 9;
constexpr TaskId kTaskIdPlayerPreload = 10;
constexpr TaskId kTaskIdGraffitiImage = 13;

// Tasks 8 and 9.
struct PreloadTaskRecord {
  TaskRecord task;
  s32 state;
  FlowTaskRecord* flow;  // taken at init
};
static_assert(sizeof(PreloadTaskRecord) == 116);

struct PlayerPreloadRecord {
  TaskRecord task;
  s32 state;
};
static_assert(sizeof(PlayerPreloadRecord) == 112);

struct GraffitiImageRecord {
  TaskRecord task;
  s32 state;
  s32 sizeClass;  // 0..6
  s32 design;
};
static_assert(sizeof(GraffitiImageRecord) == 120);

// Graffiti classes and the archive (load kind 27) file of a class's first design.
constexpr s32 kGraffitiClasses = 7;
constexpr s32 kGraffitiClassFirstFile[kGraffitiClasses] = {0, 37, 74, 111, 116, 136, 156};
constexpr s32 kGraffitiClassDesigns[kGraffitiClasses] = {37, 37, 37, 5, 20, 20, 20};
// The archive file of a design: the class's first file plus the design, or the first file when the design
// lies outside the class. -1 for a class outside 0..6.
s32 graffitiImageFile(s32 sizeClass, s32 design);

// Each creates its task under task 6 unless it exists (nothing without task 6).
void missionPreloadStart();
void missionPreloadCancel();
void stageDataPreloadStart();
void stageDataPreloadCancel();
// Creates the top-level task 10, which loads the flow's character once no loader runs.
void playerPreloadStart();

// Creates task 13 under task 6, when task 6 exists, to load the design's picture; clears the format flag
// of set 700, 701 or 702 for class 0, 1 or 2. A class outside 0..6 creates nothing. Answers 13 always, so
// that a caller can wait for task 13.
TaskId graffitiImageLoadStart(s32 sizeClass, s32 design);

void missionPreloadExec(TaskRecord* task);
void stageDataPreloadExec(TaskRecord* task);
void preloadInit(TaskRecord* task);
void playerPreloadExec(TaskRecord* task);
void graffitiImageTaskInit(TaskRecord* task, s32 argument);
void graffitiImageTaskExec(TaskRecord* task);
