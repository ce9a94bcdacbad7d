// Kinds 9 and 25: their tables, create and sound-id functions, the body's states, motions and extras.
// The stream task is in enemyKind9Stream.cpp.
#include "SRCGAME/enemies/enemyKinds9And25.h"

#include <algorithm>
#include <cstdlib>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyBrainA.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

// Every value given.
const EnemyHumanoidParams enemyHumanoidParamsKind9 = {
    900,  105,  150,    2.3148148f, 2.5f,   0.2777778f, 0.1546296f, 0.0925926f, 35.0f, 20.0f, 20.0f, 35.0f,
    3.0f, 5.0f, 100.0f, 300.0f,     600.0f, 0.2f,       2.7777777f, 100.0f,     30,    5461,  910,   0};
const EnemyHumanoidParams enemyHumanoidParamsKind25 = {
    900,   150,   150,    2.7777777f, 3.2407407f, 0.4629630f, 0.1546296f, 0.1851852f, 70.0f, 20.0f, 20.0f, 70.0f,
    10.0f, 15.0f, 100.0f, 300.0f,     600.0f,     0.2f,       2.7777777f, 100.0f,     30,    5461,  910,   9000};

// StateSweepStart turns each offset by the body's yaw plus half a turn, and the last number of a
// row becomes the stream's duration. With the body at yaw 0, row 0 lands at (-196.9, 10.5, 33.5)
// from the body: about 80 degrees to one side and almost level with the aim height of 10.
const Kind9Sweep kKind9SweepTable[kKind9Sweeps] = {{{196.9f, 10.5f, -33.5f}, 60},
                                                   {{-176.3f, 21.4f, -91.9f}, 105},
                                                   {{51.5f, 147.2f, -125.2f}, 45},
                                                   {{-64.4f, 94.8f, -163.9f}, 75}};
// Both points lie in the space of node kKind9StreamNode, about one unit apart and mostly along -y;
// kind9BodyExecExtra poses them afresh on each run.
const Point3 kKind9StreamBase{-1.6f, -9.7f, 1.0f};
const Point3 kKind9StreamTip{-1.83f, -10.7f, 1.0f};

EnemyBodyFn enemyBodyStatesKind9[kKind9States];
EnemyBodyFn enemyBodyMotionsKind9[kKind9Motions];

