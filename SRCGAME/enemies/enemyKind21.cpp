/*
 * Runs a single enemy that waits hidden, plans routes over the box map, chases the player, lashes
 * with a whip that grows and shrinks, jumps from marked spots and finally runs off. Once a frame
 * enemyKind21Exec settles the record on the ground, calls one handler from kStates, then updates
 * motion, whip and collision; contacts gathered in one frame are used in the next. The handlers
 * share the record's flags, speed and route, and move a lead point rather than the record's own
 * position. They ask for motions through motionRequest and watch motionState to learn when one is
 * over. The model data must be relocated before a task is created, because the tree and motion
 * getters return null until then.
 */
#include "SRCGAME/enemies/enemyKind21.h"

#include <cmath>

#include "BRANKEL/dvSystem.h"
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
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotionWork.h"

const EnemyLasherParams kLasherParams = {
    900,  90,   150,    2.7777777f, 3.2407408f, 0.46296296f, 0.046296295f, 0.18518518f, 50.0f, 20.0f, 20.0f, 20.0f,
    2.0f, 2.0f, 100.0f, 300.0f,     600.0f,     0.2f,        2.7777777f,   100.0f,      30,    5461,  1820,  9000,
};

namespace {

constexpr s32 kKind = 21;
constexpr s32 kProbeMask = 99;
// Nearer than this to the player, collision models are entered in full. From here up to
// kUpdateRange only their positions are kept up to date, and beyond that nothing is done.
constexpr float kRegisterRange = 50.0f;
constexpr float kUpdateRange = 70.0f;
// Whip points that carry a hit sphere. A sphere is used only while its point is below the current
// length: at length 8 the first three, on points 1, 4 and 7, are active.
constexpr s32 kWhipModelPoints[kWhipModels] = {1, 4, 7, 10, 13, 16};
constexpr s32 kMaxJumpSpots = 1024;  // a list longer than this is taken as unended

// The kind's tables of the program's own.
SphereRecord g_fadeSphere{{0.0f, 8.6827f, 0.0f}, 8.0f};
CapsuleRecord g_bodyCapsule{{0.0f, 2.4188f, 0.1778f}, {0.0f, 15.2972f, 0.2371f}, 2.3625f};
CollisionDefNode g_bodyDefinition{
    kCollisionShapeCapsule, 23, &g_bodyCapsule, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};
// Centred on the origin, because enemyKind21Collision moves the matrix to a whip point before
// entering it.
SphereRecord g_whipSphere{{0.0f, 0.0f, 0.0f}, 3.0f};
CollisionDefNode g_whipDefinition{
    kCollisionShapeSphere, 27, &g_whipSphere, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};

EnemyLasherSlots g_slots;
// The slot base (an offset from data slot 0) the slot words currently assume.
u32 g_slotsBase = 0;
bool g_relocated = false;
// Kind 21's row of the kinds' data records.
ObjectNode* g_rowTree = nullptr;
TextureList* g_rowTextures = nullptr;
ObjectNode* g_rowShadow = nullptr;

// The comma expression runs the reset during static initialization, so the slot words name slot 0
// before anything can ask for them.
const bool g_started = (enemyKind21SlotsReset(), true);

EnemyLasher* LasherOf(TaskRecord* task) { return reinterpret_cast<EnemyLasher*>(task); }
const EnemyLasherParams& P(const EnemyLasher* e) { return e->params ? *e->params : kLasherParams; }

// Prefers the player held in the record and otherwise looks the task up by id. The result can
// still be null, which is why callers test it.
CharaRecord* PlayerOf(const EnemyLasher* e) {
  TaskRecord* p = e->record ? e->record->player : nullptr;
  return reinterpret_cast<CharaRecord*>(p ? p : taskGet(kTaskIdPlayer));
}

float DistanceXZ(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Each new cue replaces the sound task held in the same field.
void Cue(EnemyLasher* e, SoundEffectTaskRecord*& field, const Point3* at, s32 cue) {
  if (field) taskKill(&field->task);
  field = enemyPlaySoundAt(&e->task, at, cue);
}

Vector3 HeadingOf(s32 yaw) {
  const s32 angles[3] = {0, yaw, 0};
  Vector3 v;
  asmEnemyLibCalcVector(angles, &v);
  // Flattened so that movement along the heading never changes height; the steps add fall or rise
  // speed separately.
  v.y = 0.0f;
  return v;
}

void SlowDown(EnemyLasher* e) {
  float& s = e->record->speed;
  s -= P(e).deceleration;
  if (s < 0.0f) s = 0.0f;
}

void SpeedUp(EnemyLasher* e, float acceleration, float top) {
  float& s = e->record->speed;
  // Acceleration is clipped at the top speed: 2.7 plus 0.2 against a top of 2.8 gives 2.8. A speed
  // already above the top drops to it at once.
  if (s < top) {
    s += acceleration;
    if (s > top) s = top;
  } else {
    s = top;
  }
}

void HaltCounter(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  // Counts the calls made while running. When the interval is reached the present state is saved
  // and StateHalt takes over; it needs stepCount at 0 to know that the halt has just begun.
  if (++r->stepCount < static_cast<u32>(P(e).haltInterval)) return;
  r->flags |= kEnemyPausing;
  e->savedState = e->state;
  e->state = 10;
  r->stepCount = 0;
}

bool InAnyBox(const Point3& p) { return enemyBoxMapFind(enemyBoxMap, &p) >= 0; }

bool Airborne(const EnemyLasher* e) { return (e->record->flags & kEnemyAirborne) != 0; }

// ---- States.

void StateStart(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  e->leadPoint = r->position = r->startPosition;
  for (s32 i = 0; i < 3; ++i) r->angles[i] = r->startAngles[i];
  CharaRecord* p = PlayerOf(e);
  // The target is a pointer to the player's live position, so the chase follows the player without
  // setting it again. StatePlan may aim it elsewhere for a while.
  r->targetPoint = p ? &p->position : nullptr;
  // A plain assignment, so flags left in the record by earlier use are dropped.
  r->flags = kEnemyDormant | kEnemyHidden;
  r->stepCount = 0;
  e->count = 0;
  e->motionRequest = 5;
  e->whipLength = 0;
  e->state = 1;
}

void StateHidden(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  if (r->flags & kEnemyHidden) {
    // The start point must be out of sight (or beyond the fade's far distance) before the lasher shows.
    if (enemyLibViewDistance(&r->position, P(e).fadeFar) >= 0.0f) return;
    r->flags &= ~static_cast<u32>(kEnemyHidden);
  }
  // Reached only once the hidden flag is gone, so an enemy that still waits to show itself cannot
  // be triggered.
  if (!enemyRecordTriggerTest(r)) return;
  r->flags &= ~static_cast<u32>(kEnemyDormant);
  e->state = 2;
  e->motionRequest = 4;
  Cue(e, e->soundA, &r->position, kLasherCueTrigger);
}

void StateAppear(EnemyLasher* e) {
  // Exec updates the motion after the state handler, so the request for motion 4 has had one
  // update before this first test.
  if (e->motionState != 4) e->state = 3;
}

void StatePlan(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  e->count = 0;
  // With the player outside every box there is nothing to plan towards. The enemy brakes and waits
  // here, still dropping if it is in the air.
  if (enemyPlayerBox < 0) {
    SlowDown(e);
    if (Airborne(e)) e->leadPoint.y += r->fallSpeed;
    return;
  }
  r->boxIndex = enemyBoxMapFind(enemyBoxMap, &r->position);
  if (r->boxIndex >= 0) {
    // A result of 1 means there are route nodes to follow in state 4. Any other result goes
    // straight to the chase in state 5.
    e->state = enemyRouteToTarget(r) == 1 ? 4 : 5;
    return;
  }
  // The enemy has strayed from the boxes. It looks up the box of its last good position and heads
  // for that box's centre; if none is found it just slows down and tries again next frame.
  const s32 back = enemyBoxMapFind(enemyBoxMap, &e->lastInBox);
  if (back >= 0 && enemyBoxMap && back < enemyBoxMap->count) {
    r->targetPoint = &enemyBoxMap->boxes[back].centre;
    e->state = 6;
  } else {
    SlowDown(e);
  }
}

void StateRoute(EnemyLasher* e) {
  e->motionRequest = 1;
  SpeedUp(e, P(e).acceleration, P(e).topSpeed);
  const s32 going = enemyKind21RouteFollow(e);
  // StatePlan zeroes the count, so with an interval of 30 the 31st call plans afresh, as does a
  // route that has run out. This comes before the jump and halt tests, so neither starts on a
  // finished route.
  if (++e->count > P(e).replanInterval || !going) {
    e->state = 3;
    return;
  }
  if (enemyKind21JumpSpotFind(e)) {
    e->state = 13;
    return;
  }
  HaltCounter(e);
}

void StateChase(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  e->motionRequest = 1;
  SpeedUp(e, P(e).acceleration, P(e).topSpeed);
  const float left = enemyKind21Chase(e);
  // A negative result means the next step would leave the boxes or overshoot the target. That, or
  // the player changing box, sends the enemy back to planning.
  if (left >= 0.0f && r->boxIndex == enemyPlayerBox) {
    if (left <= P(e).attackDistance) {
      e->state = 7;
      e->motionRequest = 7;
      // StateLash gives up at once without this flag, so it has to be set before the lash begins.
      r->flags |= kEnemyAlarm;
      r->stepCount = 0;
      e->count = 0;
      r->speed = 0.0f;
    } else {
      HaltCounter(e);
    }
    return;
  }
  e->state = 3;
  r->flags &= ~static_cast<u32>(kEnemyCloseBehind);
}

void StateBackToBoxes(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  e->motionRequest = 1;
  SpeedUp(e, P(e).acceleration, P(e).topSpeed);
  // The result is not needed: in state 6 the chase skips its box test, since the enemy is outside
  // the boxes until it arrives.
  enemyKind21Chase(e);
  if (InAnyBox(r->position)) {
    e->state = 3;
    CharaRecord* p = PlayerOf(e);
    // StatePlan pointed the target at a box centre, so it is turned back to the player before the
    // next plan.
    r->targetPoint = p ? &p->position : nullptr;
  }
}

void StateLashStart(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  enemyFiringSignal |= 1;
  enemyKind21FacePlayer(e);
  // The wind-up lasts as long as motion 7 does. Its end starts the lash proper and resets the
  // count that StateLash uses as a time limit.
  if (e->motionState != 7) {
    e->state = 8;
    e->count = 0;
    Cue(e, e->soundA, &r->position, kLasherCueLash);
    return;
  }
  ++e->count;
  // The whip grows by 2 a frame from the 17th call, so from nothing it is 2 long, then 4, up to
  // kWhipMaxLength. The wind-up cue sounds two calls earlier.
  if (e->count >= 17 && e->whipLength < kWhipMaxLength) {
    e->whipLength += 2;
    if (e->whipLength > kWhipMaxLength) e->whipLength = kWhipMaxLength;
  }
  if (e->count == 15) Cue(e, e->soundA, &r->position, kLasherCueWindUp);
}

void ToLashEnd(EnemyLasher* e) {
  e->state = 9;
  e->motionRequest = 9;
  e->record->stepCount = 0;
  e->count = 0;
}

void StateLash(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  enemyFiringSignal |= 1;
  if (!(r->flags & kEnemyAlarm)) {
    e->state = 9;
    r->stepCount = 0;
    return;
  }
  r->flags |= kEnemyAttacking;
  const CharaRecord* p = PlayerOf(e);
  const bool near = p && DistanceXZ(p->position, r->position) <= P(e).attackDistance;
  // The count rises only while the player is within reach, and the lash holds for at most 30 such
  // calls. The player stepping out of reach or out of the boxes ends it sooner.
  if (near && ++e->count <= 30 && enemyPlayerBox >= 0) {
    enemyKind21FacePlayer(e);
    enemyHooks().routeGuideReportTarget(r->kind, r->memberCount, r->playerDistance);
  } else {
    ToLashEnd(e);
  }
}

void StateLashEnd(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  enemyKind21FacePlayer(e);
  // Motion 9 being over is what ends the attack. Until then the whip draws in by one a frame, half
  // the speed at which it grew.
  if (e->motionState != 9) {
    r->flags &= ~static_cast<u32>(kEnemyAttacking | kEnemyAlarm);
    r->stepCount = 0;
    e->state = 3;
  }
  if (e->whipLength > 0) --e->whipLength;
}

void StateHalt(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  // The look-about is asked for when the halt begins: the motion may then settle into standing.
  if (r->stepCount == 0) e->motionRequest = 2;
  if (r->speed > 0.0f) {
    // Braking is harder than in SlowDown: each frame takes off the deceleration, moves with what
    // is left, then takes off the acceleration too. The final clamp keeps the speed from going
    // below 0.
    r->speed -= P(e).deceleration;
    if (r->speed >= 0.0f) {
      enemyKind21Chase(e);
      r->speed -= P(e).acceleration;
    }
    if (r->speed < 0.0f) r->speed = 0.0f;
  }
  if (++r->stepCount >= static_cast<u32>(P(e).haltLength)) {
    r->flags &= ~static_cast<u32>(kEnemyPausing);
    r->stepCount = 0;
    // The saved state goes on where it stopped, with stepCount back at 0 so that a full interval
    // passes before the next halt.
    e->state = e->savedState;
  }
}

void StateRetire(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  // Exec forces state 11 for as long as the retire flag is set, so the flag must be cleared here
  // for state 12 to run at all. A hidden enemy, or one with no way out, is finished on the spot.
  if (!(r->flags & kEnemyHidden) && enemyRouteEvade(r, P(e).fadeFar))
    r->flags &= ~static_cast<u32>(kEnemyRetire);
  else
    r->flags |= kEnemyFinished;
  e->state = 12;
  e->motionRequest = 1;
}

void StateRunOff(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  if (r->flags & kEnemyFinished) return;
  // Runs at twice the normal speed and acceleration. Reaching the end of the escape route finishes
  // the enemy even if it can still be seen.
  SpeedUp(e, 2.0f * P(e).acceleration, 2.0f * P(e).topSpeed);
  if (!enemyKind21RouteFollow(e)) {
    r->flags |= kEnemyFinished;
    r->speed = 0.0f;
  }
}

void StateJumpStart(EnemyLasher* e) {
  e->motionRequest = 10;
  enemyKind21JumpPlan(e);
  Cue(e, e->soundA, &e->record->position, kLasherCueJump);
  // Arms the one fall cue that StateJump plays on the way down.
  e->landSoundPlayed = 0;
  e->state = 14;
}

void StateJump(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  enemyKind21JumpStep(e);
  // Waits until the take-off cue has left soundA, as Cue would cut it short. The flag then keeps
  // the fall cue from being repeated.
  if (!e->soundA && !e->landSoundPlayed && e->riseSpeed < 0.0f) {
    Cue(e, e->soundA, &r->position, kLasherCueFall);
    e->landSoundPlayed = 1;
  }
  // The ground met on the way down ends the jump (on the first frame the record still stands where it
  // took off).
  if (!Airborne(e) && e->riseSpeed < 0.0f) {
    e->state = 15;
    e->motionRequest = 11;
    // Both vertical speeds are cleared so that no part of the jump carries over into the landing.
    e->riseSpeed = 0.0f;
    r->fallSpeed = 0.0f;
  }
}

void StateLand(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  if (r->speed > 0.0f) SlowDown(e);
  if (e->motionState != 11) {
    e->state = 3;
    r->lastTargetBox = -1;
  }
}

using StateFn = void (*)(EnemyLasher*);
// The position in this list is the state number that the handlers assign, so the order must not
// change. Exec checks for 0 to 15 before it indexes.
constexpr StateFn kStates[16] = {
    StateStart, StateHidden,  StateAppear, StatePlan,   StateRoute,  StateChase,     StateBackToBoxes, StateLashStart,
    StateLash,  StateLashEnd, StateHalt,   StateRetire, StateRunOff, StateJumpStart, StateJump,        StateLand,
};

// The record's world frame: its position turned by its yaw.
void RecordMatrix(const EnemyRecord* r) {
  // Changes the current matrix, so the caller has to push one first and pop it afterwards, as Exec
  // does.
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  kpRotateY(nullptr, r->angles[1]);
}

bool SprayTargetComplete(const EnemyRecord* r) { return r->sprayTarget && r->sprayTarget->layerComplete; }

}  // namespace

// ---- Data.

EnemyLasherSlots* enemyKind21Slots() { return &g_slots; }

void enemyKind21SlotsReset() {
  const u32 base = ImageAddress(kEnemyDataBase);
  g_slots.texture = base + kLasherTextureOffset;
  for (s32 i = 0; i < 3; ++i) g_slots.trees[i] = base + kLasherTreeOffsets[i];
  for (s32 i = 0; i < kLasherMotionCount; ++i) g_slots.motions[i] = base + kLasherMotionOffsets[i];
  g_slots.end = 0;
  g_slotsBase = 0;
  g_relocated = false;
  g_rowTree = nullptr;
  g_rowTextures = nullptr;
  g_rowShadow = nullptr;
  if (EnemyKindData* row = enemyKindDataRow(kKind)) *row = EnemyKindData{};
}

ObjectNode* enemyKind21Tree(s32 n) {
  // Before relocation the words only stand for slot 0, so they are not handed out as pointers.
  if (!g_relocated || n < 0 || n >= 3) return nullptr;
  return enemySlotTree(g_slots.trees[n]);
}

ZbMotion* enemyKind21Motion(s32 n) {
  if (!g_relocated || n < 0 || n >= kLasherMotionCount) return nullptr;
  return enemySlotMotion(g_slots.motions[n]);
}

void enemyRelocateKind21(u32, u32 newBase) {
  // The words are rebased from the slot they last named, which is the old base the loader passes once
  // they were relocated; before that they name slot 0.
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase);
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  // The offset within the data is kept: a word of 0x1200 moved from base 0x1000 to 0x3000 becomes
  // 0x3200. Unsigned wrapping makes this work in either direction.
  g_slots.texture = g_slots.texture - from + to;
  nodeTreeRelocate(&g_slots.trees[0], from, to);
  nodeTreeRelocate(&g_slots.trees[1], from, to);
  auto* tree0 = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(g_slots.trees[0]));
  // The motions below are relocated against tree 0, so it is moved first, and one that does not
  // lie within the image is passed as null instead.
  if (!host::InImage(tree0, sizeof(ObjectNode))) tree0 = nullptr;
  // The walk has no count and stops at the first zero word, so a zero must follow the last motion.
  for (u32* m = g_slots.motions; *m != 0; ++m) motionRelocate(tree0, m, from, to);
  nodeTreeRelocate(&g_slots.trees[2], from, to);
  // Both values must be set before the next lines: enemyKind21Tree returns null until g_relocated
  // is true, and the next relocation starts from g_slotsBase.
  g_slotsBase = newBase;
  g_relocated = true;
  g_rowTree = enemyKind21Tree(0);
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  g_rowTextures = group ? group->list : nullptr;
  g_rowShadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  if (EnemyKindData* row = enemyKindDataRow(kKind))
    *row = EnemyKindData{&g_rowTree, &g_rowTextures, &g_rowShadow, 0, nullptr};
}

