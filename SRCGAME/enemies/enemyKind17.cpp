/*
 * Runs one patroller enemy as a state machine: a state number indexes kStates, and each function
 * there picks speed, target, motion and next state. In a step, enemyPatrollerExec applies the
 * overriding flags, settles the body on the ground, calls the state function, then updates motion
 * and enters the collision shapes. States do not move the body themselves but push leadPoint
 * ahead, and the ground step of the following run works from it and from the contacts gathered
 * meanwhile. The record's stepCount is shared by many states, so a state that hands over must
 * leave it as the next one expects. Trees and motions are null until enemyRelocateKind17 has run,
 * which must therefore come before a task is initialised.
 */
#include "SRCGAME/enemies/enemyKind17.h"

#include <cmath>
#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotionWork.h"

const EnemyPatrollerParams kPatrollerParams = {
    900,  90,   150,    2.7777777f, 3.2407408f, 0.0f, 0.046296295f, 0.18518518f, 100.0f, 20.0f, 20.0f, 20.0f,
    2.0f, 0.0f, 100.0f, 300.0f,     600.0f,     0.2f, 2.7777777f,   0.0f,        0,      5461,  0,     9000,
};

// Entries 7, 10, 12, 14 and 15 are read; the rest are ours (0).
const s32 kPatrollerVolley[patrollervolley::kEntries] = {0, 0, 0, 0, 0, 0, 0, 53, 0, 0, 6, 0, 53, 0, 53, 45};

