// The circuit brain of kind 10: it drives the record, itself the vehicle, around a closed ring of
// waypoints at each waypoint's speed with planned braking, always the shorter way toward the waypoint
// nearest to the player, waits where the player is nearest, stops and alerts when the player comes within
// reach and reports itself to the route guide meanwhile.
#pragma once

#include <cstddef>

#include "SRCGAME/enemies/enemyTypes.h"

struct CollisionSegment;
struct ContactRecord;

// One waypoint of the ring (placement data).
struct CircuitWaypoint {
  Point3 position;
  float speed;      // units per frame at this waypoint
  float legLength;  // from this waypoint to the next
  u8 flags;         // kCircuitWaypointSkipped
  u8 unused;
  u16 word;  // read by the record's init from the first waypoint
};
static_assert(sizeof(CircuitWaypoint) == 24 && offsetof(CircuitWaypoint, speed) == 12 &&
              offsetof(CircuitWaypoint, legLength) == 16 && offsetof(CircuitWaypoint, flags) == 20 &&
              offsetof(CircuitWaypoint, word) == 22);
// Never a target and never the nearest.
constexpr u8 kCircuitWaypointSkipped = 0x10;

struct EnemyCircuitBrain {
  TaskRecord task;
  EnemyRecord* record;
  s16 state;
  s16 lastState;  // a change clears subStep and timer
  s16 subStep;
  s32 timer;
  const void* params;  // kind 10's block, read by entry number
  Point3 leadPoint;
  s32 waypointIndex;
  float brakingDistance;
  s32 brakingFrames;
  Vector3 displacement;  // of the last ground contact; straight up while airborne
  s32 direction;         // +1 or -1 along the ring
  s32 referenceYaw;      // toward the target waypoint, from where the advance chose it
  u32 waypointCount;
  const CircuitWaypoint* waypoints;
  CollisionSegment* groundProbe;
  ContactRecord* groundContacts;
  s32 ringChecked;  // 0 not yet, 1 usable, -1 refused
};

namespace circuitparam {
enum : s32 {
  kAcceleration = 0,   // float
  kDeceleration = 1,   // float
  kGravity = 3,        // float
  kMaxFall = 4,        // float
  kViewRange = 6,      // float: appearing
  kArrival = 7,        // float: a waypoint nearer than this is reached
  kTurnStep = 8,       // int, 16-bit units
  kGroundFactor = 10,  // float
  kReach = 16,         // float: the player nearer than this stops the drive
};
}  // namespace circuitparam

using EnemyCircuitBrainState = void (*)(EnemyCircuitBrain* brain);
constexpr s32 kEnemyCircuitBrainStates = 8;
// Start, appear and wait, choose, drive, wait at the waypoint, turn in place, near the player, retire drive.
extern const EnemyCircuitBrainState enemyCircuitBrainStates[kEnemyCircuitBrainStates];

void enemyCircuitBrainInit(TaskRecord* task);
void enemyCircuitBrainExec(TaskRecord* task);
void enemyCircuitBrainDestroy(TaskRecord* task);

// The steps the states share, for the states and the tests.
// The usable waypoint nearest to the player (3D, the first of equals), -1 for none.
s32 enemyCircuitBrainNearest(const EnemyCircuitBrain* brain);
// Sets the direction toward the nearest waypoint; 1 when that is the target waypoint.
s32 enemyCircuitBrainChooseDirection(EnemyCircuitBrain* brain);
// Steps to the next target (or, free to choose, answers 1 to wait where the player is nearest).
s32 enemyCircuitBrainAdvance(EnemyCircuitBrain* brain);
// 1 when the target waypoint is reached.
s32 enemyCircuitBrainDrive(EnemyCircuitBrain* brain);
