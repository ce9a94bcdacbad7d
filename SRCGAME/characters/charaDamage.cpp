/*
 * Finds the contact that hurts a character, works out which way it came from and carries out the
 * reaction. charaContact takes pickups first, then answers a code, with direction and strength
 * through its pointers; the charaReact functions use these to look up a step in a table of twelve
 * directions and start a knock-down, throw, drop, slide or stagger, or lay a motion over. The two
 * sides also share the record: charaHitDirection leaves hitHeading there, and the timers set by a
 * reaction make charaContact ignore later contacts for a while.
 */
#include "SRCGAME/characters/charaDamage.h"

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaEffect.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaKnock.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sceneRecord.h"

namespace {
// Keeps charaTakeDamage from lowering health; the combo reset, the voice and the invulnerable
// frames still happen.
constexpr s32 kSceneNoDamage = 0x2;

// The damaging contact kinds in the order they are looked at, with the code each gives.
struct DamageKind {
  u32 kind;
  s32 code;
};
// charaContact walks this table in its outer loop, so the order is the priority: contacts of kinds
// 38 and 13 in one frame are answered for 13, with code 2.
constexpr DamageKind kDamageKinds[] = {
    {8, 2},  {9, 2},  {10, 2}, {11, 2}, {18, 2}, {19, 2}, {3, 2},  {7, 2},  {14, 2},  {17, 2}, {0, 2},
    {4, 2},  {1, 2},  {5, 2},  {2, 2},  {6, 2},  {12, 2}, {15, 2}, {13, 2}, {16, 2},  {32, 5}, {30, 5},
    {31, 5}, {24, 5}, {28, 7}, {29, 8}, {27, 9}, {22, 3}, {23, 4}, {26, 6}, {38, 10},
};
constexpr u32 kKindCan = 20, kKindCans = 21, kKindHealth = 33, kKindHealthLarge = 34;
constexpr u32 kKindPush = 38;

// The model contacts of a frame carry both nodes' details; any other record is not a body contact.
const ContactDetail* DetailOf(const ContactRecord* c) {
  return c->type == kContactModel ? static_cast<const ContactDetail*>(c->detail) : nullptr;
}

const ContactDetail* FirstOfKind(const CharaRecord* chara, u32 a, u32 b) {
  for (const ContactRecord* c = chara->contactList; c; c = c->next) {
    const ContactDetail* d = DetailOf(c);
    if (d && (d->otherAttribute == a || d->otherAttribute == b)) return d;
  }
  return nullptr;
}

void CreateHitEffects(CharaRecord* chara, u32 kind, s32 bodyPart) {
  switch (kind) {
    case 24:
    case 27:
    case 30:
    case 31:
    case 32: hitEffectCreateA(chara, bodyPart); break;
    case 26: hitEffectCreateD(chara, bodyPart); break;
    case 28:
      hitEffectCreateA(chara, bodyPart);
      hitEffectCreateC(chara, bodyPart);
      break;
    case 29:
      charaVoiceCue12(chara);
      hitEffectCreateC(chara, bodyPart);
      break;
    default:
      // 0 to 19, 22, 23 and a push allowed to land (38).
      if (kind <= 19 || kind == 22 || kind == 23 || kind == kKindPush) hitEffectCreateB(chara, bodyPart);
      break;
  }
}

// Takes at most one can item and one health item per frame, the first in the contact list.
// charaContact calls it before testing the invulnerable frames, so pickups still work while hits
// are ignored.
void Pickups(CharaRecord* chara) {
  if (chara->flags & kCharaPicksCans) {
    if (const ContactDetail* d = FirstOfKind(chara, kKindCan, kKindCans)) {
      chara->sprayCans += d->otherAttribute == kKindCan ? 1 : 5;
      charaEffectCue11(chara);
      chara->tutorialEvent[kTutorialCan] = 1;
    }
  }
  if (chara->flags & kCharaPicksHealth) {
    if (const ContactDetail* d = FirstOfKind(chara, kKindHealth, kKindHealthLarge)) {
      const bool small = d->otherAttribute == kKindHealth;
      // Example: a healthMax of 150 gives 150 * 20 / 100 = 30 for kind 33 and 75 for kind 34. The
      // product has to come first, as 20 / 100 alone is 0 in integers.
      chara->health += chara->healthMax * (small ? 20 : 50) / 100;
      if (chara->health > chara->healthMax) chara->health = chara->healthMax;
      charaEffectCue11(chara);
      if (small) {
        charaHooks().pickupPopupCreate();
      } else {
        charaHooks().pickupPopupCreate2();
      }
      chara->healthGlowTimer = 30;
    }
  }
  if (chara->flags & kCharaTouchSound) {
    for (const ContactRecord* c = chara->contactList; c; c = c->next) {
      const ContactDetail* d = DetailOf(c);
      if (d && d->otherAttribute >= 35 && d->otherAttribute <= 37) {
        charaSoundTouch(chara);
        break;
      }
    }
  }
}

}  // namespace

