// The patroller's motion controller: standing, walking and running blended by speed, the weapon-arm
// overlays of the volley with the firing flash, looking around, the knocks and their recoveries, being
// painted, and a lean by the record's pitch. One-shot motions move on to their next state by themselves.
#include <cmath>
#include <cstdlib>

#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKind17.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

// Weight of the old pose when a fade starts. With kBlendStep it runs 0.8, 0.6, 0.4, 0.2 over four
// updates and is gone on the fifth.
constexpr float kBlendStart = 0.8f;
constexpr float kBlendStep = 0.2f;
constexpr float kRunWeightPerSpeed = 0.36f;
constexpr float kRunBlendStep = 0.1f;
constexpr s32 kLagForRunMotion = 181;

ZbMotion* M(s32 n) { return enemyKind17Motion(n); }

// Nonzero means a clamped motion has reached its end. A missing motion reports that at once when
// clamped, so a one-shot state moves on instead of waiting forever; unclamped it reports 0.
s32 Step(const ZbMotion* motion, float* frame, bool clamp) {
  if (!motion) return clamp ? 1 : 0;
  return zbStepMotionFrame(motion, frame, 1.0f, clamp ? 1 : 0);
}

bool First(EnemyPatroller* e) { return e->subStep == 0; }

// The current pose goes into the second work and fades out over four frames.
void BlendIn(EnemyPatroller* e) {
  // This must run before the update rebuilds works[0], which still holds the pose of the previous
  // update.
  if (e->mainTree && e->works[0] && e->works[1]) zbMotionWorkCopyFrame(e->mainTree, e->works[1], 0, e->works[0], 0);
  e->motionB = e->works[1];
  e->frameB = 0.0f;
  e->blendWeight = e->blendTarget = kBlendStart;
}
bool Blending(EnemyPatroller* e) {
  // motionB also carries motion 8 in the walk and run mix, so only a match with works[1] means
  // that a fade is in progress.
  if (e->motionB != e->works[1] || !e->motionB) return false;
  e->blendWeight -= kBlendStep;
  // The tolerance catches the rounding remainder of the repeated subtraction.
  if (e->blendWeight < 1e-6f) {
    e->blendWeight = 0.0f;
    e->motionB = nullptr;
    return false;
  }
  // MovingBlend ramps from this value, so after a full fade its weight starts from about 0.2.
  e->blendTarget = e->blendWeight;
  return true;
}

void Main(EnemyPatroller* e, s32 motion) {
  e->motionA = M(motion);
  e->frameA = 0.0f;
}

// Both motions share runFrame, which keeps their strides in phase, and only motion 23 advances it.
// The weight of motion 8 follows speed by at most 0.1 an update: at speed 1.0 the target is 0.36,
// reached from zero as 0.1, 0.2, 0.3, 0.36. It is full from a speed of about 2.78.
void MovingBlend(EnemyPatroller* e) {
  e->motionA = M(23);
  e->motionB = M(8);
  e->frameA = e->frameB = e->runFrame;
  float target = e->record->speed * kRunWeightPerSpeed;
  if (target > 1.0f) target = 1.0f;
  if (target > e->blendTarget + kRunBlendStep)
    e->blendTarget += kRunBlendStep;
  else if (target < e->blendTarget - kRunBlendStep)
    e->blendTarget -= kRunBlendStep;
  else
    e->blendTarget = target;
  e->blendWeight = e->blendTarget;
  Step(M(23), &e->runFrame, false);
}

void Standing(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (First(e)) {
    BlendIn(e);
    Main(e, 16);
    return;
  }
  // The new motion holds its first frame until the fade is over.
  if (!Blending(e)) Step(e->motionA, &e->frameA, false);
  const float dx = r->position.x - e->lastPosition.x, dz = r->position.z - e->lastPosition.z;
  if (dx * dz != 0.0f || r->angles[1] != e->savedYaw) e->motionState = 1;
}

void Moving(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (First(e)) {
    BlendIn(e);
    e->motionA = M(23);
    Step(e->motionA, &e->runFrame, false);
    e->frameA = e->runFrame;
    e->blendTarget = 0.0f;
    return;
  }
  // Turning on the spot changes the yaw and so keeps this state alive at zero speed.
  if (r->speed == 0.0f && r->angles[1] == e->savedYaw) {
    e->motionState = 0;
    return;
  }
  if (Blending(e)) return;
  MovingBlend(e);
}

