/*
 * Launches the skater, flies it frame by frame and hands it on when it meets ground, a wall, a
 * rail or a hit. charaTakeOff picks a feature word by class, and charaTakeOffApply runs the steps
 * that word selects and installs charaModeAir as the mode function. From then on charaModeAir
 * classifies the surroundings, lets a pit or a hit reaction end the frame early, and otherwise
 * calls one handler from charaAirClasses. Free flight runs charaAirStep, which sets speeds, phase
 * and heading without writing the position, and then charaProbeStepB. The phases, the peak height
 * and the take-off height in the record link these frames and decide how charaLand ends the
 * flight.
 */
#include "SRCGAME/characters/charaAir.h"

#include <cmath>
#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaGrind.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaKnock.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/flow.h"

namespace {

// Byte offsets of CharaParams the take-off and the air mode read.
constexpr s32 kParamJumpHeight = 192;
constexpr s32 kParamJumpFrames = 196;
constexpr s32 kParamTakeOffFactor = 200;
constexpr s32 kParamTakeOffCap = 208;
constexpr s32 kParamFallFactor = 216;
constexpr s32 kParamRiseFraction = 220;
constexpr s32 kParamRiseLimit = 224;
constexpr s32 kParamTerminalSpeed = 228;
constexpr s32 kParamAirAccel = 232;
constexpr s32 kParamAirBrake = 236;
constexpr s32 kParamTumbleDrop = 244;  // 17: below the peak a free fall tumbles
constexpr s32 kParamLaunchMinimum = 252;
constexpr s32 kParamSpeedJump = 268;
constexpr s32 kParamSteerDead = 272;
constexpr s32 kParamSteerStep = 276;
constexpr s32 kParamSteerRange = 280;

// Byte offsets of SkaterMoveParams.
constexpr s32 kMoveSlopeLimit = 116;
// Each nudge offset is the first of three consecutive words that Nudge reads: the largest step and
// the range as integers, then the scale as a float. That is why the offsets lie 12 bytes apart.
constexpr s32 kMoveNudgeA = 68;
constexpr s32 kMoveNudgeB = 80;
constexpr s32 kMoveNudgeC = 92;
constexpr s32 kMoveBumpFactor = 200;
constexpr s32 kMoveReboundFactor = 204;

constexpr float kDeepDrop = 56.0f;
constexpr s32 kDropPhaseFrames = 18;
constexpr float kFastJump = 1.8518518f;
constexpr float kEdgePush = 3.0f;
constexpr float kRailPush = 5.0f;
constexpr float kBoostStick = 0.2f;
constexpr float kSteerStick = 0.5f;
constexpr s32 kMinimumFrames = 2;

constexpr s32 kActionTumble = 74;
constexpr s32 kActionDeep = 76;
constexpr s32 kActionStagger = 92;
constexpr s32 kActionOtherFall = 63;

enum TutorialCode : s32 {
  kTutorialJump = 5,
  kTutorialFastJump = 6,
  kTutorialLanding = 7,
  kTutorialNoBrake = 10,
  kTutorialTrickNoBrake = 11,
  kTutorialTargeted = 13,
  kTutorialFlick = 15,
};

// On these grounds Jump does not use the speed jump, whatever the speed, and a locked launch that
// lands on one turns its fall speed into travel speed.
const s32 kRampGrounds[] = {10, 9, -1};

float Absf(float v) { return v < 0.0f ? -v : v; }
s32 Abs(s32 v) { return v < 0 ? -v : v; }
s32 Triangle(s32 k) { return k * (k + 1) / 2; }
// The frame keeps a single mode code, so a later call replaces an earlier one. A flick jump ends
// with 15 in place of 5 or 6, and the brake step of the same take-off can replace that again.
void Tutorial(CharaRecord* chara, s32 code) { chara->tutorialEvent[kTutorialMode] = code; }
float JumpHeight(const CharaRecord* chara) { return chara->params->f(kParamJumpHeight); }
s32 JumpFrames(const CharaRecord* chara) { return chara->params->i(kParamJumpFrames); }
float RiseFraction(const CharaRecord* chara) { return chara->params->f(kParamRiseFraction); }
// Both frame counts truncate, so together they can fall short of the whole: 41 frames at a
// fraction of 0.5 give 20 rising and 20 falling.
s32 RiseFrames(const CharaRecord* chara) { return static_cast<s32>(JumpFrames(chara) * RiseFraction(chara)); }
s32 FallFrames(const CharaRecord* chara) {
  return static_cast<s32>(static_cast<float>(JumpFrames(chara)) * (1.0f - RiseFraction(chara)));
}

// A launch divides by its motion's frame count; a motion of fewer than 2 frames counts as 2.
s32 LaunchFrames(const CharaRecord* chara, s32 action) {
  const s32 n = charaActionFrames(chara, action);
  // The callers also halve this count as integers. A count of 1 would halve to 0 and leave the arc
  // without a divisor, while 2 still gives 1.
  return n < kMinimumFrames ? kMinimumFrames : n;
}

// The slope agrees with the travel when it rises ahead while moving forward, or falls while moving back;
// the grounds of kind B reverse the test.
bool SlopeAgrees(const CharaRecord* chara) {
  bool agree = (chara->slopeAngle > 0 && chara->speed > 0.0f) || (chara->slopeAngle <= 0 && chara->speed < 0.0f);
  // At a standstill neither direction matches, so the reversal makes kind B ground agree and
  // charaTiltReset then takes the whole slope angle as tilt.
  if (chara->groundKindB) agree = !agree;
  return agree;
}

// The normal jump's action from the current action, by grind family or by speed.
s32 PlainJumpAction(const CharaRecord* chara) {
  // Six grind actions have their own jump and ignore speed. The rest go by absolute speed, so
  // moving back at 1.0 gives 65 just as moving forward does.
  switch (chara->action) {
    case 22: return 23;
    case 26: return 27;
    case 30: return 31;
    case 34: return 35;
    case 38: return 39;
    case 42: return 43;
    default: break;
  }
  const float speed = Absf(chara->speed);
  if (speed > 1.3888888f) return 62;
  if (speed > 0.9259259f) return 65;
  if (speed > 0.0f) return 68;
  return 71;
}

s32 FlickJumpAction(const CharaRecord* chara) {
  switch (chara->action) {
    case 22: return 24;
    case 26: return 28;
    case 30: return 32;
    case 34: return 36;
    case 38: return 40;
    case 42: return 44;
    default: return 17;
  }
}

// Builds a launch with a locked heading: the vertical speed comes from travel along the tilted
// ground, and the horizontal speed from the distance to the kept plane. It must read angleX,
// angleZ and the old speed before the later take-off steps clear or replace them.
void TargetedLaunch(CharaRecord* chara) {
  chara->cameraRequest = 5;
  chara->jumpLock = 1;
  Vector3 up;
  {
    ScopedMatrix level(true);
    rotateMatrixX(chara->angleX);
    rotateMatrixZ(chara->angleZ);
    rotateMatrixY(chara->heading + 0x8000);
    calcVectorXYZ(&up, 0.0f, 0.0f, -chara->speed);
  }
  float vertical = up.y;
  if (vertical < chara->params->f(kParamLaunchMinimum)) vertical = chara->params->f(kParamLaunchMinimum);
  chara->jumpVerticalSpeed = vertical;
  chara->action = charaPickJumpB(chara);
  const s32 n = LaunchFrames(chara, chara->action);
  // Rise and fall use the same step, so the speed reaches zero halfway through the motion. A
  // vertical speed of 3 over 30 frames gives 3 / 15 = 0.2 a frame.
  chara->jumpRiseStep = chara->jumpGravity = vertical / static_cast<float>(n / 2);

  // The target plane is the ground's, kept by the classification: its plane point and normal.
  PlaneRecord plane;
  // The surface words are declared as integers but hold the bits of floats. Copying the bytes
  // keeps the values, where an assignment would convert them as numbers.
  std::memcpy(&plane.point, &chara->surfaceData[0], sizeof plane.point);
  std::memcpy(&plane.normal, &chara->surfaceData[3], sizeof plane.normal);
  Point3 foot = chara->position;
  calcPlanePointDistance(&chara->position, &plane, &foot);
  const float wx = foot.x - chara->position.x, wz = foot.z - chara->position.z;
  const s32 toward = calcAngle2D(-wx, -wz);
  const s32 axis = charaNormalAngle(&plane.normal);
  const s32 left = axis + 0x4000, right = axis - 0x4000;
  // Of the two headings a quarter turn to either side of the plane's normal, this takes the left
  // one when it is within 90 degrees of the direction computed from the foot point, else the right
  // one.
  chara->jumpHeading = Abs(calcAngleDiff(toward, left)) < 0x4000 ? left : right;
  chara->speed = std::sqrt(wx * wx + wz * wz);
  const s32 back = axis + 0x8000;
  const s32 d = calcAngleDiff(back, chara->heading);
  chara->lockTargetHeading = back - d / 2;
  // The rate is spread over the motion with integer division. With d = 8192 and n = 32 the target
  // is offset by 4096 and the rate is 512 a frame, enough to cover that offset in 8 frames.
  chara->lockTurnRate = Abs(2 * d) / n;
  chara->tilt = 0;
  chara->trickWord = 1;
  charaVoicePick01(chara);
  chara->jumpPhase = kJumpRising;
  Tutorial(chara, kTutorialTargeted);
}

// Chooses between the plain jump, whose arc comes from the parameters, and the speed jump, whose
// arc is fitted to the length of the picked motion. The speed jump needs its feature bit, a speed
// above the limit and ground outside kRampGrounds.
void Jump(CharaRecord* chara, u32 f) {
  Tutorial(chara, chara->speed > kFastJump ? kTutorialFastJump : kTutorialJump);
  const bool flick = charaStickFlickBack(chara) != 0;
  const bool normal = Absf(chara->speed) <= chara->params->f(kParamSpeedJump) || !(f & kTakeOffSpeedJump) ||
                      charaIdInList(chara->groundObjectId, kRampGrounds);
  if (normal) {
    const bool edge = (f & kTakeOffEdge) != 0;
    if (!flick) {
      if (!edge) chara->jumpAction = PlainJumpAction(chara);
    } else {
      charaTrick180(chara);
      chara->flickWord = 1;
      if (!edge) chara->jumpAction = FlickJumpAction(chara);
    }
    if (edge) {
      chara->action = chara->edgeSide ? (flick ? 49 : 48) : (flick ? 54 : 53);
      // For an edge jump jumpAction differs from the action being played. Unless a trick is set,
      // charaAirStep passes this 74 through charaFallAction at the top of the arc, which gives 63.
      chara->jumpAction = kActionTumble;
    } else {
      chara->action = chara->jumpAction;
    }
    charaVoicePick789(chara);
    charaSetJumpArc(chara, JumpHeight(chara), RiseFrames(chara), FallFrames(chara));
  } else {
    if (flick) {
      chara->flickWord = 1;
      chara->jumpAction = charaPickJumpC(chara);
    } else {
      chara->jumpAction = charaPickJumpA(chara);
    }
    const s32 n = LaunchFrames(chara, chara->jumpAction);
    charaSetJumpArc(chara, JumpHeight(chara), n / 2, n / 2);
    chara->trickWord = 1;
    chara->cameraRequest = 6;
    chara->action = chara->jumpAction;
    // The picked motion has to be copied to action before jumpAction is overwritten with 62.
    chara->jumpAction = 62;
    // Rescales the speed so that the jump covers the same distance although the motion has another
    // length. With 40 parameter frames, a motion of 50 and a speed of 2, the speed becomes 1.6,
    // and both products are 80.
    chara->speed = static_cast<float>(JumpFrames(chara)) / static_cast<float>(n) * chara->speed;
    charaVoicePick01(chara);
  }
  chara->jumpButtonHeld = 1;
  chara->jumpPhase = kJumpRising;
  if (chara->flickWord) Tutorial(chara, kTutorialFlick);
}

// A nudge: the stick's angle from the heading, scaled, turns the heading back by at most the step while
// it lies within the range. Only turns of the given sign when one is given.
void Nudge(CharaRecord* chara, s32 offset, s32 sign) {
  if (chara->stickHistory[0] <= kSteerStick) return;
  const SkaterMoveParams* mp = chara->moveParams;
  const s32 step = mp->i(offset), range = mp->i(offset + 4);
  // With a relative angle of 4096 and a scale of 0.5, r is 2048. If that is inside the range and
  // the step is 1000, the heading changes by -1000. At or beyond the range nothing turns at all.
  const s32 r = static_cast<s32>(static_cast<float>(charaStickRelativeAngle(chara)) * mp->f(offset + 8));
  if (Abs(r) >= range) return;
  s32 turn = -r;
  if (turn > step) turn = step;
  if (turn < -step) turn = -step;
  if ((sign > 0 && turn < 0) || (sign < 0 && turn > 0)) return;
  chara->heading += turn;
}

// Raises a slow speed toward the air acceleration while the stick is pushed.
void AirPush(CharaRecord* chara) {
  const float accel = chara->params->f(kParamAirAccel);
  if (chara->speed < accel && chara->stickHistory[0] > kBoostStick) {
    // From standstill one call reaches the limit, but backward speed takes several. With an
    // acceleration of 0.5, -0.7 goes to -0.2, then 0.3, then 0.5.
    chara->speed += accel;
    if (chara->speed > accel) chara->speed = accel;
  }
}

// A launch toward a target ends when the skater meets something on the way.
void EndLock(CharaRecord* chara) {
  if (!chara->jumpLock) return;
  chara->angleX = chara->angleZ = 0;
  chara->jumpLock = 0;
  chara->speed = 0.0f;
}

// Restarts the fall with a downward speed instead of from zero: the arc is set as for a jump and
// its launch speed is then negated. An arc starting at 4 therefore tumbles at -4, and the fall
// gravity set by the same call takes over from there.
void Tumble(CharaRecord* chara) {
  chara->jumpPhase = kJumpTumbling;
  chara->jumpPhaseFrames = 0;
  chara->action = kActionTumble;
  charaSetJumpArc(chara, JumpHeight(chara), RiseFrames(chara), FallFrames(chara));
  chara->jumpVerticalSpeed = -chara->jumpVerticalSpeed;
}

// A bump leaves the jump phase and the vertical speed alone and plays its action as an overlay, so
// the flight goes on afterwards. After a locked launch EndLock has already zeroed the speed, and
// the factor has no effect.
void Bump(CharaRecord* chara, s32 action) {
  EndLock(chara);
  chara->speed *= chara->moveParams->f(kMoveBumpFactor);
  charaVoicePick56b(chara);
  charaEffectNear53(chara);
  charaComboReset(chara);
  charaOverlayAction(chara, action);
  charaProbeStepB(chara);
  charaVibrate11(chara);
}

// Unlike Bump, this breaks off the arc: vertical speed drops to zero and the falling phase starts
// at once, even if the skater was still rising. The sign of the factor decides whether travel
// reverses.
void Rebound(CharaRecord* chara, float factor) {
  EndLock(chara);
  chara->speed *= factor;
  charaVoicePick56b(chara);
  charaEffectNear53(chara);
  charaComboReset(chara);
  chara->action = kActionStagger;
  chara->actionHold = 1;
  chara->jumpVerticalSpeed = 0.0f;
  chara->jumpPhaseFrames = 0;
  chara->jumpPhase = kJumpFalling;
  charaProbeStepB(chara);
  charaVibrate11(chara);
}

void Bounce(CharaRecord* chara, void (*bounce)(CharaRecord*)) {
  EndLock(chara);
  charaVoicePick56b(chara);
  charaEffectNear54(chara);
  bounce(chara);
}

void Knock(CharaRecord* chara, bool hard, void (*knock)(CharaRecord*)) {
  charaVoicePick56(chara);
  if (hard) {
    charaEffectNear54(chara);
  } else {
    charaEffectNear53(chara);
  }
  knock(chara);
}

// The demo's heading correction: after its frames the camera and the skater turn by its angle.
void DemoTurn(CharaRecord* chara) {
  AttractHeadingCorrection& turn = attractHeadingCorrection;
  // The countdown drops once per call, and charaTakeOff is the only caller, so this step counts
  // take-offs and not frames. The turn is applied once, on the call that brings the count to 0.
  if (turn.frames <= 0 || --turn.frames != 0) return;
  // Converts degrees to the 65536-step circle used by the headings, so 90 becomes 16384.
  const s32 angle = static_cast<s32>(turn.angle * 65536.0f / 360.0f);
  if (chara->cameraTask) {
    CameraTask* camera = reinterpret_cast<CameraTask*>(chara->cameraTask);
    camera->heading += static_cast<float>(angle);
    camera->cameraHeading += angle;
  }
  chara->heading += angle;
}

}  // namespace

