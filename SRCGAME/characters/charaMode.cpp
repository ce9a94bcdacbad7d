/*
 * Runs the skater's ordinary riding. charaModeBase first tries the ways out (waiting, goal, stop),
 * then finds the ground class, lets a contact reaction or a full hold take the frame, and
 * otherwise calls the class handler. The ground handlers turn stick and buttons into jumps,
 * dashes, brakes and steering; charaGroundMove does the steering and leaves the speed to
 * charaAccelerate or charaDecelStep. braking, brakingDone, holdBraking and stopMarker carry a
 * brake from frame to frame. charaSetBaseMode clears them and probes the ground, so other modes
 * return through it.
 */
#include "SRCGAME/characters/charaMode.h"

#include "HOST/base/report.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaAir.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaGrind.h"
#include "SRCGAME/characters/charaHeld.h"
#include "SRCGAME/characters/charaKnock.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/sprayTarget.h"

namespace {

// Byte offsets of SkaterMoveParams the base mode reads.
constexpr s32 kMoveReleaseBrakeBelow = 12;
// The divisors and idle counts in this block are read as integers, the speeds, limits and factors
// as floats; an offset must be read with its own type.
constexpr s32 kMoveReleaseBrakeDivisor = 16;
constexpr s32 kMoveBrakeDivisorFastest = 20;
constexpr s32 kMoveBrakeFastSpeed = 24;
constexpr s32 kMoveBrakeDivisorFast = 28;
constexpr s32 kMoveBrakeMidSpeed = 32;
constexpr s32 kMoveBrakeDivisorMid = 36;
constexpr s32 kMoveBrakeSlowSpeed = 40;
constexpr s32 kMoveBrakeDivisorSlow = 44;
constexpr s32 kMoveBrakeDivisorBack = 48;
constexpr s32 kMoveEntryBrakeDivisor = 52;
constexpr s32 kMoveEdgeBrakeDivisor = 56;
constexpr s32 kMoveIdleFirst = 60;
constexpr s32 kMoveIdleSecond = 64;
constexpr s32 kMoveAxisLimitAhead = 104;
constexpr s32 kMoveAxisLimitOther = 108;
constexpr s32 kMoveBumpFactor = 176;
constexpr s32 kMoveDashFactor = 236;

// Byte offsets of CharaParams the base mode reads.
constexpr s32 kParamSlowTop = 80;
constexpr s32 kParamSlowTopDash = 84;
constexpr s32 kParamHeldTop = 88;
constexpr s32 kParamHeldTopDash = 92;
constexpr s32 kParamTurnDashRampBase = 176;
constexpr s32 kParamTurnDashBase = 160;
constexpr s32 kParamTurnRampBase = 184;
constexpr s32 kParamTurnBase = 168;

// The slope rules of the speed target (kind 0's values, the same for every kind here).
constexpr s32 kSlopeFlat = 546;
constexpr s32 kSlopeSteep = 6371;
constexpr float kRampUphill = 0.462963f;
constexpr float kRampDownhill = 3.7037f;
constexpr float kSlopeUphill = 1.388889f;
constexpr float kSlopeDownhill = 5.555556f;
constexpr float kAccelRate = 0.1388889f;
constexpr float kMotionSpeedScale = 2.5f;
constexpr float kCoastFactor = 0.1f;

constexpr float kStickReleased = 0.05f;
constexpr float kStickFull = 0.9f;
constexpr float kStickSteer = 0.5f;
constexpr s32 kHeadingSteady = 546;
constexpr float kObjectKnockSpeed = 2.3148148f;
constexpr float kLeanStep = 0.1001001f;
constexpr s32 kLeanDeadAngle = 910;

constexpr s32 kActionIdle = 0;
constexpr s32 kActionWaiting = 3;
constexpr s32 kActionRoll = 4;
constexpr s32 kActionFollow = 5;
constexpr s32 kActionPush = 6;
constexpr s32 kActionDash = 7;
constexpr s32 kActionRamp = 8;
constexpr s32 kActionAxisAcross = 9;
constexpr s32 kActionAxisAlong = 10;
constexpr s32 kActionStop = 11;
constexpr s32 kActionBrakeMid = 12;
constexpr s32 kActionBrakeSlow = 13;
constexpr s32 kActionBrakeFast = 14;
constexpr s32 kActionQuickTurn = 15;
constexpr s32 kActionBrakeBack = 16;
constexpr s32 kActionObjectSlow = 95;

enum TutorialCode : s32 {
  kTutorialStick = 1,
  kTutorialSteady = 2,
  kTutorialDash = 3,
  kTutorialBrake = 4,
  kTutorialQuickTurn = 14,
};

const s32 kAxisGrounds[] = {5, 31, 61, -1};
const s32 kRampGrounds[] = {10, 9, -1};

float Abs(float v) { return v < 0.0f ? -v : v; }
s32 Abs(s32 v) { return v < 0 ? -v : v; }
float Clamp(float v, float limit) { return v > limit ? limit : v < -limit ? -limit : v; }
// The turn rate falls with speed and goes negative far past the speed limit. A speed that large (a start
// record's) must not make the heading step's conversion undefined: the step is held to one full turn
// either way (a larger one means nothing to a 16-bit angle), and a step that is not a number is none.
s32 TurnStep(float step) { return step == step ? static_cast<s32>(Clamp(step, 65536.0f)) : 0; }

TaskRecord* Ctrl(const CharaRecord* chara) { return charaController(chara); }
void Tutorial(CharaRecord* chara, s32 code) { chara->tutorialEvent[kTutorialMode] = code; }
bool OnAxisGround(const CharaRecord* chara) { return charaIdInList(chara->groundObjectId, kAxisGrounds) != 0; }
bool Dashing(const CharaRecord* chara) { return chara->dashFrames > 0; }

// The action on an axis-aligned ground: along its axis or across it.
s32 AxisAction(const CharaRecord* chara) {
  // Less than a quarter turn off the axis counts as along it. Riding against the axis, say 0x7000
  // off, therefore gives the across action.
  return Abs(calcAngleDiff(chara->heading, chara->groundAxisHeading)) < 0x4000 ? kActionAxisAlong : kActionAxisAcross;
}

// brakingDone bars a new brake while the stick still opposes the skater. Without it, holding the
// stick back would start one brake after another and the skater would not turn round.
void EndBraking(CharaRecord* chara) {
  chara->braking = 0;
  chara->brakingDone = 1;
}

// The ground frame's end: the probes for the next frame and the anchor.
void GroundStep(CharaRecord* chara) {
  charaProbeStep(chara);
  charaBaseAnchor(chara);
}

// An entry of the base mode: how the combo ends, the action and whether it must play out.
struct BaseEntry {
  bool comboReset;
  s32 action;
  bool hold;
};
// Indexed by the entry number of charaSetBaseMode. Entry 2, for example, ends the combo without
// resetting it and holds action 64 until it has played.
constexpr BaseEntry kBaseEntries[10] = {
    {true, 0, false}, {false, 0, false}, {false, 64, true}, {false, 67, true}, {false, 70, true},
    {true, 96, true}, {true, 97, true},  {true, 1, false},  {false, 75, true}, {false, 78, false},
};

void ObjectKnock(CharaRecord* chara, bool hard, void (*knock)(CharaRecord*)) {
  charaVoicePick56(chara);
  if (hard) {
    charaEffectNear54(chara);
  } else {
    charaEffectNear53(chara);
  }
  knock(chara);
}

// Classes 14 and 17: knocked forward when fast, else a stumble that plays out.
void ObjectStumble(CharaRecord* chara, void (*knock)(CharaRecord*)) {
  // The limit is 250 km/h on the scale where 0.46296 is 50. A slower skater stays in the base mode
  // with half its speed, 2.0 becoming 1.0.
  if (chara->speed >= kObjectKnockSpeed) {
    knock(chara);
    charaVoicePick56(chara);
    return;
  }
  chara->action = kActionObjectSlow;
  chara->speed *= 0.5f;
  chara->actionHold = 1;
  GroundStep(chara);
  charaVolumePoint(chara);
  charaVoicePick56b(chara);
  charaVibrate11(chara);
}

}  // namespace

