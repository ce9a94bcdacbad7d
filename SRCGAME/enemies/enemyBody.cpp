/*
 * Runs one humanoid enemy body per task and sets up squads of them. Each exec turns the contact
 * lists of the previously entered probes into a position, then runs a state function that picks
 * the next move and a motion function that builds the pose, and last enters collision shapes and
 * probes whose contacts the following exec reads. States write nextPosition and speeds; the ground
 * step commits them a frame later, corrected by floors and walls. State and motion are separate
 * numbers indexing two tables, and states often wait for a motion function to switch the motion
 * number. Flags in member.flags decide which steps and collision shapes apply.
 */
#include "SRCGAME/enemies/enemyBody.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

// Body-space shapes, with angles running 0x10000 to a full turn, so the yaw offset 8761 is about
// 48 degrees. The order of points matters: the tumble step takes the first two tumble points as
// the feet and the third as the head, and of the throw-off and hold pairs entry 0 serves hold slot
// 0, entry 1 the other slots.
const EnemyBodyShapes enemyBodyShapesKind0 = {
    {{0.0f, 8.6827f, 0.0f}, 8.0f},
    {{-3.0f, 0.0f, -8.0f}, {3.0f, 0.0f, -8.0f}, {0.0f, 0.0f, 8.0f}},
    {{-1.41f, -12.74f, 7.45f}, {-0.26f, -9.09f, 5.03f}},
    {{0.32f, -12.69f, -2.37f}, {0.49f, -9.26f, -15.5f}},
    {13.0f, 18.0f},
    8761,
};

namespace {

constexpr s32 kProbeMask = 99;
constexpr TaskId kEnemyIdFirst = 669;
constexpr TaskId kEnemyIdLast = 1180;
constexpr float kKnockLightLimit = 1.8518518f;
constexpr float kKnockLightSpeed = 0.9259259f;
constexpr float kKnockHeavySpeed = 1.8518518f;
// Taken off the knock speed each frame: a light knock of 0.926 stops after about 10 frames and 5
// units of travel, a heavy one of 1.852 after about 20 frames and 19 units.
constexpr float kKnockDrag = 0.0925926f;
// About 5 degrees per frame, as 0x10000 is a full turn.
constexpr s32 kKnockTurn = 910;
constexpr s32 kReturnFrames = 300;
constexpr float kHoldTravelLimit = 200.0f;
// Two distances keep kBodyNear from flickering: it is set below 20, cleared from 25 on, and left
// as it was in between.
constexpr float kNearOn = 20.0f;
constexpr float kNearOff = 25.0f;
constexpr float kRegisterRange = 50.0f;
constexpr float kUpdateRange = 70.0f;
constexpr s32 kDrawMode = kZbDrawEasy;  // as the carried models: the fade's draw settings apply

// Sound events of the kinds' sound-id functions.
constexpr s32 kSoundDive = 4;
constexpr s32 kSoundLand = 7;

bool IsEnemyId(s32 id) { return id >= kEnemyIdFirst && id <= kEnemyIdLast; }

CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }

const EnemyHumanoidParams& P(const EnemyBody* b) { return b->params ? *b->params : enemyHumanoidParamsKind0; }

// A body without a record gives -1 here and 0 from RecordFlags, so kind comparisons fail and flag
// tests read as clear.
s32 KindOf(EnemyBody* b) {
  const EnemyRecord* r = enemyBodyRecord(b);
  return r ? r->kind : -1;
}
u32 RecordFlags(EnemyBody* b) {
  const EnemyRecord* r = enemyBodyRecord(b);
  return r ? r->flags : 0;
}

// Body space to world space by a position and a yaw, as the body's matrix turns it.
Point3 Place(const Point3& origin, s32 yaw, const Point3& p) {
  // The call made last acts on the point first: the point is turned about the body's origin and
  // then moved. Swapping the two calls would swing the origin round as well.
  Matrix44 m;
  kpUnitMatrix(&m);
  kpTranslate(&m, origin.x, origin.y, origin.z);
  kpRotateY(&m, yaw);
  Point3 out;
  kpCalcPoint(&m, &p, &out);
  return out;
}
Vector3 Facing(s32 yaw) {
  const Point3 f = Place({0.0f, 0.0f, 0.0f}, yaw, {0.0f, 0.0f, 1.0f});
  return {f.x, f.y, f.z};
}
s32 YawOf(float x, float z) { return calcAngle2D(x, z); }

float Clamp0(float v) { return v < 0.0f ? 0.0f : v; }

void Fall(const EnemyHumanoidParams& p, float* v) {
  // Upward speed is dropped before gravity acts, so a rise of 0.1 becomes -gravity in one step. A
  // jump therefore can't be carried in a speed that passes through here; the dive keeps its own.
  if (*v > 0.0f) *v = 0.0f;
  *v -= p.gravity;
  if (*v < -p.maxFallSpeed) *v = -p.maxFallSpeed;
}

void PlayEventSound(EnemyBody* b, s32 event) {
  // A sound already noted in soundA wins: the new event is dropped, not queued.
  if (b->soundA) return;
  b->soundA = enemyPlayKindSound(&b->task, &b->member.position, KindOf(b), event, 0);
}

// Whether the player touches the list at all (any contact type).
bool PlayerTouches(ContactRecord* list) {
  for (ContactRecord* c = list; c; c = c->next)
    if (c->otherOwner == kTaskIdPlayer) return true;
  return false;
}

// The first contact of the list with the player's task, model contacts only.
const ContactDetail* PlayerContact(ContactRecord* list) {
  for (ContactRecord* c = list; c; c = c->next)
    if (c->type == kContactModel && c->otherOwner == kTaskIdPlayer && c->detail)
      return static_cast<const ContactDetail*>(c->detail);
  return nullptr;
}

// Gives the noted slot back to the player, if the player is still there.
void ReleaseSlot(EnemyBody* b) {
  // An index outside 0 to 2 must not reach the player's slot array. The player's entry is cleared
  // before the body forgets its index, since nothing else here tells which entry it took.
  if (b->holdSlot < 0 || b->holdSlot > 2) {
    b->holdSlot = -1;
    return;
  }
  if (CharaRecord* p = Player()) p->holdSlots[b->holdSlot] = 0;
  b->holdSlot = -1;
}

// ---- Motion helpers.

ZbMotion* Word(const EnemyBody* b, s32 w) { return enemyMotionWord(b->motionSet, w); }

// Sets the motion; on a motion's first run the work pose is snapshotted as the blend-from pose.
void BlendIn(EnemyBody* b) {
  // Copies the current pose from work[0] into work[1], which must happen before the new motion
  // overwrites work[0]. The pose steps then use weights of about 0.8, 0.6, 0.4, 0.2 and 0 for the
  // old pose.
  if (!b->work[0] || !b->work[1]) return;
  zbMotionWorkCopyFrame(b->model, b->work[1], 0, b->work[0], 0);
  b->blendMotion = b->work[1];
  b->blendFrame = 0.0f;
  b->blendWeight = 0.8f;
}
// Steps the blend weight after the pose used it; the blend ends after weight 0.
void StepBlend(EnemyBody* b) {
  // Only the snapshot fades out. The run motion also uses blendMotion, with the walk as partner,
  // and sets that weight itself, so it must be left alone here.
  if (b->blendMotion != b->work[1] || !b->blendMotion) return;
  if (b->blendWeight <= 0.0f) {
    b->blendMotion = nullptr;
    b->blendWeight = 0.0f;
    return;
  }
  b->blendWeight -= 0.2f;
  if (b->blendWeight < 0.001f) b->blendWeight = 0.0f;
}
void Loop(EnemyBody* b, ZbMotion* m, float step = 1.0f) {
  b->motion = m;
  if (m) zbStepMotionFrame(m, &b->frame, step, 0);
}
// Plays once; answers 1 when the end has been reached (at once for an absent motion).
s32 Once(EnemyBody* b, ZbMotion* m, float step = 1.0f) {
  b->motion = m;
  // motionStarted goes from 0 (new) through 1 (running) to 2 (ended), and the end sticks until the
  // motion number changes. A missing or single-frame motion counts as ended at once, so states
  // waiting for it can't hang.
  if (!m || m->frameCount <= 1) {
    b->motionStarted = 2;
    return 1;
  }
  if (b->motionStarted == 2) return 1;
  if (zbStepMotionFrame(m, &b->frame, step, 1) && b->frame >= static_cast<float>(m->frameCount - 1)) {
    b->motionStarted = 2;
    return 1;
  }
  return 0;
}
bool Ended(const EnemyBody* b) { return b->motionStarted == 2; }
void Begin(EnemyBody* b, bool blend) {
  // Acts only on the first run after the motion step reset motionStarted to 0. A motion function
  // calls it before stepping, so that the snapshot is taken once and from the old pose.
  if (b->motionStarted != 0) return;
  b->motionStarted = 1;
  if (blend) BlendIn(b);
}
void NearOverlay(EnemyBody* b) {
  ZbMotion* o = Word(b, kMotionNearOverlay);
  if ((b->member.flags & kBodyNear) && o) {
    // The overlay starts from frame 0 only when newly attached; on later frames it carries on from
    // where it was.
    if (b->overlayMotion != o) b->overlayFrame = 0.0f;
    b->overlayMotion = o;
    zbStepMotionFrame(o, &b->overlayFrame, 1.0f, 0);
  } else {
    b->overlayMotion = nullptr;
  }
}
bool MovedXZ(const EnemyBody* b) {
  // prevPosition is taken at the start of the ground step, so this sees the committed move
  // together with any push from other bodies in the same exec.
  return b->member.position.x != b->prevPosition.x || b->member.position.z != b->prevPosition.z;
}
void SetMotion(EnemyBody* b, s32 n) { b->motionState = n; }

