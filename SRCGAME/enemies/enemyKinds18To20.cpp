/*
 * Runs a figure that waits at its place, holding an object out when its hands point the right way,
 * until it is triggered or touched by the player. Then it puffs, turns and runs off, and the first
 * touch makes it flinch and throw its items. Kinds 18 to 20 share this code and differ in their
 * layout row. The reset builds the slot words for block offset 0 and a relocation moves them to
 * the loaded slot, which has to happen before a figure's init can find trees and motions. Each
 * exec steps the state, motion, matrix and collision in that order; the display draws the pose
 * left behind. Items are tasks of their own that fly to a landing point and become pickups there.
 */
#include "SRCGAME/enemies/enemyKinds18To20.h"

#include <cmath>
#include <cstdlib>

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
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stages/placement.h"

// One row for each kind, 18 first, so kind minus 18 is the index. Tree, motion and look words are
// offsets inside the kind's own data block, not addresses; enemyDropperSlotsReset adds the image
// base to them.
const DropperLayout kDropperLayouts[kDropperKinds] = {
    {{0x16974, 0xAB88, 0x190F4, 0x1B738},
     {0x1D71C, 0x1E62C, 0x1F638},
     {0x5260, 0x4820, 0x4A40, 0x9A80},
     0x120005,
     {{0.83f, -2.84f, 0.14f}, {1.55f, -3.41f, -0.26f}}},
    {{0x13A30, 0x96E8, 0x163B0, 0x18BF4},
     {0x1ABD8, 0x1BAE8, 0x1CAF4},
     {0x0000, 0x4820, 0x5040, 0x9860},
     0x130005,
     {{1.72f, -2.18f, 2.55f}, {2.58f, -2.68f, 2.47f}}},
    {{0x12EC0, 0x8DD8, 0x15BF0, 0x182BC},
     {0x1A2A0, 0x1C0E0, 0x1B2AC},
     {0x0000, 0xA5A0, 0x135E0, 0},
     0x140005,
     {{0.58f, -3.95f, 2.01f}, {1.29f, -4.59f, 1.71f}}},
};

const EnemyDropperParams kDropperParams = {
    {0.0f, 10.342f, 0.0f}, 10.0f, 250.0f, 400.0f, 5461, 2.7777777f, 0.2f, 10.0f, 4.1666665f, 0.18518518f, 15.0f,
};

namespace {

constexpr s32 kFirstKind = 18;
constexpr s32 kProbeMask = 99;
constexpr float kSlowSpeed = 1.3888888f;
constexpr float kRegisterRange = 50.0f;
constexpr float kUpdateRange = 70.0f;
constexpr s32 kItemFrames = 151;
constexpr s32 kHeldSoundCategory = 2;

SphereRecord g_fadeSphere{{0.0f, 10.342f, 0.0f}, 10.0f};
CapsuleRecord g_bodyCapsule{{0.0f, 2.4188f, 0.1778f}, {0.0f, 15.2972f, 0.2371f}, 2.3625f};
CollisionDefNode g_bodyDefinition{
    kCollisionShapeCapsule, 23, &g_bodyCapsule, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};

// The shared requests: the hand points (rewritten by each figure's init) and the start puff's node origin.
Point3 g_handSource[2];
Point3 g_handPair[2];
const Point3 kOrigin[1] = {{0.0f, 0.0f, 0.0f}};
Point3 g_puffAt[1];
// These buffers are shared by the figures of all three kinds, so a caller must set the source
// points before the call and copy the results out before another figure runs.
ZbPointRequest g_requests[3] = {{kDropperPuffNode, 1, kOrigin, g_puffAt},
                                {kDropperHandNode, 2, g_handSource, g_handPair},
                                {-1, 0, nullptr, nullptr}};

// The words hold 32-bit image addresses that are valid for the offset in g_slotsBase. The two must
// change together, or the next relocation shifts the words by the wrong distance.
EnemyDropperKindSlots g_slots[kDropperKinds];
u32 g_slotsBase[kDropperKinds];
bool g_relocated[kDropperKinds];
ObjectNode* g_rowTree[kDropperKinds];
TextureList* g_rowTextures[kDropperKinds];
ObjectNode* g_rowShadow[kDropperKinds];

// Runs the reset during static initialisation. Without it the slot words would be zero at the
// first relocation, instead of the layout's addresses.
const bool g_started = (enemyDropperSlotsReset(), true);

EnemyDropper* DropperOf(TaskRecord* task) { return reinterpret_cast<EnemyDropper*>(task); }
EnemyItem* ItemOf(TaskRecord* task) { return reinterpret_cast<EnemyItem*>(task); }
const EnemyDropperParams& P() { return kDropperParams; }

// Leaves index untouched for a kind outside 18 to 20, so callers must test the answer or preset
// the index.
bool KindIndex(s32 kind, s32* index) {
  const s32 i = kind - kFirstKind;
  if (i < 0 || i >= kDropperKinds) return false;
  *index = i;
  return true;
}

// Prefers the player stored in the enemy record and falls back to the player task. The result can
// be null, which the exec tests for.
CharaRecord* PlayerOf(const EnemyDropper* e) {
  TaskRecord* p = e->record ? e->record->player : nullptr;
  return reinterpret_cast<CharaRecord*>(p ? p : taskGet(kTaskIdPlayer));
}

Vector3 HeadingOf(s32 yaw) {
  const s32 angles[3] = {0, yaw, 0};
  Vector3 v;
  asmEnemyLibCalcVector(angles, &v);
  v.y = 0.0f;
  return v;
}

// Answers whether the yaw reached the target.
bool TurnToward(s32* yaw, s32 target, s32 step) {
  // A difference within one step snaps to the target, so the yaw can't swing back and forth around
  // it. With a step of 5461 and a target 16384 away, three calls cover 16383 and the fourth lands
  // exactly.
  const s32 diff = enemyLibAngleDiff(*yaw, target);
  if (diff >= -step && diff <= step) {
    *yaw = target;
    return true;
  }
  *yaw += diff > 0 ? step : -step;
  return false;
}

bool PlayerTouches(const ContactRecord* c) {
  for (; c; c = c->next)
    if (c->otherOwner == kTaskIdPlayer) return true;
  return false;
}

// The flag tells the rest of the current exec, and any later exec or display, to leave the figure
// alone once its task has been killed.
void Finish(EnemyDropper* e) {
  e->record->flags |= kEnemyFinished;
  taskKill(&e->task);
}

// A non-null puffMotion is what keeps the puff alive: the exec steps its frame and nulls it at the
// end of the motion, and the display draws it until then.
void PuffStart(EnemyDropper* e) {
  e->puffMotion = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonPuffMotion));
  e->puffFrame = 0.0f;
}

