/*
 * Builds and runs crews for record kinds 26 to 29: members that aim and shoot or throw, and props
 * that stand beside them. CreateCrew makes a watch brain, a wave task, and then members and props
 * from the placement's entries, all as children of the record. A member's exec runs its state
 * table, its motion and its collision, while its display decides when it may appear or end. The
 * attack bit starts a member's attack, and the state functions clear it afterwards. Props hold up
 * the record's end through the brain's riderCount. Models and motions are borrowed from other
 * kinds, so anything may be absent.
 */
#include "SRCGAME/enemies/enemyCrew.h"

#include <cmath>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyBrainWatch.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKind11.h"
#include "SRCGAME/enemies/enemyKind14.h"
#include "SRCGAME/enemies/enemyKind7.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/enemies/enemyThrown.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/trail.h"
#include "SRCGAME/framework/zbMotionWork.h"

// ---- Data.

const CrewGroupParams kCrewGroupParams[4] = {
    {100.0f, 300.0f, 600.0f, 0x1555},  // 26
    {100.0f, 300.0f, 600.0f, 0x1555},  // 27
    {200.0f, 400.0f, 700.0f, 0x1555},  // 28
    {100.0f, 300.0f, 600.0f, 0x1555},  // 29
};
// Rows are in kind order and picked by KindIndex, like the group parameters above and the state,
// motion and muzzle tables.
const CrewSquadParams kCrewSquadParams[4] = {
    {120, 2, 100.0f, 2, 6, 120, 3, 105, 53},  // 26
    {150, 6, 100.0f, 3, 6, 90, 5, 0, 0},      // 27
    {120, 0, 100.0f, 5, 30, 3, 5, 105, 45},   // 28
    {120, 0, 100.0f, 5, 30, 6, 5, 105, 45},   // 29
};
// CreateCrew passes a row of the table to the wave task through a pointer cast, so a field moved
// in one of the two structs must be moved in the other.
static_assert(offsetof(CrewSquadParams, waveInterval) == offsetof(EnemyWaveParams, waveInterval) &&
                  offsetof(CrewSquadParams, memberInterval) == offsetof(EnemyWaveParams, memberInterval) &&
                  offsetof(CrewSquadParams, keepDistance) == offsetof(EnemyWaveParams, keepDistance) &&
                  offsetof(CrewSquadParams, perWave) == offsetof(EnemyWaveParams, perWave),
              "the controller reads the crew block as its own");

const SphereRecord kCrewHumanoidSphere{{0.0f, 8.6827f, 0.0f}, 8.0f};
const SphereRecord kCrewKind28Sphere{{0.0f, 32.73f, 0.0f}, 21.0f};
const Point3 kCrewMuzzlePoints[4][2] = {
    {{-0.1524f, -7.2159f, 0.83f}, {-0.1524f, -6.0f, 0.83f}},
    {{-0.2097f, -6.7511f, 0.9011f}, {-0.2097f, -6.0f, 0.9011f}},
    {{-1.8623f, -11.5911f, 0.9183f}, {-1.5956f, -10.4435f, 0.9183f}},
    {{-1.0662f, -7.1673f, 0.921f}, {-0.9681f, -6.8705f, 0.921f}},
};
const SphereRecord kCrewPropSpheres[3] = {
    {{0.0f, 5.2295f, -14.7596f}, 30.0f},
    {{0.0f, 15.2f, 0.0f}, 80.0f},
    {{0.0f, 5.6096f, -13.9448f}, 33.0f},
};
const Point3 kCrewTrailPoints[3][2] = {
    {{0.0f, 17.48f, -14.1274f}, {0.0f, 14.35f, -14.1274f}},
    {{0.0f, 34.96f, 44.55f}, {0.0f, 32.33f, 44.55f}},
    {{0.0f, 34.96f, -44.69f}, {0.0f, 32.33f, -44.69f}},
};

namespace {

constexpr s32 kMuzzleNode = 9;
constexpr float kShotRise = 10.0f;

// The muzzle points of the member being drawn (one display at a time).
Point3 g_muzzlePair[2];
// All four lists write to the one g_muzzlePair, so the points hold just until the next member with
// a flash is drawn; enemyCrewDisplay uses them straight after the draw that fills them.
ZbPointRequest g_muzzleRequests[4][2] = {
    {{kMuzzleNode, 2, kCrewMuzzlePoints[0], g_muzzlePair}, {-1, 0, nullptr, nullptr}},
    {{kMuzzleNode, 2, kCrewMuzzlePoints[1], g_muzzlePair}, {-1, 0, nullptr, nullptr}},
    {{kMuzzleNode, 2, kCrewMuzzlePoints[2], g_muzzlePair}, {-1, 0, nullptr, nullptr}},
    {{kMuzzleNode, 2, kCrewMuzzlePoints[3], g_muzzlePair}, {-1, 0, nullptr, nullptr}},
};

// Kind 28's members stand on a collision shape of the program's own (kind 7's data carry none for it).
SphereRecord g_kind28Shape{{0.0f, 8.6827f, 0.0f}, 8.0f};
CollisionDefNode g_kind28Definition{
    kCollisionShapeSphere, 0, &g_kind28Shape, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};

EnemyCrewMember* MemberOf(TaskRecord* t) { return reinterpret_cast<EnemyCrewMember*>(t); }
EnemyCrewProp* PropOf(TaskRecord* t) { return reinterpret_cast<EnemyCrewProp*>(t); }
// A kind outside the range falls back to row 0, which keeps table indexes within 0 to 3: 28 gives
// 2, and 31 gives 0.
s32 KindIndex(s32 kind) { return kind >= 26 && kind <= 29 ? kind - 26 : 0; }

EnemyRecord* RecordOf(const EnemyWatchBrain* brain) { return brain ? brain->record : nullptr; }
const CrewGroupParams& GroupParams(const EnemyCrewMember* m) { return kCrewGroupParams[KindIndex(m->kind)]; }
const CrewSquadParams& SquadParams(const EnemyCrewMember* m) { return kCrewSquadParams[KindIndex(m->kind)]; }
// A prop stores no kind of its own; it asks the brain's record and takes the row of kind 26 when
// there is none.
const CrewGroupParams& PropParams(const EnemyCrewProp* p) {
  const EnemyRecord* r = RecordOf(p->brain);
  return kCrewGroupParams[KindIndex(r ? r->kind : 26)];
}
const CharaRecord* Player() { return reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)); }
TextureList* KindTextures(s32 kind) {
  TextureGroupItem* g = enemyKindTextureGroup(kind);
  return g ? g->list : nullptr;
}

