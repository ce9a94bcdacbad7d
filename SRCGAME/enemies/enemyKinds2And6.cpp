// Kind 6: a single heavy humanoid under the chase brain. When its record raises the alarm it winds up for
// 15 frames facing its target and swings, high at a player more than 5 above it, else low; during the
// swing its model changes, two effect animations play on an effect model and a harmful model follows a
// node of the body.
#include "SRCGAME/enemies/enemyKinds2And6.h"

#include <algorithm>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBrainChase.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

using namespace humanoidlayout;

// Every value given.
const EnemyHumanoidParams enemyHumanoidParamsKind6 = {
    300,  150,  150,    0.9259259f, 1.3888888f, 0.2777778f, 0.0305556f, 0.0305556f, 30.0f, 20.0f, 20.0f, 20.0f,
    3.0f, 5.0f, 200.0f, 400.0f,     700.0f,     0.2f,       2.7777777f, 60.0f,      20,    0xE38, 0x2D8, 0};
// Both the body shapes built below and the view test of the deferred draw use this one sphere, so
// fading and culling go by the same volume.
const SphereRecord kKind6FadeSphere{{0.0f, 14.3245f, 1.2445f}, 14.42f};

// The body's state number indexes this table and its motion state the next one. Numbers that get
// no function below stay null.
EnemyBodyFn enemyBodyStatesKind6[kKind6States];
EnemyBodyFn enemyBodyMotionsKind6[kKind6Motions];

namespace {

constexpr s32 kKind6 = 6;
// These are words of the motion set, not motion states: state 20 plays word 25 and state 21 plays
// word 26.
constexpr s32 kHighSwing = 25, kLowSwing = 26;
constexpr s32 kSoundFootstep = 5;
constexpr float kEntryRange = 500.0f;

// One set of data for the whole kind. Bodies borrow models and motions from it and must not free
// them.
EnemyKind6Tables g_tables;
// The shapes of kind 0 with kind 6's fade sphere.
const EnemyBodyShapes kShapes = [] {
  EnemyBodyShapes s = enemyBodyShapesKind0;
  s.fade = kKind6FadeSphere;
  return s;
}();

// The swing points, one per body (by task id) so that every body poses its own.
const Point3 kSwingSource[3] = {{0.0f, -13.5f, 0.0f}, {0.0f, -8.91f, 0.0f}, {0.0f, -8.91f, 0.0f}};
// Body nodes that carry the swing's harmful point. The low swing uses the first, the high swing
// the second and, from frame 40, the third.
constexpr s16 kSwingNodes[3] = {5, 10, 13};
Point3 g_swingPoints[kEnemyIdCount][3];

using humanoidlayout::Absent;
using humanoidlayout::SlotAddress;
using humanoidlayout::SlotZero;

// The cast holds only because EnemyBody is the first member and the create function allocates the
// larger size.
EnemyKind6Body* Kind6Of(EnemyBody* b) { return reinterpret_cast<EnemyKind6Body*>(b); }
ZbMotion* Word(const EnemyBody* b, s32 w) { return enemyMotionWord(b->motionSet, w); }
const CharaRecord* Player() { return reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)); }
// Null for a task id outside the enemy range; the collision step then leaves the harmful model
// unentered.
Point3* SwingPoints(TaskRecord* t) {
  const s32 i = t->id - kEnemyIdFirst;
  return i >= 0 && i < kEnemyIdCount ? g_swingPoints[i] : nullptr;
}
// An all-ones word stands for an absent effect and becomes null, so the plain null tests in
// stepping, collision and drawing cover it.
ZbMotion* Effect(s32 i) {
  ZbMotion* m = g_tables.effects[i];
  return reinterpret_cast<uintptr_t>(m) == 0xFFFFFFFFu ? nullptr : m;
}
TextureList* Textures() {
  TextureGroupItem* g = enemyKindTextureGroup(kKind6);
  return g ? g->list : nullptr;
}

