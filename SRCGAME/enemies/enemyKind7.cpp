/*
 * Runs squads of one to five enemies that hang above the ground, drop, land, walk up and fire
 * volleys. enemyCreateKind7 builds a brain, a wave controller and the bodies; each body then goes
 * through the state table, from hanging (0, 1) over the drop (19) and landing (20) to following
 * (3), aiming (4), firing (5) and back to 3. States pick a motion number, and the motion functions
 * advance frames and sometimes choose the next motion. A child task draws the object a body
 * carries until it lands. Models and motions come from shared slots, which are handed out only
 * after enemyRelocateKind7 has run.
 */
#include "SRCGAME/enemies/enemyKind7.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBrainA.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

const EnemyHumanoidParams enemyHumanoidParamsKind7 = {
    900,  150,  150,    2.3148148f, 2.5f,   0.2777778f, 0.09259259f, 0.09259259f, 100.0f, 20.0f, 20.0f, 100.0f,
    3.0f, 5.0f, 100.0f, 400.0f,     700.0f, 0.2f,       2.7777777f,  100.0f,      30,     5461,  910,   0};
const Point3 kDropperSoundOffset{-1.8623f, -11.5911f, 0.9183f};
const EnemyDropperVolley kDropperVolley = {120, 0, 100.0f, 5, 30, 6, 5, 105, 45};

// Both tables are filled by g_tablesBuilt during static initialisation; entries with no function
// for this kind are null.
EnemyBodyFn enemyBodyStatesKind7[kDropperStates];
EnemyBodyFn enemyBodyMotionsKind7[kDropperMotions];

namespace {

constexpr s32 kKind = 7;
constexpr s32 kMaxMembers = 5;
// Negative is downward. StateWait starts the fall with this value and StateDrop writes it again
// each frame.
constexpr float kDropSpeed = -1.3888888f;
constexpr float kHangForward = 0.9259259f;
constexpr float kLandSpeed = 0.6481481f;
// Taken off once per frame in StateLand. From kLandSpeed, 0.648 / 0.0926 is 7, so a landing body
// slides to a stop in about seven frames.
constexpr float kLandBrake = 0.09259259f;
constexpr s32 kCueAim = 12;
constexpr s32 kCueFlash = 13;

// Row n - 1 serves a squad of n and holds n + 1 points. enemyCreateKind7 places members on the
// first n, while the whole row is passed on through memberOffsets.
constexpr Point3 kForm[5][6] = {
    {{0, 0, 0}, {0, 0, 15}},
    {{-10, 0, 0}, {10, 0, 0}, {0, 0, 15}},
    {{0, 0, 0}, {-15, 0, 18}, {15, 0, 18}, {0, 0, 33}},
    {{-8, 0, 0}, {23, 0, 6}, {-23, 0, 12}, {8, 0, 18}, {0, 0, 33}},
    {{0, 0, 0}, {-25, 0, 7}, {25, 0, 7}, {-14, 0, 18}, {14, 0, 18}, {0, 0, 33}},
};
// Hanging places, in the same member order as kForm. The heights within a row all differ, so over
// level floor members released together land one after another.
constexpr Point3 kStart[5][5] = {
    {{0, 80, 96}},
    {{-35, 80, 96}, {35, 91, 103}},
    {{-5, 80, 96}, {-36, 105, 130}, {37.5f, 92, 122}},
    {{-14.7f, 80, 96}, {46, 94.5f, 111}, {-47.5f, 99.5f, 121}, {13, 115.5f, 137}},
    {{0, 80, 96}, {-46, 109, 133}, {46, 97, 125}, {-27.8f, 94.5f, 112}, {27.8f, 112.5f, 124}},
};

// The body's collision model (the program's own): group 16, mask 5.
SphereRecord g_bodySphere{{0.0f, 7.0f, 0.0f}, 4.0f};
CollisionDefNode g_bodyDefinition{
    kCollisionShapeSphere, 23, &g_bodySphere, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};
SphereRecord g_carriedFade{{0.0f, 0.0f, 0.0f}, 10.0f};

EnemyDropperSlots g_slots;
// The base the slots currently stand at. enemyRelocateKind7 moves from here and ignores the old
// base it is given.
u32 g_slotsBase = 0;
// While false, the init functions and enemyKind7CrewModels give out null instead of slot addresses
// that have not been moved yet.
bool g_relocated = false;
// The kind's data row stores the address of a pointer, so the shadow and texture pointers need
// static storage that outlives the relocation call.
ObjectNode* g_rowShadow = nullptr;
TextureList* g_rowTextures = nullptr;

// Marks a motion word with no data. It is not null, so a plain null test does not catch it.
ZbMotion* Absent() { return reinterpret_cast<ZbMotion*>(uintptr_t{0xFFFFFFFFu}); }
template <class T>
T* SlotZero(u32 offset) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(ImageAddress(kEnemyDataBase) + offset));
}

