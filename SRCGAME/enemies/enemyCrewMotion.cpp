// The crew members' motion states (idle, raise, fire, lower) per kind, the step that poses the work motion
// and the aim pitch added on top. Motion numbers index the member's motion list; an absent word is not
// played, and a state that waits for its motion's end then stays where it is.
#include <cmath>

#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyCrew.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr float kFidgetChance = 0.01f;

// What the three humanoid crews' motion states play; by side for kind 26 (the others have side 0 only).
struct CrewMotionSpec {
  s32 idle;
  s32 fidget;
  s32 raise[2];
  s32 fire[2];
  s32 lower[2];
  s32 flash;         // common entry of the fire's flash motion
  s32 fireSound;     // packed id
  s32 turnBelow[2];  // second motion while the yaw turned by less than the threshold this frame
  s32 turnAbove[2];
  s32 threshold;  // a difference below it picks turnBelow (0 always picks none)
};
const CrewMotionSpec kSpecs[4] = {
    {9, 10, {26, 29}, {27, 30}, {28, 31}, kEnemyCommonFlashMotion1, 11, {33, 35}, {34, 36}, 1},
    {9, 10, {26, 26}, {28, 28}, {30, 30}, kEnemyCommonFlashMotion2, 0x1000c, {34, 34}, {35, 35}, 1},
    {25, -1, {25, 25}, {30, 30}, {25, 25}, kEnemyCommonFlashMotion3, -1, {-1, -1}, {-1, -1}, 1},  // kind 28
    {9, 10, {26, 26}, {27, 27}, {28, 28}, kEnemyCommonFlashMotion3, 0x7000d, {31, 31}, {32, 32}, 1},
};

const CrewMotionSpec& Spec(const EnemyCrewMember* m) {
  return kSpecs[m->kind >= 26 && m->kind <= 29 ? m->kind - 26 : 0];
}
s32 Side(const EnemyCrewMember* m) { return m->kind == 26 && m->side ? 1 : 0; }

// Sets the state's motion on entry; answers whether the state was entered this frame.
bool Enter(EnemyCrewMember* m, s32 motion) {
  if (m->entered) return false;
  m->current = enemyCrewMotion(m, motion);
  m->frame = 0.0f;
  m->entered = 1;
  return true;
}
// Steps the current motion; answers 1 when a clamped motion stopped at its end. An absent motion never ends.
s32 Step(EnemyCrewMember* m, s32 clamp) {
  if (!m->current) return 0;
  return zbStepMotionFrame(m->current, &m->frame, 1.0f, clamp);
}

void MotionIdle(EnemyCrewMember* m) {
  const CrewMotionSpec& s = Spec(m);
  if (Enter(m, s.idle)) return;
  Step(m, 0);
  if (!m->second && s.fidget >= 0 && enemyHumanoidDraw() < kFidgetChance) {
    m->second = enemyCrewMotion(m, s.fidget);
    m->secondFrame = 0.0f;
    return;
  }
  if (m->second && zbStepMotionFrame(m->second, &m->secondFrame, 1.0f, 1)) {
    m->second = nullptr;
    m->secondFrame = 0.0f;
  }
}

void MotionRaise(EnemyCrewMember* m) {
  if (Enter(m, Spec(m).raise[Side(m)])) return;
  if (Step(m, 1)) m->member.flags |= kCrewWeaponReady;
}

// The turn motion of this frame's yaw change, none without a change.
void TurnMotion(EnemyCrewMember* m) {
  const CrewMotionSpec& s = Spec(m);
  const s32 diff = enemyLibAngleDiff(m->startYaw, m->angles[1]);
  ZbMotion* turn = nullptr;
  if (diff != 0) turn = enemyCrewMotion(m, diff < s.threshold ? s.turnBelow[Side(m)] : s.turnAbove[Side(m)]);
  if (!turn) {
    m->second = nullptr;
    m->secondFrame = 0.0f;
  } else if (turn != m->second) {
    m->second = turn;
    m->secondFrame = 0.0f;
  } else {
    zbStepMotionFrame(m->second, &m->secondFrame, 1.0f, 0);
  }
}