// The release of the held sequence uses this table too. An empty entry leaves the frame to
// whatever the caller does next.
const CharaReactionTable charaBaseReactions = {
    nullptr,         charaReactComputer, charaReactHit,   charaReactHit,   charaReactHit,  charaReactCode5,
    charaReactCode6, charaReactCode7,    charaReactCode8, charaReactCode9, charaReactPush,
};

// Indexed by the class charaClassGround returns, so the order of the rows is fixed by those
// numbers.
const CharaClassTable charaBaseClasses = {
    charaBaseClassEdge,     charaBaseClassEdge,        charaBaseClassEdge,     charaBaseClassEdge,
    charaBaseClassEdge,     charaBaseClassEdge,        charaBaseClassEdge,     charaBaseClassEdge,
    charaBaseClassGround,   charaBaseClassGroundPlain, charaBaseClassBump,     charaBaseClassBump,
    charaBaseClassObject12, charaBaseClassObject13,    charaBaseClassObject14, charaBaseClassObject15,
    charaBaseClassObject16, charaBaseClassObject17,    charaBaseClassWallRide, charaBaseClassGrind,
};

void charaOverlayAction(CharaRecord* chara, s32 action) {
  const ActionRow* row = charaActionRow(chara, action);
  if (!row || row->motion < 0) return;
  charaStartOverlay(chara, row->motion, charaMotionFrames(chara, row->motion));
}

