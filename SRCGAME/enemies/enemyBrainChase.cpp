/*
 * Steers a pursuing enemy as a state machine, one state function per execution. Exec first turns
 * the retire and alarm flags into a state, lets GroundStep apply the contacts of the previous
 * probe, runs the state, then enters a new probe toward the lead point. The pursuing states thus
 * move the lead point and the speed, and the record's position follows one execution later.
 * Planning picks between a route and the direct chase, and both fall back to planning when they
 * can't go on. Init leaves the lead point and thresholds to Reset, which is state 0.
 */
#include "SRCGAME/enemies/enemyBrainChase.h"

#include "HOST/base/report.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"

using namespace chaseparam;

namespace {

EnemyChaseBrain* BrainOf(TaskRecord* task) { return reinterpret_cast<EnemyChaseBrain*>(task); }
float F(const EnemyChaseBrain* b, s32 entry) { return enemyBrainsParam<float>(b->params, entry); }
u32 U(const EnemyChaseBrain* b, s32 entry) { return enemyBrainsParam<u32>(b->params, entry); }
s32 Turn(const EnemyChaseBrain* b) { return enemyBrainsParam<s32>(b->params, kTurnStep); }

// The first contact fixes x and z of the lead point and the first one that is not a wall fixes y;
// only then does the record move there.
void GroundStep(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  if (r->speed == 0.0f && r->fallSpeed == 0.0f) return;
  const ContactRecord* c = enemyBrainsNextHit(b->groundContacts);
  bool ground = false;
  if (c) {
    const SegmentContact* first = enemyBrainsHit(c);
    b->leadPoint.x = first->point.x;
    b->leadPoint.z = first->point.z;
    r->flags &= ~static_cast<u32>(kEnemyAgainstWall);
    // A wall as first contact pushes the lead point out by one whole normal. The stored normal is
    // what the chase step later slides along.
    if (enemyLibIsWallKind(c->code)) {
      b->displacement = first->normal;
      b->leadPoint.x += first->normal.x;
      b->leadPoint.y += first->normal.y;
      b->leadPoint.z += first->normal.z;
    }
    for (; c; c = enemyBrainsNextHit(c->next)) {
      if (enemyLibIsWallKind(c->code)) {
        r->flags |= kEnemyAgainstWall;
        continue;
      }
      b->leadPoint.y = enemyBrainsHit(c)->point.y;
      // The height difference becomes the fall speed, so a slope carries on into the next chase
      // step: ground at 10.5 under a record at 10 gives 0.5. It must be taken before the position
      // is overwritten below.
      r->fallSpeed = b->leadPoint.y - r->position.y;
      const Vector3 v{b->leadPoint.x - r->position.x, 0.0f, b->leadPoint.z - r->position.z};
      enemyLibTurnToVector(r->angles, &v, Turn(b));
      r->flags &= ~static_cast<u32>(kEnemyAirborne);
      ground = true;
      break;
    }
  }
  if (!ground) {
    // Upward speed left from a climb is dropped before gravity acts, and the fall is capped: with
    // gravity 0.5 and a maximum of 4, -3.8 becomes -4.
    if (r->fallSpeed > 0.0f) r->fallSpeed = 0.0f;
    r->fallSpeed = std::fmax(r->fallSpeed - F(b, kGravity), -F(b, kMaxFall));
    r->angles[0] = 0;
    r->flags |= kEnemyAirborne;
  }
  r->position = b->leadPoint;
}

void RestCheck(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  if (r->stepCount < U(b, kMoveFrames)) return;
  r->flags |= kEnemyPausing;
  // Saved before it is overwritten. If the route timer has just run out this is already 2, so the
  // rest ends in planning and not on the old route.
  b->resumeState = b->state;
  b->state = 7;
  r->stepCount = 0;
  enemyBrainsMembersSet(r, kEnemyPausing);
}

bool Alerted(EnemyChaseBrain* b) {
  if (!enemyLibCheckPlayerState() || !enemyRecordTriggerTest(b->record)) return false;
  // From the next execution on, Exec forces state 5 for as long as this flag stays set.
  b->record->flags |= kEnemyAlarm;
  b->state = 5;
  return true;
}

void Reset(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  b->leadPoint = r->position = r->startPosition;
  for (s32 i = 0; i < 3; ++i) r->angles[i] = r->startAngles[i];
  r->leader = r->follower = nullptr;
  const CharaRecord* p = enemyBrainsPlayer(r);
  r->targetPoint = p ? &p->position : nullptr;
  if (p) r->playerLastPosition = p->position;
  r->stepCount = 0;
  b->timer = 0;
  // Assigned, not ORed, so alarm, pausing and retire bits from before the reset are dropped.
  r->flags = kEnemyDormant | kEnemyHidden;
  b->nearThreshold = F(b, kNearOutside);
  b->state = 1;
}

void Appear(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kEnemyHidden) {
    // It appears only where the camera does not see it.
    for (const EnemyMember* m = r->members; m; m = m->next)
      if (enemyLibViewDistance(&m->position, F(b, kViewRange)) >= 0.0f) return;
    r->flags &= ~static_cast<u32>(kEnemyHidden);
    enemyBrainsMembersClear(r, kEnemyHidden);
  }
  // The enemy may already be shown while it still waits here; with kEnemyHidden clear, the view
  // test is not repeated.
  if (!enemyRecordTriggerTest(r)) return;
  r->flags &= ~static_cast<u32>(kEnemyDormant);
  enemyBrainsMembersClear(r, kEnemyDormant);
  b->state = 2;
  if (!b->sound) b->sound = enemyPlayKindSound(&b->task, &r->position, r->kind, 0, 1);
}