namespace {

using namespace patrollervolley;

constexpr s32 kKind = 17;
constexpr s32 kProbeMask = 99;
// Below 50 units from the player the models are entered for contacts; from 50 up to 70 only their
// positions are kept up to date; beyond that nothing is done for them.
constexpr float kRegisterRange = 50.0f;
constexpr float kUpdateRange = 70.0f;
constexpr s32 kCounterPainted = 2;  // the save record's kind-17 counter
constexpr s32 kPaintedAchievement = 18;
constexpr s32 kPaintingsForAchievement = 5;
// A knock starts at one of these speeds and loses kKnockSlowing per step, so the weak push fades
// in about 10 steps and the strong one in about 20, unless the knock motion ends first.
constexpr float kWeakKnock = 0.9259259f;
constexpr float kStrongKnock = 1.8518518f;
constexpr float kKnockSlowing = 0.09259259f;
constexpr s32 kKnockTurn = 910;

// The kind's collision definitions and hand point (the program's own).
SphereRecord g_fadeSphere{{0.0f, 8.0f, 0.0f}, 8.0f};
CapsuleRecord g_bodyCapsule{{0.0f, 2.4f, 0.0f}, {0.0f, 14.0f, 0.0f}, 2.4f};
CollisionDefNode g_bodyDefinition{
    kCollisionShapeCapsule, 23, &g_bodyCapsule, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};
SphereRecord g_handSphere{{0.0f, 0.0f, 0.0f}, 1.5f};
CollisionDefNode g_handDefinition{
    kCollisionShapeSphere, 27, &g_handSphere, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};
// The muzzle flash and the hand's collision model both use this point, so moving it moves the two
// together.
const Point3 kHandPoint{0.0f, 10.0f, 3.0f};

EnemyPatrollerSlots g_slots;
// The slot base that the words in g_slots name at present; the next relocation rebases from it.
u32 g_slotsBase = 0;
// Until this is set the tree and motion getters answer null, because the words do not yet name
// loaded data.
bool g_relocated = false;
// The kind's data row stores the addresses of these three variables, not their values, so they
// must live as long as the program.
ObjectNode* g_rowTree = nullptr;
TextureList* g_rowTextures = nullptr;
ObjectNode* g_rowShadow = nullptr;

// Fills the slot words during static initialisation, before any relocation can ask for them.
const bool g_started = (enemyKind17SlotsReset(), true);

// The cast holds only while the task record is the first member of EnemyPatroller.
EnemyPatroller* Of(TaskRecord* task) { return reinterpret_cast<EnemyPatroller*>(task); }
const EnemyPatrollerParams& P(const EnemyPatroller* e) { return e->params ? *e->params : kPatrollerParams; }

// Prefers the player linked in the record and falls back to a lookup by task id. The result can be
// null, so callers test it.
CharaRecord* PlayerOf(const EnemyPatroller* e) {
  TaskRecord* p = e->record ? e->record->player : nullptr;
  return reinterpret_cast<CharaRecord*>(p ? p : taskGet(kTaskIdPlayer));
}
// Answers -1 without a player, which matches none of the mode numbers tested here.
s32 PlayerMode(const EnemyPatroller* e) {
  const CharaRecord* p = PlayerOf(e);
  return p ? p->modeNumber : -1;
}

float DistanceXZ(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

Vector3 HeadingOf(s32 yaw) {
  const s32 angles[3] = {0, yaw, 0};
  Vector3 v;
  asmEnemyLibCalcVector(angles, &v);
  v.y = 0.0f;
  return v;
}

// Each sound field holds one sound: the old one is dropped before the new one starts, so a new
// voice cuts off the last.
void Cue(EnemyPatroller* e, SoundEffectTaskRecord*& field, s32 cue) {
  enemySoundDrop(field);
  field = enemyPlaySoundAt(&e->task, &e->record->position, kPatrollerCue + cue);
}

void Brake(EnemyPatroller* e) {
  float& s = e->record->speed;
  s -= P(e).deceleration;
  if (s < 0.0f) s = 0.0f;
}

// A speed already above top is cut to it in a single step, not slowed by degrees. A state with a
// lower top speed therefore takes effect at once.
void SpeedUp(EnemyPatroller* e, float acceleration, float top) {
  float& s = e->record->speed;
  if (s < top) {
    s += acceleration;
    if (s > top) s = top;
  } else {
    s = top;
  }
}

// Stores the address of the player's position, so the target moves with the player without being
// set again. With no player it is null, and the chase step then takes the record's own position as
// target.
void TargetPlayer(EnemyPatroller* e) {
  CharaRecord* p = PlayerOf(e);
  e->record->targetPoint = p ? &p->position : nullptr;
}

bool InAnyBox(const Point3& p) { return enemyBoxMapFind(enemyBoxMap, &p) >= 0; }

// The look points are read only while the placement's array lies inside the image.
const EnemyLookPoint* LookPoint(const EnemyPatroller* e, s32 i) {
  // The index wraps at the count: with 3 points, index 4 reads entry 1. It must not be negative.
  if (e->lookCount <= 0 || !e->lookPoints) return nullptr;
  const EnemyLookPoint* at = e->lookPoints + (i % e->lookCount);
  return host::InImage(at, sizeof(EnemyLookPoint)) ? at : nullptr;
}

// Counts walking steps and breaks the walk with a rest. The old count is compared before it is
// raised, so a limit of 100 starts the rest on the 101st call. The current state is kept in
// resumeState, to which StateRest returns.
void RestCheck(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (r->stepCount++ < P(e).moveFrames) return;
  r->flags |= kEnemyPausing;
  e->resumeState = e->state;
  e->state = 10;
  r->stepCount = 0;
}

// The trigger of states 3 and 4: the chase begins.
bool Noticed(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  // The chase flag latches: once it is up the trigger is not tested again, and StateReset drops it
  // by rewriting the flags.
  if (r->flags & kPatrollerChasing) return false;
  if (!enemyRecordTriggerTest(r)) return false;
  e->state = 5;
  TargetPlayer(e);
  r->flags |= kPatrollerChasing;
  Cue(e, e->voice, std::rand() % 2);
  return true;
}

// ---- States.

void StateReset(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  // Lead point and position must start equal, or the first ground step would see a move that
  // nobody made.
  e->leadPoint = r->position = r->startPosition;
  for (s32 i = 0; i < 3; ++i) r->angles[i] = r->startAngles[i];
  // With no look point the start position is the target; the index wraps at the count.
  const EnemyLookPoint* next = LookPoint(e, 1);
  // The walk starts toward entry 1. With a single look point 1 % 1 is 0, so both the target and
  // lookIndex fall on entry 0.
  r->targetPoint = next ? &next->position : &r->startPosition;
  e->lookIndex = e->lookCount > 0 ? 1 % e->lookCount : 0;
  // A plain assignment, so chase, painted and counted flags from an earlier run are wiped too.
  r->flags = kEnemyDormant | kEnemyHidden;
  r->stepCount = 0;
  e->state = 1;
  e->motionState = 9;
}

// A hidden patroller waits here until the view distance comes back negative; one that is not
// hidden goes on to planning at once.
void StateAppear(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (r->flags & kEnemyHidden) {
    if (enemyLibViewDistance(&r->position, P(e).fadeLimit) >= 0.0f) return;
    r->flags &= ~static_cast<u32>(kEnemyHidden);
  }
  r->flags &= ~static_cast<u32>(kEnemyDormant);
  e->state = 2;
  e->motionState = 0;
}

// The hub to which most other states return: it picks how to reach targetPoint from where the body
// stands now.
void StatePlan(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  e->timer = 0;
  // While chasing a player who stands in no box there is nothing to route to, so it brakes, only
  // falls, and tries again next step.
  if (enemyPlayerBox < 0 && (r->flags & kPatrollerChasing)) {
    Brake(e);
    e->leadPoint.y += r->fallSpeed;
    return;
  }
  r->boxIndex = enemyBoxMapFind(enemyBoxMap, &r->position);
  if (r->boxIndex >= 0) {
    // Only an answer of 1 gives a route to follow. Otherwise it heads straight for the target, the
    // player when chasing or else the look point.
    if (enemyRouteToTarget(r) == 1)
      e->state = 3;
    else
      e->state = (r->flags & kPatrollerChasing) ? 5 : 4;
    // Called after the choice on purpose: a touch replaces the state just chosen with a knock.
    enemyPatrollerPlayerContact(e);
    return;
  }
  // Outside all boxes, it aims for the centre of the box that held its last known inside position.
  // State 6 is the one state whose chase step may move outside the map.
  const s32 back = enemyBoxMapFind(enemyBoxMap, &e->lastInBox);
  if (back >= 0 && enemyBoxMap && back < enemyBoxMap->count) {
    r->targetPoint = &enemyBoxMap->boxes[back].centre;
    e->state = 6;
  } else {
    Brake(e);
  }
}

void StateRoute(EnemyPatroller* e) {
  e->motionState = 1;
  SpeedUp(e, P(e).acceleration, P(e).walkSpeed);
  // Even a route that is still good is given up after routeFrames and planned afresh, since the
  // target may have moved.
  if (++e->timer > P(e).routeFrames) e->state = 2;
  if (!enemyPatrollerFollowRoute(e)) e->state = 2;
  // Noticed and the contact test run after the move, so a chase overrides the replanning chosen
  // above and a knock overrides both.
  Noticed(e);
  enemyPatrollerPlayerContact(e);
}

void StateWalkToLook(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  e->motionState = 1;
  SpeedUp(e, P(e).acceleration, P(e).walkSpeed);
  const float left = enemyPatrollerChaseStep(e);
  // The chase step answers exactly -1 when the next point would leave the boxes, so this
  // comparison with a float is exact.
  if (left == -1.0f) {
    e->state = 2;
  } else if (left <= P(e).arriveLook) {
    e->state = 11;
    // The query gets the address of this field and StateLook reads it one step later, so it is
    // cleared first to keep an old answer from being taken as new.
    e->sprayQuery = nullptr;
    sprayTargetAddQuery(&r->position, &e->sprayQuery);
  }
  Noticed(e);
  enemyPatrollerPlayerContact(e);
}

void StateChase(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  e->motionState = 1;
  SpeedUp(e, P(e).acceleration, P(e).walkSpeed);
  const float left = enemyPatrollerChaseStep(e);
  // The test for a box of 0 or more keeps two values of -1 from counting as the same box.
  if (left != -1.0f && r->boxIndex == enemyPlayerBox && enemyPlayerBox >= 0) {
    if (left <= P(e).fireReach) {
      e->state = 7;
      r->flags |= kEnemyAlarm;
      // A count of 0 is what makes StateRaise run its opening actions.
      r->stepCount = 0;
      if (e->handModel) enemyLibUpdateCollisionPos(e->handModel);
      return;
    }
    RestCheck(e);
  } else {
    e->state = 2;
    r->flags &= ~static_cast<u32>(kEnemyCloseBehind);
  }
  enemyPatrollerPlayerContact(e);
}

void StateBackIntoMap(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  e->motionState = 1;
  enemyPatrollerChaseStep(e);
  if (InAnyBox(r->position)) {
    e->state = 2;
    TargetPlayer(e);
  }
  enemyPatrollerPlayerContact(e);
}

// The opening part runs only while stepCount is 0. The count then rises to the first delay, and
// after that stepCount changes meaning: StateVolley counts it down to the next shot.
void StateRaise(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  enemyFiringSignal |= 1;
  if (r->stepCount == 0) {
    Cue(e, e->voice, 2);
    e->shotsLeft = kPatrollerVolley[kShots];
    e->motionState = 5;
    e->side = std::rand() & 1;
  }
  if (++r->stepCount >= static_cast<u32>(kPatrollerVolley[kFirstDelay])) {
    e->state = 8;
    r->stepCount = static_cast<u32>(kPatrollerVolley[kShotGap]);
  }
  SpeedUp(e, P(e).acceleration, P(e).attackSpeed);
  enemyPatrollerChaseStep(e);
}

void ToLower(EnemyPatroller* e) {
  e->state = 9;
  e->record->stepCount = 0;
}

// Fires the volley, closing on the player meanwhile. It ends when the alarm flag falls, the player
// is gone, out of reach, in mode 8 or outside the boxes, or when shotsLeft has run down to -3.
void StateVolley(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  enemyFiringSignal |= 1;
  if (!(r->flags & kEnemyAlarm)) {
    e->state = 9;
    return;
  }
  r->flags |= kEnemyAttacking;
  SpeedUp(e, P(e).acceleration, P(e).attackSpeed);
  enemyPatrollerChaseStep(e);
  const CharaRecord* p = PlayerOf(e);
  // Without a player the distance is made huge, so the reach test below ends the volley.
  const float d = p ? DistanceXZ(p->position, r->position) : 1e30f;
  if (d > P(e).fireReach || PlayerMode(e) == 8 || enemyPlayerBox < 0) {
    ToLower(e);
    return;
  }
  enemyHooks().routeGuideReportTarget(r->kind, r->memberCount, r->playerDistance);
  enemyPatrollerPlayerContact(e);
  // The contact test may just have knocked the patroller; without this return it would still fire
  // and overwrite the knock motion.
  if (e->state != 8) return;
  // Shots go to the tracked position at the current track index, not to the player's position in
  // this step.
  const Point3& target = enemyPlayerTrack[enemyPlayerTrackIndex];
  const s32 before = static_cast<s32>(r->stepCount);
  if (before > 0) {
    r->stepCount = static_cast<u32>(before - 1);
    // For the last four shots a type 2 shot goes out ahead, within the aim window.
    // kPatrollerAimFired limits it to one per real shot.
    if (before - 1 <= kPatrollerVolley[kAimWindow] && e->shotsLeft <= 4) {
      if (!(r->flags & kPatrollerAimFired)) {
        const Point3 from{r->position.x, r->position.y + 10.0f, r->position.z};
        enemyShotCreate(&from, &target, 2, kKind, &e->shot);
        r->flags |= kPatrollerAiming | kPatrollerAimFired;
      } else if (r->flags & kPatrollerAiming) {
        // The aim is dropped once e->shot is set, the player is briefly invulnerable, or the
        // player state check fails. The real shot then goes out as type 0 instead of type 1.
        const bool guarded = p && p->modeNumber == kModeBase && p->invulnerableTimer > 0;
        if (e->shot || guarded || !enemyLibCheckPlayerState())
          r->flags &= ~kPatrollerAiming;
        else
          enemyTargetSignal |= 2;
      }
    }
    if (r->stepCount != 0) return;
  }
  e->motionState = 6;
  // A fresh overlay for every shot: the controller restarts the state on a change.
  e->lastMotionState = -1;
  // The shot count runs on below zero: at 0, -1 and -2 no shot is created and only cue 6 sounds.
  if (e->shotsLeft > 0) {
    const Point3 from{r->position.x, r->position.y + 7.0f, r->position.z};
    const s32 type = ((r->flags & kPatrollerAiming) && e->shotsLeft <= 4) ? 1 : 0;
    enemyShotCreate(&from, &target, type, kKind, nullptr);
    r->flags &= ~(kPatrollerAiming | kPatrollerAimFired);
    e->effect = nullptr;
    Cue(e, e->fire, 5);
  } else {
    Cue(e, e->fire, 6);
  }
  // Lowered to -3, the count ends the volley. With 6 shots loaded that makes 6 shots and 3 empty
  // pulls, and the special third delay is used after the second shot, when 4 are left.
  if (--e->shotsLeft > -3)
    r->stepCount = static_cast<u32>(e->shotsLeft == 4 ? kPatrollerVolley[kThirdDelay] : kPatrollerVolley[kShotGap]);
  else
    ToLower(e);
}

// Opening actions on count 0, then a fixed stay of 90 steps. Alarm and attack flags fall only at
// the end, so the hand model stays in the collision pass until then.
void StateLower(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (r->stepCount == 0) {
    e->motionState = 7;
    r->speed = 0.0f;
    TargetPlayer(e);
    e->effect = nullptr;
    Cue(e, e->voice, PlayerMode(e) == 8 ? 4 : 3);
  }
  if (++r->stepCount >= 90) {
    r->flags &= ~static_cast<u32>(kEnemyAttacking | kEnemyAlarm);
    r->stepCount = 0;
    e->state = 2;
  }
}

void StateRest(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  e->motionState = 2;
  // The walk runs out rather than stopping dead: speed falls each step, and the chase step still
  // moves the lead point while any is left.
  if (r->speed > 0.0f) {
    r->speed -= P(e).deceleration;
    if (r->speed > 0.0f) enemyPatrollerChaseStep(e);
    if (r->speed < 0.0f) r->speed = 0.0f;
  }
  enemyPatrollerPlayerContact(e);
  // If a touch has knocked it, the pausing flag and the rest count stay as they are, and Recover
  // uses that flag to come back here.
  if (e->state != 10) return;
  if (++r->stepCount >= P(e).restFrames) {
    r->flags &= ~static_cast<u32>(kEnemyPausing);
    r->stepCount = 0;
    e->state = e->resumeState;
  }
}

void StateLook(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  e->state = 12;
  r->speed = 0.0f;
  if (e->lookCount > 0) {
    // The next target is set before the turn begins, so StatePlan already finds the new look point
    // when StateTurn ends.
    e->lookIndex = (e->lookIndex + 1) % e->lookCount;
    if (const EnemyLookPoint* next = LookPoint(e, e->lookIndex)) r->targetPoint = &next->position;
  }
  // Its own yaw is the default, which leaves StateTurn with nothing to turn when no other spray
  // target was found.
  e->turnTargetYaw = r->angles[1];
  SprayTarget* q = e->sprayQuery;
  if (q && q != r->sprayTarget) {
    const Vector3 v{q->reference.x - r->position.x, 0.0f, q->reference.z - r->position.z};
    e->turnTargetYaw = calcAngle2D(v.x, v.z);
  }
  // A target with paint already on it holds the patroller for 210 steps with a voice cue, an
  // untouched or absent one for 60.
  if (q && (q->layersDone > 0 || q->progress > 0 || q->layerComplete)) {
    e->motionState = 8;
    r->stepCount = 210;
    Cue(e, e->voice, 3);
  } else {
    e->motionState = 9;
    r->stepCount = 60;
  }
  enemyPatrollerPlayerContact(e);
}

void StateTurn(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  const Vector3 v = HeadingOf(e->turnTargetYaw);
  enemyLibTurnToVector(r->angles, &v, P(e).turnStep);
  // The count is unsigned, so zero is tested before the decrement; lowering 0 would wrap to a huge
  // number and hold the state.
  if (r->stepCount == 0 || --r->stepCount == 0) {
    e->state = 2;
    e->motionState = 0;
  }
  enemyPatrollerPlayerContact(e);
}

void StateRetire(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (r->flags & kEnemyHidden)
    r->flags |= kEnemyFinished;
  else if (enemyRouteEvade(r, P(e).fadeLimit))
    r->flags &= ~static_cast<u32>(kEnemyRetire);
  else
    r->flags |= kEnemyFinished;
  e->state = 14;
  e->motionState = 1;
}

// Leaves at double the walking speed and acceleration. It finishes when the route runs out, or
// earlier when Display finds it faded out.
void StateWalkOff(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (r->flags & kEnemyFinished) return;
  SpeedUp(e, 2.0f * P(e).acceleration, 2.0f * P(e).walkSpeed);
  if (!enemyPatrollerFollowRoute(e)) {
    r->flags |= kEnemyFinished;
    r->speed = 0.0f;
  }
}

void StatePainted(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  r->speed = 0.0f;
  TargetPlayer(e);
  // Dropping the painted flag keeps Exec from forcing this state again; the counted flag stays up,
  // so the same painting is not counted twice.
  r->flags &= ~static_cast<u32>(kPatrollerPainted | kEnemyAttacking | kEnemyAlarm);
  r->stepCount = 0;
  Cue(e, e->voice, 3);
  e->state = 16;
  e->motionState = 17;
  // An empty counter entry answers 0: no achievement.
  const auto& add = frontEndServices().saveRecordCounterAdd;
  // The fifth painting unlocks the achievement, and each later one repeats the call.
  if (add && add(kCounterPainted) >= kPaintingsForAchievement) UnlockAchievement(kPaintedAchievement);
  enemyPatrollerPlayerContact(e);
}

void StateQuiet(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (++r->stepCount > P(e).quietFrames) {
    e->state = 2;
    e->motionState = 0;
  }
  enemyPatrollerPlayerContact(e);
}

// Knocked: the push moves the lead point and the record turns toward it (forward) or away (backward).
void Knocked(EnemyPatroller* e, bool forward, s32 motion, s32 nextState, s32 nextMotion) {
  EnemyRecord* r = e->record;
  if (r->speed > 0.0f) {
    // The push is a unit direction and speed its length, so the lead point slides less each step
    // as speed falls.
    e->leadPoint.x += e->push.x * r->speed;
    e->leadPoint.y += e->push.y * r->speed + r->fallSpeed;
    e->leadPoint.z += e->push.z * r->speed;
    // Knocked backward it turns against the push and so keeps facing where the blow came from;
    // knocked forward it turns along the push.
    const Vector3 v = forward ? e->push : Vector3{-e->push.x, -e->push.y, -e->push.z};
    const Vector3 flat{v.x, 0.0f, v.z};
    enemyLibTurnToVector(r->angles, &flat, kKnockTurn);
    e->savedYaw = r->angles[1];
    r->speed -= kKnockSlowing;
    if (r->speed < 0.0f) r->speed = 0.0f;
  }
  // The end is recognised by motionState no longer being the knock's own number; no steps are
  // counted here.
  if (e->motionState != motion) {
    e->state = nextState;
    e->motionState = nextMotion;
    r->speed = 0.0f;
  }
}

void Recover(EnemyPatroller* e, s32 motion) {
  EnemyRecord* r = e->record;
  e->leadPoint.y += r->fallSpeed;
  if (e->motionState == motion) return;
  // A knock that broke into a rest returns to that rest; otherwise the way is planned anew.
  if (r->flags & kEnemyPausing) {
    e->state = 10;
    e->motionState = 2;
  } else {
    e->state = 2;
    e->motionState = 0;
  }
}

// The numbers are the knock motion to wait on, the recovery state and the recovery motion. Forward
// knocks recover through state 19, backward ones through state 22.
void StateKnockedForwardWeak(EnemyPatroller* e) { Knocked(e, true, 11, 19, 13); }
void StateKnockedForwardStrong(EnemyPatroller* e) { Knocked(e, true, 12, 19, 13); }
void StateRecoverForward(EnemyPatroller* e) { Recover(e, 13); }
void StateKnockedBackWeak(EnemyPatroller* e) { Knocked(e, false, 14, 22, 16); }
void StateKnockedBackStrong(EnemyPatroller* e) { Knocked(e, false, 15, 22, 16); }
void StateRecoverBack(EnemyPatroller* e) { Recover(e, 16); }

using StateFn = void (*)(EnemyPatroller*);
constexpr s32 kStateCount = 23;
// The position in this table is the state number, and those numbers are written as literals
// throughout, such as 13 for retiring and 15 for painted. New states belong at the end, with
// kStateCount raised.
constexpr StateFn kStates[kStateCount] = {
    StateReset,
    StateAppear,
    StatePlan,
    StateRoute,
    StateWalkToLook,
    StateChase,
    StateBackIntoMap,
    StateRaise,
    StateVolley,
    StateLower,
    StateRest,
    StateLook,
    StateTurn,
    StateRetire,
    StateWalkOff,
    StatePainted,
    StateQuiet,
    StateKnockedForwardWeak,
    StateKnockedForwardStrong,
    StateRecoverForward,
    StateKnockedBackWeak,
    StateKnockedBackStrong,
    StateRecoverBack,
};

// Runs before the state function, so it works on the lead point and probe contacts left by the
// previous step.
void GroundStep(EnemyPatroller* e) {
  const EnemyPatrollerParams& p = P(e);
  enemyBrainsFollowGround(e->record, e->probeContacts, e->task.id, &e->leadPoint, &e->displacement, p.turnStep,
                          p.gravity, p.maxFall);
}

bool SprayTargetComplete(const EnemyRecord* r) { return r->sprayTarget && r->sprayTarget->layerComplete; }

// Answers the first player contact that carries details. The pointer leads into the contact list,
// so it is used within the step and not kept.
const ContactDetail* PlayerContactDetail(ContactRecord* list) {
  for (ContactRecord* c = list; c; c = c->next)
    if (c->type == kContactModel && c->otherOwner == kTaskIdPlayer && c->detail)
      return static_cast<const ContactDetail*>(c->detail);
  return nullptr;
}

}  // namespace

// ---- Data.

EnemyPatrollerSlots* enemyKind17Slots() { return &g_slots; }

void enemyKind17SlotsReset() {
  const u32 base = ImageAddress(kEnemyDataBase);
  for (s32 i = 0; i < 4; ++i) g_slots.trees[i] = base + kPatrollerTreeOffsets[i];
  for (s32 i = 0; i < kPatrollerMotionCount; ++i) g_slots.motions[i] = base + kPatrollerMotionOffsets[i];
  // The zero word stops the motion loop in enemyRelocateKind17, which walks on from the array into
  // this field.
  g_slots.end = 0;
  g_slotsBase = 0;
  g_relocated = false;
  g_rowTree = nullptr;
  g_rowTextures = nullptr;
  g_rowShadow = nullptr;
  if (EnemyKindData* row = enemyKindDataRow(kKind)) *row = EnemyKindData{};
}

ObjectNode* enemyKind17Tree(s32 n) {
  if (!g_relocated || n < 0 || n >= 4) return nullptr;
  return enemySlotTree(g_slots.trees[n]);
}

ZbMotion* enemyKind17Motion(s32 n) {
  if (!g_relocated || n < 0 || n >= kPatrollerMotionCount) return nullptr;
  return enemySlotMotion(g_slots.motions[n]);
}

// The old base passed in is ignored in favour of g_slotsBase, so repeated relocations start from
// what the words really name.
void enemyRelocateKind17(u32, u32 newBase) {
  // The words are rebased from the slot they last named; before the first relocation they name slot 0.
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase);
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  // Tree 0 comes first because the motions below are relocated against it; outside the image it is
  // passed as null.
  nodeTreeRelocate(&g_slots.trees[0], from, to);
  auto* tree0 = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(g_slots.trees[0]));
  if (!host::InImage(tree0, sizeof(ObjectNode))) tree0 = nullptr;
  for (s32 i = 1; i < 4; ++i) nodeTreeRelocate(&g_slots.trees[i], from, to);
  for (u32* m = g_slots.motions; *m != 0; ++m) motionRelocate(tree0, m, from, to);
  g_slotsBase = newBase;
  g_relocated = true;
  // Must follow the setting of g_relocated, or the getter would still answer null and the row
  // would point at an empty tree.
  g_rowTree = enemyKind17Tree(0);
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  g_rowTextures = group ? group->list : nullptr;
  g_rowShadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  if (EnemyKindData* row = enemyKindDataRow(kKind))
    *row = EnemyKindData{&g_rowTree, &g_rowTextures, &g_rowShadow, 0, nullptr};
}