s32 charaActionFrames(const CharaRecord* chara, s32 action) {
  // An action without a row or a motion has a length of 0 frames.
  const ActionRow* row = charaActionRow(chara, action);
  return row && row->motion >= 0 ? charaMotionFrames(chara, row->motion) : 0;
}

void charaBaseAnchor(CharaRecord* chara) {
  chara->anchorHeading = chara->heading;
  chara->anchorPosition = chara->position;
}

// The speed is not touched, so the momentum of the mode just left carries over. An entry outside
// 0..9 still sets up the mode but leaves the combo and the action as they are.
void charaSetBaseMode(CharaRecord* chara, s32 entry) {
  chara->cameraRequest = 0;
  chara->braking = chara->brakingDone = chara->holdBraking = chara->stopMarker = 0;
  chara->deceleration = 0.0f;
  charaProbeStep(chara);
  charaBaseAnchor(chara);
  charaVolumePoint(chara);
  chara->zoneRelease = 0;
  chara->modeFn = charaModeBase;
  chara->dashFrames = chara->dashCooldown = 0;
  chara->knockWord = chara->idleCounter = chara->stopMarker = 0;
  chara->jumpVerticalSpeed = 0.0f;
  chara->reactionBlock = chara->groundFrames = chara->trickCountdown = 0;
  if (entry < 0 || entry > 9) return;  // no entry: nothing more
  const BaseEntry& e = kBaseEntries[entry];
  if (e.comboReset) {
    charaComboReset(chara);
  } else {
    charaComboEnd(chara);
  }
  chara->action = e.action;
  chara->actionHold = e.hold ? 1 : 0;
  if (entry == 5 || entry == 6) charaVibrate11(chara);
  // Entry 9 starts in the middle of a brake: speed 0.8 with a divisor of 40 gives -0.02 a frame.
  // This has to follow the clearing of the brake words above.
  if (entry == 9) {
    chara->braking = 1;
    chara->holdBraking = 1;
    chara->deceleration = -(chara->speed / static_cast<float>(chara->moveParams->i(kMoveEntryBrakeDivisor)));
  }
}