s32 enemySoundIdKind21(s32 event, s32) { return event == 6 ? 0x110007 : -1; }

// ---- The task.

void enemyCreateKind21(EnemyRecord* record, const EnemyPlacement*) {
  if (!record) return;
  auto* e = LasherOf(enemyTaskCreate(&record->task, enemyKind21Exec, enemyKind21Display, enemyKind21Init,
                                     enemyKind21Destroy, sizeof(EnemyLasher), 0));
  if (!ZT_CHECK_TEXT(e, "a task for the lasher")) return;
  // Init does not use the record, and Exec and Display return while it is null, so setting it
  // after creation is enough.
  e->record = record;
}

void enemyKind21Init(TaskRecord* task) {
  EnemyLasher* e = LasherOf(task);
  e->state = 0;
  e->mainTree = enemyKind21Tree(0);
  e->heldTree = enemyKind21Tree(2);
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  e->textureList = group ? group->list : nullptr;
  e->shadowModel = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  e->params = &kLasherParams;
  e->motionRequest = 5;
  e->motionState = 5;
  e->baseMotion = enemyKind21Motion(15);
  ZbMotion* m0 = enemyKind21Motion(0);
  // Without a tree and a first motion no work buffers are made, and Display then draws no body.
  if (e->mainTree && m0) {
    e->workMotion = zbCreateMotionWork(e->mainTree, m0, 1);
    e->snapshotMotion = zbCreateMotionWork(e->mainTree, m0, 1);
  }
  e->probeSegment = collisionAllocSegment(task->id);
  e->collisionModel = collisionCreateModel(4, 5, 0, &g_bodyDefinition);
  for (CollisionModel*& m : e->whipModels) m = collisionCreateModel(4, 1, 0, &g_whipDefinition);
}