s32 enemySoundIdKind17(s32 event, s32) { return event == 6 ? kPatrollerCue + 7 : -1; }

// ---- The task.

void enemyCreateKind17(EnemyRecord* record, const EnemyPlacement* placement) {
  if (!record) return;
  auto* e = Of(enemyTaskCreate(&record->task, enemyPatrollerExec, enemyPatrollerDisplay, enemyPatrollerInit,
                               enemyPatrollerDestroy, sizeof(EnemyPatroller), 0));
  if (!ZT_CHECK_TEXT(e, "a task for the patroller")) return;
  e->record = record;
  e->lookCount = placement ? placement->count : 0;
  // Only the pointer is kept, so the placement's array must outlive the task. Without a placement
  // the count is 0 and the patroller has no look points.
  e->lookPoints = placement ? static_cast<const EnemyLookPoint*>(placement->data) : nullptr;
  e->lookIndex = 0;
}

void enemyPatrollerInit(TaskRecord* task) {
  EnemyPatroller* e = Of(task);
  e->state = 0;
  e->params = &kPatrollerParams;
  e->mainTree = enemyKind17Tree(0);
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  e->textureList = group ? group->list : nullptr;
  e->motionState = 9;
  e->lastMotionState = -1;
  ZbMotion* m0 = enemyKind17Motion(0);
  // Without tree or base motion no work motions are made, and Display then draws nothing.
  if (e->mainTree && m0)
    for (ZbMotion*& w : e->works) w = zbCreateMotionWork(e->mainTree, m0, 1);
  e->probe = collisionAllocSegment(task->id);
  e->bodyModel = collisionCreateModel(4, 5, 0, &g_bodyDefinition);
  e->handModel = collisionCreateModel(4, 5, 0, &g_handDefinition);
  e->voice = e->loop = e->fire = nullptr;
}