void charaModeBase(CharaRecord* chara) {
  chara->modeNumber = kModeBase;
  if ((chara->flags & kCharaSpotStops) && chara->spotObject && chara->spotObject->layersDone > 0) {
    charaEnterWaitMode(chara);
    return;
  }
  if ((chara->flags & kCharaIdleUntilStarted) && !ctrlStarted(Ctrl(chara))) {
    chara->action = kActionWaiting;
    return;
  }
  // Computer skaters skip these checks. The session goal wins over a forced stop, and flag B is
  // asked last.
  if (!(chara->flags & kCharaComputer)) {
    if (charaSessionGoal(chara)) {
      charaEnterGoalMode(chara);
      return;
    }
    if (charaMustStop(chara)) {
      charaEnterEndMode(chara, chara->defeated ? 20 : 19);
      return;
    }
    if (charaSessionFlagB(chara)) {
      charaEnterGoalMode(chara);
      return;
    }
  }
  const s32 klass = charaClassGround(chara);
  chara->modeClass = klass;

  s32 direction = 0;
  float strength = 0.0f;
  const s32 code = charaContact(chara, &direction, &strength, 1);
  s32 taken = 0;
  // reactionBlock suppresses the reaction for one frame: following a volume sets it, and it is
  // cleared just below. charaContact itself has still run by then.
  if (code >= 0 && code < kCharaContactCodes && charaBaseReactions[code] && !chara->reactionBlock) {
    taken = charaBaseReactions[code](chara, direction, strength);
  }
  chara->reactionBlock = 0;
  if (taken) return;
  if (charaHoldCount(chara) == 3) {
    charaEnterHeld(chara, direction, strength);
    return;
  }
  // The quick turn sets this to 3 in its class handler, after this test has passed, so the trick
  // turn comes three frames later.
  if (chara->trickCountdown > 0 && --chara->trickCountdown == 0) charaTrickTurn(chara);

  // A started spray replaces the class handler for this frame, so no ground movement is run.
  if (charaSprayPress(chara) == 1) {
    sprayStart(chara);
  } else if (klass >= 0 && klass < kCharaClasses && charaBaseClasses[klass]) {
    charaBaseClasses[klass](chara);
  }

  if (chara->dashFrames > 0) {
    // A dash lasts only while the button is held and the stick is full, on class 8 and off the
    // axis grounds. The cooldown starts from the same count but runs on regardless: a dash of 40
    // frames dropped after 10 leaves about 30 before the next.
    const bool keep = chara->dashHeld && chara->stickHistory[0] > kStickFull && klass == 8 && !OnAxisGround(chara);
    if (keep) {
      --chara->dashFrames;
    } else {
      chara->dashFrames = 0;
    }
  }
  if (chara->dashCooldown != 0) --chara->dashCooldown;
}

void charaBaseClassGround(CharaRecord* chara) {
  // The test for equality makes the route step fire on the sixth ground frame and not again while
  // the count goes on.
  if (++chara->groundFrames == 6) charaRouteStep8(chara);
  if (chara->stickHistory[0] > kStickFull) {
    Tutorial(chara, kTutorialStick);
    if (Abs(calcAngleDiff(chara->previousHeading, chara->heading)) < kHeadingSteady) Tutorial(chara, kTutorialSteady);
  }
  chara->previousHeading = chara->heading;

  TaskRecord* ctrl = Ctrl(chara);
  if (inputNewPress(ctrl, kButtonJump)) {
    // The ramp take-off needs ground 10, enough slope and enough speed together; missing one gives
    // the ordinary jump.
    const bool ramp = chara->groundObjectId == 10 && chara->slopeAngle > chara->params->i(kParamRampSlope) &&
                      chara->speed > chara->params->f(kParamRampSpeed);
    charaTakeOff(chara, ramp ? 3 : 0);
    return;
  }
  if (inputNewPress(ctrl, kButtonDash) && chara->stickHistory[0] > kStickFull && !chara->lowMotion &&
      !OnAxisGround(chara) && chara->dashCooldown == 0) {
    chara->dashFrames = chara->dashCooldown = chara->moveParams->i(kMoveDashFrames);
    Tutorial(chara, kTutorialDash);
  }

  s32 doubleTop = 0;
  // After the skater has pulled out of a volume, zoneRelease keeps it from being caught again
  // until charaSetBaseMode clears the word. doubleTop then stays 0.
  const s32 taken = chara->zoneRelease ? 0 : charaFollowVolume(chara, &doubleTop);
  if (!taken) {
    charaGroundMove(chara, doubleTop);
    GroundStep(chara);
  } else if (charaStickOpposes(chara)) {
    chara->speed *= 0.5f;
    GroundStep(chara);
    chara->zoneRelease = 1;
  } else {
    // The volume carries the skater on: its anchor stays the volume's.
    chara->action = kActionFollow;
    // Skips the contact reaction of the next frame, while the volume is moving the skater.
    chara->reactionBlock = 1;
    charaProbeStep(chara);
  }
}