void Knock(EnemyBody* b, const ContactDetail* d, bool facing) {
  if (KindOf(b) == 2) return;
  Vector3 v;
  enemyLibKnockVector(&v, d, 0.5f);
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Equal centres and no own movement give no direction: the contact is passed over this frame.
  if (!(length > 1e-6f)) return;
  // Stored with unit length, because the slide multiplies it by the remaining speed on each frame.
  b->knockDirection = {v.x / length, v.y / length, v.z / length};
  const s32 toward = YawOf(b->knockDirection.x, b->knockDirection.z);
  // A body struck from behind turns its front toward the knock direction; one struck from the
  // front turns its back to it. The second case adds half a turn, approaches, and takes the half
  // turn off again.
  if (facing)
    b->angles[1] = zbAngleApproach(b->angles[1], toward, kKnockTurn);
  else
    b->angles[1] = zbAngleApproach(b->angles[1] + 0x8000, toward, kKnockTurn) - 0x8000;
  b->member.flags |= kBodyKnocked;
  const CharaRecord* p = Player();
  // The strength depends on how much faster the player is than the body. Player 3.0 against body
  // 1.5 gives 1.5, below 1.85, so it is light: state 10 when facing, 13 when not. These states
  // share their numbers with their motions.
  const float relative = (p ? p->speed : 0.0f) - b->speed;
  const bool light = relative < kKnockLightLimit;
  const s32 n = facing ? (light ? 10 : 11) : (light ? 13 : 14);
  b->state = n;
  SetMotion(b, n);
  b->speed = light ? kKnockLightSpeed : kKnockHeavySpeed;
  b->verticalSpeed = b->knockDirection.y * b->speed;
}

void KnockMove(EnemyBody* b, bool facing, s32 recover) {
  // The vertical speed is added only while the slide lasts.
  if (b->speed != 0.0f) {
    b->nextPosition.x += b->speed * b->knockDirection.x;
    b->nextPosition.z += b->speed * b->knockDirection.z;
    b->nextPosition.y += b->verticalSpeed;
    const s32 toward = YawOf(b->knockDirection.x, b->knockDirection.z);
    if (facing)
      b->angles[1] = zbAngleApproach(b->angles[1], toward, kKnockTurn);
    else
      b->angles[1] = zbAngleApproach(b->angles[1] + 0x8000, toward, kKnockTurn) - 0x8000;
    b->speed -= kKnockDrag;
    if (b->speed < 0.0f) b->speed = 0.0f;
  }
  // The knocked motion switches itself to the recover number when it ends, and the state follows
  // here. Restoring nextPosition drops the step just added, so the body recovers where it stands.
  if (b->motionState == recover) {
    b->speed = 0.0f;
    b->nextPosition = b->member.position;
    b->member.flags &= ~kBodyHolding;
    b->state = recover;
  }
}

void RecoverEnd(EnemyBody* b, s32 recover) {
  b->nextPosition.y += b->verticalSpeed;
  // The recover motion sets motion 0 at its end, and that change is the signal to leave. Until
  // then kBodyKnocked stays set and keeps the standing collision model out.
  if (b->motionState == recover) return;
  b->member.flags &= ~kBodyKnocked;
  // Where the body goes depends on its present flags, not on what it did before the knock: dormant
  // bodies go back to idle, those of a pausing record look around, the others follow.
  if (b->member.flags & kBodyDormant) {
    b->state = 1;
    SetMotion(b, 8);
  } else if (RecordFlags(b) & kEnemyPausing) {
    b->state = 9;
    SetMotion(b, 2);
  } else {
    b->state = 3;
    SetMotion(b, 0);
  }
}

void ThrownStep(EnemyBody* b, s32 thrownMotion, s32 recover) {
  b->nextPosition.y += b->verticalSpeed;
  b->angles[1] = b->knockYaw;
  // On entry the motion is still one of the hold motions, 16 or 17, and is replaced once. State
  // and motion numbers differ here: state 17 plays motion 18, state 18 plays motion 19.
  if (b->motionState == 16 || b->motionState == 17) {
    SetMotion(b, thrownMotion);
  } else if (b->motionState == recover) {
    b->state = recover;
  }
}

bool RestingContact(EnemyBody* b, ContactRecord* list, Point3* point, Vector3* normal) {
  for (ContactRecord* c = list; c; c = c->next) {
    // Skips the body's own shapes and takes the first usable segment contact. Without one, point
    // and normal are left untouched, which lets the tumble step keep its default upright normal.
    if (c->otherOwner == b->task.id || c->type != kContactSegment || !c->detail) continue;
    const auto* s = static_cast<const SegmentContact*>(c->detail);
    *point = s->point;
    if (normal) *normal = s->normal;
    return true;
  }
  return false;
}

// The pitch of a line, and (after turning the line into the yaw and pitch frame) its roll.
s32 PitchOf(const Vector3& v, s32 current) {
  // A limit of 0x8000 is half a turn, so the full pitch is taken in one call. The yaw worked out
  // alongside it stays in the scratch array and is dropped.
  s32 a[3] = {current, 0, 0};
  enemyLibTurnToVector(a, &v, 0x8000);
  return a[0];
}
s32 RollOf(const Vector3& line, s32 pitch, s32 yaw) {
  // Yaw is undone first and pitch second, as the last call acts first. What is left of the line in
  // the x-y plane is its roll; a level line along +x gives 0.
  Matrix44 m;
  kpUnitMatrix(&m);
  kpRotateX(&m, pitch);
  kpRotateY(&m, -yaw);
  const Point3 in{line.x, line.y, line.z};
  Point3 out;
  kpCalcPoint(&m, &in, &out);
  return calcAngle2D(out.y, out.x);
}

}  // namespace

ZbMotion* enemyMotionWord(const EnemyMotionSet* set, s32 word) {
  // Absent motions may be stored as the marker 0xFFFFFFFF. Turning it into null here lets callers
  // test for a missing motion in one way and never follow the marker as a pointer.
  if (!set || word < 0 || word >= kMotionSetWords) return nullptr;
  ZbMotion* m = set->word[word];
  return reinterpret_cast<uintptr_t>(m) == 0xFFFFFFFFu ? nullptr : m;
}

// ---- Set-up and callbacks.

void enemyBodySetupCommon(EnemyBody* b, const EnemyBodySetup* s) {
  const EnemyBodyShapes* shapes = s->shapes ? s->shapes : &enemyBodyShapesKind0;
  b->model = s->model;
  b->textures = s->textures;
  b->shadowModel = s->shadow;
  b->motionSet = s->motionSet;
  b->stateTable = s->stateTable ? s->stateTable : enemyBodyDefaultStates;
  // The count must come from the same source as the table, because it bounds the lookup in the
  // exec step.
  b->stateCount = s->stateTable ? s->stateCount : kEnemyBodyStates;
  b->motionTable = s->motionTable ? s->motionTable : enemyBodyDefaultMotions;
  b->motionCount = s->motionTable ? s->motionCount : kEnemyBodyMotions;
  b->params = s->params;
  b->member.flags |= kBodyDormant | kBodyHidden;
  b->motionState = 8;
  // -1 matches no motion, so the first motion step that gets through sees a change and resets the
  // frames.
  b->prevMotionState = -1;
  // 0 is a valid slot, so free has to be -1; otherwise the first exec would clear a slot this body
  // never took.
  b->holdSlot = -1;
  b->fadeSphere = &shapes->fade;
  b->tumbleShape = shapes->tumble;
  b->throwOffPoints = shapes->throwOff;
  b->holdPoints = shapes->hold;
  b->holdHeights = shapes->holdHeights;
  b->throwOffYawOffset = shapes->throwOffYawOffset;
  b->handRequest = s->handRequest;
  // The work motions take the family of the kind's first present motion.
  const ZbMotion* reference = nullptr;
  // Without a model or a present motion there are no work motions. The pose steps and the display
  // test for that and do nothing.
  for (s32 w = 0; w < kMotionSetWords && !reference; ++w) reference = enemyMotionWord(b->motionSet, w);
  if (b->model && reference) {
    b->work[0] = zbCreateMotionWork(b->model, reference, 1);
    b->work[1] = zbCreateMotionWork(b->model, reference, 1);
  }
  b->groundProbe = collisionAllocSegment(b->task.id);
  for (CollisionSegment*& t : b->tumbleProbes) t = collisionAllocSegment(b->task.id);
  if (s->standing) b->standModel = collisionCreateModel(4, 5, s->modelKind, s->standing);
  // With no attack shape both pointers share one model. Later code compares them before updating
  // or freeing, so the stand model must be made first and the sharing kept in mind.
  b->attackModel = s->attack ? collisionCreateModel(4, 5, s->modelKind, s->attack) : b->standModel;
  if (s->hand) b->handModel = collisionCreateModel(4, 1, s->modelKind, s->hand);
  if (s->mesh) b->meshModel = collisionCreateMeshModel(s->mesh);
}

