// Kinds 5 and 23: humanoid squads on kind 5's data. Kind 5's divers blow themselves up on reaching the
// player and vanish out of their squad; kind 23's bodies carry two harmful billboards at two nodes and
// report their positions for the pause-screen map.
#include <algorithm>
#include <cmath>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBrainA.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyKinds5And31.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

using namespace humanoidlayout;

// The blocks of both kinds (every value given).
const EnemyHumanoidParams enemyHumanoidParamsKind5 = {
    900,   105,   150,    2.3148148f, 3.1481481f, 0.2777778f, 0.1546296f, 0.0925926f, 40.0f, 20.0f, 20.0f, 20.0f,
    10.0f, 15.0f, 100.0f, 300.0f,     600.0f,     0.0925926f, 2.7777777f, 90.0f,      26,    5461,  910,   0};
const EnemyHumanoidParams enemyHumanoidParamsKind23 = {
    900,   150,   150,    2.7777777f, 3.2407408f, 0.4629630f, 0.1546296f, 0.1851852f, 60.0f, 20.0f, 20.0f, 20.0f,
    10.0f, 15.0f, 100.0f, 300.0f,     600.0f,     0.0925926f, 2.7777777f, 80.0f,      24,    5461,  1820,  9000};
// Not const because enemyCreateKind5 writes the lead pointer, null here, at each spawn. The block
// is shared by every squad of the kind, so whatever is written into it must suit them all.
EnemySquadParams enemySquadParamsKind5 = {30, 90, 150, 200.0f, nullptr};
EnemySquadParams enemySquadParamsKind23 = {75, 150, 300, 200.0f, nullptr};

// One offset serves both nodes in kKind23AnchorNodes; enemyKind5Exec hands it to
// zbCalcMotionPoints to place the two billboards.
const Point3 kKind23Anchor{0.0f, -3.27f, 2.77f};

// Filled during static initialisation by g_tablesBuilt: the shared defaults are copied in first,
// then single entries are replaced.
EnemyBodyFn enemyBodyStatesKind5[kKind5States];
EnemyBodyFn enemyBodyMotionsKind5[kKind5Motions];

namespace {

constexpr s32 kKind5 = 5;
constexpr s32 kKind23 = 23;
constexpr s32 kStunnedWord = 3;
constexpr s32 kSoundDiveLanded = 4;
constexpr s32 kProbeMask = 3;
// Two limits keep kBodyNear from flickering. It goes on below 20 and off at 25 or more; at 22 the
// flag stays as it was, so a body that came in to 19 and drifts back to 22 is still near.
constexpr float kNearOn = 20.0f, kNearOff = 25.0f;

// Until enemyRelocateKind5 has run, these slots hold addresses made from data offsets by
// enemyKind5TablesReset.
EnemyKind5Tables g_tables;

using humanoidlayout::Absent;
using humanoidlayout::SlotAddress;
using humanoidlayout::SlotZero;

// Valid only for bodies allocated with sizeof(EnemyKind5Body), as enemyCreateKind5 does for both
// kinds, and only while EnemyBody stays the first part of that type.
EnemyKind5Body* Kind5Of(EnemyBody* b) { return reinterpret_cast<EnemyKind5Body*>(b); }
// A body without a record counts as kind 5, so it takes the exploding dive and gets no billboards.
s32 KindOf(EnemyBody* b) {
  const EnemyRecord* r = enemyBodyRecord(b);
  return r ? r->kind : kKind5;
}
// Null when there is no player task; enemyKind5Exec then leaves playerDistance at its last value.
const CharaRecord* Player() { return reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)); }
ZbMotion* Word(const EnemyBody* b, s32 w) { return enemyMotionWord(b->motionSet, w); }

// The loop variable is a reference, so each slot is cleared along with its task. A second call
// finds nulls and does nothing.
void KillBillboards(EnemyKind5Body* k) {
  for (EnemyBillboard*& bb : k->billboards) {
    if (bb) taskKill(&bb->task);
    bb = nullptr;
  }
}