void charaBaseClassGroundPlain(CharaRecord* chara) {
  if (inputNewPress(Ctrl(chara), kButtonJump)) {
    charaTakeOff(chara, 0);
    return;
  }
  charaGroundMove(chara, 0);
  GroundStep(chara);
}

// Most grounds launch the skater at their edge. Ground 10 instead levels it, changes the ground to
// 6 and starts a brake held until its motion ends.
void charaBaseClassEdge(CharaRecord* chara) {
  if (chara->groundObjectId != 10) {
    charaTakeOff(chara, 4);
    return;
  }
  chara->slopeAngle = chara->angleX = chara->angleZ = 0;
  chara->groundObjectId = 6;
  chara->braking = 1;
  chara->brakingDone = 0;
  chara->holdBraking = 1;
  chara->deceleration = -(chara->speed / static_cast<float>(chara->moveParams->i(kMoveEdgeBrakeDivisor)));
  chara->action = kActionBrakeMid;
  charaProbeStep(chara);
}

// Costs speed but does not leave the base mode: the bump plays as an overlay, so the action
// underneath keeps running.
void charaBaseClassBump(CharaRecord* chara) {
  chara->speed *= chara->moveParams->f(kMoveBumpFactor);
  charaVoicePick56b(chara);
  charaEffectNear53(chara);
  // Classes 10 and 11 tell the side on which the near object was met.
  charaOverlayAction(chara, chara->modeClass == 11 ? 97 : 96);
  charaProbeStep(chara);
  charaBaseAnchor(chara);
  charaVolumePoint(chara);
  charaVibrate11(chara);
}

void charaBaseClassObject12(CharaRecord* chara) { ObjectKnock(chara, false, charaKnockDown); }
void charaBaseClassObject13(CharaRecord* chara) { ObjectKnock(chara, true, charaKnockDownHard); }
void charaBaseClassObject14(CharaRecord* chara) { ObjectStumble(chara, charaKnockDownForward); }
void charaBaseClassObject15(CharaRecord* chara) { ObjectKnock(chara, false, charaKnockDownAny); }
void charaBaseClassObject16(CharaRecord* chara) { ObjectKnock(chara, true, charaKnockDownAnyHard); }
void charaBaseClassObject17(CharaRecord* chara) { ObjectStumble(chara, charaKnockDownForwardB); }
void charaBaseClassWallRide(CharaRecord* chara) { charaEnterWallRide(chara); }
void charaBaseClassGrind(CharaRecord* chara) { charaEnterGrind(chara); }