void Plan(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  b->timer = 0;
  r->boxIndex = enemyBoxMapFind(enemyBoxMap, &r->position);
  // Without a box for both ends there is nothing to route between: the state stays 2, the speed
  // runs down and the next execution tries again.
  if (enemyPlayerBox == -1 || r->boxIndex == -1) {
    enemyBrainsBrake(&r->speed, F(b, kDeceleration));
    return;
  }
  b->state = enemyRouteToTarget(r) == 0 ? 4 : 3;
}

void FollowRoute(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  if (enemyPlayerBox >= 0 && Alerted(b)) return;
  // Compared before it grows: with a limit of 10, the twelfth call after planning is the first to
  // give up. The route step below still runs on that call.
  if (b->timer++ > U(b, kRouteFrames)) b->state = 2;
  if (enemyChaseBrainFollowRoute(b)) {
    enemyBrainsSpeedUp(&r->speed, F(b, kAcceleration), F(b, kCruiseSpeed));
    ++r->stepCount;
    RestCheck(b);
  } else {
    enemyBrainsBrake(&r->speed, F(b, kDeceleration));
    b->state = 2;
  }
}

void Chase(EnemyChaseBrain* b) {
  if (Alerted(b)) return;
  ++b->record->stepCount;
  if (enemyChaseBrainChaseStep(b) == -1.0f)
    b->state = 2;
  else
    RestCheck(b);
}

void Alert(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kEnemyAlarm)
    r->flags |= kEnemyAttacking;
  else
    b->state = 6;
}

void AfterAlert(EnemyChaseBrain* b) {
  // A fresh count gives the pursuit after an alert its full span before the next rest.
  b->record->stepCount = 0;
  b->record->flags &= ~static_cast<u32>(kEnemyAttacking | kEnemyHeadOn);
  b->state = 2;
}

void Rest(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  // With kEnemyPausing set this step only slows down, so the enemy glides to a stop; the result is
  // not needed.
  enemyChaseBrainChaseStep(b);
  if (r->stepCount++ >= U(b, kRestFrames)) {
    r->flags &= ~static_cast<u32>(kEnemyPausing);
    r->stepCount = 0;
    b->state = b->resumeState;
  }
}