// Parts up to 19 outside the two listed groups are class 1. Anything beyond gives 0, which
// charaHitDirection raises to 1.
s32 charaBodyClass(u32 bodyPart) {
  switch (bodyPart) {
    case 0:
    case 1:
    case 2:
    case 12:
    case 13: return 2;
    case 4:
    case 5:
    case 6:
    case 15:
    case 16: return 3;
    default: return bodyPart <= 19 ? 1 : 0;
  }
}

// Answers 3 * q + class - 1, from 0 to 11, the index into the step tables. q tells how the other
// body moves: 0 toward the skater and against its facing, 1 away and along its facing, 2 toward
// and along it, 3 away and against it.
s32 charaHitDirection(CharaRecord* chara, const ContactDetail* detail, s32 bodyClass) {
  // The forward vector (0, 0, -10) turned by the pitch, the roll and the heading.
  const float sx = kpSin(chara->angleX), cx = kpCos(chara->angleX);
  const float sz = kpSin(chara->angleZ), cz = kpCos(chara->angleZ);
  const float sh = kpSin(chara->heading), ch = kpCos(chara->heading);
  const Vector3 pitched = {-10.0f * sx * sz, 10.0f * sx * cz, -10.0f * cx};
  const Vector3 f = {pitched.x * ch + pitched.z * sh, pitched.y, -pitched.x * sh + pitched.z * ch};
  const Vector3& v = detail->otherDirection;
  const Vector3 d = {detail->centre.x - detail->otherPreviousCentre.x, detail->centre.y - detail->otherPreviousCentre.y,
                     detail->centre.z - detail->otherPreviousCentre.z};
  const float s1 = d.x * v.x + d.y * v.y + d.z * v.z;
  const float s2 = f.x * v.x + f.y * v.y + f.z * v.z;
  s32 q;
  // Example: a skater at the origin with heading 0 and no tilt has f = (0, 0, -10). A body at z =
  // -5 moving by (0, 0, 1) gives s1 = 5 and s2 = -10, so q is 0, a hit from the front. One at z =
  // 5 moving by (0, 0, -1) gives 5 and 10, so q is 2, from behind. A body without direction gives
  // 0 twice and counts as q 0.
  if (s1 >= 0.0f && s2 <= 0.0f) {
    q = 0;
  } else if (s1 < 0.0f && s2 >= 0.0f) {
    q = 1;
  } else if (s1 >= 0.0f) {
    q = 2;
  } else {
    q = 3;
  }
  float hx = detail->previousCentre.x - detail->otherPreviousCentre.x;
  float hz = detail->previousCentre.z - detail->otherPreviousCentre.z;
  // Without this reversal a hit from behind would turn the skater round. In both examples above,
  // with the skater's centre unmoved, hx and hz come to 0 and 5, the heading it already has.
  if (q >= 2) {
    hx = -hx;
    hz = -hz;
  }
  chara->hitHeading = calcAngle2D(hx, hz);
  // A body part outside the known ones is taken as the plain class, which keeps the code in the tables.
  const s32 c = bodyClass < 1 ? 1 : (bodyClass > 3 ? 3 : bodyClass);
  return 3 * q + c - 1;
}

