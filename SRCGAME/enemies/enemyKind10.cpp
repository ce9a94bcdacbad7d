/*
 * Runs the wheeled launcher vehicles of kinds 10 and 30, from rebasing their data words to
 * creating, moving, firing and drawing them. A creation call makes a brain, a volley controller
 * and a linked list of vehicles under the squad's record. A kind 10 vehicle settles its wheels on
 * the contacts of an earlier frame, runs its state, then enters its collision for the next one.
 * Kind 30 stays where it was placed and skips the wheels, but shares launching, gunner and
 * drawing. States ask for motions by number, and member flags carry orders such as attack or
 * retire.
 */
#include "SRCGAME/enemies/enemyKind10.h"

#include <cmath>
#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBrainCircuit.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyBrainWatch.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr s32 kKind = 10;
// Marks a resource the data do not have: relocation passes over the word and Word answers null for
// it.
constexpr u32 kAbsent = 0xFFFFFFFFu;
constexpr s32 kBodyGroup = 4;
constexpr s32 kBodyMask = 5;
constexpr s32 kProbeHitMask = 3;
constexpr float kProbeAbove = 8.0f;
constexpr float kProbeBelow = 2.0f;
constexpr float kBodyNear = 50.0f;
constexpr float kBodyFollow = 70.0f;
// 0x6000 is 24576 of the 65536 units in a full circle, so 135 degrees to either side.
constexpr s32 kSpinAngle = 0x6000;  // beyond it from the player the vehicle turns in place
constexpr s32 kLeadFrames = 20;
constexpr u32 kShadowControl = 8192;
constexpr u32 kNoSkip = kWheelerWaiting | kWheelerEnded | kWheelerNotShown;  // 0x121

EnemyWheelerSlots g_slots;
u32 g_slotsBase = 0;  // the slot base (offset from slot 0) the words assume
bool g_relocated = false;

// Kind 10's data row: words the row names, refreshed by each relocation.
ObjectNode* g_rowTree = nullptr;
TextureList* g_rowTextures = nullptr;
ObjectNode* g_rowShadow = nullptr;

const bool g_started = (enemyKind10SlotsReset(), true);

EnemyWheeler* WheelerOf(TaskRecord* t) { return reinterpret_cast<EnemyWheeler*>(t); }

CharaRecord* PlayerOf(const EnemyWheeler* w) {
  // The squad record's player comes first and the registered player task second. Both can be
  // missing, so callers test for null.
  TaskRecord* p = w->record ? w->record->player : nullptr;
  return reinterpret_cast<CharaRecord*>(p ? p : taskGet(kTaskIdPlayer));
}

float Planar(const Point3& a, const Point3& b) { return enemyBrainsPlanar(a, b); }

// The yaw from one point toward another (x-z), the given yaw when they coincide.
s32 HeadingTo(const Point3& from, const Point3& to, s32 yaw) {
  s32 a[3] = {0, yaw, 0};
  const Vector3 v{to.x - from.x, 0.0f, to.z - from.z};
  enemyLibTurnToVector(a, &v, 0x8000);
  return a[1];
}

s32 Abs(s32 v) { return v < 0 ? -v : v; }
// An angle word as the 16-bit angle it stands for: placement data may hold any 32-bit value, and the
// matrix turns negate the angles.
s32 Angle16(s32 a) { return static_cast<s16>(static_cast<u16>(static_cast<u32>(a))); }
// a toward b by at most step (signed 16-bit difference).
s32 Approach(s32 a, s32 b, s32 step) {
  // The signed difference takes the short way across the wrap: from 0x7F00 toward -0x7F00 it is
  // 512, so a step of 256 gives 0x8000, which Angle16 turns into -32768.
  const s32 d = enemyLibAngleDiff(a, b);
  if (Abs(d) <= step) return Angle16(a + d);
  return Angle16(a + (d > 0 ? step : -step));
}
// A plain integer toward a target by at most step.
s32 Toward(s32 v, s32 target, s32 step) {
  // Lands on the target instead of passing it: 100 toward 0 by 64 gives 36, then 0. The launch
  // test for an exact launcher angle depends on this.
  if (v < target) return v + step < target ? v + step : target;
  if (v > target) return v - step > target ? v - step : target;
  return v;
}

void Cue(EnemyWheeler* w, SoundEffectTaskRecord*& field, s32 cue) {
  // A field that still holds a sound blocks a second start, so a repeated cue does not overlap
  // itself.
  if (!field) field = enemyPlaySoundAt(&w->task, &w->member.position, cue);
}

const ContactRecord* FirstContact(const ContactRecord* list, TaskId self) {
  // The type test must come before any cast of the detail to a segment contact, and skipping the
  // own id keeps the wheels from resting on the vehicle's own collision.
  for (const ContactRecord* c = list; c; c = c->next)
    if (c->type == kContactSegment && c->detail && c->otherOwner != self) return c;
  return nullptr;
}

// Leaves one matrix on the stack that the caller must pop. Pitch and roll go in negated and after
// the yaw; enemyKind10PlaceWheels uses the same order, so wheels and body tilt alike.
void PushVehicleMatrix(const EnemyWheeler* w) {
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, w->member.position.x, w->member.position.y, w->member.position.z);
  kpRotateY(nullptr, w->angles[1]);
  kpRotateX(nullptr, -w->angles[0]);
  kpRotateZ(nullptr, -w->angles[2]);
}

void StoreMatrix(EnemyWheeler* w) {
  PushVehicleMatrix(w);
  w->task.flags |= kTaskMatrixValid;
  kpGetMatrix(&w->task.matrix);
  kpPopMatrix(1);
}