void enemyPatrollerDestroy(TaskRecord* task) {
  EnemyPatroller* e = Of(task);
  for (ZbMotion*& w : e->works) {
    // Each resource is freed only if present and its pointer then cleared, so a partly filled task
    // can be destroyed as well.
    if (w) dvMemFree(w);
    w = nullptr;
  }
  if (e->probe) collisionFreeSegment(e->probe);
  e->probe = nullptr;
  for (CollisionModel** m : {&e->bodyModel, &e->handModel}) {
    if (*m) collisionFreeModel(*m);
    *m = nullptr;
  }
  enemyFreeTaskId(task->id);
}

void enemyPatrollerExec(TaskRecord* task) {
  EnemyPatroller* e = Of(task);
  EnemyRecord* r = e->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  // Overrides whatever state was running. The links to leader and follower are cut first so that
  // it leaves alone.
  if (r->flags & kEnemyRetire) {
    r->leader = r->follower = nullptr;
    e->state = 13;
  }
  enemySoundFollow(e->voice, &r->position);
  enemySoundFollow(e->loop, &r->position);
  enemySoundFollow(e->fire, &r->position);
  // The counted flag makes a finished painting raise the painted flag once, although the target
  // stays complete.
  if (SprayTargetComplete(r) && !(r->flags & kPatrollerCounted)) r->flags |= kPatrollerPainted | kPatrollerCounted;
  // The painted state waits until the muzzle flash is gone, and it wins over the retire state set
  // above.
  if ((r->flags & kPatrollerPainted) && !e->effect) e->state = 15;
  GroundStep(e);
  if (e->state >= 0 && e->state < kStateCount) kStates[e->state](e);
  if (const CharaRecord* p = PlayerOf(e)) r->playerDistance = calcDistance(&r->position, &p->position);
  if (r->flags & kEnemyFinished) return;
  if (r->speed != 0.0f) {
    // One walking loop runs while there is speed; it is started only when none is playing and
    // dropped on standing still.
    if (!e->loop) e->loop = enemyPlaySoundAt(&e->task, &r->position, kPatrollerWalkLoop);
  } else {
    enemySoundDrop(e->loop);
  }
  enemyPatrollerMotionUpdate(e);
  enemyPatrollerLean(e);

  kpPushMatrix(nullptr);
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  kpRotateY(nullptr, r->angles[1]);
  // The body's matrix stays on the stack during the collision call, because the hand model is
  // placed relative to it.
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  enemyPatrollerCollision(e);
  kpPopMatrix(1);

  if (!(r->flags & kEnemyHidden)) {
    if (r->sprayTarget && !r->sprayTarget->layerComplete) {
      sprayTargetUpdate(r->sprayTarget);
      sprayTargetEntry(r->sprayTarget, nullptr);
    }
    sprayProbeAddPoint(&r->position);
    enemyPositionReport(&r->position, r->kind);
  }
}