// Indexed by take-off class. Each word is a set of kTakeOff bits that charaTakeOffApply tests one
// by one, so a class differs from another only in its bits.
const u16 charaTakeOffFeatures[kTakeOffClasses] = {0x4C71, 0x6CB1, 0x5C31, 0x4808, 0x0402,
                                                   0x0482, 0x0402, 0x0484, 0x0704};

// Gives the falling action that follows a rising one at the top of the arc. The plain grind jumps
// 23, 27, 31, 35, 39 and 43 are not listed and fall with 63, while the flick ones each have their
// own.
s32 charaFallAction(s32 jumpAction) {
  switch (jumpAction) {
    case 17: return 18;
    case 24: return 25;
    case 28: return 29;
    case 32: return 33;
    case 36: return 37;
    case 40: return 41;
    case 44: return 45;
    case 49: return 50;
    case 54: return 55;
    case 65: return 66;
    case 68: return 69;
    case 71: return 72;
    default: return kActionOtherFall;
  }
}

// Indexed by the contact code. The empty first entry means code 0 has no reaction, so charaModeAir
// must test the pointer before calling.
const CharaReactionTable charaAirReactions = {
    nullptr,          charaReactComputerB, charaReactHitB,   charaReactHitB,   charaReactHitB,  charaReactCode5B,
    charaReactCode6B, charaReactCode7B,    charaReactCode8B, charaReactCode9B, charaReactPushB,
};