// Chooses between steering, braking, stopping and coasting from the stick and the brake words,
// then limits the speed and finally lets the ground bend the heading.
void charaGroundMove(CharaRecord* chara, s32 doubleTop) {
  const CharaParams* p = chara->params;
  const SkaterMoveParams* mp = chara->moveParams;
  const float m = chara->stickHistory[0];
  const s32 h = chara->desiredHeadingHistory[0];
  const bool axisGround = OnAxisGround(chara);

  if (m > kStickReleased) {
    chara->stopMarker = 0;
    const bool ramp = chara->groundObjectId == 10;
    const s32 at = chara->dashHeld ? (ramp ? kParamTurnDashRampBase : kParamTurnDashBase)
                                   : (ramp ? kParamTurnRampBase : kParamTurnBase);
    // at and at + 4 are a pair of floats, the fixed part of the rate and the part that shrinks
    // with speed. With 0.5 and 1.0 the rate is 1.5 at a standstill, 1.0 at half the limit and 0.5
    // at the limit.
    const float r = p->f(at) + p->f(at + 4) * (1.0f - Abs(chara->speed) / p->f(kParamSpeedLimit));
    if (chara->braking) {
      // Letting go of the opposing direction ends a brake early, unless holdBraking asks for its
      // motion to finish first.
      if (!charaStickOpposes(chara) && (!chara->holdBraking || chara->motionEnded)) {
        EndBraking(chara);
        chara->actionHold = 0;
        // A flick of the stick out of a middle or fast brake becomes the quick turn; after a slow
        // brake it does not.
        if ((chara->action == kActionBrakeMid || chara->action == kActionBrakeFast) && charaStickFlickBack(chara)) {
          charaRouteStep6(chara);
          chara->action = kActionQuickTurn;
          chara->trickCountdown = 3;
          chara->actionHold = 1;
          Tutorial(chara, kTutorialQuickTurn);
        }
      } else {
        charaDecelStep(chara);
        if (chara->motionEnded) {
          EndBraking(chara);
          chara->action = kActionIdle;
        }
      }
    } else if (charaStickOpposes(chara) && !chara->brakingDone) {
      charaBrakeStart(chara);
    } else {
      const s32 d = calcAngleSigned(chara->heading - h);
      charaLeanStep(chara, d, static_cast<float>(Abs(d)) / static_cast<float>(p->i(kParamTurnLimit)));
      chara->heading = calcAngleApproach(chara->heading, h, TurnStep(r * static_cast<float>(p->i(kParamHeadingStep))));
      // Tested again after the turn, since the new heading may have brought the skater round to
      // the stick. That allows the next brake.
      if (!charaStickOpposes(chara)) chara->brakingDone = 0;
      charaAccelerate(chara, doubleTop);
      if (!chara->actionHold) {
        if (axisGround) {
          chara->action = AxisAction(chara);
        } else if (charaIdInList(chara->groundObjectId, kRampGrounds) && chara->speed > p->f(kParamRampSpeed)) {
          chara->action = kActionRamp;
        } else if (chara->dashHeld && !chara->headOn) {
          chara->action = kActionDash;
        } else {
          chara->action = kActionPush;
        }
      }
      chara->idleCounter = 0;
    }
  } else if (chara->braking) {
    charaDecelStep(chara);
    if (chara->motionEnded) {
      EndBraking(chara);
      chara->action = kActionIdle;
    }
  } else if (!chara->stopMarker &&
             ((charaStickReleasedAfterPush(chara) && chara->speed < mp->f(kMoveReleaseBrakeBelow)) || chara->headOn)) {
    chara->braking = 1;
    chara->brakingDone = chara->holdBraking = 0;
    chara->deceleration = -(chara->speed / static_cast<float>(mp->i(kMoveReleaseBrakeDivisor)));
    // A head-on stop leaves the marker set, which holds the acceleration at zero until the stick
    // is pushed again; a plain release leaves it clear.
    chara->stopMarker = chara->headOn;
    chara->action = kActionStop;
  } else {
    charaAccelerate(chara, doubleTop);
    if (chara->speed == 0.0f) {
      // The idle count stands still while enemies hold the skater. With limits of 100 and 300,
      // count 99 still idles, 100 switches to action 2 and 300 to waiting.
      if (charaHoldCount(chara) == 0) ++chara->idleCounter;
      chara->modeNumber = kModeStanding;
      if (!chara->actionHold) {
        chara->action = chara->idleCounter < mp->i(kMoveIdleFirst)    ? kActionIdle
                        : chara->idleCounter < mp->i(kMoveIdleSecond) ? 2
                                                                      : kActionWaiting;
      }
    } else if (!chara->actionHold) {
      chara->action = axisGround ? AxisAction(chara) : kActionRoll;
    }
  }

  // A cap of zero or less means no cap.
  if (chara->speedCap > 0.0f) chara->speed = Clamp(chara->speed, chara->speedCap);
  if (axisGround) {
    chara->speed = Clamp(chara->speed, mp->f(chara->groundAxisAngle >= 0 ? kMoveAxisLimitAhead : kMoveAxisLimitOther));
  }
  if (chara->stopMarker) return;
  if (chara->groundObjectId == 10) {
    // Ground 10 turns the skater to its axis even against the stick; the speed decides which of
    // two step sizes is used.
    const s32 step = Abs(chara->speed) < p->f(kParamAxisSpeed) ? p->i(kParamAxisStepSlow) : p->i(kParamAxisStepFast);
    chara->heading = calcAngleApproach(chara->heading, chara->groundAxisHeading, step);
    return;
  }
  const s32 steep = chara->groundSteepness;
  const s32 limit = p->i(kParamSteepLimit);
  // The slope bends the heading only with the stick below half, so deliberate steering overrides
  // it.
  if (m < kStickSteer && (steep > limit || steep < -limit)) {
    s32 step;
    if (steep >= p->i(kParamSteepFull)) {
      step = chara->dashHeld ? p->i(kParamSteepStepDash) : p->i(kParamSteepStep);
    } else {
      // Below the full steepness the step grows with the slope: 3000 with a divisor of 10 turns by
      // 300.
      step = steep / (chara->dashHeld ? p->i(kParamSteepDivisorDash) : p->i(kParamSteepDivisor));
    }
    s32 target = chara->groundAxisHeading;
    // A skater facing more than 135 degrees from the axis is turned to its opposite end: 0x7000
    // off becomes 0x1000 off, so it is not swung right round.
    if (Abs(calcAngleDiff(chara->heading, target)) > 0x6000) target += 0x8000;
    chara->heading = calcAngleApproach(chara->heading, target, step);
  }
}