// ---- Creation.

TaskCallback MemberInit(s32 kind) {
  switch (kind) {
    case 26: return enemyCrewInitKind26;
    case 27: return enemyCrewInitKind27;
    case 28: return enemyCrewInitKind28;
    default: return enemyCrewInitKind29;
  }
}

// Appends to the record's list through link, which points at the null pointer that ends it. The
// list so keeps the placement's order, and the first member made stays at the head, where the exec
// and the display look for the one that carries the spray target. A failed creation leaves link
// alone and the list intact.
EnemyCrewMember* MakeMember(EnemyRecord* r, const EnemyCrewEntry& e, s32 index, EnemyWatchBrain* brain,
                            EnemySquadWave* wave, EnemyMember**& link) {
  auto* m = MemberOf(enemyTaskCreate(&r->task, enemyCrewExec, enemyCrewDisplay, MemberInit(r->kind), enemyCrewDestroy,
                                     sizeof(EnemyCrewMember), 0));
  if (!m) return nullptr;
  m->brain = brain;
  m->wave = wave;
  m->member.next = nullptr;
  *link = &m->member;
  link = &m->member.next;
  // The index counts placement entries, not members: with a member, a prop and a member in entries
  // 1 to 3, the two members get 0 and 2.
  m->memberIndex = index;
  m->member.position = m->member.targetPoint = e.position;
  for (s32 a = 0; a < 3; ++a) m->initialAngles[a] = e.angles[a];
  // Half a turn in 16-bit angle units, added as unsigned so that a large placement value cannot
  // overflow a signed integer.
  m->initialAngles[1] = static_cast<s32>(static_cast<u32>(e.angles[1]) + 0x8000u);
  return m;
}

// The init runs inside the task creation, before position, angles and brain are set here, so it
// must not depend on them.
EnemyCrewProp* MakeProp(EnemyRecord* r, const EnemyCrewEntry& e, EnemyWatchBrain* brain) {
  TaskRecord* t = nullptr;
  switch (r->kind) {
    case 26:
    case 27:
      t = enemyTaskCreateArg(&r->task, enemyCrewPropExec, enemyCrewPropDisplay,
                             r->kind == 26 ? enemyCrewPropInitKind26 : enemyCrewPropInitKind27, enemyCrewPropDestroy,
                             sizeof(EnemyCrewProp), e.propWord, 0);
      break;
    case 28:
      t = enemyTaskCreate(&r->task, enemyCrewPropExec, enemyCrewPropDisplay, enemyCrewPropInitKind28,
                          enemyCrewPropDestroy, sizeof(EnemyCrewProp), 0);
      break;
    default:
      t = enemyTaskCreate(&r->task, enemyCrewPropExec, enemyCrewPropDisplay, enemyCrewPropInitKind29,
                          enemyCrewPropDestroy, sizeof(EnemyCrewProp), 0);
      break;
  }
  EnemyCrewProp* p = PropOf(t);
  if (!p) return nullptr;
  // An init that found nothing to draw ended the prop at once: it is not counted.
  if (p->flags & kCrewEnded) {
    taskKill(&p->task);
    return nullptr;
  }
  p->position = e.position;
  for (s32 a = 0; a < 3; ++a) p->angles[a] = e.angles[a];
  p->angles[1] = static_cast<s32>(static_cast<u32>(e.angles[1]) + 0x8000u);
  p->brain = brain;
  // Counted just for a prop that survived its init; PropEnd takes it off again, and the watch
  // brain does not finish the record before the count is back at 0.
  if (brain) ++brain->riderCount;
  return p;
}

