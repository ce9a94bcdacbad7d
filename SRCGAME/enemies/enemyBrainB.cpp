/*
 * Each exec compares the requested state with the running one, clears the sub-step and counter
 * when they differ, runs one function from the state table, and then hands the members their
 * formation points. A state hands over by writing the request, so its successor starts in the next
 * exec. Flying states steer toward the point at the current index; on reaching it, choosing the
 * next point also renews the direction, the stretch flags and the braking plan. Record flags carry
 * the mode and the stretch between states. Ground probes and spray queries are asked in one frame
 * and read in a later one, so they are read before they are asked again.
 */
#include "SRCGAME/enemies/enemyBrainB.h"

#include <cmath>

#include "HOST/base/memory.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sprayTarget.h"

// The values are positional and must keep the order of the struct's fields. The turn step 0xC16 is
// 3094 of 65536 units, about 17 degrees a frame.
const BrainBParams kBrainBParams = {
    0.1546296f, 0.7712963f, 150.0f,     300.0f,     700.0f, 20.0f,       0xC16, 60,   30,
    90,         0.9259259f, 0.9259259f, 6.4814816f, 250.0f, 0.46296296f, 1.5f,  9000,
};

namespace {

constexpr s32 kProbeKind = 99;
constexpr float kLoopBackSpeed = 1.8518518f;
constexpr float kFlySpeed = 2.7777777f;
// From level pitch, 40 steps give 32760, still not above 0x7FFF; the 41st passes it, so the half
// loop takes 41 frames.
constexpr s32 kLoopPitchStep = 819;
constexpr float kEnterBand = 20.0f;
constexpr float kHoverAbove = 15.0f;
constexpr s32 kPaintedWait = 210, kPlainWait = 60;
// Bounds the planned frame count before it is converted to an integer, since converting an
// out-of-range float is undefined.
constexpr float kMaxBrakeFrames = 1.0e6f;

// The cast relies on the TaskRecord being the first field of BrainBTask.
BrainBTask* Brain(TaskRecord* t) { return reinterpret_cast<BrainBTask*>(t); }
const CharaRecord* PlayerOf(const EnemyRecord* r) { return reinterpret_cast<const CharaRecord*>(r->player); }

bool Usable(const BrainBPoint& p) { return (p.flags & (kBrainBPointLanding | kBrainBPointDisabled)) == 0; }
const BrainBPoint& Point(const BrainBTask* b, s32 i) { return b->path[i]; }
// The second modulo brings negative indices back into range: with 5 points, -1 gives -1 + 5 = 4.
// The point count must be positive.
s32 Wrap(const BrainBTask* b, s32 i) { return ((i % b->pointCount) + b->pointCount) % b->pointCount; }

// Kept squared to spare the root; compare it with a squared limit or with another result of this
// function.
float DistanceSq(const Point3& a, const Point3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

template <class F>
void EachMember(EnemyRecord* r, F f) {
  for (EnemyMember* m = r->members; m; m = m->next) f(m);
}
void MembersSet(EnemyRecord* r, u32 bits) {
  EachMember(r, [bits](EnemyMember* m) { m->flags |= bits; });
}
void MembersClear(EnemyRecord* r, u32 bits) {
  EachMember(r, [bits](EnemyMember* m) { m->flags &= ~bits; });
}

Vector3 Facing(const EnemyRecord* r) {
  Vector3 v;
  asmEnemyLibCalcVector(r->angles, &v);
  return v;
}
// The record moves by its speed along its facing vector, in all three axes.
void Advance(EnemyRecord* r) {
  const Vector3 f = Facing(r);
  r->position.x += f.x * r->speed;
  r->position.y += f.y * r->speed;
  r->position.z += f.z * r->speed;
}

// Whether the stretch from point p is flown in the sense its flag 1 names.
bool InSense(const BrainBPoint& p, s32 direction) {
  return (p.flags & kBrainBPointBackward) ? direction < 0 : direction > 0;
}

// Refreshes the record's near flag as well as answering. A missing player counts as far, so a true
// result also proves that the player pointer is set.
bool PlayerNear(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const CharaRecord* player = PlayerOf(r);
  const float n = b->params->nearDistance;
  const bool near = player && DistanceSq(player->position, r->position) <= n * n;
  if (near)
    r->flags |= kBrainBPlayerNear;
  else
    r->flags &= ~kBrainBPlayerNear;
  return near;
}

// Sub-step 0 of a state that needs a mode: asks for it, and goes on once the record has it.
bool HaveMode(BrainBTask* b, u32 mode) {
  if (b->subStep != 0) return true;
  // A started transition has saved this state as its return point, so the caller must end its
  // frame here. When it comes back, the sub-step is 0 again but the mode bit is set, and the call
  // passes. This is why the callers number their own steps from 1.
  if (enemyBrainBRequestMode(b, mode)) return false;
  b->subStep = 1;
  return true;
}

void Arrive(BrainBTask* b, u16 next) {
  enemyBrainBNextPoint(b);
  b->state = next;
}

// ---- The states.

void StateStart(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const BrainBPoint& first = Point(b, 0);
  r->speed = first.targetSpeed;
  r->position = first.position;
  b->previous = b->index = 0;
  enemyBrainBNextPoint(b);
  // A plain assignment, so flags that choosing the next point has just set are dropped as well.
  r->flags = kEnemyHidden | kEnemyDormant;
  // Wrap keeps the index valid for a loop of one point, where 1 % 1 is 0.
  const Point3& after = Point(b, Wrap(b, 1)).position;
  const Vector3 v{after.x - r->position.x, after.y - r->position.y, after.z - r->position.z};
  // 0x8000 is half a turn, the furthest two headings can lie apart.
  enemyLibTurnToVector(r->angles, &v, 0x8000);
  // The pitch is reduced to two values by the sign of its low 16 bits: 0x1000 becomes 0, 0xF000
  // becomes 0x8000. The enter state tests for exactly 0x8000 to choose between rising and sinking.
  r->angles[0] = static_cast<s16>(r->angles[0]) >= 0 ? 0 : 0x8000;
  b->state = kBrainBDormant;
}

void StateDormant(BrainBTask* b) {
  EnemyRecord* r = b->record;
  if (!enemyRecordTriggerTest(r)) return;
  r->flags &= ~(kEnemyHidden | kEnemyDormant);
  MembersClear(r, kEnemyDormant);
  b->state = kBrainBEnter;
}

// Moves straight up or down first, at the speed taken from point 0, and steers in three dimensions
// once the height is near the target's. With a target height of 100, a rising record changes over
// above 80 and a sinking one below 120.
void StateEnter(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const float y = Point(b, b->index).position.y;
  if (b->subStep == 0) {
    if (r->angles[0] == 0x8000) {
      r->position.y += r->speed;
      if (r->position.y > y - kEnterBand) b->subStep = 1;
    } else {
      r->position.y -= r->speed;
      if (r->position.y < y + kEnterBand) b->subStep = 1;
    }
    return;
  }
  if (enemyBrainBMoveToTarget(b)) Arrive(b, kBrainBDecide);
}

// The order of the tests is the priority: a forced stretch comes before the player, a near player
// before a landing, and a landing before the ordinary flight round the loop.
void StateDecide(BrainBTask* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kBrainBForcedStretch) {
    b->state = kBrainBForced;
    return;
  }
  const CharaRecord* player = PlayerOf(r);
  const Vector3 f = Facing(r);
  b->playerInFront = 0;
  if (player) {
    const Vector3 d{player->position.x - r->position.x, player->position.y - r->position.y,
                    player->position.z - r->position.z};
    b->playerInFront = calcInnerProduct(&d, &f) > 0.0f ? 1 : 0;
  }
  if (PlayerNear(b)) {
    // A standing player gives a product of 0 and so counts as not moving the same way: the record
    // flies at him if he is in front and loops back if he is behind.
    const bool sameWay = calcInnerProduct(&player->velocity, &f) > 0.0f;
    if (sameWay)
      b->state = b->playerInFront ? kBrainBDescend : kBrainBFlyPast;
    else
      b->state = b->playerInFront ? kBrainBFlyAt : kBrainBLoopBack;
    return;
  }
  MembersClear(r, kBrainBMemberAttack);
  // Without a landing ahead, a direction that differs from the last one flown costs a half loop
  // first. The loop-back state then makes the two equal, so the next decision can fly on.
  if (r->flags & kBrainBToLanding)
    b->state = kBrainBToLandingState;
  else
    b->state = b->direction == b->lastDirection ? kBrainBFly : kBrainBLoopBack;
}

void StateFly(BrainBTask* b) {
  if (!HaveMode(b, kBrainBFlyMode)) return;
  if (enemyBrainBMoveToTarget(b)) Arrive(b, kBrainBDecide);
}

void StateFlyAt(BrainBTask* b) {
  EnemyRecord* r = b->record;
  if (!HaveMode(b, kBrainBFlyMode)) return;
  if (b->subStep == 1) {
    // Done once per run of this state, behind its own sub-step, and only if the stretch carries
    // the alarm mark.
    if (r->flags & kBrainBAlarmStretch) r->flags |= kEnemyAlarm;
    b->subStep = 2;
  }
  if (enemyBrainBMoveToTarget(b)) {
    Arrive(b, kBrainBDecide);
    r->flags &= ~kEnemyAlarm;
  }
}

void StateFlyPast(BrainBTask* b) {
  if (!HaveMode(b, kBrainBFlyMode)) return;
  // Reaching a point does not end this state; the counter does. While it runs, the next point is
  // taken in the present direction, without looking at the player or at landings.
  if (enemyBrainBMoveToTarget(b)) enemyBrainBNextPoint(b);
  // The state runs one frame beyond its parameter.
  if (++b->counter > b->params->flyPastFrames) b->state = kBrainBDecide;
}

void StateLoopBack(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const BrainBParams* p = b->params;
  if (!HaveMode(b, kBrainBFlyMode)) return;
  switch (b->subStep) {
    case 1:  // to the looping speed
      // Both branches clamp to the constant itself, which is what lets the equality test below
      // succeed. From 2.78 with a deceleration of 0.77 the speed goes to 2.01 and then to exactly
      // 1.85.
      if (r->speed < kLoopBackSpeed) {
        r->speed = std::fmin(r->speed + p->acceleration, kLoopBackSpeed);
      } else if (r->speed > kLoopBackSpeed) {
        r->speed = std::fmax(r->speed - p->deceleration, kLoopBackSpeed);
      }
      Advance(r);
      if (r->speed == kLoopBackSpeed) {
        MembersSet(r, kBrainBMemberLooping);
        b->subStep = 2;
      }
      break;
    case 2:  // the half loop: the pitch grows until it passes 0x7FFF
      r->angles[0] += kLoopPitchStep;
      if (r->angles[0] > 0x7FFF) {
        r->angles[0] = 0x8000;
        b->subStep = 3;
      }
      Advance(r);
      break;
    default:  // the roll-over: facing the other way, level
      // Upside down at pitch 0x8000 is the same heading as level flight with the yaw turned by
      // half a circle, so the facing does not jump. The sum is unsigned because signed overflow is
      // undefined.
      r->angles[1] = static_cast<s32>(static_cast<u32>(r->angles[1]) + 0x8000u);
      r->angles[0] = r->angles[2] = 0;
      // Without this the next decision would still see a changed direction and loop again.
      b->lastDirection = b->direction;
      b->state = kBrainBDecide;
      break;
  }
}

void StateDescend(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const BrainBParams* p = b->params;
  if (!HaveMode(b, kBrainBLandMode)) return;
  const CharaRecord* player = PlayerOf(r);
  const float playerY = player ? player->position.y : r->position.y;
  if (b->subStep == 1) {
    if (r->flags & kBrainBAlarmStretch) r->flags |= kEnemyAlarm;
    // The end of the ground probe, straight below or above the record at the player's height.
    b->landing = {r->position.x, playerY, r->position.z};
    r->speed = p->verticalSpeed;
    enemyBrainBProbeRegister(b);
    b->subStep = 2;
    return;
  }
  if (PlayerNear(b)) {
    // The earlier probe is read before the target is reset and probed again. With the player at
    // height 10 and no contact the record heads for 25; a ground contact at 4 makes it 19 for this
    // frame, after which the player's height is the target again.
    enemyBrainBProbeRead(b);  // a ground contact replaces the landing target
    enemyBrainBApproachHeight(b, b->landing.y + kHoverAbove);
    b->landing.y = playerY;
    enemyBrainBProbeRegister(b);
    return;
  }
  // The player has gone: the record goes back to the height of the point it last left before it
  // decides anew.
  r->flags &= ~kEnemyAlarm;
  if (enemyBrainBApproachHeight(b, Point(b, b->previous).position.y)) b->state = kBrainBDecide;
}

void StateForced(BrainBTask* b) {
  EnemyRecord* r = b->record;
  if (!HaveMode(b, kBrainBFlyMode)) return;
  if (b->subStep == 1) {
    MembersSet(r, kBrainBMemberForced);
    b->subStep = 2;
  }
  if (enemyBrainBMoveToTarget(b)) {
    enemyBrainBNextPoint(b);
    // The flag outlasts unmarked points. It falls when a forced point is left against its sense:
    // flying forward, a point with flags 0x02 opens the stretch and one with 0x03 closes it.
    if (!(r->flags & kBrainBForcedStretch)) b->state = kBrainBDecide;
  }
}

void StateToLanding(BrainBTask* b) {
  if (!HaveMode(b, kBrainBFlyMode)) return;
  // No next point is chosen here: the landing state needs the index on the landing point and the
  // previous index on the point to return to.
  if (enemyBrainBMoveToTarget(b)) b->state = kBrainBLand;
}

void StateLand(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const BrainBParams* p = b->params;
  // The tagged flag keeps this from firing again. A tag completed during the descent leaves the
  // stun flag waiting until the record is down and sub-step 3 takes it up.
  if (r->sprayTarget && r->sprayTarget->layerComplete && !(r->flags & kEnemyTagged))
    r->flags |= kEnemyTagged | kEnemyStun;
  if (!HaveMode(b, kBrainBLandMode)) return;
  switch (b->subStep) {
    case 1:
      MembersSet(r, kBrainBMemberLanding);
      r->speed = p->verticalSpeed;
      b->landing = {r->position.x, r->position.y - p->verticalSpeed, r->position.z};
      enemyBrainBProbeRegister(b);
      sprayTargetAddQuery(&r->position, &b->sprayQuery);
      b->subStep = 2;
      break;
    case 2: {
      enemyBrainBProbeRead(b);
      // The record moves onto a stretch that has already been probed: to the contact point if
      // there was one, else one step lower. From 100 with a step of 0.93 it takes 99.07, then
      // probes down to 98.15.
      r->position = b->landing;
      b->landing.y -= p->verticalSpeed;
      if (r->flags & kEnemyAirborne) {
        sprayTargetAddQuery(&r->position, &b->sprayQuery);
        enemyBrainBProbeRegister(b);
        break;
      }
      // Down: it will leave the way it came. The spray target is the answer to the last frame's query
      // (asking again first would clear it before it is read).
      const s32 t = b->previous;
      // The landing point becomes the previous one and the point it came from the target again.
      b->previous = b->index;
      b->index = t;
      r->targetPoint = &Point(b, b->index).position;
      // The present yaw stands in when no spray target was found, so the turn in the next sub-step
      // has nothing to do.
      b->targetYaw = r->angles[1];
      if (b->sprayQuery) enemyLibYawBetween(&b->sprayQuery->reference, &r->position, &b->targetYaw);
      b->counter = enemyLibTargetPainted(b->sprayQuery) ? kPaintedWait : kPlainWait;
      sprayTargetAddQuery(&r->position, &b->sprayQuery);
      b->subStep = 3;
      break;
    }
    case 3:
      r->angles[1] = zbAngleApproach(r->angles[1], b->targetYaw, p->turnStep);
      // The stun replaces what is left of the wait with its own frame count, and clearing the flag
      // keeps the count from restarting each frame.
      if (r->flags & kEnemyStun) {
        b->counter = p->stunFrames;
        r->flags &= ~kEnemyStun;
        MembersSet(r, kBrainBMemberStunned);
      }
      if (--b->counter <= 0) {
        MembersClear(r, kBrainBMemberStunned);
        b->subStep = 4;
      }
      break;
    default:
      if (!enemyBrainBFaceTarget(b)) break;
      MembersSet(r, kBrainBMemberFly);
      b->state = kBrainBFly;
      r->speed = kFlySpeed;
      // The mode is switched here directly, so the fly state finds it set and skips the braking
      // transition.
      r->flags = (r->flags & ~kBrainBLandMode) | kBrainBFlyMode;
      break;
  }
}

// After the delay this climbs without an end of its own; the exec finishes the record once its
// members allow it.
void StateLeave(BrainBTask* b) {
  EnemyRecord* r = b->record;
  if (!HaveMode(b, kBrainBLandMode)) return;
  if (b->subStep == 1) {
    if (++b->counter < b->params->retireDelay) return;
    MembersSet(r, kBrainBMemberRetreat);
    b->subStep = 2;
  }
  r->position.y += b->params->climb;
}

void StateTransition(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const BrainBParams* p = b->params;
  if (b->subStep == 0) {
    // Braking from 2.78 by 0.77 a frame gives 2.01, 1.24 and 0.46, so the third frame falls below
    // the mode speed of 0.93.
    r->speed = std::fmax(r->speed - p->deceleration, 0.0f);
    if (r->speed > 0.0f) Advance(r);
    if (r->speed < p->modeSpeed) {
      // The record already holds the new mode. The members' mode bits have the same values as the
      // record's, so the bit can be copied over as it is.
      const u32 mode = r->flags & (kBrainBFlyMode | kBrainBLandMode);
      EachMember(r, [mode](EnemyMember* m) { m->flags = (m->flags & ~(kBrainBMemberFly | kBrainBMemberLand)) | mode; });
      b->subStep = 1;
    }
    return;
  }
  // The speed left after braking carries the record on through the hold.
  if (r->speed > 0.0f) Advance(r);
  if (++b->counter < p->transitionHold) return;
  b->state = b->saved;
  b->subStep = 0;
  if (r->flags & kBrainBFlyMode) r->speed = kFlySpeed;
}

using StateFn = void (*)(BrainBTask*);
// Indexed by the state number: the order must follow the enum. The assertion below checks the
// count alone.
constexpr StateFn kStates[] = {StateStart,     StateDormant, StateEnter,    StateDecide,    StateFly,
                               StateFlyAt,     StateFlyPast, StateLoopBack, StateDescend,   StateForced,
                               StateToLanding, StateLand,    StateLeave,    StateTransition};
static_assert(sizeof kStates / sizeof kStates[0] == kBrainBTransition + 1);

void PlaceMembers(EnemyRecord* r) {
  // The offsets run parallel to the member list, so there must be at least as many of them as
  // members.
  if (!r->memberOffsets) return;
  ScopedMatrix level(true);
  translateMatrixVec(&r->position);
  // The formation is laid out facing the opposite way to the yaw, hence the extra half turn.
  rotateMatrixY(static_cast<s32>(static_cast<u32>(r->angles[1]) + 0x8000u));
  rotateMatrixX(r->angles[0]);
  rotateMatrixZ(r->angles[2]);
  s32 i = 0;
  for (EnemyMember* m = r->members; m; m = m->next, ++i) calcPoint(&r->memberOffsets[i], &m->targetPoint);
}

}  // namespace