void enemyKind21Destroy(TaskRecord* task) {
  EnemyLasher* e = LasherOf(task);
  // The two work motions are plain allocations. Each pointer here is nulled once released, and the
  // task id is given back last, after the collision objects that were made for this task.
  for (ZbMotion** w : {&e->workMotion, &e->snapshotMotion}) {
    if (*w) dvMemFree(*w);
    *w = nullptr;
  }
  if (e->probeSegment) collisionFreeSegment(e->probeSegment);
  e->probeSegment = nullptr;
  if (e->collisionModel) collisionFreeModel(e->collisionModel);
  e->collisionModel = nullptr;
  for (CollisionModel*& m : e->whipModels) {
    if (m) collisionFreeModel(m);
    m = nullptr;
  }
  enemyFreeTaskId(task->id);
}

void enemyKind21Exec(TaskRecord* task) {
  EnemyLasher* e = LasherOf(task);
  EnemyRecord* r = e->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  // Runs before the state is called, so a retire request overrides whatever the enemy was doing.
  // Its links to leader and follower are dropped at the same time.
  if (r->flags & kEnemyRetire) {
    r->leader = r->follower = nullptr;
    e->state = 11;
  }
  enemySoundFollow(e->soundA, &r->position);
  enemySoundFollow(e->soundC, &r->position);
  if (SprayTargetComplete(r) && !(r->flags & kLasherPaintedA)) r->flags |= kLasherPainted;
  enemyKind21Ground(e);
  if (e->state >= 0 && e->state < 16) kStates[e->state](e);
  // The handler may just have finished the enemy, in which case it must not be entered into
  // collision again.
  if (r->flags & kEnemyFinished) return;
  // Refreshed before the collision step, which picks its range from this distance.
  if (const CharaRecord* p = PlayerOf(e)) r->playerDistance = calcDistance(&r->position, &p->position);
  if (r->speed != 0.0f) enemySoundReportGroup(&r->position, r->memberCount);
  enemyKind21MotionUpdate(e);
  if (e->state >= 7 && e->state <= 9) enemyKind21WhipStep(e);

  kpPushMatrix(nullptr);
  RecordMatrix(r);
  task->flags |= kTaskMatrixValid;
  // The record's frame is stored in the task and stays current during the collision step, so the
  // body capsule and the whip spheres are placed relative to the enemy.
  kpGetMatrix(&task->matrix);
  enemyKind21Collision(e);
  kpPopMatrix(1);

  if (!(r->flags & kEnemyHidden) && r->sprayTarget && !r->sprayTarget->layerComplete) {
    sprayTargetUpdate(r->sprayTarget);
    sprayTargetEntry(r->sprayTarget, nullptr);
  }
  sprayProbeAddPoint(&r->position);
}