// Entry 0 of the placement is skipped by both loops, so a count of 4 yields at most three crew
// entries. The brain and the wave come first because each member stores pointers to them; either
// may be null, and the members are made all the same.
void CreateCrew(EnemyRecord* r, const EnemyPlacement* placement) {
  if (!r) return;
  auto* brain = reinterpret_cast<EnemyWatchBrain*>(enemyTaskCreate(
      &r->task, enemyWatchBrainExec, nullptr, enemyWatchBrainInit, enemyWatchBrainDestroy, sizeof(EnemyWatchBrain), 0));
  if (brain) {
    brain->record = r;
    brain->params = &kCrewGroupParams[KindIndex(r->kind)];
    // Must be zero before the first MakeProp, which counts upward from it.
    brain->riderCount = 0;
  }
  auto* wave = reinterpret_cast<EnemySquadWave*>(enemyTaskCreate(
      &r->task, enemySquadWaveExec, nullptr, enemySquadWaveInit, enemySquadWaveDestroy, sizeof(EnemySquadWave), 0));
  if (wave) {
    wave->record = r;
    wave->params = reinterpret_cast<const EnemyWaveParams*>(&kCrewSquadParams[KindIndex(r->kind)]);
  }
  r->members = nullptr;
  EnemyMember** link = &r->members;
  const s32 count = placement ? placement->count : 0;
  // In kind 28 each entry makes a member and its companion, whatever the entry's propWord holds.
  if (r->kind == 28) {
    if (count <= 1) return;
    for (s32 i = 1; i < count; ++i) {
      EnemyCrewEntry e;
      if (!enemyCrewEntryRead(placement, i, &e)) break;
      EnemyCrewMember* m = MakeMember(r, e, i - 1, brain, wave, link);
      if (!m) break;
      EnemyCrewProp* p = MakeProp(r, e, brain);
      // The companion follows its member's pose.
      if (p) {
        // The pose belongs to the member, which frees it in its destroy. The borrowed flag keeps
        // the prop from stepping it and keeps display entries from holding on to it.
        p->motion = m->work;
        p->flags |= kCrewPropBorrowed;
      }
    }
    return;
  }
  for (s32 i = 1; i < count; ++i) {
    EnemyCrewEntry e;
    if (!enemyCrewEntryRead(placement, i, &e)) break;
    // A prop that cannot be made is skipped and the loop goes on, while a member that cannot be
    // made ends the creation.
    if (e.propWord != 0) {
      MakeProp(r, e, brain);
    } else if (!MakeMember(r, e, i - 1, brain, wave, link)) {
      break;
    }
  }
  // With props alone the brain stays, since it has to count them out, but the wave task is
  // dropped.
  if (!r->members && wave) taskKill(&wave->task);
}

// ---- The member's steps.

Vector3 ToPlayer(const EnemyCrewMember* m) {
  const CharaRecord* p = Player();
  if (!p) return {0.0f, 0.0f, 0.0f};
  return {p->position.x - m->member.position.x, p->position.y - m->member.position.y,
          p->position.z - m->member.position.z};
}
// Either the member's own attack order or the alarm on its record is enough, so members that are
// not attacking also count as alerted while the alarm is up.
bool Alerted(const EnemyCrewMember* m) {
  const EnemyRecord* r = RecordOf(m->brain);
  return (m->member.flags & kCrewAttack) || (r && (r->flags & kEnemyAlarm));
}
void RequestMotion(EnemyCrewMember* m, s32 state) { m->requestedMotion = state; }

void StateStart(EnemyCrewMember* m) {
  EnemyRecord* r = RecordOf(m->brain);
  m->startYaw = m->angles[1];
  if (Alerted(m)) {
    const Vector3 v = ToPlayer(m);
    enemyLibTurnToVector(m->angles, &v, GroupParams(m).turnStep);
  }
  for (s32 a = 0; a < 3; ++a) m->angles[a] = m->initialAngles[a];
  // An assignment, so that an attack or retire bit set before the first exec is dropped. The
  // member starts as not shown, and enemyCrewDisplay decides when that ends.
  m->member.flags = kCrewNotShown;
  m->requestedMotion = 0;
  // Where the member stands relative to the record, without height; enemyCrewSideTest compares it
  // with the brain's heading.
  if (r) m->offset = {m->member.position.x - r->position.x, 0.0f, m->member.position.z - r->position.z};
  CollisionDefNode* def = nullptr;
  if (m->kind == 28) {
    def = &g_kind28Definition;
  } else if (const EnemyHumanoidTables* t = enemyHumanoidTables(m->kind == 26 ? 0 : m->kind == 27 ? 1 : 3)) {
    // The shape belongs to the kind whose body the member wears, so it is used just when that kind
    // is loaded. Without a shape the member works on but enters no collision.
    if (enemyKindLoaded(m->kind == 26 ? 0 : m->kind == 27 ? 1 : 3)) def = t->collision[0];
  }
  if (!m->collisionModel && def) m->collisionModel = collisionCreateModel(4, 1, 0, def);
  m->state = 1;
}

void StateIdle(EnemyCrewMember* m) {
  if (!(m->member.flags & kCrewAttack)) return;
  RequestMotion(m, 1);
  m->state = 3;
}

// After an attack the member turns back to the record's yaw, one turnStep per frame. A new attack
// order is taken here just as in the idle state.
void StateReturn(EnemyCrewMember* m) {
  if (m->member.flags & kCrewAttack) {
    RequestMotion(m, 1);
    m->state = 3;
  }
  if (const EnemyRecord* r = RecordOf(m->brain))
    m->angles[1] = zbAngleApproach(m->angles[1], r->angles[1], GroupParams(m).turnStep);
}

void StateAimStart(EnemyCrewMember* m) {
  const CrewSquadParams& q = SquadParams(m);
  m->timer = q.firstDelay;
  m->shotsLeft = q.shots;
  // Value 1 marks the opening shot of a series: StateFire fires it as type 0 even while the aim is
  // held, then clears the mark.
  m->shotVariant = 1;
  enemyCrewFacePlayer(m);
  m->state = 4;
}

void StateThrowStart(EnemyCrewMember* m) {
  const CrewSquadParams& q = SquadParams(m);
  // The first StateThrow call brings this to 0, so the first throw waits just for the weapon-ready
  // bit.
  m->timer = 1;
  m->shotsLeft = q.shots;
  // Splits the draw into thirds: 0.5 gives 1.5 and so variant 1. The clamp keeps a draw of exactly
  // 1.0 from giving 3.
  const s32 v = static_cast<s32>(enemyHumanoidDraw() * 3.0f);
  m->shotVariant = v < 0 ? 0 : v > 2 ? 2 : v;
  enemyCrewFacePlayer(m);
  m->state = 4;
}