void enemyBrainBInit(TaskRecord* task) {
  BrainBTask* b = Brain(task);
  // Requested and running state start equal, so the first exec sees no change and clears nothing;
  // the sub-step and counter must therefore be zeroed here.
  b->state = b->current = b->saved = b->subStep = 0;
  b->counter = 0;
  b->previous = b->index = 0;
  b->cleared = 0;
  // Ours: the first decision flies forward round the loop.
  b->direction = b->lastDirection = 1;
  b->probe = collisionAllocSegment(task->id);
  b->contacts = nullptr;
}

void enemyBrainBDestroy(TaskRecord* task) {
  BrainBTask* b = Brain(task);
  if (b->probe) collisionFreeSegment(b->probe);
  b->probe = nullptr;
  enemyFreeTaskId(task->id);
}

void enemyBrainBAttach(BrainBTask* b, EnemyRecord* record, const BrainBParams* params, s32 count, const void* path) {
  b->record = record;
  b->params = params ? params : &kBrainBParams;
  const u32 fits = path ? host::ImageBytesFrom(path) / sizeof(BrainBPoint) : 0;
  // A negative count or a path not aligned to 4 bytes leaves an empty loop. Ruling out negatives
  // first also makes the unsigned comparison below valid: with 100 bytes left in the image, 4
  // points of 24 bytes fit and a count of 6 becomes 4.
  if (count < 0 || (reinterpret_cast<uintptr_t>(path) & 3) != 0) count = 0;
  b->pointCount = static_cast<u32>(count) > fits ? static_cast<s32>(fits) : count;
  b->path = b->pointCount > 0 ? static_cast<const BrainBPoint*>(path) : nullptr;
}