void Retire(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kEnemyHidden)
    r->flags |= kEnemyFinished;
  else if (enemyRouteEvade(r, F(b, kViewRange)))
    r->flags &= ~static_cast<u32>(kEnemyRetire);
  else
    r->flags |= kEnemyFinished;
  b->state = 9;
}

void Retreat(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kEnemyFinished) return;
  if (enemyBrainsAllMembers(r, kMemberOutOfRange)) r->flags |= kEnemyFinished;
  enemyBrainsSpeedUp(&r->speed, 2.0f * F(b, kAcceleration), 2.0f * F(b, kCruiseSpeed));
  if (!enemyChaseBrainFollowRoute(b)) {
    r->flags |= kEnemyFinished;
    r->speed = 0.0f;
  }
}

}  // namespace

// The position in this table is the state number, and the functions assign those numbers as
// literals, so entries can't be moved without changing both.
const EnemyChaseBrainState enemyChaseBrainStates[kEnemyChaseBrainStates] = {
    Reset, Appear, Plan, FollowRoute, Chase, Alert, AfterAlert, Rest, Retire, Retreat};

s32 enemyChaseBrainFollowRoute(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  const RouteNode* node = r->routeCursor;
  if (!node || node->box == -1 || !node->point) return 0;
  // The turn is made on a copy; the record's own angles follow in GroundStep, toward the lead
  // point.
  s32 copy[3] = {r->angles[0], r->angles[1], r->angles[2]};
  const Point3& to = *node->point;
  const Vector3 v{to.x - b->leadPoint.x, to.y - b->leadPoint.y, to.z - b->leadPoint.z};
  enemyLibTurnToVector(copy, &v, Turn(b));
  Vector3 unit;
  asmEnemyLibCalcVector(copy, &unit);
  const Point3 old = b->leadPoint;
  b->leadPoint.x += r->speed * unit.x;
  b->leadPoint.y += r->speed * unit.y;
  b->leadPoint.z += r->speed * unit.z;
  b->moveDirection = unit;
  b->leadYaw = copy[1];
  const float dx = to.x - old.x, dz = to.z - old.z;
  // A node is reached when one step covers the x-z distance measured from before the step: speed 5
  // with offsets 3 and 4 gives 25 >= 25. Height does not count.
  if (r->speed * r->speed >= dx * dx + dz * dz) {
    r->boxIndex = node->box;
    r->routeCursor = node->next;
    const RouteNode* next = r->routeCursor;
    if (!next) return 0;
    if (next->box == -1) r->speed = 0.0f;
    // An unflagged last node is not walked to; the route ends one node early.
    if (next->flag == 0 && (!next->next || next->next->box == -1)) return 0;
  }
  return 1;
}