namespace {

constexpr s32 kKind9 = 9;
constexpr s32 kKind25 = 25;
constexpr s32 kWokenDuration = 30;
constexpr s32 kAttackDuration[2] = {90, 150};
// The aim starts this many entries of enemyPlayerTrack behind enemyPlayerTrackIndex, so the stream
// trails a moving player.
constexpr s32 kHistoryBehind = 6;
constexpr s32 kSoundFire = 4;
// A full turn is 0x10000, so this is about ten degrees per run.
constexpr s32 kYawOverlayStep = 1820;
constexpr float kAimHeight = 10.0f;
// Entries of kind 25's list taken from others.
constexpr s32 kKind25Swaps[3][2] = {{4, 32}, {16, 33}, {17, 34}};

constexpr Point3 kFormation1[] = {{0, 0, 0}, {0, 0, 7}};
constexpr Point3 kFormation2[] = {{9, 0, 0}, {-9, 0, 0}, {0, 0, 7}};
constexpr Point3 kFormation3[] = {{0, 0, 0}, {9, 0, 3}, {-9, 0, 3}, {0, 0, 8}};
constexpr Point3 kFormation4[] = {{-8, 0, 0}, {23, 0, 6}, {-23, 0, 12}, {8, 0, 18}, {0, 0, 33}};
constexpr Point3 kFormation5[] = {{0, 0, 0}, {-25, 0, 7}, {25, 0, 7}, {-14, 0, 18}, {14, 0, 18}, {0, 0, 33}};
// Indexed directly by member count, which is why entry 0 is null.
const Point3* const kFormations[6] = {nullptr, kFormation1, kFormation2, kFormation3, kFormation4, kFormation5};

// Ours: the body's collision sphere (the kind's data name no definition).
SphereRecord g_bodySphere{{0.0f, 8.6827f, 0.0f}, 8.0f};
CollisionDefNode g_bodyDefinition = {
    kCollisionShapeSphere, 0,       &g_bodySphere, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
    {0, 8.6827f, 0},       nullptr, nullptr};

EnemyKind9Slots g_slots;
// The data offset that the words in g_slots currently assume. It must change together with them,
// because the next relocation subtracts it.
u32 g_slotsBase = 0;
bool g_relocated = false;
ZbMotion* g_motions[2][kMotionSetWords];  // kind 9's set and kind 25's copy
ObjectNode* g_rowTree = nullptr;
TextureList* g_rowTextures = nullptr;
ObjectNode* g_rowShadow = nullptr;

Kind9Body* K(EnemyBody* b) { return reinterpret_cast<Kind9Body*>(b); }
ZbMotion* Entry(const EnemyBody* b, s32 w) { return enemyMotionWord(b->motionSet, w); }
void SetMotion(EnemyBody* b, s32 n) { b->motionState = n; }
bool GuideLocked() { return enemyHooks().routeGuideLocked() != 0; }
TextureList* KindTextures() {
  TextureGroupItem* g = enemyKindTextureGroup(kKind9);
  return g ? g->list : nullptr;
}

// The pitch (signed 16-bit) from 10 above the body to the point.
s32 PitchTo(const EnemyBody* b, const Point3& p) {
  const Point3& at = b->member.position;
  // A step of 0x8000 makes the library call set the angles outright instead of easing towards
  // them. A point almost straight above or below leaves them untouched, so the pitch is then 0. A
  // positive result means the point is above the aim height.
  const Vector3 v{p.x - at.x, p.y - (at.y + kAimHeight), p.z - at.z};
  s32 angles[3] = {0, 0, 0};
  enemyLibTurnToVector(angles, &v, 0x8000);
  return static_cast<s16>(angles[0]);
}

// Once / loop over a list entry, as the body's own motions play.
s32 Once(EnemyBody* b, ZbMotion* m) {
  b->motion = m;
  // A missing or single-frame motion counts as finished at once, so a state waiting for its end
  // can't hang. Otherwise the end is the last frame: a motion of 20 frames ends at 19. After that
  // motionStarted stays 2 and further calls return 1 without stepping.
  if (!m || m->frameCount <= 1) {
    b->motionStarted = 2;
    return 1;
  }
  if (b->motionStarted == 2) return 1;
  if (zbStepMotionFrame(m, &b->frame, 1.0f, 1) && b->frame >= static_cast<float>(m->frameCount - 1)) {
    b->motionStarted = 2;
    return 1;
  }
  return 0;
}
void Loop(EnemyBody* b, ZbMotion* m) {
  b->motion = m;
  if (m) zbStepMotionFrame(m, &b->frame, 1.0f, 0);
}
// The first frame of an added motion: its motion from the list, the frame back to 0.
bool Begin(EnemyBody* b) {
  // motionStarted goes from 0 (just selected) to 1 (running) to 2 (ended, set by Once). SetMotion
  // writes the motion number only and does not touch this field.
  if (b->motionStarted != 0) return false;
  b->motionStarted = 1;
  b->frame = 0.0f;
  return true;
}

bool StreamDone(const Kind9Body* k) { return !k->stream || (k->stream->flags & kStreamFinished); }
void StopStream(Kind9Body* k) {
  if (k->stream) k->stream->flags |= kStreamStop;
}

// ---- States (the defaults fill 0 and 9 to 18).

void StateDormant(EnemyBody* b) {  // 1
  u32& flags = b->member.flags;
  Kind9Body* k = K(b);
  // Retreat is tested first, so it wins over the dormant flag.
  if (flags & kBodyRetreat) {
    b->state = 3;
    SetMotion(b, 1);
  } else if (flags & kBodyDormant) {
    enemyBodyCheckPlayerContact(b);
    // The contact check may already have changed the state, so the random sweep starts only if the
    // body is still in state 1.
    if (b->state == 1 && std::rand() % kKind9SweepChance == 0) b->state = 20;
  } else {
    b->state = 2;
    SetMotion(b, 9);
    // The duration has to be written before the start, since the stream is handed a pointer to
    // this source.
    k->source.duration = kWokenDuration;
    kind9StreamStart(k);
  }
}

void StateWaking(EnemyBody* b) {  // 2
  Kind9Body* k = K(b);
  // Leaving needs both the end of motion 9 and the end of the stream. If something else has
  // replaced motion 9, only the stream is waited for.
  if (b->motionState == 9 && b->motionStarted != 2) return;
  if (!StreamDone(k)) return;
  kind9StreamDelete(k);
  b->state = 3;
  SetMotion(b, 0);
}

void StateChase(EnemyBody* b) {  // 3
  u32& flags = b->member.flags;
  // flags is a reference, so changes made to the body's flags by the move are seen by the tests
  // below. An attack wins over a tag when both are set.
  enemyBodyMoveToTarget(b);
  if (flags & kBodyAttack) {
    b->state = 4;
  } else if (flags & kBodyTagged) {
    b->state = 23;
    SetMotion(b, 23);
    flags &= ~kBodyNear;
    b->speed = 0.0f;
  } else {
    enemyBodyCheckPlayerContact(b);
    // Only a body standing still in its formation may sweep, with a chance of 1 in 600 per run.
    // The state is tested again because the contact check can change it.
    if (b->state == 3 && (flags & kBodyInFormation) && b->speed == 0.0f && std::rand() % kKind9SweepChance == 0)
      b->state = 20;
  }
}

void StateAttackStart(EnemyBody* b) {  // 4
  Kind9Body* k = K(b);
  // Any old stream goes now; the new one is not created until MotionFire, after the arm has been
  // raised. The duration set below is therefore in place before it is used.
  kind9StreamDelete(k);
  b->state = 5;
  SetMotion(b, 20);
  s32 h = enemyPlayerTrackIndex - kHistoryBehind;
  // The track is a ring: with the index at 2, h is -4 and wraps to kEnemyTrackLength - 4.
  if (h < 0) h += kEnemyTrackLength;
  k->historyIndex = static_cast<s8>(h);
  k->source.duration = kAttackDuration[k->variant ? 1 : 0];
  enemyBodyFaceTarget(b);
  enemyFiringSignal |= 1;
}

void StateAim(EnemyBody* b) {  // 5
  Kind9Body* k = K(b);
  enemyBodyFaceTarget(b);
  enemyFiringSignal |= 1;
  // Stepping one entry per run replays the player's past positions in order rather than jumping to
  // the current one.
  k->historyIndex = static_cast<s8>((k->historyIndex + 1) % kEnemyTrackLength);
  k->aimPitch = PitchTo(b, enemyPlayerTrack[k->historyIndex]);
  // Motion 22 means that MotionFire saw the stop flag and the attack is ending by itself.
  // Otherwise a locked guide, a retreat or a tag ends it early, by asking the stream to stop
  // instead of killing it.
  if (b->motionState != 22) {
    if (!(GuideLocked() || (b->member.flags & (kBodyRetreat | kBodyTagged)))) return;
    StopStream(k);
  }
  b->state = 19;
}

void StateAimEnd(EnemyBody* b) {  // 19
  // Waits until MotionLower has put the arm down and chosen another motion.
  if (b->motionState == 22) return;
  // If the attack flag stayed set, StateChase would go straight back to state 4.
  b->member.flags &= ~kBodyAttack;
  b->state = 3;
  SetMotion(b, 0);
}

void StateSweepStart(EnemyBody* b) {  // 20
  Kind9Body* k = K(b);
  b->state = 21;
  SetMotion(b, 20);
  kind9StreamDelete(k);
  // The first sweep of a run picks row 0, 1 or 2 at random and the later ones take the next row in
  // turn, wrapping after row 3. Starting at row 2, the order is 2, 3, 0, 1. sweepCount is cleared
  // only when the run ends in StateSweepEnd.
  k->sweepIndex = static_cast<s8>(k->sweepCount == 0 ? std::rand() % 3 : (k->sweepIndex + 1) % kKind9Sweeps);
  ++k->sweepCount;
  const Kind9Sweep& row = kKind9SweepTable[k->sweepIndex];
  k->source.duration = row.duration;
  Point3 point;
  {
    ScopedMatrix level(true);
    kpTranslate(nullptr, b->member.position.x, b->member.position.y, b->member.position.z);
    // Half a turn is added because a body faces along its -z axis. The sum is done unsigned so
    // that it can't overflow as a signed value.
    kpRotateY(nullptr, static_cast<s32>(static_cast<u32>(b->angles[1]) + 0x8000u));
    kpCalcPoint(nullptr, &row.offset, &point);
  }
  k->aimPitch = PitchTo(b, point);
  const s32 pointYaw = calcAngle2D(point.x - b->member.position.x, point.z - b->member.position.z);
  // The cast wraps the difference to a signed 16-bit angle, so the overlay turns the short way
  // round. yawOffset starts at 0 and AimOverlays moves it towards this target in steps.
  k->yawTarget = static_cast<s16>(b->angles[1] - pointYaw);
  k->yawOffset = 0;
}

void StateSweeping(EnemyBody* b) {  // 21
  Kind9Body* k = K(b);
  const bool ending = (b->member.flags & (kBodyRetreat | kBodyTagged)) != 0;
  // As in StateAim, motion 22 is the normal end, and a retreat or tag asks the stream to stop
  // early.
  if (b->motionState != 22) {
    if (!ending) return;
    StopStream(k);
  }
  // A target of 0 lets AimOverlays, which still runs the yaw overlay in state 22, bring the upper
  // pose back to straight ahead. The counter is cleared for the pause that follows.
  k->yawTarget = 0;
  b->frameCounter = 0;
  b->state = 22;
}

void StateSweepEnd(EnemyBody* b) {  // 22
  if (b->motionState == 22) return;
  Kind9Body* k = K(b);
  u32& flags = b->member.flags;
  const EnemyRecord* r = enemyBodyRecord(b);
  const bool recordStill = !r || r->speed == 0.0f;
  // While the squad's record stands still and fewer than four sweeps are done, the body waits 150
  // runs and sweeps again. The conditions are tested on every run, so a retreat, a tag or a moving
  // record breaks the pause at once. A body without a record counts as still.
  if (!(flags & (kBodyRetreat | kBodyTagged)) && recordStill && k->sweepCount < kKind9SweepLimit) {
    if (++b->frameCounter >= kKind9SweepPause) {
      b->state = 20;
      flags &= ~kBodyAttack;
    }
    return;
  }
  flags &= ~kBodyAttack;
  // Back to dormant without choosing a motion: MotionLower picks motion 8 itself when the dormant
  // flag is set. Both ways out clear sweepCount, so the next run starts with a random row.
  if (!(flags & (kBodyRetreat | kBodyTagged)) && (flags & kBodyDormant)) {
    b->state = 1;
    k->sweepCount = 0;
    return;
  }
  k->sweepCount = 0;
  SetMotion(b, 0);
  b->state = 3;
}

void StateTagged(EnemyBody* b) {  // 23
  enemyBodyCheckPlayerContact(b);
  if (!(b->member.flags & kBodyTagged)) {
    b->state = 3;
    SetMotion(b, 0);
  }
}

// ---- Added motions.

void MotionRaise(EnemyBody* b) {  // 20
  Begin(b);
  if (Once(b, Entry(b, 25))) SetMotion(b, 21);
}

void MotionFire(EnemyBody* b) {  // 21
  Kind9Body* k = K(b);
  // The stream and its sound start once, on the first run of the motion. A sound already held in
  // soundA is kept rather than started a second time.
  if (Begin(b)) {
    kind9StreamStart(k);
    if (!b->soundA) {
      const EnemyRecord* r = enemyBodyRecord(b);
      b->soundA = enemyPlayKindSound(&b->task, &b->member.position, r ? r->kind : kKind9, kSoundFire, 1);
    }
  }
  Loop(b, Entry(b, 26));
  // The stop flag is what links the stream to the body: it moves the motion to 22, which the aim
  // and sweep states are waiting for.
  if (k->stream && (k->stream->flags & kStreamStop)) SetMotion(b, 22);
}

void MotionLower(EnemyBody* b) {  // 22
  Kind9Body* k = K(b);
  Begin(b);
  if (!Once(b, Entry(b, 27))) return;
  // Once keeps returning 1 after the last frame, so the body holds the lowered pose until the
  // stream reports that it has finished. Only then is the stream deleted.
  if (!StreamDone(k)) return;
  kind9StreamDelete(k);
  SetMotion(b, (b->member.flags & kBodyDormant) ? 8 : 0);
}

void MotionHold(EnemyBody* b) {  // 23
  Begin(b);
  Loop(b, Entry(b, 3));
}

void Overlay(EnemyBody* b, const Kind9Overlay& o) {
  if (o.entry < 0) return;
  ZbMotion* m = Entry(b, o.entry);
  // The pose in work[0] is both input and output, so the yaw overlay is laid on top of the pitch
  // overlay.
  if (m && b->model && b->work[0]) zbMotionWorkOverlay(b->model, b->work[0], 0, b->work[0], 0.0f, m, o.frame);
}
s32 FrameCount(EnemyBody* b, s32 entry) {
  const ZbMotion* m = Entry(b, entry);
  return m ? m->frameCount : 0;
}

void AimOverlays(Kind9Body* k) {
  EnemyBody* b = &k->body;
  const bool pitch = b->state == 5 || b->state == 21;
  const bool yaw = b->state == 21 || b->state == 22;
  if (pitch) {
    // This choice must match the one in kind9PitchOverlay, because the frame count has to come
    // from the motion that will be laid over the pose. The same holds for the yaw entries below.
    const s32 entry = k->aimPitch < 0 ? 28 : 31;
    Overlay(b, kind9PitchOverlay(k->aimPitch, FrameCount(b, entry)));
  }
  if (yaw) {
    k->yawOffset = static_cast<s16>(zbAngleApproach(k->yawOffset, k->yawTarget, kYawOverlayStep));
    const s32 entry = k->yawOffset < 0 ? 29 : 30;
    Overlay(b, kind9YawOverlay(k->yawOffset, FrameCount(b, entry)));
  }
}

const bool g_tablesBuilt = [] {
  // The defaults are copied first and the kind's own functions then replace some of them.
  // std::copy checks no bounds, so the default tables must not be longer than this kind's 24
  // entries.
  std::copy(std::begin(enemyBodyDefaultStates), std::end(enemyBodyDefaultStates), enemyBodyStatesKind9);
  enemyBodyStatesKind9[1] = StateDormant;
  enemyBodyStatesKind9[2] = StateWaking;
  enemyBodyStatesKind9[3] = StateChase;
  enemyBodyStatesKind9[4] = StateAttackStart;
  enemyBodyStatesKind9[5] = StateAim;
  enemyBodyStatesKind9[6] = enemyBodyStatesKind9[7] = enemyBodyStatesKind9[8] = nullptr;
  enemyBodyStatesKind9[19] = StateAimEnd;
  enemyBodyStatesKind9[20] = StateSweepStart;
  enemyBodyStatesKind9[21] = StateSweeping;
  enemyBodyStatesKind9[22] = StateSweepEnd;
  enemyBodyStatesKind9[23] = StateTagged;
  std::copy(std::begin(enemyBodyDefaultMotions), std::end(enemyBodyDefaultMotions), enemyBodyMotionsKind9);
  enemyBodyMotionsKind9[20] = MotionRaise;
  enemyBodyMotionsKind9[21] = MotionFire;
  enemyBodyMotionsKind9[22] = MotionLower;
  enemyBodyMotionsKind9[23] = MotionHold;
  enemyKind9SlotsReset();
  return true;
}();

// The two motion sets from the slot words: kind 25's copy takes three entries from others.
void FillMotionSets() {
  for (s32 w = 0; w < kMotionSetWords; ++w) {
    // Before relocation, and from entry 35 on, both sets hold null.
    ZbMotion* m = w < kKind9MotionEntries && g_relocated ? enemySlotMotion(g_slots.motions[w]) : nullptr;
    g_motions[0][w] = g_motions[1][w] = m;
  }
  // The source is always kind 9's set, which is why it is filled completely first: entry 4 of kind
  // 25 is entry 32 of kind 9.
  for (const auto& swap : kKind25Swaps) g_motions[1][swap[0]] = g_motions[0][swap[1]];
}

}  // namespace