// Either pointer may be null. They are written once a kind has landed, so for a computer skater a
// result of 0 can still come with both written and hitHeading changed.
s32 charaContact(CharaRecord* chara, s32* direction, float* strength, s32 effectsAllowed) {
  if (chara->justPlaced || chara->defeated) return 0;
  Pickups(chara);
  if (chara->invulnerableTimer > 0) return 0;
  const bool computer = (chara->flags & kCharaComputer) != 0;
  for (const DamageKind& k : kDamageKinds) {
    const ContactDetail* first = nullptr;
    float best = 0.0f;
    s32 bodyClass = 0;
    for (const ContactRecord* c = chara->contactList; c; c = c->next) {
      const ContactDetail* d = DetailOf(c);
      if (!d || d->otherAttribute != k.kind || c->otherOwner == chara->task.id) continue;
      const s32 cls = charaBodyClass(d->attribute);
      if (!first) {
        first = d;
        best = d->otherSpeed;
        bodyClass = cls;
        continue;
      }
      if (d->otherSpeed > best) best = d->otherSpeed;
      // Contacts of one kind are merged: the strength is the fastest, the direction comes from the
      // first, and the class falls to 1 once two parts disagree. Example: parts 0 and 4 are
      // classes 2 and 3, so the hit counts as class 1.
      if ((bodyClass == 2 || bodyClass == 3) && cls != bodyClass) bodyClass = 1;
    }
    if (!first) continue;
    // A push while the last one still runs ends the search with nothing.
    if (k.code == 10 && chara->pushTimer > 0) return 0;
    const s32 bodyPart = static_cast<s32>(first->attribute);
    if (effectsAllowed && !computer && !chara->reactionBlock) CreateHitEffects(chara, k.kind, bodyPart);
    const s32 dir = charaHitDirection(chara, first, bodyClass);
    if (direction) *direction = dir;
    if (strength) *strength = best;
    // The kinds of code 2 stand first in the table, so no other kind can hide one from this test.
    if (computer) return k.code == 2 ? 1 : 0;
    return k.code;
  }
  return 0;
}

// A skater that survives gets invulnerable frames; one that does not is marked defeated instead,
// and charaContact answers 0 while that is set.
void charaTakeDamage(CharaRecord* chara, s32 amount, s32 withVoice) {
  charaComboReset(chara);
  if (!(sceneRecordFlags() & kSceneNoDamage)) chara->health -= amount;
  if (withVoice) charaPlayVoice(chara);
  if (chara->health > 0) {
    chara->invulnerableTimer = chara->moveParams->i(kMoveInvulnerableFrames);
  } else {
    chara->health = 0;
    chara->defeated = 1;
  }
}