// Pair 0 gives models 0 and 1, pair 1 gives 2 and 3, pair 2 gives 4 and 5. Both pointers change
// together so that the two models match.
void ModelPair(EnemyBody* b, s32 pair) {
  b->model = g_tables.models[2 * pair];
  b->secondModel = g_tables.models[2 * pair + 1];
}

// Steps an effect clamped; drops it at its end.
void StepEffect(ZbMotion*& m, float* frame) {
  // Dropping the pointer does more than stop the drawing: the harmful model is entered only while
  // one of the effects is set.
  if (m && zbStepMotionFrame(m, frame, 1.0f, 1)) m = nullptr;
}

// The swing motion clamped; 1 at its end (at once without the motion).
bool StepSwing(EnemyBody* b, s32 word, s32* wholeFrame, s32* lastWhole) {
  // On the first call the last whole frame becomes -1, below any real frame, so that an event
  // placed on frame 0 would still count as reached.
  if (b->motionStarted == 0) {
    b->motionStarted = 1;
    b->frame = 0.0f;
    b->work3 = -1;
  }
  b->motion = Word(b, word);
  // The swing plays alone; a blend or overlay left from the motion before would mix into its pose.
  b->blendMotion = b->overlayMotion = nullptr;
  *lastWhole = b->work3;
  // A missing motion counts as ended, so the swing finishes at once and the body does not wait for
  // an end that cannot come.
  const bool ended = !b->motion || zbStepMotionFrame(b->motion, &b->frame, 1.0f, 1);
  *wholeFrame = static_cast<s32>(b->frame);
  b->work3 = *wholeFrame;
  return ended;
}

// Clearing the alarm is what releases the brain side: StateSwing sees the flag gone and returns to
// the approach. The standing models are put back here too, whatever frame the motion ended on.
void EndSwing(EnemyBody* b) {
  b->motionState = 0;
  if (EnemyRecord* r = enemyBodyRecord(b)) r->flags &= ~kEnemyAlarm;
  ModelPair(b, 0);
}

// Reached this frame (the frame passes each whole number once).
bool At(s32 whole, s32 last, s32 n) { return whole >= n && last < n; }

// The body moves first and tests the alarm afterwards, so it still takes its step on the frame the
// wind-up is chosen. The counter is zeroed here because StateWindUp only counts up.
void StateApproach(EnemyBody* b) {
  enemyBodyMoveToTarget(b);
  const EnemyRecord* r = enemyBodyRecord(b);
  if (r && (r->flags & kEnemyAlarm)) {
    b->state = 4;
    b->frameCounter = 0;
  }
}
// The counter starts at 0, so calls 1 to 15 only turn the body and the 16th sets motion state 4,
// which picks the swing. It turns toward the target on that call as well.
void StateWindUp(EnemyBody* b) {
  if (++b->frameCounter > kKind6WindUpFrames) {
    b->motionState = 4;
    b->state = 5;
  }
  enemyBodyFaceTarget(b);
}
// Waits for EndSwing to clear the alarm. A body without a record goes back to the approach too,
// since no flag could release it.
void StateSwing(EnemyBody* b) {
  const EnemyRecord* r = enemyBodyRecord(b);
  if (!r || !(r->flags & kEnemyAlarm)) b->state = 3;
}

void MotionRun(EnemyBody* b) {
  enemyBodyMotionRun(b);
  const float f = b->frame;
  // Footfalls lie at frames 4 and 16 of the run. Each window is one frame wide, and a sound still
  // held in soundB keeps a second one from starting.
  if (((f >= 4.0f && f < 5.0f) || (f >= 16.0f && f < 17.0f)) && !b->soundB)
    b->soundB = enemyPlayKindSound(&b->task, &b->member.position, kKind6, kSoundFootstep, 1);
}