// ---- Data.

EnemyKind9Slots* enemyKind9Slots() { return &g_slots; }

void enemyKind9SlotsReset() {
  using namespace kind9layout;
  const u32 base = ImageAddress(kEnemyDataBase);
  g_slots.textures[0] = g_slots.textures[1] = base + kTextureOffset;
  for (s32 i = 0; i < kKind9Trees; ++i) g_slots.trees[i] = base + TreeAt(i);
  for (s32 i = 0; i < kKind9MotionEntries; ++i)
    g_slots.motions[i] = MotionPresent(i) ? base + MotionAt(i) : 0xFFFFFFFFu;
  for (s32 i = 0; i < kKind9Models; ++i) g_slots.models[i] = base + ModelAt(i);
  // The words above are written as if the block lay at offset 0, so the recorded base must go back
  // to 0 with them.
  g_slotsBase = 0;
  g_relocated = false;
  FillMotionSets();
  g_rowTree = nullptr;
  g_rowTextures = nullptr;
  g_rowShadow = nullptr;
  if (EnemyKindData* row = enemyKindDataRow(kKind9)) *row = EnemyKindData{};
}

ObjectNode* enemyKind9Tree(s32 n) {
  if (!g_relocated || n < 0 || n >= kKind9Trees) return nullptr;
  return enemySlotTree(g_slots.trees[n]);
}

