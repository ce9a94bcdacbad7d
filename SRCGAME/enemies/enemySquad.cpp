/*
 * Steps the attack controllers of enemy squads: a standard one that orders members to attack in
 * turn, and throw, rush and wave ones that spend an attack budget. Each controller is a small
 * state machine run once per task exec, and it acts by setting flags on its record and that
 * record's members. Records can be linked leader to follower into a column, along which leftover
 * budget is handed back. An alarm flag starts a controller, and a record gives up its alarm when
 * another of its kind already has one. Exec expects the record and parameters to be set after
 * init, which leaves them alone.
 */
#include "SRCGAME/enemies/enemySquad.h"

#include "HOST/base/report.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyBrainA.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/soundEffect.h"

// A null lead makes CtrlAttack aim with a lead of 0, that is, at the player's present position.
EnemySquadParams enemySquadParamsKind0 = {120, 90, 300, 200.0f, nullptr};
EnemySquadParams enemySquadParamsKind1 = {120, 90, 300, 200.0f, nullptr};
EnemySquadParams enemySquadParamsKind2 = {75, 60, 300, 200.0f, nullptr};
EnemySquadParams enemySquadParamsKind3 = {105, 90, 300, 200.0f, nullptr};
const EnemyThrowParams enemyThrowParamsKind4 = {90, 6};
const EnemyRushParams enemyRushParamsKind9 = {15, 1};
// Words 3 to 5 are not read by the controller.
const EnemyWaveParams enemyWaveParamsKind7 = {120, 0, 100.0f, {0, 0, 0}, 5};