BrainBTask* enemyBrainBCreate(EnemyRecord* record, const BrainBParams* params, s32 count, const void* path) {
  TaskRecord* t = enemyTaskCreate(&record->task, enemyBrainBExec, nullptr, enemyBrainBInit, enemyBrainBDestroy,
                                  sizeof(BrainBTask), 0);
  if (!t) return nullptr;
  enemyBrainBAttach(Brain(t), record, params, count, path);
  return Brain(t);
}

void enemyBrainBExec(TaskRecord* task) {
  BrainBTask* b = Brain(task);
  EnemyRecord* r = b->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  if (b->pointCount <= 0) {  // no loop to fly
    r->flags |= kEnemyFinished;
    MembersSet(r, kBrainBMemberFinished);
    return;
  }
  if (r->flags & kEnemyRetire) {
    // A record without members counts as ready and finishes at once.
    bool allMayEnd = true;
    EachMember(r, [&allMayEnd](EnemyMember* m) { allMayEnd = allMayEnd && (m->flags & kBrainBMemberMayEnd); });
    if (allMayEnd) {
      r->flags |= kEnemyFinished;
      MembersSet(r, kBrainBMemberFinished);
      return;
    }
    // The mode transition that leaving asks for runs to its end.
    if (b->current != kBrainBLeave && !(b->current == kBrainBTransition && b->saved == kBrainBLeave))
      b->state = kBrainBLeave;
  }
  // A state that requests itself is not restarted: its sub-step and counter run on.
  if (b->state != b->current) {
    b->current = b->state;
    b->subStep = 0;
    b->counter = 0;
  }
  if (b->current < sizeof kStates / sizeof kStates[0]) kStates[b->current](b);
  // Runs after the state so that the members follow this frame's position and angles.
  PlaceMembers(r);
}

