/*
 * Moves an enemy round a ring of waypoints as a state machine, one state function per execution.
 * Exec deals with finishing and retiring, refuses an unusable ring, applies the last probe's
 * contacts to the record, runs the state and enters the next probe. Advance picks the target and
 * its braking plan, Drive sets heading and lead point, and GroundStep moves the record there one
 * execution later. The record's target point refers straight into the ring, so the ring has to
 * stay in place while the brain runs.
 */
#include "SRCGAME/enemies/enemyBrainCircuit.h"

#include <cstdint>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyLib.h"

using namespace circuitparam;

namespace {

EnemyCircuitBrain* BrainOf(TaskRecord* task) { return reinterpret_cast<EnemyCircuitBrain*>(task); }
float F(const EnemyCircuitBrain* b, s32 entry) { return enemyBrainsParam<float>(b->params, entry); }
const CircuitWaypoint& At(const EnemyCircuitBrain* b, s32 i) { return b->waypoints[i]; }
bool Skipped(const EnemyCircuitBrain* b, s32 i) { return (b->waypoints[i].flags & kCircuitWaypointSkipped) != 0; }
s32 Count(const EnemyCircuitBrain* b) { return static_cast<s32>(b->waypointCount); }
s32 Next(const EnemyCircuitBrain* b, s32 i) { return i + 1 >= Count(b) ? 0 : i + 1; }
s32 Prev(const EnemyCircuitBrain* b, s32 i) { return i <= 0 ? Count(b) - 1 : i - 1; }

// The ring is placement data: it is driven only when it lies whole in the console-memory image and holds a
// waypoint that is not skipped; every walk over it is bounded by its count.
bool RingUsable(EnemyCircuitBrain* b) {
  // The verdict is kept in ringChecked, so the checks and the report happen once; later calls only
  // read it.
  if (b->ringChecked == 0) {
    // The upper limit on the count keeps Count positive after its cast to s32, and the size is
    // multiplied in 64 bits so that it can't wrap before the range test.
    bool ok = b->params && b->waypoints && b->waypointCount > 0 && b->waypointCount <= 0x7FFFFFFF &&
              reinterpret_cast<uintptr_t>(b->waypoints) % 4 == 0 &&
              host::InImage(b->waypoints, static_cast<uint64_t>(b->waypointCount) * sizeof(CircuitWaypoint));
    if (ok) {
      ok = false;
      for (s32 i = 0; i < Count(b) && !ok; ++i) ok = !Skipped(b, i);
    }
    ZT_CHECK_TEXT(ok, "circuit brain with a waypoint not skipped, inside the console-memory image");
    b->ringChecked = ok ? 1 : -1;
  }
  return b->ringChecked > 0;
}

const Point3* PlayerPosition(const EnemyCircuitBrain* b) {
  const CharaRecord* p = enemyBrainsPlayer(b->record);
  return p ? &p->position : nullptr;
}

bool PlayerWithinReach(const EnemyCircuitBrain* b) {
  const Point3* p = PlayerPosition(b);
  return p && enemyBrainsDistance(b->record->position, *p) < F(b, kReach);
}

void GroundStep(EnemyCircuitBrain* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kEnemyDormant) return;
  // At rest no probe is entered, so the record simply takes over the lead point.
  if (r->speed == 0.0f && r->fallSpeed == 0.0f) {
    r->position = b->leadPoint;
    return;
  }
  const ContactRecord* c = enemyBrainsNextHit(b->groundContacts);
  bool ground = false;
  if (c) {
    const SegmentContact* first = enemyBrainsHit(c);
    b->leadPoint.x = first->point.x;
    b->leadPoint.z = first->point.z;
    r->flags &= ~static_cast<u32>(kEnemyAgainstWall);
    // Provisional: the normal of the first contact holds until a contact that is not a wall
    // replaces it, or straight up when there is no ground.
    b->displacement = first->normal;
    for (; c; c = enemyBrainsNextHit(c->next)) {
      if (enemyLibIsWallKind(c->code)) {
        r->flags |= kEnemyAgainstWall;
        continue;
      }
      b->leadPoint.y = enemyBrainsHit(c)->point.y;
      r->flags &= ~static_cast<u32>(kEnemyAirborne);
      // The climb or drop of this step becomes the fall speed, and Drive adds it to the next lead
      // point. It must be read before the position changes below.
      r->fallSpeed = b->leadPoint.y - r->position.y;
      b->displacement = enemyBrainsHit(c)->normal;
      ground = true;
      break;
    }
  }
  if (!ground) {
    if (r->fallSpeed > 0.0f) r->fallSpeed = 0.0f;
    b->displacement = {0.0f, 1.0f, 0.0f};
    r->fallSpeed = std::fmax(r->fallSpeed - F(b, kGravity), -F(b, kMaxFall));
    r->flags |= kEnemyAirborne;
  }
  r->position = b->leadPoint;
}