namespace {

constexpr s32 kSoundStart = 2;
constexpr s32 kSoundWave = 3;

// Does nothing while the slot is held. The slot frees when a state drops the sound or when
// enemySoundFollow finds it finished, and only then can the sound play again.
void PlayOnce(SoundEffectTaskRecord*& t, TaskRecord* owner, EnemyRecord* r, s32 event) {
  if (!t) t = enemyPlayKindSound(owner, &r->position, r->kind, event, 1);
}

bool GuideLocked() { return enemyHooks().routeGuideLocked() != 0; }
// A record without a leader heads its column. EndWave makes a follower into one by clearing its
// leader.
bool IsLeader(const EnemyRecord* r) { return r->leader == nullptr; }
// The record behind, while it still names this one as its leader.
EnemyRecord* LinkedFollower(const EnemyRecord* r) {
  EnemyRecord* f = r->follower;
  return f && f->leader == r ? f : nullptr;
}
EnemyMember* NextReady(EnemyMember* m) {
  while (m && !(m->flags & kMemberReady)) m = m->next;
  return m;
}
// Withdraws attack orders by turning each into a returning mark, which CtrlReturns then waits on.
// Members without an order keep their state, apart from the touched flag when asked.
void OrdersToReturning(EnemyRecord* r, bool clearTouch) {
  for (EnemyMember* m = r->members; m; m = m->next) {
    if (m->flags & kMemberAttackOrder) {
      m->flags &= ~kMemberAttackOrder;
      m->flags |= kMemberReturning;
    }
    if (clearTouch) m->flags &= ~kMemberTouched;
  }
}
// 1 while a record behind this one still runs a wave.
bool FollowerWaveRunning(const EnemyRecord* r) {
  // The guard ends the walk after 64 records, so links that form a ring cannot hang the frame.
  s32 guard = 0;
  for (const EnemyRecord* f = LinkedFollower(r); f && guard < 64; f = LinkedFollower(f), ++guard)
    if (f->flags & kEnemyWaveRunning) return true;
  return false;
}
// Moves what is left of the budget to the follower and sets the given flags on it. With nothing
// left, the follower is not touched. The record's own budget becomes 0 even without a follower,
// which is what ends its turn in the callers.
void HandBudgetOn(EnemyRecord* r, u32 flags) {
  EnemyRecord* f = LinkedFollower(r);
  if (f && r->attackBudget > 0) {
    f->attackBudget = r->attackBudget;
    f->flags |= flags;
  }
  r->attackBudget = 0;
}

// Standard controller states.
EnemySquadCtrl* CtrlOf(TaskRecord* t) { return reinterpret_cast<EnemySquadCtrl*>(t); }

// Stops the squad and goes to CtrlRecall. Counter must be 0 here, because CtrlRecall takes 0 as
// its first frame. A linked follower is cut loose on both sides, so that it leads its own column
// and heads for the player instead of this record. Its target is a pointer into the player's
// record, so it moves with the player.
void EndWave(EnemySquadCtrl* c) {
  EnemyRecord* r = c->record;
  r->flags |= kEnemyWaveOver;
  c->state = 3;
  r->speed = 0.0f;
  c->counter = 0;
  if (EnemyRecord* f = LinkedFollower(r)) {
    f->leader = nullptr;
    f->targetPoint = enemyBrainsPlayer(f) ? &enemyBrainsPlayer(f)->position : nullptr;
    f->flags &= ~static_cast<u32>(kEnemyCloseBehind);
    r->follower = nullptr;
  }
}

void CtrlStart(EnemySquadCtrl* c) {
  c->state = 1;
  c->counter = c->params->firstDelay;
  c->current = c->record->members;
  enemySoundDrop(c->sound);
}

void CtrlWait(EnemySquadCtrl* c) {
  EnemyRecord* r = c->record;
  if (!(r->flags & kEnemyAlarm)) return;
  // Lets one record of a kind be alarmed at a time; the later one drops its alarm and keeps
  // waiting here.
  if (enemySquadOtherAlarmed(r)) {
    r->flags &= ~static_cast<u32>(kEnemyAlarm);
    return;
  }
  c->state = 2;
  if (NextReady(r->members)) {
    PlayOnce(c->sound, &c->task, r, kSoundWave);
    if (r->flags & kEnemyHeadOn) c->counter = 1;
  } else {
    // With no member ready, this makes the next CtrlAttack end the wave at once: the counter falls
    // from 1 to 0 and NextReady(nullptr) finds nobody.
    c->current = nullptr;
    c->counter = 1;
  }
}

void CtrlAttack(EnemySquadCtrl* c) {
  EnemyRecord* r = c->record;
  const EnemySquadParams& p = *c->params;
  if (r->flags & kEnemyRetire) {
    // Retiring skips EndWave, so the follower stays linked. CtrlRecall sees the same flag on its
    // next run and withdraws the orders.
    c->state = 3;
    r->flags |= kEnemyWaveOver;
    return;
  }
  const bool far = r->targetPoint && enemyBrainsPlanar(r->position, *r->targetPoint) > p.maxDistance;
  if (far || GuideLocked() || enemyPlayerBox < 0 || (r->flags & kEnemyStun)) {
    EndWave(c);
    return;
  }
  // A counter of 120 gives the first order on the 120th call; after that one member is ordered per
  // interval, or per frame when head-on. Members that are not ready are passed over for the rest
  // of this wave.
  if (--c->counter > 0) return;
  c->counter = (r->flags & kEnemyHeadOn) ? 1 : p.memberInterval;
  EnemyMember* m = NextReady(c->current);
  if (!m) {
    EndWave(c);
    return;
  }
  m->flags |= kMemberAttackOrder;
  const CharaRecord* player = enemyBrainsPlayer(r);
  // The stored positions are updated after the state has run, so playerNow is still last frame's
  // position here and playerBefore the one before it. Together with the fresh position they are
  // the three samples the aim needs.
  const Point3 now = player ? player->position : c->playerNow;
  // The standard controller's kinds all have humanoid bodies as members.
  enemyBodyOfMember(m)->aimPoint = enemySquadAimPoint(now, c->playerNow, c->playerBefore, p.lead ? *p.lead : 0);
  c->current = m->next;
}

void CtrlRecall(EnemySquadCtrl* c) {
  EnemyRecord* r = c->record;
  if (r->flags & kEnemyRetire) {
    OrdersToReturning(r, false);
    c->state = 4;
    return;
  }
  // Counter is 0 only on the first call after EndWave, so this shortcut applies only if no member
  // had an order at that moment. Otherwise the members get the full waveFrames, even if they
  // finish sooner, and then their orders are withdrawn.
  if (c->counter == 0 && !enemyBrainsAnyMember(r, kMemberAttackOrder)) {
    c->state = 0;
    r->flags &= ~static_cast<u32>(kEnemyAlarm | kEnemyWaveOver);
    return;
  }
  if (++c->counter < c->params->waveFrames) return;
  OrdersToReturning(r, true);
  c->state = 4;
  c->counter = 0;
}

void CtrlReturns(EnemySquadCtrl* c) {
  EnemyRecord* r = c->record;
  // The frame limit keeps a member that never gets back from holding the squad in this state.
  if (c->counter++ < kSquadReturnFrames && enemyBrainsAnyMember(r, kMemberReturning)) return;
  c->state = 0;
  r->flags &= ~static_cast<u32>(kEnemyAlarm | kEnemyWaveA | kEnemyWaveOver);
}

// Indexed by the controller's state, so the order must match the numbers the states assign.
void (*const kCtrlStates[])(EnemySquadCtrl*) = {CtrlStart, CtrlWait, CtrlAttack, CtrlRecall, CtrlReturns};

// Throw controller states.
EnemySquadThrow* ThrowOf(TaskRecord* t) { return reinterpret_cast<EnemySquadThrow*>(t); }

s32 ColumnMembers(const EnemyRecord* r) {
  s32 n = 0, guard = 0;
  for (const EnemyRecord* x = r; x && guard < 64; x = LinkedFollower(x), ++guard) n += x->memberCount;
  return n;
}

// Gives one member per interval a throw order, ready or not, and takes each from the budget. Once
// the list is used up, one more interval passes before the rest of the budget goes to the
// follower. Either way a budget of 0 ends the run.
void ThrowWave(EnemySquadThrow* c) {
  EnemyRecord* r = c->record;
  if (r->attackBudget <= 0) {
    r->flags &= ~kEnemyWaveRunning;
    return;
  }
  if (--c->memberCounter > 0) return;
  c->memberCounter = c->params->memberInterval;
  if (c->current) {
    c->current->flags |= kMemberThrowOrder;
    --r->attackBudget;
    c->current = c->current->next;
  } else {
    HandBudgetOn(r, kMemberThrowOrder);
  }
  if (r->attackBudget <= 0) r->flags &= ~kEnemyWaveRunning;
}

void ThrowStep(EnemySquadThrow* c) {
  EnemyRecord* r = c->record;
  switch (c->state) {
    case 0:
      c->current = r->members;
      enemySoundDrop(c->sound[0]);
      enemySoundDrop(c->sound[1]);
      c->state = 1;
      return;
    case 1:
      if (!(r->flags & kEnemyAlarm)) return;
      // Only a leader tests this. A follower of the same kind would find its own leader alarmed
      // and drop the alarm.
      if (IsLeader(r) && enemySquadOtherAlarmed(r)) {
        r->flags &= ~static_cast<u32>(kEnemyAlarm);
        return;
      }
      c->state = 2;
      return;
    case 2:
      if (!IsLeader(r)) {
        c->volleyCounter = c->params->volleyInterval;
      } else {
        r->attackBudget = kThrowBudget;
        // Larger columns throw more volleys. The division is whole: 12 members give 2 + 3 = 5
        // volleys, and 4 members give 3.
        c->volleys = ColumnMembers(r) / 5 + 3;
        // The first volley waits just a member interval; the later ones wait the volley interval.
        c->volleyCounter = c->params->memberInterval;
        PlayOnce(c->sound[0], &c->task, r, kSoundStart);
      }
      c->state = 3;
      return;
    default: break;
  }
  if ((r->flags & kEnemyRetire) || !(r->flags & kEnemyAlarm)) {
    c->state = 0;
    r->flags &= ~static_cast<u32>(kEnemyAlarm);
    return;
  }
  if (IsLeader(r)) {
    if (c->volleys <= 0 && !(r->flags & kEnemyWaveRunning)) {
      // The alarm is held until the followers' waves are over as well. Clearing it sends this
      // controller back to state 0 on its next step.
      if (!FollowerWaveRunning(r)) enemySquadClearColumnAlarm(r);
    } else if (c->volleys > 0 && --c->volleyCounter <= 0) {
      c->volleyCounter = c->params->volleyInterval;
      r->flags |= kEnemyWaveRunning;
      --c->volleys;
      PlayOnce(c->sound[1], &c->task, r, kSoundWave);
    }
  }
  if (!(r->flags & kEnemyWaveRunning)) {
    // Between volleys the list and the budget are set back each frame, so a new volley starts at
    // the first member with a full budget and a full interval.
    c->current = r->members;
    r->attackBudget = kThrowBudget;
    c->memberCounter = c->params->memberInterval;
    // Reached only between volleys, so a volley under way is finished and just the remaining ones
    // are cancelled. Kind 4 keeps throwing when enemyPlayerBox is negative.
    if (IsLeader(r) && (GuideLocked() || (r->kind != 4 && enemyPlayerBox < 0) || (r->flags & kEnemyStun)))
      c->volleys = 0;
    return;
  }
  ThrowWave(c);
}

// Rush controller states.
EnemySquadRush* RushOf(TaskRecord* t) { return reinterpret_cast<EnemySquadRush*>(t); }

void RushStep(EnemySquadRush* c) {
  EnemyRecord* r = c->record;
  // Taken before the switch, so an alarm that the last state clears is noticed on the next step.
  // Only that state uses it.
  const bool lost = (r->flags & kEnemyRetire) || !(r->flags & kEnemyAlarm);
  switch (c->state) {
    case 0:
      c->counter = c->params->firstDelay;
      c->current = r->members;
      r->attackBudget = kRushBudget;
      enemySoundDrop(c->sound[0]);
      enemySoundDrop(c->sound[1]);
      c->state = 1;
      return;
    case 1:
      if (!(r->flags & kEnemyAlarm)) return;
      if (IsLeader(r) && enemySquadOtherAlarmed(r)) {
        r->flags &= ~static_cast<u32>(kEnemyAlarm);
        return;
      }
      r->flags |= kEnemyWaveOver;
      c->state = 2;
      return;
    case 2:
      if (--c->counter <= 0) {
        c->state = 3;
        c->counter = c->params->memberInterval;
      }
      return;
    case 3:
      if (r->flags & kEnemyRetire) {
        c->state = 4;
        return;
      }
      // This pauses the rush without ending it: the counter, the budget and the current member
      // stay as they are until the condition has passed.
      if (GuideLocked() || enemyPlayerBox < 0 || (r->flags & kEnemyStun)) return;
      if (--c->counter > 0) return;
      c->counter = c->params->memberInterval;
      if (c->current && r->attackBudget > 0) {
        // A member out of formation is tried again at the next interval.
        if (c->current->flags & kMemberReady) {
          c->current->flags |= kMemberThrowOrder;
          --r->attackBudget;
          c->current = c->current->next;
        }
        if (c->current && r->attackBudget > 0) return;
      }
      // Reached in the same step in which the last member or the last of the budget was used. If
      // the budget is spent, the follower gets nothing.
      HandBudgetOn(r, kMemberThrowOrder);
      c->state = 4;
      return;
    default:
      if (lost) {
        c->state = 0;
        return;
      }
      // Waits for the members' attacks to end. A leader then clears the whole column's alarm once
      // no follower runs a wave; a follower stays in this state until its alarm is cleared or it
      // retires.
      if (enemyBrainsAnyMember(r, kMemberAttackOrder)) return;
      r->flags &= ~kEnemyWaveRunning;
      if (IsLeader(r) && !FollowerWaveRunning(r)) enemySquadClearColumnAlarm(r);
      return;
  }
}

// Wave controller states.
EnemySquadWave* WaveOf(TaskRecord* t) { return reinterpret_cast<EnemySquadWave*>(t); }

// Orders one member per interval. Unlike in the rush, a member that is not ready is skipped, and
// this costs no budget. With a budget of 5 and three members, one of them not ready, two are
// ordered and 3 is left over. The rest is passed on only to a follower marked as close behind, and
// is lost otherwise.
void WaveMembers(EnemySquadWave* c) {
  EnemyRecord* r = c->record;
  if (--c->counter > 0) return;
  c->counter = c->params->memberInterval;
  if (c->current) {
    if (c->current->flags & kMemberReady) {
      c->current->flags |= kMemberThrowOrder;
      --r->attackBudget;
    }
    c->current = c->current->next;
  } else {
    EnemyRecord* f = LinkedFollower(r);
    if (f && (f->flags & kEnemyCloseBehind) && r->attackBudget > 0) {
      f->attackBudget = r->attackBudget;
      f->flags |= kRecordWaveHandOver;
    }
    r->attackBudget = 0;
  }
  if (r->attackBudget <= 0) {
    r->flags &= ~kEnemyWaveRunning;
    c->current = r->members;
  }
}

void WaveStep(EnemySquadWave* c) {
  EnemyRecord* r = c->record;
  const EnemyWaveParams& p = *c->params;
  // Counts in all states and is not cleared by state 0, so a new alarm soon after a wave still has
  // to wait out the interval.
  ++c->frameCounter;
  switch (c->state) {
    case 0:
      c->current = r->members;
      enemySoundDrop(c->sound[1]);
      c->state = 1;
      return;
    case 1:
      if (c->frameCounter < p.waveInterval) return;
      if (IsLeader(r)) {
        if (!(r->flags & kEnemyAlarm)) return;
        if (enemySquadOtherAlarmed(r)) {
          r->flags &= ~static_cast<u32>(kEnemyAlarm);
          return;
        }
        if (enemyBrainsAnyMember(r, kMemberAttackOrder)) {
          r->flags &= ~static_cast<u32>(kEnemyAlarm);
          // Members are still attacking, so the alarm is dropped and half the interval is waited
          // again: with an interval of 120 the count goes back to 60.
          c->frameCounter = p.waveInterval / 2;
          return;
        }
      } else if (!(r->flags & kEnemyAlarm)) {
        return;
      }
      c->state = 2;
      return;
    case 2:
      if (IsLeader(r)) {
        r->attackBudget = p.perWave;
        r->flags |= kEnemyWaveOver;
        c->current = r->members;
        PlayOnce(c->sound[0], &c->task, r, kSoundStart);
      }
      c->state = 3;
      return;
    default: break;
  }
  if ((r->flags & kEnemyRetire) || !(r->flags & kEnemyAlarm)) {
    c->state = 0;
    r->flags &= ~static_cast<u32>(kEnemyAlarm);
    return;
  }
  if (IsLeader(r)) {
    // State 1 let the controller through only after a full interval, so the first wave starts on
    // the first step that gets here. Later waves need both the interval and the end of the running
    // one.
    if (c->frameCounter >= p.waveInterval && !(r->flags & kEnemyWaveRunning)) {
      c->frameCounter = 0;
      r->flags |= kEnemyWaveRunning;
      r->attackBudget = p.perWave;
      c->current = r->members;
      // WaveMembers counts this down to 0 below, so the first member is handled in the same frame.
      c->counter = 1;
      PlayOnce(c->sound[1], &c->task, r, kSoundWave);
    }
    if (!(r->flags & kEnemyWaveRunning) && !FollowerWaveRunning(r) && !enemySquadWaveKeepsAlarm(r, &p)) {
      enemySquadClearColumnAlarm(r);
      return;
    }
  }
  if (r->flags & kEnemyWaveRunning) WaveMembers(c);
}

}  // namespace