void charaAccelerate(CharaRecord* chara, s32 doubleTop) {
  const CharaParams* p = chara->params;
  float m = chara->stickHistory[0];
  // A dead zone and a full zone: 0.04 counts as 0, 0.95 as 1, and values between are used as they
  // are.
  if (m < kStickReleased) m = 0.0f;
  if (m > kStickFull) m = 1.0f;
  const bool dash = Dashing(chara);

  float top;
  // Being held outranks a slow-down, and a slow-down outranks the normal top speed. doubleTop
  // applies to the normal one alone.
  if (charaHoldCount(chara) > 0) {
    top = p->f(dash ? kParamHeldTopDash : kParamHeldTop);
  } else if (chara->slowDownCountdown > 0) {
    top = p->f(dash ? kParamSlowTopDash : kParamSlowTop);
  } else {
    top = p->f(dash ? kParamTopSpeedDash : kParamTopSpeed);
    if (doubleTop) top *= 2.0f;
  }

  const s32 s = chara->slopeAngle;
  const s32 steepness = s < 0 ? -s : s;
  float target = top * m;
  // Ramp grounds spread their effect out to a quarter turn and have no cut-off at the steep angle.
  if (charaIdInList(chara->groundObjectId, kRampGrounds)) {
    if (s > kSlopeFlat) {
      target = top * m - (s - kSlopeFlat) * kRampUphill / (0x4000 - kSlopeFlat);
    } else if (s < -kSlopeFlat) {
      target = top * m + (steepness - kSlopeFlat) * kRampDownhill / (0x4000 - kSlopeFlat);
    }
  } else if (s > kSlopeFlat) {
    // Uphill lowers the target: half-way up the range, near 3459, it takes off about 0.69. Past
    // the steep angle the stick no longer counts and the target is a roll backwards.
    target = s > kSlopeSteep ? -kSlopeUphill : top * m - (s - kSlopeFlat) * kSlopeUphill / (kSlopeSteep - kSlopeFlat);
  } else if (s < -kSlopeFlat) {
    target = steepness > kSlopeSteep ? top * m + kSlopeDownhill
                                     : top * m + (steepness - kSlopeFlat) * kSlopeDownhill / (kSlopeSteep - kSlopeFlat);
  }

  const float limit = p->f(kParamSpeedLimit);
  // Closes a share of the gap per frame, so the gain shrinks as the speed nears the target: a gap
  // of 1 with a limit of 5 adds about 0.028.
  float a = (target - chara->speed) * kAccelRate / limit;
  if (a >= 0.0f) {
    // Speeds up the motion with the gap still to close: a gap of 1.25 gives 1.5, one of 2.5 gives
    // 2.
    chara->motionSpeedFactor = (target - chara->speed) / kMotionSpeedScale + 1.0f;
  } else {
    chara->motionSpeedFactor = 1.0f;
    // With the stick released and the dash button held, the skater loses speed at a tenth of the
    // usual rate.
    if (m == 0.0f && chara->dashHeld) a *= kCoastFactor;
  }
  if (chara->dashFrames > 0 && a > 0.0f) a *= chara->moveParams->f(kMoveDashFactor);
  if (chara->stopMarker) a = 0.0f;
  chara->speed += a;
  // The steps get ever smaller close to zero, so the last bit is cut off to bring the skater to a
  // real standstill, which the idle test needs.
  if (target == 0.0f && Abs(chara->speed) < kAccelRate) chara->speed = 0.0f;
  chara->speed = Clamp(chara->speed, limit);
}