// The record's standard controller, if it has one.
EnemySquadCtrl* Controller(EnemyRecord* r) {
  // Controllers are recognised by their exec function, since the record's children also include
  // the brain and the bodies. A null record gives an empty walk and a null result.
  for (TaskRecord* c = r ? r->task.child : nullptr; c; c = c->next)
    if (c->exec == enemySquadCtrlExec) return reinterpret_cast<EnemySquadCtrl*>(c);
  return nullptr;
}

// A vanishing body leaves the chain. The controller may be about to order it next: it takes the body's
// next member first.
void LeaveSquad(EnemyBody* b) {
  EnemyRecord* r = enemyBodyRecord(b);
  if (EnemySquadCtrl* c = Controller(r); c && c->current == &b->member) c->current = b->member.next;
  enemyRecordLeaveChain(r, &b->member);
}

// The defaults must be copied before the replacements are written, or the copy would overwrite
// them. The initialiser's result is unused; it exists to run this code before the tables are
// needed.
const bool g_tablesBuilt = [] {
  std::copy(std::begin(enemyBodyDefaultStates), std::end(enemyBodyDefaultStates), enemyBodyStatesKind5);
  enemyBodyStatesKind5[1] = enemyKind5StateIdle;
  enemyBodyStatesKind5[3] = enemyKind5StateFollow;
  enemyBodyStatesKind5[5] = enemyKind5StateDive;
  // enemyKind5Exec tests the entry for null before calling it, so a blasted body has no state
  // logic while motion 20 plays and then removes it.
  enemyBodyStatesKind5[19] = nullptr;  // blasted: nothing
  enemyBodyStatesKind5[20] = enemyKind5StateTagged;
  std::copy(std::begin(enemyBodyDefaultMotions), std::end(enemyBodyDefaultMotions), enemyBodyMotionsKind5);
  enemyBodyMotionsKind5[20] = enemyKind5MotionVanish;
  enemyBodyMotionsKind5[21] = enemyKind5MotionStunned;
  enemyKind5TablesReset();
  return true;
}();

}  // namespace

EnemyKind5Tables* enemyKind5Tables() { return &g_tables; }

// Puts the slots back to their unmoved addresses. Words past kKind5MotionWords get the Absent
// marker, so the whole motion set holds defined values.
void enemyKind5TablesReset() {
  for (s32 m = 0; m < kModels; ++m) g_tables.models[m] = SlotZero<ObjectNode>(ModelAt(m));
  for (s32 w = 0; w < kMotionSetWords; ++w)
    g_tables.motions[w] = w < kKind5MotionWords ? SlotZero<ZbMotion>(MotionAt(w)) : Absent();
  for (s32 c = 0; c < 2; ++c) g_tables.collision[c] = SlotZero<CollisionDefNode>(CollisionAt(c));
  g_tables.vanishModel = SlotZero<ObjectNode>(ThrownModelAt(0));
  g_tables.vanishMotion = SlotZero<ZbMotion>(ThrownBurstAt(0));
}

// Moves every slot from the old base to the new one. Trees go before the motions that belong to
// them, because motionRelocate is handed the tree already at its new address.
void enemyRelocateKind5(u32 oldBase, u32 newBase) {
  const u32 from = SlotAddress(oldBase), to = SlotAddress(newBase);
  for (ObjectNode*& m : g_tables.models) nodeTreeRelocate(&m, from, to);
  // The motion list is relocated against the second pair's tree.
  for (s32 w = 0; w < kKind5MotionWords; ++w) motionRelocate(g_tables.models[2], &g_tables.motions[w], from, to);
  for (CollisionDefNode*& c : g_tables.collision) dataTreeRelocate(&c, from, to);
  nodeTreeRelocate(&g_tables.vanishModel, from, to);
  motionRelocate(g_tables.vanishModel, &g_tables.vanishMotion, from, to);
  // The row receives the address of the slot and not a copy of its value, so it goes on seeing the
  // current model after a later relocation.
  if (EnemyKindData* row = enemyKindDataRow(kKind5)) {
    row->model = &g_tables.models[2];
    if (TextureGroupItem* g = enemyKindTextureGroup(kKind5)) row->textures = &g->list;
    row->shadow = nullptr;
    row->subModelCount = 0;
    row->subModels = nullptr;
  }
}