// Extrapolates from three successive positions, using the last step as speed and the change
// between the two steps as acceleration. For x values of 7, 8 and now 10 with a lead of 2, the
// steps are 1 and 2, so the result is 10 + 2 * 2 + 2 * (2 - 1) = 16. A lead of 0 returns the
// present position.
Point3 enemySquadAimPoint(const Point3& now, const Point3& before, const Point3& earlier, s32 lead) {
  const float f = static_cast<float>(lead);
  const Vector3 v{now.x - before.x, now.y - before.y, now.z - before.z};
  const Vector3 w{before.x - earlier.x, before.y - earlier.y, before.z - earlier.z};
  const float h = 0.5f * f * f;
  return {now.x + f * v.x + h * (v.x - w.x), now.y + f * v.y + h * (v.y - w.y), now.z + f * v.z + h * (v.z - w.z)};
}

s32 enemySquadOtherAlarmed(const EnemyRecord* r) {
  // The kind indexes the live lists, so one outside the table counts as having no other alarmed
  // record.
  if (r->kind < 0 || r->kind >= kEnemyKindCount) return 0;
  for (const EnemyLiveNode* n = enemyLiveLists()[r->kind]; n; n = n->next)
    if (n->record != r && (n->record->flags & kEnemyAlarm)) return 1;
  return 0;
}