void Resting(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (First(e)) {
    Main(e, 9);
    return;
  }
  // Motion 9 advances only while the position changes; the first update without movement leads to
  // Stop.
  if (r->position.x != e->lastPosition.x || r->position.z != e->lastPosition.z) {
    Step(M(9), &e->runFrame, false);
    e->frameA = e->runFrame;
  } else {
    e->motionState = 3;
  }
}

void Stop(EnemyPatroller* e) {
  if (First(e)) {
    BlendIn(e);
    Main(e, 22);
    // This writes to the shared record, so entering the state also halts the speed other code
    // reads.
    e->record->speed = 0.0f;
    return;
  }
  if (!Blending(e)) Step(e->motionA, &e->frameA, false);
}

void Nothing(EnemyPatroller*) {}

// The arm overlays by side: raise, fire, lower.
s32 Overlay(const EnemyPatroller* e, s32 sideOne, s32 sideZero) { return e->side ? sideOne : sideZero; }

// Legs under the arm overlays: the speed mix while moving, otherwise a single looping motion.
void Body(EnemyPatroller* e, bool firing) {
  EnemyRecord* r = e->record;
  if (r->speed != 0.0f) {
    MovingBlend(e);
    return;
  }
  e->motionB = nullptr;
  s32 motion = 16;
  // The 16-bit casts wrap the difference across the full turn: chaseYaw 100 against yaw 65436
  // gives 200, which exceeds 181 (about one degree) and selects motion 23.
  if (firing && static_cast<s16>(static_cast<u16>(e->chaseYaw - r->angles[1])) > kLagForRunMotion) motion = 23;
  // Restarting only on a change lets the loop run on between updates.
  if (e->motionA != M(motion)) Main(e, motion);
  Step(e->motionA, &e->frameA, false);
}

// Holds the last overlay frame once it is reached; the state has no successor of its own, so other
// code must set the next one.
void Raise(EnemyPatroller* e) {
  if (First(e)) {
    e->overlayMotion = M(Overlay(e, 10, 13));
    // Starts one frame early because the Step below already runs in this same update.
    e->overlayFrame = -1.0f;
  }
  Body(e, false);
  Step(e->overlayMotion, &e->overlayFrame, true);
}

void Fire(EnemyPatroller* e) {
  if (First(e)) {
    e->overlayMotion = M(Overlay(e, 11, 14));
    e->overlayFrame = -1.0f;
    e->effect = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonFlashMotion1));
    e->effectFrame = -1.0f;
  }
  Body(e, true);
  Step(e->overlayMotion, &e->overlayFrame, true);
  // The flash plays once per entry into the state and is dropped at its end, while the arm overlay
  // stays on its last frame.
  if (e->effect && Step(e->effect, &e->effectFrame, true)) e->effect = nullptr;
}

void Lower(EnemyPatroller* e) {
  if (First(e)) {
    e->overlayMotion = M(Overlay(e, 12, 15));
    e->overlayFrame = -1.0f;
  }
  Body(e, false);
  if (Step(e->overlayMotion, &e->overlayFrame, true)) e->motionState = 1;
}

// Shows frame 0 on entry, steps from the next update on, and hands over to next at the end. A weak
// forward knock, for example, plays motion 20, then state 13 plays motion 6, then state 0 stands.
void Once(EnemyPatroller* e, s32 motion, s32 next) {
  if (First(e)) {
    Main(e, motion);
    return;
  }
  if (Step(e->motionA, &e->frameA, true)) e->motionState = next;
}

void Stare(EnemyPatroller* e) { Once(e, 3, 9); }
void LookAround(EnemyPatroller* e) {
  if (First(e)) {
    Main(e, 16);
    return;
  }
  if (!Step(e->motionA, &e->frameA, true)) return;
  // About one pass in ten goes to state 10, which returns here when its motion ends; otherwise the
  // motion starts again.
  if (static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f) < 0.1f)
    e->motionState = 10;
  else
    e->frameA = 0.0f;
}
void Stare2(EnemyPatroller* e) { Once(e, 17, 9); }
void KnockForwardWeak(EnemyPatroller* e) { Once(e, 20, 13); }
void KnockForwardStrong(EnemyPatroller* e) { Once(e, 21, 13); }
void RecoverForward(EnemyPatroller* e) { Once(e, 6, 0); }
void KnockBackWeak(EnemyPatroller* e) { Once(e, 18, 16); }
void KnockBackStrong(EnemyPatroller* e) { Once(e, 19, 16); }
void RecoverBack(EnemyPatroller* e) { Once(e, 5, 0); }
void Painted(EnemyPatroller* e) {
  if (First(e)) {
    Main(e, 3);
    return;
  }
  Step(e->motionA, &e->frameA, false);
}

}  // namespace