// Before the first relocation the words still name slot 0, where this kind's data need not lie, so
// the answer is null until then.
template <class T>
T* Word(u32 word) {
  return g_relocated && word != kAbsent ? reinterpret_cast<T*>(static_cast<uintptr_t>(word)) : nullptr;
}

// The hatch anchor of this frame's pose, through the vehicle's matrix.
void AnchorPoint(EnemyWheeler* w) {
  if (!w->mainTree || !w->workMotion) return;
  // Starting from the present anchor keeps it unchanged should the walk write no point. The
  // request with node -1 ends the list.
  Point3 out[1] = {w->hatchAnchor};
  ZbPointRequest requests[2] = {{kWheelerAnchorNode, 1, &kWheelerAnchorPoint, out}, {-1, 0, nullptr, nullptr}};
  ZbPointRequest* list = requests;
  PushVehicleMatrix(w);
  zbCalcMotionPoints(w->mainTree, w->workMotion, 0.0f, &list);
  kpPopMatrix(1);
  w->hatchAnchor = out[0];
}

// The gunner steps of the exec: a finished gunner is dropped, a live one placed, a new one called out when
// the player comes near.
void GunnerStep(EnemyWheeler* w) {
  u32& flags = w->member.flags;
  if ((flags & kWheelerGunnerOut) || w->state == 4) AnchorPoint(w);
  // Dropping a finished gunner falls through to the distance test below, so a new one can be
  // called out in the same frame.
  if (w->gunner && (w->gunner->flags & kGunnerFinished)) {
    taskKill(&w->gunner->task);
    w->gunner = nullptr;
    flags &= ~kWheelerGunnerOut;
  }
  if (w->gunner) {
    enemyKind10GunnerPlace(w);
    return;
  }
  if (!(flags & kWheelerWaiting) && PlayerOf(w) && w->playerDistance < enemyKind10Params(w).gunnerDistance) {
    flags |= kWheelerGunnerOut;
    AnchorPoint(w);
    w->gunner = enemyKind10GunnerCreate(w);
    if (w->gunner) enemyKind10GunnerPlace(w);
  }
}

void PlayerDistance(EnemyWheeler* w) {
  const CharaRecord* p = PlayerOf(w);
  w->playerDistance = p ? enemyBrainsDistance(w->member.position, p->position) : 1.0e9f;
}

void PlayerHistory(EnemyWheeler* w) {
  // Runs at the end of an exec, so during the next launch playerLast is one frame old and
  // playerBefore two.
  w->playerBefore = w->playerLast;
  if (const CharaRecord* p = PlayerOf(w)) w->playerLast = p->position;
}

// A vehicle not yet shown leaves no entry: a replay would show it before it appeared.
void ReplayEntry(EnemyWheeler* w) {
  if (!(w->member.flags & kWheelerNotShown) && w->playerDistance < kWheelerEntryRange)
    taskAddDisplayEntry(&w->task, enemyKind10PoseEntryDraw, enemyKind10PoseEntryInit, enemyKind10PoseEntryRelease,
                        sizeof(WheelerPoseEntry));
}

// The move of a driving or braking vehicle: the chassis point along the direction, the wheels under it.
void Move(EnemyWheeler* w, s32 yaw) {
  // Height is not touched here; the wheels are laid out anew around the moved point and the next
  // suspension step settles them on the ground.
  w->chassisPoint.x += w->direction.x * w->speed;
  w->chassisPoint.z += w->direction.z * w->speed;
  enemyKind10PlaceWheels(w, yaw);
}

void StartCommon(EnemyWheeler* w) {
  w->hatchStarted = 0;
  w->shakeToggle = 0;
  w->hatchRequest = kWheelerHatchNone;
  w->baseFrame = w->shakeFrame = 0.0f;
}

// The turn-in-place stop: below this angle left the turn ends.
s32 SpinStopAngle(const EnemyWheelerParams& p) {
  // This is the angle still covered while the spin rate falls by the gain each frame for 21
  // frames: the limit times 21, less half the gain times 21 squared. A limit of 500 with a gain of
  // 10 gives (500 - 105) * 21 = 8295 units.
  return static_cast<s32>((static_cast<float>(p.spinLimit) - static_cast<float>(p.spinGain) * 0.5f * 21.0f) * 21.0f);
}

void DrawBody(EnemyWheeler* w, bool graffiti) {
  if (w->shadowTree && w->workMotion) {
    const u32 before = kpGet3DControl();
    kpSet3DControl(kShadowControl);
    zbDrawMotion(w->shadowTree, w->workMotion, 0.0f, kZbDrawShadowVolume);
    kpSet3DControl(before);
  }
  EnemyRecord* r = w->record;
  if (graffiti && r && enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame) && r->sprayTarget->nodes &&
      w->workMotion) {
    if (r->sprayTextures) kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
    zbDrawMotion(r->sprayTarget->nodes, w->workMotion, 0.0f, kZbDrawSimple);
  }
  if (w->mainTree && w->workMotion) {
    // The graffiti pass may have selected its own textures, so the body's are set again here.
    if (w->textureList) kpSetTextureList(w->textureList);
    zbDrawMotion(w->mainTree, w->workMotion, 0.0f, kZbDrawTiny);
  }
  if (w->effectMotionB)
    enemyKind10DrawEffects(&w->task.matrix, w->launchPoint, w->launchAngles, w->effectMotionA ? w->effectFrameA : -1.0f,
                           w->effectFrameB, w->effectAlpha);
}

}  // namespace

// ---- Data.