s32 enemyBrainBMoveToTarget(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const Point3& target = Point(b, b->index).position;
  const Vector3 v{target.x - r->position.x, target.y - r->position.y, target.z - r->position.z};
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  enemyBrainBSpeedControl(b, length);
  s32 arrived = 1;
  // Inside the arrival distance the record stops turning but still advances, so it does not circle
  // a point closer than its turning allows.
  if (length >= b->params->arrival) {
    enemyLibTurnToVector(r->angles, &v, b->params->turnStep);
    arrived = 0;
  }
  Advance(r);
  return arrived;
}

void enemyBrainBSpeedControl(BrainBTask* b, float length) {
  EnemyRecord* r = b->record;
  const BrainBParams* p = b->params;
  const float a = Point(b, b->index).targetSpeed;
  // Above the target speed but still outside the braking distance neither branch applies, and the
  // speed is held.
  if (length <= b->brakeDistance && r->speed > a) {
    r->speed = std::fmax(r->speed - p->deceleration, a);
    --b->brakeFrames;
  } else if (r->speed < a) {
    r->speed = std::fmin(r->speed + p->acceleration, a);
  }
}

void enemyBrainBBrakePlan(BrainBTask* b) {
  const float a = Point(b, b->index).targetSpeed;
  const float d = b->params->deceleration;
  const float speed = b->record->speed;
  // The speeds come with the loop's data: a frame count that is not a number or beyond any plan is held.
  float n = std::ceil((speed - a) / d) + 1.0f;
  // A value that is not a number fails each comparison, so the negated test catches it along with
  // very negative counts; n == n then tells the two apart.
  if (!(n > -kMaxBrakeFrames)) n = n == n ? -kMaxBrakeFrames : 0.0f;
  if (n > kMaxBrakeFrames) n = kMaxBrakeFrames;
  b->brakeFrames = static_cast<s32>(n);
  // The distance covered in n frames of steady braking. Speed 3, target 1 and deceleration 0.5
  // give n = 5 and 5 * (3 - 1.25) = 8.75. A target well above the speed gives a negative distance,
  // which no length can fall within, so no braking starts.
  b->brakeDistance = n * (speed - d * 0.5f * n);
}

