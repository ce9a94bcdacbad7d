/*
 * Runs the alert cycle of a squad: reset to the placement, wait for a member to appear, watch the
 * trigger, alert, calm down and watch again, until a retire request leads to the two ending
 * states. The record's flags carry the requests, and the exec turns them into a state before it
 * calls that state's function. A state change made inside a function therefore takes effect in the
 * next frame.
 */
#include "SRCGAME/enemies/enemyBrainWatch.h"

#include "HOST/base/report.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"

namespace {

EnemyWatchBrain* BrainOf(TaskRecord* task) { return reinterpret_cast<EnemyWatchBrain*>(task); }

void Reset(EnemyWatchBrain* b) {
  EnemyRecord* r = b->record;
  r->position = r->startPosition;
  for (s32 i = 0; i < 3; ++i) r->angles[i] = r->startAngles[i];
  r->leader = r->follower = nullptr;
  r->stepCount = 0;
  b->timer = 0;
  // A plain assignment: alarm, attack and retire bits left from earlier are dropped too.
  r->flags = kEnemyDormant | kEnemyHidden;
  asmEnemyLibCalcVector(r->angles, &b->heading);
  b->state = 1;
}

void WaitShown(EnemyWatchBrain* b) {
  EnemyRecord* r = b->record;
  // enemyBrainsAllMembers is true for an empty list, so the test of members below lets a squad
  // without any go on to the watch.
  if (!(r->flags & kEnemyHidden)) return;
  // One member that has appeared is enough.
  if (r->members && enemyBrainsAllMembers(r, kEnemyHidden)) return;
  r->flags &= ~static_cast<u32>(kEnemyHidden | kEnemyDormant);
  b->state = 2;
}

void Watch(EnemyWatchBrain* b) {
  EnemyRecord* r = b->record;
  if (enemyRecordTriggerTest(r) && enemyHooks().routeGuideLocked() == 0 && enemyPlayerBox >= 0) {
    r->flags |= kEnemyAlarm;
    b->state = 3;
  }
}

void Alert(EnemyWatchBrain* b) {
  EnemyRecord* r = b->record;
  if (const CharaRecord* p = enemyBrainsPlayer(r)) {
    const Vector3 v{p->position.x - r->position.x, 0.0f, p->position.z - r->position.z};
    enemyLibTurnToVector(r->angles, &v, 0x8000);
    b->heading = v;
  }
  if (enemyHooks().routeGuideLocked() == 0 && (r->flags & kEnemyAlarm) && enemyRecordTriggerTest(r)) {
    r->flags |= kEnemyAttacking;
    return;
  }
  b->state = 4;
  // The alarm bit has to go, or the exec would set state 3 again before CalmDown could run.
  r->flags &= ~static_cast<u32>(kEnemyAlarm);
}

void CalmDown(EnemyWatchBrain* b) {
  b->record->stepCount = 0;
  b->record->flags &= ~static_cast<u32>(kEnemyAttacking);
  b->state = 2;
}

void Retire(EnemyWatchBrain* b) {
  EnemyRecord* r = b->record;
  if (r->flags & kEnemyHidden) r->flags |= kEnemyFinished;
  enemyBrainsMembersSet(r, kEnemyRetire);
  // The members have the request now. Left on the record, the bit would make the exec choose state
  // 5 in each frame and WaitEnded would not be reached.
  r->flags &= ~static_cast<u32>(kEnemyRetire);
  b->state = 6;
}

void WaitEnded(EnemyWatchBrain* b) {
  EnemyRecord* r = b->record;
  // Props count as riders, so the record outlasts them as well as its members.
  if ((r->flags & kEnemyFinished) || b->riderCount > 0) return;
  if (enemyBrainsAllMembers(r, kEnemyFinished)) r->flags |= kEnemyFinished;
}

}  // namespace

const EnemyWatchBrainState enemyWatchBrainStates[kEnemyWatchBrainStates] = {Reset,    WaitShown, Watch,    Alert,
                                                                            CalmDown, Retire,    WaitEnded};

void enemyWatchBrainInit(TaskRecord* task) { BrainOf(task)->state = 0; }

void enemyWatchBrainExec(TaskRecord* task) {
  EnemyWatchBrain* b = BrainOf(task);
  if (!ZT_CHECK_TEXT(b->record, "watch brain with its record")) return;
  // A retire request wins over the alert, and a retiring squad is not called back to the alert: its members
  // were told to retire, and a record back in the watch would never end.
  if (b->record->flags & kEnemyRetire)
    b->state = 5;
  else if ((b->record->flags & kEnemyAlarm) && b->state < 5)
    b->state = 3;
  if (!ZT_CHECK_TEXT(b->state >= 0 && b->state < kEnemyWatchBrainStates, "watch brain state 0 to 6")) return;
  enemyWatchBrainStates[b->state](b);
}

void enemyWatchBrainDestroy(TaskRecord* task) { enemyFreeTaskId(task->id); }