const EnemyWheelerParams kWheelerParams = {
    0.030864198f, 0.061728396f, 0.46296296f, 0.46296296f, 2.7777777f, 600.0f, 800.0f, 30.0f,  2730,   64,
    1.3333333f,   16,           546,         546,         160.0f,     150.0f, 400.0f, 600.0f, 800.0f, 1820.0f,
};
const EnemyVolleyParams kWheelerVolleyParams = {{90, 9, 400.0f, {1, 0, 0}, 5}, 0, 0};
const SphereRecord kWheelerBoundSphere = {{0.0f, 13.6167f, 0.831f}, 39.0f};
// The order matters to the suspension: 0 and 1 are the front pair, 2 and 3 the back pair, and 0
// and 2 share one side.
const Point3 kWheelerWheelOffsets[kWheelerWheels] = {
    {-15.8f, 0.0f, 18.5f}, {15.8f, 0.0f, 18.5f}, {-15.8f, 0.0f, -20.3f}, {15.8f, 0.0f, -20.3f}};
const Point3 kWheelerLaunchPoints[2] = {{0.0f, 0.0f, 31.2329f}, {0.0f, 0.0f, 20.0f}};
const Point3 kWheelerAnchorPoint = {-1.2385f, 0.0f, 0.0f};

EnemyWheelerSlots* enemyKind10Slots() { return &g_slots; }

void enemyKind10SlotsReset() {
  const u32 base = ImageAddress(kEnemyDataBase);
  g_slots = EnemyWheelerSlots{};
  for (s32 i = 0; i < kWheelerTrees; ++i) g_slots.trees[i] = base + kWheelerTreeOffsets[i];
  for (s32 i = 0; i < 2; ++i) g_slots.effectMotions[i] = base + kWheelerEffectMotionOffsets[i];
  for (s32 i = 0; i < kWheelerMotions; ++i) g_slots.motions[i] = base + kWheelerMotionOffsets[i];
  for (s32 i = 0; i < kWheelerGunnerMotions; ++i) g_slots.gunnerMotions[i] = base + kWheelerGunnerMotionOffsets[i];
  g_slots.collisionDefinition = base + kWheelerCollisionOffset;
  g_slots.meshDefinition = base + kWheelerMeshOffset;
  g_slotsBase = 0;
  g_relocated = false;
  g_rowTree = nullptr;
  g_rowTextures = nullptr;
  g_rowShadow = nullptr;
  if (EnemyKindData* row = enemyKindDataRow(kKind)) *row = EnemyKindData{};
}

// The tree getter answers null before the first relocation and for an index out of range, so users
// of a tree must test it.
ObjectNode* enemyKind10Tree(s32 n) {
  if (!g_relocated || n < 0 || n >= kWheelerTrees) return nullptr;
  return enemySlotTree(g_slots.trees[n]);
}
ZbMotion* enemyKind10Motion(s32 n) {
  if (!g_relocated || n < 0 || n >= kWheelerMotions) return nullptr;
  return enemySlotMotion(g_slots.motions[n]);
}
ZbMotion* enemyKind10GunnerMotion(s32 n) {
  if (!g_relocated || n < 0 || n >= kWheelerGunnerMotions) return nullptr;
  return enemySlotMotion(g_slots.gunnerMotions[n]);
}
ZbMotion* enemyKind10EffectMotion(s32 n) {
  if (!g_relocated || n < 0 || n >= 2) return nullptr;
  return enemySlotMotion(g_slots.effectMotions[n]);
}
CollisionDefNode* enemyKind10CollisionDefinition() {
  auto* d = Word<CollisionDefNode>(g_slots.collisionDefinition);
  return d && imageRecord(d, sizeof(CollisionDefNode)) ? d : nullptr;
}
CollisionDefNode* enemyKind10MeshDefinition() {
  auto* d = Word<CollisionDefNode>(g_slots.meshDefinition);
  return d && imageRecord(d, sizeof(CollisionDefNode)) ? d : nullptr;
}
TextureList* enemyKind10TextureList() {
  if (!g_relocated) return nullptr;
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  return group ? group->list : nullptr;
}

void enemyRelocateKind10(u32, u32 newBase) {
  // The words are rebased from the slot they last named, which is the old base the loader passes once
  // they were relocated; before that they name slot 0.
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase);
  // When the data go from slot base 0 to 0x10000, a word for offset 0x40 ends at 0x10040 from the
  // first slot. A later load at 0x20000 adds another 0x10000, because the last base is remembered.
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  const auto tree = [&](u32& w) {
    if (w != kAbsent) nodeTreeRelocate(&w, from, to);
  };
  const auto treeAt = [](u32 w) {
    auto* t = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(w));
    return w != kAbsent && host::InImage(t, sizeof(ObjectNode)) ? t : nullptr;
  };
  const auto motions = [&](u32* list, s32 count, u32 treeWord) {
    // Motions are relocated against their tree, whose word must have been rebased already; a tree
    // outside the image is passed as null.
    ObjectNode* t = treeAt(treeWord);
    // A zero word ends the list early, while an absent word is stepped over.
    for (s32 i = 0; i < count && list[i] != 0; ++i)
      if (list[i] != kAbsent) motionRelocate(t, &list[i], from, to);
  };
  // Trees 0 and 2 have to be done before the two motion lists that follow, which read them.
  for (s32 n : {0, 4, 2, 3, 1}) tree(g_slots.trees[n]);
  motions(g_slots.motions, kWheelerMotions, g_slots.trees[0]);
  motions(g_slots.gunnerMotions, kWheelerGunnerMotions, g_slots.trees[2]);
  for (u32* d : {&g_slots.collisionDefinition, &g_slots.meshDefinition})
    if (*d != kAbsent) dataTreeRelocate(d, from, to);
  for (s32 e = 0; e < 2; ++e) {
    tree(g_slots.trees[5 + e]);
    motions(&g_slots.effectMotions[e], 1, g_slots.trees[5 + e]);
  }
  g_slotsBase = newBase;
  // The getters below answer null until this is set, so the row would be filled with nulls if it
  // came later.
  g_relocated = true;
  g_rowTree = enemyKind10Tree(0);
  g_rowTextures = enemyKind10TextureList();
  g_rowShadow = enemyKind10Tree(1);
  if (EnemyKindData* row = enemyKindDataRow(kKind))
    *row = EnemyKindData{&g_rowTree, &g_rowTextures, &g_rowShadow, 0, nullptr};
}