// Indexed by the class from charaClassRail, so the order is fixed: 0 and 1 fly on, 2 to 7 bump or
// bounce, 8 to 11 land, 12 to 17 knock down, 18 is the wall ride and 19 the grind.
const CharaClassTable charaAirClasses = {
    airClassFree,       airClassFreeUnlock,   airClassBump93,    airClassBump94,    airClassRebound,
    airClassBounceBack, airClassDeflect,      airClassBounceAny, airClassLand,      airClassLand,
    airClassLand,       airClassLand,         airClassKnock,     airClassKnockHard, airClassKnock,
    airClassKnockAny,   airClassKnockAnyHard, airClassKnockAny,  airClassWallRide,  airClassGrind,
};

void charaTakeOff(CharaRecord* chara, s32 klass) {
  // The demo turn comes first because the launch steps work from the heading.
  if (charaHooks().demoPlayWord() != 0) DemoTurn(chara);
  chara->modeNumber = kModeAir;
  if (!ZT_CHECK_TEXT(klass >= 0 && klass < kTakeOffClasses, "take-off class 0..8")) klass = 0;
  charaTakeOffApply(chara, charaTakeOffFeatures[klass]);
  charaHistoryFill(chara);
}

void charaTakeOffApply(CharaRecord* chara, u32 f) {
  chara->peakHeight = chara->position.y;
  // These words are cleared before any step runs, since the launches below set some of them again
  // and later steps read the results.
  chara->cameraRequest = chara->trickWord = chara->jumpButtonHeld = chara->jumpPhaseFrames = 0;
  chara->edgeWord = chara->brakeWord = chara->jumpLock = chara->flickWord = 0;

  // The order of the steps matters. Jump compares the speed before the boost changes it, the
  // targeted launch reads the ground angles before the tilt step clears them, and the stop step
  // overrides the speed left by everything above it.
  if (f & kTakeOffTargeted) TargetedLaunch(chara);
  if (f & kTakeOffJump) Jump(chara, f);
  if (f & kTakeOffDrop) {
    charaSetFallArc(chara, FallFrames(chara));
    chara->jumpPhaseFrames = kDropPhaseFrames;
    chara->jumpPhase = kJumpDropping;
    chara->jumpAction = chara->action = kActionTumble;
    if (f & kTakeOffEdge) chara->action = chara->edgeSide ? 47 : 52;
  }
  if (f & kTakeOffStagger) {
    chara->jumpAction = kActionTumble;
    chara->jumpPhase = kJumpFalling;
    charaSetFallArc(chara, FallFrames(chara));
    chara->action = kActionStagger;
    chara->actionHold = 1;
  }
  if (f & kTakeOffEdge) {
    chara->edgePoint = {chara->position.x, chara->position.y, chara->position.z};
    std::memcpy(&chara->edgeNormal, &chara->nearAxisData[3], sizeof chara->edgeNormal);
    chara->edgeWord = 1;
    chara->groundPush.x += chara->edgeSide ? -kEdgePush : kEdgePush;
  }
  if (f & kTakeOffBrake) {
    const s32 limit = chara->moveParams->i(kMoveSlopeLimit);
    // Only travel whose sign matches a slope beyond the limit sets the brake word. At zero speed
    // neither side holds, so the tutorial code is written instead.
    if ((chara->speed < 0.0f && chara->slopeAngle < -limit) || (chara->speed > 0.0f && chara->slopeAngle > limit)) {
      chara->brakeWord = 1;
    } else {
      Tutorial(chara, chara->trickWord ? kTutorialTrickNoBrake : kTutorialNoBrake);
    }
  }
  if (f & kTakeOffRailPush) chara->groundPush.x += chara->mirrorSide ? kRailPush : -kRailPush;
  if (f & kTakeOffTilt) charaTiltReset(chara);
  if (f & kTakeOffBoost) charaTakeOffBoost(chara);
  if (f & kTakeOffNudgeA) charaTakeOffNudgeA(chara);
  if (f & kTakeOffBrake) charaTakeOffNudgeB(chara);
  if (f & kTakeOffNudgeC) charaTakeOffNudgeC(chara);
  if (f & kTakeOffStop) chara->speed = 0.0f;
  if (f & kTakeOffRoute) charaRouteStepJump(chara);
  if (f & kTakeOffLateral) charaLateralToPush(chara);
  chara->takeOffGroundY = chara->position.y;
  // Called with the launch speed not yet reduced, because charaAirStep first runs on a later
  // frame. The sums in charaSetJumpArc count on that full first value.
  charaProbeStepB(chara);
  chara->modeFn = charaModeAir;
}

