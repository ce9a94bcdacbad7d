// Enemy kinds 5, 23 and 31. Kinds 5 and 23 are humanoid squads (kind 5's divers blow themselves up on
// reaching the player, kind 23's bodies carry two harmful billboards); kind 31 is a set of invisible timed
// charges that arm when the player comes near, tick and blast, and set one another off in chains.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"

void enemyCreateKind5(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind31(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind5(u32 oldBase, u32 newBase);
s32 enemySoundIdKind5(s32 event, s32 argument);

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
