/*
 * Runs one enemy squad as a state machine that waits for its trigger, chases the player by route
 * or directly, attacks, pauses, retires or is stunned. The record's position is where the squad
 * stands and the brain's centre is where it wants to go: a state moves the centre, the probe casts
 * a segment towards it, and the next frame's ground step turns the contacts into the new position.
 * Squads of one kind can also link into a column through leader and follower, where a record
 * without a leader steers for the player and the others steer for a point of the record ahead.
 * Because those links and target points reach into other records, a record has to leave its column
 * before it ends.
 */
#include "SRCGAME/enemies/enemyBrainA.h"

#include <cmath>
#include <cstdlib>

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"

namespace {

// A record with any of these flags set is passed over when another squad looks for a column to
// join.
constexpr u32 kColumnBusy =
    kEnemyDormant | kEnemyAlarm | kEnemyWaveOver | kEnemyRetire | kEnemyPausing | kEnemyAttacking;
static_assert(kColumnBusy == 0x3001b);
constexpr s32 kProbeMask = 99;
// Also keeps this kind out of the group sound report at the end of enemyBrainExec.
constexpr s32 kKindNeverPauses = 2;
constexpr s32 kKindWithMembersArriving = 7;

// Valid only while the task record is the first member of EnemyBrain.
EnemyBrain* BrainOf(TaskRecord* task) { return reinterpret_cast<EnemyBrain*>(task); }
// A brain without parameters falls back to those of kind 0, so callers need no null test.
const EnemyHumanoidParams& P(const EnemyBrain* b) { return b->params ? *b->params : enemyHumanoidParamsKind0; }
bool IsLeader(const EnemyRecord* r) { return r->leader == nullptr; }
bool Moves(const EnemyRecord* r) { return r->speed != 0.0f || r->fallSpeed != 0.0f; }
bool PlayerInMap() { return enemyPlayerBox >= 0; }
// The result points into the player's live record, so a stored targetPoint follows the player
// without being refreshed. Null without a player.
const Point3* PlayerPoint(const EnemyRecord* r) {
  const CharaRecord* p = enemyBrainsPlayer(r);
  return p ? &p->position : nullptr;
}

// The unit vector ahead for a yaw, in the plane.
Vector3 Facing(s32 yaw) {
  // The rotation is made on the current matrix, so it is scoped to leave the caller's matrix as it
  // was.
  ScopedMatrix level(true);
  kpRotateY(nullptr, yaw);
  const Point3 ahead{0.0f, 0.0f, 1.0f};
  Point3 out;
  kpCalcPoint(nullptr, &ahead, &out);
  return {out.x, 0.0f, out.z};
}
s32 TurnToward(s32 yaw, float dx, float dz, s32 step) {
  // A zero offset has no direction, so a squad standing on its target keeps its yaw.
  if (dx == 0.0f && dz == 0.0f) return yaw;
  return zbAngleApproach(yaw, calcAngle2D(dx, dz), step);
}


void Brake(EnemyBrain* b) { enemyBrainsBrake(&b->record->speed, P(b).deceleration); }

// The step count restarts at 0, otherwise a leader would still be over chaseFrames and pause again
// at once.
void LeavePause(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  r->flags &= ~static_cast<u32>(kEnemyPausing);
  r->stepCount = 0;
  b->state = b->savedState;
}

}  // namespace

s32 enemyRecordMembersWith(const EnemyRecord* record, u32 flag) {
  s32 n = 0;
  for (const EnemyMember* m = record->members; m; m = m->next)
    if (m->flags & flag) ++n;
  return n;
}

// Takes a record out of its column; the records behind stay linked to each other under a new head,
// which now targets the player. The leaving record keeps its own targetPoint, so a caller that
// goes on chasing must set it again.
void enemyRecordLeaveColumn(EnemyRecord* r) {
  // Each link is cut only if the neighbour points back at this record, so a neighbour already
  // linked elsewhere is left alone.
  if (EnemyRecord* ahead = r->leader; ahead && ahead->follower == r) ahead->follower = nullptr;
  if (EnemyRecord* behind = r->follower; behind && behind->leader == r) {
    behind->leader = nullptr;
    // The old target was a point inside the leaving record and must not be used once that record
    // is gone.
    behind->targetPoint = PlayerPoint(behind);
    behind->flags &= ~static_cast<u32>(kEnemyCloseBehind);
  }
  r->leader = r->follower = nullptr;
}