// Kind 1's formation (its tails are ours for this kind).
const Point3* enemyKind5Formation(s32 count) { return enemyHumanoidFormation(1, count); }

// For hits the argument picks one of three sounds: in event 1, 1 gives 6, 2 or 3 gives 7, and 4
// gives 8. Event 5 splits the same way over the common sounds 3, 4 and 5. An event without a sound
// returns -1.
s32 enemySoundIdKind5(s32 event, s32 argument) {
  switch (event) {
    case 0: return enemySoundId(kKind5, 0);
    case 1: return enemySoundId(kKind5, argument == 1 ? 6 : argument > 3 ? 8 : 7);
    case 3: return enemySoundId(kKind5, 1);
    case 4: return enemySoundId(kKind5, 2);
    case 5: return enemySoundCommon(argument == 1 ? 3 : argument > 3 ? 5 : 4);
    case 7: return enemySoundId(kKind5, 9);
    default: return -1;
  }
}

// Builds brain, squad controller and bodies as children of the record's task. Without a placement,
// or with any kind other than 23, the squad is built as kind 5.
void enemyCreateKind5(EnemyRecord* r, const EnemyPlacement* placement) {
  const s32 kind = placement && placement->kind == kKind23 ? kKind23 : kKind5;
  const EnemyHumanoidParams* params = kind == kKind23 ? &enemyHumanoidParamsKind23 : &enemyHumanoidParamsKind5;
  auto* brain = reinterpret_cast<EnemyBrain*>(
      enemyTaskCreate(&r->task, enemyBrainExec, nullptr, enemyBrainInit, enemyBrainDestroy, sizeof(EnemyBrain), 0));
  if (brain) {
    brain->params = params;
    brain->record = r;
  }
  EnemySquadParams* sp = kind == kKind23 ? &enemySquadParamsKind23 : &enemySquadParamsKind5;
  // Set before the controller is created, so the controller can't see a null lead. The pointer
  // stays good because both parameter blocks are static.
  sp->lead = &params->diveFrames;
  auto* c = reinterpret_cast<EnemySquadCtrl*>(enemyTaskCreate(&r->task, enemySquadCtrlExec, nullptr, enemySquadCtrlInit,
                                                              enemySquadCtrlDestroy, sizeof(EnemySquadCtrl), 0));
  if (c) {
    c->record = r;
    c->params = sp;
  }
  // The count is adjusted first because both the formation lookup and the placing depend on the
  // final number.
  r->memberCount = enemyHumanoidMemberCount(r->memberCount);
  // The callback makes one body each time it is called. The kind travels as the task argument,
  // which is how enemyKind5Init picks the models and parameters.
  enemySquadPlace(
      r, enemyKind5Formation(r->memberCount), brain ? &brain->task : nullptr, false, [&](EnemyRecord* record) {
        return reinterpret_cast<EnemyBody*>(enemyTaskCreateArg(&record->task, enemyKind5Exec, enemyKind5Display,
                                                               enemyKind5Init, enemyBodyDestroy, sizeof(EnemyKind5Body),
                                                               kind, 0));
      });
}

// The two kinds differ here only in parameters and models: kind 23 takes models 0 and 1, kind 5
// takes 2 and 3. Motions, textures, collision and both function tables are shared.
void enemyKind5Init(TaskRecord* task, s32 kind) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  EnemyBodySetup s{};
  s.model = g_tables.models[kind == kKind23 ? 0 : 2];
  TextureGroupItem* g = enemyKindTextureGroup(kKind5);
  s.textures = g ? g->list : nullptr;
  s.shadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  s.motionSet = reinterpret_cast<const EnemyMotionSet*>(g_tables.motions);
  s.stateTable = enemyBodyStatesKind5;
  s.stateCount = kKind5States;
  s.motionTable = enemyBodyMotionsKind5;
  s.motionCount = kKind5Motions;
  s.params = kind == kKind23 ? &enemyHumanoidParamsKind23 : &enemyHumanoidParamsKind5;
  s.standing = g_tables.collision[0];
  s.attack = g_tables.collision[1];
  enemyBodySetupCommon(b, &s);
  b->secondModel = g_tables.models[kind == kKind23 ? 1 : 3];
  EnemyKind5Body* k = Kind5Of(b);
  // These fields lie outside the common body, so they are cleared here. The billboard slots must
  // start null because enemyKind5StateIdle reads them to decide whether to create a pair.
  k->vanishMotion = nullptr;
  k->vanishFrame = 0.0f;
  k->billboards[0] = k->billboards[1] = nullptr;
}