// ---- The squads.

namespace {

EnemySquadWave* MakeController(EnemyRecord* record) {
  auto* ctrl =
      reinterpret_cast<EnemySquadWave*>(enemyTaskCreate(&record->task, enemySquadWaveExec, nullptr, enemySquadWaveInit,
                                                        enemySquadWaveDestroy, sizeof(EnemySquadWave), 0));
  if (ctrl) {
    ctrl->record = record;
    ctrl->params = &kWheelerVolleyParams.wave;
  }
  return ctrl;
}

EnemyWheeler* MakeVehicle(EnemyRecord* record, TaskRecord* brain, TaskCallback exec, TaskCallback display, s32 index,
                          EnemyMember*& last) {
  auto* w = WheelerOf(
      enemyTaskCreate(&record->task, exec, display, enemyKind10Init, enemyKind10Destroy, sizeof(EnemyWheeler), 0));
  if (!ZT_CHECK_TEXT(w, "a task for a wheeled launcher")) return nullptr;
  w->brain = brain;
  w->record = record;
  w->memberIndex = index;
  w->member.next = nullptr;
  // The tail is null for the first vehicle, which then becomes the record's head; later ones are
  // appended, so the list keeps creation order.
  if (last)
    last->next = &w->member;
  else
    record->members = &w->member;
  last = &w->member;
  return w;
}

}  // namespace

void enemyCreateKind10(EnemyRecord* record, const EnemyPlacement* placement) {
  if (!record) return;
  auto* brain = reinterpret_cast<EnemyCircuitBrain*>(enemyTaskCreate(&record->task, enemyCircuitBrainExec, nullptr,
                                                                     enemyCircuitBrainInit, enemyCircuitBrainDestroy,
                                                                     sizeof(EnemyCircuitBrain), 0));
  if (brain) {
    brain->record = record;
    brain->params = &kWheelerParams;
    brain->waypointCount = placement ? static_cast<u32>(placement->count) : 0;
    brain->waypoints = placement ? static_cast<const CircuitWaypoint*>(placement->data) : nullptr;
  }
  MakeController(record);
  record->members = nullptr;
  const s32 members = record->memberCount;
  // The count indexes the formation table at count - 1, so anything outside 0 to 5 finishes the
  // record instead. Zero passes, with no offsets and no vehicles.
  if (!ZT_CHECK_TEXT(members >= 0 && members <= kWheelerMaxMembers, "a wheeled squad of at most five vehicles")) {
    record->memberOffsets = nullptr;
    record->flags |= kEnemyFinished;
    return;
  }
  record->memberOffsets = members > 0 ? kFlyerFormations[members - 1] : nullptr;
  ScopedMatrix level(true);
  kpTranslate(nullptr, record->position.x, record->position.y, record->position.z);
  // The formation is turned half a circle from the record's yaw: 0x4000 becomes 0xC000. Adding
  // unsigned keeps a large placement angle from overflowing a signed integer.
  kpRotateY(nullptr, static_cast<s32>(static_cast<u32>(record->angles[1]) + 0x8000u));
  EnemyMember* last = nullptr;
  for (s32 i = 0; i < members; ++i) {
    EnemyWheeler* w = MakeVehicle(record, brain ? &brain->task : nullptr, enemyKind10Exec, enemyKind10Display, i, last);
    if (!w) break;
    kpCalcPoint(nullptr, &record->memberOffsets[i], &w->member.position);
    w->chassisPoint = w->member.position;
  }
}

void enemyCreateKind30(EnemyRecord* record, const EnemyPlacement* placement) {
  if (!record) return;
  auto* brain = reinterpret_cast<EnemyWatchBrain*>(enemyTaskCreate(&record->task, enemyWatchBrainExec, nullptr,
                                                                   enemyWatchBrainInit, enemyWatchBrainDestroy,
                                                                   sizeof(EnemyWatchBrain), 0));
  if (brain) {
    brain->record = record;
    brain->params = &kWheelerParams;
    brain->riderCount = 0;
  }
  MakeController(record);
  record->members = nullptr;
  const s32 count = placement ? placement->count : 0;
  // Entry 0 is no vehicle, so a count of 3 makes two vehicles from entries 1 and 2, and a count of
  // 1 makes none.
  if (count <= 1) return;
  const auto* entries = static_cast<const WheelerPlacementEntry*>(placement->data);
  // Vehicle i reads entry i + 1: the entries are followed only when all of them lie in the image.
  if (!ZT_CHECK_TEXT(entries && reinterpret_cast<uintptr_t>(entries) % 4 == 0 &&
                         host::InImage(entries, static_cast<uint64_t>(count) * sizeof(WheelerPlacementEntry)),
                     "kind-30 placement entries inside the console-memory image"))
    return;
  EnemyMember* last = nullptr;
  for (s32 i = 0; i + 1 < count; ++i) {
    EnemyWheeler* w = MakeVehicle(record, brain ? &brain->task : nullptr, enemyKind30Exec, enemyKind30Display, i, last);
    if (!w) break;
    const WheelerPlacementEntry& e = entries[i + 1];
    w->member.position = w->member.targetPoint = w->chassisPoint = e.position;
    w->angles[0] = Angle16(e.angles[0]);
    w->angles[1] = Angle16(static_cast<s32>(static_cast<u32>(e.angles[1]) + 0x8000u));
    w->angles[2] = Angle16(e.angles[2]);
  }
}

