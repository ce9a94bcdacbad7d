// Enemy kinds 5, 23 and 31. Kinds 5 and 23 are humanoid squads (kind 5's divers blow themselves up on
// reaching the player, kind 23's bodies carry two harmful billboards); kind 31 is a set of invisible timed
// charges that arm when the player comes near, tick and blast, and set one another off in chains.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"

struct EnemyBillboard;

void enemyCreateKind5(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind31(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind5(u32 oldBase, u32 newBase);
s32 enemySoundIdKind5(s32 event, s32 argument);

// ---- Kinds 5 and 23

// Kind 5's data (kind 23 uses them too) in the humanoid layout of the project's data files: models 0 and 1
// the first pair (kind 23's), 2 and 3 the second (kind 5's); every motion word 0 to 24 (word 3 the stunned
// pose); collision slots 0 and 1 the standing and attack definitions; the vanish model at the thrown
// object's first model place and its motion at the first burst's. Ours, like the layout.
constexpr s32 kKind5MotionWords = 25;
struct EnemyKind5Tables {
  ObjectNode* models[humanoidlayout::kModels];
  ZbMotion* motions[kMotionSetWords];  // words from kKind5MotionWords on are absent
  CollisionDefNode* collision[2];
  ObjectNode* vanishModel;
  ZbMotion* vanishMotion;
};
EnemyKind5Tables* enemyKind5Tables();
void enemyKind5TablesReset();

extern const EnemyHumanoidParams enemyHumanoidParamsKind5;
extern const EnemyHumanoidParams enemyHumanoidParamsKind23;
extern EnemySquadParams enemySquadParamsKind5;
extern EnemySquadParams enemySquadParamsKind23;

constexpr u32 kBodyStunned = 0x2000;  // set by the brain on a stun request; the body stands stunned
constexpr s32 kKind5States = 21;
constexpr s32 kKind5Motions = 22;
constexpr float kKind5BlastReach = 15.0f;

struct EnemyKind5Body {
  EnemyBody body;
  ZbMotion* vanishMotion;  // null when none
  float vanishFrame;
  EnemyBillboard* billboards[2];  // kind 23's, null when none
};
static_assert(sizeof(EnemyKind5Body) == 632);

// Kind 23's billboard anchors (node, point in the node's space).
constexpr s16 kKind23AnchorNodes[2] = {9, 11};
extern const Point3 kKind23Anchor;

// The formation of kinds 5 and 23 for the member count (count + 1 points, the last the tail), null
// outside 1 to 5.
const Point3* enemyKind5Formation(s32 count);

void enemyKind5Init(TaskRecord* task, s32 kind);
void enemyKind5Exec(TaskRecord* task);
void enemyKind5Display(TaskRecord* task);
void enemyKind5BlastProbe(EnemyBody* body);
extern EnemyBodyFn enemyBodyStatesKind5[kKind5States];
extern EnemyBodyFn enemyBodyMotionsKind5[kKind5Motions];
void enemyKind5StateIdle(EnemyBody* body);      // 1
void enemyKind5StateFollow(EnemyBody* body);    // 3
void enemyKind5StateDive(EnemyBody* body);      // 5
void enemyKind5StateTagged(EnemyBody* body);    // 20
void enemyKind5MotionVanish(EnemyBody* body);   // 20
void enemyKind5MotionStunned(EnemyBody* body);  // 21

// ---- Kind 31

constexpr u32 kChargeEnded = 0x20;
constexpr u32 kChargeHidden = 0x100;
constexpr s32 kChargeTickFrames = 60;
constexpr float kChargeArmRange = 100.0f;
constexpr float kChargeBlastRange = 30.0f;
constexpr s32 kChargeSoundCategory = 7;

// One charge. Its position opens a member head (position, flags, ..., next at the head's next), so the
// record's member chain runs through the charges as through bodies.
struct EnemyTimedCharge {
  TaskRecord task;
  Point3 position;
  u32 flags;
  s32 memberIndex;
  EnemyTimedCharge* self;
  EnemyMember* previous;
  EnemyMember* next;
  EnemyRecord* record;
  s32 state;  // 0 wait, 1 ticking, 2 blast, 3 remove
  s32 tickCounter;
  s32 reserved[18];
};
static_assert(sizeof(EnemyTimedCharge) == 224 && offsetof(EnemyTimedCharge, position) == 108 &&
              offsetof(EnemyTimedCharge, next) - offsetof(EnemyTimedCharge, position) == offsetof(EnemyMember, next) &&
              offsetof(EnemyTimedCharge, flags) - offsetof(EnemyTimedCharge, position) == offsetof(EnemyMember, flags));

inline EnemyMember* enemyChargeMember(EnemyTimedCharge* c) { return reinterpret_cast<EnemyMember*>(&c->position); }
inline EnemyTimedCharge* enemyChargeOfMember(EnemyMember* m) {
  return reinterpret_cast<EnemyTimedCharge*>(reinterpret_cast<u8*>(m) - offsetof(EnemyTimedCharge, position));
}

void enemyChargeInit(TaskRecord* task);
void enemyChargeExec(TaskRecord* task);
void enemyChargeDestroy(TaskRecord* task);
// 1 when one of last frame's blast points lies within 30 of the charge.
s32 enemyBlastPointNear(const EnemyTimedCharge* charge);

// Takes the member out of the record's chain: the member before it (found from the record's first member)
// takes its next, or the record's first member becomes its next; a record left without members is
// finished.
void enemyRecordLeaveChain(EnemyRecord* record, EnemyMember* member);