void enemyBodyExec(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  u32& flags = b->member.flags;
  if (flags & kBodyInactive) return;
  enemySoundFollow(b->soundA, &b->member.position);
  enemySoundFollow(b->soundB, &b->member.position);
  if (const CharaRecord* p = Player()) b->playerDistance = calcDistance(&b->member.position, &p->position);
  // The request is used up even when it can't be obeyed: a body returning to its place or holding
  // the player ignores it. A moving body starts with motion 2, a still one with motion 3.
  if (flags & kBodyPauseRequest) {
    flags &= ~kBodyPauseRequest;
    if (!(flags & kBodyReturning) && b->state != 16) {
      b->state = 9;
      SetMotion(b, b->speed == 0.0f ? 3 : 2);
    }
  }
  // These two steps read the contact lists and settle the position before the state function plans
  // the next move from it.
  enemyBodyGroundStep(b);
  enemyBodyPushApart(b);
  if (b->stateTable && b->state >= 0 && b->state < b->stateCount && b->stateTable[b->state]) b->stateTable[b->state](b);
  enemyBodyMotionStep(b);
  // In motion 6 angles[0] is the pitch of a lying body and goes into the matrix below, so it must
  // not bend the pose too.
  if (b->motionState != 6) enemyBodyLean(b);
  // While the body lies in state 6 the drawn yaw stays frozen at the one it had before.
  if (b->state != 6) b->drawYaw = b->angles[1];
  // Catches a hold that was left by any route that didn't release the slot itself, so the player's
  // entry doesn't stay taken.
  if (b->holdSlot >= 0 && b->state != 16) ReleaseSlot(b);

  kpPushMatrix(nullptr);
  kpTranslate(nullptr, b->member.position.x, b->member.position.y, b->member.position.z);
  kpRotateY(nullptr, b->drawYaw);
  // Pitch and roll reach the matrix only when lying or holding. Otherwise the body is drawn
  // upright and a slope shows through the lean motion.
  if (b->motionState == 6 || b->state == 16) {
    kpRotateX(nullptr, -b->angles[0]);
    kpRotateZ(nullptr, -b->angles[2]);
  }
  // Lying points are rebuilt from the shape under the new matrix each frame, so small errors from
  // their separate falls don't pull the triangle apart. This must come before the collision step,
  // which places the probes at them.
  if (b->motionState == 6 && b->tumbleShape)
    for (s32 i = 0; i < 3; ++i) kpCalcPoint(nullptr, &b->tumbleShape[i], &b->tumblePoints[i]);
  if (b->state == 16) enemyBodyHoldSegment(b);
  // The matrix is saved while still on the stack; it is the one the display step works under.
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  if (b->collision)
    b->collision(b);
  else
    enemyBodyCollision(b);
  kpPopMatrix(1);
  if (!(flags & kBodyDormant)) sprayProbeAddPoint(&b->member.position);
}

void enemyBodyDisplay(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  if (b->member.flags & (kBodyInactive | kBodyHidden)) return;
  const EnemyHumanoidParams& p = P(b);
  // The fade sphere lies in body space: the display runs under the body's matrix.
  const SphereRecord sphere = b->fadeSphere ? *b->fadeSphere : SphereRecord{{0.0f, 0.0f, 0.0f}, 8.0f};
  // A radius result of 0 means nothing to draw. The kBodyCulled flag also lets the motion step
  // skip building the pose, so it has to be cleared as soon as the body shows again.
  if (enemyLibDepthFadeRadius(&sphere, p.fadeStart, p.fadeEnd, p.viewRadius) == 0) {
    b->member.flags |= kBodyCulled;
    return;
  }
  b->member.flags &= ~kBodyCulled;
  if (b->shadowModel) {
    // The shadow yaw is given relative to the body, since the volume is drawn under the body's
    // already turned matrix.
    zbSetShadowAngle(enemyShadowYaw - b->angles[1]);
    zbDrawObjectShadowVolume(b->shadowModel);
  }
  if (b->extraDisplay) b->extraDisplay(b);
  if (!b->model || !b->work[0]) return;
  if (b->textures) kpSetTextureList(b->textures);
  // Drawing the body this way also works out the requested points, and the carried model is then
  // placed at the destination, so the order can't be swapped. A local pointer is passed because
  // the call takes its address.
  if (b->carriedModel && b->carriedRequest) {
    ZbPointRequest* list = b->carriedRequest;
    zbDrawMotionPoints(b->model, b->work[0], 0.0f, kDrawMode, &list);
    if (b->carriedTextures) kpSetTextureList(b->carriedTextures);
    enemyLibDrawCarried(b->carriedModel, b->carriedMotion, b->kind4Frames[0], b->carriedRequest->destination);
  } else {
    zbDrawMotionFrame(b->model, b->work[0], 0, kDrawMode);
  }
}

void enemyBodyDestroy(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  // A body destroyed while holding must give its slot back, or the player would have one fewer for
  // good.
  ReleaseSlot(b);
  for (ZbMotion*& w : b->work) {
    if (w) dvMemFree(w);
    w = nullptr;
  }
  if (b->groundProbe) collisionFreeSegment(b->groundProbe);
  for (CollisionSegment*& t : b->tumbleProbes) {
    if (t) collisionFreeSegment(t);
    t = nullptr;
  }
  b->groundProbe = nullptr;
  // The attack model may be the stand model itself; the comparison prevents freeing it twice.
  if (b->attackModel && b->attackModel != b->standModel) collisionFreeModel(b->attackModel);
  if (b->standModel) collisionFreeModel(b->standModel);
  if (b->handModel) collisionFreeModel(b->handModel);
  if (b->meshModel) collisionFreeMeshModel(b->meshModel);
  b->standModel = b->attackModel = b->handModel = nullptr;
  b->meshModel = nullptr;
  enemyFreeTaskId(task->id);
}

// ---- Steps.

void enemyBodyGroundStep(EnemyBody* b) {
  u32& flags = b->member.flags;
  b->prevPosition = b->member.position;
  // A holding body gets its position from the hold state, so committing nextPosition here would
  // tear it off the player.
  if (flags & (kBodyHolding | kBodyHidden)) return;
  flags &= ~kBodyAgainstWall;
  if (flags & kBodyTumbling) {
    enemyBodyTumbleStep(b);
    b->member.position = b->nextPosition;
    return;
  }
  // A body at rest skips the contact search altogether. The follow state raises kBodyAirborne from
  // time to time to force a new look at the floor.
  if ((flags & kBodyAirborne) || b->speed != 0.0f || b->verticalSpeed != 0.0f) {
    const EnemyHumanoidParams& p = P(b);
    bool first = true, floor = false;
    for (ContactRecord* c = b->groundContacts; c && !floor; c = c->next) {
      if (c->otherOwner == b->task.id || c->type != kContactSegment || !c->detail) continue;
      const auto* s = static_cast<const SegmentContact*>(c->detail);
      // The first contact pulls x and z back to where the segment struck, so the body can't pass
      // through. Later contacts only add wall pushes or a floor height.
      if (first) {
        b->nextPosition.x = s->point.x;
        b->nextPosition.z = s->point.z;
        first = false;
      }
      // Each wall moves the body out along its normal and the search goes on, since a floor may
      // follow in the list. With several walls the last normal is the one kept for side-stepping.
      if (enemyLibIsWallKind(c->code)) {
        b->wallNormal = s->normal;
        b->nextPosition.x += s->normal.x;
        b->nextPosition.y += s->normal.y;
        b->nextPosition.z += s->normal.z;
        flags |= kBodyAgainstWall;
        continue;
      }
      floor = true;
      // The old height is needed after nextPosition.y changes: the difference becomes the vertical
      // speed. A floor rising from 2.0 to 2.3 gives 0.3, which the states add to the next step, so
      // the aim follows the slope.
      const float oldY = b->member.position.y;
      b->nextPosition.y = s->point.y;
      const Vector3 v{b->nextPosition.x - b->member.position.x, b->nextPosition.y - oldY,
                      b->nextPosition.z - b->member.position.z};
      s32 a[3] = {b->angles[0], b->angles[1], b->angles[2]};
      enemyLibTurnToVector(a, &v, 0x8000);
      b->angles[0] = a[0];
      // A knocked body keeps the yaw its knock gives it while it slides.
      if (!(flags & kBodyKnocked)) b->angles[1] = a[1];
      b->angles[2] = a[2];
      flags &= ~kBodyAirborne;
      b->verticalSpeed = b->nextPosition.y - oldY;
      if (c->otherOwner == kTaskIdPlayer || IsEnemyId(c->otherOwner))
        flags |= kBodyOnCharacter;
      else
        flags &= ~kBodyOnCharacter;
    }
    // Wall contacts alone don't hold a body up. Gravity changes only the speed here; the height
    // changes when a state adds that speed to nextPosition.
    if (!floor) {
      Fall(p, &b->verticalSpeed);
      flags |= kBodyAirborne;
      b->angles[0] = 0;
    }
  }
  b->member.position = b->nextPosition;
}