Point3 ShotOrigin(const EnemyCrewMember* m) {
  return {m->member.position.x, m->member.position.y + kShotRise, m->member.position.z};
}
Point3 PlayerNewest() {
  // An index outside the track reads entry 0 instead.
  const s32 i = enemyPlayerTrackIndex >= 0 && enemyPlayerTrackIndex < kEnemyTrackLength ? enemyPlayerTrackIndex : 0;
  return enemyPlayerTrack[i];
}

// Runs one series of shots. The timer counts down to the shot; in its last aimWindow frames an
// aiming shot is made and the held bit follows whether the aim still stands. With a timer of 120
// and an aimWindow of 45 the aim starts in the 75th call and the shot is due in the 120th. The
// alert is kept up by facing the player and raising the firing signal in each call.
void StateFire(EnemyCrewMember* m) {
  u32& flags = m->member.flags;
  const CrewSquadParams& q = SquadParams(m);
  enemyFiringSignal |= 1;
  enemyCrewFacePlayer(m);
  const Point3 origin = ShotOrigin(m);
  --m->timer;
  if (m->timer > 0) {
    if (m->timer > q.aimWindow) return;
    // The started bit stays up until the series ends, so a series makes one aiming shot, and later
    // shots depend on the aim it got.
    if (!(flags & kCrewAimStarted)) {
      const Point3 target = PlayerNewest();
      enemyShotCreate(&origin, &target, 2, m->kind, &m->aimWord);
      flags |= kCrewAimStarted | kCrewAimHeld;
    }
    if (flags & kCrewAimHeld) {
      const CharaRecord* p = Player();
      const bool groundDash = p && p->modeNumber == 1 && p->dashFrames > 0;
      // Once dropped, the held bit is not raised again in this series, and the shots that follow
      // are of type 0.
      if (m->aimWord != 0 || !enemyLibCheckPlayerState() || groundDash)
        flags &= ~kCrewAimHeld;
      else
        enemyTargetSignal |= 2;
    }
    return;
  }
  // The timer may run below zero here; the shot then goes off in the first frame the weapon is
  // ready.
  if (!(flags & kCrewWeaponReady)) return;
  RequestMotion(m, 2);
  m->entered = 0;
  s32 type = 0;
  // With three shots and the aim held throughout, the types are 0, 1, 1: the first finds
  // shotVariant at 1 and clears it for the others.
  if (m->shotVariant != 1 && (flags & kCrewAimHeld)) {
    type = 1;
  } else {
    m->shotVariant = 0;
  }
  const Point3 target = PlayerNewest();
  enemyShotCreate(&origin, &target, type, m->kind, nullptr);
  // A sound still held from an earlier shot is kept, so a quick series does not stack up sounds.
  if (!m->sound) m->sound = enemyPlayKindSound(&m->task, &m->member.position, m->kind, 4, 1);
  if (--m->shotsLeft > 0) {
    m->timer = q.shotGap;
    return;
  }
  // All the attack's bits go together, so the next series has to aim anew and wait for the weapon
  // again.
  flags &= ~(kCrewAttack | kCrewWeaponReady | kCrewAimHeld | kCrewAimStarted | kCrewPicked);
  m->timer = 0;
  m->state = 5;
}

// Like StateFire but without aiming: it waits for the timer and the weapon, then makes a thrown
// object as a child of the member.
void StateThrow(EnemyCrewMember* m) {
  u32& flags = m->member.flags;
  enemyCrewFacePlayer(m);
  enemyFiringSignal |= 1;
  --m->timer;
  if (m->timer > 0 || !(flags & kCrewWeaponReady)) return;
  const Point3 origin = ShotOrigin(m);
  enemyThrownCreate(&m->task, &origin, m->shotVariant);
  --m->shotsLeft;
  RequestMotion(m, 2);
  if (m->shotsLeft <= 0) {
    flags &= ~(kCrewAttack | kCrewWeaponReady | kCrewPicked);
    m->state = 5;
    m->timer = 0;
    return;
  }
  m->entered = 0;
  m->timer = SquadParams(m).shotGap;
  // Steps through the three variants in turn: a series that starts with 2 goes on with 0 and then
  // 1.
  m->shotVariant = m->shotVariant + 1 >= 3 ? 0 : m->shotVariant + 1;
}

void StateCalm(EnemyCrewMember* m) {
  enemySoundDrop(m->sound);
  m->member.flags &= ~kCrewAttack;
  // Requests 2 and 3 must have been replaced before the member returns, so the end of the firing
  // motion is not cut off.
  if (m->requestedMotion != 2 && m->requestedMotion != 3) m->state = 2;
}

// The position in a table is the state number. The two tables differ in entries 3 and 4, where one
// starts and fires and the other starts and throws.
const EnemyCrewFn kFireStates[kCrewStates] = {StateStart, StateIdle, StateReturn, StateAimStart, StateFire, StateCalm};
const EnemyCrewFn kThrowStates[kCrewStates] = {StateStart,      StateIdle,  StateReturn,
                                               StateThrowStart, StateThrow, StateCalm};

// ---- The member's init.

struct MemberSource {
  ObjectNode* model;
  ZbMotion* const* motions;
  s32 motionCount;
  TextureList* textures;
  const SphereRecord* sphere;
  s32 flashModel;   // common entry
  s32 flashMotion;  // common entry of the fire motion's flash
};

