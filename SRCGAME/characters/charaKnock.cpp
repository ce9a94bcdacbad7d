/*
 * Carries a knocked skater through two modes, a ground tumble and a flight, and through a separate
 * pit sequence. The entries set speed, action and knockWord through shared helpers and point
 * modeFn at a mode. Per frame, a tumble mode finds the class, lets a contact reaction take over,
 * and otherwise runs the class handler from its table. Launch handlers lead from ground to air and
 * landing handlers back again. The ground tumble leaves for the base mode, or for the end mode
 * when the skater is defeated.
 */
#include "SRCGAME/characters/charaKnock.h"

#include <cstring>

#include "FRAMEWORK/leaderboard.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaAir.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaEffect.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/calcUtil.h"

namespace {

constexpr s32 kMoveSlideFramesB = 212;  // the slides and the landings
constexpr s32 kMoveSlideFramesA = 216;  // the knock-downs
constexpr s32 kParamTerminalFall = 228;
constexpr s32 kParamThrowHeight = 244;
constexpr s32 kParamThrowFrames = 248;
constexpr s32 kParamCrashDamage = 60;
constexpr s32 kParamKnockDamage = 64;
constexpr s32 kParamPitDamage = 68;
constexpr float kThrowSpeed = 1.8518518f;  // 200 km/h
constexpr s32 kAxisTurn = 910;
constexpr u32 kActionFlagLow = 0x100;  // the action is a low one: its fall variants differ
constexpr s32 kAchievementCrash = 21;
constexpr u32 kFadeBlack = 0xFF000000u;

// The tumbling skater turns along the axis of these grounds.
const s32 kListT[] = {10, -1};

float Abs(float v) { return v < 0.0f ? -v : v; }
bool OnListT(const CharaRecord* chara) { return charaIdInList(chara->groundObjectId, kListT) != 0; }
bool DemoRunning() { return charaHooks().demoPlayWord() != 0; }
// The fade fills the whole screen, so computer skaters and the attract demo go without it.
bool Fades(const CharaRecord* chara) { return !(chara->flags & kCharaComputer) && !DemoRunning(); }
// An action without a row counts as not low.
bool LowAction(const CharaRecord* chara) {
  const ActionRow* row = charaActionRow(chara, chara->action);
  return row && (row->flags & kActionFlagLow);
}
s32 Damage(const CharaRecord* chara, s32 offset) { return chara->params->i(offset); }
// Rise and fall get this many frames apiece; integer division turns 41 into 20 and 20.
s32 HalfThrow(const CharaRecord* chara) { return chara->params->i(kParamThrowFrames) / 2; }

// The tumble's invulnerability lasts as long as the tumble, once a hit started it.
void KeepInvulnerable(CharaRecord* chara) {
  if (!chara->defeated && chara->invulnerableTimer > 0) {
    // Refilled to the full count, so the whole span still lies ahead when the tumble ends. A timer
    // already at zero stays there.
    chara->invulnerableTimer = chara->moveParams->i(kMoveInvulnerableFrames);
  }
}

// The hard knocks: the damage with the hurt voice and the sparks on the body.
void HardKnock(CharaRecord* chara, s32 offset) {
  charaTakeDamage(chara, Damage(chara, offset), 1);
  hitEffectCreateA(chara, 10);
}

enum class Slide { kKnock, kSlide };

// Shared entry of mode A. A negative modeNumber leaves the current one in place. The speed is
// signed along the heading, so callers pass -speed to send the skater backwards.
void EnterTumble(CharaRecord* chara, s32 modeNumber, float speed, s32 action, Slide slide) {
  if (modeNumber >= 0) chara->modeNumber = modeNumber;
  chara->speed = speed;
  const float n = chara->moveParams->f(slide == Slide::kKnock ? kMoveSlideFramesA : kMoveSlideFramesB);
  // The sign is opposite to the speed's, so the step leads to zero from either side: -0.6 over 30
  // frames gives +0.02 a frame.
  chara->deceleration = -(speed / n);
  chara->action = action;
  chara->cameraRequest = 0;
  chara->knockWord = 1;
  chara->modeFn = charaModeTumble;
  // A knock loses its first step on the entry frame already; a slide keeps its full speed until
  // mode A runs.
  if (slide == Slide::kKnock) charaDecelStep(chara);
  charaProbeStep(chara);
}

enum class Arc { kThrow, kFall };

// Shared entry of mode B. A throw gets a rising and a falling half, a fall the falling half alone.
// keepAngles leaves the tilt as it was.
void EnterThrown(CharaRecord* chara, float speed, Arc arc, s32 action, bool keepAngles) {
  chara->modeNumber = kModeTumble;
  chara->cameraRequest = 0;
  chara->knockWord = 1;
  chara->speed = speed;
  if (arc == Arc::kThrow) {
    charaSetJumpArc(chara, chara->params->f(kParamThrowHeight), HalfThrow(chara), HalfThrow(chara));
  } else {
    charaSetFallArc(chara, HalfThrow(chara));
  }
  chara->action = action;
  if (!keepAngles) {
    charaTiltReset(chara);
    chara->tilt = 0;
  }
  // Clears what the previous mode left, which is why Bounce writes its own deceleration after this
  // call and not before it.
  chara->deceleration = 0.0f;
  charaProbeStepB(chara);
  chara->modeFn = charaModeTumbleAir;
}

void Bounce(CharaRecord* chara, float speed, s32 action) {
  charaComboReset(chara);
  HardKnock(chara, kParamKnockDamage);
  charaVibrate13(chara);
  EnterThrown(chara, speed, Arc::kFall, action, false);
  chara->deceleration = -(speed / chara->moveParams->f(kMoveSlideFramesA));
}

// Mode A's end and its slide: the base mode once the fall motion played out, else the slide goes on.
void TumbleOn(CharaRecord* chara, bool airborne) {
  if (chara->motionEnded) {
    // The knock's own damage may have defeated the skater; the fall motion still plays out before
    // the end mode takes over.
    if (chara->defeated) {
      charaEnterEndMode(chara, 20);
    } else {
      charaSetBaseMode(chara, 1);
    }
    return;
  }
  if (OnListT(chara)) {
    // A skater sliding backwards is turned to the opposite of the axis, so its path lines up with
    // the ground: axis 0x2000 with a negative speed gives 0xA000. The turn is 910 a frame, about 5
    // degrees, and no deceleration step is taken on these grounds.
    const s32 axis = chara->groundAxisHeading + (chara->speed < 0.0f ? 0x8000 : 0);
    chara->heading = calcAngleApproach(chara->heading, axis, kAxisTurn);
  } else if (airborne) {
    charaDecelStep(chara);
  } else {
    chara->speed = 0.0f;
    chara->deceleration = 0.0f;
  }
  charaProbeStep(chara);
}

using ClassFn = void (*)(CharaRecord*);
// Indexed by the class. RunClass checks the range but not for null, so a class added to the count
// needs a handler in both tables.
constexpr ClassFn kTumbleClasses[kCharaClasses] = {
    tumbleLaunch, tumbleLaunch,   tumbleLaunch, tumbleLaunch, tumbleLaunch, tumbleLaunch,   tumbleLaunch,
    tumbleLaunch, tumbleAirborne, tumbleGround, tumbleGround, tumbleGround, tumbleGround,   tumbleGround,
    tumbleGround, tumbleGround,   tumbleGround, tumbleGround, tumbleLaunch, tumbleAirborne,
};
constexpr ClassFn kTumbleAirClasses[kCharaClasses] = {
    tumbleAirFall,   tumbleAirFall, tumbleAirFall, tumbleAirFall, tumbleAirBounce, tumbleAirBounce, tumbleAirBounce,
    tumbleAirBounce, tumbleAirLand, tumbleAirLand, tumbleAirLand, tumbleAirLand,   tumbleAirLand,   tumbleAirLand,
    tumbleAirLand,   tumbleAirLand, tumbleAirLand, tumbleAirLand, tumbleAirFall,   tumbleAirFall,
};
// Codes 0 and 1 are empty in both reaction tables, so these contacts leave the frame to the class
// handler. The base mode does react to code 1.
const CharaReactionTable kTumbleReactions = {
    nullptr,         nullptr,         charaReactHit,   charaReactHit,   charaReactHit,  charaReactCode5,
    charaReactCode6, charaReactCode7, charaReactCode8, charaReactCode9, charaReactPush,
};
const CharaReactionTable kTumbleAirReactions = {
    nullptr,          nullptr,          charaReactHitB,   charaReactHitB,   charaReactHitB,  charaReactCode5B,
    charaReactCode6B, charaReactCode7B, charaReactCode8B, charaReactCode9B, charaReactPushB,
};

// True means a handler took the frame and may have changed the mode, so the caller has to return
// at once.
bool React(CharaRecord* chara, const CharaReactionTable& table) {
  s32 direction = 0;
  float strength = 0.0f;
  const s32 code = charaContact(chara, &direction, &strength, 1);
  return code > 0 && code < kCharaContactCodes && table[code] && table[code](chara, direction, strength);
}

void RunClass(CharaRecord* chara, const ClassFn (&table)[kCharaClasses], s32 klass) {
  if (klass >= 0 && klass < kCharaClasses) table[klass](chara);
}

// Views the skater's own copy of the zone record in place; the assertion below keeps the raw block
// and the record the same size.
PitZone& Pit(CharaRecord* chara) { return *reinterpret_cast<PitZone*>(chara->pitBlock); }
static_assert(sizeof(CharaRecord::pitBlock) == sizeof(PitZone));

}  // namespace