// ---- States.

void enemyKind5StateIdle(EnemyBody* b) {
  enemyBodyStateIdle(b);
  EnemyKind5Body* k = Kind5Of(b);
  // Billboards wait until a kind 23 body is no longer hidden. One filled slot is enough to block a
  // second pair; if both creations fail, the next idle frame tries again.
  if (KindOf(b) != kKind23 || (b->member.flags & kBodyHidden) || k->billboards[0] || k->billboards[1]) return;
  for (EnemyBillboard*& bb : k->billboards) bb = enemyBillboardCreate(&b->task, &b->member.position, -1, 1.0f, 1);
}

// Moves first, then looks for a reason to leave. Attack is tested before stun, so a body with both
// flags goes to state 4. Both exits clear kBodyNear, which is kept up only while following.
void enemyKind5StateFollow(EnemyBody* b) {
  u32& flags = b->member.flags;
  enemyBodyMoveToTarget(b);
  if (flags & kBodyAttack) {
    b->state = 4;
    flags &= ~kBodyNear;
    return;
  }
  if (flags & kBodyStunned) {
    b->state = 20;
    b->motionState = 21;
    b->speed = 0.0f;
    flags &= ~kBodyNear;
    return;
  }
  enemyBodyCheckPlayerContact(b);
  if (b->playerDistance < kNearOn)
    flags |= kBodyNear;
  else if (b->playerDistance >= kNearOff)
    flags &= ~kBodyNear;
}

// Enters a vertical segment from 20 units above the body down to its position, under the blast's
// owner value. A body without a probe entry skips this.
void enemyKind5BlastProbe(EnemyBody* b) {
  if (!b->groundProbe) return;
  b->groundProbe->owner = kEnemyBlastProbeOwner;
  const Point3& p = b->member.position;
  const Point3 top{p.x, p.y + 20.0f, p.z};
  collisionEntrySegment(b->groundProbe, &top, &p, nullptr, b->task.id, kProbeMask);
}

void enemyKind5StateDive(EnemyBody* b) {
  if (KindOf(b) == kKind23) {
    enemyBodyStateDive(b);
    return;
  }
  // A reference, so the tests below see flags changed by the two calls that follow; kBodyTouched
  // in particular has to be noted before it is tested.
  u32& flags = b->member.flags;
  enemyBodyDiveStep(b);
  enemyBodyNotePlayerTouch(b);
  // The dive lands on its way down: at take-off the body still stands on the floor.
  if ((flags & kBodyAirborne) || b->frameCounter <= 1) return;
  // A touch or a distance of exactly kKind5BlastReach also counts as a hit. State 19 with motion
  // 20 then leads to the body's removal.
  if ((flags & kBodyTouched) || b->playerDistance <= kKind5BlastReach) {
    b->state = 19;
    b->motionState = 20;
    enemyKind5BlastProbe(b);
    enemyBlastCreate(&b->member.position, 0);
    KillBillboards(Kind5Of(b));
    return;
  }
  // A missed dive ends in a tumble instead of a blast: pitch and speed are cleared, and the
  // landing sound starts only if the soundA slot is free.
  flags |= kBodyTumbling;
  b->state = 6;
  b->angles[0] = 0;
  b->motionState = 5;
  b->speed = 0.0f;
  if (!b->soundA) b->soundA = enemyPlayKindSound(&b->task, &b->member.position, KindOf(b), kSoundDiveLanded, 1);
}

