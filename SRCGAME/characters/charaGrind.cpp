/*
 * Runs the grind as a character mode. charaEnterGrind installs charaModeGrind as modeFn and resets
 * the counters; each later call classifies the character and dispatches through kGrindClasses,
 * where only the rail handler goes on riding and the others leave the mode. Speed is signed along
 * the rail and slopeAngle is negative downhill. The handlers share these fields, so entry has to
 * run before the first mode step.
 */
#include "SRCGAME/characters/charaGrind.h"

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaAir.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/characters/controller.h"

namespace {

// The slope friction set and the grind's trick distance in SkaterMoveParams.
constexpr s32 kMoveGrindTopSpeed = 112;
// Angles are read as integers through i(), speeds and accelerations as floats through f(); mixing
// them up would misread the value.
constexpr s32 kMoveSlopeLimit = 116;
constexpr s32 kMoveFlatFriction = 120;
constexpr s32 kMoveLowSpeed = 124;
constexpr s32 kMoveLowFriction = 128;
constexpr s32 kMoveDownhillAngle = 132;
constexpr s32 kMoveDownhillAccel = 136;
constexpr s32 kMoveUphillAngle = 140;
constexpr s32 kMoveUphillDecel = 144;
constexpr s32 kMoveGrindTrickDistance = 156;

constexpr s32 kGrindStopFrames = 6;
constexpr s32 kGrindBonusTicks = 5;
// Speeds are distance per step: 0.09259259 * 108 = 10, which fits metres per frame at 30 frames a
// second.
constexpr float kGrindStartSpeed = 0.09259259f;  // 10 km/h
constexpr float kGrindFastSpeed = 1.8518518f;    // 200 km/h
constexpr s32 kTutorialGrind = 8;
constexpr s32 kTutorialGrindFast = 9;

float Absf(float v) { return v < 0.0f ? -v : v; }

// Indexed by the class number: 0 is the edge, 8 the air, 19 the rail, and the rest drop off and
// lose the combo.
const CharaClassTable kGrindClasses = {
    grindClassEdge, grindClassDrop, grindClassDrop, grindClassDrop, grindClassDrop, grindClassDrop, grindClassDrop,
    grindClassDrop, grindClassAir,  grindClassDrop, grindClassDrop, grindClassDrop, grindClassDrop, grindClassDrop,
    grindClassDrop, grindClassDrop, grindClassDrop, grindClassDrop, grindClassDrop, grindClassRail,
};

// Leaves the rail by sliding off: the combo is lost only where the caller says so.
void SlideOff(CharaRecord* chara) {
  chara->slopeAngle = 0;
  chara->knockWord = 1;
  charaTakeOff(chara, 8);
}

}  // namespace

void charaEnterGrind(CharaRecord* chara) {
  chara->cameraRequest = 4;
  charaEffectCue9(chara);
  charaProbeStepC(chara, 1);
  // A standing start on a downhill rail gets a small push.
  if (chara->speed == 0.0f && chara->slopeAngle < 0) chara->speed = kGrindStartSpeed;
  chara->modeFn = charaModeGrind;
  chara->grindVariant = charaPickRandom6(chara);
  chara->action = charaPickGrindAction(chara);
  chara->grindStopCounter = kGrindStopFrames;
  chara->knockWord = 0;
  chara->voiceFrameCounter = 0;
  chara->trickDistance = 0.0f;
  charaTrickBannersKill(chara);
  charaStopOverlay(chara, 0);
  chara->modeNumber = kModeGrind;
  // A rail met from a flick-back jump scores its first ticks double.
  chara->grindBonusCounter = chara->flickWord ? kGrindBonusTicks : 0;
  chara->tutorialEvent[kTutorialMode] = chara->speed > kGrindFastSpeed ? kTutorialGrindFast : kTutorialGrind;
}