EnemyDropperBody* DropperOf(EnemyBody* b) { return reinterpret_cast<EnemyDropperBody*>(b); }
ZbMotion* Word(const EnemyBody* b, s32 w) { return enemyMotionWord(b->motionSet, w); }

// Clearing motionStarted along with the frame makes the motion begin afresh, even when the same
// number is set again.
void SetMotion(EnemyBody* b, s32 m) {
  b->motionState = m;
  b->motionStarted = 0;
  b->frame = 0.0f;
}
void SetState(EnemyBody* b, s32 s, s32 m) {
  b->state = s;
  SetMotion(b, m);
}

// A sound already in the slot is left playing, so calling this repeatedly does not stack sounds.
// Cue 12 gives id 0x7000C.
void Cue(EnemyBody* b, SoundEffectTaskRecord*& slot, s32 cue) {
  if (slot) return;
  slot = enemyPlaySoundAt(&b->task, &b->member.position, 0x70000 + cue);
}

// ---- States.

void StateHang(EnemyBody* b) {
  enemyBodyFaceTarget(b);
  // Current, previous and next position are made equal, so the body starts its wait with no
  // leftover movement.
  b->nextPosition = b->prevPosition = b->member.position;
  SetState(b, 1, 20);
  b->angles[0] = b->angles[2] = 0;
}

void StateWait(EnemyBody* b) {
  u32& f = b->member.flags;
  // A member retired while it hangs keeps only the ended bit and never drops.
  if (f & kBodyRetreat) {
    f = kBodyInactive;
    return;
  }
  // The body stays hidden here until other code clears kBodyDormant. In that frame it gets its
  // fall speed, becomes visible and receives its carried object.
  f |= kBodyHidden;
  if (f & kBodyDormant) return;
  b->verticalSpeed = kDropSpeed;
  SetState(b, 19, 20);
  b->speed = kHangForward;
  f &= ~static_cast<u32>(kBodyHidden);
  EnemyDropperBody* d = DropperOf(b);
  // Created only if the body has none, so passing through here again can't leave two.
  if (!d->carried) d->carried = enemyCarriedObjectCreate(d);
}

// A one-frame setup for StateVolley: full shot count, full delay, both aim flags cleared, then
// state 5 with the aiming motion.
void StateAim(EnemyBody* b) {
  EnemyDropperBody* d = DropperOf(b);
  d->volleyTimer = kDropperVolley.aimDelay;
  d->shotsLeft = kDropperVolley.shots;
  b->member.flags &= ~(kDropperAiming | kDropperAimFired);
  SetState(b, 5, 22);
  d->firstShot = 1;
  Cue(b, b->soundA, kCueAim);
  enemyBodyFaceTarget(b);
}

