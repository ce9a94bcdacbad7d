// The health gauge, task 32: the player's health bar in the top-left corner, a dark slanted bar as long as
// the maximum health with a fill as long as the health shown, which follows the real health one point a
// frame and pulses while health is low or rising. In play it makes the stage score display beside it; the
// result screen makes its own in mode 1 to count the health bonus down (it reads health and shownHealth).
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdHealthGauge = 32;

struct HealthGaugeTask {
  TaskRecord task;
  s32 state;  // 0 first frame, 1 steady, 2 following
  s32 maxHealth;
  s32 health;
  s32 previousHealth;
  s32 shownHealth;
  s32 low;     // 1 while health is below the character's low-health threshold
  s32 rising;  // 1 while the shown health climbs towards the health
  s32 pulse;   // 16-bit angle
  TaskRecord* scoreDisplay;
  float x, y;
  s32 mode;  // 0 play, 1 result screen
  SpriteSet sprites;
  s32 hasSprites;
};

// The bars' corners in 640 x 480 units before the gauge's position is added, with the bar's length W
// added to the last two; one table for every gauge. The result screen's gauge moves its depths forward and
// they stay there for the gauges after it.
struct HealthGaugeGeometry {
  float corners[4][2];
  float backDepth;
  float fillDepth;
};
extern HealthGaugeGeometry healthGaugeGeometry;

// Nothing (null) when task 32 exists; else task 32 under the parent with the mode.
TaskRecord* healthGaugeCreate(TaskRecord* parent, s32 mode);
void healthGaugeInit(TaskRecord* task);
void healthGaugeExec(TaskRecord* task);
void healthGaugeDraw(TaskRecord* task);