void MemberSetup(EnemyCrewMember* m, s32 kind, const MemberSource& s) {
  m->kind = kind;
  m->state = 0;
  m->requestedMotion = m->motionState = 0;
  m->member.flags = kCrewNotShown;
  m->flash = nullptr;
  m->kindCallback = kind == 26 ? enemyCrewSideTest : nullptr;
  m->displayCallback = nullptr;
  m->stateTable = enemyCrewStateTables[KindIndex(kind)];
  m->motionTable = enemyCrewMotionTables[KindIndex(kind)];
  m->textures = s.textures;
  m->model = s.model;
  m->motions = s.motions;
  // Zero when there are no motions, which makes enemyCrewMotion refuse each index.
  m->motionCount = s.motions ? s.motionCount : 0;
  m->shadowModel = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  m->fadeSphere = s.sphere;
  m->effectTextures = static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonEffectTextures));
  m->flashModel = static_cast<ObjectNode*>(enemyCommonEntry(s.flashModel));
  m->muzzleRequest = g_muzzleRequests[KindIndex(kind)];
  const ZbMotion* reference = nullptr;
  // Creating a work motion takes a real motion as its pattern, and single slots may be empty, so
  // the first one present is used. If there is none, both works stay as the task creation left
  // them.
  for (s32 w = 0; w < m->motionCount && !reference; ++w) reference = enemyCrewMotion(m, w);
  if (m->model && reference) {
    m->work = zbCreateMotionWork(m->model, reference, 1);
    m->work2 = zbCreateMotionWork(m->model, reference, 1);
  }
}

MemberSource HumanoidSource(s32 base, const EnemyMotionSet* copy) {
  MemberSource s{};
  const EnemyHumanoidTables* t = enemyHumanoidTables(base);
  // The tables may exist while the kind's data are not loaded; the empty source returned then is
  // still accepted by MemberSetup.
  if (!t || !enemyKindLoaded(base)) return s;
  s.model = t->models[0];
  if (copy) {
    // Kind 0's working copy holds every word of the layout (kind 26 plays word 36), kind 1's the body's set.
    s.motions = copy->word;
    s.motionCount = base == 0 ? humanoidlayout::kMotionWords : kMotionSetWords;
  } else {
    s.motions = t->motions;
    s.motionCount = humanoidlayout::kMotionWords;
  }
  s.textures = KindTextures(base);
  s.sphere = &kCrewHumanoidSphere;
  return s;
}

// ---- The prop's steps.

void PropSetup(EnemyCrewProp* p, TextureList* textures, ObjectNode* model, ObjectNode* shadow, ZbMotion* motion,
               CollisionDefNode* mesh, const SphereRecord* sphere) {
  p->flags = kCrewNotShown;
  p->matrixBuilt = 0;
  p->textures = textures;
  p->model = model;
  p->shadowModel = shadow;
  p->motion = motion;
  p->frame = 0.0f;
  p->meshDefinition = mesh;
  p->meshModel = nullptr;
  p->fadeSphere = sphere;
  p->trailA = p->trailB = nullptr;
  p->trailPointsA = p->trailPointsB = nullptr;
  if (!model) p->flags |= kCrewEnded;
}

TrailEmitter* MakeTrail() {
  const TrailParams* source = enemyKind11TrailParams();
  if (!source) return nullptr;
  // Works on a copy, so changing the texture list does not touch the parameters kind 11 uses. The
  // list is that of set 1 for both sets' trails.
  TrailParams params = *source;
  const EnemyKind11Prop* set1 = enemyKind11Prop(1);
  params.textureList = set1 ? set1->textureList : params.textureList;
  return trailCreate(kCrewTrailLength, &params);
}

