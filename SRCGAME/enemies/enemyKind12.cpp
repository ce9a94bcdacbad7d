/*
 * Runs a vehicle enemy from a shared data table, with a ground probe, path codes and a table of
 * motion states. enemyRelocateKind12 fills g_tables, and enemyKind12Init copies its models and
 * textures into each body, so relocation has to come first. Each exec call tilts the body from the
 * probe's contacts, lets the path code request a motion state, steps the motion, then enters the
 * collision shapes and the next probe under the body's matrix. A contact met while following the
 * ground writes passedValue 12, 13 or 18, which the path code turns into a stop. Display draws the
 * body, trail and effect, or hides the vehicle.
 */
#include "SRCGAME/enemies/enemyKind12.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "SRCGAME/enemies/enemyVehicleBody.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

const VehicleParams kKind12Params{0.0617284f, 0.154321f, 0.4f, 300.0f, 700.0f, 10.0f, 0xAAA, 1.3333334f, 0x40};
const SphereRecord kKind12FadeSphere{{0.0f, 4.7382f, 1.1f}, 12.0f};
// A point in the body's own frame. In states 2 to 7 the probe goes down here, 14 units along the
// body's z axis, instead of at the record's position.
const Point3 kKind12StopProbePoint{0.0f, 0.0f, 14.0f};
// The two edge points of the trail, given relative to the node kKind12TrailNode.
const Point3 kKind12TrailPoints[2] = {{0.0f, 5.64f, -0.61f}, {0.0f, 4.04f, -0.61f}};