void enemyBodyTumbleStep(EnemyBody* b) {
  const EnemyHumanoidParams& p = P(b);
  Point3 hit;
  Vector3 normal{0.0f, 1.0f, 0.0f};
  // The ground probe's contact carries the body's centre, and the three tumble points rest or fall
  // on their own below. Which of the four are supported decides how the tilt is found.
  const bool body = RestingContact(b, b->groundContacts, &hit, &normal);
  if (body) {
    b->nextPosition = hit;
    b->verticalSpeed = 0.0f;
  } else {
    Fall(p, &b->verticalSpeed);
    b->nextPosition.y += b->verticalSpeed;
  }
  bool rest[3];
  for (s32 i = 0; i < 3; ++i) {
    rest[i] = RestingContact(b, b->tumbleContacts[i], &hit, nullptr);
    if (rest[i]) {
      b->tumblePoints[i] = hit;
      b->tumbleSpeeds[i] = 0.0f;
    } else {
      Fall(p, &b->tumbleSpeeds[i]);
      b->tumblePoints[i].y += b->tumbleSpeeds[i];
    }
  }
  const Point3* t = b->tumblePoints;
  const Point3 mid{(t[0].x + t[1].x) * 0.5f, (t[0].y + t[1].y) * 0.5f, (t[0].z + t[1].z) * 0.5f};
  const Point3& c = b->nextPosition;
  const Vector3 feetLine{t[1].x - t[0].x, t[1].y - t[0].y, t[1].z - t[0].z};
  // With the centre unsupported it is put midway between the head point and the middle of the
  // feet. Feet at height 0 and head at 4 place it at 2, and the same line gives the pitch.
  if (!body) {
    b->nextPosition = {(t[2].x + mid.x) * 0.5f, (t[2].y + mid.y) * 0.5f, (t[2].z + mid.z) * 0.5f};
    const Vector3 along{t[2].x - mid.x, t[2].y - mid.y, t[2].z - mid.z};
    b->angles[0] = PitchOf(along, b->angles[0]);
    b->angles[2] = RollOf(feetLine, b->angles[0], b->angles[1]);
    return;
  }
  // Two resting feet fix both pitch and roll. If only one foot rests and the head doesn't, none of
  // these branches applies and the angles stay as they were.
  if (rest[0] && rest[1]) {
    const Vector3 up{c.x - mid.x, c.y - mid.y, c.z - mid.z};
    b->angles[0] = PitchOf(up, b->angles[0]);
    b->angles[2] = RollOf(feetLine, b->angles[0], b->angles[1]);
  } else if (rest[2]) {
    const Vector3 head{t[2].x - c.x, t[2].y - c.y, t[2].z - c.z};
    b->angles[0] = PitchOf(head, b->angles[0]);
    if (rest[0] || rest[1]) {
      // Foot 0 lies on the -x side in the default shape, so its level line reads as half a turn.
      // Taking off 0x8000 brings that to 0, and the cast keeps the result within a signed half
      // turn.
      const Point3& foot = t[rest[0] ? 0 : 1];
      const Vector3 off{foot.x - c.x, foot.y - c.y, foot.z - c.z};
      const s32 r = RollOf(off, b->angles[0], b->angles[1]);
      // The foot lies to one side: its roll is measured from that side.
      b->angles[2] = rest[0] ? r - 0x8000 : r;
      b->angles[2] = static_cast<s16>(b->angles[2]);
    }
  } else if (!rest[0] && !rest[1]) {
    // Turned into the body's yaw frame, the floor's normal gives the tilt.
    Matrix44 m;
    kpUnitMatrix(&m);
    kpRotateY(&m, -b->angles[1]);
    const Point3 n{normal.x, normal.y, normal.z};
    Point3 turned;
    kpCalcPoint(&m, &n, &turned);
    const Vector3 v{turned.x, turned.y, turned.z};
    enemyLibAngleFromVector(b->angles, &v);
  }
}

void enemyBodyPushApart(EnemyBody* b) {
  for (ContactRecord* c = b->modelContacts; c; c = c->next) {
    if (c->type != kContactModel || !IsEnemyId(c->otherOwner) || !c->detail) continue;
    const auto* d = static_cast<const ContactDetail*>(c->detail);
    const float dx = d->centre.x - d->otherCentre.x, dz = d->centre.z - d->otherCentre.z;
    // Bodies with the same centre have no direction to part in and would divide by zero, so they
    // are left to the next contact.
    if (dx == 0.0f && dz == 0.0f) continue;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Each body moves half of what is missing to 4 units, trusting the other to do the same: at
    // 3.0 apart each goes 0.5. Only the first usable enemy contact counts per frame.
    if (length < 4.0f) {
      const float move = (4.0f - length) * 0.5f;
      b->member.position.x += dx / length * move;
      b->member.position.z += dz / length * move;
      // nextPosition shifts as well, otherwise the next ground step would commit the old spot and
      // undo the push.
      b->nextPosition.x += dx / length * move;
      b->nextPosition.z += dz / length * move;
    }
    return;
  }
}

float enemyBodyMoveToTarget(EnemyBody* b) {
  const EnemyHumanoidParams& p = P(b);
  u32& flags = b->member.flags;
  const EnemyRecord* r = enemyBodyRecord(b);
  const float squadSpeed = r ? r->speed : 0.0f;
  flags &= ~kBodyInFormation;
  const Point3& goal = b->member.targetPoint;
  const float dx = goal.x - b->nextPosition.x, dz = goal.z - b->nextPosition.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  bool facePlayer = false;
  if (d < p.slowBehindLeader) {
    // arrivalDistance switches between two parameters, so the distance for staying arrived can
    // differ from the one for arriving. Speed is capped at the distance less 1: squad speed 0.8 at
    // distance 1.5 gives 0.5, and within 1 unit the body stops.
    if (d < b->arrivalDistance) {
      b->arrivalDistance = p.arrivedDistance;
      float s = squadSpeed;
      if (s > Clamp0(d - 1.0f)) s = Clamp0(d - 1.0f);
      b->speed = s;
      facePlayer = true;
    } else {
      b->arrivalDistance = p.arrivalDistance;
      // In the zone between arriving and slowing the body only brakes toward the squad's speed and
      // never speeds up.
      if (b->speed > squadSpeed) {
        b->speed -= p.deceleration;
        if (b->speed < squadSpeed) b->speed = squadSpeed;
        if (b->speed < 0.0f) b->speed = 0.0f;
      }
      facePlayer = b->speed == 0.0f;
    }
  } else if (!(flags & kBodyAirborne)) {
    float target = (r && (r->flags & kEnemyAlarm)) ? p.attackSpeed : p.topSpeed;
    float accel = p.acceleration;
    // The extra speed is granted only when the way left is longer than one frame's step at the
    // raised speed, which avoids running past the place.
    if (d - p.formationTolerance > target + p.catchUpSpeed) target += p.catchUpSpeed;
    // Retreat replaces the target worked out above, alarm and catch-up included.
    if (flags & kBodyRetreat) {
      target = 2.0f * p.topSpeed;
      accel = 4.0f * p.acceleration;
    }
    if (b->speed < target) {
      b->speed += accel;
      if (b->speed > target) b->speed = target;
    } else if (b->speed > target) {
      b->speed -= p.deceleration;
      if (b->speed < target) b->speed = target;
    }
  }
  if (d < p.formationTolerance) flags |= kBodyInFormation;

  // After hitting a wall the slide yaw is kept for 15 frames, during which steering is off;
  // steering at once would turn the body straight back into the wall.
  if (b->sideStepCountdown > 0) {
    --b->sideStepCountdown;
  } else if (flags & kBodyAgainstWall) {
    const float mx = b->member.position.x - b->sideStepPosition.x, mz = b->member.position.z - b->sideStepPosition.z;
    // Moving 2 units or less since the last side-step means that side led nowhere, so the other
    // one is tried.
    if (std::sqrt(mx * mx + mz * mz) <= 2.0f) b->sideToggle ^= 1;
    enemyLibSlideYaw(&b->wallNormal, b->angles, b->sideToggle ? 1 : 0);
    b->sideStepPosition = b->member.position;
    b->sideStepCountdown = 15;
  } else {
    s32 goalYaw = b->angles[1];
    const CharaRecord* pl = Player();
    if (facePlayer && pl) {
      const float px = pl->position.x - b->nextPosition.x, pz = pl->position.z - b->nextPosition.z;
      if (px != 0.0f || pz != 0.0f) goalYaw = YawOf(px, pz);
    } else if (!facePlayer && (dx != 0.0f || dz != 0.0f)) {
      goalYaw = YawOf(dx, dz);
    }
    // The rate grows by turnRateStep per frame up to maxTurn and is cut to what remains, so the
    // turn doesn't overshoot. With a step of 200 and 3000 to go from rest, the rates are 200, 400,
    // 600 and so on.
    const s32 remaining = std::abs(enemyLibAngleDiff(b->angles[1], goalYaw));
    // The turn rate is a magnitude, approached as a plain number (not as an angle that wraps).
    if (b->turnRate < remaining)
      b->turnRate = std::min(b->turnRate + p.turnRateStep, remaining);
    else
      b->turnRate = std::max(b->turnRate - p.turnRateStep, remaining);
    if (b->turnRate > p.maxTurn) b->turnRate = p.maxTurn;
    if (b->turnRate < 0) b->turnRate = 0;
    if (remaining < b->turnRate) b->turnRate = remaining;
    b->angles[1] = zbAngleApproach(b->angles[1], goalYaw, b->turnRate);
  }
  if (b->speed != 0.0f) {
    const Vector3 f = Facing(b->angles[1]);
    b->nextPosition.x += b->speed * f.x;
    b->nextPosition.z += b->speed * f.z;
  } else {
    b->prevYaw = b->angles[1];
  }
  // Added even when the body stands, so that falling and slopes work without forward speed.
  b->nextPosition.y += b->verticalSpeed;
  return d - b->speed;
}

void enemyBodyFaceTarget(EnemyBody* b) {
  const EnemyHumanoidParams& p = P(b);
  b->prevYaw = b->angles[1];
  const EnemyRecord* r = enemyBodyRecord(b);
  const CharaRecord* pl = Player();
  // An attacking or alarmed body turns toward the player in pitch and yaw; otherwise it takes its
  // squad's pitch and yaw. If neither the player nor a record is there, the angles stay.
  if (((b->member.flags & kBodyAttack) || (r && (r->flags & kEnemyAlarm))) && pl) {
    const Vector3 v{pl->position.x - b->member.position.x, pl->position.y - b->member.position.y,
                    pl->position.z - b->member.position.z};
    enemyLibTurnToVector(b->angles, &v, p.maxTurn);
  } else if (r) {
    b->angles[0] = zbAngleApproach(b->angles[0], r->angles[0], p.maxTurn);
    b->angles[1] = zbAngleApproach(b->angles[1], r->angles[1], p.maxTurn);
  }
}

