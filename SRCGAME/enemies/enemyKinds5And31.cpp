/*
 * Runs the charges of kind 31 and keeps the member chain that ties them to their record. Creation
 * makes a task for each placed position and links it behind the one before. Each charge then steps
 * from waiting through ticking and blasting to removal, one state a call at most. Charges affect
 * one another only through the list of blast points, which each polls while waiting or ticking.
 * Removal and destruction both unlink a charge, and the ended flag keeps that from happening
 * twice.
 */
#include "SRCGAME/enemies/enemyKinds5And31.h"

#include <cmath>

#include "HOST/base/memory.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"

namespace {

EnemyTimedCharge* ChargeOf(TaskRecord* t) { return reinterpret_cast<EnemyTimedCharge*>(t); }

float Distance(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The limit itself is outside, and without a player the answer is no.
bool PlayerWithin(const Point3& p, float range) {
  const auto* player = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer));
  return player && Distance(player->position, p) < range;
}

}  // namespace

// Callers must read the member's next pointer beforehand, since it is nulled here even when the
// member is not found. Back links are left to them as well.
void enemyRecordLeaveChain(EnemyRecord* record, EnemyMember* member) {
  if (!record || !member) return;
  EnemyMember* previous = nullptr;
  bool found = false;
  for (EnemyMember* m = record->members; m; previous = m, m = m->next) {
    if (m == member) {
      found = true;
      break;
    }
  }
  if (found) {
    if (previous)
      previous->next = member->next;
    else
      record->members = member->next;
  }
  member->next = nullptr;
  // Removing the last member is what finishes the record.
  if (!record->members) record->flags |= kEnemyFinished;
}

void enemyCreateKind31(EnemyRecord* record, const EnemyPlacement* placement) {
  record->members = nullptr;
  if (!placement) return;
  const auto* positions = static_cast<const Point3*>(placement->data);
  EnemyTimedCharge* last = nullptr;
  s32 made = 0;
  for (s32 i = 0; i < record->memberCount; ++i) {
    // The positions are loaded data: one outside the image makes no charge.
    if (!positions || !host::InImage(&positions[i], sizeof(Point3))) break;
    auto* c = ChargeOf(enemyTaskCreate(&record->task, enemyChargeExec, nullptr, enemyChargeInit, enemyChargeDestroy,
                                       sizeof(EnemyTimedCharge), 0));
    if (!c) break;
    c->record = record;
    // Counts the charges made, so the indices run from 0 without gaps.
    c->memberIndex = made++;
    c->position = positions[i];
    c->previous = last ? enemyChargeMember(last) : nullptr;
    if (last)
      last->next = enemyChargeMember(c);
    else
      record->members = enemyChargeMember(c);
    last = c;
  }
}

void enemyChargeInit(TaskRecord* task) {
  EnemyTimedCharge* c = ChargeOf(task);
  c->flags = 0;
  c->self = c;
  c->previous = c->next = nullptr;
  c->state = 0;
  c->tickCounter = 0;
}

s32 enemyBlastPointNear(const EnemyTimedCharge* charge) {
  s32 n = 0;
  const Point3* points = enemyBlastListLast(&n);
  // A distance of exactly 30 still counts.
  for (s32 i = 0; i < n; ++i)
    if (Distance(points[i], charge->position) <= kChargeBlastRange) return 1;
  return 0;
}

void enemyChargeExec(TaskRecord* task) {
  EnemyTimedCharge* c = ChargeOf(task);
  if (c->flags & kChargeEnded) return;
  EnemyRecord* r = c->record;
  const u32 recordFlags = r ? r->flags : 0;
  switch (c->state) {
    case 0:
      // A near blast outranks the rest, so even a retiring charge goes off; otherwise a retire
      // request removes it without a blast.
      if (enemyBlastPointNear(c))
        c->state = 2;
      else if (PlayerWithin(c->position, kChargeArmRange) || (recordFlags & kEnemySkipStep))
        c->state = 1;
      else if (recordFlags & kEnemyRetire)
        c->state = 3;
      break;
    case 1:
      // Calls 1 to 59 report the sound; the 60th, or a near blast before it, moves on to the
      // blast.
      if (!enemyBlastPointNear(c) && ++c->tickCounter < kChargeTickFrames)
        enemySoundReportNearest(&c->position, kChargeSoundCategory);
      else
        c->state = 2;
      break;
    case 2:
      enemyBlastCreate(&c->position, 0);
      c->state = 3;
      break;
    default: {
      // Set before taskKill so that enemyChargeDestroy does not unlink again.
      c->flags |= kChargeEnded | kChargeHidden;
      EnemyMember* m = enemyChargeMember(c);
      // Read first, as leaving the chain clears it.
      EnemyMember* next = m->next;
      if (next) enemyChargeOfMember(next)->previous = c->previous;
      enemyRecordLeaveChain(r, m);
      taskKill(task);
      break;
    }
  }
}

void enemyChargeDestroy(TaskRecord* task) {
  EnemyTimedCharge* c = ChargeOf(task);
  // A charge deleted with its record while still chained leaves the chain consistent for the others.
  if (!(c->flags & kChargeEnded) && c->record) {
    EnemyMember* m = enemyChargeMember(c);
    if (m->next) enemyChargeOfMember(m->next)->previous = c->previous;
    enemyRecordLeaveChain(c->record, m);
  }
  // The id is given back on both paths, chained or not.
  enemyFreeTaskId(task->id);
}