void SpeedControl(EnemyCircuitBrain* b, float d) {
  EnemyRecord* r = b->record;
  const float s = At(b, b->waypointIndex).speed;
  // Braking stops exactly at the waypoint's speed: from 2.3 with a deceleration of 0.5 and a
  // waypoint speed of 2 the result is 2, not 1.8. The acceleration below then has nothing to do.
  if (d <= b->brakingDistance && r->speed > s) {
    --b->brakingFrames;
    r->speed = std::fmax(r->speed - F(b, kDeceleration), s);
  }
  if (s > r->speed) r->speed = std::fmin(r->speed + F(b, kAcceleration), s);
}

void Start(EnemyCircuitBrain* b) {
  EnemyRecord* r = b->record;
  r->speed = At(b, 0).speed;
  r->position = b->leadPoint = At(b, 0).position;
  // Has to be set before the advance below: kEnemyDormant makes it skip the choice by player
  // position and just step forward from waypoint 0.
  r->flags = kEnemyDormant | kEnemyHidden;
  b->waypointIndex = 0;
  b->direction = 1;
  enemyCircuitBrainAdvance(b);
  // The remainder keeps the index inside a ring of one waypoint, where 1 % 1 gives 0.
  const Point3& to = At(b, 1 % Count(b)).position;
  const Vector3 v{to.x - r->position.x, to.y - r->position.y, to.z - r->position.z};
  enemyLibTurnToVector(r->angles, &v, 0x8000);
  b->state = 1;
}

void Appear(EnemyCircuitBrain* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kEnemyHidden) {
    if (enemyLibViewDistance(&r->position, F(b, kViewRange)) >= 0.0f) return;
    r->flags &= ~static_cast<u32>(kEnemyHidden);
  }
  if (!enemyRecordTriggerTest(r)) return;
  r->flags &= ~static_cast<u32>(kEnemyHidden | kEnemyDormant);
  enemyBrainsMembersClear(r, kEnemyDormant);
  // Goes straight to driving, because Start has already chosen the target.
  b->state = 3;
}

void Choose(EnemyCircuitBrain* b) {
  if (PlayerWithinReach(b)) {
    b->state = 6;
    return;
  }
  if (enemyCircuitBrainAdvance(b)) {
    b->state = 4;
    return;
  }
  // Compares the heading with the way to the new target. The limit is a third of the 65536 units
  // in a full turn, 120 degrees: a difference of 16384 drives on, while -30000 counts as 30000 and
  // turns in place.
  s32 off = enemyLibAngleDiff(b->record->angles[1], b->referenceYaw);
  if (off < 0) off = -off;
  b->state = off < 21845 ? 3 : 5;
}

void Drive(EnemyCircuitBrain* b) {
  if (enemyCircuitBrainDrive(b)) b->state = 2;
}

void WaitAtWaypoint(EnemyCircuitBrain* b) {
  if (PlayerWithinReach(b)) {
    b->state = 6;
    return;
  }
  // Exec zeroes the timer on entry, so the 31st call goes back to choosing; if the player is still
  // nearest to this waypoint, a new wait begins.
  if (++b->timer > 30) b->state = 2;
}

void TurnInPlace(EnemyCircuitBrain* b) {
  EnemyRecord* r = b->record;
  // The record itself faces the target at once; the remaining sub-steps only wait until no member
  // carries the turn request. Driving resumes on the execution after that.
  if (b->subStep == 0) {
    enemyBrainsMembersSet(r, kMemberTurnRequest);
    r->speed = 0.0f;
    if (const Point3* to = r->targetPoint) {
      const Vector3 v{to->x - r->position.x, to->y - r->position.y, to->z - r->position.z};
      enemyLibTurnToVector(r->angles, &v, 0x8000);
    }
    r->angles[0] = 0;
    b->subStep = 1;
  }
  if (b->subStep == 1) {
    if (!enemyBrainsAnyMember(r, kMemberTurnRequest)) b->subStep = 2;
    return;
  }
  b->state = 3;
}