void charaSetJumpArc(CharaRecord* chara, float height, s32 n, s32 m) {
  // The speeds n, n-1, ... 1 times the step add up to the triangle number, so dividing the height
  // by it makes the rise end exactly at the height. For a height of 10 and n = 4 the step is 1,
  // the launch speed 4, and 4+3+2+1 = 10. The fall uses m the same way. Both counts must be at
  // least 1, or the divisor is 0.
  chara->jumpRiseStep = height / static_cast<float>(Triangle(n));
  chara->jumpVerticalSpeed = chara->jumpRiseStep * static_cast<float>(n);
  chara->jumpGravity = height / static_cast<float>(Triangle(m));
}

void charaSetFallArc(CharaRecord* chara, s32 m) {
  chara->jumpVerticalSpeed = 0.0f;
  chara->jumpGravity = JumpHeight(chara) / static_cast<float>(Triangle(m));
}

void charaTiltReset(CharaRecord* chara) {
  chara->angleX = chara->angleZ = 0;
  chara->tilt = SlopeAgrees(chara) ? chara->slopeAngle : 0;
}

void charaTakeOffBoost(CharaRecord* chara) {
  // The cap limits both directions: a speed of -2 with a factor of 1.2 and a cap of 2 becomes -2.4
  // and then -2. The push follows the cap and helps only a slow skater.
  const float cap = chara->params->f(kParamTakeOffCap);
  chara->speed *= chara->params->f(kParamTakeOffFactor);
  if (chara->speed > cap) chara->speed = cap;
  if (chara->speed < -cap) chara->speed = -cap;
  AirPush(chara);
}