// The bool exists only to run this during static initialisation, so the function tables and data
// slots are filled before any enemy is made. It must stay below g_tables in the file, which it
// writes through the reset.
const bool g_tablesBuilt = [] {
  for (EnemyBodyFn& f : enemyBodyStatesKind6) f = nullptr;
  enemyBodyStatesKind6[0] = enemyBodyStateStart;
  enemyBodyStatesKind6[1] = enemyBodyStateIdle;
  enemyBodyStatesKind6[2] = enemyBodyStateAlert;
  enemyBodyStatesKind6[3] = StateApproach;
  enemyBodyStatesKind6[4] = StateWindUp;
  enemyBodyStatesKind6[5] = StateSwing;
  enemyBodyStatesKind6[9] = enemyBodyStateLook;
  for (EnemyBodyFn& f : enemyBodyMotionsKind6) f = nullptr;
  enemyBodyMotionsKind6[0] = enemyBodyMotionStand;
  enemyBodyMotionsKind6[1] = MotionRun;
  enemyBodyMotionsKind6[2] = enemyBodyMotionTurnLook;
  enemyBodyMotionsKind6[3] = enemyBodyMotionLookStanding;
  // A passing state: it sets motion state 20 or 21 itself, so it is not meant to last.
  enemyBodyMotionsKind6[4] = enemyKind6MotionChoose;
  enemyBodyMotionsKind6[8] = enemyBodyMotionIdle;
  enemyBodyMotionsKind6[9] = enemyBodyMotionAlert;
  enemyBodyMotionsKind6[20] = enemyKind6MotionHigh;
  enemyBodyMotionsKind6[21] = enemyKind6MotionLow;
  enemyKind6TablesReset();
  return true;
}();

}  // namespace

EnemyKind6Tables* enemyKind6Tables() { return &g_tables; }

// Fills the slots with slot-zero addresses at the humanoid layout's places, the form
// enemyRelocateKind6 starts from. Motion words from 27 up are marked absent. The effect model and
// its motions borrow the places of the thrown object and its bursts.
void enemyKind6TablesReset() {
  for (s32 m = 0; m < kKind6Models; ++m) g_tables.models[m] = SlotZero<ObjectNode>(ModelAt(m));
  for (s32 w = 0; w < kMotionSetWords; ++w)
    g_tables.motions[w] = w < kKind6MotionWords ? SlotZero<ZbMotion>(MotionAt(w)) : Absent();
  for (s32 c = 0; c < 3; ++c) g_tables.collision[c] = SlotZero<CollisionDefNode>(CollisionAt(c));
  g_tables.effectModel = SlotZero<ObjectNode>(ThrownModelAt(0));
  for (s32 e = 0; e < 3; ++e) g_tables.effects[e] = SlotZero<ZbMotion>(ThrownBurstAt(e));
}

// Each tree is relocated before its motions, because motionRelocate is handed the tree: models[0]
// for the body's motions, the effect model for the effects.
void enemyRelocateKind6(u32 oldBase, u32 newBase) {
  const u32 from = SlotAddress(oldBase), to = SlotAddress(newBase);
  for (ObjectNode*& m : g_tables.models) nodeTreeRelocate(&m, from, to);
  for (s32 w = 0; w < kKind6MotionWords; ++w) motionRelocate(g_tables.models[0], &g_tables.motions[w], from, to);
  for (CollisionDefNode*& c : g_tables.collision) dataTreeRelocate(&c, from, to);
  nodeTreeRelocate(&g_tables.effectModel, from, to);
  for (ZbMotion*& e : g_tables.effects) motionRelocate(g_tables.effectModel, &e, from, to);
  if (EnemyKindData* row = enemyKindDataRow(kKind6)) {
    // The row gets the addresses of the slots, not their contents, so it follows later
    // relocations.
    row->model = &g_tables.models[0];
    if (TextureGroupItem* g = enemyKindTextureGroup(kKind6)) row->textures = &g->list;
    row->shadow = &g_tables.models[6];
    row->subModelCount = 0;
    row->subModels = nullptr;
  }
}

// Only events 0, 3, 4 and 5 have a sound; others give -1. The swing sounds do not pass through
// here, as the choice of swing asks for its ids directly.
s32 enemySoundIdKind6(s32 event, s32) {
  switch (event) {
    case 0: return enemySoundId(kKind6, 0);
    case 3: return enemySoundId(kKind6, 1);
    case 4: return enemySoundId(kKind6, 2);
    case 5: return enemySoundId(kKind6, 7);
    default: return -1;
  }
}

