// Kind 2: a humanoid squad that patrols while dormant and, once alerted, dives, lands, recovers and runs
// back. Its sounds are common cues; it has no bank of its own.
#include <algorithm>
#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBrainA.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyKinds2And6.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

using namespace humanoidlayout;

// Every value given.
const EnemyHumanoidParams enemyHumanoidParamsKind2 = {
    900,  105,  150,    2.3148148f, 2.5f,   0.2777778f, 0.0305556f, 0.062037f, 40.0f, 20.0f, 20.0f, 10.0f,
    3.0f, 5.0f, 100.0f, 300.0f,     600.0f, 0.1083333f, 2.7777777f, 80.0f,     20,    0xAAA, 0x300, 0};
// enemyKind2Display reads the fade shape from here directly, while the bodies get the whole set
// through the setup in enemyKind2Init.
const EnemyBodyShapes enemyBodyShapesKind2 = {{{0.0f, 6.21f, 0.4635f}, 9.0f},
                                              {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                              {{2.05f, -5.96f, 2.83f}, {-0.55f, -7.94f, 9.53f}},
                                              {{0.96f, -7.2f, -7.68f}, {0.75f, -9.35f, -9.75f}},
                                              {10.57f, 13.5f},
                                              0x111B};

// Both tables are filled by the initializer of g_tablesBuilt below. The state and motion numbers
// written throughout these handlers are indices into them, so moving an entry means changing those
// numbers too.
EnemyBodyFn enemyBodyStatesKind2[kKind2States];
EnemyBodyFn enemyBodyMotionsKind2[kKind2Motions];

namespace {

constexpr s32 kKind2 = 2;
constexpr s32 kSoundLanded = 4;
// MotionWalk plays the walk up to and including this speed and the run above it.
constexpr float kWalkTopSpeed = 1.3888888f;
// Offsets from the start position, turned by the record's yaw in StateStart. At yaw 0 the two
// patrol points lie 20 units either side along x, 40 apart.
constexpr Point3 kPatrolOffsets[2] = {{20.0f, 0.0f, 0.0f}, {-20.0f, 0.0f, 0.0f}};

EnemyKind2Tables g_tables;

using humanoidlayout::Absent;
using humanoidlayout::SlotAddress;
using humanoidlayout::SlotZero;

// The cast holds because enemyCreateKind2 allocates its bodies with sizeof(EnemyKind2Body). A body
// created at the plain EnemyBody size would be overrun by the patrol fields.
EnemyKind2Body* Kind2Of(EnemyBody* b) { return reinterpret_cast<EnemyKind2Body*>(b); }
ZbMotion* Word(const EnemyBody* b, s32 w) { return enemyMotionWord(b->motionSet, w); }
const EnemyRecord* RecordOf(EnemyBody* b) { return enemyBodyRecord(b); }
// Falls back to the body's own yaw when it has no record, which makes the head offset worked out
// from it start at no turn.
s32 RecordYaw(EnemyBody* b) {
  const EnemyRecord* r = RecordOf(b);
  return r ? r->angles[1] : b->angles[1];
}

Vector3 Direction(s32 yaw) {
  const s32 angles[3] = {0, yaw, 0};
  Vector3 v{};
  asmEnemyLibCalcVector(angles, &v);
  return v;
}

// ---- Motion helpers (the body's motion step poses what these set).

void Start(EnemyBody* b, bool blend) {
  // motionStarted is 0 for a new motion, 1 while it plays and 2 once it has ended, so this setup
  // runs on the first call only and leaves an ended motion alone.
  if (b->motionStarted != 0) return;
  b->motionStarted = 1;
  // The current pose is copied from work[0] to work[1] before the new motion overwrites it. The
  // copy is then what the new motion blends away from, starting at weight 0.8.
  if (blend && b->work[0] && b->work[1]) {
    zbMotionWorkCopyFrame(b->model, b->work[1], 0, b->work[0], 0);
    b->blendMotion = b->work[1];
    b->blendFrame = 0.0f;
    b->blendWeight = 0.8f;
  }
}
void Loop(EnemyBody* b, ZbMotion* m, float step = 1.0f) {
  b->motion = m;
  if (m) zbStepMotionFrame(m, &b->frame, step, 0);
}
// 1 once the motion's last frame is reached (at once for an absent one).
s32 Once(EnemyBody* b, ZbMotion* m) {
  // An absent or single-frame motion counts as ended at once. Without that, states waiting on
  // AtEnd, such as StateLanded, would never move on.
  b->motion = m;
  if (!m || m->frameCount <= 1 || b->motionStarted == 2) {
    b->motionStarted = 2;
    return 1;
  }
  zbStepMotionFrame(m, &b->frame, 1.0f, 1);
  // Frames count from 0, so a 30-frame motion ends on reaching frame 29.
  if (b->frame >= static_cast<float>(m->frameCount - 1)) {
    b->motionStarted = 2;
    return 1;
  }
  return 0;
}
bool AtEnd(const EnemyBody* b) { return b->motionStarted == 2; }

void MotionIdle(EnemyBody* b) {
  Start(b, true);
  Loop(b, Word(b, kKind2Idle));
  const float dx = b->member.position.x - b->prevPosition.x, dz = b->member.position.z - b->prevPosition.z;
  if (dx * dz != 0.0f || b->angles[1] != b->knockYaw) b->motionState = 1;
}
void MotionWalk(EnemyBody* b) {
  Start(b, true);
  // Standing still takes both a zero speed and an unchanged yaw, so a body turning on the spot
  // keeps stepping its feet.
  if (b->speed == 0.0f && b->angles[1] == b->knockYaw) {
    b->motionState = 0;
    return;
  }
  // While the pose copy made by Start is still being blended, the walk plays whatever the speed.
  // The choice between walk and run waits until the blend is over.
  if (b->blendMotion == b->work[1] && b->blendMotion) {
    Loop(b, Word(b, kKind2Walk));
    return;
  }
  Loop(b, Word(b, b->speed <= kWalkTopSpeed ? kKind2Walk : kKind2Run));
}
void MotionDive(EnemyBody* b) {
  Start(b, false);
  ZbMotion* m = Word(b, kKind2Dive);
  b->motion = m;
  if (m) {
    // Stretches or squeezes the motion to fill the dive: 60 frames over a dive of 20 advance 3
    // frames a call. The fallback of 1 keeps the division valid when the count is absent or not
    // positive.
    const s32 frames = b->params && b->params->diveFrames > 0 ? b->params->diveFrames : 1;
    zbStepMotionFrame(m, &b->frame, static_cast<float>(m->frameCount) / static_cast<float>(frames), 1);
  }
}
void MotionLanding(EnemyBody* b) {
  Start(b, false);
  // Reaching the end sets motionStarted to 2, the signal StateLanded waits for before it chooses
  // the next state.
  Once(b, Word(b, kKind2Landing));
}
void MotionRecover(EnemyBody* b) {
  Start(b, false);
  Once(b, Word(b, kKind2Recover));
}
void MotionPatrolWalk(EnemyBody* b) {
  Start(b, false);
  Loop(b, Word(b, kKind2Walk));
}
void MotionAlert(EnemyBody* b) {
  Start(b, false);
  Once(b, Word(b, kKind2Alert));
}
void MotionGrab(EnemyBody* b) {
  Start(b, true);
  // The frame is not stepped here: the hold pose stands still while the old pose fades out. Motion
  // 17 then loops the same hold motion, chosen by the same slot test.
  b->motion = Word(b, b->holdSlot == 0 ? kKind2HoldB : kKind2HoldA);
  if (!b->blendMotion || b->blendWeight <= 0.0f) b->motionState = 17;
}
void MotionHold(EnemyBody* b) {
  Start(b, false);
  Loop(b, Word(b, b->holdSlot != 0 ? kKind2HoldA : kKind2HoldB));
}
void MotionThrown(EnemyBody* b) {
  Start(b, false);
  // Being thrown has no motion of its own. This one borrows the recover motion and
  // MotionThrownBehind the alert motion.
  Once(b, Word(b, kKind2Recover));
}
void MotionThrownBehind(EnemyBody* b) {
  Start(b, false);
  Once(b, Word(b, kKind2Alert));
}
void MotionTagged(EnemyBody* b) {
  Start(b, false);
  Loop(b, Word(b, kKind2Tagged));
}

// ---- States.

void Land(EnemyBody* b) {
  // Shared end of a dive and of a throw. State 19 waits for landing motion 5 to finish, and the
  // pitch is levelled because the body is back on the floor.
  b->state = 19;
  b->angles[0] = 0;
  b->motionState = 5;
  b->speed = 0.0f;
}

void StateStart(EnemyBody* b) {
  EnemyKind2Body* k = Kind2Of(b);
  // All three positions start out equal, so the first frame shows no movement left over from
  // whatever the fields held before.
  b->member.position = b->nextPosition = b->prevPosition = b->member.targetPoint;
  b->motionState = 8;
  b->frame = b->blendFrame = b->overlayFrame = 0.0f;
  b->angles[0] = b->angles[2] = 0;
  b->state = 1;
  {
    ScopedMatrix level(true);
    // Translating before rotating makes the offsets turn about the body's position, so the patrol
    // line follows the way the record faces.
    kpTranslate(nullptr, b->member.position.x, b->member.position.y, b->member.position.z);
    kpRotateY(nullptr, RecordYaw(b));
    for (s32 i = 0; i < 2; ++i) kpCalcPoint(nullptr, &kPatrolOffsets[i], &k->patrol[i]);
  }
  k->patrolTarget = 0;
  const Vector3 v{k->patrol[0].x - b->member.position.x, 0.0f, k->patrol[0].z - b->member.position.z};
  // The wide limit of 0x8000, where the patrol step uses kKind2PatrolTurn, lets the body face its
  // first patrol point straight away instead of curving towards it.
  enemyLibTurnToVector(b->angles, &v, 0x8000);
  // Same difference that enemyKind2PatrolStep aims for, so the head starts at its goal and does
  // not swing there from the middle.
  k->headTurn = enemyLibAngleDiff(b->angles[1], RecordYaw(b));
  b->speed = kKind2PatrolSpeed;
}

void StatePatrol(EnemyBody* b) {
  u32& flags = b->member.flags;
  // Retreat is tested first and so wins even over a body that is still dormant. After that, losing
  // the dormant flag is what counts as being alerted.
  if (flags & kBodyRetreat) {
    b->state = 3;
    b->motionState = 1;
  } else if (!(flags & kBodyDormant)) {
    b->state = 2;
    b->motionState = 9;
  } else if (flags & kBodyCulled) {
    // The culled flag comes from enemyKind2Display, so a body that was not drawn stops where it is
    // and resumes its patrol once it is drawn again.
    b->speed = 0.0f;
  } else {
    b->speed = kKind2PatrolSpeed;
    enemyKind2PatrolStep(b);
  }
}

void StateDive(EnemyBody* b) {
  u32& flags = b->member.flags;
  enemyBodyNotePlayerTouch(b);
  enemyBodyDiveStep(b);
  // A successful grab ends the handler before the landing test, so Land cannot overwrite the state
  // the grab has chosen.
  if ((flags & kBodyTouched) && enemyBodyGrab(b)) return;
  // The dive lands on its way down: at take-off the body still stands on the floor.
  if ((flags & kBodyAirborne) || b->frameCounter <= 1) return;
  Land(b);
  // An earlier sound still held in soundA is left to play, and the landing cue is then skipped.
  // Event 4 is the one enemySoundIdKind2 maps to common cue 11.
  if (!b->soundA) b->soundA = enemyPlayKindSound(&b->task, &b->member.position, kKind2, kSoundLanded, 1);
}

void ThrownOff(EnemyBody* b, s32 thrownMotion) {
  b->nextPosition.y += b->verticalSpeed;
  // Only the grab and hold motions are replaced, so the change happens once and later calls do not
  // restart the thrown motion.
  if (b->motionState == 16 || b->motionState == 17) b->motionState = thrownMotion;
  b->angles[1] = b->knockYaw;
  if (!(b->member.flags & kBodyAirborne)) {
    // Cleared before landing because StateLanded reads this flag: with it gone the body goes on to
    // recover in state 21 instead of standing tagged in state 20.
    b->member.flags &= ~kBodyTouched;
    Land(b);
  }
}
void StateThrownBack(EnemyBody* b) { ThrownOff(b, 18); }
void StateThrownSide(EnemyBody* b) { ThrownOff(b, 19); }

void StateLanded(EnemyBody* b) {
  b->verticalSpeed = 0.01f;
  b->angles[1] = b->knockYaw;
  // The landing motion must play out first. A body that touched its target then stands tagged, and
  // one that missed recovers and gives up its attack flag.
  if (!AtEnd(b)) return;
  if (b->member.flags & kBodyTouched) {
    b->state = 20;
    b->motionState = 20;
  } else {
    b->state = 21;
    b->motionState = 7;
    b->member.flags &= ~kBodyAttack;
  }
}

void StateTaggedStand(EnemyBody* b) {
  b->verticalSpeed = 0.01f;
  // There is no time limit here. The body stands until the returning flag is set, then takes the
  // same recover path as one that missed.
  if (b->member.flags & kBodyReturning) {
    b->state = 21;
    b->motionState = 7;
  }
}

void StateRecover(EnemyBody* b) {
  b->member.flags &= ~(kBodyKnocked | kBodyTumbling);
  b->verticalSpeed = 0.01f;
  if (b->motionState == 7 && AtEnd(b)) {
    // State 8 is not replaced in this kind's table, so the run back is the shared default handler.
    // The frame counter restarts with it.
    b->state = 8;
    b->motionState = 1;
    b->frameCounter = 0;
  }
}

const bool g_tablesBuilt = [] {
  // Defaults go in first and the kind's own handlers over them, so entries left alone, such as 2,
  // 3 and 8, keep the shared behaviour. The table must be at least as long as the default one or
  // the copy runs past its end.
  std::copy(std::begin(enemyBodyDefaultStates), std::end(enemyBodyDefaultStates), enemyBodyStatesKind2);
  enemyBodyStatesKind2[0] = StateStart;
  enemyBodyStatesKind2[1] = StatePatrol;
  enemyBodyStatesKind2[5] = StateDive;
  // Emptied on purpose after the copy, so the shared handlers for 6 and 7 are not available to
  // this kind.
  enemyBodyStatesKind2[6] = enemyBodyStatesKind2[7] = nullptr;
  enemyBodyStatesKind2[17] = StateThrownBack;
  enemyBodyStatesKind2[18] = StateThrownSide;
  enemyBodyStatesKind2[19] = StateLanded;
  enemyBodyStatesKind2[20] = StateTaggedStand;
  enemyBodyStatesKind2[21] = StateRecover;
  for (EnemyBodyFn& f : enemyBodyMotionsKind2) f = nullptr;
  enemyBodyMotionsKind2[0] = MotionIdle;
  enemyBodyMotionsKind2[1] = MotionWalk;
  enemyBodyMotionsKind2[4] = MotionDive;
  enemyBodyMotionsKind2[5] = MotionLanding;
  enemyBodyMotionsKind2[7] = MotionRecover;
  enemyBodyMotionsKind2[8] = MotionPatrolWalk;
  enemyBodyMotionsKind2[9] = MotionAlert;
  enemyBodyMotionsKind2[16] = MotionGrab;
  enemyBodyMotionsKind2[17] = MotionHold;
  enemyBodyMotionsKind2[18] = MotionThrown;
  enemyBodyMotionsKind2[19] = MotionThrownBehind;
  enemyBodyMotionsKind2[20] = MotionTagged;
  enemyKind2TablesReset();
  return true;
}();

}  // namespace

EnemyKind2Tables* enemyKind2Tables() { return &g_tables; }

void enemyKind2TablesReset() {
  // Puts every entry back to its slot 0 address. Motion words past kKind2MotionWords are marked
  // absent instead, and relocation leaves those alone.
  for (s32 m = 0; m < 3; ++m) g_tables.models[m] = SlotZero<ObjectNode>(ModelAt(m));
  for (s32 w = 0; w < kMotionSetWords; ++w)
    g_tables.motions[w] = w < kKind2MotionWords ? SlotZero<ZbMotion>(MotionAt(w)) : Absent();
  for (s32 c = 0; c < 2; ++c) g_tables.collision[c] = SlotZero<CollisionDefNode>(CollisionAt(c));
}

void enemyRelocateKind2(u32 oldBase, u32 newBase) {
  const u32 from = SlotAddress(oldBase), to = SlotAddress(newBase);
  // Models move before motions because motionRelocate is handed models[0], which must already hold
  // its new address.
  for (ObjectNode*& m : g_tables.models) nodeTreeRelocate(&m, from, to);
  for (s32 w = 0; w < kKind2MotionWords; ++w) motionRelocate(g_tables.models[0], &g_tables.motions[w], from, to);
  for (CollisionDefNode*& c : g_tables.collision) dataTreeRelocate(&c, from, to);
  if (EnemyKindData* row = enemyKindDataRow(kKind2)) {
    // The row stores addresses of the table entries, not the pointers in them, so it sees the new
    // values after a later relocation.
    row->model = &g_tables.models[0];
    if (TextureGroupItem* g = enemyKindTextureGroup(kKind2)) row->textures = &g->list;
    row->shadow = &g_tables.models[2];
    row->subModelCount = 0;
    row->subModels = nullptr;
  }
}

// Kind 1's formation (its tails are ours for this kind).
const Point3* enemyKind2Formation(s32 count) { return enemyHumanoidFormation(1, count); }

// For event 0 an argument of 1 gives cue 7, 4 or more gives 9, and the rest, such as 2 and 3, give
// 8. An event with no sound returns -1.
s32 enemySoundIdKind2(s32 event, s32 argument) {
  switch (event) {
    case 0: return enemySoundCommon(argument == 1 ? 7 : argument > 3 ? 9 : 8);
    case 4: return enemySoundCommon(11);
    default: return -1;
  }
}

void enemyCreateKind2(EnemyRecord* r, const EnemyPlacement*) {
  const EnemyHumanoidParams* params = &enemyHumanoidParamsKind2;
  auto* brain = reinterpret_cast<EnemyBrain*>(
      enemyTaskCreate(&r->task, enemyBrainExec, nullptr, enemyBrainInit, enemyBrainDestroy, sizeof(EnemyBrain), 0));
  if (brain) {
    brain->params = params;
    brain->record = r;
  }
  // Points into the constant parameters above, so the squad controller's lead time and the dive
  // motion share one figure and the pointer stays valid.
  enemySquadParamsKind2.lead = &params->diveFrames;
  auto* c = reinterpret_cast<EnemySquadCtrl*>(enemyTaskCreate(&r->task, enemySquadCtrlExec, nullptr, enemySquadCtrlInit,
                                                              enemySquadCtrlDestroy, sizeof(EnemySquadCtrl), 0));
  if (c) {
    c->record = r;
    c->params = &enemySquadParamsKind2;
  }
  // The adjusted count is written back before placing, since the formation is looked up with it.
  r->memberCount = enemyHumanoidMemberCount(r->memberCount);
  // The members run the shared body step but this kind's display and init. If the brain could not
  // be created they are still placed, with a null brain task.
  enemySquadPlace(r, enemyKind2Formation(r->memberCount), brain ? &brain->task : nullptr, false,
                  [&](EnemyRecord* record) {
                    return reinterpret_cast<EnemyBody*>(enemyTaskCreate(&record->task, enemyBodyExec, enemyKind2Display,
                                                                        enemyKind2Init, enemyBodyDestroy,
                                                                        sizeof(EnemyKind2Body), 0));
                  });
}

void enemyKind2Init(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  EnemyBodySetup s{};
  s.model = g_tables.models[0];
  TextureGroupItem* g = enemyKindTextureGroup(kKind2);
  s.textures = g ? g->list : nullptr;
  s.shadow = g_tables.models[2];
  s.motionSet = reinterpret_cast<const EnemyMotionSet*>(g_tables.motions);
  s.stateTable = enemyBodyStatesKind2;
  s.stateCount = kKind2States;
  s.motionTable = enemyBodyMotionsKind2;
  s.motionCount = kKind2Motions;
  s.params = &enemyHumanoidParamsKind2;
  s.shapes = &enemyBodyShapesKind2;
  s.standing = g_tables.collision[0];
  s.attack = g_tables.collision[1];
  enemyBodySetupCommon(b, &s);
  // Set after the common setup, which receives no second model or collision hook in its block. The
  // hook lets enemyKind2Collision add the head turn before the shared collision step.
  b->secondModel = g_tables.models[1];
  b->collision = enemyKind2Collision;
  b->extraDisplay = nullptr;
  // The ground probe only.
  for (CollisionSegment*& p : b->tumbleProbes) {
    if (p) collisionFreeSegment(p);
    p = nullptr;
  }
  EnemyKind2Body* k = Kind2Of(b);
  k->headTurn = 0;
  k->patrolTarget = 0;
}

void enemyKind2PatrolStep(EnemyBody* b) {
  EnemyKind2Body* k = Kind2Of(b);
  // The turn is made on a copy: b->angles is not written here, and the new yaw serves the step and
  // the head offset.
  s32 walk[3] = {b->angles[0], b->angles[1], b->angles[2]};
  const Point3& goal = k->patrol[k->patrolTarget & 1];
  const Vector3 v{goal.x - b->member.position.x, 0.0f, goal.z - b->member.position.z};
  enemyLibTurnToVector(walk, &v, kKind2PatrolTurn);
  // Only the level distance counts. On arrival the index flips between 0 and 1, but this call
  // still walks towards the old point and the next one takes the new goal.
  if (std::sqrt(v.x * v.x + v.z * v.z) <= (b->params ? b->params->arrivalDistance : 3.0f)) k->patrolTarget ^= 1;
  const Vector3 d = Direction(walk[1]);
  b->nextPosition.x += b->speed * d.x;
  b->nextPosition.z += b->speed * d.z;
  b->nextPosition.y += b->verticalSpeed;
  const s32 want = enemyLibAngleDiff(walk[1], RecordYaw(b));
  // The head closes on its goal by at most kKind2HeadStep a call and stays within 0x4000 either
  // way, the range enemyKind2HeadFrame can turn into a frame.
  const s32 step = std::clamp(want - k->headTurn, -kKind2HeadStep, kKind2HeadStep);
  k->headTurn = std::clamp(k->headTurn + step, -0x4000, 0x4000);
}

// Maps the head offset to a frame from 19 down to 0: -0x4000 gives 19, -0x2000 gives 14, 0 gives
// 9, 0x2000 gives 4 and 0x4000 gives 0. The two halves scale apart because there are ten frames
// below the middle and nine above.
s32 enemyKind2HeadFrame(s32 h) {
  if (h <= 0) return h < -0x3FFF ? 19 : 19 - (h + 0x4000) * 10 / 16384;
  return h < 0x4000 ? (0x4000 - h) * 9 / 16384 : 0;
}

void enemyKind2Collision(EnemyBody* b) {
  EnemyKind2Body* k = Kind2Of(b);
  ZbMotion* head = Word(b, kKind2HeadTurn);
  // The head turn is added to the finished pose in place, and only in the patrol walk. It must
  // come before the shared collision step so that collision and drawing use the same pose.
  if (b->motionState == 8 && k->headTurn != 0 && head && b->work[0] && b->model)
    zbMotionWorkAdd(b->model, b->work[0], 0, b->work[0], 0.0f, head,
                    static_cast<float>(enemyKind2HeadFrame(k->headTurn)));
  enemyBodyCollision(b);
}

void enemyKind2Display(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  if (b->member.flags & (kBodyInactive | kBodyHidden)) return;
  const EnemyHumanoidParams& p = enemyHumanoidParamsKind2;
  // A fade of 0 means nothing to draw. The flag set here is what makes StatePatrol hold the body
  // still.
  if (enemyLibDepthFade(&enemyBodyShapesKind2.fade, p.fadeStart, p.viewRadius) == 0) {
    b->member.flags |= kBodyCulled;
    return;
  }
  // Cleared before the model test, so a body in range but without a model still patrols.
  b->member.flags &= ~kBodyCulled;
  if (!b->model || !b->work[0]) return;
  if (b->textures) kpSetTextureList(b->textures);
  zbDrawMotionFrame(b->model, b->work[0], 0, kZbDrawTiny);
  if (b->shadowModel) {
    zbSetShadowAngle(0);
    zbDrawMotionFrame(b->shadowModel, b->work[0], 0, kZbDrawShadowApex);
  }
}