void enemySquadClearColumnAlarm(EnemyRecord* r) {
  s32 guard = 0;
  for (EnemyRecord* x = r; x && guard < 64; x = LinkedFollower(x), ++guard) x->flags &= ~static_cast<u32>(kEnemyAlarm);
}

s32 enemySquadWaveKeepsAlarm(const EnemyRecord* r, const EnemyWaveParams* p) {
  const s32 k = r->kind;
  // These kinds may keep the alarm while enemyPlayerBox is negative. A locked guide, a missing
  // player or a stun ends it for them too.
  const bool outsideToo = k == 8 || k == 10 || k == 24 || k == 27;
  const CharaRecord* player = enemyBrainsPlayer(r);
  if (GuideLocked() || !player || (r->flags & kEnemyStun)) return 0;
  if (enemyPlayerBox < 0 && !outsideToo) return 0;
  return enemyBrainsPlanar(r->position, player->position) <= p->keepDistance ? 1 : 0;
}

// ---- Standard controller.

void enemySquadCtrlInit(TaskRecord* task) {
  EnemySquadCtrl* c = CtrlOf(task);
  c->state = 0;
  c->sound = nullptr;
}

void enemySquadCtrlExec(TaskRecord* task) {
  EnemySquadCtrl* c = CtrlOf(task);
  EnemyRecord* r = c->record;
  if (!ZT_CHECK_TEXT(r && c->params, "squad controller with its record and parameters")) return;
  // Runs before the state, so a finished sound has already freed its slot when the state calls
  // PlayOnce.
  enemySoundFollow(c->sound, &r->position);
  if (ZT_CHECK_TEXT(c->state >= 0 && c->state <= 4, "squad controller state 0 to 4")) kCtrlStates[c->state](c);
  // The older sample must be shifted before playerNow is overwritten. Without a player, playerNow
  // keeps its last value, and CtrlAttack falls back on it.
  c->playerBefore = c->playerNow;
  if (const CharaRecord* p = enemyBrainsPlayer(r)) c->playerNow = p->position;
}