void charaModeGrind(CharaRecord* chara) {
  const s32 klass = charaClassGrind(chara);
  chara->modeClass = klass;
  // Contacts never react while grinding: the mode has no reaction table.
  s32 direction = 0;
  float strength = 0.0f;
  charaContact(chara, &direction, &strength, 0);
  charaSprayPress(chara);
  if (charaSessionClear(chara) || charaMustStop(chara)) {
    charaComboReset(chara);
    SlideOff(chara);
    return;
  }
  // The route step below still runs when the handler has just left the grind.
  if (klass >= 0 && klass < kCharaClasses && kGrindClasses[klass]) kGrindClasses[klass](chara);
  charaRouteStepRun(chara);
}

void grindClassEdge(CharaRecord* chara) { charaTakeOff(chara, 6); }

void grindClassDrop(CharaRecord* chara) {
  charaComboReset(chara);
  SlideOff(chara);
}

void grindClassAir(CharaRecord* chara) { charaSetBaseMode(chara, 4); }

void grindClassRail(CharaRecord* chara) {
  // The absolute speed is added, so sliding backwards also earns trick distance.
  chara->trickDistance += Absf(chara->speed);
  if (chara->trickDistance > chara->moveParams->f(kMoveGrindTrickDistance)) {
    charaTrickGrind(chara, chara->grindVariant);
    if (chara->grindBonusCounter > 0) --chara->grindBonusCounter;
  }
  charaVoiceEvery30(chara);
  // Jumping returns before the speed step and the probe, so neither touches a character that has
  // left the rail.
  if (inputNewPress(charaController(chara), kButtonJump)) {
    charaTakeOff(chara, 2);
    return;
  }
  charaGrindSpeedStep(chara);
  if (chara->speed == 0.0f) {
    charaComboEnd(chara);
    // Starting from 6, the seventh stopped step slides off. Regaining speed does not refill the
    // counter here.
    if (--chara->grindStopCounter < 0) {
      SlideOff(chara);
      return;
    }
  }
  charaProbeStepC(chara, 0);
}

void charaGrindSpeedStep(CharaRecord* chara) {
  const SkaterMoveParams* mp = chara->moveParams;
  const s32 a = mp->i(kMoveSlopeLimit);
  const s32 b = chara->slopeAngle;
  const s32 c = (b < 0 ? -b : b) - a;
  const float low = mp->f(kMoveLowSpeed);
  const float flat = mp->f(kMoveFlatFriction);
  const float below = mp->f(kMoveLowFriction);
  const float speed = chara->speed;

  float d;
  if (b < -a) {
    const s32 steep = mp->i(kMoveDownhillAngle);
    const float accel = mp->f(kMoveDownhillAccel);
    // The acceleration ramps up between the limit and the steep angle: with limit 100, steep 300
    // and slope -200, c is 100 and d is half of accel. If both angles are equal, the first case
    // catches every slope, so nothing divides by zero.
    d = b < -steep ? accel : static_cast<float>(c) * accel / static_cast<float>(steep - a);
  } else if (b > a) {
    // Slow or backward travel uphill takes a fixed pull, which turns a stalled climb into a slide
    // back.
    if (speed < low) {
      d = -flat - below;
    } else {
      const s32 steep = mp->i(kMoveUphillAngle);
      const float decel = mp->f(kMoveUphillDecel);
      d = -flat - (b > steep ? decel : static_cast<float>(c) * decel / static_cast<float>(steep - a));
    }
  } else if (speed == 0.0f) {
    d = 0.0f;
  } else {
    const float friction = Absf(speed) < low ? below : flat;
    d = speed > 0.0f ? -friction : friction;
  }

  const float next = speed + d;
  // Crossing zero stops at exactly 0, which the rail handler tests for. A start from 0 is not
  // caught, so a slope can set the character moving again.
  if ((speed > 0.0f && next <= 0.0f) || (speed < 0.0f && next >= 0.0f)) {
    chara->speed = 0.0f;
    return;
  }
  const float top = mp->f(kMoveGrindTopSpeed);
  chara->speed = next > top ? top : next < -top ? -top : next;
}