void NearPlayer(EnemyCircuitBrain* b) {
  EnemyRecord* r = b->record;
  const Point3* player = PlayerPosition(b);
  switch (b->subStep) {
    case 0: {
      if (r->speed > 0.0f) {
        r->speed -= F(b, kDeceleration);
        if (r->speed < 0.0f) {
          r->speed = 0.0f;
          ++b->subStep;
        }
      } else {
        b->subStep = 1;
      }
      Vector3 unit;
      asmEnemyLibCalcVector(r->angles, &unit);
      b->leadPoint.x += r->speed * unit.x;
      b->leadPoint.y += r->speed * unit.y;
      b->leadPoint.z += r->speed * unit.z;
      ++b->subStep;
      break;
    }
    // The alarm is renewed while the player stays within reach. Once the player leaves, it is
    // cleared and the next execution returns to choosing.
    case 1:
      if (PlayerWithinReach(b)) {
        r->flags |= kEnemyAlarm;
      } else {
        r->flags &= ~static_cast<u32>(kEnemyAlarm);
        b->subStep = 2;
      }
      break;
    default: b->state = 2; break;
  }
  enemyHooks().routeGuideReportTarget(r->kind, r->memberCount,
                                      player ? enemyBrainsDistance(r->position, *player) : 0.0f);
}

void RetireDrive(EnemyCircuitBrain* b) {
  // With kEnemyRetire set the advance ignores the player, so the vehicle keeps circling in its
  // last direction until Exec finishes it.
  if (enemyCircuitBrainDrive(b)) enemyCircuitBrainAdvance(b);
}

}  // namespace

// The state numbers assigned in the functions above are indexes into this table, so its order is
// fixed.
const EnemyCircuitBrainState enemyCircuitBrainStates[kEnemyCircuitBrainStates] = {
    Start, Appear, Choose, Drive, WaitAtWaypoint, TurnInPlace, NearPlayer, RetireDrive};