// Each frame counts the timer down, and the frame in which it reaches zero fires. After a volley
// has cleared kBodyReturning, the next zero leads out of the state instead, unless the record's
// alarm flag holds the body here.
void StateVolley(EnemyBody* b) {
  EnemyDropperBody* d = DropperOf(b);
  u32& f = b->member.flags;
  enemyFiringSignal |= 1;
  enemyBodyFaceTarget(b);
  const Point3& target = enemyPlayerTrack[enemyPlayerTrackIndex];
  const EnemyRecord* r = enemyBodyRecord(b);
  const s32 kind = r ? r->kind : kKind;
  if (d->volleyTimer > 0) {
    --d->volleyTimer;
    // Nothing but turning and counting happens before the window. Its first frame sends a type 2
    // shot and sets both aim flags; later frames check whether the aim still holds.
    if (d->volleyTimer > kDropperVolley.aimWindow) return;
    // The shot follows in the frame the timer runs out, so shots lie the block's gap apart.
    if (!(f & kDropperAimFired)) {
      const Point3 from{b->member.position.x, b->member.position.y + 10.0f, b->member.position.z};
      enemyShotCreate(&from, &target, 2, kind, &d->shot);
      f |= kDropperAiming | kDropperAimFired;
    } else if (f & kDropperAiming) {
      const auto* p = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer));
      const bool guarded = p && p->modeNumber == kModeBase && p->invulnerableTimer > 0;
      // The aim survives only with d->shot at zero, a passing player state and no invulnerable
      // player in the base mode. Once lost it can't return in this volley, because
      // kDropperAimFired stays set.
      if (!d->shot && enemyLibCheckPlayerState() && !guarded)
        enemyTargetSignal |= 2;
      else
        f &= ~kDropperAiming;
    }
    if (d->volleyTimer != 0) return;
  }
  if (f & kBodyReturning) {
    const Point3 from{b->member.position.x, b->member.position.y + 10.0f, b->member.position.z};
    // The first shot after StateAim is always type 0. Later ones are type 1 while the aim holds
    // and drop back to type 0 once it is lost.
    s32 type = 0;
    if (!d->firstShot && (f & kDropperAiming))
      type = 1;
    else
      d->firstShot = 0;
    enemyShotCreate(&from, &target, type, kind, nullptr);
    // True only for a volley's opening shot, so the firing motion, flash and sound start once per
    // volley and not with each shot.
    if (d->shotsLeft == kDropperVolley.shots) {
      SetMotion(b, 23);
      d->flash = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonFlashMotion1));
      d->flashFrame = 0.0f;
      Cue(b, b->soundB, kCueFlash);
    }
    if (--d->shotsLeft > 0) {
      d->volleyTimer = kDropperVolley.shotGap;
    } else {
      // The last shot ends the permission to fire and prepares a complete new volley. Clearing
      // kDropperAimFired lets that volley take aim again.
      f &= ~kBodyReturning;
      d->shotsLeft = kDropperVolley.shots;
      d->volleyTimer = kDropperVolley.aimDelay;
      f &= ~(kDropperAiming | kDropperAimFired);
    }
    return;
  }
  if (r && (r->flags & kEnemyAlarm)) return;
  // The state is set without SetState so that the motion number survives: StateAfterVolley reads
  // it to learn whether the firing motion has to be wound down.
  b->state = 21;
  d->volleyTimer = 0;
  f &= ~static_cast<u32>(kBodyAttack);
}

void StateDrop(EnemyBody* b) {
  if (!(b->member.flags & kBodyAirborne)) {
    SetState(b, 20, 21);
    b->speed = kLandSpeed;
  }
  // Written every frame, so the fall keeps one steady speed whatever was done to it since the last
  // frame.
  b->verticalSpeed = kDropSpeed;
  enemyBodyMoveToTarget(b);
  b->member.flags |= kBodyInFormation;
}

void StateLand(EnemyBody* b) {
  const ZbMotion* m = b->motion;
  // A motion of 20 frames counts as finished at frame 19. With no motion the body leaves the
  // landing at once instead of waiting for a frame that never comes.
  if (!m || b->frame >= static_cast<float>(m->frameCount - 1)) {
    b->member.flags &= ~kDropperDropping;
    SetState(b, 3, 1);
  }
  b->speed = std::max(0.0f, b->speed - kLandBrake);
  enemyBodyMoveToTarget(b);
}

// Stays in this state while motion 24 plays. MotionAfterFire sets motion 0 at its end, and the
// next call then returns to following; a body that never reached the firing motion returns right
// away.
void StateAfterVolley(EnemyBody* b) {
  if (b->motionState == 23) {
    SetMotion(b, 24);
    enemySoundDrop(b->soundB);
  } else if (b->motionState != 24) {
    SetState(b, 3, 0);
  }
}

// ---- Motion states.

void Loop(EnemyBody* b, s32 word) {
  b->motion = Word(b, word);
  b->motionStarted = 1;
  if (b->motion) zbStepMotionFrame(b->motion, &b->frame, 1.0f, 0);
}
// 1 once the motion's last frame is reached.
s32 Once(EnemyBody* b, s32 word) {
  b->motion = Word(b, word);
  if (b->motionStarted == 0) {
    b->motionStarted = 1;
    b->frame = 0.0f;
  }
  // A missing motion counts as finished, so a caller waiting for the end is not stuck.
  if (!b->motion) return 1;
  return zbStepMotionFrame(b->motion, &b->frame, 1.0f, 1);
}