void enemyKind21Display(TaskRecord* task) {
  EnemyLasher* e = LasherOf(task);
  EnemyRecord* r = e->record;
  if (!r || (r->flags & (kEnemyFinished | kEnemyHidden))) return;
  if (e->state >= 7 && e->state <= 9) enemyKind21WhipDraw(e);
  const EnemyLasherParams& p = P(e);
  // Also used to end a retirement: an enemy on its way out is finished as soon as the fade says
  // there is nothing to draw.
  if (enemyLibDepthFadeRadius(&g_fadeSphere, p.fadeNear, p.fadeMiddle, p.fadeFar) == 0) {
    // Out of sight while retiring (asked to, or running off after the request was taken) ends it.
    if ((r->flags & kEnemyRetire) || e->state == 11 || e->state == 12) r->flags |= kEnemyFinished;
    return;
  }
  if (!e->mainTree || !e->workMotion) return;
  if (e->shadowModel) {
    zbSetShadowAngle(enemyShadowYaw - r->angles[1]);
    zbDrawMotion(e->shadowModel, e->workMotion, 0.0f, kZbDrawShadowApex);
  }
  // The paint layer is drawn in the same pose with its own textures, so the body's texture list
  // has to be set after it.
  if (r->sprayTarget && enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame)) {
    if (r->sprayTextures) kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
    if (r->sprayTarget->nodes) zbDrawMotion(r->sprayTarget->nodes, e->workMotion, 0.0f, kZbDrawSimple);
  }
  if (e->textureList) kpSetTextureList(e->textureList);
  zbDrawMotion(e->mainTree, e->workMotion, 0.0f, kZbDrawTiny);
}