// Must run once per figure, since a second call would move the target another 0x4000 on; the exec
// checks kDropperTurned for that. Only mainTree changes to the second tree: the motion work was
// built from the first, and enemyKind18MotionUpdate goes on using that one.
void Flee(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  e->turnTarget = r->angles[1] + 0x4000;
  PuffStart(e);
  r->flags |= kDropperTurned;
  e->mainTree = e->trees[1];
}

// ---- States.

void StateStart(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  asmEnemyLibCalcVector(r->angles, &e->direction);
  // An assignment, so every other flag in the record is dropped. Starting out of view keeps the
  // figure out of collision until a display finds it within the fade range.
  r->flags = kDropperOutOfView;
  r->stepCount = 0;
  e->homePoint = e->startPoint = e->leadPoint = r->position;
  e->fallSpeed = 0.0f;
  e->sound = nullptr;
  // Nulled before its address goes to the query, because enemyKind18HeldTest takes null to mean
  // that no wall spot was found.
  e->wallSpot = nullptr;
  sprayTargetAddQuery(&r->position, &e->wallSpot);
  e->state = 2;
}

// Waits until the record is told to retire or its trigger test passes, then starts the run without
// dropping items. Pitch and roll are cleared because the exec applies the angles in another order
// and sign from state 3 on.
void StateWork(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  if (!(r->flags & kEnemyRetire) && !enemyRecordTriggerTest(r)) return;
  e->state = 3;
  e->motionRequest = 1;
  Flee(e);
  r->angles[0] = r->angles[2] = 0;
  if (e->sound) taskKill(&e->sound->task);
  e->sound = nullptr;
}

// enemyKind18Run already builds up speed and moves leadPoint during the turn, but position stays
// put: enemyKind18Ground, which copies leadPoint into it, is called just in states 4 and 5.
void StateTurn(EnemyDropper* e) {
  if (TurnToward(&e->record->angles[1], e->turnTarget, P().turnStep)) e->state = 4;
  enemyKind18Run(e);
}

// The flag comes from the last display, so the figure is removed once it has left the drawn range,
// not after a set time or distance.
void StateRunOff(EnemyDropper* e) {
  if (e->record->flags & kDropperOutOfView) {
    Finish(e);
    return;
  }
  enemyKind18Run(e);
}

void StateFlinch(EnemyDropper* e) {
  TurnToward(&e->record->angles[1], e->turnTarget, P().turnStep);
  // Both values are needed. On the first frame just the request is 2, and on the frame after the
  // motion ends the request is already 1 while motionState is still 2. Testing one alone would end
  // the flinch early.
  if (e->motionState != 2 && e->motionRequest != 2) e->state = 4;
}

void StateNone(EnemyDropper*) {}

