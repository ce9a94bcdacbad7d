// The graffiti spot object: one per spot record of an area's spot list, made by the graffiti spot groups;
// it owns the spot's spray target.
#pragma once

#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"

constexpr s32 kGraffitiSpotObjectSize = 200;

struct GraffitiSpotObject {
  TaskRecord task;
  const SprayTemplate* record;
  SprayTarget* target;
  s32 required;
  s32 spotNumber;
  s32 hit;  // set by the spray check while someone stands in the target
  s32 outlined;
  s32 words[16];
};
static_assert(sizeof(GraffitiSpotObject) <= kGraffitiSpotObjectSize);

void graffitiSpotInitPlain(TaskRecord* task, s32 record);
void graffitiSpotInitOutlined(TaskRecord* task, s32 record);
void graffitiSpotExec(TaskRecord* task);
void graffitiSpotDestroy(TaskRecord* task);
// 1 once the spot's spray target is complete.
s32 graffitiSpotComplete(const GraffitiSpotObject* spot);
// 1 while the spot's spray target is being sprayed.
s32 graffitiSpotSpraying(const GraffitiSpotObject* spot);