void MotionHang(EnemyBody* b) { Loop(b, 25); }
void MotionLanding(EnemyBody* b) { Once(b, 26); }
void MotionAim(EnemyBody* b) { Once(b, 27); }
void MotionFire(EnemyBody* b) {
  EnemyDropperBody* d = DropperOf(b);
  Once(b, 28);
  // The flash has its own motion and frame counter beside the body's. When it ends, the pointer is
  // cleared so it is stepped no further, and its sound is released.
  if (d->flash && zbStepMotionFrame(d->flash, &d->flashFrame, 1.0f, 1)) {
    d->flash = nullptr;
    enemySoundDrop(b->soundB);
  }
  // While the drawn yaw differs from the wanted one, a turning motion loops as an overlay: word 33
  // for a negative difference, 34 for a positive one. A change of direction restarts its frame; at
  // zero the overlay is removed.
  const s32 diff = enemyLibAngleDiff(b->drawYaw, b->angles[1]);
  if (diff == 0) {
    b->overlayMotion = nullptr;
  } else {
    ZbMotion* turn = Word(b, diff < 0 ? 33 : 34);
    if (b->overlayMotion != turn) b->overlayFrame = 0.0f;
    b->overlayMotion = turn;
    if (turn) zbStepMotionFrame(turn, &b->overlayFrame, 1.0f, 0);
  }
}
void MotionAfterFire(EnemyBody* b) {
  if (Once(b, 29)) SetMotion(b, 0);
}

// Both tables are nulled first, so each entry not named here stays empty. States 9 to 18 and
// motions 10 to 19 come unchanged from the shared defaults.
const bool g_tablesBuilt = [] {
  for (EnemyBodyFn& f : enemyBodyStatesKind7) f = nullptr;
  enemyBodyStatesKind7[0] = StateHang;
  enemyBodyStatesKind7[1] = StateWait;
  enemyBodyStatesKind7[3] = enemyBodyDefaultStates[3];
  enemyBodyStatesKind7[4] = StateAim;
  enemyBodyStatesKind7[5] = StateVolley;
  for (s32 s = 9; s <= 18; ++s) enemyBodyStatesKind7[s] = enemyBodyDefaultStates[s];
  enemyBodyStatesKind7[19] = StateDrop;
  enemyBodyStatesKind7[20] = StateLand;
  enemyBodyStatesKind7[21] = StateAfterVolley;
  for (EnemyBodyFn& f : enemyBodyMotionsKind7) f = nullptr;
  for (s32 m : {0, 1, 2, 3}) enemyBodyMotionsKind7[m] = enemyBodyDefaultMotions[m];
  for (s32 m = 10; m <= 19; ++m) enemyBodyMotionsKind7[m] = enemyBodyDefaultMotions[m];
  enemyBodyMotionsKind7[8] = enemyBodyMotionsKind7[9] = enemyBodyMotionsKind7[20] = MotionHang;
  enemyBodyMotionsKind7[21] = MotionLanding;
  enemyBodyMotionsKind7[22] = MotionAim;
  enemyBodyMotionsKind7[23] = MotionFire;
  enemyBodyMotionsKind7[24] = MotionAfterFire;
  enemyKind7SlotsReset();
  return true;
}();

// ---- The carried object's states.

void CarriedFollow(EnemyCarriedObject* c) {
  const EnemyBody* b = &c->owner->body;
  c->position = b->member.position;
  for (s32 i = 0; i < 3; ++i) c->angles[i] = b->angles[i];
}

}  // namespace

// ---- Data.

EnemyDropperSlots* enemyKind7Slots() { return &g_slots; }
bool enemyKind7Loaded() { return g_relocated; }

const EnemyKind7CrewModels* enemyKind7CrewModels() {
  // Every caller gets this same object, refilled on each call, so its contents follow the slots.
  static EnemyKind7CrewModels models;
  if (!g_relocated) return nullptr;
  const TextureGroupItem* g = enemyKindTextureGroup(kKind);
  models = {g_slots.trees[0], g_slots.motions, g ? g->list : nullptr, g_slots.further[0]};
  return &models;
}