namespace {

constexpr s32 kKind = 12;
constexpr s32 kStopSound = enemySoundId(kKind, 0);  // 0xc0000
constexpr s32 kTurnSound = enemySoundId(kKind, 2);  // 0xc0002
constexpr s32 kEngineSounds[3] = {enemySoundId(kKind, 3), enemySoundId(kKind, 4), enemySoundId(kKind, 5)};
constexpr s32 kSoundCategory = 5;
constexpr s32 kSegmentKind = 3;
constexpr s32 kCodes = 19;
// Roll step in 16-bit angle units: 546 / 65536 of a circle is about 3 degrees.
constexpr s32 kRollStep = 546;

// Ours: a white-to-clear untextured-looking ribbon (the texture list is the kind's own).
const TrailParams kTrailDefault{nullptr,
                                0,
                                {1.0f, 1.0f, 1.0f, 0.8f, 1.0f, 1.0f, 1.0f, 0.8f},
                                {1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f},
                                {0.0f, 0.0f, 0.0f, 1.0f},
                                {1.0f, 0.0f, 1.0f, 1.0f},
                                0,
                                0,
                                0};

// One set for all vehicles of the kind. The pointers are null until relocation fills them, which
// is why users test them first.
EnemyKind12Tables g_tables = [] {
  EnemyKind12Tables t{};
  t.trail = kTrailDefault;
  return t;
}();

// The trail's request: its destination is copied into the body that asked.
Point3 g_trailOut[2];
// The entry with node -1 and no points closes the list.
ZbPointRequest g_trailRequest[2] = {{kKind12TrailNode, 2, kKind12TrailPoints, g_trailOut}, {-1, 0, nullptr, nullptr}};

// The cast relies on the body starting with its task record.
EnemyKind12Body* BodyOf(TaskRecord* t) { return reinterpret_cast<EnemyKind12Body*>(t); }
EnemyKind12Body* BodyOf(EnemyPathBrain* b) { return reinterpret_cast<EnemyKind12Body*>(b->body); }
EnemyRecord* RecordOf(const EnemyKind12Body* b) { return b->brain ? b->brain->record : nullptr; }
// Falls back to the kind's own parameters, so callers get a valid reference even without a brain.
const VehicleParams& P(const EnemyKind12Body* b) {
  return b->brain && b->brain->params ? *b->brain->params : kKind12Params;
}

// Falling counts as moving, so a vehicle with no forward speed still has its ground followed.
bool Moving(const EnemyRecord* r) { return r->speed != 0.0f || r->fallSpeed != 0.0f; }
bool InStates(s32 s, s32 first, s32 last) { return s >= first && s <= last; }
void Request(EnemyKind12Body* b, s32 state) { enemyVehicleRequest(b, state); }
// The hook stays set after the call; path code 16 clears it once the speed is 0.
void Coasting(EnemyKind12Body* b) { b->brain->haltHook = enemyKind12Coast; }
void Brake(EnemyKind12Body* b) { enemyVehicleBrake(b->brain, P(b).braking); }

// Stop and engine sounds share slot 0: a stop sound replaces a running engine sound, and
// EngineSound waits for the slot to be empty.
void Play(EnemyKind12Body* b, s32 id) {
  enemySoundDrop(b->sound[0]);
  b->sound[0] = enemyPlaySoundAt(&b->task, &RecordOf(b)->position, id);
}

// Once model is no longer model[0], enemyKind12Exec stops calculating new trail points for this
// body.
void Swap(EnemyKind12Body* b) {
  if (g_tables.model[2]) b->model = g_tables.model[2];
  b->textures = g_tables.textures[1];
}

// An index outside the table gives null, the same as a motion that was not loaded.
ZbMotion* Motion(s32 n) { return n >= 0 && n < kKind12Motions ? g_tables.motion[n] : nullptr; }
void Set(EnemyKind12Body* b, s32 n) { enemyVehicleSetMotion(b, Motion(n)); }
bool Clamped(EnemyKind12Body* b) { return enemyVehicleClamped(b); }
void Looping(EnemyKind12Body* b) {
  if (b->motion) zbStepMotionFrame(b->motion, &b->frame, 1.0f, 0);
}
void OverlayStep(EnemyKind12Body* b) { enemyVehicleOverlayStep(b, 1.0f); }

using StateFrame = VehicleStateFrame;
// Call it after the frame's step, since b->frame is taken as the frame after it.
bool At(const EnemyKind12Body* b, StateFrame f, s32 k) { return enemyVehicleReached(f.before, b->frame, k); }

// ---- Motion states.

void State0Start(EnemyKind12Body* b, StateFrame f) {
  EnemyRecord* r = RecordOf(b);
  if (f.entry) {
    Set(b, 8);
    b->overlayMotion = Motion(9);
    const s32 n = b->overlayMotion ? b->overlayMotion->frameCount : 0;
    // A random start frame from 0 to n - 1; the n > 0 test avoids a modulo by zero for an empty
    // motion.
    b->overlayFrame = n > 0 ? static_cast<float>(std::rand() % n) : 0.0f;
    // Both yaws start equal, so the first yaw change that enemyKind12Attitude turns into roll is
    // 0.
    b->angles[1] = b->previousYaw = r->angles[1];
    b->probe = r->position;
    b->groundHeight = b->previousHeight = r->position.y;
  }
  Request(b, 1);
}

void State1Wait(EnemyKind12Body* b, StateFrame) {
  if (!(RecordOf(b)->flags & kVehicleDormant)) Request(b, 10);
}

// The stop animations: clamped, stopped at their end, sounds and the swap at their frames.
void StopAnimation(EnemyKind12Body* b, StateFrame f, s32 motion, std::initializer_list<s32> sounds, s32 swap,
                   bool turn) {
  EnemyRecord* r = RecordOf(b);
  if (f.entry) {
    Set(b, motion);
    b->overlayMotion = nullptr;
    // The finished turn's angle goes into the yaw once, as the spin motion takes over.
    if (turn) b->angles[1] += b->turnAngle;
    r->flags |= kVehicleStopAnimation;
  }
  // No step is made on the entry frame, so the tests below see the motion's frame 0 before it
  // moves.
  if (!f.entry && Clamped(b)) r->flags |= kVehicleStopped;
  for (s32 k : sounds)
    if (At(b, f, k)) Play(b, kStopSound);
  // In each of the six callers the swap frame is also one of the sound frames, so the model
  // changes together with a cue.
  if (At(b, f, swap)) Swap(b);
}
void State2Stop1(EnemyKind12Body* b, StateFrame f) { StopAnimation(b, f, 0, {1, 21, 32}, 32, false); }
void State3Stop2(EnemyKind12Body* b, StateFrame f) { StopAnimation(b, f, 1, {15, 27, 37}, 27, false); }
void State4Stop3(EnemyKind12Body* b, StateFrame f) { StopAnimation(b, f, 2, {1, 16, 22}, 16, false); }
void State5Stop4(EnemyKind12Body* b, StateFrame f) { StopAnimation(b, f, 3, {1, 16, 22}, 16, false); }
void State6SpinRight(EnemyKind12Body* b, StateFrame f) { StopAnimation(b, f, 4, {14}, 14, true); }
void State7SpinLeft(EnemyKind12Body* b, StateFrame f) { StopAnimation(b, f, 5, {14}, 14, true); }

void StateTurnOut(EnemyKind12Body* b, StateFrame f, s32 motion) {
  enemyVehicleTurnOut(b, f, Motion(motion), Motion(9), 10, kSoundCategory);
}
void State8TurnOutLeft(EnemyKind12Body* b, StateFrame f) { StateTurnOut(b, f, 6); }
void State9TurnOutRight(EnemyKind12Body* b, StateFrame f) { StateTurnOut(b, f, 7); }

void State10Drive(EnemyKind12Body* b, StateFrame f) {
  enemyVehicleDrive(b, f, Motion(8), Motion(9), g_tables.effectModel[2], g_tables.effectMotion[2], kSoundCategory);
}

constexpr VehicleTurnStyle kTurnStyle{kTurnSound, false, 0, kSoundCategory};
// Codes 9 and 10 are paired with end states 7 and 6, the two states in which enemyKind12PathCode
// brakes for those codes.
void StateTurn(EnemyKind12Body* b, StateFrame f, s32 motion, s32 effect, s32 endCode, s32 endState) {
  enemyVehicleTurn(b, f, Motion(motion), Motion(9), g_tables.effectModel[effect], g_tables.effectMotion[effect],
                   endCode, endState, kTurnStyle);
}
void State11TurnLeft(EnemyKind12Body* b, StateFrame f) { StateTurn(b, f, 10, 0, 9, 7); }
void State12TurnRight(EnemyKind12Body* b, StateFrame f) { StateTurn(b, f, 11, 1, 10, 6); }

void State13Fall(EnemyKind12Body* b, StateFrame f) {
  EnemyRecord* r = RecordOf(b);
  if (f.entry) {
    Set(b, 12);
    b->overlayMotion = Motion(9);
  }
  enemySoundReportNearest(&r->position, kSoundCategory);
  if (!f.entry) {
    // The result is ignored on purpose of the state's exit: the fall lasts until the path code
    // sees the airborne flag clear and requests state 16, not until the motion ends.
    Clamped(b);
    OverlayStep(b);
  }
  b->angles[1] = r->angles[1];
}

// First of a chain: 14 plays once and requests 15, which loops until path code 15 requests 16, and
// 16 returns to driving in 10.
void State14StopTurn(EnemyKind12Body* b, StateFrame f) {
  if (f.entry) {
    Set(b, 13);
    b->overlayMotion = Motion(9);
  }
  if (!f.entry && Clamped(b)) Request(b, 15);
  if (!f.entry) OverlayStep(b);
}
void State15StopHold(EnemyKind12Body* b, StateFrame f) {
  if (f.entry) {
    Set(b, 14);
    b->overlayMotion = Motion(9);
  }
  if (!f.entry) {
    Looping(b);
    OverlayStep(b);
  }
}
// Shared by the end of a fall and by path code 15; both return to state 10 when the motion ends.
void State16Land(EnemyKind12Body* b, StateFrame f) {
  if (f.entry) {
    Set(b, 15);
    b->overlayMotion = Motion(9);
  }
  if (!f.entry && Clamped(b)) Request(b, 10);
  if (!f.entry) OverlayStep(b);
}

using StateFn = void (*)(EnemyKind12Body*, StateFrame);
constexpr s32 kStates = 17;
// The position in the table is the state number. Literal numbers in the requests and ranges such
// as InStates(s, 2, 7) depend on this order.
constexpr StateFn kStateTable[kStates] = {
    State0Start,      State1Wait,     State2Stop1,       State3Stop2,        State4Stop3,  State5Stop4,
    State6SpinRight,  State7SpinLeft, State8TurnOutLeft, State9TurnOutRight, State10Drive, State11TurnLeft,
    State12TurnRight, State13Fall,    State14StopTurn,   State15StopHold,    State16Land,
};

// ---- Path codes.

// Codes 12, 13 and 18 in their own stop animation: brake until the vehicle stands.
void BrakeToStand(EnemyKind12Body* b) { enemyVehicleBrakeToStand(b->brain, P(b).braking); }
// Entry half of a stop. On later calls the path code finds the state running and calls
// BrakeToStand instead, so the flags and the request are not repeated.
void StopOn(EnemyKind12Body* b, s32 state) {
  RecordOf(b)->flags |= kVehicleStopAnimation | kVehicleStopping;
  Coasting(b);
  Request(b, state);
}

void EngineSound(EnemyKind12Body* b) {
  if (!b->sound[0]) {
    const float draw = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    // Splits the draw into near-equal thirds: 0.2 takes the first sound, 0.5 the second and 0.9
    // the third.
    const s32 id = draw < 0.33f ? kEngineSounds[0] : draw < 0.67f ? kEngineSounds[1] : kEngineSounds[2];
    b->sound[0] = enemyPlaySoundAt(&b->task, &RecordOf(b)->position, id);
  }
  // Consumes code 17, also when a sound was already held, so the vehicle goes on as with code 0.
  b->brain->passedValue = 0;
}

bool g_codeReported = false;

void ProbeOnContact(EnemyKind12Body* b, const SegmentContact* d, bool moving) {
  // Has to come before groundHeight is overwritten. The height change becomes the vertical speed
  // with which a fall starts: from 2.0 to a contact at 2.3 gives 0.3.
  b->probeSpeed = moving ? d->point.y - b->groundHeight : 0.0f;
  if (!moving) RecordOf(b)->fallSpeed = 0.0f;
  b->groundHeight = d->point.y;
  b->probe = d->point;
}
void ProbeFalls(EnemyKind12Body* b) {
  // The cap limits how fast the probe height can still rise after ground that climbed steeply;
  // gravity then lowers it on each further call.
  b->probeSpeed = std::fmin(b->probeSpeed - P(b).gravity, kVehicleRiseLimit);
  b->groundHeight += b->probeSpeed;
}
// The first contact of the probe's list that is not of a wall kind, from another task.
const SegmentContact* ProbeGround(const EnemyKind12Body* b) {
  // Contacts from the vehicle's own task are passed over, so its own shapes are not taken for
  // ground.
  for (const ContactRecord* c = b->probeContacts; c; c = c->next)
    if (c->type == kContactSegment && c->detail && c->otherOwner != b->task.id && !enemyLibIsWallKind(c->code))
      return static_cast<const SegmentContact*>(c->detail);
  return nullptr;
}

}  // namespace

