// The graffiti spot object: one per spot record of an area's spot list, made by the graffiti spot groups;
// it owns the spot's spray target, shows the marker above a spot not yet sprayed, flashes when the spot
// is done and, on a swaying reactive prop, sways with it.
#pragma once

#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"

struct PlacementObject;
struct TextureList;

constexpr s32 kGraffitiSpotObjectSize = 200;

struct GraffitiSpotObject {
  TaskRecord task;
  const SprayTemplate* record;
  SprayTarget* target;
  s32 required;
  s32 spotNumber;
  s32 hit;  // set by the spray check while someone stands in the target
  s32 outlined;
  Point3 position;
  float flashColour[4];  // alpha, then the three factors
  TextureList* textures;
  PlacementObject* swap;  // the placed object the spot lies on (null for none)
  Matrix44* inverse;      // the inverse of that object's placement (64 bytes of its own)
  float markerFrame;
  s32 flash;  // 1 from the moment the spot is done, for 90 frames
  s32 flashFrames;
  s32 wasDone;
};
static_assert(sizeof(GraffitiSpotObject) <= kGraffitiSpotObjectSize);

// The replay entry: the spot model with its flash. It also keeps the task's id, so that an entry replayed
// after its spot has gone draws nothing (112 bytes where 108 would hold the rest).
struct GraffitiSpotReplay {
  DisplayEntry head;
  TaskRecord* task;
  float markerFrame;
  float flashColour[4];
  s32 flash;
  s32 done;
  TaskId id;
};
static_assert(sizeof(GraffitiSpotReplay) == 112 && sizeof(GraffitiSpotReplay) <= kDisplayEntryMaxSize);

void graffitiSpotInitPlain(TaskRecord* task, s32 record);
void graffitiSpotInitOutlined(TaskRecord* task, s32 record);
void graffitiSpotExec(TaskRecord* task);
void graffitiSpotDisplay(TaskRecord* task);
void graffitiSpotDestroy(TaskRecord* task);
// Applies to the current matrix what the spot model is drawn under: nothing, or, on a swaying reactive
// prop, the prop's matrix times the inverse of its placement (it sways with it) while the prop stands,
// else a scale of 0 (answers 0: hidden).
s32 graffitiSpotPose(const GraffitiSpotObject* spot);
// 1 once the spot's spray target is complete.
s32 graffitiSpotComplete(const GraffitiSpotObject* spot);
// 1 while the spot's spray target is being sprayed.
s32 graffitiSpotSpraying(const GraffitiSpotObject* spot);