// ---- Steps.

void enemyBrainGroundStep(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  const EnemyHumanoidParams& p = P(b);
  // A squad at rest on the ground made no probe, so there are no contacts to read and the position
  // stays as it is.
  if (!Moves(r) && !(r->flags & kEnemyAirborne)) {
    r->angles[0] = 0;
    return;
  }
  bool floor = false;
  if (const ContactRecord* c = enemyBrainsNextHit(b->groundContacts)) {
    const SegmentContact* first = enemyBrainsHit(c);
    // The nearest hit in list order limits the move in the plane; for a wall the centre is then
    // pushed off the surface by one normal.
    b->centre.x = first->point.x;
    b->centre.z = first->point.z;
    r->flags &= ~static_cast<u32>(kEnemyAgainstWall);
    if (enemyLibIsWallKind(c->code)) {
      b->wallNormal = first->normal;
      b->centre.x += first->normal.x;
      b->centre.y += first->normal.y;
      b->centre.z += first->normal.z;
    }
    // Only a wall found after the first hit sets the flag, which makes enemyBrainApproach slide
    // along the stored normal.
    for (c = enemyBrainsNextHit(c->next); c; c = enemyBrainsNextHit(c->next))
      if (enemyLibIsWallKind(c->code)) r->flags |= kEnemyAgainstWall;
    for (c = enemyBrainsNextHit(b->groundContacts); c; c = enemyBrainsNextHit(c->next)) {
      if (enemyLibIsWallKind(c->code)) continue;
      b->centre.y = enemyBrainsHit(c)->point.y;
      // The height step of this frame is kept as vertical speed, so the next centre continues
      // along the slope: from y 10 to a floor at 10.5 gives 0.5. It also makes Moves true on a
      // slope even at speed 0.
      r->fallSpeed = b->centre.y - r->position.y;
      const Vector3 v{b->centre.x - r->position.x, 0.0f, b->centre.z - r->position.z};
      enemyLibTurnToVector(r->angles, &v, p.maxTurn);
      r->flags &= ~static_cast<u32>(kEnemyAirborne);
      floor = true;
      break;
    }
  }
  if (!floor) {
    // Upward speed left over from a slope is dropped before gravity, so a squad walking off a ramp
    // does not fly up. With gravity 0.4 and maxFallSpeed 2, 0.5 becomes -0.4, and -1.8 later stops
    // at -2 instead of -2.2.
    if (r->fallSpeed > 0.0f) r->fallSpeed = 0.0f;
    r->fallSpeed = std::fmax(r->fallSpeed - p.gravity, -p.maxFallSpeed);
    r->angles[0] = 0;
    r->flags |= kEnemyAirborne;
  }
  // Position takes the corrected centre here; the states then move the centre on for the next
  // probe.
  r->position = b->centre;
}

// Must run after the state has moved the centre, as the contacts are read by enemyBrainGroundStep
// on the next frame.
void enemyBrainProbe(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  if (!b->groundProbe || (!Moves(r) && !(r->flags & kEnemyAirborne))) {
    b->groundContacts = nullptr;
    return;
  }
  // The segment starts 3 above the position and ends 1 below the wanted centre, so it meets floors
  // a little above or below the squad as well as walls in between.
  const Point3 from{r->position.x, r->position.y + 3.0f, r->position.z};
  const Point3 to{b->centre.x, b->centre.y - 1.0f, b->centre.z};
  collisionEntrySegment(b->groundProbe, &from, &to, &b->groundContacts, b->task.id, kProbeMask);
}