EnemyKind12Tables* enemyKind12Tables() { return &g_tables; }

void enemyCreateKind12(EnemyRecord* record, const EnemyPlacement* placement) {
  enemyVehicleCreate<EnemyKind12Body>(record, placement, &kKind12Params, enemyKind12GroundFollow,
                                      enemyKind12GroundProbe, enemyKind12Exec, enemyKind12Display, enemyKind12Init,
                                      enemyKind12Destroy);
}

void enemyRelocateKind12(u32, u32 newBase) {
  const u32 base = ImageAddress(kEnemyDataBase + newBase);
  ZT_CHECK_TEXT(enemyVehicleReadTable(newBase, reinterpret_cast<u32*>(&g_tables), kKind12TableWords),
                "kind 12 data table offsets inside the data slot");
  // Models come before motions here: motionRelocate and motionListRelocate are handed the model
  // pointers, which have to be relocated by then.
  for (ObjectNode*& m : g_tables.model) nodeTreeRelocate(&m, 0, base);
  nodeTreeRelocate(&g_tables.shadow, 0, base);
  for (ObjectNode*& m : g_tables.effectModel) nodeTreeRelocate(&m, 0, base);
  for (s32 i = 0; i < kKind12Effects; ++i)
    if (g_tables.effectMotion[i]) motionRelocate(g_tables.effectModel[i], &g_tables.effectMotion[i], 0, base);
  dataTreeRelocate(&g_tables.primitive, 0, base);
  dataTreeRelocate(&g_tables.polygon, 0, base);
  motionListRelocate(kKind12Motions, g_tables.motion, g_tables.model[0], 0, base);
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  // Without a texture group all three lists become null. Both body lists are the same one, so Swap
  // changes the model but not the textures.
  g_tables.textures[0] = g_tables.textures[1] = g_tables.effectTextures = group ? group->list : nullptr;
  // The row holds the addresses of the table's fields, not copies of their values.
  if (EnemyKindData* row = enemyKindDataRow(kKind))
    *row = EnemyKindData{&g_tables.model[0], &g_tables.textures[0], &g_tables.shadow, 0, nullptr};
}

