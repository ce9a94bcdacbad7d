/*
 * Leads a record along a looping row of waypoints. The exec checks the path once, then each frame
 * runs the function of the current state between two optional hooks: start, wait for the trigger,
 * follow, halted. Following sets the speed, turns a copy of the record's angles and writes
 * leadPoint; it leaves the record's own position and angles to the hooks. The braking and frame
 * plans are remade at each waypoint reached, the braking plan first because the frame plan reads
 * it.
 */
#include "SRCGAME/enemies/enemyBrainPath.h"

#include <algorithm>
#include <cstdint>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyLib.h"

namespace {

// Bounds the loop in enemyPathBrainFramesPlan, so that a tiny acceleration toward a far waypoint
// cannot hold up the frame.
constexpr s32 kPlanFrameLimit = 0x10000;

// The path brain's reading of bit 0x20000: a waypoint was passed.
constexpr u32 kEnemyPassedWaypoint = kEnemyAttacking;

EnemyPathBrain* BrainOf(TaskRecord* task) { return reinterpret_cast<EnemyPathBrain*>(task); }
const PathWaypoint& Target(const EnemyPathBrain* b) { return b->waypoints[b->waypointIndex]; }

// The path is placement data: it is followed only when it has the two waypoints the start reads and lies
// whole in the console-memory image.
bool PathUsable(EnemyPathBrain* b) {
  // The answer is kept, so params, waypoints and waypointCount must be set before the first exec;
  // a path refused then stays refused until the init clears pathChecked.
  if (b->pathChecked == 0) {
    const bool ok = b->params && b->waypoints && b->waypointCount >= 2 &&
                    reinterpret_cast<uintptr_t>(b->waypoints) % 4 == 0 &&
                    host::InImage(b->waypoints, static_cast<uint64_t>(b->waypointCount) * sizeof(PathWaypoint));
    ZT_CHECK_TEXT(ok, "path brain with two or more waypoints inside the console-memory image");
    b->pathChecked = ok ? 1 : -1;
  }
  return b->pathChecked > 0;
}

void BrakingPlan(EnemyPathBrain* b) {
  enemyBrainsBrakingPlan(b->record->speed, Target(b).speed, b->params->braking, &b->brakingFrames, &b->brakingDistance);
}

// Braking waits for the planned distance, while speeding up starts at once; both stop exactly at
// the waypoint's speed s. With speed 3, s 5 and acceleration 1.5 the next two frames give 4.5 and
// 5, and the frame after that clears the speeding-up flag.
void SpeedControl(EnemyPathBrain* b, float d) {
  EnemyRecord* r = b->record;
  const float s = Target(b).speed;
  if (d <= b->brakingDistance && r->speed > s) {
    --b->brakingFrames;
    r->speed = std::fmax(r->speed - b->params->braking, s);
  }
  if (s > r->speed) {
    r->speed = std::fmin(r->speed + b->params->acceleration, s);
    r->flags |= kEnemySpeedingUp;
  } else {
    r->flags &= ~static_cast<u32>(kEnemySpeedingUp);
  }
}

// Turns the copy of the record's angles toward the vector; 1 when the waypoint is reached.
s32 Steer(EnemyPathBrain* b, float d, const Vector3& v, s32* copy) {
  const VehicleParams* p = b->params;
  // Arrival is tested before the airborne case, so a waypoint can be passed in the air, where the
  // heading stays fixed.
  if (d < p->arrivalDistance) return 1;
  if (b->record->flags & kEnemyAirborne) return 0;
  s32 along[3] = {copy[0], copy[1], copy[2]};
  enemyLibTurnToVector(along, &v, 0x8000);
  s32 a = enemyLibAngleDiff(copy[1], along[1]);
  if (a < 0) a = -a;
  // The rate never exceeds the yaw still to turn, so the heading does not swing past the waypoint.
  // With rate 450, growth 100 and greatest turn 500, a remaining yaw of 2000 gives 500, and a
  // remaining yaw of 300 gives 300.
  if (b->turnRate > a) {
    b->turnRate = a;
  } else if (b->turnRate < p->greatestTurn) {
    const s32 step = (b->record->flags & kEnemyQuickTurn) ? 2 * p->turnGrowth : p->turnGrowth;
    b->turnRate = std::min(std::min(b->turnRate + step, a), p->greatestTurn);
  }
  copy[0] = zbAngleApproach(copy[0], along[0], b->turnRate);
  copy[1] = zbAngleApproach(copy[1], along[1], b->turnRate);
  return 0;
}

void Start(EnemyPathBrain* b) {
  EnemyRecord* r = b->record;
  b->waypointIndex = 0;
  b->passedValue = b->waypoints[0].value;
  r->fallSpeed = 0.0f;
  r->speed = 0.0f;
  r->flags |= kEnemyOnPath | kEnemyPassedWaypoint;
  b->waypointIndex = 1;
  b->nextValue = b->waypoints[1].value;
  b->leadPoint = r->position = b->waypoints[0].position;
  const Point3& to = b->waypoints[1].position;
  const Vector3 v{to.x - b->leadPoint.x, to.y - b->leadPoint.y, to.z - b->leadPoint.z};
  enemyLibTurnToVector(r->angles, &v, 0x8000);
  BrakingPlan(b);
  enemyPathBrainFramesPlan(b);
  b->state = 1;
}

void WaitTrigger(EnemyPathBrain* b) {
  EnemyRecord* r = b->record;
  if (!enemyRecordTriggerTest(r)) return;
  r->speed = b->waypoints[0].speed;
  r->flags &= ~static_cast<u32>(kEnemyHidden | kEnemyDormant);
  b->state = 2;
}

void Follow(EnemyPathBrain* b) { b->distance = enemyPathBrainFollowStep(b); }

// None of the state functions leaves state 3, so a hook has to set the next state.
void Halted(EnemyPathBrain* b) {
  if (b->haltHook) b->haltHook(b);
}

}  // namespace