// Moves the lean by about 0.1 a frame towards x on the side d points to, and back to upright while
// d is within about 5 degrees. A lean already past x drops to it at once: 0.8 with x at 0.3 gives
// 0.3.
void charaLeanStep(CharaRecord* chara, s32 d, float x) {
  if (x > 1.0f) x = 1.0f;
  float& lean = chara->lean;
  if (d > kLeanDeadAngle) {
    lean += kLeanStep;
    if (lean > x) lean = x;
  } else if (d < -kLeanDeadAngle) {
    lean -= kLeanStep;
    if (lean < -x) lean = -x;
  } else if (lean > 0.0f) {
    lean = lean > kLeanStep ? lean - kLeanStep : 0.0f;
  } else if (lean < 0.0f) {
    lean = lean < -kLeanStep ? lean + kLeanStep : 0.0f;
  }
}

void charaBrakeStart(CharaRecord* chara) {
  const SkaterMoveParams* mp = chara->moveParams;
  chara->braking = 1;
  chara->brakingDone = chara->holdBraking = 0;
  const float speed = chara->speed;
  // Dividing the speed at the start by a frame count makes an even brake: 1.2 over 40 is -0.03 a
  // frame.
  auto divide = [&](s32 offset) { chara->deceleration = -(speed / static_cast<float>(mp->i(offset))); };
  // Rolling backwards gives a positive step, which still leads to zero.
  if (speed <= 0.0f) {
    divide(kMoveBrakeDivisorBack);
    chara->action = kActionBrakeBack;
  } else if (speed < mp->f(kMoveBrakeSlowSpeed)) {
    divide(kMoveBrakeDivisorSlow);
    chara->action = kActionBrakeSlow;
  } else if (speed < mp->f(kMoveBrakeMidSpeed)) {
    divide(kMoveBrakeDivisorMid);
    chara->action = kActionBrakeMid;
    Tutorial(chara, kTutorialBrake);
  } else {
    divide(speed < mp->f(kMoveBrakeFastSpeed) ? kMoveBrakeDivisorFast : kMoveBrakeDivisorFastest);
    chara->action = kActionBrakeFast;
    charaEffectCue12(chara);
    Tutorial(chara, kTutorialBrake);
  }
}

void charaDecelStep(CharaRecord* chara) {
  const float before = chara->speed;
  const float after = before + chara->deceleration;
  // Catches a step that would cross zero: 0.02 with -0.03 would give -0.01 and stops at 0 instead.
  // Clearing the deceleration as well keeps later calls from setting the skater moving again.
  if ((before > 0.0f && after <= 0.0f) || (before < 0.0f && after >= 0.0f) || after == 0.0f) {
    chara->speed = 0.0f;
    chara->deceleration = 0.0f;
    return;
  }
  chara->speed = after;
}