// Walks the centre towards the current route node. Returns 1 while the route goes on and 0 when
// the caller should decide again.
s32 enemyBrainRouteStep(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  const RouteNode* node = r->routeCursor;
  if (!node || node->box == -1 || !node->point) return 0;
  const Point3& to = *node->point;
  const Point3 old = b->centre;
  b->yaw = TurnToward(b->yaw, to.x - old.x, to.z - old.z, P(b).maxTurn);
  const Vector3 f = Facing(b->yaw);
  b->centre.x += r->speed * f.x;
  b->centre.z += r->speed * f.z;
  b->centre.y += r->fallSpeed;
  b->direction = f;
  // Remembers the last position inside the map, which enemyBrainStateDecide uses to bring a
  // strayed squad back.
  if (enemyBoxMapFind(enemyBoxMap, &r->position) >= 0) b->lastInside = r->position;
  const float dx = to.x - old.x, dz = to.z - old.z;
  // The node counts as reached when one step covers the distance measured before the move. Speed 5
  // with an offset of 3, 4 gives 25 >= 25 and moves the cursor on; speed 4 gives 16 and does not.
  if (r->speed * r->speed >= dx * dx + dz * dz) {
    r->boxIndex = node->box;
    r->routeCursor = node->next;
    const RouteNode* next = r->routeCursor;
    if (!next || next->box == -1) {
      r->speed = 0.0f;
      return 0;
    }
    // When only a closing box centre is left, the route ends early, so the squad can turn to its
    // target instead of walking to the middle of the box first.
    if (next->flag == 0 && (!next->next || next->next->box == -1)) return 0;
  }
  return 1;
}

// Moves the centre straight at the target and returns the distance left after the step, or -1 when
// the step would leave the map. In that case the yaw still turns but the centre stays.
float enemyBrainApproach(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  const EnemyHumanoidParams& p = P(b);
  const Point3 target = r->targetPoint ? *r->targetPoint : b->centre;
  const float d = enemyBrainsPlanar(b->centre, target);
  const bool follower = !IsLeader(r);
  const CharaRecord* player = enemyBrainsPlayer(r);
  // Pace is the speed to match once close: that of the record ahead for a follower, the player's
  // for a leader.
  const float pace = follower ? r->leader->speed : (player ? std::fabs(player->speed) : 0.0f);
  const float slowDown = follower ? p.slowBehindLeader : p.slowToTarget;
  if (r->flags & kEnemyPausing) {
    Brake(b);
  } else if (d >= slowDown) {
    b->arrivalDistance = p.arrivalDistance;
    enemyBrainSpeedTo(b, (r->flags & kEnemyAlarm) ? p.attackSpeed : p.topSpeed);
  } else if (d < b->arrivalDistance) {
    // Being close swaps the limit to arrivedDistance until the squad falls outside it again, so it
    // does not flip between the two modes at one exact distance. Speed is also held to the
    // distance left, so the step does not overshoot.
    b->arrivalDistance = p.arrivedDistance;
    r->speed = std::fmin(std::fmin(pace, p.attackSpeed), d);
  } else {
    b->arrivalDistance = p.arrivalDistance;
    // Between the two distances the squad only slows down, and never below the pace.
    if (r->speed > pace) r->speed = std::fmax(r->speed - p.deceleration, pace);
  }
  if (r->speed < 0.0f) r->speed = 0.0f;
  s32 angles[3] = {0, b->yaw, 0};
  // Along a wall the turn starts from the slid yaw, so the squad is led along the surface while
  // still turning towards its target by at most maxTurn.
  if (r->flags & kEnemyAgainstWall) enemyLibSlideYaw(&b->wallNormal, angles, 1);
  const s32 yaw = TurnToward(angles[1], target.x - b->centre.x, target.z - b->centre.z, p.maxTurn);
  const Vector3 f = Facing(yaw);
  const Point3 next{b->centre.x + r->speed * f.x, b->centre.y + r->fallSpeed, b->centre.z + r->speed * f.z};
  const s32 box = enemyBoxMapFind(enemyBoxMap, &next);
  b->yaw = yaw;
  if (box == -1) {
    r->angles[1] = yaw;
    return -1.0f;
  }
  b->lastInside = r->position;
  r->boxIndex = box;
  b->centre = next;
  b->direction = f;
  return d - r->speed;
}