void enemyPatrollerDisplay(TaskRecord* task) {
  EnemyPatroller* e = Of(task);
  EnemyRecord* r = e->record;
  if (!r || (r->flags & (kEnemyFinished | kEnemyHidden))) return;
  const EnemyPatrollerParams& p = P(e);
  if (enemyLibDepthFadeRadius(&g_fadeSphere, p.fadeNear, p.fadeFar, p.fadeLimit) == 0) {
    // A retiring patroller is finished only once it has faded out, so it does not vanish in sight.
    if ((r->flags & kEnemyRetire) || e->state == 13 || e->state == 14) r->flags |= kEnemyFinished;
    return;
  }
  ZbMotion* work = e->works[0];
  if (!e->mainTree || !work) return;
  if (auto* shadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel))) {
    // The body's own yaw is taken off the shadow yaw, which keeps the shadow's direction from
    // turning with the body.
    zbSetShadowAngle(enemyShadowYaw - r->angles[1]);
    zbDrawMotion(shadow, work, 0.0f, kZbDrawShadowApex);
  }
  if (r->sprayTarget && enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame)) {
    if (r->sprayTextures) kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
    if (r->sprayTarget->nodes) zbDrawMotion(r->sprayTarget->nodes, work, 0.0f, kZbDrawSimple);
  }
  // Set after the paint effect, which may have put its own texture list in place.
  if (e->textureList) kpSetTextureList(e->textureList);
  zbDrawMotion(e->mainTree, work, 0.0f, kZbDrawTiny);
  if (e->effect) {
    if (auto* flash = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonFlashModel1))) {
      Point3 at{};
      Point3* out = &at;
      ZbPointRequest request[2] = {{0, 1, &kHandPoint, out}, {-1, 0, nullptr, nullptr}};
      ZbPointRequest* list = request;
      zbCalcMotionPoints(e->mainTree, work, 0.0f, &list);
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, at.x, at.y, at.z);
      zbDrawMotion(flash, e->effect, e->effectFrame, kZbDrawSimple);
      kpPopMatrix(1);
    }
  }
}