// ---- The vehicle.

const EnemyWheelerParams& enemyKind10Params(const EnemyWheeler*) { return kWheelerParams; }

void enemyKind10Init(TaskRecord* task) {
  EnemyWheeler* w = WheelerOf(task);
  w->textureList = enemyKind10TextureList();
  w->mainTree = enemyKind10Tree(0);
  w->shadowTree = enemyKind10Tree(1);
  w->secondTree = enemyKind10Tree(4);
  w->effectTreeA = enemyKind10Tree(5);
  w->effectTreeB = enemyKind10Tree(6);
  w->effectTexturesA = w->effectTexturesB = w->textureList;
  w->state = 0;
  w->motionRequest = 0;
  w->member.flags = kWheelerWaiting | kWheelerNotShown;
  w->boundSphere = &kWheelerBoundSphere;
  w->hatchRequest = kWheelerHatchNone;
  ZbMotion* m0 = enemyKind10Motion(0);
  if (w->mainTree && m0) w->workMotion = zbCreateMotionWork(w->mainTree, m0, 1);
  for (CollisionSegment*& s : w->wheelProbes) s = collisionAllocSegment(kWheelerProbeOwner);
  if (CollisionDefNode* d = enemyKind10CollisionDefinition())
    w->collisionModel = collisionCreateModel(kBodyGroup, kBodyMask, 0, d);
  if (CollisionDefNode* d = enemyKind10MeshDefinition()) w->collisionMesh = collisionCreateMeshModel(d);
  w->gunner = nullptr;
  w->soundA = w->soundB = nullptr;
}

void enemyKind10Destroy(TaskRecord* task) {
  EnemyWheeler* w = WheelerOf(task);
  if (w->workMotion) dvMemFree(w->workMotion);
  w->workMotion = nullptr;
  for (CollisionSegment*& s : w->wheelProbes) {
    if (s) collisionFreeSegment(s);
    s = nullptr;
  }
  if (w->collisionModel) collisionFreeModel(w->collisionModel);
  if (w->collisionMesh) collisionFreeMeshModel(w->collisionMesh);
  w->collisionModel = nullptr;
  w->collisionMesh = nullptr;
  // The sounds are the vehicle's children: they end with it (and are gone already when its subtree ends).
  w->soundA = w->soundB = nullptr;
  // Without this the id would stay marked as used and the pool of 512 would slowly run dry.
  enemyFreeTaskId(task->id);
}

void enemyKind10PlaceWheels(EnemyWheeler* w, s32 yaw) {
  ScopedMatrix level(true);
  // The chassis point and the given yaw are used, not the member's position and angle: a steering
  // yaw reaches angles[1] later, when the suspension reads it back from the wheels.
  kpTranslate(nullptr, w->chassisPoint.x, w->chassisPoint.y, w->chassisPoint.z);
  kpRotateY(nullptr, yaw);
  kpRotateX(nullptr, -w->angles[0]);
  kpRotateZ(nullptr, -w->angles[2]);
  for (s32 i = 0; i < kWheelerWheels; ++i) kpCalcPoint(nullptr, &kWheelerWheelOffsets[i], &w->wheels[i]);
}

void enemyKind10Steer(EnemyWheeler* w) {
  const EnemyWheelerParams& p = enemyKind10Params(w);
  const float target = (w->record ? w->record->speed : 0.0f) + p.speedMargin;
  if (w->speed < target)
    w->speed = std::fmin(w->speed + p.acceleration, target);
  else if (w->speed > target)
    w->speed = std::fmax(w->speed - p.braking, target);
  u32& flags = w->member.flags;
  flags &= ~kWheelerAtPlace;
  const float dx = w->member.targetPoint.x - w->member.position.x;
  const float dz = w->member.targetPoint.z - w->member.position.z;
  // On the exact spot there is no heading to take, so the vehicle just brakes without moving its
  // wheels.
  if (dx == 0.0f && dz == 0.0f) {
    flags |= kWheelerAtPlace;
    w->speed = std::fmax(w->speed - p.braking, 0.0f);
    return;
  }
  const s32 heading = HeadingTo(w->member.position, w->member.targetPoint, w->angles[1]);
  const s32 g = Abs(enemyLibAngleDiff(w->angles[1], heading));
  // The rate grows by the gain but not beyond the limit or the angle left. With rate 100, gain 64,
  // limit 500 and 150 left it becomes 150, which ends on the heading without swinging past.
  if (g < w->steerRate) {
    w->steerRate = g;
  } else {
    s32 rate = w->steerRate + p.steerGain;
    if (rate > g) rate = g;
    if (rate > p.steerLimit) rate = p.steerLimit;
    w->steerRate = rate;
  }
  const s32 steerYaw = Approach(w->angles[1], heading, w->steerRate);
  const s32 toward[3] = {w->angles[0], steerYaw, 0};
  asmEnemyLibCalcVector(toward, &w->direction);
  const float distance = std::sqrt(dx * dx + dz * dz);
  if (distance < p.stopDistance) {
    flags |= kWheelerAtPlace;
    w->speed -= p.braking;
  } else if (distance < w->speed) {
    // Cuts the step to end one unit short of the target: a distance of 2.5 at speed 3 gives 1.5. A
    // distance under 1 goes negative, and the clamp below makes it 0.
    w->speed = distance - 1.0f;
  }
  if (w->speed < 0.0f) w->speed = 0.0f;
  Move(w, steerYaw);
}