void charaTakeOffNudgeA(CharaRecord* chara) { Nudge(chara, kMoveNudgeA, 0); }
void charaTakeOffNudgeB(CharaRecord* chara) { Nudge(chara, kMoveNudgeB, 0); }
// At an edge the heading may change only one way: upward in value when edgeSide is set, downward
// when it is not.
void charaTakeOffNudgeC(CharaRecord* chara) { Nudge(chara, kMoveNudgeC, chara->edgeSide ? 1 : -1); }

void charaModeAir(CharaRecord* chara) {
  const s32 klass = charaClassRail(chara);
  // The class is stored before any handler runs because the handlers receive only the record, and
  // airClassLand reads it back from there.
  chara->modeClass = klass;
  if (chara->zoneHit) {
    charaPitFall(chara);
    return;
  }
  TaskRecord* ctrl = charaController(chara);
  // The hold can only be lost here, never regained in flight, so pressing jump again does not
  // restore the longer rise.
  if (chara->jumpButtonHeld && !inputHeld(ctrl, kButtonJump)) chara->jumpButtonHeld = 0;
  s32 direction = 0;
  float strength = 0.0f;
  const s32 code = charaContact(chara, &direction, &strength, 2);
  // A reaction that returns nonzero has taken over the frame. If it returns zero, the spray button
  // and the class handler still get their turn.
  if (code >= 0 && code < kCharaContactCodes && charaAirReactions[code] &&
      charaAirReactions[code](chara, direction, strength))
    return;
  charaSprayPress(chara);
  if (klass >= 0 && klass < kCharaClasses && charaAirClasses[klass]) charaAirClasses[klass](chara);
}