void enemyKind7SlotsReset() {
  for (s32 i = 0; i < 2; ++i) {
    g_slots.trees[i] = SlotZero<ObjectNode>(kDropperTreeOffsets[i]);
    g_slots.carried[i] = SlotZero<ObjectNode>(kDropperCarriedTrees[i]);
    g_slots.left[i] = SlotZero<ObjectNode>(kDropperLeftTrees[i]);
    g_slots.further[i] = SlotZero<ObjectNode>(kDropperFurtherTrees[i]);
  }
  // A zero offset in the table means no motion, just like a word past its end; both become the
  // Absent marker.
  for (s32 w = 0; w < kMotionSetWords; ++w)
    g_slots.motions[w] =
        w < kDropperMotionCount && kDropperMotionOffsets[w] ? SlotZero<ZbMotion>(kDropperMotionOffsets[w]) : Absent();
  g_slots.carriedMotion = SlotZero<ZbMotion>(kDropperCarriedMotion);
  g_slots.leftMotion = SlotZero<ZbMotion>(kDropperLeftMotion);
  // The base must go back to zero together with the slots, or the next relocation would start from
  // the wrong address. The data row is emptied because it pointed into these slots.
  g_slotsBase = 0;
  g_relocated = false;
  if (EnemyKindData* row = enemyKindDataRow(kKind)) *row = EnemyKindData{};
}

void enemyRelocateKind7(u32, u32 newBase) {
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase), to = ImageAddress(kEnemyDataBase + newBase);
  // Trees are moved before their motions, since motionRelocate is handed the tree at its new
  // place.
  for (ObjectNode*& t : g_slots.trees) nodeTreeRelocate(&t, from, to);
  // The marker is skipped so that it is not taken for an address and shifted; it must keep its
  // exact value to be recognised.
  for (s32 w = 0; w < kDropperMotionCount; ++w)
    if (g_slots.motions[w] != Absent()) motionRelocate(g_slots.trees[0], &g_slots.motions[w], from, to);
  for (ObjectNode*& t : g_slots.carried) nodeTreeRelocate(&t, from, to);
  motionRelocate(g_slots.carried[0], &g_slots.carriedMotion, from, to);
  for (ObjectNode*& t : g_slots.left) nodeTreeRelocate(&t, from, to);
  motionRelocate(g_slots.left[0], &g_slots.leftMotion, from, to);
  for (ObjectNode*& t : g_slots.further) nodeTreeRelocate(&t, from, to);
  g_slotsBase = newBase;
  g_relocated = true;
  g_rowShadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  g_rowTextures = group ? group->list : nullptr;
  if (EnemyKindData* row = enemyKindDataRow(kKind))
    *row = EnemyKindData{&g_slots.trees[0], &g_rowTextures, &g_rowShadow, 0, nullptr};
}

// Event 0 picks 0x70000 or 0x70001 at random. In event 5 argument 1 gives common sound 3, values
// above 3 give 5, and everything else gives 4. Events without a sound return -1.
s32 enemySoundIdKind7(s32 event, s32 argument) {
  switch (event) {
    case 0: return 0x70000 + (std::rand() & 1);
    case 2: return 0x70003;
    case 5: return enemySoundCommon(argument == 1 ? 3 : argument > 3 ? 5 : 4);
    case 7: return 0x7000E;
    default: return -1;
  }
}

const Point3* enemyKind7Formation(s32 n) { return n >= 1 && n <= kMaxMembers ? kForm[n - 1] : nullptr; }
const Point3* enemyKind7StartPoints(s32 n) { return n >= 1 && n <= kMaxMembers ? kStart[n - 1] : nullptr; }

