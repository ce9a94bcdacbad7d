/*
 * Runs a grabbed skater through three modes in turn: pinned, struggling, released. The sequence
 * lives in modeFn, which a mode replaces when it is done: the end of the pin motion starts the
 * struggle, an emptied holdTimeLeft starts the release, and the end of the release motion returns
 * to the base mode. charaEnterHeld must run first, since it loads the hold time, the pin weight
 * and the deceleration the later frames use up.
 */
#include "SRCGAME/characters/charaHeld.h"

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/calcUtil.h"

namespace {

constexpr s32 kMoveSlideFramesB = 212;
constexpr s32 kParamHoldDrain = 20;
constexpr s32 kParamHoldDrainPress = 24;
constexpr s32 kParamTurnFactor1 = 168;
constexpr s32 kParamTurnFactor2 = 172;
// Takes pinWeight from 1 to 0 in about 45 frames, unless the pin motion ends sooner.
constexpr float kPinFall = 1.0f / 45.0f;
constexpr float kStickPushed = 0.5f;
constexpr float kDragSpeed = 0.46296296f;  // 50 km/h
constexpr s32 kHeadingStep = 1820;
constexpr s32 kButtonStruggle = 1;

float Abs(float v) { return v < 0.0f ? -v : v; }
s32 Abs(s32 v) { return v < 0 ? -v : v; }

void FullInvulnerability(CharaRecord* chara) {
  chara->invulnerableTimer = chara->moveParams->i(kMoveInvulnerableFrames);
}

void ContactOnly(CharaRecord* chara, s32 effectsAllowed) {
  s32 direction = 0;
  float strength = 0.0f;
  charaContact(chara, &direction, &strength, effectsAllowed);
}

}  // namespace

void charaEnterHeld(CharaRecord* chara, s32, float) {
  if (chara->defeated) {
    charaEnterEndMode(chara, 20);
    return;
  }
  chara->modeNumber = kModeHeld;
  chara->cameraRequest = 0;
  chara->speed *= 0.5f;
  // Uses the speed already halved above: 0.6 becomes 0.3, and over 30 frames that is -0.01 a
  // frame.
  chara->deceleration = -(chara->speed / chara->moveParams->f(kMoveSlideFramesB));
  chara->holdTimeLeft = chara->params->f(kParamHoldTime);
  chara->pinWeight = 1.0f;
  charaProbeSidesMesh(chara);
  FullInvulnerability(chara);
  chara->modeFn = charaModeHeldPinned;
  chara->action = 98;
}

void charaModeHeldPinned(CharaRecord* chara) {
  charaAirGround(chara);
  // Pickups still apply while pinned; nothing else of the contacts counts.
  ContactOnly(chara, 0);
  if (chara->motionEnded) {
    FullInvulnerability(chara);
    charaProbeSidesMeshTilt(chara);
    chara->modeFn = charaModeHeldStruggle;
    return;
  }
  chara->pinWeight -= kPinFall;
  if (chara->pinWeight < 0.0f) chara->pinWeight = 0.0f;
  charaDecelStep(chara);
  charaProbeSidesMesh(chara);
}

void charaModeHeldStruggle(CharaRecord* chara) {
  const s32 r = charaAirGroundResult(chara);
  ContactOnly(chara, 1);
  const CharaParams* p = chara->params;
  const TaskRecord* ctrl = charaController(chara);
  if (chara->stickHistory[0] > kStickPushed && !chara->actionHold) {
    // Kept for the turn rate below, because the drag speed overwrites it on the next line.
    const float before = chara->speed;
    chara->speed = kDragSpeed;
    const s32 target = chara->desiredHeadingHistory[0];
    const s32 d = calcAngleDiff(chara->heading, target);
    charaLeanStep(chara, d, static_cast<float>(Abs(d)) / static_cast<float>(p->i(kParamTurnLimit)));
    // From a standstill both turn factors add up; at the speed limit the first one alone remains.
    const float rate =
        (1.0f - Abs(before) / p->f(kParamSpeedLimit)) * p->f(kParamTurnFactor2) + p->f(kParamTurnFactor1);
    chara->heading = calcAngleApproach(chara->heading, target, static_cast<s32>(rate * kHeadingStep));
    chara->action = 100;
  } else {
    chara->speed = 0.0f;
    chara->action = 99;
  }
  chara->holdTimeLeft -= p->f(inputNewPress(ctrl, kButtonStruggle) ? kParamHoldDrainPress : kParamHoldDrain);
  // A nonzero ground result prolongs the struggle even when the time has run out, so holdTimeLeft
  // can go below zero here.
  if (chara->holdTimeLeft > 0.0f || r != 0) {
    charaProbeSidesMeshTilt(chara);
    return;
  }
  chara->action = 101;
  chara->modeFn = charaModeHeldRelease;
}

void charaModeHeldRelease(CharaRecord* chara) {
  s32 direction = 0;
  float strength = 0.0f;
  const s32 code = charaContact(chara, &direction, &strength, 1);
  // A reaction that returns nonzero has claimed the frame, so the base mode must not be set over
  // it.
  if (code > 0 && code < kCharaContactCodes && charaBaseReactions[code] &&
      charaBaseReactions[code](chara, direction, strength)) {
    return;
  }
  if (chara->motionEnded) {
    chara->releaseWord = 1;
    charaSetBaseMode(chara, 1);
  }
}