void enemyKind12Init(TaskRecord* task) {
  EnemyKind12Body* b = BodyOf(task);
  g_codeReported = false;  // each vehicle reports a bad point code once
  b->requestedState = 0;
  b->motionState = -1;  // state 0 is entered on the first motion step
  // Starting value for path code 18; enemyKind12ContactReact replaces it when a contact picks the
  // stop state.
  b->pendingState = 2;
  // Stands for no contact yet; later it holds the owner id of the last contact reacted to.
  b->lastContact = -1;
  b->textures = g_tables.textures[0];
  b->model = g_tables.model[0];
  b->shadowModel = g_tables.shadow;
  b->effectTextures = g_tables.effectTextures;
  b->overlayMotion = g_tables.motion[9];
  // The work may be null. Display then draws nothing, and exec leaves out the trail points.
  b->work = b->model && g_tables.motion[0] ? zbCreateMotionWork(b->model, g_tables.motion[0], 1) : nullptr;
  // Two separate probes: groundProbe serves the brain's ground following, probeSegment the tilt of
  // the body.
  b->groundProbe = collisionAllocSegment(task->id);
  b->probeSegment = collisionAllocSegment(task->id);
  if (g_tables.primitive) b->primitive = collisionCreateModel(128, 0x1C0, 0, g_tables.primitive);
  if (g_tables.polygon) b->polygon = collisionCreateMeshModel(g_tables.polygon);
  // Has to be set before trailCreate, which is given the shared trail parameters.
  g_tables.trail.textureList = g_tables.textures[0];
  b->trail = trailCreate(kKind12TrailLength, &g_tables.trail);
}