void charaAirStep(CharaRecord* chara) {
  const CharaParams* p = chara->params;
  // A reference, so the speed that Tumble writes into the record is also the one the terminal
  // limit below works on. The height is a copy from before this frame's movement.
  float& vs = chara->jumpVerticalSpeed;
  const float y = chara->position.y;
  switch (chara->jumpPhase) {
    case kJumpRising:
      ++chara->jumpPhaseFrames;
      // Releasing jump early cuts the rise, but not before the limit. With a limit of 6, frames 1
      // to 5 still rise and from frame 6 a released button sets the speed to zero. A trick rises
      // in full either way.
      if (chara->jumpButtonHeld || chara->trickWord || chara->jumpPhaseFrames < p->i(kParamRiseLimit)) {
        vs -= chara->jumpRiseStep;
      } else {
        vs = 0.0f;
      }
      if (charaHoldCount(chara) > 0 && chara->jumpPhaseFrames > p->i(kParamHoldLimit)) vs = 0.0f;
      if (vs <= 0.0f) {
        chara->jumpPhase = kJumpFalling;
        if (!chara->trickWord) {
          chara->jumpAction = charaFallAction(chara->jumpAction);
          chara->action = chara->jumpAction;
        }
      }
      break;
    case kJumpFalling:
      chara->tilt = 0;
      // Holding the button or doing a trick falls with plain gravity; otherwise the fall factor
      // scales it.
      vs -= (chara->trickWord || chara->jumpButtonHeld) ? chara->jumpGravity
                                                        : chara->jumpGravity * p->f(kParamFallFactor);
      // A locked launch may drop far below its peak without tumbling, as long as it stays at or
      // above the take-off height.
      if ((!chara->jumpLock && y < chara->peakHeight - p->f(kParamTumbleDrop)) ||
          (chara->jumpLock && y < chara->takeOffGroundY))
        Tumble(chara);
      break;
    case kJumpDropping:
    case kJumpTumbling:
      vs -= chara->jumpGravity;
      // A drop starts with 18 frames and loses its tilt when they run out. A tumble starts with 0,
      // so the countdown is skipped.
      if (chara->jumpPhaseFrames > 0 && --chara->jumpPhaseFrames == 0) chara->tilt = 0;
      if (y < chara->peakHeight - kDeepDrop) {
        // From here the counter measures how long the deep fall lasts: charaLand still allows a
        // landing while it is above 0 and crashes the skater once it is spent.
        chara->jumpPhaseFrames = kDropPhaseFrames;
        chara->jumpPhase = kJumpDeep;
        chara->action = kActionDeep;
      }
      break;
    case kJumpDeep:
      vs -= chara->jumpGravity;
      if (chara->jumpPhaseFrames > 0) --chara->jumpPhaseFrames;
      break;
    default: break;
  }

  if (chara->jumpLock) {
    chara->heading = calcAngleApproach(chara->heading, chara->lockTargetHeading, chara->lockTurnRate);
  } else if (chara->stickHistory[0] > kSteerStick) {
    const s32 r = charaStickRelativeAngle(chara);
    if (Abs(r) < p->i(kParamSteerRange)) {
      AirPush(chara);
      const s32 dead = p->i(kParamSteerDead), step = p->i(kParamSteerStep);
      // The heading moves against the sign of the relative angle, as in Nudge, and angles inside
      // the dead zone do not turn it. Beyond the steering range the stick brakes forward travel
      // instead.
      if (r < -dead) chara->heading += step;
      if (r > dead) chara->heading -= step;
    } else if (chara->speed > 0.0f) {
      chara->speed -= p->f(kParamAirBrake);
      if (chara->speed < 0.0f) chara->speed = 0.0f;
    }
  }
  const float terminal = p->f(kParamTerminalSpeed);
  if (vs < -terminal) vs = -terminal;
  if (y > chara->peakHeight) chara->peakHeight = y;
}

