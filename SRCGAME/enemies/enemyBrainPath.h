// The path brain of kinds 11, 12 and 14: it holds the record at the first waypoint of its path until the
// trigger fires, then leads it from waypoint to waypoint at each waypoint's speed, with planned braking and a
// turn rate that builds up, looping after the last. The kind's hooks around the state turn the record, keep
// it on the ground and move it to the lead point.
#pragma once

#include <cstddef>

#include "SRCGAME/enemies/enemyTypes.h"

// The path vehicles' parameter block; kinds 11, 12 and 14 fill their own in their static tables.
struct VehicleParams {
  float acceleration;  // per frame
  float braking;       // speed lost per frame while braking
  float gravity;       // per frame (the kinds' ground follow)
  float fadeNear;      // the kinds' display
  float fadeFar;
  float arrivalDistance;  // a waypoint nearer than this is reached
  s32 greatestTurn;       // 16-bit units per frame
  float groundFactor;     // speed factor on the ground
  s32 turnGrowth;         // turn-rate increase per frame
};
static_assert(sizeof(VehicleParams) == 36 && offsetof(VehicleParams, arrivalDistance) == 20 &&
              offsetof(VehicleParams, turnGrowth) == 32);

// One waypoint of the path (placement data).
struct PathWaypoint {
  Point3 position;
  float speed;  // units per frame at this waypoint
  s32 value;    // handed to the kind's hooks as passedValue and nextValue
};
static_assert(sizeof(PathWaypoint) == 20 && offsetof(PathWaypoint, speed) == 12 && offsetof(PathWaypoint, value) == 16);

struct EnemyPathBrain;
using EnemyPathBrainHook = void (*)(EnemyPathBrain* brain);

struct EnemyPathBrain {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;
  const VehicleParams* params;
  Point3 leadPoint;  // where the kind's hook moves the record
  s32 waypointIndex;
  float distance;  // x-z distance to the target waypoint after the last step
  float brakingDistance;
  s32 brakingFrames;
  s32 framesToGo;
  s32 passedValue;
  s32 nextValue;
  s32 hookCounter;       // the kind's (kind 11: airborne frames)
  Vector3 displacement;  // the kind's (kind 11: the last wall normal)
  s32 turnRate;
  u32 waypointCount;
  const PathWaypoint* waypoints;
  EnemyPathBrainHook preHook;
  EnemyPathBrainHook postHook;
  EnemyPathBrainHook haltHook;  // while halted; the kind sets and clears it
  TaskRecord* body;
  s32 pathChecked;  // 0 not yet, 1 usable, -1 refused
};

using EnemyPathBrainState = void (*)(EnemyPathBrain* brain);
constexpr s32 kEnemyPathBrainStates = 4;
// Start, wait for the trigger, follow, halted.
extern const EnemyPathBrainState enemyPathBrainStates[kEnemyPathBrainStates];

void enemyPathBrainInit(TaskRecord* task);
void enemyPathBrainExec(TaskRecord* task);
void enemyPathBrainDestroy(TaskRecord* task);

// The steps the follow state is made of, for the kinds and the tests.
void enemyPathBrainFramesPlan(EnemyPathBrain* brain);
// The x-z distance to the target waypoint after the step (0.0 while the record is against a wall).
float enemyPathBrainFollowStep(EnemyPathBrain* brain);