void enemyKind12Exec(TaskRecord* task) {
  EnemyKind12Body* b = BodyOf(task);
  EnemyRecord* r = RecordOf(b);
  if (!r || (r->flags & kEnemyFinished)) return;
  // Uses the contacts of the probe entered by an earlier enemyKind12Collision, so the tilt lags
  // behind the probe.
  enemyKind12Attitude(b);
  // A vehicle that has stopped and stands still takes no more path codes, so it keeps its final
  // stop state.
  if (!((r->flags & kVehicleStopped) && r->speed == 0.0f)) enemyKind12PathCode(b);
  enemyKind12MotionStep(b);
  // Comes after the attitude and motion steps, as both can change the angles. Collision and the
  // trail points need this matrix, and kpPopMatrix below takes it off again.
  enemyVehiclePushMatrix(task, r, b->angles);
  enemyKind12Collision(b);
  if (!(r->flags & kVehicleHidden) && b->model && b->model == g_tables.model[0] && b->work) {
    ZbPointRequest* list = g_trailRequest;
    if (zbCalcMotionPoints(b->model, b->work, 0.0f, &list)) {
      // Copied at once, because g_trailOut is shared and the next vehicle overwrites it.
      b->trailPoints[0] = g_trailOut[0];
      b->trailPoints[1] = g_trailOut[1];
    }
  }
  kpPopMatrix(1);
  // Saved after the attitude step has used the old value, so each call sees the yaw change since
  // the one before.
  b->previousYaw = r->angles[1];
  enemyVehicleRunningEntry(task, r, enemyKind12EntryDraw, enemyKind12EntryInit, enemyKind12EntryRelease,
                           sizeof(EnemyKind12Entry));
}

void enemyKind12Display(TaskRecord* task) {
  EnemyKind12Body* b = BodyOf(task);
  EnemyRecord* r = RecordOf(b);
  if (!r || (r->flags & (kEnemyFinished | kVehicleNotStarted))) return;
  const VehicleParams& p = P(b);
  if (enemyLibDepthFade(&kKind12FadeSphere, p.fadeNear, p.fadeFar) == 0) {
    r->flags |= kVehicleHidden;
    // Retirement waits for a display call that finds the vehicle faded out, so it does not vanish
    // while drawn.
    if (r->flags & kEnemyRetire) r->flags |= kEnemyFinished;
    return;
  }
  r->flags &= ~kVehicleHidden;
  if (!b->work) return;
  enemyVehicleDrawBody(b);
  if (b->trail) {
    // The edge points are world points; the display runs under the body's matrix.
    Matrix44 undo = task->matrix;
    // If the matrix has no inverse, the trail gets no new points in this call.
    if (kpInvertMatrix(&undo)) {
      kpPushMatrix(nullptr);
      kpMultiMatrix(nullptr, &undo);
      trailSetPoints(b->trail, b->trailPoints, nullptr);
      kpPopMatrix(1);
    }
  }
  enemyVehicleDrawEffect(b);
}