void enemyCreateKind7(EnemyRecord* r) {
  if (!r) return;
  // Cleared before the count is checked, so a refused record is left with an empty list.
  r->members = nullptr;
  const Point3* form = enemyKind7Formation(r->memberCount);
  // A count such as 0 or 6 has no formation row. The record is then marked finished before any
  // task has been created.
  if (!ZT_CHECK_TEXT(form, "kind 7 with 1 to 5 members")) {
    r->flags |= kEnemyFinished;
    return;
  }
  const Point3* start = enemyKind7StartPoints(r->memberCount);
  auto* brain = reinterpret_cast<EnemyBrain*>(
      enemyTaskCreate(&r->task, enemyBrainExec, nullptr, enemyBrainInit, enemyBrainDestroy, sizeof(EnemyBrain), 0));
  if (brain) {
    brain->params = &enemyHumanoidParamsKind7;
    brain->record = r;
  }
  auto* wave = reinterpret_cast<EnemySquadWave*>(enemyTaskCreate(
      &r->task, enemySquadWaveExec, nullptr, enemySquadWaveInit, enemySquadWaveDestroy, sizeof(EnemySquadWave), 0));
  if (wave) {
    wave->record = r;
    wave->params = &enemyWaveParamsKind7;
  }
  r->memberOffsets = form;
  ScopedMatrix level(true);
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  // The added 0x8000 is half a turn, done unsigned so the sum can't overflow a signed value. For a
  // record at (100, 0, 0) with yaw 0, form point (10, 0, 0) lands at (90, 0, 0) and start point
  // (0, 80, 96) at (100, 80, -96).
  kpRotateY(nullptr, static_cast<s32>(static_cast<u32>(r->angles[1]) + 0x8000u));
  // Points at the place where the next member is to be hooked in, so the chain keeps formation
  // order. If a body can't be created, the loop stops and the chain so far is still properly
  // ended.
  EnemyMember** link = &r->members;
  for (s32 i = 0; i < r->memberCount; ++i) {
    auto* b = reinterpret_cast<EnemyBody*>(enemyTaskCreate(
        &r->task, enemyBodyExec, enemyBodyDisplay, enemyBodyInitKind7, enemyBodyDestroy, sizeof(EnemyDropperBody), 0));
    if (!b) break;
    b->brain = brain ? &brain->task : nullptr;
    b->member.next = nullptr;
    *link = &b->member;
    link = &b->member.next;
    b->memberIndex = i;
    Point3 place, hang;
    kpCalcPoint(nullptr, &form[i], &place);
    kpCalcPoint(nullptr, &start[i], &hang);
    // The body begins at its hanging point, while its target is already its place in the formation
    // on the ground.
    b->member.targetPoint = place;
    b->member.position = b->nextPosition = hang;
    for (s32 a = 0; a < 3; ++a) b->angles[a] = r->angles[a];
  }
}

void enemyBodyInitKind7(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  EnemyBodySetup s{};
  s.model = g_relocated ? g_slots.trees[0] : nullptr;
  TextureGroupItem* g = enemyKindTextureGroup(kKind);
  s.textures = g ? g->list : nullptr;
  s.shadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  s.motionSet = g_relocated ? reinterpret_cast<const EnemyMotionSet*>(g_slots.motions) : nullptr;
  s.stateTable = enemyBodyStatesKind7;
  s.stateCount = kDropperStates;
  s.motionTable = enemyBodyMotionsKind7;
  s.motionCount = kDropperMotions;
  s.params = &enemyHumanoidParamsKind7;
  s.standing = &g_bodyDefinition;
  enemyBodySetupCommon(b, &s);
  b->secondModel = g_relocated ? g_slots.trees[1] : nullptr;
  // These come after the common setup so that its values don't replace them. Dormant and hidden
  // keep the body waiting in StateWait until it is released.
  b->state = 0;
  b->motionState = 20;
  b->member.flags = kBodyDormant | kBodyHidden | kDropperDropping;
  b->speed = 0.0f;
  EnemyDropperBody* d = DropperOf(b);
  d->volleyTimer = 0;
  d->shotsLeft = kDropperVolley.shots;
  d->firstShot = 1;
  d->flash = nullptr;
  d->shot = 0;
  d->carried = nullptr;
}

// ---- The carried object.

EnemyCarriedObject* enemyCarriedObjectCreate(EnemyDropperBody* body) {
  if (!body) return nullptr;
  auto* c = reinterpret_cast<EnemyCarriedObject*>(
      enemyTaskCreate(&body->body.task, enemyCarriedObjectExec, enemyCarriedObjectDisplay, enemyCarriedObjectInit,
                      enemyCarriedObjectDestroy, sizeof(EnemyCarriedObject), 0));
  // The owner is filled in after creation, so enemyCarriedObjectInit must not use it.
  if (c) c->owner = body;
  return c;
}