void enemyBodyDiveAim(EnemyBody* b) {
  const EnemyHumanoidParams& p = P(b);
  // Guards the divisions below against a parameter of zero or less.
  const s32 frames = p.diveFrames > 0 ? p.diveFrames : 1;
  Point3 aim = b->aimPoint;
  s32 step;
  // A head-on dive scatters its aim by up to 20 units on each axis and sets the speed to get there
  // in time: 60 units in 30 frames is 2.0. It may turn only 10 degrees. The other dive covers a
  // fixed distance and may turn 60.
  if (RecordFlags(b) & kEnemyHeadOn) {
    aim.x += static_cast<float>(std::rand() % 41 - 20);
    aim.z += static_cast<float>(std::rand() % 41 - 20);
    const float dx = aim.x - b->member.position.x, dz = aim.z - b->member.position.z;
    b->speed = std::sqrt(dx * dx + dz * dz) / static_cast<float>(frames);
    step = 1820;
  } else {
    b->speed = p.diveDistance / static_cast<float>(frames);
    step = 10922;
  }
  const float dx = aim.x - b->member.position.x, dz = aim.z - b->member.position.z;
  if (dx != 0.0f || dz != 0.0f) b->angles[1] = zbAngleApproach(b->angles[1], YawOf(dx, dz), step);
  // Half the flight rises and half falls. With gravity 0.1 and 20 frames from a standstill the
  // start speed is 1.0, which reaches 0 after 10 frames and -1.0 after 20, unless maxFallSpeed
  // cuts it.
  b->diveVerticalSpeed = b->verticalSpeed + p.gravity * static_cast<float>(frames) * 0.5f;
  b->frameCounter = 0;
  SetMotion(b, 4);
  b->state = 5;
  PlayEventSound(b, kSoundDive);
}

void enemyBodyDiveStep(EnemyBody* b) {
  const EnemyHumanoidParams& p = P(b);
  // A wall ends the forward flight: the body is pushed off by three normals and then drops without
  // horizontal speed.
  if (b->member.flags & kBodyAgainstWall) {
    b->nextPosition.x += 3.0f * b->wallNormal.x;
    b->nextPosition.y += 3.0f * b->wallNormal.y;
    b->nextPosition.z += 3.0f * b->wallNormal.z;
    b->speed = 0.0f;
  }
  const Vector3 f = Facing(b->angles[1]);
  b->nextPosition.x += b->speed * f.x;
  b->nextPosition.z += b->speed * f.z;
  // The dive's vertical speed is separate because the ground step zeroes any rise in verticalSpeed
  // while the body is airborne.
  b->nextPosition.y += b->diveVerticalSpeed;
  b->diveVerticalSpeed -= p.gravity;
  if (b->diveVerticalSpeed < -p.maxFallSpeed) b->diveVerticalSpeed = -p.maxFallSpeed;
  ++b->frameCounter;
}

s32 enemyBodyNotePlayerTouch(EnemyBody* b) {
  if (!PlayerContact(b->modelContacts)) return 0;
  // The flag outlasts the contact, so the dive keeps trying to grab on later frames after one
  // touch.
  b->member.flags |= kBodyTouched;
  return 1;
}

s32 enemyBodyContactSide(const EnemyBody* b, const ContactDetail* d) {
  const Vector3 f = Facing(b->angles[1]);
  const float tx = d->otherCentre.x - b->member.position.x, ty = d->otherCentre.y - b->member.position.y,
              tz = d->otherCentre.z - b->member.position.z;
  // The result pairs the player's side with the player's own movement. For a body at the origin
  // facing +z, a player at z 3 who moved by -1 is in front and coming closer: 0. A player who
  // didn't move counts as going away, so 2 in front and 1 behind.
  const bool front = tx * f.x + ty * f.y + tz * f.z >= 0.0f;
  const float mx = d->otherCentre.x - d->otherPreviousCentre.x, my = d->otherCentre.y - d->otherPreviousCentre.y,
              mz = d->otherCentre.z - d->otherPreviousCentre.z;
  const bool away = tx * mx + ty * my + tz * mz >= 0.0f;
  if (front) return away ? 2 : 0;
  return away ? 1 : 3;
}

void enemyBodyKnockAway(EnemyBody* b, const ContactDetail* d) { Knock(b, d, false); }
void enemyBodyKnockFacing(EnemyBody* b, const ContactDetail* d) { Knock(b, d, true); }

void enemyBodyReactStrike(EnemyBody* b, const ContactDetail* d) {
  switch (enemyBodyContactSide(b, d)) {
    case 0: enemyBodyKnockAway(b, d); break;
    case 1: enemyBodyKnockFacing(b, d); break;
    case 2:
      // A player in front who isn't closing in can be grabbed, but only by a moving body; side 3
      // gets no reaction.
      if (b->speed != 0.0f) enemyBodyGrab(b);
      break;
    default: break;
  }
}

void enemyBodyReactTouch(EnemyBody* b, const ContactDetail* d) {
  const s32 side = enemyBodyContactSide(b, d);
  // A moving body tries to grab from any side but 3 and is not knocked, even if the grab fails.
  // Only a standing body is pushed over by a plain touch.
  if (b->speed != 0.0f) {
    if (side != 3) enemyBodyGrab(b);
    return;
  }
  if (side == 0)
    enemyBodyKnockAway(b, d);
  else if (side == 1)
    enemyBodyKnockFacing(b, d);
}

void enemyBodyCheckPlayerContact(EnemyBody* b) {
  if (KindOf(b) == 6) return;
  const CharaRecord* p = Player();
  if (!p) return;
  const s32 mode = p->modeNumber;
  // In these player modes contact is ignored altogether, so neither a knock nor a grab can start.
  if (mode == 6 || (mode >= 8 && mode <= 11)) return;
  const ContactDetail* d = PlayerContact(b->modelContacts);
  if (!d) return;
  // Contact with a dormant member marks the whole record before any reaction is chosen, so the
  // mark is set even if the body then does nothing.
  if (b->member.flags & kBodyDormant)
    if (EnemyRecord* r = enemyBodyRecord(b)) r->flags |= kEnemySkipStep;
  const u32 a = d->otherAttribute;
  const bool strike = a == 3 || (a >= 7 && a <= 11) || a == 14 || a > 16;
  if (strike)
    enemyBodyReactStrike(b, d);
  else
    enemyBodyReactTouch(b, d);
}

s32 enemyBodyGrab(EnemyBody* b) {
  CharaRecord* p = Player();
  // Nothing has been changed yet at this point, so callers can take 0 as a grab that left the body
  // as it was; the same goes when the three slots are taken.
  if (!p || p->modeNumber == 9 || !enemyLibCheckPlayerState()) return 0;
  for (s32 i = 0; i < 3; ++i) {
    if (p->holdSlots[i] != 0) continue;
    p->holdSlots[i] = 1;
    b->state = 16;
    SetMotion(b, 16);
    b->member.flags &= ~(kBodyAttack | kBodyTouched);
    b->member.flags |= kBodyHolding;
    // Slot, flag and state have to change together: the exec step releases a slot noted in any
    // state but 16, and the hold state gives up without a valid one.
    b->holdSlot = i;
    b->shakeOffCount = 10;
    // Noting the current mode keeps it from counting as a shake the first time the hold state
    // compares modes.
    b->playerPrevMode = p->modeNumber;
    b->angles[0] = 0;
    b->speed = 0.0f;
    b->verticalSpeed = 0.0f;
    b->holdTravel = 0.0f;
    // Not a move to be committed, since holding skips the ground step; it is the starting point
    // from which the hold state blends to the player's anchor.
    if (b->holdPoints) b->nextPosition = Place(b->member.position, b->angles[1], b->holdPoints[i == 0 ? 0 : 1]);
    return 1;
  }
  return 0;
}

void enemyBodyHoldSegment(EnemyBody* b) {
  if (!b->groundProbe) return;
  const Point3 top{b->member.position.x, b->member.position.y + 5.0f, b->member.position.z};
  const Point3 bottom{b->member.position.x, b->member.position.y - 1.0f, b->member.position.z};
  collisionEntrySegment(b->groundProbe, &top, &bottom, &b->groundContacts, b->task.id, kProbeMask);
}

s32 enemyBodyHoldProbe(EnemyBody* b) {
  const EnemyHumanoidParams& p = P(b);
  bool floor = false;
  for (ContactRecord* c = b->groundContacts; c; c = c->next) {
    if (c->otherOwner == b->task.id) continue;
    // These codes make the body let go at once, whatever else is in the list.
    if (c->code == 28 || c->code == 29) return 1;
    if (c->type != kContactSegment || !c->detail) continue;
    const auto* s = static_cast<const SegmentContact*>(c->detail);
    if (enemyLibIsWallKind(c->code)) {
      // A wall turns the carried body to face along the wall's normal; a normal without a
      // horizontal part gives no yaw and is skipped.
      if (s->normal.x != 0.0f || s->normal.z != 0.0f) b->angles[1] = YawOf(s->normal.x, s->normal.z);
      continue;
    }
    if (!floor && s->point.y < b->member.position.y) {
      floor = true;
      // The pitch comes from the gap down to the floor against the hold height. A gap of 13 at
      // height 13 is 45 degrees, so angles[0] becomes -8192. Only the first floor below the body
      // is used.
      const float height = b->holdHeights ? b->holdHeights[b->holdSlot == 0 ? 0 : 1] : 13.0f;
      b->angles[0] = -calcAngle2D(b->member.position.y - s->point.y, height);
    }
  }
  if (!floor) b->angles[0] = zbAngleApproach(b->angles[0], 0, p.turnRateStep);
  return 0;
}