using StateFn = void (*)(EnemyDropper*);
// Indexed by state. The usual path is 0, 2, 3, 4; a touch leads to 5, which returns to 4. Nothing
// here sets state 1, and its empty entry keeps the later ones at their index.
constexpr StateFn kStates[6] = {StateStart, StateNone, StateWork, StateTurn, StateRunOff, StateFlinch};

s32 SlotIndexOfTask(const EnemyDropper* e) { return e->kind - kFirstKind; }

// Shifts the words by the distance between the recorded and the new offset. Kind 18's first tree
// at offset 0x16974, moved from offset 0 to 0x31000, ends at 0x47974. Unsigned wraparound makes a
// move to a lower slot work too.
void Relocate(s32 i, u32 newBase) {
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase[i]);
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  EnemyDropperKindSlots& s = g_slots[i];
  // Trees go first because relocating the motions needs the first tree at its new address. The
  // motion loop runs up to a zero word, which the reset stores in end.
  for (u32& t : s.trees) nodeTreeRelocate(&t, from, to);
  auto* tree0 = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(s.trees[0]));
  if (!host::InImage(tree0, sizeof(ObjectNode))) tree0 = nullptr;
  for (u32* m = s.motions; *m != 0; ++m) motionRelocate(tree0, m, from, to);
  // Zero means no look, so it must stay zero; shifting it would turn kind 20's absent fourth look
  // into an address.
  for (u32& l : s.looks)
    if (l) l = l - from + to;
  g_slotsBase[i] = newBase;
  // Has to be set before enemyDropperTree is called below, which answers null for a kind not yet
  // relocated.
  g_relocated[i] = true;
  const s32 kind = kFirstKind + i;
  g_rowTree[i] = enemyDropperTree(kind, 0);
  TextureGroupItem* group = enemyKindTextureGroup(kind);
  g_rowTextures[i] = group ? group->list : nullptr;
  g_rowShadow[i] = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  if (EnemyKindData* row = enemyKindDataRow(kind))
    *row = EnemyKindData{&g_rowTree[i], &g_rowTextures[i], &g_rowShadow[i], 0, nullptr};
}

}  // namespace

// ---- Data.

u32 enemyDropperBlockMinimum(s32 kind) {
  // Finds how far into the block the trees and motions reach, counting 8 bytes from each motion's
  // start. For kind 18 the last motion decides: 0x1F638 + 8 = 0x1F640. Looks are not counted, and
  // another kind gives 0.
  s32 i = 0;
  if (!KindIndex(kind, &i)) return 0;
  u32 most = 0;
  for (u32 t : kDropperLayouts[i].trees) most = t > most ? t : most;
  for (u32 m : kDropperLayouts[i].motions) most = m + 8 > most ? m + 8 : most;
  return most;
}

EnemyDropperKindSlots* enemyDropperSlots(s32 kind) {
  s32 i = 0;
  return KindIndex(kind, &i) ? &g_slots[i] : nullptr;
}

// Puts every word back to its address for offset 0 and clears the kinds' data rows. Trees and
// motions then read as null until the next relocation.
void enemyDropperSlotsReset() {
  const u32 base = ImageAddress(kEnemyDataBase);
  for (s32 i = 0; i < kDropperKinds; ++i) {
    const DropperLayout& l = kDropperLayouts[i];
    EnemyDropperKindSlots& s = g_slots[i];
    for (s32 t = 0; t < kDropperTrees; ++t) s.trees[t] = base + l.trees[t];
    for (s32 m = 0; m < kDropperMotionTriple; ++m) s.motions[m] = base + l.motions[m];
    s.end = 0;
    // Kind 20 has no fourth texture; the first look of kinds 19 and 20 lies at the block's start.
    for (s32 k = 0; k <= kDropperLooks; ++k) s.looks[k] = (k == kDropperLooks && !l.looks[k]) ? 0 : base + l.looks[k];
    g_slotsBase[i] = 0;
    g_relocated[i] = false;
    g_rowTree[i] = nullptr;
    g_rowTextures[i] = nullptr;
    g_rowShadow[i] = nullptr;
    if (EnemyKindData* row = enemyKindDataRow(kFirstKind + i)) *row = EnemyKindData{};
  }
}

ObjectNode* enemyDropperTree(s32 kind, s32 n) {
  s32 i = 0;
  if (!KindIndex(kind, &i) || !g_relocated[i] || n < 0 || n >= kDropperTrees) return nullptr;
  return enemySlotTree(g_slots[i].trees[n]);
}

ZbMotion* enemyDropperMotion(s32 kind, s32 n) {
  s32 i = 0;
  if (!KindIndex(kind, &i) || !g_relocated[i] || n < 0 || n >= kDropperMotionTriple) return nullptr;
  return enemySlotMotion(g_slots[i].motions[n]);
}