s32 enemyCircuitBrainNearest(const EnemyCircuitBrain* b) {
  const Point3* p = PlayerPosition(b);
  if (!p) return -1;
  s32 best = -1;
  float bestDistance = 0.0f;
  for (s32 i = 0; i < Count(b); ++i) {
    if (Skipped(b, i)) continue;
    const float d = enemyBrainsDistance(*p, At(b, i).position);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

s32 enemyCircuitBrainChooseDirection(EnemyCircuitBrain* b) {
  const s32 nearest = enemyCircuitBrainNearest(b);
  if (nearest < 0) return 0;
  const s32 target = b->waypointIndex;
  // The target is already nearest, so the direction is prepared from its two usable neighbours:
  // the one closer to the player wins, and equal distances keep the old direction. With one usable
  // waypoint both searches return to the target.
  if (nearest == target) {
    // A nearest index of 0 or more implies a player, so the pointer is not null here.
    const Point3& p = *PlayerPosition(b);
    s32 next = Next(b, target), prev = Prev(b, target);
    for (s32 i = 0; i < Count(b) && Skipped(b, next); ++i) next = Next(b, next);
    for (s32 i = 0; i < Count(b) && Skipped(b, prev); ++i) prev = Prev(b, prev);
    const float dn = enemyBrainsDistance(p, At(b, next).position);
    const float dp = enemyBrainsDistance(p, At(b, prev).position);
    if (dp > dn)
      b->direction = 1;
    else if (dn > dp)
      b->direction = -1;
    return 1;
  }
  // Two walkers in lockstep from the target; the one that reaches the nearest waypoint over the shorter sum
  // of legs gives the direction (the forward one on a tie). Each reaches it within one lap.
  s32 forward = target, backward = target;
  float sumF = 0.0f, sumB = 0.0f;
  // Legs 10, 20, 30, 40 from waypoint 0, target 0 and nearest 2: the sums go 10 and 40, then 30
  // and 70, and the forward walker wins. A walker that arrives with the larger sum waits while the
  // other goes on. Skipped waypoints still add their legs.
  for (s32 i = 0; i <= 2 * Count(b) + 1; ++i) {
    if (forward == nearest) {
      if (sumB >= sumF) {
        b->direction = 1;
        break;
      }
    } else {
      sumF += At(b, forward).legLength;
      forward = Next(b, forward);
    }
    if (backward == nearest) {
      if (sumF >= sumB) {
        b->direction = -1;
        break;
      }
    } else {
      // Steps back first and then adds, because a leg belongs to the waypoint it starts from.
      backward = Prev(b, backward);
      sumB += At(b, backward).legLength;
    }
  }
  return 0;
}

s32 enemyCircuitBrainAdvance(EnemyCircuitBrain* b) {
  EnemyRecord* r = b->record;
  // Returning here leaves the target and braking plan untouched. The call also sets the direction
  // used by the loop below, so it has to come first.
  if (!(r->flags & (kEnemyDormant | kEnemyRetire)) && enemyCircuitBrainChooseDirection(b)) return 1;
  s32 i = b->waypointIndex;
  // Bounded to one lap; it stops at the first waypoint not skipped, which can be the old target
  // again.
  for (s32 n = 0; n < Count(b); ++n) {
    i = b->direction < 0 ? Prev(b, i) : Next(b, i);
    if (!Skipped(b, i)) break;
  }
  b->waypointIndex = i;
  const Point3& to = At(b, i).position;
  r->targetPoint = &to;
  // Planned from the speed at this moment, so it has to be redone for each new target.
  enemyBrainsBrakingPlan(r->speed, At(b, i).speed, F(b, kDeceleration), &b->brakingFrames, &b->brakingDistance);
  // The reference for the choice between driving on and turning in place: the way to the new target.
  s32 toward[3] = {0, b->referenceYaw, 0};
  const Vector3 v{to.x - r->position.x, 0.0f, to.z - r->position.z};
  enemyLibTurnToVector(toward, &v, 0x8000);
  b->referenceYaw = toward[1];
  return 0;
}

s32 enemyCircuitBrainDrive(EnemyCircuitBrain* b) {
  EnemyRecord* r = b->record;
  const bool airborne = (r->flags & kEnemyAirborne) != 0;
  // Without a target point the record's own position stands in, which makes the distance 0.
  const Point3 to = r->targetPoint ? *r->targetPoint : r->position;
  const float d = enemyBrainsPlanar(r->position, to);
  // In the air the speed is neither controlled nor scaled by the ground factor, though the heading
  // still turns.
  if (!airborne) SpeedControl(b, d);
  const bool reached = d < F(b, kArrival);
  if (!reached) {
    const Vector3 v{to.x - r->position.x, 0.0f, to.z - r->position.z};
    enemyLibTurnToVector(r->angles, &v, enemyBrainsParam<s32>(b->params, kTurnStep));
  }
  Vector3 unit;
  asmEnemyLibCalcVector(r->angles, &unit);
  const float effective = airborne ? r->speed : F(b, kGroundFactor) * r->speed;
  // Built afresh from the record's position, so corrections by GroundStep are not lost. This also
  // runs on arrival, where the old heading is kept and the vehicle rolls on.
  b->leadPoint = {r->position.x + effective * unit.x, r->position.y + r->fallSpeed, r->position.z + effective * unit.z};
  return reached ? 1 : 0;
}

void enemyCircuitBrainInit(TaskRecord* task) {
  EnemyCircuitBrain* b = BrainOf(task);
  b->waypointIndex = 0;
  b->brakingFrames = 0;
  b->brakingDistance = 0.0f;
  b->groundContacts = nullptr;
  b->state = 0;
  b->ringChecked = 0;
  b->groundProbe = collisionAllocSegment(task->id);
}

void enemyCircuitBrainExec(TaskRecord* task) {
  EnemyCircuitBrain* b = BrainOf(task);
  EnemyRecord* r = b->record;
  if (!ZT_CHECK_TEXT(r, "circuit brain with its record") || (r->flags & kEnemyFinished)) return;
  // Handled before the ring check, so a record with a refused ring can still finish once its
  // members are pausing.
  if (r->flags & kEnemyRetire) {
    if (!enemyBrainsAllMembers(r, kEnemyPausing)) {
      b->state = 7;
    } else {
      r->flags |= kEnemyFinished;
      enemyBrainsMembersSet(r, kEnemyFinished);
    }
  }
  // Without a usable waypoint the record stays where it was placed, waiting.
  if (!RingUsable(b)) return;
  // A state set by a state function is noticed here on the next execution, so the new state starts
  // with sub-step and timer at 0.
  if (b->state != b->lastState) {
    b->subStep = 0;
    b->timer = 0;
    b->lastState = b->state;
  }
  GroundStep(b);
  if (ZT_CHECK_TEXT(b->state >= 0 && b->state < kEnemyCircuitBrainStates, "circuit brain state 0 to 7"))
    enemyCircuitBrainStates[b->state](b);
  if (!(r->flags & kEnemyDormant)) {
    if ((r->speed == 0.0f && r->fallSpeed == 0.0f) || !b->groundProbe) {
      b->groundContacts = nullptr;
    } else {
      // The start above the record and the end below the lead point let the probe meet rising and
      // falling ground: with both at height 10 it runs from 15 to 8.
      const Point3 from{r->position.x, r->position.y + 5.0f, r->position.z};
      const Point3 to{b->leadPoint.x, b->leadPoint.y - 2.0f, b->leadPoint.z};
      collisionEntrySegment(b->groundProbe, &from, &to, &b->groundContacts, task->id, 3);
    }
  }
  enemyBrainsPlaceMembers(r, nullptr);
}

void enemyCircuitBrainDestroy(TaskRecord* task) {
  EnemyCircuitBrain* b = BrainOf(task);
  // The probe was allocated under the task id, so it is released before the id is given back.
  collisionFreeSegment(b->groundProbe);
  b->groundProbe = nullptr;
  enemyFreeTaskId(task->id);
}