void PropInitKind11(TaskRecord* task, s32 propWord) {
  EnemyCrewProp* p = PropOf(task);
  // Word 1 selects set 1 with one trail; every other word selects set 2 with two. MakeProp is
  // called for these kinds with a word other than 0.
  const s32 set = propWord == 1 ? 1 : 2;
  const EnemyKind11Prop* k = enemyKind11Prop(set);
  if (!k) {
    PropSetup(p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  PropSetup(p, k->textureList, k->tree, k->shadowTree, k->motion, k->mesh, &kCrewPropSpheres[set - 1]);
  p->trailA = MakeTrail();
  p->trailPointsA = kCrewTrailPoints[set == 1 ? 0 : 1];
  if (set == 2) {
    p->trailB = MakeTrail();
    p->trailPointsB = kCrewTrailPoints[2];
  }
}

void PropEnd(EnemyCrewProp* p) {
  // The ended bit guards the count: a second call returns here and riderCount drops once for each
  // prop.
  if (p->flags & kCrewEnded) return;
  p->flags |= kCrewEnded;
  if (p->brain && p->brain->riderCount > 0) --p->brain->riderCount;
}

// The record's retire request: the watch brain takes the record's bit in the frame it comes and passes
// it on to the members (0x10) while it waits for the crew to end (states 5 and 6), so that request is
// read from all three places.
constexpr s32 kBrainRetiring = 5;
bool Retiring(const EnemyWatchBrain* brain) {
  const EnemyRecord* r = RecordOf(brain);
  return (r && (r->flags & kEnemyRetire)) || (brain && brain->state >= kBrainRetiring);
}
bool Retiring(const EnemyCrewMember* m) { return (m->member.flags & kCrewRetire) || Retiring(m->brain); }

}  // namespace

// ---- Interfaces.

bool enemyCrewEntryRead(const EnemyPlacement* placement, s32 i, EnemyCrewEntry* out) {
  if (!placement || !out || i < 1 || i >= placement->count || !placement->data) return false;
  const auto* at = static_cast<const u8*>(placement->data) + static_cast<u32>(i) * sizeof(EnemyCrewEntry);
  if (!host::InImage(placement->data) || !host::InImage(at, sizeof(EnemyCrewEntry)) ||
      at < static_cast<const u8*>(placement->data)) {
    ZT_CHECK_TEXT(false, "crew entry inside the image");
    return false;
  }
  std::memcpy(out, at, sizeof(EnemyCrewEntry));
  return true;
}

void enemyCreateKind26(EnemyRecord* record, const EnemyPlacement* placement) { CreateCrew(record, placement); }
void enemyCreateKind27(EnemyRecord* record, const EnemyPlacement* placement) { CreateCrew(record, placement); }
void enemyCreateKind28(EnemyRecord* record, const EnemyPlacement* placement) { CreateCrew(record, placement); }
void enemyCreateKind29(EnemyRecord* record, const EnemyPlacement* placement) { CreateCrew(record, placement); }

namespace {
s32 EvenChance(s32 first, s32 second) { return enemyHumanoidDraw() < 0.5f ? first : second; }
}  // namespace

s32 enemySoundIdKind26(s32 event, s32) {
  switch (event) {
    case 0: return EvenChance(0, 1);
    case 2: return 6;
    case 4: return 11;
    case 6: return 12;
    default: return -1;
  }
}

s32 enemySoundIdKind28(s32 event, s32 argument) {
  switch (event) {
    case 0: return EvenChance(0x70000, 0x70001);
    case 2: return 0x70003;
    case 4: return 0x7000d;
    // Argument 1 takes common sound 3, anything above 3 takes sound 5, and the rest, such as 2 and
    // 3, take sound 4.
    case 5: return argument == 1 ? enemySoundCommon(3) : argument > 3 ? enemySoundCommon(5) : enemySoundCommon(4);
    case 7: return 0x7000e;
    default: return -1;
  }
}

s32 enemySoundIdKind29(s32 event, s32) {
  switch (event) {
    case 0: return EvenChance(0x30000, 0x30001);
    case 2: return 0x30002;
    case 4: return 0x30008;
    default: return -1;
  }
}

const EnemyCrewFn* const enemyCrewStateTables[4] = {kFireStates, kThrowStates, kFireStates, kFireStates};

void enemyCrewInitKind26(TaskRecord* task) {
  MemberSource s = HumanoidSource(0, enemyHumanoidMotionCopyKind0());
  s.flashModel = kEnemyCommonFlashModel1;
  MemberSetup(MemberOf(task), 26, s);
}
void enemyCrewInitKind27(TaskRecord* task) {
  MemberSource s = HumanoidSource(1, enemyHumanoidMotionCopyKind1());
  s.flashModel = kEnemyCommonFlashModel2;
  MemberSetup(MemberOf(task), 27, s);
}
void enemyCrewInitKind28(TaskRecord* task) {
  MemberSource s{};
  // When kind 7's models are absent the source keeps its null pointers, and the member runs
  // without being drawn.
  if (const EnemyKind7CrewModels* k = enemyKind7CrewModels()) {
    s.model = k->model;
    s.motions = k->motions;
    s.motionCount = kMotionSetWords;
    s.textures = k->textures;
  }
  s.sphere = &kCrewKind28Sphere;
  s.flashModel = kEnemyCommonFlashModel1;
  MemberSetup(MemberOf(task), 28, s);
}
void enemyCrewInitKind29(TaskRecord* task) {
  MemberSource s = HumanoidSource(3, nullptr);
  s.flashModel = kEnemyCommonFlashModel1;
  MemberSetup(MemberOf(task), 29, s);
}

ZbMotion* enemyCrewMotion(const EnemyCrewMember* m, s32 n) {
  if (!m->motions || n < 0 || n >= m->motionCount) return nullptr;
  ZbMotion* z = m->motions[n];
  // A slot with all 32 bits set stands for no motion, so callers have just null to test for.
  return reinterpret_cast<uintptr_t>(z) == 0xFFFFFFFFu ? nullptr : z;
}

// startYaw is saved before the turn, so its difference from the new yaw is what this call turned;
// it is zero while there is no alert. A turnStep of 0x1555 is 5461 of 65536 units, about 30
// degrees in a frame.
void enemyCrewFacePlayer(EnemyCrewMember* m) {
  m->startYaw = m->angles[1];
  if (!Alerted(m)) return;
  const Vector3 v = ToPlayer(m);
  enemyLibTurnToVector(m->angles, &v, GroupParams(m).turnStep);
}

void enemyCrewSideTest(EnemyCrewMember* m) {
  // The exec calls this after the state function. State 3 is seen here just in the frame an attack
  // is ordered, because in the next one the aim start has already moved on to 4. The side is
  // therefore chosen once per attack.
  if (m->state != 3 || !m->brain) return;
  const Vector3& d = m->brain->heading;
  // The sign of the x-z dot product: heading (0, 0, 2) with offset (0, 0, -5) gives -10 and side
  // 0. A product of zero counts as side 1, and the heading's length does not matter.
  m->side = d.x * m->offset.x + d.z * m->offset.z >= 0.0f ? 1 : 0;
}

// The state runs first, because it sets the requested motion and the yaw that the motion step and
// the matrix then use. The matrix stays pushed until the end so that the collision and spray
// entries are placed at the member.
void enemyCrewExec(TaskRecord* task) {
  EnemyCrewMember* m = MemberOf(task);
  const CharaRecord* player = Player();
  if (m->member.flags & kCrewEnded) return;
  enemySoundFollow(m->sound, &m->member.position);
  // Without a player the distance is huge, which also keeps the member out of the collision pass.
  m->playerDistance = player ? calcDistance(&m->member.position, &player->position) : 1.0e9f;
  if (m->stateTable && m->state >= 0 && m->state < kCrewStates) m->stateTable[m->state](m);
  enemyCrewMotionStep(m);
  enemyCrewAimPitch(m);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, m->member.position.x, m->member.position.y, m->member.position.z);
  kpRotateY(nullptr, m->angles[1]);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  if (m->kindCallback) m->kindCallback(m);
  if (!(m->member.flags & kCrewNotShown)) {
    if (m->playerDistance < kCrewCollideDistance && m->collisionModel) {
      enemyLibUpdateCollisionPos(m->collisionModel);
      collisionEntryModelStatic(m->collisionModel, &m->contacts, task->id);
    }
    EnemyRecord* r = RecordOf(m->brain);
    // Just the head of the member list updates the record's one spray target.
    if (r && r->sprayTarget && r->members == &m->member) {
      sprayTargetUpdate(r->sprayTarget);
      sprayTargetEntry(r->sprayTarget, nullptr);
    }
  }
  kpPopMatrix(1);
}