// ---- States.

void enemyBodyStateStart(EnemyBody* b) {
  enemyBodyFaceTarget(b);
  // Setting the three positions alike keeps the first frames from seeing a jump as movement, which
  // would start the run motion.
  b->member.position = b->nextPosition = b->prevPosition = b->member.targetPoint;
  SetMotion(b, 8);
  b->frame = b->blendFrame = b->overlayFrame = 0.0f;
  b->angles[0] = b->angles[2] = 0;
  b->turnRate = 0;
  b->arrivalDistance = P(b).arrivalDistance;
  b->state = 1;
}

void enemyBodyStateIdle(EnemyBody* b) {
  if (b->member.flags & kBodyRetreat) {
    b->state = 3;
    SetMotion(b, 1);
  } else if (b->member.flags & kBodyDormant) {
    enemyBodyCheckPlayerContact(b);
  } else {
    b->state = 2;
    SetMotion(b, 9);
  }
}

void enemyBodyStateAlert(EnemyBody* b) {
  // Ended can be trusted here: the motion step ran after motion 9 was set and cleared the end mark
  // of the motion before.
  if (b->motionState != 9 || Ended(b)) {
    b->state = 3;
    SetMotion(b, 0);
  }
}

void enemyBodyStateFollow(EnemyBody* b) {
  u32& flags = b->member.flags;
  enemyBodyMoveToTarget(b);
  // After 31 still frames the body is marked airborne so that the ground probe is entered again.
  // If the floor is there the flag goes off on contact, and if it has gone the body falls.
  if (b->speed == 0.0f && b->verticalSpeed == 0.0f && !(flags & kBodyAirborne)) {
    if (++b->standCounter > 30) {
      flags |= kBodyAirborne;
      b->standCounter = 0;
    }
  } else {
    b->standCounter = 0;
  }
  if (flags & kBodyAttack) {
    flags &= ~kBodyNear;
    b->state = 4;
    return;
  }
  enemyBodyCheckPlayerContact(b);
  // The contact check may have knocked the body or started a hold, and that new state must not be
  // treated as following.
  if (b->state != 3) return;
  if (b->playerDistance < kNearOn)
    flags |= kBodyNear;
  else if (b->playerDistance >= kNearOff)
    flags &= ~kBodyNear;
}

void enemyBodyStateDiveStart(EnemyBody* b) { enemyBodyDiveAim(b); }

void enemyBodyStateDive(EnemyBody* b) {
  u32& flags = b->member.flags;
  enemyBodyDiveStep(b);
  enemyBodyNotePlayerTouch(b);
  if ((flags & kBodyTouched) && enemyBodyGrab(b)) return;
  // The dive lands on its way down: at take-off the body still stands on the floor.
  if (!(flags & kBodyAirborne) && b->frameCounter > 1) {
    // kBodyTumbling hands the position to the tumble step and swaps the standing model for the
    // mesh. Speeds are cleared so the body rests where it landed.
    flags |= kBodyTumbling;
    b->state = 6;
    b->angles[0] = 0;
    SetMotion(b, 5);
    b->speed = 0.0f;
    b->verticalSpeed = 0.0f;
    b->nextPosition = b->member.position;
    // The tumble points start where the body lies.
    if (b->tumbleShape)
      for (s32 i = 0; i < 3; ++i) b->tumblePoints[i] = Place(b->member.position, b->angles[1], b->tumbleShape[i]);
    PlayEventSound(b, kSoundLand);
  }
}

void enemyBodyStateDown(EnemyBody* b) {
  b->nextPosition.y += b->verticalSpeed;
  // The body stays down until kBodyReturning is set from elsewhere.
  if (b->member.flags & kBodyReturning) {
    b->state = 7;
    SetMotion(b, 7);
  }
}

void enemyBodyStateGetUp(EnemyBody* b) {
  u32& flags = b->member.flags;
  b->nextPosition.y += b->verticalSpeed;
  // With the player touching the mesh the body goes back to lying and tries again next frame. A
  // retreating body gets up regardless.
  if (!(flags & kBodyRetreat) && PlayerTouches(b->meshContacts)) {
    flags |= kBodyTumbling;
    SetMotion(b, 6);
    return;
  }
  if (b->motionState != 7) SetMotion(b, 7);
  // Knocked replaces tumbling so that the ground step works normally again while the mesh, not the
  // standing model, stays entered until the body is up.
  flags &= ~kBodyTumbling;
  flags |= kBodyKnocked;
  // Motion 7 may have been set a few lines above, with the end mark still that of the lying
  // motion. prevMotionState becomes 7 only in the motion step, so this makes sure the mark belongs
  // to getting up.
  if (Ended(b) && b->prevMotionState == 7) {
    b->state = 8;
    SetMotion(b, 1);
    flags &= ~kBodyKnocked;
    b->frameCounter = 0;
  }
}

void enemyBodyStateReturn(EnemyBody* b) {
  const EnemyHumanoidParams& p = P(b);
  enemyBodyMoveToTarget(b);
  const float dx = b->member.targetPoint.x - b->nextPosition.x, dz = b->member.targetPoint.z - b->nextPosition.z;
  // The frame limit frees a body that can't reach its place: after 300 frames it goes back to
  // following from where it is.
  if (std::sqrt(dx * dx + dz * dz) < p.slowBehindLeader || ++b->frameCounter >= kReturnFrames) {
    b->member.flags &= ~(kBodyAttack | kBodyReturning);
    b->state = 3;
  }
}

void enemyBodyStateLook(EnemyBody* b) {
  // The body coasts to a stop along its yaw before standing; motion 2 turns to motion 3 when the
  // speed reaches 0.
  if (b->speed != 0.0f) {
    const Vector3 f = Facing(b->angles[1]);
    b->nextPosition.x += b->speed * f.x;
    b->nextPosition.z += b->speed * f.z;
    b->speed -= P(b).deceleration;
    if (b->speed < 0.0f) b->speed = 0.0f;
  }
  if ((RecordFlags(b) & kEnemyPausing) && !(b->member.flags & kBodyRetreat)) {
    enemyBodyCheckPlayerContact(b);
  } else {
    b->state = 3;
    SetMotion(b, 0);
  }
}

void enemyBodyStateKnock(EnemyBody* b) { KnockMove(b, true, 12); }
void enemyBodyStateRecover(EnemyBody* b) { RecoverEnd(b, 12); }
void enemyBodyStateKnockAway(EnemyBody* b) { KnockMove(b, false, 15); }
void enemyBodyStateRecoverAway(EnemyBody* b) { RecoverEnd(b, 15); }

void enemyBodyStateHold(EnemyBody* b) {
  u32& flags = b->member.flags;
  CharaRecord* p = Player();
  const s32 slot = b->holdSlot;
  if (slot < 0 || slot > 2) {
    flags &= ~kBodyHolding;
    b->state = 12;
    SetMotion(b, 12);
    return;
  }
  const Point3 anchor = p ? p->holdAnchors[slot] : b->member.position;
  const Point3 old = b->member.position;
  if (b->motionState == 16) {
    // States run before motions, so the first hold frame usually reads 0.6, the weight left after
    // the pose used 0.8: 60 percent hold point, 40 percent anchor. Then come about 0.4, 0.2 and 0,
    // and the body sits on the anchor.
    const float w = b->blendMotion ? b->blendWeight : 0.0f;
    b->member.position = {w * b->nextPosition.x + (1.0f - w) * anchor.x, w * b->nextPosition.y + (1.0f - w) * anchor.y,
                          w * b->nextPosition.z + (1.0f - w) * anchor.z};
  } else {
    b->member.position = anchor;
  }
  const Vector3 moved{b->member.position.x - old.x, b->member.position.y - old.y, b->member.position.z - old.z};
  // Path length, not distance from the start, so a player running in circles also uses up the 200
  // units.
  b->holdTravel += std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
  if (moved.x != 0.0f || moved.z != 0.0f)
    b->angles[1] = zbAngleApproach(b->angles[1], YawOf(moved.x, moved.z), kKnockTurn);
  const s32 mode = p ? p->modeNumber : 9;
  // Counts each change into mode 2, not the frames spent in it. Ten of them bring the count to 0
  // and shake the body off.
  if (mode != b->playerPrevMode && mode == 2) --b->shakeOffCount;
  b->playerPrevMode = mode;
  const bool keep = p && b->holdTravel <= kHoldTravelLimit && mode != 9 && enemyLibCheckPlayerState() &&
                    !(flags & kBodyRetreat) && b->shakeOffCount > 0;
  // The probe runs only if the other conditions still hold, as it also changes yaw and pitch; a
  // result of 1 ends the hold.
  if (keep && !enemyBodyHoldProbe(b)) return;
  // Let go.
  const s32 point = slot == 0 ? 0 : 1;
  // The half turn applies only to placing the throw-off point and is taken off again below. In the
  // end slot 0 leaves with its yaw changed by the offset, the other slots with theirs unchanged.
  const s32 turn = b->angles[1] + 0x8000 + (slot == 0 ? b->throwOffYawOffset : 0);
  b->nextPosition = b->throwOffPoints ? Place(anchor, turn, b->throwOffPoints[point]) : anchor;
  b->angles[1] = turn - 0x8000;
  b->state = slot == 0 ? 18 : 17;
  ReleaseSlot(b);
  flags &= ~(kBodyHolding | kBodyAttack | kBodyTouched);
  flags |= kBodyKnocked;
  // A vertical speed other than 0 makes the collision step enter the ground probe and the next
  // ground step look for a floor, though the body has no forward speed.
  b->verticalSpeed = 0.1f;
  b->knockYaw = b->angles[1];
}