// A leader speeds up towards v. A follower in place copies the speed of the record ahead to keep
// the gap, and one out of place gets a second step towards v plus catchUpSpeed.
void enemyBrainSpeedTo(EnemyBrain* b, float v) {
  EnemyRecord* r = b->record;
  const EnemyHumanoidParams& p = P(b);
  enemyBrainsSpeedUp(&r->speed, p.acceleration, v);
  if (IsLeader(r)) return;
  if (r->flags & kEnemyCloseBehind)
    r->speed = r->leader->speed;
  else
    enemyBrainsSpeedUp(&r->speed, p.acceleration, v + p.catchUpSpeed);
}

// Flags a squad that runs against the player's movement. With the player moving along (0, -1) the
// reversed direction is (0, 1), so a squad heading (0, 1) has a difference of 0 and is flagged.
// Either side standing still gives no result.
s32 enemyBrainHeadOn(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  const CharaRecord* player = enemyBrainsPlayer(r);
  if (!player) return 0;
  const Vector3& v = player->velocity;
  const Vector3& d = b->direction;
  if ((v.x == 0.0f && v.z == 0.0f) || (d.x == 0.0f && d.z == 0.0f)) return 0;
  const s32 reversed = calcAngle2D(-v.x, -v.z);
  const s32 squad = calcAngle2D(d.x, d.z);
  if (std::abs(enemyLibAngleDiff(reversed, squad)) > kBrainHeadOnAngle) return 0;
  r->flags |= kEnemyHeadOn;
  return 1;
}

// Starts the attack. A leader keeps its column, while a follower leaves it and then takes the
// player as its target, in that order because leaving does not touch its own targetPoint.
void enemyBrainRaiseAlarm(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  b->state = 7;
  r->flags |= kEnemyAlarm;
  enemyBrainHeadOn(b);
  if (!IsLeader(r)) {
    enemyRecordLeaveColumn(r);
    r->targetPoint = PlayerPoint(r);
    r->flags &= ~static_cast<u32>(kEnemyCloseBehind);
  }
}

// Links this column's head with another free head of the same kind in the same box. Returns 1 when
// the link was made; afterwards this record may be a follower, so callers must test for a leader
// again.
s32 enemyBrainJoinColumn(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  if (!IsLeader(r) || r->kind < 0 || r->kind >= kEnemyKindCount) return 0;
  const Point3* player = PlayerPoint(r);
  if (!player) return 0;
  for (EnemyLiveNode* n = enemyLiveLists()[r->kind]; n; n = n->next) {
    EnemyRecord* o = n->record;
    if (o == r || (o->flags & kColumnBusy) || o->leader || o->boxIndex != r->boxIndex) continue;
    // The record farther from the player goes behind the other's column.
    const bool selfFollows = enemyBrainsPlanar(r->position, *player) > enemyBrainsPlanar(o->position, *player);
    EnemyRecord* head = selfFollows ? o : r;
    EnemyRecord* tail = selfFollows ? r : o;
    EnemyRecord* last = head;
    // The newcomer goes behind the last record, not the head; the guard ends the walk after 64
    // links.
    for (s32 guard = 0; last->follower && guard < 64; ++guard) last = last->follower;
    if (last == tail) return 0;
    last->follower = tail;
    tail->leader = last;
    // A pointer, not a copy: the follower tracks the point as the record ahead moves.
    tail->targetPoint = &last->extraPoint;
    return 1;
  }
  return 0;
}

// A leader pauses after chaseFrames counted steps, a follower when the record directly ahead is
// pausing, so a pause passes down the column. Call it only from a state that may be resumed, since
// the current state is saved for LeavePause.
void enemyBrainCheckPause(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  if (r->kind == kKindNeverPauses) return;
  const bool pause =
      IsLeader(r) ? r->stepCount >= static_cast<u32>(P(b).chaseFrames) : (r->leader->flags & kEnemyPausing) != 0;
  if (!pause) return;
  r->flags |= kEnemyPausing;
  b->savedState = b->state;
  b->state = 9;
  r->stepCount = 0;
  enemyBrainsMembersSet(r, kBodyPauseRequest);
}