void enemyKind12Destroy(TaskRecord* task) {
  EnemyKind12Body* b = BodyOf(task);
  enemyVehicleBodyFree(b);
  if (b->probeSegment) collisionFreeSegment(b->probeSegment);
  // Cleared after the release, so a later test finds nothing left to free.
  b->probeSegment = nullptr;
  if (b->trail) trailRelease(b->trail);
  b->trail = nullptr;
  enemyFreeTaskId(task->id);
}

void enemyKind12PathCode(EnemyKind12Body* b) {
  if (!b->brain) return;
  EnemyRecord* r = RecordOf(b);
  // While blocked, the vehicle is held on code 13 whatever the path supplied.
  if (r->flags & kVehicleBlocked) b->brain->passedValue = 13;
  s32 code = b->brain->passedValue;
  if (code < 0 || code >= kCodes) {
    // A point code is placement data: one outside the table drives on as code 0.
    if (!g_codeReported) ZT_CHECK_TEXT(false, "kind 12 path point code 0 to 18");
    g_codeReported = true;
    code = 0;
  }
  const s32 s = b->motionState;
  switch (code) {
    case 0: break;
    case 9:
    case 10:
      // Codes 9 and 10 run over many calls: the first requests the turn, calls during states 11
      // and 12 change nothing, and the spin states 6 and 7 brake.
      if (s == 6 || s == 7) {
        r->flags &= ~kVehicleTurning;
        r->flags |= kVehicleStopAnimation;
        Brake(b);
      } else if (s != 11 && s != 12) {
        Request(b, code == 9 ? 11 : 12);
        r->flags |= kVehicleTurning | kVehicleStopping;
        Coasting(b);
      }
      break;
    case 11:
      // Ends a turn with the matching turn-out: state 12 goes to 9 and state 11 to 8. Elsewhere
      // the code does nothing.
      if (s == 12) r->flags &= ~kVehicleTurning, Request(b, 9);
      if (s == 11) r->flags &= ~kVehicleTurning, Request(b, 8);
      break;
    case 12:
      if (s == 2)
        BrakeToStand(b);
      else
        StopOn(b, 2);
      break;
    case 13:
      if (s == 3) {
        BrakeToStand(b);
      } else {
        StopOn(b, 3);
        // Replaces the speed on entry, including one set by enemyKind12ContactReact, so the
        // braking on later calls starts from 3.0.
        r->speed = 3.0f;
      }
      break;
    case 14:
      if (s != 14 && s != 15) Request(b, 14);
      break;
    case 15:
      if (s == 15) Request(b, 16);
      break;
    case 16:
      r->flags |= kVehicleStopping;
      // This stop has no animation of its own: the vehicle coasts and brakes call by call, and the
      // halt hook is removed when it stands.
      if (r->speed == 0.0f) {
        r->flags |= kVehicleStopped;
        b->brain->haltHook = nullptr;
      } else {
        Coasting(b);
        Brake(b);
      }
      break;
    case 17: EngineSound(b); break;
    case 18:
      // States 4 and 5 are the ones a sideways contact leaves in pendingState.
      if (s == 4 || s == 5)
        BrakeToStand(b);
      else
        StopOn(b, b->pendingState);
      break;
    default:
      // Codes 1 to 8 arrive here, odd ones turning left and even ones right. Code 3 requests state
      // 11, and enemyKind12TurnOfCode gives it 0x3000 over 10 frames.
      if (s != 11 && s != 12) {
        r->flags |= kVehicleTurning;
        Request(b, (code & 1) ? 11 : 12);
      }
      break;
  }
  // Reads motionState afresh and applies whatever the code was: a drive turns into a fall here,
  // and a fall into a landing once the airborne flag is clear.
  if (b->motionState == 10 && b->brain->hookCounter > 3) Request(b, 13);
  if (b->motionState == 13 && !(r->flags & kVehicleAirborne)) Request(b, 16);
}

void enemyKind12TurnOfCode(EnemyKind12Body* b) {
  // Odd codes turn by a positive angle and even ones by its negative. 0x4000 is a quarter circle,
  // so code 5 means 90 degrees in 13 frames.
  static constexpr struct {
    s32 angle;
    float frames;
  } kTurns[11] = {{0, 0.0f},        {0x2000, 7.0f},  {-0x2000, 7.0f},  {0x3000, 10.0f},
                  {-0x3000, 10.0f}, {0x4000, 13.0f}, {-0x4000, 13.0f}, {0x6000, 19.0f},
                  {-0x6000, 19.0f}, {0x6000, 19.0f}, {-0x6000, 19.0f}};
  const s32 code = b->brain ? b->brain->passedValue : 0;
  const s32 i = code >= 1 && code <= 10 ? code : 0;
  b->turnAngle = kTurns[i].angle;
  b->turnFrames = kTurns[i].frames;
}