// The old base passed in is ignored: Relocate goes by the offset it recorded itself, which is the
// one the words were last built for.
void enemyRelocateKind18(u32, u32 newBase) { Relocate(0, newBase); }
void enemyRelocateKind19(u32, u32 newBase) { Relocate(1, newBase); }
void enemyRelocateKind20(u32, u32 newBase) { Relocate(2, newBase); }

// ---- The figure.

void enemyCreateKind18(EnemyRecord* record, const EnemyPlacement* placement) {
  if (!record || !placement) return;
  const auto* data = static_cast<const DropperPlacementData*>(placement->data);
  if (!ZT_CHECK_TEXT(host::InImage(data, sizeof(DropperPlacementData)), "a dropper's placement data in the image")) {
    record->flags |= kEnemyFinished;
    return;
  }
  // The init must run inside this call, as the code below reads e->items, which the init sets. The
  // placement travels as a 32-bit argument, so its address has to fit in 32 bits. The item count
  // is the placement's count less one: a count of 4 means three items.
  auto* e = DropperOf(enemyTaskCreateArg(&record->task, enemyKind18Exec, enemyKind18Display, enemyKind18Init,
                                         enemyKind18Destroy, sizeof(EnemyDropper),
                                         static_cast<s32>(reinterpret_cast<uintptr_t>(placement)), 0));
  if (!ZT_CHECK_TEXT(e, "a task for the dropper")) return;
  e->record = record;
  // A count of 0 makes -1: no items.
  e->itemCount = placement->count - 1 > 0 ? placement->count - 1 : 0;
  // Only the records that lie inside the image are read.
  if (e->itemCount > 0 &&
      !ZT_CHECK_TEXT(host::InImage(e->items, sizeof(DropperItemRecord) * static_cast<size_t>(e->itemCount)),
                     "a dropper's item records in the image"))
    e->itemCount = 0;
  record->memberCount = 1;
  for (s32 i = 0; i < 3; ++i) record->angles[i] = data->angles[i];
}

void enemyKind18Init(TaskRecord* task, s32 argument) {
  EnemyDropper* e = DropperOf(task);
  // The cast through u32 zero-extends the address; going straight from s32 would sign-extend one
  // at 0x80000000 or above. Placement and data were checked by enemyCreateKind18 and are not
  // checked again.
  const auto* placement = reinterpret_cast<const EnemyPlacement*>(static_cast<uintptr_t>(static_cast<u32>(argument)));
  const auto* data = static_cast<const DropperPlacementData*>(placement->data);
  s32 i = 0;
  // An unknown kind falls back to row 0, so e->kind stays within 18 to 20 and SlotIndexOfTask can
  // index the layouts without a test.
  if (!KindIndex(placement->kind, &i)) i = 0;
  e->kind = kFirstKind + i;
  e->look = data->look;
  if (!ZT_CHECK_TEXT(e->look >= 0 && e->look < kDropperLooks, "a dropper's look variant 0 to 2")) e->look = 0;
  TextureGroupItem* group = enemyKindTextureGroup(e->kind);
  e->textureList = group ? group->list : nullptr;
  e->spareTextureList = e->textureList;
  for (s32 t = 0; t < kDropperTrees; ++t) e->trees[t] = enemyDropperTree(e->kind, t);
  e->mainTree = e->trees[0];
  for (s32 m = 0; m < kDropperMotionTriple; ++m) e->motionTriple[m] = enemyDropperMotion(e->kind, m);
  e->motions = e->motionTriple;
  const DropperLayout& l = kDropperLayouts[i];
  g_handSource[0] = l.hand[0];
  g_handSource[1] = l.hand[1];
  e->hitCue = l.hitCue;
  // The item records follow directly behind the placement data. enemyCreateKind18 checks that they
  // lie in the image before setting a count above 0.
  e->items =
      reinterpret_cast<const DropperItemRecord*>(reinterpret_cast<const u8*>(data) + sizeof(DropperPlacementData));
  e->state = 0;
  e->motionRequest = e->motionState = 0;
  e->shadowModel = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  ObjectNode* held = nullptr;
  void* entry = nullptr;
  void* value = nullptr;
  enemyHooks().objectResourceGet(0, &held, &entry, &value);
  e->heldTree = held;
  e->heldTextureList = entry;
  e->heldMotion = static_cast<ZbMotion*>(value);
  if (e->mainTree && e->motions[0]) e->workMotion = zbCreateMotionWork(e->mainTree, e->motions[0], 1);
  e->probeSegment = collisionAllocSegment(task->id);
  e->collisionModel = collisionCreateModel(4, 1, 0, &g_bodyDefinition);
}