void enemyKind10Suspension(EnemyWheeler* w) {
  if (w->member.flags & kNoSkip) return;
  // A standing vehicle keeps its angles and wheels, so a turn in place is not undone by the
  // wheels' old yaw.
  if (w->speed == 0.0f) {
    w->member.position = w->chassisPoint;
    return;
  }
  const EnemyWheelerParams& p = enemyKind10Params(w);
  for (s32 i = 0; i < kWheelerWheels; ++i) {
    Point3& wheel = w->wheels[i];
    float& fall = w->wheelFall[i];
    if (const ContactRecord* c = FirstContact(w->wheelContacts[i], w->task.id)) {
      const Point3& at = static_cast<const SegmentContact*>(c->detail)->point;
      // The step up or down to the ground becomes the fall speed, so a wheel leaving a downward
      // slope keeps that speed at first.
      fall = at.y - wheel.y;
      wheel = at;
      if (c->otherOwner >= kWheelerPropFirst && c->otherOwner <= kWheelerPropLast) enemySoundReportNearest(&at, 9);
    } else {
      // Upward speed is dropped as soon as contact is lost, so a bump cannot throw the wheel into
      // the air; a downward speed grows by the gravity up to the limit.
      if (fall > 0.0f) fall = 0.0f;
      wheel.y += fall;
      fall = std::fmax(fall - p.wheelGravity, -p.fallLimit);
    }
  }
  // The chassis stays rigid: the side that tilts less follows the other.
  Point3* q = w->wheels;
  // Heights 5 and 3 on wheels 0 and 2 tilt by 2, heights 4 and 3.5 on wheels 1 and 3 by 0.5, so
  // wheel 1 is raised to 5.5. The correction raises a wheel and never lowers one.
  const float a = q[0].y - q[2].y, b = q[1].y - q[3].y;
  if (std::fabs(a) > std::fabs(b)) {
    if (a >= 0.0f)
      q[1].y = q[3].y + a;
    else
      q[3].y = q[1].y - a;
  } else if (a != b) {
    if (b >= 0.0f)
      q[0].y = q[2].y + b;
    else
      q[2].y = q[0].y - b;
  }
  const auto mix = [](const Point3& u, const Point3& v, float s, float t) {
    return Point3{s * u.x + t * v.x, s * u.y + t * v.y, s * u.z + t * v.z};
  };
  // The weights put the point back at the chassis origin: 0.524 * 18.5 less 0.476 * 20.3 is about
  // 0.03, so it hardly creeps along the vehicle when wheels are placed and averaged again and
  // again.
  const Point3 front = mix(q[0], q[1], 0.262f, 0.262f), back = mix(q[2], q[3], 0.238f, 0.238f);
  w->chassisPoint = {front.x + back.x, front.y + back.y, front.z + back.z};
  const Point3 ahead = mix(q[0], q[1], 0.5f, 0.5f);
  const Vector3 toFront{ahead.x - w->chassisPoint.x, ahead.y - w->chassisPoint.y, ahead.z - w->chassisPoint.z};
  s32 angles[3] = {w->angles[0], w->angles[1], 0};
  // The line from the chassis point to the middle of the front axle sets pitch and yaw; this is
  // where a steered vehicle actually turns.
  enemyLibTurnToVector(angles, &toFront, 0x8000);
  w->angles[0] = angles[0];
  w->angles[1] = angles[1];
  // The same front and back weights give a point beside the chassis, so this vector runs sideways.
  // The roll is measured from it after the new pitch and yaw are stored.
  const Point3 side = mix(q[0], q[2], 0.524f, 0.476f);
  const Vector3 toSide{side.x - w->chassisPoint.x, side.y - w->chassisPoint.y, side.z - w->chassisPoint.z};
  w->angles[2] = enemyVehicleRollOf(toSide, w->angles[0], w->angles[1]);
  w->member.position = w->chassisPoint;
}

void enemyKind10Collision(EnemyWheeler* w) {
  if (w->member.flags & kNoSkip) return;
  const TaskId self = w->task.id;
  PushVehicleMatrix(w);
  const float d = w->playerDistance;
  // Under 50 units the body is entered for contacts, up to 70 it is merely kept in place, and
  // beyond that it is left where it was. A standing vehicle enters its mesh and a moving one its
  // model; the other is just updated.
  if (d < kBodyNear) {
    if (w->speed == 0.0f) {
      if (w->collisionModel) enemyLibUpdateCollisionPos(w->collisionModel);
      if (w->collisionMesh)
        collisionEntryMeshModel(w->collisionMesh, w->workMotion, 0.0f, &w->meshContacts, self, nullptr);
    } else {
      if (w->collisionModel) collisionEntryModel(w->collisionModel, nullptr, 0.0f, &w->contacts, self, nullptr);
      if (w->collisionMesh) collisionUpdateMeshModel(w->collisionMesh, w->workMotion, 0.0f, nullptr);
    }
  } else {
    if (d < kBodyFollow) {
      if (w->collisionModel) enemyLibUpdateCollisionPos(w->collisionModel);
      if (w->collisionMesh) collisionUpdateMeshModel(w->collisionMesh, w->workMotion, 0.0f, nullptr);
    }
    // Nothing was entered this frame, so the old list must not be read again.
    w->contacts = nullptr;
  }
  kpPopMatrix(1);
  for (s32 i = 0; i < kWheelerWheels; ++i) {
    // Probes are entered at every player distance, since the next suspension step needs the
    // ground: a wheel at height 10 is tested from 18 down to 8.
    const Point3 from{w->wheels[i].x, w->wheels[i].y + kProbeAbove, w->wheels[i].z};
    const Point3 to{w->wheels[i].x, w->wheels[i].y - kProbeBelow, w->wheels[i].z};
    if (w->wheelProbes[i])
      collisionEntrySegment(w->wheelProbes[i], &from, &to, &w->wheelContacts[i], self, kProbeHitMask);
    else
      w->wheelContacts[i] = nullptr;
  }
}