// Holds the body until kBodyStunned is cleared elsewhere, then returns it to following. Contact
// with the player is still checked meanwhile.
void enemyKind5StateTagged(EnemyBody* b) {
  enemyBodyCheckPlayerContact(b);
  if (!(b->member.flags & kBodyStunned)) {
    b->state = 3;
    b->motionState = 0;
  }
}

// ---- Motions.

void enemyKind5MotionVanish(EnemyBody* b) {
  EnemyKind5Body* k = Kind5Of(b);
  if (b->motionStarted == 0) {
    b->motionStarted = 1;
    // The slot may hold the all-ones marker for a missing motion. Turning it into null keeps it
    // from being dereferenced and makes the vanish end in this same call.
    k->vanishMotion =
        reinterpret_cast<uintptr_t>(g_tables.vanishMotion) != 0xFFFFFFFFu ? g_tables.vanishMotion : nullptr;
    k->vanishFrame = 0.0f;
  }
  const bool ended = !k->vanishMotion || k->vanishMotion->frameCount <= 1 ||
                     zbStepMotionFrame(k->vanishMotion, &k->vanishFrame, 1.0f, 1);
  if (!ended) return;
  // Set first, since both Exec and Display leave an inactive body alone. The chain is left before
  // the task is killed, because LeaveSquad still reads the member's next pointer.
  b->member.flags |= kBodyInactive;
  LeaveSquad(b);
  taskKill(&b->task);
}

// Loops for as long as the stun lasts; only enemyKind5StateTagged ends it. A missing motion word
// leaves b->motion null and nothing is stepped.
void enemyKind5MotionStunned(EnemyBody* b) {
  if (b->motionStarted == 0) b->motionStarted = 1;
  b->motion = Word(b, kStunnedWord);
  if (b->motion) zbStepMotionFrame(b->motion, &b->frame, 1.0f, 0);
}

// ---- Exec and display.

void enemyKind5Exec(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  EnemyKind5Body* k = Kind5Of(b);
  // Kept as a reference because the state and motion functions change the flags, and the inactive
  // test is repeated after each of them.
  u32& flags = b->member.flags;
  if (flags & kBodyInactive) return;
  enemySoundFollow(b->soundA, &b->member.position);
  if (const CharaRecord* p = Player()) b->playerDistance = calcDistance(&b->member.position, &p->position);
  // The request is used up even when it is refused. It is refused for a returning body and in
  // state 16; otherwise state 9 follows, with motion 3 for a standing body and 2 for a moving one.
  if (flags & kBodyPauseRequest) {
    flags &= ~kBodyPauseRequest;
    if (!(flags & kBodyReturning) && b->state != 16) {
      b->state = 9;
      b->motionState = b->speed == 0.0f ? 3 : 2;
    }
  }
  // A vanishing body gets no ground step, so it stays where it blew up.
  if (b->motionState != 20) enemyBodyGroundStep(b);
  if (b->stateTable && b->state >= 0 && b->state < b->stateCount && b->stateTable[b->state]) b->stateTable[b->state](b);
  if (flags & kBodyInactive) return;  // vanished this frame
  enemyBodyMotionStep(b);
  if (flags & kBodyInactive) return;
  if (b->motionState != 6 && b->motionState != 20) enemyBodyLean(b);
  // In state 6 drawYaw is not tied to angles[1], so the tumbling body keeps its separate drawing
  // angle.
  if (b->state != 6) b->drawYaw = b->angles[1];

  // From here on each way out must pop this matrix once. It is copied to the task, and the
  // collision, anchor and spray steps run while it is still current.
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, b->member.position.x, b->member.position.y, b->member.position.z);
  kpRotateY(nullptr, b->drawYaw);
  if (b->motionState == 6) {
    kpRotateX(nullptr, -b->angles[0]);
    kpRotateZ(nullptr, -b->angles[2]);
    if (b->tumbleShape)
      for (s32 i = 0; i < 3; ++i) kpCalcPoint(nullptr, &b->tumbleShape[i], &b->tumblePoints[i]);
  }
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  enemyBodyCollision(b);
  // Vanishing and hidden bodies have had their collision step by now, but skip the billboards, the
  // spray target, the map report and the probe point.
  if (b->motionState == 20 || (flags & kBodyHidden)) {
    kpPopMatrix(1);
    return;
  }
  EnemyRecord* r = enemyBodyRecord(b);
  const s32 kind = KindOf(b);
  if (kind == kKind23 && (k->billboards[0] || k->billboards[1]) && b->model && b->work[0]) {
    // Both points start at the body's position, which remains the fallback for a node that yields
    // no point. The entry with node -1 closes the request list.
    Point3 at[2] = {b->member.position, b->member.position};
    ZbPointRequest list[3] = {{kKind23AnchorNodes[0], 1, &kKind23Anchor, &at[0]},
                              {kKind23AnchorNodes[1], 1, &kKind23Anchor, &at[1]},
                              {-1, 0, nullptr, nullptr}};
    ZbPointRequest* cursor = list;
    zbCalcMotionPoints(b->model, b->work[0], 0.0f, &cursor);
    for (s32 i = 0; i < 2; ++i)
      if (k->billboards[i]) k->billboards[i]->position = at[i];
  }
  // The spray target belongs to the record, not to the body. Once its layer is complete it is no
  // longer updated or entered.
  if (r && r->sprayTarget && !r->sprayTarget->layerComplete) {
    sprayTargetUpdate(r->sprayTarget);
    sprayTargetEntry(r->sprayTarget, nullptr);
  }
  kpPopMatrix(1);
  if (kind == kKind23) enemyPositionReport(&b->member.position, kKind23);
  if (!(flags & kBodyDormant)) sprayProbeAddPoint(&b->member.position);
}