// Gives back what the init took. The task id goes last, since the probe segment was allocated
// under it.
void enemyKind18Destroy(TaskRecord* task) {
  EnemyDropper* e = DropperOf(task);
  if (e->workMotion) dvMemFree(e->workMotion);
  e->workMotion = nullptr;
  if (e->probeSegment) collisionFreeSegment(e->probeSegment);
  e->probeSegment = nullptr;
  if (e->collisionModel) collisionFreeModel(e->collisionModel);
  e->collisionModel = nullptr;
  enemyFreeTaskId(task->id);
}

void enemyKind18Exec(TaskRecord* task) {
  EnemyDropper* e = DropperOf(task);
  EnemyRecord* r = e->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  enemySoundFollow(e->sound, &r->position);
  if (e->puffMotion && zbStepMotionFrame(e->puffMotion, &e->puffFrame, 1.0f, 1)) e->puffMotion = nullptr;
  if (!(r->flags & kEnemyHidden)) {
    // Runs before the state step, because the contacts read here belong to the probe entered at
    // the end of an earlier exec, for the leadPoint of that time.
    if (e->state == 4 || e->state == 5) enemyKind18Ground(e);
    // kDropperDropped limits this to one flinch and one drop, however long the contact lasts. The
    // flag is also set by enemyKind18Run far from home, after which a touch has no effect.
    if (e->state != 5 && !(r->flags & kDropperDropped) && PlayerTouches(e->contacts)) {
      e->state = 5;
      e->motionRequest = 2;
      if (!(r->flags & kDropperTurned)) Flee(e);
      if (!(r->flags & kDropperDropped)) enemyKind18DropItems(e);
    }
  }
  if (e->state >= 0 && e->state < 6) kStates[e->state](e);
  // The state step may just have finished the figure and killed its task, so nothing below may
  // pose it or enter its collision.
  if (r->flags & kEnemyFinished) return;
  if (const CharaRecord* p = PlayerOf(e)) r->playerDistance = calcDistance(&r->position, &p->position);
  enemyKind18MotionUpdate(e);

  kpPushMatrix(nullptr);
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  if (e->state >= 3) {
    kpRotateY(nullptr, r->angles[1]);
    kpRotateX(nullptr, -r->angles[0]);
    kpRotateZ(nullptr, -r->angles[2]);
  } else {
    kpRotateZ(nullptr, r->angles[2]);
    kpRotateY(nullptr, r->angles[1]);
    kpRotateX(nullptr, r->angles[0]);
  }
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  enemyKind18Collision(e);
  if (r->sprayTarget) {
    sprayTargetUpdate(r->sprayTarget);
    sprayTargetEntry(r->sprayTarget, nullptr);
  }
  // Cleared every frame and set again by enemyKind18HeldTest in state 2, so the held object
  // disappears as soon as the figure starts to flee.
  r->flags &= ~kDropperHeldShown;
  if (e->state == 2 && e->mainTree && e->workMotion) {
    // The last figure initialised may be of another kind, so this kind's hand points are put back
    // before the calculation.
    g_handSource[0] = kDropperLayouts[SlotIndexOfTask(e)].hand[0];
    g_handSource[1] = kDropperLayouts[SlotIndexOfTask(e)].hand[1];
    ZbPointRequest* list = g_requests;
    if (zbCalcMotionPoints(e->mainTree, e->workMotion, 0.0f, &list)) {
      e->handPoints[0] = g_handPair[0];
      e->handPoints[1] = g_handPair[1];
      enemyKind18HeldTest(e);
      // Taken only while waiting. The puff starts as the figure leaves state 2, so it uses the
      // point from the last waiting frame.
      e->puffPoint = g_puffAt[0];
    }
  }
  kpPopMatrix(1);
}