void enemySquadCtrlDestroy(TaskRecord* task) { enemyFreeTaskId(task->id); }

namespace {
// The frame of the throw, rush and wave controllers: with its record and parameters, the held sounds
// follow the record and the controller steps.
template <class Ctrl>
bool ControllerFrame(Ctrl* c, const char* what) {
  EnemyRecord* r = c->record;
  if (!ZT_CHECK_TEXT(r && c->params, what)) return false;
  // Clears finished sounds before the step, so that PlayOnce can start them again within it.
  for (SoundEffectTaskRecord*& s : c->sound) enemySoundFollow(s, &r->position);
  return true;
}
}  // namespace

// ---- Throw controller.

void enemySquadThrowInit(TaskRecord* task) {
  EnemySquadThrow* c = ThrowOf(task);
  c->state = 0;
  c->sound[0] = c->sound[1] = nullptr;
}

void enemySquadThrowExec(TaskRecord* task) {
  EnemySquadThrow* c = ThrowOf(task);
  if (ControllerFrame(c, "throw controller with its record and parameters")) ThrowStep(c);
}

void enemySquadThrowDestroy(TaskRecord* task) { enemyFreeTaskId(task->id); }

// ---- Rush controller.

void enemySquadRushInit(TaskRecord* task) {
  EnemySquadRush* c = RushOf(task);
  c->state = 0;
  c->sound[0] = c->sound[1] = nullptr;
}

void enemySquadRushExec(TaskRecord* task) {
  EnemySquadRush* c = RushOf(task);
  if (ControllerFrame(c, "rush controller with its record and parameters")) RushStep(c);
}

void enemySquadRushDestroy(TaskRecord* task) { enemyFreeTaskId(task->id); }

// ---- Wave controller.

void enemySquadWaveInit(TaskRecord* task) {
  EnemySquadWave* c = WaveOf(task);
  c->state = 0;
  // Starting from 0 makes a new wave controller wait a full interval before it reacts to an alarm.
  c->frameCounter = 0;
  c->sound[0] = c->sound[1] = nullptr;
}

void enemySquadWaveExec(TaskRecord* task) {
  EnemySquadWave* c = WaveOf(task);
  if (ControllerFrame(c, "wave controller with its record and parameters")) WaveStep(c);
}

void enemySquadWaveDestroy(TaskRecord* task) { enemyFreeTaskId(task->id); }
