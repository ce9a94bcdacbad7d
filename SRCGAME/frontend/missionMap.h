// The hideout's two mission maps, screens 2 and 3 (both task 540): a flat map of the city with one marker
// for every mission the story has opened and not finished. The cursor moves to the nearest open marker in
// the pushed direction; confirming writes the mission into the flow task and the controller and opens the
// character select. Marker 23 of the first map and marker 8 of the second switch between the maps. While a
// character waits to be challenged the first map refuses, and the room opens the departure confirmation.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/hideoutTables.h"

constexpr TaskId kTaskIdMissionMap = 540;
constexpr s32 kMapMarkerOpen = 0, kMapMarkerClosed = 2;

// One record for both maps: the second map uses the first 9 markers of each array.
struct MissionMapRecord {
  TaskRecord task;
  s32 state;    // 0 to 6
  s32 chapter;  // -1 after back or refusal
  s32 mission;
  s32 cursor;
  float markerFrames[kMapMarkersFirst];
  s32 waiting;  // the controller's waiting flag (first map only)
  s32 reserved;
  s32 rescanStarted;
  u8 markerState[kMapMarkersFirst];
};
static_assert(sizeof(MissionMapRecord) == sizeof(TaskRecord) + 4 * 4 + 4 * 24 + 3 * 4 + 24);

// The fade task of the maps.
extern TaskRecord* missionMapFadeTask;

// What a marker starts: its chapter, mission, select mode and partner word (-1: the word is not set);
// switching markers have chapter -1.
struct MissionMapMarker {
  s32 chapter, mission, selectMode, partner;
};
const MissionMapMarker& missionMapMarker(bool second, s32 marker);
// Whether the marker is open for the save record.
bool missionMapMarkerOpen(bool second, s32 marker);
// Title and description strings of a marker (-1 none); chapter -1 gives title 7 and no description.
s32 missionMapTitle(bool second, s32 marker, s32 chapter);
s32 missionMapDescription(bool second, s32 marker, s32 chapter);
// The speech bubble's sprite slot for a marker at (x, y) of the map.
u32 missionMapBubble(float x, float y);
// Whether the record belongs to the second map.
bool missionMapIsSecond(const MissionMapRecord* map);

// The open marker nearest to the cursor whose direction h (degrees, from the node's x and y) satisfies
// a < h <= b or c <= h < d and which is nearer than 1280; the cursor when there is none.
s32 missionMapNearest(const MissionMapRecord* map, float a, float b, float c, float d);

TaskRecord* missionMapCreate(TaskRecord* parent);
TaskRecord* missionMapBCreate(TaskRecord* parent);
void missionMapInit(TaskRecord* task);
void missionMapBInit(TaskRecord* task);
void missionMapExec(TaskRecord* task);
void missionMapBExec(TaskRecord* task);
void missionMapDisplay(TaskRecord* task);