void enemyBrainStepToward(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  const Point3 target = r->targetPoint ? *r->targetPoint : b->centre;
  b->yaw = TurnToward(b->yaw, target.x - b->centre.x, target.z - b->centre.z, P(b).maxTurn);
  const Vector3 f = Facing(b->yaw);
  b->centre.x += r->speed * f.x;
  b->centre.z += r->speed * f.z;
  b->centre.y += r->fallSpeed;
  b->direction = f;
}

// ---- States.

void enemyBrainStateStart(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  b->centre = r->position = r->startPosition;
  for (s32 i = 0; i < 3; ++i) r->angles[i] = r->startAngles[i];
  b->yaw = r->angles[1];
  b->lastInside = r->position;
  r->leader = r->follower = nullptr;
  r->targetPoint = PlayerPoint(r);
  if (r->targetPoint) r->playerLastPosition = *r->targetPoint;
  b->arrivalDistance = P(b).arrivalDistance;
  r->stepCount = 0;
  b->counter = 0;
  r->flags = kEnemyDormant | kEnemyHidden;
  b->state = 1;
}

void enemyBrainStateWait(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kEnemyHidden) {
    // The squad shows itself only where the camera does not see it.
    for (const EnemyMember* m = r->members; m; m = m->next)
      if (enemyLibViewDistance(&m->position, P(b).viewRadius) >= 0.0f) return;
    r->flags &= ~static_cast<u32>(kEnemyHidden);
    enemyBrainsMembersClear(r, kBodyHidden);
  }
  if (!enemyRecordTriggerTest(r)) return;
  r->flags &= ~static_cast<u32>(kEnemyDormant);
  enemyBrainsMembersClear(r, kBodyDormant);
  if (r->kind == kKindWithMembersArriving) {
    b->state = 2;
    b->counter = 0;
    return;
  }
  b->state = 3;
  if (!b->spottedSound) b->spottedSound = enemyPlayKindSound(&b->task, &r->position, r->kind, 0, r->memberCount);
}

void enemyBrainStateHold(EnemyBrain* b) {
  // Goes on when no member is arriving any more or when the frame limit is reached, so a stuck
  // arrival cannot hold the squad for ever.
  if (b->counter++ < kBrainHoldFrames && enemyBrainsAnyMember(b->record, kMemberArriving)) return;
  b->state = 3;
}

// Chooses the way to chase: state 5 when the target shares the box, state 4 otherwise, and state 6
// to walk back when the squad is outside the map. If none applies it brakes and tries again on the
// next frame.
void enemyBrainStateDecide(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  b->counter = 0;
  if (PlayerInMap()) {
    r->boxIndex = enemyBoxMapFind(enemyBoxMap, &r->position);
    if (r->boxIndex >= 0) {
      b->state = enemyRouteToTarget(r) == 0 ? 5 : 4;
      return;
    }
    const s32 box = enemyBoxMapFind(enemyBoxMap, &b->lastInside);
    if (box >= 0 && enemyBoxMap) {
      // Aims at the centre of the last box the squad was in; enemyBrainStateReturn puts the player
      // back as target.
      r->targetPoint = &enemyBoxMap->boxes[box].centre;
      b->state = 6;
      return;
    }
  }
  Brake(b);
}

void enemyBrainStateRoute(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  const EnemyHumanoidParams& p = P(b);
  const Point3* player = PlayerPoint(r);
  if (PlayerInMap() && player && enemyLibCheckPlayerState() &&
      enemyBrainsDistance(*player, r->position) < p.attackRange) {
    enemyBrainRaiseAlarm(b);
    return;
  }
  // Gives the route up after routeFrames so it is planned afresh. The step below still runs, and a
  // pause begun in this same frame saves state 3 and so resumes with the decision.
  if (++b->counter > p.routeFrames) b->state = 3;
  if (enemyBrainRouteStep(b)) {
    enemyBrainSpeedTo(b, p.topSpeed);
    if (IsLeader(r)) {
      ++r->stepCount;
      enemyBrainJoinColumn(b);
      enemyBrainCheckPause(b);
    }
  } else {
    Brake(b);
    b->state = 3;
  }
}