void charaLand(CharaRecord* chara, s32 klass) {
  const ContactRecord* body = chara->collision.probeContacts[kProbeSegBody];
  if (chara->position.y > chara->takeOffGroundY + 5.0f && body && body->code == 17) Tutorial(chara, kTutorialLanding);
  s32 entry = 1;
  if (chara->jumpPhase != kJumpDeep) {
    switch (klass) {
      case 10: entry = 5; break;
      case 11: entry = 6; break;
      case 12:
      case 14: charaKnockDown(chara); return;
      case 13: charaKnockDownHard(chara); return;
      default: {
        // Class 8, and 9 after dropping the combo; the wall ride's 15 to 17 land by the same rule.
        if (klass == 9) charaComboReset(chara);
        const float f = chara->peakHeight - chara->position.y;
        // The fall is measured from the highest point, not from the take-off. A drop of 3 gives
        // entry 1, 12 gives 4, 30 gives 3 and 45 gives 2.
        entry = f < 5.0f ? 1 : f < 20.0f ? 4 : f < 40.0f ? 3 : 2;
        break;
      }
    }
  } else if (chara->jumpPhaseFrames <= 0) {
    charaEffectCue7(chara);
    charaKnockDownCrash(chara);
    return;
  } else {
    entry = 8;
  }
  charaEffectGroundHit(chara);
  // A locked launch back onto a ramp ground carries its vertical speed over into travel and skips
  // the glance result that the ordinary landing prefers.
  if (chara->jumpLock && charaIdInList(chara->groundObjectId, kRampGrounds)) {
    chara->speed = Absf(chara->jumpVerticalSpeed);
    charaSetBaseMode(chara, 8);
    return;
  }
  charaSetBaseMode(chara, chara->glanceResult ? chara->glanceResult : entry);
}