// The brain is made first so that the body can point at its task. If the brain cannot be made, the
// body still exists with a null brain; if the body cannot, the member chain stays empty.
void enemyCreateKind6(EnemyRecord* r, const EnemyPlacement*) {
  auto* brain = reinterpret_cast<EnemyChaseBrain*>(enemyTaskCreate(
      &r->task, enemyChaseBrainExec, nullptr, enemyChaseBrainInit, enemyChaseBrainDestroy, sizeof(EnemyChaseBrain), 0));
  if (brain) {
    brain->record = r;
    brain->params = &enemyHumanoidParamsKind6;
  }
  r->memberCount = 1;
  r->members = nullptr;
  auto* b = reinterpret_cast<EnemyBody*>(enemyTaskCreate(&r->task, enemyBodyExec, enemyBodyDisplay, enemyKind6Init,
                                                         enemyKind6Destroy, sizeof(EnemyKind6Body), 0));
  if (!b) return;
  b->brain = brain ? &brain->task : nullptr;
  b->member.next = nullptr;
  r->members = &b->member;
  b->memberIndex = 0;
  // The next position and target point start at the body's own spot, so they hold no stale goal
  // before the brain gives one.
  b->member.position = b->nextPosition = b->member.targetPoint = r->position;
  for (s32 a = 0; a < 3; ++a) b->angles[a] = r->angles[a];
}

// The shared setup runs first and the kind's own fields are written after it, so that it cannot
// overwrite the collision and display hooks, the second model or the swing's data.
void enemyKind6Init(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  EnemyBodySetup s{};
  s.model = g_tables.models[0];
  s.textures = Textures();
  s.shadow = g_tables.models[6];
  s.motionSet = reinterpret_cast<const EnemyMotionSet*>(g_tables.motions);
  s.stateTable = enemyBodyStatesKind6;
  s.stateCount = kKind6States;
  s.motionTable = enemyBodyMotionsKind6;
  s.motionCount = kKind6Motions;
  s.params = &enemyHumanoidParamsKind6;
  s.shapes = &kShapes;
  s.standing = g_tables.collision[0];
  s.attack = g_tables.collision[1];
  enemyBodySetupCommon(b, &s);
  b->secondModel = g_tables.models[1];
  b->collision = enemyKind6Collision;
  b->extraDisplay = enemyKind6EffectDisplay;
  b->soundA = b->soundB = nullptr;
  // This kind keeps no tumble probes: those present after the shared setup are freed, and the
  // pointers nulled so that nothing uses them afterwards.
  for (CollisionSegment*& p : b->tumbleProbes) {
    if (p) collisionFreeSegment(p);
    p = nullptr;
  }
  // The swing's harmful model of its own, in the hand-model slot.
  b->handModel = g_tables.collision[2] ? collisionCreateModel(32, 1, 0, g_tables.collision[2]) : nullptr;
  // In this kind the counter is an index from 0 to 2 into the swing points.
  b->kind4Counter = 0;
  EnemyKind6Body* k = Kind6Of(b);
  k->effectModel = g_tables.effectModel;
  k->effectA = k->effectB = nullptr;
  k->effectFrameA = k->effectFrameB = 0.0f;
  k->attackContacts = nullptr;
}

// The effect model and motions belong to the kind's tables, so nothing is released for them here.
void enemyKind6Destroy(TaskRecord* task) { enemyBodyDestroy(task); }

// ---- Motions.