void enemyBrainStateDirect(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  const EnemyHumanoidParams& p = P(b);
  if (IsLeader(r)) {
    enemyBrainJoinColumn(b);
    ++r->stepCount;
  }
  const float d = enemyBrainApproach(b);
  const s32 targetBox = r->targetPoint ? enemyBoxMapFind(enemyBoxMap, r->targetPoint) : -1;
  // Direct chase lasts only while the target is in the box the squad has just stepped into;
  // otherwise state 3 picks a new way.
  if (d != -1.0f && PlayerInMap() && targetBox == r->boxIndex) {
    if (!IsLeader(r)) {
      if (r->targetPoint && enemyBrainsPlanar(b->centre, *r->targetPoint) < p.formationTolerance) {
        // Once within formationTolerance of its place, enemyBrainSpeedTo lets the follower copy
        // the speed ahead.
        r->flags |= kEnemyCloseBehind;
        enemyBrainCheckPause(b);
      } else {
        r->flags &= ~static_cast<u32>(kEnemyCloseBehind);
      }
    } else if (d > p.attackRange) {
      enemyBrainCheckPause(b);
    } else if (enemyLibCheckPlayerState()) {
      enemyBrainRaiseAlarm(b);
    }
    return;
  }
  b->state = 3;
  r->flags &= ~static_cast<u32>(kEnemyCloseBehind);
}

void enemyBrainStateReturn(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  enemyBrainSpeedTo(b, P(b).topSpeed);
  enemyBrainStepToward(b);
  if (enemyBoxMapFind(enemyBoxMap, &r->position) >= 0) {
    b->state = 3;
    r->targetPoint = PlayerPoint(r);
  }
}

// Keeps closing in for as long as the alarm flag is set; once it is clear, state 8 resets the
// attack flags.
void enemyBrainStateAttack(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  if (!(r->flags & kEnemyAlarm)) {
    b->state = 8;
    enemySoundDrop(b->attackSound);
    return;
  }
  r->flags |= kEnemyAttacking;
  if (r->flags & kEnemyWaveOver) {
    enemySoundDrop(b->attackSound);
    return;
  }
  const float d = enemyBrainApproach(b);
  if (!b->attackSound) {
    const s32 ready = enemyRecordMembersWith(r, kBodyInFormation);
    // The voice is sized by the members in formation and tried again each frame until there is at
    // least one.
    if (ready > 0) b->attackSound = enemyPlayKindSound(&b->task, &r->position, r->kind, 1, ready);
  } else {
    enemySoundFollow(b->attackSound, &r->position);
  }
  if (IsLeader(r)) enemyHooks().routeGuideReportTarget(r->kind, r->memberCount, d);
}

void enemyBrainStateAfterAttack(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  r->stepCount = 0;
  r->flags &= ~static_cast<u32>(kEnemyAttacking | kEnemyHeadOn);
  b->state = 3;
}

void enemyBrainStatePause(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  // The pausing flag makes the approach brake, so the squad rolls to a stop rather than halting at
  // once.
  enemyBrainApproach(b);
  if (IsLeader(r)) {
    if (++r->stepCount >= static_cast<u32>(P(b).pauseFrames)) LeavePause(b);
  } else if (!(r->leader->flags & kEnemyPausing)) {
    LeavePause(b);
  }
}

void enemyBrainStateRetire(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  if (!(r->flags & kEnemyHidden) && enemyRouteEvade(r, P(b).viewRadius)) {
    // The flag has to go, because enemyBrainExec forces state 10 on every frame it is set and the
    // flight would never run.
    r->flags &= ~static_cast<u32>(kEnemyRetire);
    b->state = 11;
    return;
  }
  r->flags |= kEnemyFinished;
}

// Flees at up to twice the normal top speed along the route planned by enemyRouteEvade, and
// finishes when all members are culled or the route ends.
void enemyBrainStateRunAway(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  const EnemyHumanoidParams& p = P(b);
  if (r->members && enemyBrainsAllMembers(r, kBodyCulled)) {
    r->flags |= kEnemyFinished;
    return;
  }
  enemyBrainsSpeedUp(&r->speed, 2.0f * p.acceleration, 2.0f * p.topSpeed);
  if (!enemyBrainRouteStep(b)) {
    r->flags |= kEnemyFinished;
    r->speed = 0.0f;
  }
}