// ---- Mode A.

void charaModeTumble(CharaRecord* chara) {
  KeepInvulnerable(chara);
  const s32 klass = charaClassGround(chara);
  chara->modeClass = klass;
  if (React(chara, kTumbleReactions)) return;
  RunClass(chara, kTumbleClasses, klass);
}

// Despite the name, class 8 is the one the base mode treats as ordinary ground. The slide slows
// down gradually here, while tumbleGround stops it at once.
void tumbleAirborne(CharaRecord* chara) { TumbleOn(chara, true); }
void tumbleGround(CharaRecord* chara) { TumbleOn(chara, false); }

void tumbleLaunch(CharaRecord* chara) {
  charaSetFallArc(chara, HalfThrow(chara));
  charaTiltReset(chara);
  charaProbeStepB(chara);
  chara->modeFn = charaModeTumbleAir;
  // The test reads the old action before the assignment replaces it, so a low fall continues as a
  // low one.
  chara->action = LowAction(chara) ? 85 : 88;
}

// The soft knock: no damage, the travel reversed (1.2 becomes -1.2) and the mode number left
// alone.
void charaKnockDown(CharaRecord* chara) {
  charaComboReset(chara);
  charaVibrate12(chara);
  EnterTumble(chara, -1, -chara->speed, OnListT(chara) ? 83 : 79, Slide::kKnock);
}

