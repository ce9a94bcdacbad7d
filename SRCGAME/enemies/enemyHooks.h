// What the enemies call of the stage play and the front end above them: one entry per call, filled by
// their install calls at start-up. An empty entry reports its name once and answers 0 or nothing.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/services.h"

struct ObjectNode;
struct TaskRecord;
struct ViewRecord;

struct EnemyHooks {
  // Slide the letterbox bars in and out over 1/30 s (the appearance scenes frame themselves with them).
  ServiceEntry<"letterboxIn", void()> letterboxIn;
  ServiceEntry<"letterboxOut", void()> letterboxOut;
  // Offers the route guide a target (id, value, distance); the guide keeps the nearest while unlocked.
  ServiceEntry<"routeGuideReportTarget", void(s32 id, s32 value, float distance)> routeGuideReportTarget;
  // 1 while the route guide holds a target, else 0.
  ServiceEntry<"routeGuideLocked", s32()> routeGuideLocked;
  // The stage's object resource n: its model, its common-data entry and its value (a motion).
  ServiceEntry<"objectResourceGet", void(s32 n, ObjectNode** model, void** entry, void** value)> objectResourceGet;
  // The event camera, task 2, under the parent unless it exists (the task); and a whole view for it.
  ServiceEntry<"eventCameraCreate", TaskRecord*(TaskRecord* parent)> eventCameraCreate;
  ServiceEntry<"eventCameraSetMatrix", void(const ViewRecord* view)> eventCameraSetMatrix;
};
EnemyHooks& enemyHooks();
// Puts every entry back to its start-up state (tests start over with it).
void enemyHooksReset();