void enemyBrainStateStun(EnemyBrain* b) {
  EnemyRecord* r = b->record;
  // With stunFrames 60 the first 60 calls wait and the 61st goes back to deciding.
  if (++b->counter <= P(b).stunFrames) return;
  b->state = 3;
  if (r->members) r->members->flags &= ~static_cast<u32>(kEnemyTagged);
}

// Indexed by the state number, so the order must match the numbers the states assign, from 0 for
// start to 12 for stun.
const EnemyBrainState enemyBrainStates[kEnemyBrainStates] = {
    enemyBrainStateStart,       enemyBrainStateWait,   enemyBrainStateHold,   enemyBrainStateDecide,
    enemyBrainStateRoute,       enemyBrainStateDirect, enemyBrainStateReturn, enemyBrainStateAttack,
    enemyBrainStateAfterAttack, enemyBrainStatePause,  enemyBrainStateRetire, enemyBrainStateRunAway,
    enemyBrainStateStun,
};

// ---- Callbacks.

void enemyBrainInit(TaskRecord* task) {
  EnemyBrain* b = BrainOf(task);
  b->state = 0;
  b->spottedSound = nullptr;
  b->attackSound = nullptr;
  b->groundProbe = collisionAllocSegment(task->id);
}

// Runs one frame in a fixed order: requests that override the state, ground contacts of the last
// probe, the state itself, the members' places and the next probe.
void enemyBrainExec(TaskRecord* task) {
  EnemyBrain* b = BrainOf(task);
  EnemyRecord* r = b->record;
  if (!ZT_CHECK_TEXT(r, "brain A with its record")) return;
  if (r->flags & kEnemyFinished) return;
  // Kept from before the overrides below, so an attack ended by a retire request also drops its
  // voice.
  const s32 entry = b->state;
  if (r->flags & kEnemyRetire) {
    enemyBrainsMembersSet(r, kBodyRetreat);
    enemyRecordLeaveColumn(r);
    b->state = 10;
  }
  // The tag stops the same completed layer from asking for another stun as long as it stays set.
  if (r->sprayTarget && r->sprayTarget->layerComplete && !(r->flags & kEnemyTagged))
    r->flags |= kEnemyTagged | kEnemyStun;
  // A stun asked for during an attack stays pending until enemyBrainStateAfterAttack clears the
  // attacking flag.
  if ((r->flags & kEnemyStun) && !(r->flags & kEnemyAttacking)) {
    b->state = 12;
    r->flags &= ~static_cast<u32>(kEnemyStun);
    if (r->members) r->members->flags |= kEnemyTagged;
    b->counter = 0;
  }
  enemySoundFollow(b->spottedSound, &r->position);
  enemyBrainGroundStep(b);
  if (ZT_CHECK_TEXT(b->state >= 0 && b->state < kEnemyBrainStates, "brain A state 0 to 12"))
    enemyBrainStates[b->state](b);
  // The attack voice lives only while the attack goes on.
  if (entry == 7 && b->state != 7) enemySoundDrop(b->attackSound);
  if (r->flags & kEnemyFinished) enemyBrainsMembersSet(r, kBodyInactive);
  enemyBrainsPlaceMembers(r, &r->extraPoint);
  enemyBrainProbe(b);
  if (r->kind != kKindNeverPauses && Moves(r)) {
    const s32 ready = enemyRecordMembersWith(r, kBodyInFormation);
    if (ready > 0) enemySoundReportGroup(&r->position, ready);
  }
  // Stored last, so during the states it still holds the player's position of the frame before.
  if (const Point3* p = PlayerPoint(r)) r->playerLastPosition = *p;
}

// Releases the sounding segment and its contacts, and gives the task id back at the end.
void enemyBrainDestroy(TaskRecord* task) {
  EnemyBrain* b = BrainOf(task);
  // A record that ends must not stay named by the records of its column.
  if (b->record) enemyRecordLeaveColumn(b->record);
  if (b->groundProbe) collisionFreeSegment(b->groundProbe);
  b->groundProbe = nullptr;
  b->groundContacts = nullptr;
  enemyFreeTaskId(task->id);
}