void enemyKind10Launch(EnemyWheeler* w) {
  const EnemyWheelerParams& p = enemyKind10Params(w);
  u32& flags = w->member.flags;
  enemyFiringSignal = 1;
  const CharaRecord* player = PlayerOf(w);
  // A player too near, or none at all, cancels the attack but leaves the vehicle in this state; a
  // lost alarm below sends it back to state 2.
  if (!player || Planar(w->member.position, player->position) < p.launchMinDistance) {
    flags &= ~kWheelerAttack;
    return;
  }
  if (!w->record || !(w->record->flags & kEnemyAlarm)) {
    flags &= ~kWheelerAttack;
    w->state = 2;
    return;
  }
  const Point3& at = player->position;
  const s32 heading = HeadingTo(w->member.position, at, w->angles[1]);
  const s32 x = enemyLibAngleDiff(w->angles[1], heading);
  // With the player far to the rear the whole body turns at a growing rate; within 135 degrees the
  // body stops and the launcher alone covers the rest.
  if (Abs(x) > kSpinAngle) {
    w->spinRate = Toward(w->spinRate, p.spinLimit, p.spinGain);
    w->angles[1] = Approach(w->angles[1], heading, w->spinRate);
    return;
  }
  w->spinRate = 0;
  w->launcherAngle = Toward(w->launcherAngle, x, p.launcherStep);
  // Firing needs the launcher exactly on the angle, so a player moving sideways faster than the
  // launcher step holds the shot back.
  if (!(flags & kWheelerAttack) || w->launcherAngle != x) return;
  w->state = 4;
  w->motionRequest = 7;
  Point3 out[2] = {w->member.position, w->member.position};
  if (w->mainTree && w->workMotion) {
    ZbPointRequest requests[2] = {{kWheelerLaunchNode, 2, kWheelerLaunchPoints, out}, {-1, 0, nullptr, nullptr}};
    ZbPointRequest* list = requests;
    PushVehicleMatrix(w);
    zbCalcMotionPoints(w->mainTree, w->workMotion, 0.0f, &list);
    kpPopMatrix(1);
  }
  w->launchPoint = out[0];
  w->launchAim = out[1];
  const Vector3 v{w->launchPoint.x - w->launchAim.x, w->launchPoint.y - w->launchAim.y,
                  w->launchPoint.z - w->launchAim.z};
  w->launchAngles[0] = w->launchAngles[2] = 0;
  w->launchAngles[1] = w->angles[1];
  enemyLibTurnToVector(w->launchAngles, &v, 0x8000);
  // Adds the player's last step to its change since the step before. With x at 0, 2 and then 5 the
  // steps are 2 and 3, so vx is 4 and the target lies at 5 + 20 * 4 = 85. Height is not led.
  const float vx = 2.0f * at.x - 3.0f * w->playerLast.x + w->playerBefore.x;
  const float vz = 2.0f * at.z - 3.0f * w->playerLast.z + w->playerBefore.z;
  w->throwTarget = {at.x + kLeadFrames * vx, at.y, at.z + kLeadFrames * vz};
  enemyKind10ProjectileCreate(w, &w->launchPoint, &w->throwTarget);
  Cue(w, w->soundA, kWheelerCueLaunch);
}

void enemyKind10State(EnemyWheeler* w) {
  const EnemyWheelerParams& p = enemyKind10Params(w);
  u32& flags = w->member.flags;
  EnemyRecord* r = w->record;
  switch (w->state) {
    case 0:
      StartCommon(w);
      if (r)
        for (s32 i = 0; i < 3; ++i) w->angles[i] = Angle16(r->angles[i]);
      enemyKind10PlaceWheels(w, w->angles[1]);
      w->state = 1;
      break;
    case 1:
      // A retire order is acted on in this state alone, before the vehicle has set off; once
      // ended, exec and display return at once.
      if (flags & kWheelerRetire) {
        flags |= kWheelerEnded;
        break;
      }
      if (flags & kWheelerWaiting) break;
      w->motionRequest = 1;
      flags &= ~kWheelerNotShown;
      w->state = 2;
      break;
    case 2:
      enemyKind10Steer(w);
      if (flags & (kWheelerAttack | kWheelerTurnRequest)) {
        // Both orders need a standing vehicle, so state 5 brakes first; motion 3 is requested just
        // when it still rolls.
        w->state = 5;
        if (w->speed != 0.0f) w->motionRequest = 3;
      }
      w->launcherAngle = Toward(w->launcherAngle, 0, p.launcherStep);
      break;
    case 3: enemyKind10Launch(w); break;
    case 4:
      // The motion update runs after this step in the exec, so request 7 can be taken up before
      // this state first tests it.
      if (w->motionState != 7) {
        flags &= ~kWheelerAttack;
        w->state = 3;
      }
      break;
    case 5:
      if (w->speed > 0.0f) {
        w->speed = std::fmax(w->speed - p.braking, 0.0f);
        Move(w, w->angles[1]);
      }
      if (w->speed == 0.0f) {
        w->spinRate = 0;
        // Attack goes before a turn request. The request's flag stays set and is served when the
        // vehicle returns to state 2.
        if (flags & kWheelerAttack) {
          w->state = 3;
          w->motionRequest = 0;
        } else {
          w->state = 6;
          w->motionRequest = 5;
        }
      }
      break;
    case 6: {
      w->spinRate = Toward(w->spinRate, p.spinLimit, p.spinGain);
      const s32 target = r ? r->angles[1] : w->angles[1];
      const s32 d = enemyLibAngleDiff(w->angles[1], target);
      w->angles[1] = Approach(w->angles[1], target, w->spinRate);
      w->turnSide = d < 0 ? 1 : 0;
      // The turn starts to slow here so that state 7's falling rate uses up the angle that is
      // left.
      if (Abs(d) < SpinStopAngle(p)) {
        w->state = 7;
        w->motionRequest = 6;
      }
      break;
    }
    case 7:
      w->spinRate = Toward(w->spinRate, 0, p.spinGain);
      if (r) w->angles[1] = Approach(w->angles[1], r->angles[1], w->spinRate);
      // The order ends with motion 6; clearing the flag here keeps state 2 from starting the turn
      // again.
      if (w->motionState != 6) {
        flags &= ~kWheelerTurnRequest;
        w->state = 2;
      }
      break;
    default: break;
  }
}