// Indexed by motionState. The handlers set their successors as plain numbers, so reordering
// entries means changing those numbers too.
const EnemyPatrollerMotionState enemyPatrollerMotionStates[kPatrollerMotionStates] = {
    Standing,
    Moving,
    Resting,
    Stop,
    Nothing,
    Raise,
    Fire,
    Lower,
    Stare,
    LookAround,
    Stare2,
    KnockForwardWeak,
    KnockForwardStrong,
    RecoverForward,
    KnockBackWeak,
    KnockBackStrong,
    RecoverBack,
    Painted,
};

// Runs the state's handler, which only picks motions, frames and weights, then builds the pose in
// works[0] from them. A state set by a handler takes effect on the next update, and setting the
// current state again does not restart it.
void enemyPatrollerMotionUpdate(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (r->flags & (kEnemyFinished | kEnemyHidden)) return;
  if (e->motionState != e->lastMotionState) {
    e->subStep = 0;
    e->lastMotionState = e->motionState;
    e->overlayFrame = e->frameB = 0.0f;
    e->motionB = nullptr;
    e->overlayMotion = nullptr;
    e->effect = nullptr;
  }
  if (e->motionState >= 0 && e->motionState < kPatrollerMotionStates) enemyPatrollerMotionStates[e->motionState](e);
  ++e->subStep;
  if (e->mainTree && e->works[0] && e->motionA) {
    if (e->motionB)
      zbMotionWorkBlend(e->mainTree, e->works[0], 0, e->motionA, e->motionB, e->frameA, e->frameB, e->blendWeight);
    else
      zbMotionWorkCopyFrame(e->mainTree, e->works[0], 0, e->motionA, static_cast<s32>(e->frameA));
    // The overlay reads and writes works[0], so the base pose has to be there first.
    if (e->overlayMotion)
      zbMotionWorkOverlay(e->mainTree, e->works[0], 0, e->works[0], 0.0f, e->overlayMotion,
                          e->overlayFrame < 0.0f ? 0.0f : e->overlayFrame);
  }
  // Stored last, so that the handlers compare against the previous update.
  e->lastPosition = r->position;
  e->savedYaw = r->angles[1];
}

// Small pitches of either sign lie near frame 6. Positive ones fall to 0 at 0x2000: 0x1000 gives
// 3. Negative ones rise to 10 at -4551: -2275 gives about 8. Exactly level returns 0, but
// enemyPatrollerLean skips that case.
float enemyPatrollerLeanFrame(s32 pitch) {
  const s32 p = static_cast<s32>(static_cast<u32>(pitch) & 0xFFFFu);
  if (p == 0) return 0.0f;
  if (p < 0x2000) return static_cast<float>(0x2000 - p) * 0.00012207031f * 6.0f;
  if (p <= 0x8000) return 0.0f;
  const s32 a = p - 0x10000;
  if (a <= -4551) return 10.0f;
  return 10.0f - static_cast<float>(a + 4551) * 4.0f * 0.00021973193f;
}

// Adds onto the finished pose in works[0], so it belongs after enemyPatrollerMotionUpdate and once
// per update; a second call would add the lean again.
void enemyPatrollerLean(EnemyPatroller* e) {
  EnemyRecord* r = e->record;
  if (r->flags & (kEnemyFinished | kEnemyHidden)) return;
  if ((static_cast<u32>(r->angles[0]) & 0xFFFFu) == 0) return;
  ZbMotion* lean = M(2);
  if (!e->mainTree || !e->works[0] || !lean) return;
  zbMotionWorkAdd(e->mainTree, e->works[0], 0, e->works[0], 0.0f, lean, enemyPatrollerLeanFrame(r->angles[0]));
}