void enemyKind12MotionStep(EnemyKind12Body* b) {
  enemyVehicleMotionStep(b, enemyKind12TurnOfCode, kStateTable, kStates);
}

void enemyKind12Attitude(EnemyKind12Body* b) {
  EnemyRecord* r = RecordOf(b);
  if (!r || (r->flags & (kVehicleDormant | kEnemyFinished))) return;
  const bool moving = Moving(r);
  // At rest on the ground the body keeps its last tilt.
  if (!moving && !(r->flags & kVehicleAirborne)) return;
  const s32 s = b->motionState;
  const SegmentContact* ground = ProbeGround(b);
  // In the stop and spin states the body lies along the ground's normal; in the others pitch comes
  // from the slope to the probe point.
  if (InStates(s, 2, 7)) {
    if (ground) {
      ProbeOnContact(b, ground, moving);
      // The ground's normal in the body's yawed frame tilts the body.
      Matrix44 m;
      kpUnitMatrix(&m);
      kpRotateY(&m, -b->angles[1]);
      const Point3 n{ground->normal.x, ground->normal.y, ground->normal.z};
      Point3 local;
      kpCalcPoint(&m, &n, &local);
      const Vector3 v{local.x, local.y, local.z};
      // Yaw goes in as 0 and is not copied back, so just pitch and roll change.
      s32 a[3] = {b->angles[0], 0, b->angles[2]};
      enemyLibAngleFromVector(a, &v);
      b->angles[0] = a[0];
      b->angles[2] = a[2];
    } else {
      ProbeFalls(b);
    }
    return;
  }
  if (ground)
    ProbeOnContact(b, ground, moving);
  else
    ProbeFalls(b);
  if (s == 13) {
    b->angles[0] = b->angles[2] = 0;
    return;
  }
  if (s == 10 || s > 13) {
    const s32 change = enemyLibAngleDiff(b->previousYaw, r->angles[1]);
    // Leans into a turn, more at low speed: the factor is 7 at speed 0, 3.5 at half of 8.333333
    // and 0 at that speed. A yaw change of 100 at speed 0 thus aims for a roll of 700.
    const float target = (8.333333f - r->speed) * 0.12f * 7.0f * static_cast<float>(change);
    // Limited to the 16-bit range before the cast, so a large yaw change cannot wrap to the
    // opposite roll.
    const s32 to = static_cast<s32>(std::fmax(std::fmin(target, 32767.0f), -32768.0f));
    b->angles[2] = zbAngleApproach(b->angles[2], to, kRollStep);
  }
  const float dx = b->probe.x - r->position.x, dz = b->probe.z - r->position.z;
  const float along = std::sqrt(dx * dx + dz * dz);
  // Directly above or below the probe point there is no slope to measure, so the pitch is kept.
  if (along > 0.001f) b->angles[0] = -static_cast<s16>(calcAngle2D(b->probe.y - r->position.y, along));
}

void enemyKind12Collision(EnemyKind12Body* b) {
  EnemyRecord* r = RecordOf(b);
  if (r->flags & kVehicleDormant) {
    // Both heights track the record while dormant, so the probe starts from the right level on
    // waking.
    b->groundHeight = b->probe.y = r->position.y;
    return;
  }
  // A stopped vehicle enters its mesh, a moving one its primitives, never both in one call.
  if (r->flags & kVehicleStopped) {
    if (b->polygon) collisionEntryMeshModel(b->polygon, b->work, 0.0f, &b->polygonContacts, b->task.id, nullptr);
  } else if (b->primitive) {
    collisionEntryModel(b->primitive, b->work, 0.0f, &b->primitiveContacts, b->task.id, nullptr);
  }
  if (!Moving(r) && !(r->flags & kVehicleAirborne)) {
    // No probe is entered in this case, so the old list is dropped rather than read again by the
    // attitude step.
    b->probeContacts = nullptr;
    return;
  }
  Point3 at = r->position;
  // The null matrix means the current one, the body matrix that enemyKind12Exec has pushed.
  if (InStates(b->motionState, 2, 7)) kpCalcPoint(nullptr, &kKind12StopProbePoint, &at);
  b->probe.x = at.x;
  b->probe.z = at.z;
  // In the other states y is kept from the last contact, so the probe's height does not jump to
  // the record's.
  if (InStates(b->motionState, 2, 7)) b->probe.y = at.y;
  // Reaches from 5 above the higher of the two heights to 1 below the ground height: probe 2 and
  // ground 3 give 8 down to 2. While no ground is found, ProbeFalls lowers groundHeight and the
  // far end goes down with it.
  const float top = std::fmax(b->probe.y, b->groundHeight) + 5.0f;
  const Point3 start{b->probe.x, top, b->probe.z};
  const Point3 end{b->probe.x, b->groundHeight - 1.0f, b->probe.z};
  if (b->probeSegment)
    collisionEntrySegment(b->probeSegment, &start, &end, &b->probeContacts, b->task.id, kSegmentKind);
}

