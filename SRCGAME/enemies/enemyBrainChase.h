// The chase brain of kind 6: a lead point runs ahead of the single-member record along routes through the
// box map or straight at the player; the record is put on the ground under it, rests after long pursuits,
// alerts when the player meets its trigger and runs away out of sight when told to retire.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

struct CollisionSegment;
struct ContactRecord;
struct SoundEffectTaskRecord;

struct EnemyChaseBrain {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;
  s32 resumeState;     // the state a rest returns to
  u32 timer;           // frames spent following the route
  const void* params;  // kind 6's block, read by entry number
  Point3 leadPoint;
  s32 leadYaw;
  Vector3 displacement;  // the normal of the last wall contact
  Vector3 moveDirection;
  float nearThreshold;  // sticking to the player below it
  CollisionSegment* groundProbe;
  ContactRecord* groundContacts;
  SoundEffectTaskRecord* sound;
};

// The entries of the block the brain reads (the rest are the member body's).
namespace chaseparam {
enum : s32 {
  kMoveFrames = 0,      // unsigned: movement frames before a rest
  kRestFrames = 1,      // unsigned
  kRouteFrames = 2,     // unsigned: route following before planning again
  kCruiseSpeed = 3,     // float
  kAlertSpeed = 4,      // float: also the cap while sticking
  kAcceleration = 6,    // float
  kDeceleration = 7,    // float
  kMatchDistance = 11,  // float: the player's speed is matched below it
  kNearOutside = 12,    // float: nearThreshold outside sticking
  kNearSticking = 13,   // float: nearThreshold while sticking
  kViewRange = 16,      // float: appearing, and the chase range when retiring
  kGravity = 17,        // float
  kMaxFall = 18,        // float
  kTurnStep = 21,       // int, 16-bit units
};
}  // namespace chaseparam

using EnemyChaseBrainState = void (*)(EnemyChaseBrain* brain);
constexpr s32 kEnemyChaseBrainStates = 10;
// Reset, appear and wait, plan, follow the route, chase, alert, after the alert, rest, retire, retreat.
extern const EnemyChaseBrainState enemyChaseBrainStates[kEnemyChaseBrainStates];

void enemyChaseBrainInit(TaskRecord* task);
void enemyChaseBrainExec(TaskRecord* task);
void enemyChaseBrainDestroy(TaskRecord* task);

// The steps the states share, for the states and the tests.
// The route following: 1 while the route goes on, 0 when it ends.
s32 enemyChaseBrainFollowRoute(EnemyChaseBrain* brain);
// The direct chase: the x-z distance left to the player, -1.0 when the step would leave the box map.
float enemyChaseBrainChaseStep(EnemyChaseBrain* brain);