void enemyKind18Display(TaskRecord* task) {
  EnemyDropper* e = DropperOf(task);
  EnemyRecord* r = e->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  // Tested before the hidden flag, so the view flag stays current for a hidden figure too.
  if (!enemyLibDepthFadeRadius(&g_fadeSphere, kDropperFadeNear, P().fadeMiddle, P().fadeFar)) {
    r->flags |= kDropperOutOfView;
    return;
  }
  r->flags &= ~kDropperOutOfView;
  if (r->flags & kEnemyHidden) return;
  if (e->mainTree && e->workMotion) {
    if (e->textureList) kpSetTextureList(e->textureList);
    // Frame 0 is the current pose: enemyKind18MotionUpdate copies the chosen frame of the base
    // motion there on each exec.
    zbDrawMotionFrame(e->mainTree, e->workMotion, 0, kZbDrawTiny);
    if (r->sprayTarget && enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame)) {
      if (r->sprayTextures)
        kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
      if (r->sprayTarget->nodes) zbDrawMotion(r->sprayTarget->nodes, e->workMotion, 0.0f, kZbDrawSimple);
    }
  }
  if ((r->flags & kDropperHeldShown) && e->heldTree && e->heldMotion) {
    // The held object was posed in the figure's frame, as the display draws.
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, e->handPoint.x, e->handPoint.y, e->handPoint.z);
    kpRotateY(nullptr, e->heldAngles[1]);
    kpRotateX(nullptr, e->heldAngles[0]);
    if (e->heldTextureList) kpSetTextureList(static_cast<TextureList*>(e->heldTextureList));
    zbDrawMotion(e->heldTree, e->heldMotion, e->heldFrame, kZbDrawEasy);
    kpPopMatrix(1);
  }
  if (e->puffMotion) {
    if (auto* puff = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonPuffModel))) {
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, e->puffPoint.x, e->puffPoint.y, e->puffPoint.z);
      if (auto* t = static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonEffectTextures))) kpSetTextureList(t);
      zbDrawMotion(puff, e->puffMotion, e->puffFrame, kZbDrawEasy);
      kpPopMatrix(1);
    }
  }
}

void enemyKind18DropItems(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  r->flags |= kDropperDropped;
  const Point3 from{r->position.x, r->position.y + 10.0f, r->position.z};
  for (s32 i = 0; i < e->itemCount; ++i) enemyItemCreate(&from, &e->items[i], e->items[i].type);
}