void enemyKind12GroundFollow(EnemyPathBrain* brain) {
  EnemyKind12Body* b = BodyOf(brain);
  EnemyRecord* r = brain->record;
  if (!b || !r || !((r->flags & kVehicleAirborne) || Moving(r))) return;
  // A contact this body reacted to last is not reacted to again.
  if (const ContactRecord* hit =
          enemyVehicleFollowGround(brain, b->groundContacts, b->primitiveContacts, b->task.id, &b->lastContact, P(b)))
    enemyKind12ContactReact(b, hit);
}

s32 enemyKind12ContactSide(const Vector3& normal, const Vector3& segment) {
  // 1820 is about 10 degrees in 16-bit angle units. Below that the contact counts as straight on
  // (0); beyond it the sign of the cross product picks side 1 or 2.
  if (enemyVehicleAngleBetween(normal, segment) < 1820) return 0;
  return enemyVehicleCrossY(normal, segment) < 0.0f ? 2 : 1;
}

void enemyKind12ContactReact(EnemyKind12Body* b, const ContactRecord* c) {
  EnemyRecord* r = RecordOf(b);
  const auto* d = static_cast<const ContactDetail*>(c->detail);
  const VehicleContact vc = enemyVehicleContact(d, r->angles[1]);
  b->lastContact = c->otherOwner;
  Vector3 v{};
  if (c->code == 31) {
    enemyLibKnockVector(&v, d, 0.5f);
    // The side of the knock chooses the stop state, which path code 18 later requests from
    // pendingState.
    b->pendingState = enemyVehicleCrossY(vc.normal, v) < 0.0f ? 4 : 5;
    b->brain->passedValue = 18;
  } else if (c->code == 30) {
    static constexpr s32 kPending[3] = {2, 4, 5};
    const s32 side = enemyKind12ContactSide(vc.normal, vc.segment);
    b->pendingState = kPending[side];
    // Straight on, the vehicle stops in state 2 through code 12, keeping its speed and heading.
    if (side == 0) {
      b->brain->passedValue = 12;
      return;
    }
    enemyLibKnockVector(&v, d, 0.12f);
    b->brain->passedValue = 18;
  } else {
    b->brain->passedValue = 13;
    // The flag makes every later path code step use 13 for as long as it is set.
    r->flags |= kVehicleBlocked;
    v = {-vc.normal.x, 0.0f, -vc.normal.z};
  }
  // The level length of the knock becomes the speed, and the record turns to its direction; height
  // plays no part.
  r->speed = std::sqrt(v.x * v.x + v.z * v.z);
  enemyLibTurnToVector(r->angles, &v, 0x8000);
}

void enemyKind12GroundProbe(EnemyPathBrain* brain) {
  EnemyKind12Body* b = BodyOf(brain);
  if (!b || !brain->record) return;
  enemyVehicleGroundProbe(brain, b->groundProbe, &b->groundContacts, b->task.id);
}

void enemyKind12Coast(EnemyPathBrain* brain) { enemyVehicleCoast(brain, kKind12Params); }

// The count added here is taken off in enemyKind12EntryRelease, so each filled entry needs exactly
// one release.
void enemyKind12EntryInit(TaskRecord* task, DisplayEntry* entry) {
  enemyVehicleEntryFill(BodyOf(task), reinterpret_cast<EnemyKind12Entry*>(entry));
  enemyKindCountAdd(kKind);
}

void enemyKind12EntryDraw(DisplayEntry* entry) {
  enemyVehicleEntryDrawModels(reinterpret_cast<EnemyKind12Entry*>(entry), kKind12FadeSphere, kKind12Params.fadeFar);
}

void enemyKind12EntryRelease(DisplayEntry*) { enemyKindCountSub(kKind); }