ObjectNode* enemyKind9Model(s32 n) {
  if (!g_relocated || n < 0 || n >= kKind9Models) return nullptr;
  return enemySlotTree(g_slots.models[n]);
}

const EnemyMotionSet* enemyKind9MotionSet(s32 kind) {
  if (!g_relocated) return nullptr;
  return reinterpret_cast<const EnemyMotionSet*>(g_motions[kind == kKind25 ? 1 : 0]);
}

void enemyRelocateKind9(u32, u32 newBase) {
  // The words are rebased from the slot they last named; before the first relocation that is slot 0.
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase);
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  // Unsigned arithmetic lets a block move down as well as up: a word 0x1000 past the old base ends
  // up 0x1000 past the new one.
  for (u32& t : g_slots.textures) t = t - from + to;
  for (u32& t : g_slots.trees) nodeTreeRelocate(&t, from, to);
  // Read only after the trees have been rebased, because relocating the motions needs the body
  // tree at its new address.
  auto* tree0 = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(g_slots.trees[0]));
  if (!host::InImage(tree0, sizeof(ObjectNode))) tree0 = nullptr;
  for (u32& m : g_slots.motions) motionRelocate(tree0, &m, from, to);
  for (u32& m : g_slots.models) nodeTreeRelocate(&m, from, to);
  g_slotsBase = newBase;
  // Must be set before the calls below: FillMotionSets and enemyKind9Tree give null while it is
  // false.
  g_relocated = true;
  FillMotionSets();
  g_rowTree = enemyKind9Tree(0);
  g_rowTextures = KindTextures();
  g_rowShadow = enemyKind9Tree(1);
  if (EnemyKindData* row = enemyKindDataRow(kKind9))
    *row = EnemyKindData{&g_rowTree, &g_rowTextures, &g_rowShadow, 0, nullptr};
}