void enemyKind30State(EnemyWheeler* w) {
  const EnemyWheelerParams& p = enemyKind10Params(w);
  u32& flags = w->member.flags;
  switch (w->state) {
    case 0:
      StartCommon(w);
      // The assignment also drops the waiting flag from init, so the gunner may come out without
      // any order; the vehicle stays unshown until the display lifts that flag.
      flags = kWheelerNotShown | kWheelerAtPlace;
      w->state = 2;
      break;
    case 2:
      if (flags & kWheelerAttack) w->state = 3;
      w->launcherAngle = Toward(w->launcherAngle, 0, p.launcherStep);
      break;
    case 3: enemyKind10Launch(w); break;
    case 4:
      if (w->motionState != 7) {
        flags &= ~kWheelerAttack;
        w->state = 3;
      }
      break;
    default: break;
  }
}

void enemyKind10Exec(TaskRecord* task) {
  EnemyWheeler* w = WheelerOf(task);
  if (w->member.flags & kWheelerEnded) return;
  enemySoundFollow(w->soundA, &w->member.position);
  enemySoundFollow(w->soundB, &w->member.position);
  PlayerDistance(w);
  // Reads the wheel contacts that an earlier frame's collision step asked for, so it must come
  // before the state moves the wheels again.
  enemyKind10Suspension(w);
  enemyKind10State(w);
  enemyKind10MotionUpdate(w);
  // Tested after the state step, so a vehicle released this frame has its matrix ready for its
  // first display.
  if (!(w->member.flags & kWheelerNotShown)) {
    StoreMatrix(w);
    enemyKind10Collision(w);
    GunnerStep(w);
  }
  ReplayEntry(w);
  sprayProbeAddPoint(&w->member.position);
  PlayerHistory(w);
}

void enemyKind30Exec(TaskRecord* task) {
  EnemyWheeler* w = WheelerOf(task);
  if (w->member.flags & kWheelerEnded) return;
  enemySoundFollow(w->soundA, &w->member.position);
  enemySoundFollow(w->soundB, &w->member.position);
  PlayerDistance(w);
  enemyKind30State(w);
  enemyKind10MotionUpdate(w);
  // The matrix is stored while not shown too: the display's fade test, which first shows the vehicle,
  // needs it.
  StoreMatrix(w);
  if (!(w->member.flags & kWheelerNotShown)) {
    if (w->collisionMesh) {
      PushVehicleMatrix(w);
      if (w->playerDistance < kBodyNear)
        collisionEntryMeshModel(w->collisionMesh, w->workMotion, 0.0f, &w->meshContacts, task->id, nullptr);
      else
        collisionUpdateMeshModel(w->collisionMesh, w->workMotion, 0.0f, nullptr);
      kpPopMatrix(1);
    }
    PlayerDistance(w);
    GunnerStep(w);
  }
  ReplayEntry(w);
  PlayerHistory(w);
}

void enemyKind10Display(TaskRecord* task) {
  EnemyWheeler* w = WheelerOf(task);
  u32& flags = w->member.flags;
  if (flags & (kWheelerEnded | kWheelerNotShown)) return;
  const EnemyWheelerParams& p = enemyKind10Params(w);
  if (!enemyLibDepthFade(w->boundSphere, p.fadeNear, p.fadeFar)) {
    flags |= kWheelerOutOfView;
    return;
  }
  flags &= ~kWheelerOutOfView;
  // The graffiti belongs to the whole squad's record, so the first member alone draws it.
  DrawBody(w, w->memberIndex == 0);
}

void enemyKind30Display(TaskRecord* task) {
  EnemyWheeler* w = WheelerOf(task);
  u32& flags = w->member.flags;
  if (flags & kWheelerEnded) return;
  const EnemyWheelerParams& p = enemyKind10Params(w);
  if (!enemyLibDepthFade(w->boundSphere, p.fadeNear, p.fadeFar)) {
    // A vehicle becomes visible for the first time while this test fails, which keeps it from
    // popping up in front of the camera.
    flags = (flags | kWheelerOutOfView | kWheelerAtPlace) & ~kWheelerNotShown;
    return;
  }
  flags &= ~kWheelerOutOfView;
  // Still unshown although the fade test passes: it waits until it has once been out of view.
  if (flags & kWheelerNotShown) return;
  DrawBody(w, false);
}