void charaKnockDownHard(CharaRecord* chara) {
  charaComboReset(chara);
  HardKnock(chara, kParamKnockDamage);
  charaVibrate13(chara);
  EnterTumble(chara, kModeTumble, -chara->speed, 83, Slide::kKnock);
}

void charaKnockDownForward(CharaRecord* chara) {
  charaComboReset(chara);
  charaVibrate12(chara);
  EnterTumble(chara, kModeTumble, chara->speed, 80, Slide::kKnock);
}

void charaKnockDownForwardB(CharaRecord* chara) {
  charaComboReset(chara);
  charaVibrate12(chara);
  EnterTumble(chara, kModeTumble, chara->speed, 81, Slide::kKnock);
}

// Takes the size of the speed, so the skater slides forwards even if it was rolling backwards:
// -1.2 becomes 1.2.
void charaKnockDownAny(CharaRecord* chara) {
  charaComboReset(chara);
  charaVibrate12(chara);
  EnterTumble(chara, -1, Abs(chara->speed), 82, Slide::kKnock);
}

void charaKnockDownAnyHard(CharaRecord* chara) {
  charaComboReset(chara);
  HardKnock(chara, kParamKnockDamage);
  charaVibrate13(chara);
  EnterTumble(chara, kModeTumble, Abs(chara->speed), 82, Slide::kKnock);
}

void charaKnockDownCrash(CharaRecord* chara) {
  charaComboReset(chara);
  HardKnock(chara, kParamCrashDamage);
  UnlockAchievement(kAchievementCrash);
  EnterTumble(chara, kModeTumble, chara->speed, 77, Slide::kKnock);
}

// The four slides deal no damage, leave the combo alone and use the landing's frame count. They
// differ in direction, action and mode number: 83 and 82 count as a tumble, 79 and 80 as a hit.
void charaSlideBack83(CharaRecord* chara) { EnterTumble(chara, kModeTumble, -chara->speed, 83, Slide::kSlide); }
void charaSlideBack79(CharaRecord* chara) { EnterTumble(chara, kModeHit, -chara->speed, 79, Slide::kSlide); }
void charaSlideForward82(CharaRecord* chara) { EnterTumble(chara, kModeTumble, chara->speed, 82, Slide::kSlide); }
void charaSlideForward80(CharaRecord* chara) { EnterTumble(chara, kModeHit, chara->speed, 80, Slide::kSlide); }

// ---- Mode B.

void charaModeTumbleAir(CharaRecord* chara) {
  KeepInvulnerable(chara);
  const s32 klass = charaClassRail(chara);
  chara->modeClass = klass;
  // A pit zone counts before anything else the frame would do, a landing included.
  if (chara->zoneHit) {
    charaPitFall(chara);
    return;
  }
  if (React(chara, kTumbleAirReactions)) return;
  RunClass(chara, kTumbleAirClasses, klass);
}