const Point3* enemyKind9Formation(s32 count) { return count >= 1 && count <= 5 ? kFormations[count] : nullptr; }

s32 enemySoundIdKind9(s32 event, s32 argument) {
  switch (event) {
    case 0: return enemySoundId(kKind9, 0);
    case 4: return enemySoundId(kKind9, 1);
    // Argument 1 gives common sound 3, anything above 3 gives sound 5, and the rest, 0 included,
    // give sound 4.
    case 5: return enemySoundCommon(argument == 1 ? 3 : argument > 3 ? 5 : 4);
    default: return -1;
  }
}

void enemyCreateKind9(EnemyRecord* r, const EnemyPlacement* placement) {
  if (!r) return;
  // A missing placement, or one of any other kind, creates kind 9.
  const s32 kind = placement && placement->kind == kKind25 ? kKind25 : kKind9;
  const EnemyHumanoidParams* params = kind == kKind25 ? &enemyHumanoidParamsKind25 : &enemyHumanoidParamsKind9;
  auto* brain = reinterpret_cast<EnemyBrain*>(
      enemyTaskCreate(&r->task, enemyBrainExec, nullptr, enemyBrainInit, enemyBrainDestroy, sizeof(EnemyBrain), 0));
  if (brain) {
    brain->params = params;
    brain->record = r;
  }
  auto* rush = reinterpret_cast<EnemySquadRush*>(enemyTaskCreate(
      &r->task, enemySquadRushExec, nullptr, enemySquadRushInit, enemySquadRushDestroy, sizeof(EnemySquadRush), 0));
  if (rush) {
    rush->record = r;
    rush->params = &enemyRushParamsKind9;
  }
  // The count is adjusted before the formation is looked up, since enemyKind9Formation has points
  // for 1 to 5 members only.
  r->memberCount = enemyHumanoidMemberCount(r->memberCount);
  enemySquadPlace(
      r, enemyKind9Formation(r->memberCount), brain ? &brain->task : nullptr, false, [&](EnemyRecord* record) {
        return reinterpret_cast<EnemyBody*>(enemyTaskCreateArg(&record->task, enemyBodyExec, enemyBodyDisplay,
                                                               kind9BodyInit, kind9BodyDestroy, sizeof(Kind9Body), kind,
                                                               0));
      });
}