void enemyCrewDisplay(TaskRecord* task) {
  EnemyCrewMember* m = MemberOf(task);
  u32& flags = m->member.flags;
  if (flags & kCrewEnded) return;
  const CrewGroupParams& g = GroupParams(m);
  const SphereRecord sphere = m->fadeSphere ? *m->fadeSphere : kCrewHumanoidSphere;
  const bool retiring = Retiring(m);
  // A zero fade means the member is outside the drawing range, and this is where a new member
  // loses its not-shown bit. One created in plain sight stays invisible until it has been out of
  // range once, so nobody pops up before the camera. A retiring member ends here for the same
  // reason: it does not vanish while it can be seen.
  if (enemyLibDepthFadeRadius(&sphere, g.fadeNear, g.fadeMiddle, g.fadeFar) == 0) {
    flags &= ~kCrewNotShown;
    flags |= kCrewOutOfView | kCrewSeenOut;
    if (retiring) flags |= kCrewEnded;
    return;
  }
  flags &= ~kCrewOutOfView;
  // Not shown yet though in range: nothing is on screen, so a retiring member may end at once.
  if (flags & kCrewNotShown) {
    if (retiring) flags |= kCrewEnded;
    return;
  }
  if (!m->model || !m->work) return;
  if (m->shadowModel) {
    zbSetShadowAngle(enemyShadowYaw - m->angles[1]);
    zbDrawMotion(m->shadowModel, m->work, 0.0f, kZbDrawShadowApex);
  }
  const EnemyRecord* r = RecordOf(m->brain);
  // The paint is drawn in the body's pose and before the body, and the body's own textures are set
  // again after it.
  if (r && r->members == &m->member && enemyLibTargetPainted(r->sprayTarget)) {
    if (r->sprayTextures) kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
    if (r->sprayTarget->nodes) zbDrawMotion(r->sprayTarget->nodes, m->work, 0.0f, kZbDrawSimple);
  }
  if (m->textures) kpSetTextureList(m->textures);
  if (m->flash && m->muzzleRequest) {
    // The draw gets the address of this local pointer, so the member's own muzzleRequest stays at
    // the head of its list. This draw also fills the muzzle points, which the flash below needs.
    ZbPointRequest* list = m->muzzleRequest;
    zbDrawMotionPoints(m->model, m->work, 0.0f, kZbDrawTiny, &list);
    if (m->effectTextures) kpSetTextureList(m->effectTextures);
    if (m->flashModel) enemyLibDrawCarried(m->flashModel, m->flash, m->flashFrame, m->muzzleRequest->destination);
  } else {
    zbDrawMotion(m->model, m->work, 0.0f, kZbDrawTiny);
  }
  if (m->displayCallback) m->displayCallback(m);
}

void enemyCrewDestroy(TaskRecord* task) {
  EnemyCrewMember* m = MemberOf(task);
  // The sound task is a child of this one: the task system ended it before this destroy.
  m->sound = nullptr;
  // The model and the motions belong to the borrowed kinds and are left alone; just the two work
  // motions and the collision model are the member's own.
  if (m->work) dvMemFree(m->work);
  if (m->work2) dvMemFree(m->work2);
  m->work = m->work2 = nullptr;
  if (m->collisionModel) collisionFreeModel(m->collisionModel);
  m->collisionModel = nullptr;
  enemyFreeTaskId(task->id);
}

// ---- Props.

void enemyCrewPropInitKind26(TaskRecord* task, s32 propWord) { PropInitKind11(task, propWord); }
void enemyCrewPropInitKind27(TaskRecord* task, s32 propWord) { PropInitKind11(task, propWord); }

void enemyCrewPropInitKind28(TaskRecord* task) {
  const EnemyKind7CrewModels* k = enemyKind7CrewModels();
  // The motion is the member's work motion, set by the create.
  PropSetup(PropOf(task), k ? k->textures : nullptr, k ? k->companion : nullptr, nullptr, nullptr, nullptr,
            &kCrewKind28Sphere);
}

void enemyCrewPropInitKind29(TaskRecord* task) {
  // Kind 14's tables are used just while that kind is loaded. Otherwise the model is null and the
  // prop ends in its setup.
  const EnemyKind14Tables* t = enemyKindLoaded(14) ? enemyKind14Tables() : nullptr;
  PropSetup(PropOf(task), t ? t->textures[0] : nullptr, t ? t->model[0] : nullptr, t ? t->shadow : nullptr, nullptr,
            t ? t->polygon : nullptr, &kCrewPropSpheres[2]);
}