// ---- Steps.

void enemyPatrollerCollision(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  const TaskId id = e->task.id;
  // Standing still on the ground needs no new probe, and the old contacts are dropped.
  if ((r->flags & kEnemyAirborne) || r->speed != 0.0f || r->fallSpeed != 0.0f) {
    // The segment runs from 3 above the present position to 1 below the lead point, so it covers
    // the move about to be made as well as the ground under it.
    Point3 top{r->position.x, r->position.y + 3.0f, r->position.z};
    if (r->flags & kEnemyAgainstWall) {
      top.x += 5.0f * e->displacement.x;
      top.z += 5.0f * e->displacement.z;
    }
    const Point3 bottom{e->leadPoint.x, e->leadPoint.y - 1.0f, e->leadPoint.z};
    if (e->probe) collisionEntrySegment(e->probe, &top, &bottom, &e->probeContacts, id, kProbeMask);
  } else {
    e->probeContacts = nullptr;
  }
  // Cleared on each pass, so a touch from an earlier step cannot be read again.
  e->handContacts = nullptr;
  if (r->playerDistance < kRegisterRange) {
    if (e->bodyModel) collisionEntryModel(e->bodyModel, e->works[0], 0.0f, &e->modelContacts, id, nullptr);
    if (!e->handModel) return;
    if ((r->flags & kEnemyAlarm) && e->mainTree && e->works[0]) {
      // The hand model in the world: the posed point through the task's matrix.
      Point3 at{};
      ZbPointRequest request[2] = {{0, 1, &kHandPoint, &at}, {-1, 0, nullptr, nullptr}};
      ZbPointRequest* list = request;
      // Under a unit matrix the posed point comes out in the body's own space. The task's matrix,
      // back on top after the pop, then carries it into the world; without this the body's
      // placement would be applied twice.
      kpPushMatrix(nullptr);
      kpUnitMatrix(nullptr);
      zbCalcMotionPoints(e->mainTree, e->works[0], 0.0f, &list);
      kpPopMatrix(1);
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, at.x, at.y, at.z);
      collisionEntryModel(e->handModel, nullptr, 0.0f, &e->handContacts, id, nullptr);
      kpPopMatrix(1);
    } else {
      enemyLibUpdateCollisionPos(e->handModel);
    }
    return;
  }
  // Out of range the model is not entered, so the last contact must be cleared or
  // enemyPatrollerPlayerContact would keep answering to it.
  e->modelContacts = nullptr;
  if (r->playerDistance < kUpdateRange) {
    if (e->bodyModel) enemyLibUpdateCollisionPos(e->bodyModel);
    if (e->handModel) enemyLibUpdateCollisionPos(e->handModel);
  }
}

