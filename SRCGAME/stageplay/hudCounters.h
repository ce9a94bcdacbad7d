// The graffiti designs of the save record as play changes them (owned, used at least once), the store
// achievement for using every ordinary design, and the can counter, task 34: the player's spray cans in the
// bottom-left corner, with a can flying into it for each pick-up and a sliding notice for a design obtained.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/pointMass.h"

constexpr TaskId kTaskIdCanCounter = 34;
constexpr TaskId kTaskIdFlyingCanFirst = 35;
constexpr TaskId kTaskIdFlyingCanLast = 84;

// Designs: level (size) l 0..2 and design n 0..36 at save byte 37 l + n; n 0..33 are the ordinary ones.
constexpr s32 kGraffitiLevels = 3;
constexpr s32 kGraffitiDesignsPerLevel = 37;
constexpr s32 kGraffitiOrdinaryPerLevel = 34;
constexpr s32 kAchievementAllDesignsUsed = 28;

// One more at every change of a graffiti spot byte; the results show it.
extern s32 graffitiSpotChangeCount;

// Marks the level's chosen design used (bit 7); unlocks the store achievement once all 102 ordinary
// designs are. A level outside 0..2 and a chosen design outside the level's designs mark nothing.
void markGraffitiUsed(s32 level);
// Writes the low bits of save byte index (0..110, bit 7 kept) and starts the counter's notice for it.
void graffitiSpotSet(s32 index, s32 value);
// The notice and the count alone (a design picked up in play; the stage commits its byte later).
void graffitiSpotReport(s32 index);
// Whether every ordinary design has been used.
s32 graffitiUsedAll();

struct CanCounterTask {
  TaskRecord task;
  s32 state;
  float x, y;
  float depth;
  s32 cans;
  s32 previousCans;
  s32 shownCans;  // catches up when a flying can arrives
  s32 mode;       // 0 in play, 1 on the result screen
  s32 full;
  u32 colour;
  s32 noticeDesign;
  s32 noticeFrame;  // -30 when a notice starts; it runs while below 30
  u32 noticeColour;
  s32 shown;  // 1: the notice may be drawn
};

struct FlyingCanTask {
  TaskRecord task;
  s32 state;
  PointMass mass;  // screen x and y, depth z
  Point3 target;
  s32 spin;
  s32 launchAngle;  // 16-bit units
};

// Task 34 under the parent (the existing one when there is one).
TaskRecord* canCounterCreate(TaskRecord* parent, s32 mode);
void canCounterInit(TaskRecord* task, s32 mode);
void canCounterExec(TaskRecord* task);
void canCounterDisplay(TaskRecord* task);
// The notice's x at one of its frames (-30 to 29).
float canCounterNoticeX(s32 frame);

void canFlyInit(TaskRecord* task, s32 degrees);
void canFlyExec(TaskRecord* task);
void canFlyDisplay(TaskRecord* task);

// Text n of the stage-play block's result text table, null when absent or not ended inside the image.
const char* stagePlayResultText(s32 n);
// The format (data, never handed to printf) with the number in place of its first conversion.
void stagePlayFormatNumber(char* out, s32 size, const char* format, s32 number);