void airClassFree(CharaRecord* chara) {
  charaAirStep(chara);
  charaProbeStepB(chara);
}

void airClassFreeUnlock(CharaRecord* chara) {
  EndLock(chara);
  charaAirStep(chara);
  charaProbeStepB(chara, 1);
}

void airClassBump93(CharaRecord* chara) { Bump(chara, 93); }
void airClassBump94(CharaRecord* chara) { Bump(chara, 94); }
// The two rebounds share one factor: with 0.5 a speed of 2 becomes -1 here, and 1 in the
// deflection below.
void airClassRebound(CharaRecord* chara) { Rebound(chara, -chara->moveParams->f(kMoveReboundFactor)); }
void airClassDeflect(CharaRecord* chara) { Rebound(chara, chara->moveParams->f(kMoveReboundFactor)); }
void airClassBounceBack(CharaRecord* chara) { Bounce(chara, charaBounceBack); }
void airClassBounceAny(CharaRecord* chara) { Bounce(chara, charaBounceAny); }
void airClassLand(CharaRecord* chara) { charaLand(chara, chara->modeClass); }
void airClassKnock(CharaRecord* chara) { Knock(chara, false, charaKnockDown); }
void airClassKnockHard(CharaRecord* chara) { Knock(chara, true, charaKnockDownHard); }
void airClassKnockAny(CharaRecord* chara) { Knock(chara, false, charaKnockDownAny); }
void airClassKnockAnyHard(CharaRecord* chara) { Knock(chara, true, charaKnockDownAnyHard); }
void airClassWallRide(CharaRecord* chara) { charaEnterWallRide(chara); }
void airClassGrind(CharaRecord* chara) { charaEnterGrind(chara); }
