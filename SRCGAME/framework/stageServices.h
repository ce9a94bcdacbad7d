// What the game framework calls of the stages: the world resets and checks around the exec walk (warp
// gates, area type), the stage's current area, the area data slots and their loader, and the tutorial's
// two questions. Filled by the stages at start-up; empty until then.
#pragma once

#include "SRCGAME/framework/services.h"

struct StageServices {
  // Before the tasks of a normal exec pass: the per-frame gate, mover and hit lists cleared.
  ServiceEntry<"warpGateFrameReset", void()> warpGateFrameReset;
  // After the collision check of a normal exec pass: every registered mover matched against the gates.
  ServiceEntry<"warpGateMatchAll", void()> warpGateMatchAll;
  // From taskInit: area type, region list and query flag cleared.
  ServiceEntry<"areaTypeReset", void()> areaTypeReset;
  // Before the tasks run, also in event-camera mode.
  ServiceEntry<"areaTypeClearQuery", void()> areaTypeClearQuery;
  // After the tasks ran, unless paused or frozen: the type of the region holding the query point.
  ServiceEntry<"areaTypeUpdate", void()> areaTypeUpdate;
  // The stage's current area number.
  ServiceEntry<"stageGetArea", s32()> stageGetArea;

  // The slot query of an area module's column of the area-mode table: the area data slot that holds a
  // section's data.
  ServiceEntry<"areaSlotQuery", s32(s32 module, s32 section)> areaSlotQuery;
  // Area module 2 folds a slot query answer into one of its two streamed slots.
  ServiceEntry<"area2SlotForQuery", s32(s32 slot)> area2SlotForQuery;
  // The id of the running area loader task (2205 or 2206 in turn).
  ServiceEntry<"areaLoaderTaskId", s32()> areaLoaderTaskId;
  // Initialises the six area data slots for area module 0, 1 or 2 unless that was done.
  ServiceEntry<"areaSlotsInit", void(s32 module)> areaSlotsInit;
  // 0 loads area data through the fixed buffer, 1 through a block allocated for each load.
  ServiceEntry<"areaStreamUseHeap", void(s32 flag)> areaStreamUseHeap;
  // Starts loading a slot's data through the area loader task unless it is loading or loaded.
  ServiceEntry<"areaSlotRequest", void(TaskRecord* parent, s32 slot)> areaSlotRequest;
  // Stops a running area loader, releases all six slots and marks the slot set uninitialised.
  ServiceEntry<"areaSlotReleaseAll", void()> areaSlotReleaseAll;

  // Nonzero once a graffiti spot of class n + 1 (n 0..2) was sprayed since the area's set-up.
  ServiceEntry<"graffitiClassSprayed", s32(s32 n)> graffitiClassSprayed;
  // Nonzero once the player touched a placed pickup of the first group since the area's set-up.
  ServiceEntry<"pickupTouched", s32()> pickupTouched;

  // What the sound listener reads every frame. The stage view record, whose first six floats are the eye
  // position and the view direction (null while there is none: the listener takes zeros).
  ServiceEntry<"stageViewRecord", const float*()> stageViewRecord;
  // The type (0..5) of the area region the query point lies in, as the last area-type update stored it.
  ServiceEntry<"areaTypeCurrent", s32()> areaTypeCurrent;
};
StageServices& stageServices();