// Landing and disabled points are passed over: with point 2 a landing, a step forward from 1 gives
// 3.
s32 enemyBrainBStep(const BrainBTask* b, s32 i, s32 direction) {
  if (b->pointCount <= 0) return i;
  // At most once round: a loop without another usable point keeps the index.
  s32 j = i;
  for (s32 k = 1; k < b->pointCount; ++k) {
    j = Wrap(b, j + direction);
    if (Usable(Point(b, j))) return j;
  }
  return i;
}

void enemyBrainBChooseDirection(BrainBTask* b) {
  const CharaRecord* player = PlayerOf(b->record);
  if (!player || b->pointCount <= 0) return;
  const Point3& at = player->position;
  s32 nearest = -1;
  float best = 0.0f;
  for (s32 i = 0; i < b->pointCount; ++i) {
    if (!Usable(Point(b, i))) continue;
    const float d = DistanceSq(Point(b, i).position, at);
    if (nearest < 0 || d < best) {
      nearest = i;
      best = d;
    }
  }
  if (nearest < 0) return;
  // Already at the point nearest the player: the closer neighbour decides, and equal distances
  // keep the present direction.
  if (nearest == b->index) {
    const float next = DistanceSq(Point(b, enemyBrainBStep(b, b->index, 1)).position, at);
    const float prev = DistanceSq(Point(b, enemyBrainBStep(b, b->index, -1)).position, at);
    if (prev > next)
      b->direction = 1;
    else if (next > prev)
      b->direction = -1;
    return;
  }
  // The length of the way round to the nearest point each way: the forward way adds the length of each
  // point it leaves, the backward way the length of each point it reaches; the shorter wins, forward on a
  // tie. (Comparing the two sums only step by step would send the record the long way whenever the first
  // stretch ahead is longer than the first one behind.)
  float forward = 0.0f, backward = 0.0f;
  // Unusable points count too, as their stretches are part of the way. With lengths 10, 50, 10,
  // 10, going from 0 to 2 costs 60 forward and 20 backward, so the record turns backward.
  for (s32 f = b->index; f != nearest; f = Wrap(b, f + 1)) forward += Point(b, f).length;
  for (s32 k = b->index; k != nearest;) {
    k = Wrap(b, k - 1);
    backward += Point(b, k).length;
  }
  b->direction = forward <= backward ? 1 : -1;
}