// ---- The body.

void kind9BodyInit(TaskRecord* task, s32 kind) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  Kind9Body* k = K(b);
  const bool k25 = kind == kKind25;
  EnemyBodySetup s{};
  // Kind 25 has its own body and shadow trees but shares the textures, the tables and the
  // collision sphere.
  s.model = enemyKind9Tree(k25 ? 2 : 0);
  s.shadow = enemyKind9Tree(k25 ? 3 : 1);
  s.textures = KindTextures();
  s.motionSet = enemyKind9MotionSet(kind);
  s.stateTable = enemyBodyStatesKind9;
  s.stateCount = kKind9States;
  s.motionTable = enemyBodyMotionsKind9;
  s.motionCount = kKind9Motions;
  s.params = k25 ? &enemyHumanoidParamsKind25 : &enemyHumanoidParamsKind9;
  s.standing = &g_bodyDefinition;
  enemyBodySetupCommon(b, &s);
  // Set after the common setup so that these values are the ones that stand.
  b->collision = kind9BodyExecExtra;
  b->extraDisplay = k25 ? kind9BodyDisplayExtra : nullptr;
  // The source points into the body itself, so a running stream reads the points as
  // kind9BodyExecExtra refreshes them.
  k->source = {&k->basePoint, &k->tipPoint, 0};
  k->stream = nullptr;
  k->aimPitch = k->yawTarget = k->yawOffset = 0;
  k->historyIndex = k->sweepCount = k->sweepIndex = 0;
  k->variant = k25 ? 1 : 0;
  // Until the first pose has been calculated, both points rest at the body's position.
  k->basePoint = k->tipPoint = b->member.position;
}