void enemyKind6MotionChoose(EnemyBody* b) {
  const CharaRecord* p = Player();
  const bool high = p && p->position.y - b->member.position.y > kKind6HighSwingAbove;
  b->motionState = high ? 20 : 21;
  // Selects the node the harmful model follows: index 1 for the high swing, 0 for the low.
  b->kind4Counter = high ? 1 : 0;
  if (!b->soundA) b->soundA = enemyPlaySoundAt(&b->task, &b->member.position, enemySoundId(kKind6, high ? 2 : 3));
  // Setting the motion and frame already here keeps the old motion from being paired with the new
  // state until the swing first steps.
  b->frame = 0.0f;
  b->motion = Word(b, high ? kHighSwing : kLowSwing);
}

// Timeline by whole frames: 20 changes the models and starts the first effect, 40 moves the
// harmful point to the third node, 47 starts the second effect, 63 restores the models.
void enemyKind6MotionHigh(EnemyBody* b) {
  EnemyKind6Body* k = Kind6Of(b);
  s32 whole = 0, last = -1;
  const bool ended = StepSwing(b, kHighSwing, &whole, &last);
  // Running effects are stepped before new ones start, so a new effect is first shown at its frame
  // 0. The two slots let the second effect begin while the first still plays.
  StepEffect(k->effectA, &k->effectFrameA);
  StepEffect(k->effectB, &k->effectFrameB);
  if (At(whole, last, 20)) {
    ModelPair(b, 1);
    k->effectA = Effect(0);
    k->effectFrameA = 0.0f;
  }
  if (At(whole, last, 40)) b->kind4Counter = 2;
  if (At(whole, last, 47)) {
    k->effectB = Effect(1);
    k->effectFrameB = 0.0f;
  }
  if (At(whole, last, 63)) ModelPair(b, 0);
  // Comes after the frame events, so the ending has the last word on the models.
  if (ended) EndSwing(b);
}

// The shorter swing: models and its single effect change at frame 14, and the models return at 33.
// The harmful point stays on the first node throughout.
void enemyKind6MotionLow(EnemyBody* b) {
  EnemyKind6Body* k = Kind6Of(b);
  s32 whole = 0, last = -1;
  const bool ended = StepSwing(b, kLowSwing, &whole, &last);
  StepEffect(k->effectA, &k->effectFrameA);
  if (At(whole, last, 14)) {
    ModelPair(b, 2);
    k->effectA = Effect(2);
    k->effectFrameA = 0.0f;
  }
  if (At(whole, last, 33)) ModelPair(b, 0);
  if (ended) EndSwing(b);
}

// ---- Collision and drawing.

void enemyKind6Collision(EnemyBody* b) {
  EnemyKind6Body* k = Kind6Of(b);
  CollisionModel* attack = b->handModel;
  if (attack) {
    Point3* points = SwingPoints(&b->task);
    // The harmful model counts only while an effect plays, and needs a pose in work[0] to find the
    // nodes.
    if ((k->effectA || k->effectB) && points && b->model && b->work[0]) {
      const ZbPointRequest list[4] = {{kSwingNodes[0], 1, &kSwingSource[0], &points[0]},
                                      {kSwingNodes[1], 1, &kSwingSource[1], &points[1]},
                                      {kSwingNodes[2], 1, &kSwingSource[2], &points[2]},
                                      {-1, 0, nullptr, nullptr}};
      // The request call takes a writable cursor, so it works on a copy of the constant list. The
      // entry with node -1 ends the list.
      ZbPointRequest copy[4] = {list[0], list[1], list[2], list[3]};
      ZbPointRequest* cursor = copy;
      zbCalcMotionPoints(b->model, b->work[0], 0.0f, &cursor);
      // The clamp keeps the index inside the three points whatever the shared counter holds.
      const Point3& at = points[std::clamp(b->kind4Counter, 0, 2)];
      // The unit matrix removes what is on the stack, so the translation alone places the model at
      // the point. The pop must match this push.
      kpPushMatrix(nullptr);
      kpUnitMatrix(nullptr);
      kpTranslate(nullptr, at.x, at.y, at.z);
      collisionEntryModel(attack, nullptr, 0.0f, &k->attackContacts, b->task.id, nullptr);
      kpPopMatrix(1);
    } else {
      enemyLibUpdateCollisionPos(attack);
    }
  }
  // The body's own volumes, without the swing's model (it counts only while the swing's effects run).
  b->handModel = nullptr;
  enemyBodyCollision(b);
  // Must be restored before returning, or the swing's model would be lost to later frames.
  b->handModel = attack;
  // Only a body closer than 500 to the player leaves a deferred draw entry.
  if (b->playerDistance < kEntryRange)
    taskAddDisplayEntry(&b->task, enemyKind6EntryDraw, enemyKind6EntryInit, enemyKind6EntryRelease,
                        sizeof(EnemyKind6Entry));
}

