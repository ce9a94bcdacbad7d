// What the path vehicles of kinds 12 and 14 share: the record flags they drive by, braking, the reading of
// a body contact as a normal and a movement direction, the angle between two vectors, the roll from a
// probe pair and the frame tests of their motion states.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyBrainPath.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"

// Record flags of the path vehicles (beside the common ones of enemyTypes.h).
constexpr u32 kVehicleDormant = kEnemyDormant;          // until the path brain starts the run
constexpr u32 kVehicleAirborne = kEnemyAirborne;        // 0x80
constexpr u32 kVehicleNotStarted = kEnemyHidden;        // 0x100, cleared with the dormant flag
constexpr u32 kVehicleBlocked = kEnemyAgainstWall;      // 0x200: pressed against a wall
constexpr u32 kVehicleStopping = kEnemyPausing;         // 0x10000: the path brain halts and coasts
constexpr u32 kVehicleAccelerating = kEnemySpeedingUp;  // 0x40000, set by the path brain
constexpr u32 kVehicleStopped = kEnemyPathEnd;          // 0x80000: the run is over (the group is told)
constexpr u32 kVehicleStopAnimation = 0x100000;         // a stop animation runs
constexpr u32 kVehicleLanded = 0x200000;                // a probe touched the ground after the stop
constexpr u32 kVehicleHidden = kEnemyOnPath;            // 0x400000: kind 12 faded out
constexpr u32 kVehicleTurning = kEnemyQuickTurn;        // 0x800000

constexpr float kVehicleRiseLimit = 2.7777777f;  // upward speed of a probe or the record at most
constexpr float kVehicleDrawRange = 500.0f;      // the deferred draw entry is made only this near the player

// The speed less the braking step, not below 0; at 0 the brain stops coasting. Answers the speed.
float enemyVehicleBrake(EnemyPathBrain* brain, float step);

// A body contact as the vehicles read it: the contact's normal is the unit x-z vector from the other
// node's centre to the own node's; its segment is the own node's movement direction, the heading (the
// record's yaw) when it did not move.
struct VehicleContact {
  Vector3 normal;
  Vector3 segment;
};
VehicleContact enemyVehicleContact(const ContactDetail* detail, s32 yaw);
// The angle between two vectors in 16-bit units (0 to 0x8000); 0 when one is zero.
s32 enemyVehicleAngleBetween(const Vector3& a, const Vector3& b);
// The y of a x b.
inline float enemyVehicleCrossY(const Vector3& a, const Vector3& b) { return a.z * b.x - a.x * b.z; }

// The roll of the line from one probe to another, taken into the frame turned by the pitch and yaw.
s32 enemyVehicleRollOf(const Vector3& line, s32 pitch, s32 yaw);
// The pitch that points along the vector (the yaw kept).
s32 enemyVehiclePitchToward(const Vector3& v, s32 pitch, s32 yaw);

// The halted vehicle's coast: blocked, it turns half round at half its speed; the lead point follows the
// heading by the speed (times the ground factor on the ground) and drops by the fall speed.
void enemyVehicleCoast(EnemyPathBrain* brain, const VehicleParams& defaults);
// The ground probe while the record is airborne or moving (else its contacts are emptied): from 3 above
// the record to 1 below the lead point; blocked, from 3 normals off the lead point to 1 normal into it.
void enemyVehicleGroundProbe(EnemyPathBrain* brain, CollisionSegment* probe, ContactRecord** contacts, TaskId owner);

// The first contact of the list from another task than the owner (segment contacts only).
const ContactRecord* enemyVehicleGroundContact(const ContactRecord* list, TaskId owner);

// The whole frame a motion frame lies on, and whether a step from `before` (-1 on entry) reached frame k.
inline s32 enemyVehicleFrame(float f) { return static_cast<s32>(f); }
inline bool enemyVehicleReached(float before, float now, s32 k) {
  return enemyVehicleFrame(now) == k && (before < 0.0f || enemyVehicleFrame(before) != k);
}