void tumbleAirFall(CharaRecord* chara) {
  chara->jumpVerticalSpeed -= chara->jumpGravity;
  const float terminal = chara->params->f(kParamTerminalFall);
  // Limits the fall after gravity was applied: with a terminal speed of 1, -0.95 less 0.1 would be
  // -1.05 and is held at -1.
  if (chara->jumpVerticalSpeed < -terminal) chara->jumpVerticalSpeed = -terminal;
  charaProbeStepB(chara);
}

void tumbleAirBounce(CharaRecord* chara) {
  // Both signs turn together, so the deceleration still works against the speed: 0.5 with -0.01
  // becomes -0.5 with +0.01.
  chara->speed = -chara->speed;
  chara->deceleration = -chara->deceleration;
  chara->action = LowAction(chara) ? 87 : 84;
  charaProbeStepB(chara);
}

void tumbleAirLand(CharaRecord* chara) {
  // The speed left from the flight is spread over the landing's frames, and mode A then slows the
  // slide by it.
  chara->deceleration = -(chara->speed / chara->moveParams->f(kMoveSlideFramesB));
  charaEffectCue3(chara);
  charaProbeStep(chara);
  chara->modeFn = charaModeTumble;
  chara->action = LowAction(chara) ? 86 : 89;
}

void charaThrowBack(CharaRecord* chara) { EnterThrown(chara, -kThrowSpeed, Arc::kThrow, 84, false); }
void charaThrowForward(CharaRecord* chara) { EnterThrown(chara, kThrowSpeed, Arc::kThrow, 87, false); }
void charaThrowForwardLevel(CharaRecord* chara) { EnterThrown(chara, kThrowSpeed, Arc::kThrow, 87, true); }
void charaDropBack(CharaRecord* chara) { EnterThrown(chara, chara->speed * 0.3f, Arc::kFall, 83, false); }
void charaDropForward(CharaRecord* chara) { EnterThrown(chara, chara->speed * 0.3f, Arc::kFall, 87, false); }
void charaBounceBack(CharaRecord* chara) { Bounce(chara, chara->speed * -0.3f, 84); }
void charaBounceAny(CharaRecord* chara) { Bounce(chara, Abs(chara->speed * 0.3f), 87); }

// ---- The pit.

void charaPitFall(CharaRecord* chara) {
  if (!chara->zoneHit) return;
  // Copied because the drift and the respawn read the record over many later frames, when zoneHit
  // may have changed.
  std::memmove(chara->pitBlock, chara->zoneHit, sizeof(PitZone));
  chara->pitFrames = 30;
  chara->cameraRequest = 0;
  chara->action = 90;
  charaTakeDamage(chara, Damage(chara, kParamPitDamage), 0);
  // Checked after the damage and before the fade, so a defeated skater neither fades nor respawns.
  if (chara->defeated) {
    charaEnterEndMode(chara, 90);
    return;
  }
  if (Fades(chara)) charaHooks().screenFadeStart(kFadeBlack, 1.0f / 30.0f);
  chara->modeNumber = kModeTumble;
  chara->modeFn = charaModePitDrift;
}

void charaModePitDrift(CharaRecord* chara) {
  const PitZone& pit = Pit(chara);
  chara->position.x += pit.drift[0];
  chara->position.y += pit.drift[1];
  chara->position.z += pit.drift[2];
  // The test follows the decrement: from 30, thirty frames return here with 29 down to 0, and the
  // thirty-first goes on to the respawn, whose placement replaces the drifted position.
  if (--chara->pitFrames >= 0) return;
  SkaterStartRecord start{};
  start.kind = chara->kind;
  start.speed = 0.0f;
  start.position = {pit.respawn[0], pit.respawn[1], pit.respawn[2]};
  start.angleX = pit.respawnAngleX;
  start.heading = pit.respawnHeading;
  start.angleZ = pit.respawnAngleZ;
  charaPlaceAt(chara, &start, 1);
  chara->cameraRequest = 1;
  chara->action = 91;
  chara->modeFn = charaModePitReturn;
  if (Fades(chara)) charaHooks().screenFadeStart(kFadeBlack, -1.0f / 30.0f);
}

// Lasts a single frame, so the sound is started once and not again during the wait.
void charaModePitReturn(CharaRecord* chara) {
  charaFixedSound40(chara);
  chara->modeFn = charaModePitWait;
}

void charaModePitWait(CharaRecord* chara) {
  // None of the pit modes looks at contacts or classes, so the end of the return motion is the one
  // way out of this wait.
  if (chara->motionEnded) charaSetBaseMode(chara, 1);
}