float enemyChaseBrainChaseStep(EnemyChaseBrain* b) {
  EnemyRecord* r = b->record;
  const CharaRecord* p = enemyBrainsPlayer(r);
  // Without a player the target is the lead point itself, giving distance 0 and player speed 0.
  const Point3 target = p ? p->position : b->leadPoint;
  const float playerSpeed = p ? std::fabs(p->speed) : 0.0f;
  const float d = enemyBrainsPlanar(b->leadPoint, target);
  if (r->flags & kEnemyPausing) {
    r->speed -= F(b, kDeceleration);
  } else if (d < F(b, kMatchDistance)) {
    // The threshold changes with the side the enemy is on, so sticking can start and end at
    // different distances: with 10 outside and 15 while sticking, it starts below 10 and holds
    // until 15.
    if (d < b->nearThreshold) {
      b->nearThreshold = F(b, kNearSticking);
      b->leadYaw = r->angles[1];
      // The distance is a cap too, so the step does not overshoot: player speed 3, alert speed 5
      // and distance 2 give 2.
      r->speed = std::fmin(std::fmin(playerSpeed, F(b, kAlertSpeed)), d);
    } else {
      b->nearThreshold = F(b, kNearOutside);
      if (r->speed > playerSpeed) r->speed -= F(b, kDeceleration);
    }
  } else {
    b->nearThreshold = F(b, kNearOutside);
    enemyBrainsSpeedUp(&r->speed, F(b, kAcceleration), F(b, (r->flags & kEnemyAlarm) ? kAlertSpeed : kCruiseSpeed));
  }
  if (r->speed < 0.0f) r->speed = 0.0f;
  s32 copy[3] = {r->angles[0], r->angles[1], r->angles[2]};
  // The slide along the wall comes first, then the turn toward the target works from that yaw. The
  // pitch is zeroed because height comes from fallSpeed alone.
  if (r->flags & kEnemyAgainstWall) enemyLibSlideYaw(&b->displacement, copy, 1);
  copy[0] = 0;
  const Vector3 v{target.x - b->leadPoint.x, 0.0f, target.z - b->leadPoint.z};
  enemyLibTurnToVector(copy, &v, Turn(b));
  Vector3 unit;
  asmEnemyLibCalcVector(copy, &unit);
  const Point3 next{b->leadPoint.x + r->speed * unit.x, b->leadPoint.y + r->fallSpeed,
                    b->leadPoint.z + r->speed * unit.z};
  const s32 box = enemyBoxMapFind(enemyBoxMap, &next);
  if (box == -1) {
    // The lead point stays, but the record keeps the new yaw, so a later attempt starts from a
    // different heading.
    r->angles[1] = copy[1];
    return -1.0f;
  }
  r->boxIndex = box;
  b->leadPoint = next;
  b->moveDirection = unit;
  b->leadYaw = copy[1];
  return d - r->speed;
}

void enemyChaseBrainInit(TaskRecord* task) {
  EnemyChaseBrain* b = BrainOf(task);
  b->state = 0;
  b->sound = nullptr;
  b->groundProbe = collisionAllocSegment(task->id);
}

void enemyChaseBrainExec(TaskRecord* task) {
  EnemyChaseBrain* b = BrainOf(task);
  EnemyRecord* r = b->record;
  if (!ZT_CHECK_TEXT(r, "chase brain with its record")) return;
  if (r->flags & kEnemyRetire) {
    enemyBrainsMembersSet(r, kEnemyRetire);
    r->leader = r->follower = nullptr;
    b->state = 8;
  }
  // The alert holds the brain even over a retire request.
  if (r->flags & kEnemyAlarm) b->state = 5;
  enemySoundFollow(b->sound, &r->position);
  // Runs before the state, so the state starts from a lead point already corrected by the last
  // probe.
  GroundStep(b);
  if (ZT_CHECK_TEXT(b->state >= 0 && b->state < kEnemyChaseBrainStates, "chase brain state 0 to 9"))
    enemyChaseBrainStates[b->state](b);
  if (r->flags & kEnemyFinished) enemyBrainsMembersSet(r, kEnemyFinished);
  enemyBrainsPlaceMembers(r, &r->extraPoint);
  if ((r->speed == 0.0f && r->fallSpeed == 0.0f) || !b->groundProbe) {
    b->groundContacts = nullptr;
  } else {
    // The probe starts above the record and ends below the lead point, so it can meet ground on a
    // small rise or drop: with both at height 10 it runs from 13 to 9.
    const Point3 from{r->position.x, r->position.y + 3.0f, r->position.z};
    const Point3 to{b->leadPoint.x, b->leadPoint.y - 1.0f, b->leadPoint.z};
    collisionEntrySegment(b->groundProbe, &from, &to, &b->groundContacts, task->id, 99);
  }
  if (const CharaRecord* p = enemyBrainsPlayer(r)) r->playerLastPosition = p->position;
}

void enemyChaseBrainDestroy(TaskRecord* task) {
  EnemyChaseBrain* b = BrainOf(task);
  collisionFreeSegment(b->groundProbe);
  b->groundProbe = nullptr;
  enemyFreeTaskId(task->id);
}