void enemyBodyStateThrownBack(EnemyBody* b) { ThrownStep(b, 18, 12); }
void enemyBodyStateThrownSide(EnemyBody* b) { ThrownStep(b, 19, 15); }

// ---- Motions.

void enemyBodyMotionStand(EnemyBody* b) {
  ZbMotion* m = Word(b, kMotionStand);
  if (!m) m = Word(b, kMotionIdle);
  Begin(b, true);
  Loop(b, m);
  NearOverlay(b);
  if (MovedXZ(b)) SetMotion(b, 1);
}

void enemyBodyMotionRun(EnemyBody* b) {
  ZbMotion* run = Word(b, kMotionRun);
  ZbMotion* walk = Word(b, kMotionWalk);
  Begin(b, false);
  // Full run is reached from a speed of about 1.39, and the blend moves at most 0.1 per frame. A
  // settled speed of 1.0 gives 0.72: the motion plays at 0.916 frames per step with 0.28 of walk
  // mixed in.
  float target = b->speed * 0.72f;
  if (target > 1.0f) target = 1.0f;
  if (target > b->runBlend + 0.1f)
    b->runBlend += 0.1f;
  else if (target < b->runBlend - 0.1f)
    b->runBlend -= 0.1f;
  else
    b->runBlend = target;
  Loop(b, run ? run : walk, 0.7f + 0.3f * b->runBlend);
  if (run && walk) {
    // The walk is the blend partner: weight 1 is all walk.
    b->blendMotion = walk;
    // The walk runs on the same frame number as the run to keep the two in step; when the walk is
    // shorter it falls back to frame 0.
    b->blendFrame = b->frame < walk->frameCount ? b->frame : 0.0f;
    b->blendWeight = 1.0f - b->runBlend;
  }
  NearOverlay(b);
  if (b->speed == 0.0f) SetMotion(b, 0);
}

void enemyBodyMotionTurnLook(EnemyBody* b) {
  Begin(b, false);
  Loop(b, Word(b, kMotionTurnLook));
  if (b->speed == 0.0f) SetMotion(b, 3);
}

void enemyBodyMotionLookStanding(EnemyBody* b) {
  Begin(b, true);
  Loop(b, Word(b, kMotionLookStanding));
  b->speed = 0.0f;
}

void enemyBodyMotionDive(EnemyBody* b) {
  ZbMotion* m = Word(b, kMotionDive);
  Begin(b, false);
  b->motion = m;
  if (m) {
    // Stretches the motion over the planned flight: 40 motion frames for a 20-frame dive advance
    // by 2.0 each time.
    const s32 frames = P(b).diveFrames > 0 ? P(b).diveFrames : 1;
    zbStepMotionFrame(m, &b->frame, static_cast<float>(m->frameCount) / static_cast<float>(frames), 1);
  }
}

void enemyBodyMotionLanding(EnemyBody* b) {
  Begin(b, false);
  if (Once(b, Word(b, kMotionLanding))) SetMotion(b, 6);
}

void enemyBodyMotionLying(EnemyBody* b) {
  Begin(b, false);
  Loop(b, Word(b, kMotionLying));
}

void enemyBodyMotionGetUp(EnemyBody* b) {
  Begin(b, false);
  Once(b, Word(b, kMotionGetUp));
}

void enemyBodyMotionIdle(EnemyBody* b) {
  Begin(b, false);
  Loop(b, Word(b, kMotionIdle));
  ZbMotion* fidget = Word(b, kMotionFidget);
  // A running fidget plays through once and is then dropped. Only without one is a new start
  // drawn, at a chance of 1 in 100 per frame.
  if (b->overlayMotion) {
    if (zbStepMotionFrame(b->overlayMotion, &b->overlayFrame, 1.0f, 1)) b->overlayMotion = nullptr;
  } else if (fidget && std::rand() % 100 == 0) {
    b->overlayMotion = fidget;
    b->overlayFrame = 0.0f;
  }
}

void enemyBodyMotionAlert(EnemyBody* b) {
  Begin(b, false);
  Once(b, Word(b, kMotionAlert));
}

void enemyBodyMotionKnockedLight(EnemyBody* b) {
  Begin(b, false);
  if (Once(b, Word(b, kMotionKnockedLight))) SetMotion(b, 12);
}
void enemyBodyMotionKnockedHeavy(EnemyBody* b) {
  Begin(b, false);
  if (Once(b, Word(b, kMotionKnockedHeavy))) SetMotion(b, 12);
}
void enemyBodyMotionRecover(EnemyBody* b) {
  Begin(b, false);
  if (Once(b, Word(b, kMotionRecover))) SetMotion(b, 0);
}
void enemyBodyMotionKnockedBehindLight(EnemyBody* b) {
  Begin(b, false);
  if (Once(b, Word(b, kMotionKnockedBehindLight))) SetMotion(b, 15);
}
void enemyBodyMotionKnockedBehindHeavy(EnemyBody* b) {
  Begin(b, false);
  if (Once(b, Word(b, kMotionKnockedBehindHeavy))) SetMotion(b, 15);
}
void enemyBodyMotionRecoverBehind(EnemyBody* b) {
  Begin(b, false);
  if (Once(b, Word(b, kMotionRecoverBehind))) SetMotion(b, 0);
}

void enemyBodyMotionGrab(EnemyBody* b) {
  ZbMotion* m = Word(b, kMotionHoldFirst);
  if (!m) m = Word(b, kMotionHoldSecond);
  Begin(b, true);
  Loop(b, m);
  // Motion 17 takes over once the snapshot has faded; the hold state watches the same number and
  // then stops blending its position. Without work motions there is no snapshot, so the change
  // comes at once.
  if (!b->blendMotion || b->blendWeight <= 0.0f) SetMotion(b, 17);
}

void enemyBodyMotionHold(EnemyBody* b) {
  ZbMotion* m = Word(b, kMotionHoldSecond);
  if (!m) m = Word(b, kMotionHoldFirst);
  Begin(b, false);
  Loop(b, m);
}

void enemyBodyMotionThrown(EnemyBody* b) {
  ZbMotion* m = Word(b, kMotionKnockedHeavy);
  // Skips the opening of the knocked motion, if it is long enough. This must come before Begin,
  // which changes motionStarted from 0.
  if (b->motionStarted == 0 && m && m->frameCount > 11) b->frame = 11.0f;
  Begin(b, false);
  if (Once(b, m)) SetMotion(b, 12);
}

void enemyBodyMotionThrownBehind(EnemyBody* b) {
  Begin(b, false);
  if (Once(b, Word(b, kMotionKnockedBehindLight))) SetMotion(b, 15);
}

void enemyBodyMotionStep(EnemyBody* b) {
  if (b->member.flags & (kBodyInactive | kBodyHidden)) return;
  // The one place where a new motion takes effect. The reset has to come before the motion
  // function, which relies on motionStarted being 0 on its first run.
  if (b->motionState != b->prevMotionState) {
    b->motionStarted = 0;
    b->frame = b->blendFrame = b->overlayFrame = 0.0f;
    b->blendMotion = b->overlayMotion = nullptr;
    b->blendWeight = 0.0f;
    b->prevMotionState = b->motionState;
  }
  const s32 n = b->motionState;
  if (b->motionTable && n >= 0 && n < b->motionCount && b->motionTable[n]) b->motionTable[n](b);
  // Culled bodies skip only the pose. Their motion function has already run, because states wait
  // for motions to end or switch; kind 9 is posed even when culled.
  if ((b->member.flags & kBodyCulled) && KindOf(b) != 9) return;
  // A motion switched by its function starts on the next frame; this frame keeps what was set.
  ZbMotion* work = b->work[0];
  if (!work || !b->model || !b->motion) return;
  if (b->blendMotion) {
    zbMotionWorkBlend(b->model, work, 0, b->motion, b->blendMotion, b->frame, b->blendFrame, b->blendWeight);
    StepBlend(b);
  } else {
    zbMotionWorkCopyFrame(b->model, work, 0, b->motion, static_cast<s32>(b->frame));
  }
  // The overlay goes onto the finished base pose, so source and target are both the work motion.
  if (b->overlayMotion) zbMotionWorkOverlay(b->model, work, 0, work, 0.0f, b->overlayMotion, b->overlayFrame);
}

float enemyBodyLeanWeight(s32 pitch) {
  // The mask turns negative pitches into the upper half of the range: -1 becomes 65535.
  const s32 p = pitch & 0xFFFF;
  if (p == 0) return 0.0f;
  // Falls from nearly 6 just above zero pitch to 0 at an eighth of a turn; 4096 gives 3.0.
  if (p <= 8191) return static_cast<float>(8192 - p) * 6.0f / 8192.0f;
  if (p <= 0x8000) return 0.0f;
  if (p <= 60985) return 10.0f;
  // From 10 at 60985, a pitch of -4551, down to about 6 just below zero pitch; -2275 gives about
  // 8. The values on both sides of zero thus meet near 6, while a pitch of exactly 0 has no lean.
  const float w = 10.0f - static_cast<float>(p - 60985) * 4.0f * 0.00021973193f;
  return w < 6.0f ? 6.0f : w;
}