namespace {

constexpr float kFastSpeed = 1.3888888f;     // 150 km/h
constexpr float kStrongSpeed = 0.46296296f;  // 50 km/h
constexpr s32 kSteps = 12;

// kNone has to stay 0: tables with fewer than 12 entries are filled up with zeros, so the
// directions they leave out do nothing.
enum Step : u8 {
  kNone,
  kKnockHard,
  kKnock,
  kStagger95,
  kStagger96,
  kStop92,
  kStagger93,
  kStagger94,
  kThrowBack,
  kThrowForward,
  kThrowForwardLevel,
  kDropBack,
  kDropForward,
  kSlideBack83,
  kSlideBack79,
  kSlideForward82,
  kSlideForward80,
};
using StepTable = Step[kSteps];

// Ground family.
constexpr StepTable kHitStrong = {kKnockHard, kStagger96, kStagger96, kKnock,     kStagger96, kStagger96,
                                  kStagger95, kStagger96, kStagger96, kStagger95, kNone,      kNone};
// Example: a weak hit on a fast skater knocks it down from direction 0, staggers it from 1 and 2
// and does nothing from 3 on.
constexpr StepTable kHitFastWeak = {kKnock, kStagger96, kStagger96};
constexpr StepTable kHitSlowWeak = {kKnock, kStagger96, kStagger96, kKnock, kStagger96, kStagger96};
// Differs from kHitStrong in direction 0 alone, with kKnock in place of kKnockHard.
constexpr StepTable kPushStrong = {kKnock,     kStagger96, kStagger96, kKnock,     kStagger96, kStagger96,
                                   kStagger95, kStagger96, kStagger96, kStagger95, kNone,      kNone};
constexpr StepTable kCode5 = {kThrowBack,    kThrowBack,      kThrowBack,      kSlideBack83,
                              kSlideBack79,  kSlideBack79,    kThrowForward,   kThrowForward,
                              kThrowForward, kSlideForward82, kSlideForward80, kSlideForward80};
constexpr StepTable kCode79 = {kThrowBack,    kThrowBack,    kThrowBack,    kThrowBack,
                               kThrowBack,    kThrowBack,    kThrowForward, kThrowForward,
                               kThrowForward, kThrowForward, kThrowForward, kThrowForward};
// Air family.
constexpr StepTable kHitStrongB = {kStop92, kStagger93, kStagger94, kStop92, kStagger93, kStagger94,
                                   kNone,   kStagger93, kStagger94, kNone,   kNone,      kNone};
constexpr StepTable kHitFastWeakB = {kStop92, kStagger93, kStagger94};
constexpr StepTable kHitSlowWeakB = {kStop92, kStagger93, kStagger94, kStop92, kStagger93, kStagger94};
constexpr StepTable kCode5B = {kThrowBack,         kThrowBack,   kThrowBack,         kDropBack,
                               kDropBack,          kDropBack,    kThrowForwardLevel, kThrowForwardLevel,
                               kThrowForwardLevel, kDropForward, kDropForward,       kDropForward};
constexpr StepTable kCode7B = {kThrowBack,         kThrowBack,         kThrowBack,         kThrowBack,
                               kThrowBack,         kThrowBack,         kThrowForwardLevel, kThrowForwardLevel,
                               kThrowForwardLevel, kThrowForwardLevel, kThrowForwardLevel, kThrowForwardLevel};

// Answers 0, unlike Enter: the action is set right here and no entry function has taken the skater
// over.
s32 Stagger(CharaRecord* chara, s32 action, bool halve) {
  chara->action = action;
  if (halve) chara->speed *= 0.5f;
  chara->actionHold = 1;
  return 0;
}

s32 Enter(CharaRecord* chara, void (*entry)(CharaRecord*)) {
  entry(chara);
  return 1;
}

// Answers 1 when an entry function ran, and 0 for a stagger, a stop, kNone or a direction outside
// 0 to 11.
s32 RunStep(CharaRecord* chara, const StepTable& table, s32 direction) {
  if (direction < 0 || direction >= kSteps) return 0;
  switch (table[direction]) {
    case kNone: return 0;
    case kKnockHard: return Enter(chara, charaKnockDownHard);
    case kKnock: return Enter(chara, charaKnockDown);
    case kStagger95: return Stagger(chara, 95, true);
    case kStagger96: return Stagger(chara, 96, true);
    case kStop92:
      // Both speeds go to 0 and the jump is put at the start of phase 2, so the skater loses its
      // travel and its rise at once.
      Stagger(chara, 92, false);
      chara->speed = 0.0f;
      chara->jumpVerticalSpeed = 0.0f;
      chara->jumpPhaseFrames = 0;
      chara->jumpPhase = 2;
      return 0;
    case kStagger93: return Stagger(chara, 93, false);
    case kStagger94: return Stagger(chara, 94, false);
    case kThrowBack: return Enter(chara, charaThrowBack);
    case kThrowForward: return Enter(chara, charaThrowForward);
    case kThrowForwardLevel: return Enter(chara, charaThrowForwardLevel);
    case kDropBack: return Enter(chara, charaDropBack);
    case kDropForward: return Enter(chara, charaDropForward);
    case kSlideBack83: return Enter(chara, charaSlideBack83);
    case kSlideBack79: return Enter(chara, charaSlideBack79);
    case kSlideForward82: return Enter(chara, charaSlideForward82);
    case kSlideForward80: return Enter(chara, charaSlideForward80);
  }
  return 0;
}

const StepTable& PickHit(const CharaRecord* chara, float strength, const StepTable& strong, const StepTable& fastWeak,
                         const StepTable& slowWeak) {
  // Example: a strength of 0.5 is strong at any speed of the skater; at 0.3 a speed of 1.5 picks
  // fastWeak and 1.0 slowWeak. The speed keeps its sign, so rolling backward counts as slow.
  if (strength > kStrongSpeed) return strong;
  return chara->speed > kFastSpeed ? fastWeak : slowWeak;
}

// The damage amount of a contact code by its byte offset in the parameters; in the air an enemy's hold
// makes codes 2 to 4 take the hold amount.
s32 DamageOf(const CharaRecord* chara, s32 offset) { return chara->params->i(offset); }
s32 HitDamage(const CharaRecord* chara, s32 family) {
  return DamageOf(chara, family == 2 && charaHoldCount(chara) > 0 ? kParamHoldDamage : 32);
}

// The start the damaging reactions share.
void DamageStart(CharaRecord* chara, s32 amount, bool hitPattern) {
  chara->cameraRequest = 0;
  charaTakeDamage(chara, amount, 1);
  if (hitPattern) {
    charaVibrate12(chara);
  } else {
    charaVibrate13(chara);
  }
  // hitHeading is whatever charaHitDirection left last, so a reaction has to follow the
  // charaContact that reported the hit. The skater is turned before the step runs.
  chara->heading = chara->hitHeading;
}

s32 ReactHit(CharaRecord* chara, s32 direction, float strength, s32 family) {
  DamageStart(chara, HitDamage(chara, family), true);
  // Set before the step, so an entry function that sets a mode number of its own has the last
  // word. The step runs even if the damage has just defeated the skater.
  chara->modeNumber = kModeHit;
  const StepTable& table = family == 1 ? PickHit(chara, strength, kHitStrong, kHitFastWeak, kHitSlowWeak)
                                       : PickHit(chara, strength, kHitStrongB, kHitFastWeakB, kHitSlowWeakB);
  charaEffectCue4(chara);
  return RunStep(chara, table, direction);
}

s32 ReactCode5(CharaRecord* chara, s32 direction, const StepTable& table) {
  DamageStart(chara, DamageOf(chara, 40), false);
  const s32 taken = RunStep(chara, table, direction);
  charaEffectCue3(chara);
  return taken;
}

s32 ReactCode7(CharaRecord* chara, s32 direction, const StepTable& table) {
  DamageStart(chara, DamageOf(chara, 56), false);
  const s32 taken = RunStep(chara, table, direction);
  charaEffectCue4(chara);
  return taken;
}

s32 ReactCode9(CharaRecord* chara, s32 direction, const StepTable& table) {
  DamageStart(chara, DamageOf(chara, 52), false);
  const s32 taken = RunStep(chara, table, direction);
  // Set after the step, so this number replaces any that the entry function has set.
  chara->modeNumber = kModeCode9;
  charaEffectCue4(chara);
  return taken;
}

// Codes 6 and 8 do not move the skater: the damage, then motion row 157 or 158 laid over for 90 frames.
s32 ReactOverlay(CharaRecord* chara, s32 offset, s32 row) {
  chara->modeNumber = kModeHit;
  chara->cameraRequest = 0;
  charaTakeDamage(chara, DamageOf(chara, offset), 0);
  charaStartOverlay(chara, row, 90);
  return 0;
}

s32 ReactPush(CharaRecord* chara, s32 direction, float strength, s32 family) {
  chara->modeNumber = kModeHit;
  chara->cameraRequest = 0;
  // A push costs no health and gives no invulnerable frames. pushTimer holds off further pushes
  // alone, so a damaging kind can still land while it runs, though both timers take their length
  // from the same parameter.
  chara->pushTimer = chara->moveParams->i(kMoveInvulnerableFrames);
  charaVibrate12(chara);
  chara->heading = chara->hitHeading;
  const StepTable& table = family == 1 ? PickHit(chara, strength, kPushStrong, kHitFastWeak, kHitSlowWeak)
                                       : PickHit(chara, strength, kHitStrongB, kHitFastWeakB, kHitSlowWeakB);
  charaEffectCue4(chara);
  return RunStep(chara, table, direction);
}

// A computer skater only staggers: the overlay of the side it was hit on, for the motion's length.
s32 ReactComputer(CharaRecord* chara, s32 direction, s32 firstAction) {
  chara->invulnerableTimer = chara->moveParams->i(kMoveInvulnerableFrames);
  // The remainder drops q and leaves the body class less 1. Example: direction 7 is q 2 and class
  // 2; 7 % 3 = 1 gives action 96 counted from 95, or 93 from 92. Health is not touched.
  const s32 side = direction >= 0 ? direction % 3 : 0;
  charaOverlayAction(chara, firstAction + side);
  return 0;
}

}  // namespace