void enemyCrewPropExec(TaskRecord* task) {
  EnemyCrewProp* p = PropOf(task);
  if (p->flags & kCrewEnded) return;
  if (p->motion && !(p->flags & kCrewPropBorrowed)) zbStepMotionFrame(p->motion, &p->frame, 1.0f, 0);
  // Props do not move, so the matrix and the mesh model are made once, in the first exec. A later
  // change of position or angles would not reach either of them.
  if (!p->matrixBuilt) {
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, p->position.x, p->position.y, p->position.z);
    kpRotateZ(nullptr, p->angles[2]);
    kpRotateY(nullptr, p->angles[1]);
    kpRotateX(nullptr, p->angles[0]);
    task->flags |= kTaskMatrixValid;
    kpGetMatrix(&task->matrix);
    if (p->meshDefinition) p->meshModel = collisionCreateMeshModel(p->meshDefinition);
    kpPopMatrix(1);
    p->matrixBuilt = 1;
  }
  // A prop that is not shown cannot be bumped into, and it makes no display entry.
  if (p->flags & kCrewNotShown) return;
  if (p->meshModel) collisionEntryMeshModelStatic(p->meshModel, &p->contacts, task->id);
  const CharaRecord* player = Player();
  if (player && calcDistance(&p->position, &player->position) < kCrewPropEntryDistance)
    taskAddDisplayEntry(task, enemyCrewPropEntryDraw, enemyCrewPropEntryInit, enemyCrewPropEntryRelease,
                        sizeof(EnemyCrewPropEntry));
}

void enemyCrewPropDisplay(TaskRecord* task) {
  EnemyCrewProp* p = PropOf(task);
  if (p->flags & kCrewEnded) return;
  const CrewGroupParams& g = PropParams(p);
  const SphereRecord sphere = p->fadeSphere ? *p->fadeSphere : kCrewHumanoidSphere;
  // The same rule as for the members: a prop appears after it has been out of range, and retires
  // out of range or while still not shown. PropEnd is used so that the brain's count follows.
  if (enemyLibDepthFadeRadius(&sphere, g.fadeNear, g.fadeMiddle, g.fadeFar) == 0) {
    p->flags &= ~kCrewNotShown;
    p->flags |= kCrewOutOfView;
    if (Retiring(p->brain)) PropEnd(p);
    return;
  }
  p->flags &= ~kCrewOutOfView;
  if (p->flags & kCrewNotShown) {
    if (Retiring(p->brain)) PropEnd(p);
    return;
  }
  if (p->textures) kpSetTextureList(p->textures);
  // A borrowed motion is the member's work pose, which the member also draws at frame 0.
  const float frame = p->flags & kCrewPropBorrowed ? 0.0f : p->frame;
  if (p->model) {
    if (p->motion)
      zbDrawMotion(p->model, p->motion, frame, kZbDrawTiny);
    else
      kpCnkTinyDrawObject(p->model);
  }
  if (p->shadowModel) {
    if (p->motion) {
      zbSetShadowAngle(0);
      zbDrawMotion(p->shadowModel, p->motion, 0.0f, kZbDrawShadowApex);
    } else {
      zbDrawObjectShadowVolume(p->shadowModel);
    }
  }
  if (p->trailA && p->trailPointsA) trailSetPoints(p->trailA, p->trailPointsA, nullptr);
  if (p->trailB && p->trailPointsB) trailSetPoints(p->trailB, p->trailPointsB, nullptr);
}

void enemyCrewPropDestroy(TaskRecord* task) {
  EnemyCrewProp* p = PropOf(task);
  // The motion is not freed, since it is either the source kind's data or the member's pose.
  if (p->meshModel) collisionFreeMeshModel(p->meshModel);
  p->meshModel = nullptr;
  if (p->trailA) trailRelease(p->trailA);
  if (p->trailB) trailRelease(p->trailB);
  p->trailA = p->trailB = nullptr;
  enemyFreeTaskId(task->id);
}

// Copies what the draw needs, so that the entry does not have to look at the prop again.
void enemyCrewPropEntryInit(TaskRecord* task, DisplayEntry* entry) {
  const EnemyCrewProp* p = PropOf(task);
  auto* e = reinterpret_cast<EnemyCrewPropEntry*>(entry);
  e->fadeSphere = p->fadeSphere;
  e->textures = p->textures;
  e->model = p->model;
  // A borrowed work motion is freed with its member while the entry lives on: the entry draws the
  // companion unposed.
  e->motion = p->flags & kCrewPropBorrowed ? nullptr : p->motion;
  e->frame = p->frame;
  const EnemyRecord* r = RecordOf(p->brain);
  e->kind = r ? r->kind : 26;
  // The kind is stored in the entry so that the release subtracts from the same count, even when
  // the record is gone by then.
  enemyKindCountAdd(e->kind);
}

void enemyCrewPropEntryDraw(DisplayEntry* entry) {
  auto* e = reinterpret_cast<EnemyCrewPropEntry*>(entry);
  const SphereRecord sphere = e->fadeSphere ? *e->fadeSphere : kCrewHumanoidSphere;
  if (!e->model || !viewTestFront(&sphere.centre, sphere.radius, kCrewPropEntryDistance, nullptr)) return;
  // Saved and put back after the draw, so that entries drawn later find the control word as it
  // was.
  const u32 before = kpGet3DControl();
  kpSet3DControl(0);
  if (e->textures) kpSetTextureList(e->textures);
  if (e->motion)
    zbDrawMotion(e->model, e->motion, e->frame, kZbDrawTiny);
  else
    kpCnkTinyDrawObject(e->model);
  kpSet3DControl(before);
}

void enemyCrewPropEntryRelease(DisplayEntry* entry) {
  enemyKindCountSub(reinterpret_cast<EnemyCrewPropEntry*>(entry)->kind);
}