void MotionFire(EnemyCrewMember* m) {
  const CrewMotionSpec& s = Spec(m);
  if (Enter(m, s.fire[Side(m)])) {
    m->flash = static_cast<ZbMotion*>(enemyCommonEntry(s.flash));
    m->flashFrame = 0.0f;
    if (!m->sound && s.fireSound >= 0) m->sound = enemyPlaySoundAt(&m->task, &m->member.position, s.fireSound);
    return;
  }
  if (Step(m, 1) && !(m->member.flags & kCrewAttack)) m->requestedMotion = 3;
  if (m->flash && zbStepMotionFrame(m->flash, &m->flashFrame, 1.0f, 1)) m->flash = nullptr;
  // The yaw measured against the frame's start: the turn that the facing made this frame.
  TurnMotion(m);
}

void MotionLower(EnemyCrewMember* m) {
  if (Enter(m, Spec(m).lower[Side(m)])) return;
  if (Step(m, 1)) m->requestedMotion = 0;
}

// Kind 28 holds one stance throughout: it raises nothing and turns without a motion.
void Kind28Idle(EnemyCrewMember* m) {
  if (Enter(m, 25)) return;
  Step(m, 0);
}
void Kind28Raise(EnemyCrewMember* m) {
  if (Enter(m, 25)) {
    m->member.flags |= kCrewWeaponReady;
    return;
  }
  Step(m, 0);
}
void Kind28Fire(EnemyCrewMember* m) {
  if (Enter(m, 30)) {
    m->flash = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonFlashMotion3));
    m->flashFrame = 0.0f;
    return;
  }
  if (Step(m, 1) && !(m->member.flags & kCrewAttack)) m->requestedMotion = 3;
  if (m->flash && zbStepMotionFrame(m->flash, &m->flashFrame, 1.0f, 1)) m->flash = nullptr;
}
void Kind28Lower(EnemyCrewMember* m) {
  if (Enter(m, 25)) return;
  if (Step(m, 1)) m->requestedMotion = 0;
}

const EnemyCrewFn kHumanoidMotions[kCrewMotionStates] = {MotionIdle, MotionRaise, MotionFire, MotionLower};
const EnemyCrewFn kKind28Motions[kCrewMotionStates] = {Kind28Idle, Kind28Raise, Kind28Fire, Kind28Lower};

}  // namespace

const EnemyCrewFn* const enemyCrewMotionTables[4] = {kHumanoidMotions, kHumanoidMotions, kKind28Motions,
                                                     kHumanoidMotions};

void enemyCrewMotionStep(EnemyCrewMember* m) {
  if (m->member.flags & (kCrewEnded | kCrewNotShown)) return;
  if (m->requestedMotion != m->motionState) {
    m->motionState = m->requestedMotion;
    m->entered = 0;
    m->frame = m->secondFrame = 0.0f;
    m->second = nullptr;
  }
  if (m->motionTable && m->motionState >= 0 && m->motionState < kCrewMotionStates) m->motionTable[m->motionState](m);
  if (!m->model || !m->work || !m->current) return;
  if (m->second)
    zbMotionWorkOverlay(m->model, m->work, 0, m->current, m->frame, m->second, m->secondFrame);
  else
    zbMotionWorkCopyFrame(m->model, m->work, 0, m->current, static_cast<s32>(m->frame));
}

float enemyCrewAimFrame(s32 pitch) {
  const s32 p = static_cast<s32>(static_cast<u32>(pitch) & 0xFFFFu);
  if (p > 0x8000) {
    if (p <= 0xEE39) return 10.0f;
    return 10.0f - static_cast<float>(p - 0x10000 + 0x11C7) * 4.0f / 4551.0f;
  }
  if (p < 0x2000) return static_cast<float>(0x2000 - p) / 8192.0f * 6.0f;
  return 0.0f;
}

void enemyCrewAimPitch(EnemyCrewMember* m) {
  ZbMotion* aim = enemyCrewMotion(m, 2);
  if (!aim || (static_cast<u32>(m->angles[0]) & 0xFFFFu) == 0 || !m->model || !m->work) return;
  zbMotionWorkAdd(m->model, m->work, 0, m->work, 0.0f, aim, enemyCrewAimFrame(m->angles[0]));
}