s32 charaReactHit(CharaRecord* chara, s32 direction, float strength) { return ReactHit(chara, direction, strength, 1); }
s32 charaReactHitB(CharaRecord* chara, s32 direction, float strength) {
  return ReactHit(chara, direction, strength, 2);
}
s32 charaReactCode5(CharaRecord* chara, s32 direction, float) { return ReactCode5(chara, direction, kCode5); }
s32 charaReactCode5B(CharaRecord* chara, s32 direction, float) { return ReactCode5(chara, direction, kCode5B); }
s32 charaReactCode6(CharaRecord* chara, s32, float) { return ReactOverlay(chara, 44, 157); }
s32 charaReactCode6B(CharaRecord* chara, s32, float) { return ReactOverlay(chara, 44, 157); }
s32 charaReactCode7(CharaRecord* chara, s32 direction, float) { return ReactCode7(chara, direction, kCode79); }
s32 charaReactCode7B(CharaRecord* chara, s32 direction, float) { return ReactCode7(chara, direction, kCode7B); }
s32 charaReactCode8(CharaRecord* chara, s32, float) { return ReactOverlay(chara, 48, 158); }
s32 charaReactCode8B(CharaRecord* chara, s32, float) { return ReactOverlay(chara, 48, 158); }
s32 charaReactCode9(CharaRecord* chara, s32 direction, float) { return ReactCode9(chara, direction, kCode79); }
// Code 9 uses one table for both families, while code 7 has its own for the air.
s32 charaReactCode9B(CharaRecord* chara, s32 direction, float) { return ReactCode9(chara, direction, kCode79); }
s32 charaReactPush(CharaRecord* chara, s32 direction, float strength) {
  return ReactPush(chara, direction, strength, 1);
}
s32 charaReactPushB(CharaRecord* chara, s32 direction, float strength) {
  return ReactPush(chara, direction, strength, 2);
}
s32 charaReactComputer(CharaRecord* chara, s32 direction, float) { return ReactComputer(chara, direction, 95); }
s32 charaReactComputerB(CharaRecord* chara, s32 direction, float) { return ReactComputer(chara, direction, 92); }