void enemyBrainBNextPoint(BrainBTask* b) {
  EnemyRecord* r = b->record;
  if (b->pointCount <= 0) return;
  b->previous = b->index;
  if ((r->flags & kBrainBForcedStretch) || b->current == kBrainBFlyPast) {
    b->index = enemyBrainBStep(b, b->index, b->direction);
    r->flags &= ~kBrainBToLanding;
  } else {
    enemyBrainBChooseDirection(b);
    // A landing is looked for at the following index even when the chosen direction is backward.
    const s32 ahead = Wrap(b, b->index + 1);
    bool target = false;
    // After a landing the flag is still set when the next point is reached. This call then merely
    // clears it, which stops the record from going straight back to the landing it has left.
    if ((Point(b, ahead).flags & kBrainBPointLanding) && !(r->flags & kBrainBToLanding)) {
      const CharaRecord* player = PlayerOf(r);
      const float n = b->params->nearDistance;
      if (!player || DistanceSq(player->position, r->position) > n * n) {
        r->flags = (r->flags | kBrainBToLanding) & ~kBrainBPlayerNear;
        target = true;
      } else {
        r->flags |= kBrainBPlayerNear;
      }
    } else {
      r->flags &= ~kBrainBToLanding;
    }
    b->index = target ? ahead : enemyBrainBStep(b, b->index, b->direction);
  }
  // The stretch just left.
  const BrainBPoint& left = Point(b, b->previous);
  const bool inSense = InSense(left, b->direction);
  if (left.flags & kBrainBPointForced) {
    if (inSense) {
      r->flags |= kBrainBForcedStretch;
      // A forced stretch overrides a landing chosen just above, so the index moves on to a usable
      // point.
      if (r->flags & kBrainBToLanding) {
        r->flags &= ~kBrainBToLanding;
        b->index = enemyBrainBStep(b, b->index, b->direction);
      }
    } else {
      r->flags &= ~kBrainBForcedStretch;
    }
  }
  if (left.flags & kBrainBPointAlarm) {
    if (inSense)
      r->flags |= kBrainBAlarmStretch;
    else
      r->flags &= ~kBrainBAlarmStretch;
  }
  r->targetPoint = &Point(b, b->index).position;
  // Must come last, since the plan reads the target speed of the final index.
  enemyBrainBBrakePlan(b);
}