// Moves the lead point one step along the route. It answers 1 while there is more to walk and 0
// when the route is missing or ends, on which StateRoute plans again and StateWalkOff finishes.
s32 enemyPatrollerFollowRoute(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (InAnyBox(r->position)) e->lastInBox = r->position;
  RouteNode* node = r->routeCursor;
  if (!node || node->box < 0 || !node->point) return 0;
  // The turn is made on a copy of the angles, so the heading turns by at most one turn step while
  // the record's own yaw is left alone here.
  s32 copy[3] = {0, r->angles[1], r->angles[2]};
  const Vector3 toward{node->point->x - r->position.x, 0.0f, node->point->z - r->position.z};
  enemyLibTurnToVector(copy, &toward, P(e).turnStep);
  const Vector3 heading = HeadingOf(copy[1]);
  const float dx = node->point->x - e->leadPoint.x, dz = node->point->z - e->leadPoint.z;
  // A node counts as reached when it lies within one step's length, measured before the move: at
  // speed 3, any distance up to 3.
  const bool reached = dx * dx + dz * dz <= r->speed * r->speed;
  e->leadPoint.x += r->speed * heading.x;
  e->leadPoint.z += r->speed * heading.z;
  e->leadPoint.y += r->fallSpeed;
  RestCheck(e);
  if (!reached) return 1;
  r->boxIndex = node->box;
  RouteNode* next = node->next;
  r->routeCursor = next;
  if (!next) return 0;
  if (next->box < 0) r->speed = 0.0f;
  if (next->flag == 0 && next->next && next->next->box < 0) return 0;
  return 1;
}