// ---- Steps.

void enemyKind21Ground(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  const EnemyLasherParams& p = P(e);
  // Works from the contacts of the probe entered last frame, and is given the lead point that the
  // state handlers moved.
  enemyBrainsFollowGround(r, e->probeContacts, e->task.id, &e->leadPoint, &e->sideVector, p.turnStep, p.gravity,
                          p.fallLimit);
  for (s32 i = 0; i < kWhipModels; ++i) {
    const ContactRecord* c = e->whipContacts[i];
    if (!c) continue;
    Point3 at = r->position;
    // The cue sounds at the centre of the thing hit if the contact gives one, otherwise at the
    // enemy. Only the first contact found is used, so several spheres hitting together make one
    // sound.
    if (c->type == kContactModel && c->detail) at = static_cast<const ContactDetail*>(c->detail)->centre;
    Cue(e, e->soundC, &at, kLasherCueWhipHit);
    break;
  }
}

void enemyKind21Collision(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  const TaskId id = e->task.id;
  // An enemy at rest on the ground needs no probe. Its old contacts are dropped so that they are
  // not read again.
  if ((r->flags & kEnemyAirborne) || r->speed != 0.0f || r->fallSpeed != 0.0f) {
    // The probe slants from 3 above the present position to 1 below the lead point, so it meets
    // the floor as well as a wall in between. Against a wall its top is moved 5 units along the
    // side vector.
    Point3 top{r->position.x, r->position.y + 3.0f, r->position.z};
    if (r->flags & kEnemyAgainstWall) {
      top.x += 5.0f * e->sideVector.x;
      top.z += 5.0f * e->sideVector.z;
    }
    const Point3 bottom{e->leadPoint.x, e->leadPoint.y - 1.0f, e->leadPoint.z};
    if (e->probeSegment) collisionEntrySegment(e->probeSegment, &top, &bottom, &e->probeContacts, id, kProbeMask);
  } else {
    e->probeContacts = nullptr;
  }
  if (r->playerDistance < kRegisterRange) {
    if (e->collisionModel) collisionEntryModel(e->collisionModel, e->workMotion, 0.0f, &e->contacts, id, nullptr);
  } else {
    e->contacts = nullptr;
    if (r->playerDistance < kUpdateRange && e->collisionModel) enemyLibUpdateCollisionPos(e->collisionModel);
  }
  if (e->state < 7 || e->state > 9) {
    // Contacts from an earlier lash must not trigger the hit cue again once the whip is put away.
    for (ContactRecord*& c : e->whipContacts) c = nullptr;
    return;
  }
  for (s32 i = 0; i < kWhipModels; ++i) {
    // Cleared before the length test, so a sphere the whip no longer reaches keeps no old contact.
    e->whipContacts[i] = nullptr;
    const s32 point = kWhipModelPoints[i];
    CollisionModel* m = e->whipModels[i];
    if (!m || point >= e->whipLength) continue;
    const Point3& at = e->whipPoints[point];
    kpPushMatrix(nullptr);
    // Applied on top of the record's matrix pushed in Exec, which means the whip points are
    // relative to the enemy.
    kpTranslate(nullptr, at.x, at.y, at.z);
    if (r->playerDistance < kRegisterRange)
      collisionEntryModel(m, nullptr, 0.0f, &e->whipContacts[i], id, nullptr);
    else if (r->playerDistance < kUpdateRange)
      enemyLibUpdateCollisionPos(m);
    kpPopMatrix(1);
  }
}