void enemyKind5Display(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  EnemyKind5Body* k = Kind5Of(b);
  if (b->member.flags & (kBodyInactive | kBodyHidden)) return;
  const EnemyHumanoidParams& p = enemyHumanoidParamsKind5;
  // Bodies without their own fade sphere are tested with one of radius 8 around their origin.
  const SphereRecord sphere = b->fadeSphere ? *b->fadeSphere : SphereRecord{{0.0f, 0.0f, 0.0f}, 8.0f};
  // Zero means out of view: nothing is drawn and kBodyCulled tells other code so. The flag is
  // cleared again on the next frame that passes the test.
  if (enemyLibDepthFadeRadius(&sphere, p.fadeStart, p.fadeEnd, p.viewRadius) == 0) {
    b->member.flags |= kBodyCulled;
    return;
  }
  b->member.flags &= ~kBodyCulled;
  if (b->motionState != 20) {
    if (b->model && b->work[0]) {
      if (b->textures) kpSetTextureList(b->textures);
      zbDrawMotionFrame(b->model, b->work[0], 0, kZbDrawTiny);
    }
    if (b->shadowModel && b->work[0]) {
      // The shadow model turns with the body, so the body's yaw is taken off the shadow direction
      // to keep the shadow pointing one way in the world.
      zbSetShadowAngle(enemyShadowYaw - b->angles[1]);
      zbDrawMotionFrame(b->shadowModel, b->work[0], 0, kZbDrawShadowApex);
    }
  } else if (k->vanishMotion && g_tables.vanishModel) {
    // The previous control value is put back after drawing, so the setting affects the vanish
    // model alone.
    const u32 control = kpSet3DControl(0x400);
    zbDrawMotion(g_tables.vanishModel, k->vanishMotion, k->vanishFrame, kZbDrawTiny);
    kpSet3DControl(control);
  }
  EnemyRecord* r = enemyBodyRecord(b);
  // The paint layer is drawn with the body's own pose from work[0], so it lies on the moving body;
  // without that pose it is left out.
  if (r && r->sprayTarget && enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame) && b->work[0]) {
    if (r->sprayTextures) kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
    if (r->sprayTarget->nodes) zbDrawMotionFrame(r->sprayTarget->nodes, b->work[0], 0, kZbDrawSimple);
  }
}