void kind9BodyDestroy(TaskRecord* task) {
  // The stream is a child: it ends with the body.
  K(reinterpret_cast<EnemyBody*>(task))->stream = nullptr;
  enemyBodyDestroy(task);
}

Kind9Overlay kind9PitchOverlay(s32 pitch, s32 frameCount) {
  const float last = static_cast<float>(frameCount > 0 ? frameCount - 1 : 0);
  // Downward the motion reaches its last frame at an eighth of a turn, upward only at a quarter.
  // With 31 frames, -4096 gives frame 15 of entry 28, while +4096 gives frame 7.5 of entry 31.
  if (pitch < 0) return {28, pitch <= -8191 ? last : static_cast<float>(pitch) / -8192.0f * last};
  if (pitch > 0) return {31, pitch > 0x3FFF ? last : static_cast<float>(pitch) / 16384.0f * last};
  return {-1, 0.0f};
}

Kind9Overlay kind9YawOverlay(s32 offset, s32 frameCount) {
  const float last = static_cast<float>(frameCount > 0 ? frameCount - 1 : 0);
  if (offset == 0) return {-1, 0.0f};
  // Both sides use the same scale and stop at a quarter turn: with 31 frames, an offset of -4096
  // gives frame 7.5 of entry 29.
  const s32 size = offset < 0 ? -offset : offset;
  return {offset < 0 ? 29 : 30, size >= 0x4000 ? last : static_cast<float>(size) / 16384.0f * last};
}

