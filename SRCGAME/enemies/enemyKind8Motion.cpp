// The flying machine's motion controller: a base motion chosen by the motion state, an attack overlay
// that replaces it (hover volleys) or is laid over it (flying volleys), an additive motion, the attached
// part's own motions and the muzzle flash. The machine's states only write the requests and watch the
// states follow; this plays the motions and writes the follow-up requests.
#include <cstdlib>

#include "SRCGAME/enemies/enemyBrainB.h"
#include "SRCGAME/enemies/enemyKind8.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr float kBurstSpeedJump = 1.6666666f;
constexpr float kRestartOdds = 0.001f;

enum Play : u8 { kHold, kLoop, kOnce, kBackward };
struct MotionRow {
  s8 base;  // machine motion
  s8 part;  // part motion, -1 left as it is
  s8 add;   // additive motion, -1 none
  Play play;
  s8 next;  // the request at the end of a motion played once (or at the start, backward)
};
constexpr s32 kMotionStates = 13;
constexpr MotionRow kMotionRows[kMotionStates] = {
    {0, 0, -1, kHold, 0},    {1, 0, -1, kLoop, 1},  {1, 0, -1, kOnce, 1},      {3, 2, -1, kOnce, 1},
    {5, 1, -1, kOnce, 10},   {12, 0, -1, kOnce, 9}, {12, 0, -1, kBackward, 1}, {13, 0, -1, kOnce, 1},
    {14, 0, -1, kHold, 8},   {15, 0, 19, kLoop, 9}, {16, -1, -1, kLoop, 10},   {18, -1, -1, kLoop, 11},
    {20, -1, -1, kLoop, 12},
};

bool Playable(const ZbMotion* m) { return m && m->frameCount > 0; }
float LastFrame(const ZbMotion* m) { return static_cast<float>(m->frameCount) - 1.0f; }
// One step; a motion with nothing to play has ended.
bool Step(const ZbMotion* m, float* frame, float step, bool clamp) {
  return !Playable(m) || zbStepMotionFrame(m, frame, step, clamp ? 1 : 0) != 0;
}

void MotionState(EnemyFlyer* f) {
  const MotionRow& row = kMotionRows[f->motionState];
  if (!f->motionStarted) {
    f->motionStarted = 1;
    f->baseMotion = enemyKind8Motion(row.base);
    f->baseFrame = row.play == kBackward && Playable(f->baseMotion) ? LastFrame(f->baseMotion) : 0.0f;
    if (row.part >= 0) {
      f->partMotion = enemyKind8Part(row.part);
      f->partFrame = 0.0f;
    }
    if (row.add >= 0) {
      f->addMotion = enemyKind8Motion(row.add);
      f->addFrame = 0.0f;
    }
    return;
  }
  switch (row.play) {
    case kHold: Step(f->baseMotion, &f->baseFrame, 1.0f, true); break;
    case kLoop:
      Step(f->baseMotion, &f->baseFrame, 1.0f, false);
      if (f->motionState == 1 && static_cast<float>(std::rand() & 0x7FFF) / 32767.0f < kRestartOdds)
        f->motionRequest = 2;
      break;
    case kOnce:
      if (Step(f->baseMotion, &f->baseFrame, 1.0f, true)) f->motionRequest = static_cast<u8>(row.next);
      break;
    case kBackward:
      if (Step(f->baseMotion, &f->baseFrame, -1.0f, true)) f->motionRequest = static_cast<u8>(row.next);
      break;
  }
  // The part's own ends in the climb and the settle.
  if (f->motionState == 3 && f->partMotion == enemyKind8Part(2) && Playable(f->partMotion) &&
      f->partFrame >= LastFrame(f->partMotion)) {
    f->partMotion = enemyKind8Part(0);
    f->partFrame = 0.0f;
  }
  if (f->motionState == 4 && f->partMotion == enemyKind8Part(1) && Playable(f->partMotion) &&
      f->partFrame >= LastFrame(f->partMotion))
    f->partMotion = nullptr;
}

// The flash steps once; at its end it is dropped with the volley's sound.
void FlashStep(EnemyFlyer* f) {
  if (!f->flashMotion) return;
  if (Step(f->flashMotion, &f->flashFrame, 1.0f, true)) {
    f->flashMotion = nullptr;
    enemySoundDrop(f->sound);
  }
}

void Overlay(EnemyFlyer* f) {
  const u8 o = f->overlayState;
  const bool first = !f->overlayStarted;
  if (o < 14 || o > 19) return;
  f->overlayStarted = 1;
  // The motion each overlay plays: 14 to 16 as the base, 17 to 19 laid over it.
  static constexpr s8 kMotion[6] = {6, 7, 8, 9, 10, 11};
  ZbMotion* m = enemyKind8Motion(kMotion[o - 14]);
  const bool asBase = o <= 16;
  if (first) {
    if (asBase) {
      f->baseMotion = m;
      f->baseFrame = 0.0f;
    } else {
      f->overlayMotion = m;
      f->overlayFrame = 0.0f;
    }
    if (o == 16 || o == 19) f->flashMotion = nullptr;
    return;
  }
  ZbMotion*& motion = asBase ? f->baseMotion : f->overlayMotion;
  float& frame = asBase ? f->baseFrame : f->overlayFrame;
  switch (o) {
    case 14:
    case 17: Step(motion, &frame, 1.0f, true); break;
    case 15:
    case 18:
      Step(motion, &frame, 1.0f, false);
      FlashStep(f);
      break;
    case 16:
      if (Step(motion, &frame, 1.0f, true)) f->overlayState = 9;
      break;
    case 19:
      if (Step(motion, &frame, 1.0f, true)) {
        f->overlayState = 1;
        f->overlayMotion = nullptr;
      }
      break;
    default: break;
  }
}

}  // namespace

void enemyKind8MotionUpdate(EnemyFlyer* f) {
  if (f->member.flags & (kBrainBMemberFinished | kFlyerNotShown)) return;
  if (f->motionRequest != f->motionState) {
    f->motionStarted = 0;
    f->motionState = f->motionRequest;
    f->addMotion = nullptr;
  }
  if (f->overlayRequest != f->overlayState) {
    f->overlayStarted = 0;
    f->overlayState = f->overlayRequest;
  }
  if ((f->overlayState < 14 || f->overlayState > 16) && f->motionState < kMotionStates) MotionState(f);
  if (f->overlayState != 13) Overlay(f);

  if (f->mainTree && f->workMotion && f->baseMotion) {
    if (f->overlayMotion)
      zbMotionWorkOverlay(f->mainTree, f->workMotion, 0, f->baseMotion, f->baseFrame, f->overlayMotion,
                          f->overlayFrame);
    else
      zbMotionWorkCopyFrame(f->mainTree, f->workMotion, 0, f->baseMotion, static_cast<s32>(f->baseFrame));
  }
  if (f->addMotion) {
    if (f->mainTree && f->workMotion)
      zbMotionWorkAdd(f->mainTree, f->workMotion, 0, f->workMotion, 0.0f, f->addMotion, f->addFrame);
    Step(f->addMotion, &f->addFrame, 1.0f, false);
  }
  if (f->partMotion) {
    ZbMotion* burst = enemyKind8Part(2);
    if (f->partMotion != burst && burst && f->speed - f->lastSpeed > kBurstSpeedJump) {
      f->partMotion = burst;
      f->partFrame = 0.0f;
    }
    if (Step(f->partMotion, &f->partFrame, 1.0f, true)) {
      f->partMotion = enemyKind8Part(0);
      f->partFrame = 0.0f;
    }
  }
}