// With both effects null there is nothing to draw, which is the case outside the effects' own
// frames.
void enemyKind6EffectDisplay(EnemyBody* b) {
  EnemyKind6Body* k = Kind6Of(b);
  if (!k->effectModel || (!k->effectA && !k->effectB)) return;
  if (TextureList* t = Textures()) kpSetTextureList(t);
  if (k->effectA) zbDrawMotion(k->effectModel, k->effectA, k->effectFrameA, kZbDrawSimple);
  if (k->effectB) zbDrawMotion(k->effectModel, k->effectB, k->effectFrameB, kZbDrawSimple);
}

// Copies all that the draw needs, because the entry can outlive the body and must not read it
// later.
void enemyKind6EntryInit(TaskRecord* task, DisplayEntry* entry) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  EnemyKind6Body* k = Kind6Of(b);
  auto* e = reinterpret_cast<EnemyKind6Entry*>(entry);
  e->model = b->model;
  e->motion = b->motion;
  // The blend-from pose may be the body's own snapshot, which goes with the body while the entry is kept
  // for 90 frames: such an entry draws the current motion alone.
  e->blendMotion = b->blendMotion == b->work[0] || b->blendMotion == b->work[1] ? nullptr : b->blendMotion;
  // Fractions are cut off, so frame 12.7 is kept as 12.
  e->frame = static_cast<s16>(b->frame);
  e->blendFrame = static_cast<s16>(b->blendFrame);
  e->blendWeight = b->blendWeight;
  e->effectA = k->effectA;
  e->effectB = k->effectB;
  e->effectFrameA = static_cast<s16>(k->effectFrameA);
  e->effectFrameB = static_cast<s16>(k->effectFrameB);
  e->effectModel = k->effectModel;
  e->kind = kKind6;
  // Counts the entry as a user of the kind; enemyKind6EntryRelease takes the same count back
  // through the stored kind.
  enemyKindCountAdd(kKind6);
}

void enemyKind6EntryDraw(DisplayEntry* entry) {
  auto* e = reinterpret_cast<EnemyKind6Entry*>(entry);
  // This return comes before the control word is changed, so it has nothing to restore.
  if (!viewTestFront(&kKind6FadeSphere.centre, kKind6FadeSphere.radius, enemyHumanoidParamsKind6.viewRadius, nullptr))
    return;
  // The former control word is kept and put back at the end, so that later draws are not affected.
  const u32 control = kpSet3DControl(0);
  if (TextureList* t = Textures()) kpSetTextureList(t);
  if (e->model && e->motion) {
    if (e->blendMotion)
      zbDrawMotionBlend(e->model, e->motion, e->blendMotion, e->frame, e->blendFrame, e->blendWeight, kZbDrawTiny);
    else
      zbDrawMotion(e->model, e->motion, e->frame, kZbDrawTiny);
  }
  if (e->effectModel) {
    // Either effect may be null on its own, as the swings start them at different frames.
    if (e->effectA) zbDrawMotionFrame(e->effectModel, e->effectA, e->effectFrameA, kZbDrawSimple);
    if (e->effectB) zbDrawMotionFrame(e->effectModel, e->effectB, e->effectFrameB, kZbDrawSimple);
  }
  kpSet3DControl(control);
}

// Reads the kind from the entry, not from the body, which may be gone by now.
void enemyKind6EntryRelease(DisplayEntry* entry) { enemyKindCountSub(reinterpret_cast<EnemyKind6Entry*>(entry)->kind); }