s32 enemyKind21RouteFollow(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  RouteNode* node = r->routeCursor;
  // Returns 0 when the route is over and 1 while there is more to follow. A null cursor, a
  // negative box or a node without a point all count as the end.
  if (!node || node->box < 0 || !node->point) return 0;
  s32 copy[3] = {0, r->angles[1], r->angles[2]};
  const Vector3 toward{node->point->x - r->position.x, 0.0f, node->point->z - r->position.z};
  enemyLibTurnToVector(copy, &toward, P(e).turnStep);
  const Vector3 heading = HeadingOf(copy[1]);
  const float dx = node->point->x - e->leadPoint.x, dz = node->point->z - e->leadPoint.z;
  // Squares are compared to avoid a root: at speed 2.5 a node 2 units away counts as reached,
  // since 4 is below 6.25. The test is made before the lead point moves.
  const bool reached = dx * dx + dz * dz <= r->speed * r->speed;
  e->leadPoint.x += r->speed * heading.x;
  e->leadPoint.z += r->speed * heading.z;
  e->leadPoint.y += r->fallSpeed;
  if (InAnyBox(r->position)) e->lastInBox = r->position;
  if (!reached) return 1;
  r->boxIndex = node->box;
  RouteNode* next = node->next;
  r->routeCursor = next;
  if (!next) return 0;
  // A negative box marks the end of the list, so the enemy stops there.
  if (next->box < 0) r->speed = 0.0f;
  // Ends one node early when the next is the last real one and its flag is 0, which hands control
  // back to the caller before that node is walked to.
  if (next->flag == 0 && next->next && next->next->box < 0) return 0;
  return 1;
}