const EnemyPathBrainState enemyPathBrainStates[kEnemyPathBrainStates] = {Start, WaitTrigger, Follow, Halted};

void enemyPathBrainFramesPlan(EnemyPathBrain* b) {
  EnemyRecord* r = b->record;
  const float s = Target(b).speed;
  const float speed = r->speed;
  // This distance includes height; the follow state later overwrites it with the x-z distance.
  const float distance = b->distance = enemyBrainsDistance(r->position, Target(b).position);
  if (speed > s) {
    // The frames of a far waypoint saturate: the sum with the braking frames stays within the integers.
    b->framesToGo = b->brakingDistance > distance || speed <= 0.0f
                        ? b->brakingFrames
                        : static_cast<s32>(std::clamp<s64>(
                              s64{enemyBrainsFrames((distance - b->brakingDistance) / speed)} + b->brakingFrames,
                              -0x7FFFFFFF - 1, 0x7FFFFFFF));
  } else if (speed < s) {
    // Frames of speeding up (never past s) until the distance is covered; at s the rest is one division.
    // Waypoint speeds and places are placement data: the frame-by-frame part is bounded, and what is left
    // after it is taken at the speed reached.
    const float step = b->params->acceleration;
    // From speed 0 toward s 2 with acceleration 1 and distance 9, two frames cover 1 + 2 = 3 and
    // the other 6 take ceil(6 / 2) = 3, so the plan is 5 frames.
    float v = speed, covered = 0.0f;
    s32 n = 0;
    while (covered < distance && v < s && step > 0.0f && n < kPlanFrameLimit) {
      v = std::fmin(v + step, s);
      covered += v;
      ++n;
    }
    s64 total = n;
    if (covered < distance && v > 0.0f) total += enemyBrainsFrames(std::ceil((distance - covered) / v));
    b->framesToGo = static_cast<s32>(std::min<s64>(total, 0x7FFFFFFF));
  } else {
    // A speed of 0 (the start, a stop waypoint) plans no frames.
    b->framesToGo = speed > 0.0f ? enemyBrainsFrames(distance / speed) : 0;
  }
}

float enemyPathBrainFollowStep(EnemyPathBrain* b) {
  EnemyRecord* r = b->record;
  // Against a wall nothing advances: leadPoint, speed, turn rate and framesToGo keep their values.
  if (r->flags & kEnemyAgainstWall) return 0.0f;
  const bool airborne = (r->flags & kEnemyAirborne) != 0;
  Point3 to = Target(b).position;
  Vector3 v{to.x - r->position.x, 0.0f, to.z - r->position.z};
  float d = enemyBrainsPlanar(r->position, to);
  if (!airborne) SpeedControl(b, d);
  s32 copy[3] = {r->angles[0], r->angles[1], r->angles[2]};
  if (Steer(b, d, v, copy)) {
    // passedValue is read before the index moves on and nextValue after it. With three waypoints,
    // index 2 is followed by 0.
    b->passedValue = Target(b).value;
    r->flags |= kEnemyPassedWaypoint;
    b->waypointIndex = static_cast<u32>(b->waypointIndex + 1) >= b->waypointCount ? 0 : b->waypointIndex + 1;
    BrakingPlan(b);
    enemyPathBrainFramesPlan(b);
    b->nextValue = Target(b).value;
    to = Target(b).position;
    v = {to.x - r->position.x, 0.0f, to.z - r->position.z};
    d = enemyBrainsPlanar(r->position, to);
  }
  // The direction comes from the turned copy, so leadPoint already lies along the new heading
  // while the record still has its old angles.
  Vector3 unit;
  asmEnemyLibCalcVector(copy, &unit);
  const float effective = airborne ? r->speed : b->params->groundFactor * r->speed;
  b->leadPoint = {r->position.x + effective * unit.x, r->position.y + r->fallSpeed, r->position.z + effective * unit.z};
  --b->framesToGo;
  return d;
}

void enemyPathBrainInit(TaskRecord* task) {
  EnemyPathBrain* b = BrainOf(task);
  b->waypointIndex = 0;
  b->brakingDistance = 0.0f;
  b->brakingFrames = 0;
  b->state = 0;
  b->haltHook = nullptr;
  b->pathChecked = 0;
}

void enemyPathBrainExec(TaskRecord* task) {
  EnemyPathBrain* b = BrainOf(task);
  EnemyRecord* r = b->record;
  if (!ZT_CHECK_TEXT(r, "path brain with its record") || (r->flags & kEnemyFinished)) return;
  // A refused path keeps the record where it was placed, waiting.
  if (!PathUsable(b)) return;
  // Set again in each frame the flag is up, and before preHook, so that hook sees the halt and can
  // still change the state.
  if (r->flags & kEnemyPausing) b->state = 3;
  if (b->preHook) b->preHook(b);
  if (ZT_CHECK_TEXT(b->state >= 0 && b->state < kEnemyPathBrainStates, "path brain state 0 to 3"))
    enemyPathBrainStates[b->state](b);
  if (const CharaRecord* p = enemyBrainsPlayer(r)) r->playerLastPosition = p->position;
  if (b->postHook) b->postHook(b);
  TaskRecord* group = r->task.parent;
  // The parent may be another kind of task; comparing its exec proves it is a group before the
  // cast.
  if ((r->flags & kEnemyPathEnd) && group && group->exec == enemyGroupExec)
    reinterpret_cast<EnemyGroup*>(group)->doneBits |= kGroupPathDone;
}

void enemyPathBrainDestroy(TaskRecord* task) { enemyFreeTaskId(task->id); }