// The vector from the first hand point to the second is not normalised, so 0.4 is a distance along
// the facing. Without a wall spot, a d.z of 0.5 holds and 0.3 does not. With one, the vector must
// point against the spot's direction. The exec ignores the answer; the display goes by
// kDropperHeldShown.
s32 enemyKind18HeldTest(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  e->handPoint = e->handPoints[1];
  const Vector3 d{e->handPoints[1].x - e->handPoints[0].x, e->handPoints[1].y - e->handPoints[0].y,
                  e->handPoints[1].z - e->handPoints[0].z};
  // The hand points lie in the figure's frame: its facing there is +z.
  bool holds;
  if (e->wallSpot) {
    const Vector3& s = e->wallSpot->direction;
    holds = d.x * s.x + d.y * s.y + d.z * s.z < -0.4f;
  } else {
    holds = d.z > 0.4f;
  }
  if (!holds) return 0;
  e->heldAngles[0] = -calcAngle2D(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  e->heldAngles[1] = calcAngle2D(d.x, d.z);
  e->heldAngles[2] = 0;
  r->flags |= kDropperHeldShown;
  enemySoundReportNearest(&r->position, kHeldSoundCategory);
  return 1;
}

// Moves leadPoint, the place the figure wants to reach, and leaves position to enemyKind18Ground,
// which can pull the point back first. The wall flag read here was set by that method earlier in
// the same exec.
void enemyKind18Run(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  const EnemyDropperParams& p = P();
  r->speed += p.acceleration;
  if (r->speed > p.topSpeed) r->speed = p.topSpeed;
  if (r->flags & kEnemyAgainstWall) enemyLibSlideYaw(&e->sideVector, r->angles, std::rand() & 1);
  const Vector3 h = HeadingOf(r->angles[1]);
  e->leadPoint.x += r->speed * h.x;
  e->leadPoint.z += r->speed * h.z;
  e->leadPoint.y += e->fallSpeed;
  // Marks the items as dropped without creating them: past this distance from home the figure
  // keeps them for good.
  if (calcDistance(&r->position, &e->homePoint) > p.leaveDistance) r->flags |= kDropperDropped;
}

void enemyKind18Ground(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  const EnemyDropperParams& p = P();
  u32& flags = r->flags;
  flags &= ~static_cast<u32>(kEnemyAgainstWall);
  if (r->speed == 0.0f && e->fallSpeed == 0.0f) {
    r->position = e->leadPoint;
    return;
  }
  // Only the first usable contact moves leadPoint in x and z; a wall also pushes it out along its
  // normal. Walls don't stop the loop, so ground further down the list is still found, and the
  // first ground contact ends it.
  bool first = true, ground = false;
  for (ContactRecord* c = e->probeContacts; c && !ground; c = c->next) {
    if (c->type != kContactSegment || !c->detail || c->otherOwner == e->task.id) continue;
    const auto* s = static_cast<const SegmentContact*>(c->detail);
    const bool wall = enemyLibIsWallKind(c->code) != 0;
    if (first) {
      e->leadPoint.x = s->point.x;
      e->leadPoint.z = s->point.z;
      if (wall) {
        e->leadPoint.x += s->normal.x;
        e->leadPoint.z += s->normal.z;
        e->sideVector = s->normal;
      }
      first = false;
    }
    if (wall) {
      flags |= kEnemyAgainstWall;
      e->motionRequest = 2;
      continue;
    }
    ground = true;
    e->leadPoint.y = s->point.y;
    const Vector3 v{e->leadPoint.x - r->position.x, 0.0f, e->leadPoint.z - r->position.z};
    if (v.x != 0.0f || v.z != 0.0f) enemyLibTurnToVector(r->angles, &v, p.turnStep);
    // Keeps the height change as the next step's vertical speed, so the figure follows a slope.
    // From y 5 to ground at 4.5 gives -0.5, which enemyKind18Run adds to leadPoint.
    e->fallSpeed = s->point.y - r->position.y;
    flags &= ~static_cast<u32>(kEnemyAirborne);
  }
  if (!ground) {
    // An upward speed left from a climb is cut to 0 when the ground is lost, so the figure doesn't
    // sail off the top of a slope. Gravity starts on the next frame without ground.
    if (e->fallSpeed > 0.0f)
      e->fallSpeed = 0.0f;
    else {
      e->fallSpeed -= p.gravity;
      if (e->fallSpeed < -p.fallLimit) e->fallSpeed = -p.fallLimit;
    }
    r->angles[0] = 0;
    flags |= kEnemyAirborne;
  }
  r->position = e->leadPoint;
  if (!(flags & kEnemyAgainstWall)) e->sideToggle = 0;
}

void enemyKind18Collision(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  const TaskId id = e->task.id;
  if (r->flags & (kDropperOutOfView | kEnemyHidden)) {
    e->contacts = e->probeContacts = nullptr;
    return;
  }
  // The segment runs from 3 above the present position to 1 below leadPoint, so it crosses walls
  // on the way as well as the ground at the end.
  if (e->state == 4) {
    const Point3 top{r->position.x, r->position.y + 3.0f, r->position.z};
    const Point3 bottom{e->leadPoint.x, e->leadPoint.y - 1.0f, e->leadPoint.z};
    if (e->probeSegment) collisionEntrySegment(e->probeSegment, &top, &bottom, &e->probeContacts, id, kProbeMask);
  }
  if (!e->collisionModel) return;
  if (r->playerDistance < kRegisterRange) {
    collisionEntryModel(e->collisionModel, e->workMotion, 0.0f, &e->contacts, id, nullptr);
  } else {
    // Without this, an old contact list would still read as a touch by the player after the body
    // is no longer entered.
    e->contacts = nullptr;
    if (r->playerDistance < kUpdateRange) enemyLibUpdateCollisionPos(e->collisionModel);
  }
}

void enemyKind18MotionUpdate(EnemyDropper* e) {
  EnemyRecord* r = e->record;
  if (r->flags & (kEnemyFinished | kEnemyHidden)) return;
  // A request takes effect here, and asking for the motion already running does not restart it.
  // enemyKind18Ground relies on that, as it asks for motion 2 on every frame against a wall.
  if (e->motionRequest != e->motionState) {
    e->motionState = e->motionRequest;
    e->motionStarted = 0;
    e->blendMotion = nullptr;
  }
  const bool first = !e->motionStarted;
  e->motionStarted = 1;
  ZbMotion* const* m = e->motions;
  switch (e->motionState) {
    case 0:
      if (first) {
        e->baseMotion = m[0];
        // A random first frame keeps waiting figures from moving in step. The count is tested
        // first because a remainder by 0 is undefined.
        const s32 n = e->baseMotion ? e->baseMotion->frameCount : 0;
        e->baseFrame = n > 0 ? static_cast<float>(std::rand() % n) : 0.0f;
      } else if (e->baseMotion) {
        zbStepMotionFrame(e->baseMotion, &e->baseFrame, 1.0f, 0);
      }
      if (e->heldMotion) zbStepMotionFrame(e->heldMotion, &e->heldFrame, 1.0f, 0);
      break;
    case 1: {
      if (first) {
        e->baseMotion = m[1];
        e->runFrame = 0.0f;
      }
      float step = 1.0f;
      // Slower running plays the motion faster. At speed 1.0 the step is 1.28; below about 0.417
      // it is capped at 1.7; at 1.3888888 the formula gives 1.0, so there is no jump at the limit.
      if (r->speed < kSlowSpeed) {
        step = 2.0f - r->speed * 0.72f;
        if (step > 1.7f) step = 1.7f;
      }
      if (e->baseMotion) zbStepMotionFrame(e->baseMotion, &e->runFrame, step, 0);
      e->baseFrame = e->runFrame;
      break;
    }
    case 2:
      if (first) {
        e->baseMotion = m[2];
        e->baseFrame = 0.0f;
        // A sound already held is not started again, so repeated wall hits don't stack the cue.
        if (!e->sound) e->sound = enemyPlaySoundAt(&e->task, &r->position, e->hitCue);
      } else if (!e->baseMotion || zbStepMotionFrame(e->baseMotion, &e->baseFrame, 1.0f, 1)) {
        // A missing motion counts as ended too; otherwise StateFlinch would wait for it without
        // end.
        e->motionRequest = 1;
      }
      break;
    default: break;
  }
  if (e->trees[0] && e->workMotion && e->baseMotion)
    zbMotionWorkCopyFrame(e->trees[0], e->workMotion, 0, e->baseMotion, static_cast<s32>(e->baseFrame));
}

// ---- The thrown item.

namespace {

// Types 5 and 6 share a model and textures but become different pickup kinds, 2 and 3.
// enemyItemCreate repeats the row choice to test for the model, so the two must be changed
// together.
void ItemInit(TaskRecord* task, s32 type) {
  EnemyItem* it = ItemOf(task);
  it->state = 0;
  it->pickupKind = type - 3;
  const s32 row = type == 3 ? 0 : type == 4 ? 1 : 2;
  const s32 entry = type == 3 ? 8 : type == 4 ? 9 : 18;
  it->model = static_cast<ObjectNode*>(charaStageModel(kStagePickups, row, kStageItemModel));
  it->textureList = static_cast<TextureList*>(commonDataEntry(entry));
}

}  // namespace

// Estimates the flight time under enemyItemExec's vertical motion. Rising at 2 and losing 0.2 a
// frame, an item is back at its start height after about 20 frames, then falls 2 a frame, hence
// half a frame per unit. A landing 4 lower gives 22.
float enemyItemArcFrames(float startY, float targetY) {
  if (targetY <= startY) return (startY - targetY) * 0.5f + 20.0f;
  return std::sqrt((targetY - startY) * 10.0f) + 10.0f;
}

EnemyItem* enemyItemCreate(const Point3* from, const DropperItemRecord* item, s32 type) {
  if (type < 3 || type > 6 || !from || !item) return nullptr;
  TaskRecord* host = taskGet(kTaskIdEnemyHost);
  if (!host) return nullptr;
  // An item without a model is not made.
  const s32 row = type == 3 ? 0 : type == 4 ? 1 : 2;
  if (!charaStageModel(kStagePickups, row, kStageItemModel)) return nullptr;
  auto* it =
      ItemOf(enemyTaskCreateArg(host, enemyItemExec, enemyItemDisplay, ItemInit, nullptr, sizeof(EnemyItem), type, 0));
  if (!it) return nullptr;
  it->position = *from;
  it->target = item->landing;
  return it;
}

void enemyItemExec(TaskRecord* task) {
  EnemyItem* it = ItemOf(task);
  enemySoundFollow(it->sound, &it->position);
  if (it->state == 0) {
    const float dx = it->target.x - it->position.x, dz = it->target.z - it->position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // An item already above its landing point skips the flight, which also avoids dividing by zero
    // below.
    if (d <= 0.0f) {
      it->state = 2;
    } else {
      it->direction = {dx / d, 0.0f, dz / d};
      it->riseSpeed = 2.0f;
      // Spreads the horizontal distance over the estimated flight: 25 units to a landing at equal
      // height take 20 frames at 1.25 each.
      it->speed = d / enemyItemArcFrames(it->position.y, it->target.y);
      it->count = 0;
      it->state = 1;
    }
  } else if (it->state == 1) {
    it->position.y += it->riseSpeed;
    it->position.x += it->direction.x * it->speed;
    it->position.z += it->direction.z * it->speed;
    it->riseSpeed -= 0.2f;
    if (it->riseSpeed < -2.0f) it->riseSpeed = -2.0f;
    it->spin[0] += 1280;
    it->spin[1] += 2048;
    it->spin[2] += 4096;
    const float dx = it->target.x - it->position.x, dz = it->target.z - it->position.z;
    // Only the horizontal distance counts, within 3 units. The frame limit ends a flight that
    // misses that circle.
    if (dx * dx + dz * dz <= 9.0f || ++it->count >= kItemFrames) it->state = 2;
  }
  if (it->state == 2) {
    // The pickup is placed at the landing point, not where the item happens to be, so an inexact
    // arc doesn't shift it.
    pickupDrop(&it->target, it->pickupKind);
    taskKill(task);
    return;
  }
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, it->position.x, it->position.y, it->position.z);
  kpRotateXYZ(nullptr, it->spin[0], it->spin[1], it->spin[2]);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  kpPopMatrix(1);
}

void enemyItemDisplay(TaskRecord* task) {
  EnemyItem* it = ItemOf(task);
  if (it->state == 2 || !it->model) return;
  kpSet3DControl(0);
  if (it->textureList) kpSetTextureList(it->textureList);
  kpCnkTinyDrawObject(it->model);
}