float enemyKind21Chase(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  const EnemyLasherParams& p = P(e);
  // Without a target it aims at its own position, which normally falls within the arrival distance
  // and returns 0.
  const Point3 target = r->targetPoint ? *r->targetPoint : r->position;
  const Vector3 d{target.x - e->leadPoint.x, 0.0f, target.z - e->leadPoint.z};
  const float distance = std::sqrt(d.x * d.x + d.z * d.z);
  if (distance < p.slowDistance) {
    SlowDown(e);
    const CharaRecord* player = PlayerOf(e);
    const float playerSpeed = player ? std::fabs(player->speed) : 0.0f;
    // Close to the target it brakes a second time, but not below the player's pace: from 3 with a
    // deceleration of 0.5 and the player at 1, the speed goes to 2.5 and then 2.
    if (r->speed > playerSpeed) {
      r->speed -= p.deceleration;
      if (r->speed < playerSpeed) r->speed = playerSpeed;
    }
  }
  if (distance < p.arriveDistance) return 0.0f;
  e->savedYaw = r->angles[1];
  // For 15 calls after meeting a wall the yaw is left alone, so the enemy slides along it instead
  // of turning straight back into it.
  if (e->sideStepTimer > 0) {
    --e->sideStepTimer;
  } else if (r->flags & kEnemyAgainstWall) {
    s32 side;
    // A wall met more than 2 units from the last side step is taken with side 1. Meeting one again
    // at nearly the same place switches sides, so the enemy does not stay stuck in a corner.
    if (calcDistance(&r->position, &e->sideStepPoint) > 2.0f) {
      side = 1;
    } else {
      side = e->sideToggle;
      e->sideToggle ^= 1;
    }
    enemyLibSlideYaw(&e->sideVector, r->angles, side);
    e->sideStepTimer = 15;
    e->sideStepPoint = r->position;
  } else {
    enemyLibTurnToVector(r->angles, &d, p.turnStep);
  }
  e->direction = HeadingOf(r->angles[1]);
  const Point3 next{e->leadPoint.x + r->speed * e->direction.x, e->leadPoint.y + r->fallSpeed,
                    e->leadPoint.z + r->speed * e->direction.z};
  if (e->state != 6) {
    const s32 box = enemyBoxMapFind(enemyBoxMap, &next);
    // Returns before the lead point is written, so the enemy does not step out of the boxes. Its
    // yaw has already changed by then.
    if (box < 0) return -1.0f;
    e->lastInBox = r->position;
    r->boxIndex = box;
  }
  e->leadPoint = next;
  return distance - r->speed;
}