// Moves the lead point one step straight toward targetPoint and answers the distance left. 0 means
// already within stopDistance and not moved; -1 means the step would leave the boxes and was not
// made.
float enemyPatrollerChaseStep(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  const EnemyPatrollerParams& p = P(e);
  const Point3 target = r->targetPoint ? *r->targetPoint : r->position;
  const Vector3 d{target.x - e->leadPoint.x, 0.0f, target.z - e->leadPoint.z};
  const float distance = std::sqrt(d.x * d.x + d.z * d.z);
  const bool chasing = (r->flags & kPatrollerChasing) != 0;
  const CharaRecord* player = PlayerOf(e);
  const float near = chasing ? p.nearChasing : p.nearWalking;
  // In a chase the brake aims at the player's speed, otherwise at zero. With speed 3, deceleration
  // 0.2 and a player at 2.5, one step near the player gives 2.8, then 2.6.
  const float reference = chasing && player ? std::fabs(player->speed) : 0.0f;
  if (distance < near) {
    Brake(e);
    if (r->speed > reference) {
      r->speed -= p.deceleration;
      if (r->speed < reference) r->speed = reference;
    }
  }
  if (distance < p.stopDistance) return 0.0f;
  e->chaseYaw = r->angles[1];
  // After a slide along a wall the new yaw is held for 15 steps; turning to the target at once
  // would lead straight back into the wall.
  if (e->unstickTimer > 0) {
    --e->unstickTimer;
  } else if (r->flags & kEnemyAgainstWall) {
    // More than 2 units from the last slide this is a new obstacle and side 1 is tried. Nearer
    // than that it is stuck at the same place, so the side alternates from one try to the next.
    if (calcDistance(&r->position, &e->unstickPoint) > 2.0f) {
      enemyLibSlideYaw(&e->displacement, r->angles, 1);
    } else {
      enemyLibSlideYaw(&e->displacement, r->angles, e->unstickSide);
      e->unstickSide ^= 1;
    }
    e->unstickTimer = 15;
    e->unstickPoint = r->position;
  } else {
    enemyLibTurnToVector(r->angles, &d, p.turnStep);
  }
  const Vector3 heading = HeadingOf(r->angles[1]);
  const Point3 next{e->leadPoint.x + r->speed * heading.x, e->leadPoint.y + r->fallSpeed,
                    e->leadPoint.z + r->speed * heading.z};
  // State 6 starts outside the map, so the box test would refuse its every step there.
  if (e->state != 6) {
    const s32 box = enemyBoxMapFind(enemyBoxMap, &next);
    if (box < 0) return -1.0f;
    e->lastInBox = r->position;
    r->boxIndex = box;
  }
  e->leadPoint = next;
  return distance - r->speed;
}

void enemyPatrollerPlayerContact(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  const CharaRecord* p = PlayerOf(e);
  if (!p) return;
  const s32 mode = p->modeNumber;
  // In these player modes a touch has no effect.
  if (mode == 6 || (mode >= 8 && mode <= 11)) return;
  const ContactDetail* c = PlayerContactDetail(e->modelContacts);
  if (!c) return;
  const Vector3 d{c->otherCentre.x - r->position.x, c->otherCentre.y - r->position.y, c->otherCentre.z - r->position.z};
  const Vector3 m{c->otherDirection.x * c->otherSpeed, c->otherDirection.y * c->otherSpeed,
                  c->otherDirection.z * c->otherSpeed};
  const Vector3 facing = HeadingOf(r->angles[1]);
  const float front = d.x * facing.x + d.z * facing.z;
  const float approach = d.x * m.x + d.y * m.y + d.z * m.z;
  bool forward;
  if (front >= 0.0f && approach < 0.0f)
    forward = false;
  else if (front < 0.0f && approach >= 0.0f)
    forward = true;
  else
    return;
  enemyLibKnockVector(&e->push, c, 0.5f);
  // Only the direction is kept; the strength comes from the two knock speeds below.
  normalizeVector(&e->push);
  const Vector3 flat = forward ? Vector3{e->push.x, 0.0f, e->push.z} : Vector3{-e->push.x, 0.0f, -e->push.z};
  enemyLibTurnToVector(r->angles, &flat, kKnockTurn);
  e->savedYaw = r->angles[1];
  // Judged by how much faster the player is, before the own speed is overwritten: player 4 against
  // 1 leaves 3 and is strong, player 3 against 2 leaves 1 and is weak.
  const bool strong = std::fabs(p->speed) - r->speed >= kStrongKnock;
  r->speed = strong ? kStrongKnock : kWeakKnock;
  r->fallSpeed = e->push.y * r->speed;
  // State and motion are set as a pair, because Knocked ends at once if motionState is not the
  // number its state waits on.
  if (forward) {
    e->state = strong ? 18 : 17;
    e->motionState = strong ? 12 : 11;
  } else {
    e->state = strong ? 21 : 20;
    e->motionState = strong ? 15 : 14;
  }
}