void enemyBodyLean(EnemyBody* b) {
  ZbMotion* lean = Word(b, kMotionLean);
  if (!lean || !b->work[0] || !b->model || b->angles[0] == 0) return;
  const float w = enemyBodyLeanWeight(b->angles[0]);
  if (w <= 0.0f) return;
  // The weight picks the lean motion's frame: 0 upright, higher frames lean further.
  float frame = w;
  // A short lean motion is held at its last frame, and the fraction is cut: 6.9 uses frame 6.
  if (frame > static_cast<float>(lean->frameCount - 1)) frame = static_cast<float>(lean->frameCount - 1);
  zbMotionWorkAdd(b->model, b->work[0], 0, b->work[0], 0.0f, lean, std::floor(frame));
}

void enemyBodyCollision(EnemyBody* b) {
  const u32 flags = b->member.flags;
  const TaskId id = b->task.id;
  ZbMotion* pose = b->work[0];
  if (flags & (kBodyHolding | kBodyHidden)) {
    // Lists must be cleared whenever a shape isn't entered, or the next exec would react to old
    // contacts.
    b->modelContacts = b->meshContacts = b->groundContacts = nullptr;
    for (ContactRecord*& c : b->tumbleContacts) c = nullptr;
    return;
  }
  // Only the mesh is entered here. With no model contacts the body can't be knocked again, grab
  // the player or be pushed apart while it is down.
  if (flags & (kBodyKnocked | kBodyTumbling)) {
    b->modelContacts = nullptr;
    if (b->meshModel)
      collisionEntryMeshModel(b->meshModel, pose, 0.0f, &b->meshContacts, id, nullptr);
    else
      b->meshContacts = nullptr;
  } else {
    b->meshContacts = nullptr;
    // Three ranges by player distance: below 50 the models are entered for contacts, from 50 to 70
    // they are only updated, and beyond that they are left alone. At 60, for example, the body
    // gives no model contacts.
    if (b->playerDistance < kRegisterRange) {
      CollisionModel* active = (flags & kBodyAttack) ? b->attackModel : b->standModel;
      CollisionModel* other = (flags & kBodyAttack) ? b->standModel : b->attackModel;
      // Clears the fall speeds during the attack so that the points start at rest when the landing
      // begins to tumble.
      if (flags & kBodyAttack)
        for (float& s : b->tumbleSpeeds) s = 0.0f;
      if (active) collisionEntryModel(active, pose, 0.0f, &b->modelContacts, id, nullptr);
      if (other && other != active) collisionUpdateModel(other, pose, 0.0f, nullptr);
      if (b->handModel) {
        Point3 at{0.0f, 0.0f, 0.0f};
        bool placed = false;
        if (b->handRequest && pose && b->model) {
          ZbPointRequest* list = b->handRequest;
          zbCalcMotionPoints(b->model, pose, 0.0f, &list);
          if (b->handRequest->destination) {
            at = b->handRequest->destination[0];
            placed = true;
          }
        }
        kpPushMatrix(nullptr);
        if (placed) {
          // The computed hand point replaces the body's matrix rather than adding to it, and the
          // model then goes without a pose. The push and pop keep the body's matrix for whoever
          // called.
          kpUnitMatrix(nullptr);
          kpTranslate(nullptr, at.x, at.y, at.z);
        }
        // The hand can make contacts only near the player; otherwise its position is just kept up
        // to date.
        if (flags & kBodyNear)
          collisionEntryModel(b->handModel, placed ? nullptr : pose, 0.0f, &b->modelContacts, id, nullptr);
        else
          collisionUpdateModel(b->handModel, placed ? nullptr : pose, 0.0f, nullptr);
        kpPopMatrix(1);
      }
    } else if (b->playerDistance < kUpdateRange) {
      b->modelContacts = nullptr;
      if (b->standModel) collisionUpdateModel(b->standModel, pose, 0.0f, nullptr);
      if (b->attackModel && b->attackModel != b->standModel) collisionUpdateModel(b->attackModel, pose, 0.0f, nullptr);
    } else {
      b->modelContacts = nullptr;
    }
  }
  // Ground probes, in world space.
  const Point3& at = b->member.position;
  if (flags & kBodyTumbling) {
    const Point3 top{at.x, at.y + 2.0f, at.z}, bottom{at.x, at.y - 1.0f, at.z};
    if (b->groundProbe) collisionEntrySegment(b->groundProbe, &top, &bottom, &b->groundContacts, id, kProbeMask);
    for (s32 i = 0; i < 3; ++i) {
      const Point3& t = b->tumblePoints[i];
      const Point3 tt{t.x, t.y + 2.0f, t.z}, tb{t.x, t.y - 1.0f, t.z};
      if (b->tumbleProbes[i])
        collisionEntrySegment(b->tumbleProbes[i], &tt, &tb, &b->tumbleContacts[i], id, kProbeMask);
    }
  } else if ((flags & kBodyAirborne) || b->speed != 0.0f || b->verticalSpeed != 0.0f) {
    // Runs from above the present position to the planned one, so a floor or wall crossed on the
    // way is found before the move is committed. It reaches 1 unit lower to keep touching the
    // floor, except in an attack, which lets a dive leave it.
    const Point3 top{at.x, at.y + 3.0f, at.z};
    const Point3 bottom{b->nextPosition.x, b->nextPosition.y - ((flags & kBodyAttack) ? 0.0f : 1.0f),
                        b->nextPosition.z};
    if (b->groundProbe) collisionEntrySegment(b->groundProbe, &top, &bottom, &b->groundContacts, id, kProbeMask);
    for (ContactRecord*& c : b->tumbleContacts) c = nullptr;
  } else {
    // A body at rest enters no ground probe and keeps its height without one.
    b->groundContacts = nullptr;
    for (ContactRecord*& c : b->tumbleContacts) c = nullptr;
  }
}

// Indexed by the state number. The numbers are written out as plain values in the functions above,
// so entries can't be moved; 10 and 11 share one function, as do 13 and 14, and differ by motion
// and speed.
const EnemyBodyFn enemyBodyDefaultStates[kEnemyBodyStates] = {
    enemyBodyStateStart,     enemyBodyStateIdle,       enemyBodyStateAlert,      enemyBodyStateFollow,
    enemyBodyStateDiveStart, enemyBodyStateDive,       enemyBodyStateDown,       enemyBodyStateGetUp,
    enemyBodyStateReturn,    enemyBodyStateLook,       enemyBodyStateKnock,      enemyBodyStateKnock,
    enemyBodyStateRecover,   enemyBodyStateKnockAway,  enemyBodyStateKnockAway,  enemyBodyStateRecoverAway,
    enemyBodyStateHold,      enemyBodyStateThrownBack, enemyBodyStateThrownSide,
};

// Indexed by the motion number, a separate count from the states: they agree from 10 to 16 but
// part after that, as motion 17 is the settled hold while state 17 is already a throw.
const EnemyBodyFn enemyBodyDefaultMotions[kEnemyBodyMotions] = {
    enemyBodyMotionStand,
    enemyBodyMotionRun,
    enemyBodyMotionTurnLook,
    enemyBodyMotionLookStanding,
    enemyBodyMotionDive,
    enemyBodyMotionLanding,
    enemyBodyMotionLying,
    enemyBodyMotionGetUp,
    enemyBodyMotionIdle,
    enemyBodyMotionAlert,
    enemyBodyMotionKnockedLight,
    enemyBodyMotionKnockedHeavy,
    enemyBodyMotionRecover,
    enemyBodyMotionKnockedBehindLight,
    enemyBodyMotionKnockedBehindHeavy,
    enemyBodyMotionRecoverBehind,
    enemyBodyMotionGrab,
    enemyBodyMotionHold,
    enemyBodyMotionThrown,
    enemyBodyMotionThrownBehind,
};

namespace {

// A body just made as member i of the record's formation: linked at *link (which moves on to its next
// word), given the brain and its index, placed at formation offset i through the current matrix and turned
// as the record.
void JoinFormation(EnemyBody* b, EnemyRecord* r, TaskRecord* brain, s32 i, EnemyMember*** link) {
  b->brain = brain;
  b->member.next = nullptr;
  **link = &b->member;
  *link = &b->member.next;
  // The index is also the body's place in the offsets, which must hold at least as many points as
  // there are members.
  b->memberIndex = i;
  Point3 p;
  kpCalcPoint(nullptr, &r->memberOffsets[i], &p);
  b->member.position = b->nextPosition = b->member.targetPoint = p;
  for (s32 a = 0; a < 3; ++a) b->angles[a] = r->angles[a];
}

}  // namespace

void enemySquadPlace(EnemyRecord* r, const Point3* offsets, TaskRecord* brain, bool fullTurn,
                     const std::function<EnemyBody*(EnemyRecord*)>& makeBody) {
  r->memberOffsets = offsets;
  // Emptied before the early return, so a record without offsets ends up with no members and no
  // stale list.
  r->members = nullptr;
  if (!offsets) return;
  ScopedMatrix level(true);
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  // The formation is laid out half a turn from the record's yaw, while each body is given the yaw
  // itself. The sum is done unsigned, where overflow is defined.
  const s32 yaw = static_cast<s32>(static_cast<u32>(r->angles[1]) + 0x8000u);
  if (fullTurn) {
    // The last call acts first on an offset: pitch, then yaw, then roll. Changing the order would
    // change the formation's shape in space.
    kpRotateZ(nullptr, r->angles[2]);
    kpRotateY(nullptr, yaw);
    kpRotateX(nullptr, r->angles[0]);
  } else {
    kpRotateY(nullptr, yaw);
  }
  EnemyMember** link = &r->members;
  for (s32 i = 0; i < r->memberCount; ++i) {
    EnemyBody* b = makeBody(r);
    // Stops at the first failure. The list is still properly ended, since each body was linked
    // with a null next, but it may be shorter than memberCount, so it must be walked by its links.
    if (!b) break;
    JoinFormation(b, r, brain, i, &link);
  }
}