s32 enemyBrainBRequestMode(BrainBTask* b, u32 mode) {
  EnemyRecord* r = b->record;
  if (r->flags & mode) return 0;
  b->saved = b->current;
  b->state = kBrainBTransition;
  const u32 other = mode == kBrainBFlyMode ? kBrainBLandMode : kBrainBFlyMode;
  // The new mode is entered in the flags before the braking begins, so the state's repeated
  // request passes after the transition.
  r->flags = (r->flags | mode) & ~other;
  return 1;
}

s32 enemyBrainBApproachHeight(BrainBTask* b, float height) {
  EnemyRecord* r = b->record;
  const BrainBParams* p = b->params;
  r->speed = p->verticalSpeed;
  const float d = r->position.y - height;
  // Within the tolerance the height is left as it is, not snapped. Toward 10 from 12, one step of
  // 0.93 gives 11.07, and the next call reports arrival because 1.07 is below 1.5.
  if (d > p->heightTolerance) {
    r->position.y = d < r->speed ? height : r->position.y - r->speed;
    return 0;
  }
  if (d < -p->heightTolerance) {
    r->position.y = -d < r->speed ? height : r->position.y + r->speed;
    return 0;
  }
  return 1;
}

void enemyBrainBProbeRegister(BrainBTask* b) {
  // Without a segment the contacts keep their null from init, which the read below takes as no
  // ground.
  if (!b->probe) return;
  collisionEntrySegment(b->probe, &b->record->position, &b->landing, &b->contacts, b->task.id, kProbeKind);
}

void enemyBrainBProbeRead(BrainBTask* b) {
  EnemyRecord* r = b->record;
  const ContactRecord* c = b->contacts;
  // The type must be tested before the cast, because the detail is read as a segment contact.
  if (c && c->type == kContactSegment && c->detail) {
    b->landing = static_cast<const SegmentContact*>(c->detail)->point;
    r->flags &= ~kEnemyAirborne;
  } else {
    r->flags |= kEnemyAirborne;
  }
}

s32 enemyBrainBFaceTarget(BrainBTask* b) {
  EnemyRecord* r = b->record;
  s32 yaw = r->angles[1];
  enemyLibYawBetween(&Point(b, b->index).position, &r->position, &yaw);
  r->angles[1] = zbAngleApproach(r->angles[1], yaw, b->params->turnStep);
  // Compared in 16 bits, so that angles a whole turn apart match: 0x12000 and 0x2000 differ by
  // 0x10000, which becomes 0.
  return static_cast<s16>(static_cast<u16>(static_cast<u32>(r->angles[1]) - static_cast<u32>(yaw))) == 0;
}