void kind9StreamDelete(Kind9Body* k) {
  if (k->stream) taskKill(&k->stream->task);
  // Clearing the pointer keeps a later delete from killing the same task twice, and makes
  // StreamDone true.
  k->stream = nullptr;
}

void kind9StreamStart(Kind9Body* k) {
  kind9StreamDelete(k);
  k->stream = kind9StreamCreate(k, &k->source, k->variant);
}

void kind9BodyExecExtra(EnemyBody* b) {
  Kind9Body* k = K(b);
  // The overlays come before the points, so that the stream leaves the hand where the aimed pose
  // has put it.
  AimOverlays(k);
  if (b->model && b->work[0]) {
    Point3 sources[2] = {kKind9StreamBase, kKind9StreamTip};
    // Filled with the last points, so they keep their old values if the calculation doesn't write
    // them. The entry with node -1 ends the list.
    Point3 out[2] = {k->basePoint, k->tipPoint};
    ZbPointRequest list[2] = {{kKind9StreamNode, 2, sources, out}, {-1, 0, nullptr, nullptr}};
    ZbPointRequest* cursor = list;
    zbCalcMotionPoints(b->model, b->work[0], 0.0f, &cursor);
    k->basePoint = out[0];
    k->tipPoint = out[1];
  }
  enemyBodyCollision(b);
  EnemyRecord* r = enemyBodyRecord(b);
  if (r && r->sprayTarget && !r->sprayTarget->layerComplete) {
    sprayTargetUpdate(r->sprayTarget);
    sprayTargetEntry(r->sprayTarget, nullptr);
  }
  if (k->variant == 1 && !(b->member.flags & kBodyHidden)) enemyPositionReport(&b->member.position, kKind25);
}

void kind9BodyDisplayExtra(EnemyBody* b) {
  EnemyRecord* r = enemyBodyRecord(b);
  if (!r || !r->sprayTarget) return;
  // The call also draws the marker and advances its frame. It returns 0 while nothing is painted,
  // and the target's own nodes are then not drawn.
  if (!enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame) || !b->work[0]) return;
  if (r->sprayTextures) kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
  if (r->sprayTarget->nodes) zbDrawMotionFrame(r->sprayTarget->nodes, b->work[0], 0, kZbDrawSimple);
}