void enemyKind21FacePlayer(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  if (const CharaRecord* p = PlayerOf(e)) {
    const Vector3 v{p->position.x - r->position.x, p->position.y - r->position.y, p->position.z - r->position.z};
    enemyLibTurnToVector(r->angles, &v, P(e).turnStep);
  }
  asmEnemyLibCalcVector(r->angles, &e->direction);
}

s32 enemyKind21JumpSpotFind(EnemyLasher* e) {
  if (!enemyJumpSpots) return 0;
  const EnemyRecord* r = e->record;
  const auto* spot = static_cast<const EnemyJumpSpot*>(enemyJumpSpots);
  for (s32 n = 0; n < kMaxJumpSpots; ++n, ++spot) {
    if (!ZT_CHECK_TEXT(host::InImage(spot, sizeof(EnemyJumpSpot)), "jump spot inside the image")) return 0;
    // The list has no stored length. An entry with a count of 0 or less ends it, and kMaxJumpSpots
    // bounds the search if no such entry comes.
    if (spot->count <= 0) return 0;
    const auto* points = reinterpret_cast<const Point3*>(static_cast<uintptr_t>(spot->points));
    if (!ZT_CHECK_TEXT(host::InImage(points, u64(spot->count) * sizeof(Point3)),
                       "jump spot landing points inside the image"))
      return 0;
    if (calcDistance(&r->position, &spot->centre) <= spot->radius) {
      // Of the landing points a spot offers, the last one is taken, and the first spot in range
      // wins.
      e->jumpTarget = points[spot->count - 1];
      return 1;
    }
  }
  return 0;
}

void enemyKind21JumpPlan(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  const float g = P(e).gravity;
  const float start = r->position.y, target = e->jumpTarget.y;
  // The jump peaks about 20 above the higher of the two ends. With gravity 0.2 and both at height
  // 0, each half takes the root of 200, 14.14, rounded up to 15 frames, so the rise speed is 3. A
  // distance of 60 over 30 frames gives a speed of 2.
  const float apex = (start > target ? start : target) + 20.0f;
  const float nu = std::ceil(std::sqrt(2.0f * (apex - start) / g));
  const float nd = std::ceil(std::sqrt(2.0f * (apex - target) / g));
  e->riseSpeed = g * nu;
  const float dx = e->jumpTarget.x - r->position.x, dz = e->jumpTarget.z - r->position.z;
  const float distance = std::sqrt(dx * dx + dz * dz);
  r->speed = distance / (nu + nd);
  // A target straight above or below keeps the present yaw and a zero direction, which avoids
  // dividing by zero.
  if (distance > 0.0f) {
    e->direction = {dx / distance, 0.0f, dz / distance};
    r->angles[1] = calcAngle2D(dx, dz);
  } else {
    e->direction = {0.0f, 0.0f, 0.0f};
  }
}

void enemyKind21JumpStep(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  if (r->flags & kEnemyAgainstWall) {
    e->leadPoint.x += 3.0f * e->sideVector.x;
    e->leadPoint.y += 3.0f * e->sideVector.y;
    e->leadPoint.z += 3.0f * e->sideVector.z;
    // Hitting a wall pushes the lead point 3 units along the side vector and ends the forward
    // movement for the rest of the jump, as nothing in the jump raises the speed again.
    r->speed = 0.0f;
  }
  e->leadPoint.x += e->direction.x * r->speed;
  e->leadPoint.z += e->direction.z * r->speed;
  // Moves with the present rise speed before gravity lowers it, so a jump starting at 3 with
  // gravity 0.2 climbs 3, then 2.8. The speed turning negative is what StateJump reads as falling.
  e->leadPoint.y += e->riseSpeed;
  e->riseSpeed -= P(e).gravity;
}