// The pose buffer is made only when both tree and motion exist, so later code has to test it for
// null.
void enemyCarriedObjectInit(TaskRecord* task) {
  auto* c = reinterpret_cast<EnemyCarriedObject*>(task);
  c->state = 0;
  c->tree = g_relocated ? g_slots.carried[0] : nullptr;
  c->motion = g_relocated ? g_slots.carriedMotion : nullptr;
  TextureGroupItem* g = enemyKindTextureGroup(kKind);
  c->textureList = g ? g->list : nullptr;
  c->frame = 0.0f;
  c->work = c->tree && c->motion ? zbCreateMotionWork(c->tree, c->motion, 1) : nullptr;
}

void enemyCarriedObjectExec(TaskRecord* task) {
  auto* c = reinterpret_cast<EnemyCarriedObject*>(task);
  if (!c->owner || c->state > 3) return;
  // The owner task is the parent: it outlives its child.
  EnemyBody* b = &c->owner->body;
  // State 0 starts the motion, 1 is being carried, 2 plays the motion of being left behind, and 3
  // waits for enemyCarriedObjectDisplay to remove the object.
  switch (c->state) {
    case 0:
      CarriedFollow(c);
      c->motion = g_relocated ? g_slots.carriedMotion : nullptr;
      c->frame = 0.0f;
      c->state = 1;
      break;
    case 1:
      CarriedFollow(c);
      // State 20 is the body's landing: tree and motion change together, because the new motion
      // belongs to the new tree.
      if (b->state == 20) {
        c->motion = g_relocated ? g_slots.leftMotion : nullptr;
        c->tree = g_relocated ? g_slots.left[0] : nullptr;
        c->frame = 0.0f;
        c->state = 2;
      } else if (c->tree && c->work && c->motion && b->work[0] && b->model) {
        // While carried, the object's pose is built from the body's current pose plus the carried
        // motion, so it moves with the body.
        zbMotionWorkOverlay(c->tree, c->work, 0, b->work[0], 0.0f, c->motion, 0.0f);
      }
      break;
    case 2:
      // For the first 14 frames the object still goes along with the sliding body; after that its
      // position is no longer updated and it stays where it is.
      if (c->frame < 14.0f) CarriedFollow(c);
      if (!c->motion || zbStepMotionFrame(c->motion, &c->frame, 1.0f, 1)) c->state = 3;
      break;
    default: break;
  }
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, c->position.x, c->position.y, c->position.z);
  kpRotateY(nullptr, c->angles[1]);
  // Only the yaw goes into this matrix; the other two copied angles are not applied.
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  kpPopMatrix(1);
}

void enemyCarriedObjectDisplay(TaskRecord* task) {
  auto* c = reinterpret_cast<EnemyCarriedObject*>(task);
  if (!c->owner || (c->owner->body.member.flags & (kBodyDormant | kBodyInactive | kBodyHidden))) return;
  const s32 fade =
      enemyLibDepthFade(&g_carriedFade, enemyHumanoidParamsKind7.fadeStart, enemyHumanoidParamsKind7.viewRadius);
  if (fade == 0) {
    // A finished object is removed only once it is out of view, so it does not disappear in front
    // of the player.
    if (c->state == 3) taskKill(task);
    return;
  }
  ObjectNode* tree = nullptr;
  if (g_relocated) {
    const bool carried = c->state == 1;
    // Fade 1 takes the first tree of a pair, any other visible value the second.
    tree =
        fade == 1 ? (carried ? g_slots.carried[0] : g_slots.left[0]) : (carried ? g_slots.carried[1] : g_slots.left[1]);
  }
  if (tree) {
    if (c->textureList) kpSetTextureList(c->textureList);
    // Pose buffer and motion belong to c->tree, so they are used only when that very tree is
    // drawn. The second tree of a pair is drawn without a motion.
    if (c->state == 1 && c->work && tree == c->tree)
      zbDrawMotion(tree, c->work, 0.0f, kZbDrawTiny);
    else if (c->motion && tree == c->tree)
      zbDrawMotion(tree, c->motion, c->frame, kZbDrawTiny);
    else
      zbDrawMotion(tree, nullptr, 0.0f, kZbDrawTiny);
  }
}

void enemyCarriedObjectDestroy(TaskRecord* task) {
  auto* c = reinterpret_cast<EnemyCarriedObject*>(task);
  if (c->work) dvMemFree(c->work);
  c->work = nullptr;
  // The body's pointer is cleared only if it still names this object, so a different one is not
  // lost. The owner can be read here because the parent outlives its child.
  if (c->owner && c->owner->carried == c) c->owner->carried = nullptr;
  enemyFreeTaskId(task->id);
}
