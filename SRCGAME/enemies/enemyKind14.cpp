/*
 * Runs a vehicle that follows a path, turns, skids, falls and comes to a stop, as a body task
 * steered by a path brain. Each frame the exec sets the pitch and roll from the wheel contacts
 * asked for a frame earlier, lets the current point code request a motion state, steps that state,
 * and enters new collision under the vehicle's matrix. The brain's callbacks keep the record on
 * the ground and turn collisions into point codes 13 and 14. Record flags carry the progress of a
 * stop between these parts. The static tables are shared by all vehicles of the kind and must be
 * relocated before a body is initialised.
 */
#include "SRCGAME/enemies/enemyKind14.h"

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
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "SRCGAME/enemies/enemyVehicleBody.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

const VehicleParams kKind14Params{0.0617284f, 0.154321f, 0.4f, 300.0f, 700.0f, 10.0f, 0xAAA, 1.3333334f, 0x40};
// Both points lie 25 units behind the origin, one on each side. The record's position acts as the
// third support: the line from these points to it gives the pitch, and the line between the two
// gives the roll.
const Point3 kKind14WheelPoints[2] = {{-7.7f, 0.0f, -25.0f}, {7.7f, 0.0f, -25.0f}};
const SphereRecord kKind14FadeSphere{{0.0f, 5.6096f, -13.9448f}, 33.0f};

namespace {

constexpr s32 kKind = 14;
constexpr s32 kStopSound = enemySoundId(kKind, 0);  // 0xe0000
constexpr s32 kTurnSound = enemySoundId(kKind, 2);  // 0xe0002
constexpr s32 kSoundCategory = 4;
// The puff sinks from 0 and ends below -30, which takes 33 steps, as 33 * 0.926 is about 30.6.
constexpr float kPuffFall = 0.9259259f;
constexpr float kPuffEnd = -30.0f;
constexpr s32 kPuffTrack = 5;
constexpr float kOverlayBack = -0.1f;
constexpr s32 kSegmentKind = 3;
constexpr s32 kCodes = 16;

// Filled by enemyRelocateKind14. The deferred draw reads the puff's model and motion straight from
// here too.
EnemyKind14Tables g_tables;

EnemyKind14Body* BodyOf(TaskRecord* t) { return reinterpret_cast<EnemyKind14Body*>(t); }
EnemyKind14Body* BodyOf(EnemyPathBrain* b) { return reinterpret_cast<EnemyKind14Body*>(b->body); }
// Null for a body without a brain. The exec and the display test this once, and the motion states
// and path codes they lead to rely on that test.
EnemyRecord* RecordOf(const EnemyKind14Body* b) { return b->brain ? b->brain->record : nullptr; }
const VehicleParams& P(const EnemyKind14Body* b) {
  return b->brain && b->brain->params ? *b->brain->params : kKind14Params;
}

// A fall counts as movement even without forward speed, so ground following goes on.
bool Moving(const EnemyRecord* r) { return r->speed != 0.0f || r->fallSpeed != 0.0f; }
bool InStates(s32 s, s32 first, s32 last) { return s >= first && s <= last; }
// The states in which the body turns on its lower probe: the skids, the turn-outs and the turns.
bool TurnState(s32 s) { return InStates(s, 9, 12) || s == 14 || s == 15; }

void Request(EnemyKind14Body* b, s32 state) { enemyVehicleRequest(b, state); }

// The hook stays with the brain until it is replaced; CodeEnd clears it once the vehicle stands.
void Coasting(EnemyKind14Body* b) { b->brain->haltHook = enemyKind14Coast; }

// The earlier sound in slot 0 is dropped first, so the slot holds one stop sound at a time.
void Sound(EnemyKind14Body* b) {
  EnemyRecord* r = RecordOf(b);
  enemySoundDrop(b->sound[0]);
  b->sound[0] = enemyPlaySoundAt(&b->task, &r->position, kStopSound);
}

// Changes to the stopped model, or keeps the current one if there is none, and arms the puff: a
// frame of -1 makes the next enemyKind14PuffStep start it. The stop states call that right after
// this, so the puff begins in the same frame.
void Swap(EnemyKind14Body* b) {
  if (g_tables.model[2]) b->model = g_tables.model[2];
  b->textures = g_tables.textures[1];
  b->puffMotion = g_tables.puffMotion;
  b->puffFrame = -1.0f;
}

ZbMotion* Motion(s32 n) { return n >= 0 && n < kKind14Motions ? g_tables.motion[n] : nullptr; }

void Set(EnemyKind14Body* b, s32 n) { enemyVehicleSetMotion(b, Motion(n)); }
void Overlay(EnemyKind14Body* b) { b->overlayMotion = Motion(14); }
bool Clamped(EnemyKind14Body* b) { return enemyVehicleClamped(b); }
void OverlayStep(EnemyKind14Body* b, float step) { enemyVehicleOverlayStep(b, step); }

using StateFrame = VehicleStateFrame;

// Callers pass false on the entry frame, so a motion cannot count as finished in the frame that
// sets it.
void StopAnimationEnd(EnemyKind14Body* b, bool end) {
  if (end) RecordOf(b)->flags |= kVehicleStopped;
}

// ---- Motion states.

void State0Start(EnemyKind14Body* b, StateFrame f) {
  EnemyRecord* r = RecordOf(b);
  if (f.entry) {
    Set(b, 11);
    Overlay(b);
    // A random start keeps vehicles from swaying in step. The count is tested because a remainder
    // by zero is undefined.
    const s32 n = b->overlayMotion ? b->overlayMotion->frameCount : 0;
    b->overlayFrame = n > 0 ? static_cast<float>(std::rand() % n) : 0.0f;
    for (s32 i = 0; i < 3; ++i) b->angles[i] = r->angles[i];
    for (s32 i = 0; i < 2; ++i) {
      // Probe, ground and previous height all start at the record, so the first height difference
      // is zero rather than a leap from old values.
      b->probe[i] = r->position;
      b->groundHeight[i] = b->previousHeight[i] = r->position.y;
      b->probeSpeed[i] = 0.0f;
      b->wheelContacts[i] = nullptr;
    }
    b->groundContacts = nullptr;
  }
  Request(b, 1);
}

// Holds the vehicle until its dormant flag is cleared, then starts state 13, the drive.
void State1Wait(EnemyKind14Body* b, StateFrame) {
  if (!(RecordOf(b)->flags & kVehicleDormant)) Request(b, 13);
}

void State2Stop1(EnemyKind14Body* b, StateFrame f) {
  if (f.entry) {
    Set(b, 0);
    RecordOf(b)->flags |= kVehicleStopAnimation;
  }
  StopAnimationEnd(b, f.entry ? false : Clamped(b));
  if (enemyVehicleReached(f.before, b->frame, 0) || enemyVehicleReached(f.before, b->frame, 9)) Sound(b);
  // The swap has to come before the puff step: it sets puffMotion, and without that the step
  // returns at once.
  if (enemyVehicleReached(f.before, b->frame, 9)) Swap(b);
  enemyKind14PuffStep(b);
}

// Has no swap and no following state of its own; CodeFall requests the landing once the airborne
// flag is gone.
void State3Fall(EnemyKind14Body* b, StateFrame f) {
  if (f.entry) {
    Set(b, 1);
    Overlay(b);
    RecordOf(b)->flags |= kVehicleStopAnimation;
  }
  StopAnimationEnd(b, f.entry ? false : Clamped(b));
  if (!f.entry) OverlayStep(b, 1.0f);
  if (enemyVehicleReached(f.before, b->frame, 1) || enemyVehicleReached(f.before, b->frame, 18)) Sound(b);
}

void State4Land(EnemyKind14Body* b, StateFrame f) {
  EnemyRecord* r = RecordOf(b);
  if (f.entry) {
    Set(b, 2);
    Overlay(b);
    r->flags |= kVehicleStopAnimation;
  }
  if (!(r->flags & kVehicleStopped)) {
    StopAnimationEnd(b, f.entry ? false : Clamped(b));
  } else {
    const s32 k = enemyVehicleFrame(b->frame);
    if (k == 1 || k == 18) b->frame += 1.0f;
  }
  if (!f.entry) OverlayStep(b, kOverlayBack);
  if (enemyVehicleReached(f.before, b->frame, 1) || enemyVehicleReached(f.before, b->frame, 18)) Sound(b);
  if (enemyVehicleReached(f.before, b->frame, 1)) Swap(b);
  enemyKind14PuffStep(b);
}

// Shared by states 5 and 6, the stops after a side hit while not turning; the model swap goes with
// the third sound, at frame 30.
void StateStop23(EnemyKind14Body* b, StateFrame f, s32 motion) {
  if (f.entry) {
    Set(b, motion);
    Overlay(b);
    RecordOf(b)->flags |= kVehicleStopAnimation;
  }
  StopAnimationEnd(b, f.entry ? false : Clamped(b));
  if (!f.entry) OverlayStep(b, kOverlayBack);
  for (s32 k : {0, 19, 30})
    if (enemyVehicleReached(f.before, b->frame, k)) Sound(b);
  if (enemyVehicleReached(f.before, b->frame, 30)) Swap(b);
  enemyKind14PuffStep(b);
}
void State5Stop2(EnemyKind14Body* b, StateFrame f) { StateStop23(b, f, 3); }
void State6Stop3(EnemyKind14Body* b, StateFrame f) { StateStop23(b, f, 4); }

void StateSpinStop(EnemyKind14Body* b, StateFrame f, s32 motion) {
  if (f.entry) {
    Set(b, motion);
    Overlay(b);
    // The turn that led here is put into the body's own yaw, and the blend is dropped so that the
    // old turning motion does not mix into the stop.
    b->angles[1] += b->turnAngle;
    RecordOf(b)->flags |= kVehicleStopAnimation;
    b->blendMotion = nullptr;
  }
  StopAnimationEnd(b, f.entry ? false : Clamped(b));
  if (!f.entry) OverlayStep(b, kOverlayBack);
  if (enemyVehicleReached(f.before, b->frame, 16) || enemyVehicleReached(f.before, b->frame, 23)) Sound(b);
  if (enemyVehicleReached(f.before, b->frame, 23)) Swap(b);
  enemyKind14PuffStep(b);
}
void State7SpinLeft(EnemyKind14Body* b, StateFrame f) { StateSpinStop(b, f, 5); }
void State8SpinRight(EnemyKind14Body* b, StateFrame f) { StateSpinStop(b, f, 6); }

// A skid is the first half of a stop: when its motion ends it requests a spin stop, 9 leading to 7
// and 10 to 8, and it leaves the stopped flag to that state.
void StateSkid(EnemyKind14Body* b, StateFrame f, s32 motion, s32 next, s32 secondSound) {
  if (f.entry) {
    Set(b, motion);
    Overlay(b);
    b->angles[1] += b->turnAngle;
    // Cleared once it is added, because the spin stop that follows adds turnAngle as well.
    b->turnAngle = 0;
    b->blendFrame = 0.0f;
    RecordOf(b)->flags |= kVehicleStopAnimation;
  }
  if (!f.entry && Clamped(b)) Request(b, next);
  if (!f.entry) OverlayStep(b, 1.0f);
  if (enemyVehicleReached(f.before, b->frame, 0) || enemyVehicleReached(f.before, b->frame, secondSound)) Sound(b);
}
void State9SkidLeft(EnemyKind14Body* b, StateFrame f) { StateSkid(b, f, 7, 7, 9); }
void State10SkidRight(EnemyKind14Body* b, StateFrame f) { StateSkid(b, f, 8, 8, 8); }

// Reached through point code 11 from a turn, state 14 going to 11 and state 15 to 12.
void StateTurnOut(EnemyKind14Body* b, StateFrame f, s32 motion) {
  enemyVehicleTurnOut(b, f, Motion(motion), Motion(14), 13, kSoundCategory);
}
void State11TurnOutLeft(EnemyKind14Body* b, StateFrame f) { StateTurnOut(b, f, 9); }
void State12TurnOutRight(EnemyKind14Body* b, StateFrame f) { StateTurnOut(b, f, 10); }

void State13Drive(EnemyKind14Body* b, StateFrame f) {
  enemyVehicleDrive(b, f, Motion(11), Motion(14), g_tables.effectModel[2], g_tables.effectMotion[2], kSoundCategory);
}

constexpr VehicleTurnStyle kTurnStyle{kTurnSound, true, 1, kSoundCategory};
void StateTurn(EnemyKind14Body* b, StateFrame f, s32 motion, s32 effect, s32 endCode, s32 endState) {
  enemyVehicleTurn(b, f, Motion(motion), Motion(14), g_tables.effectModel[effect], g_tables.effectMotion[effect],
                   endCode, endState, kTurnStyle);
}
// Code 9 makes CodeSkid request this turn, and the 8 passed with it is one of the two spin stops
// in which CodeSkid then brakes. Code 10, state 15 and state 7 pair up in the same way.
void State14TurnLeft(EnemyKind14Body* b, StateFrame f) { StateTurn(b, f, 12, 0, 9, 8); }
void State15TurnRight(EnemyKind14Body* b, StateFrame f) { StateTurn(b, f, 13, 1, 10, 7); }

// For a run that ends without a stop animation: it takes motion 11 at the saved drive frame, keeps
// the driving model and counts as stopped at once.
void State16Stopped(EnemyKind14Body* b, StateFrame f) {
  if (!f.entry) return;
  b->motion = Motion(11);
  b->frame = b->driveFrame;
  RecordOf(b)->flags |= kVehicleStopped;
  Sound(b);
}

using StateFn = void (*)(EnemyKind14Body*, StateFrame);
constexpr s32 kStates = 17;
// Indexed by state number, so the order here must match the numbers used in the requests.
constexpr StateFn kStateTable[kStates] = {
    State0Start,         State1Wait,     State2Stop1,     State3Fall,       State4Land,       State5Stop2,
    State6Stop3,         State7SpinLeft, State8SpinRight, State9SkidLeft,   State10SkidRight, State11TurnOutLeft,
    State12TurnOutRight, State13Drive,   State14TurnLeft, State15TurnRight, State16Stopped,
};

// ---- Path codes.

void Brake(EnemyKind14Body* b, float factor = 1.0f) { enemyVehicleBrake(b->brain, P(b).braking * factor); }

// Handles codes 1 to 8. Odd codes turn by a positive angle in state 14, even ones by a negative
// angle in state 15, in line with the signs in enemyKind14TurnOfCode. A turn that already runs is
// left alone.
void CodeTurn(EnemyKind14Body* b, s32 code) {
  const s32 s = b->motionState;
  if (s == 14 || s == 15) return;
  RecordOf(b)->flags |= kVehicleTurning;
  Request(b, (code & 1) ? 14 : 15);
}

// Called every frame while the code lasts. It first requests a turn and lets the vehicle coast,
// then waits while state 14 or 15 runs, and brakes once a spin stop, 7 or 8, has been reached.
void CodeSkid(EnemyKind14Body* b, s32 code) {
  EnemyRecord* r = RecordOf(b);
  const s32 s = b->motionState;
  if (s == 7 || s == 8) {
    r->flags &= ~kVehicleTurning;
    r->flags |= kVehicleStopAnimation;
    Brake(b);
  } else if (s != 14 && s != 15) {
    Request(b, code == 9 ? 14 : 15);
    r->flags |= kVehicleTurning | kVehicleStopping;
    Coasting(b);
  }
}

void CodeTurnOut(EnemyKind14Body* b) {
  if (b->motionState == 14) Request(b, 11);
  if (b->motionState == 15) Request(b, 12);
}

// Goes through three phases under one code: coasting until the hook counter passes 3, falling in
// state 3 while airborne, then landing in state 4 with three times the normal braking.
void CodeFall(EnemyKind14Body* b) {
  EnemyRecord* r = RecordOf(b);
  if (b->motionState == 3) {
    if (!(r->flags & kVehicleAirborne)) {
      Request(b, 4);
      // Being nonzero, it keeps Moving true, so ground following continues after touchdown
      // whatever the forward speed is.
      r->fallSpeed = 0.2f;
    }
  } else if (b->motionState == 4) {
    Brake(b, 3.0f);
  } else {
    r->flags |= kVehicleStopAnimation | kVehicleStopping;
    Coasting(b);
    if (b->brain->hookCounter > 3) Request(b, 3);
  }
}

// The skids 9 and 10 are included because they run on into the spin stops 7 and 8.
bool StopStates(s32 s) { return s == 2 || InStates(s, 5, 10); }

// Codes 13 and 14 in a stop animation: brake until the vehicle stands.
void BrakeToStand(EnemyKind14Body* b) { enemyVehicleBrakeToStand(b->brain, P(b).braking); }

// The first call starts the plain stop, unless a stop animation is already under way; later calls
// find one of the stop states and brake.
void CodeBlockedStop(EnemyKind14Body* b) {
  EnemyRecord* r = RecordOf(b);
  if (StopStates(b->motionState)) {
    BrakeToStand(b);
  } else {
    if (!(r->flags & kVehicleStopAnimation)) Request(b, 2);
    r->flags |= kVehicleStopAnimation | kVehicleStopping;
    Coasting(b);
  }
  // Comes after the braking and overrides it, so the vehicle leaves this call at speed 3 for as
  // long as the blocked flag is set.
  if (r->flags & kVehicleBlocked) r->speed = 3.0f;
}

void CodeContactStop(EnemyKind14Body* b) {
  EnemyRecord* r = RecordOf(b);
  if (StopStates(b->motionState)) {
    BrakeToStand(b);
    if (r->flags & kVehicleBlocked) r->speed = 3.0f;
  } else {
    r->flags |= kVehicleStopAnimation | kVehicleStopping;
    Coasting(b);
    // The state was chosen by enemyKind14ContactReact from the side of the hit and the motion at
    // that moment.
    Request(b, b->pendingState);
  }
}

// Brakes frame by frame until the speed is exactly zero and then sets the stopped flag. With both
// true, the exec no longer calls the path code.
void CodeEnd(EnemyKind14Body* b) {
  EnemyRecord* r = RecordOf(b);
  r->flags |= kVehicleStopping;
  if (r->speed == 0.0f) {
    r->flags |= kVehicleStopped;
    b->brain->haltHook = nullptr;
    // Ours: a run that ends without a stop animation stands in the stopped state.
    if (!(r->flags & kVehicleStopAnimation)) Request(b, 16);
  } else {
    Coasting(b);
    Brake(b);
  }
}

bool g_codeReported = false;

// ---- Attitude.

void ProbeOnContact(EnemyKind14Body* b, s32 i, const ContactRecord* c) {
  const auto* d = static_cast<const SegmentContact*>(c->detail);
  // The speed is the change in ground height, so it must be taken before the old height is
  // overwritten: ground going from 10 to 12 gives 2.
  b->probeSpeed[i] = d->point.y - b->groundHeight[i];
  b->groundHeight[i] = d->point.y;
  b->probe[i].y = d->point.y;
}

void PitchAndRoll(EnemyKind14Body* b, bool fromLower) {
  EnemyRecord* r = RecordOf(b);
  Point3 from{(b->probe[0].x + b->probe[1].x) * 0.5f, (b->probe[0].y + b->probe[1].y) * 0.5f,
              (b->probe[0].z + b->probe[1].z) * 0.5f};
  // In a turn only the lower wheel point is used, the first one if they are level, and the roll
  // keeps its earlier value.
  if (fromLower) from = b->probe[0].y <= b->probe[1].y ? b->probe[0] : b->probe[1];
  const Vector3 v{r->position.x - from.x, r->position.y - from.y, r->position.z - from.z};
  // Pitch comes first because the roll is worked out with the new pitch.
  b->angles[0] = enemyVehiclePitchToward(v, b->angles[0], b->angles[1]);
  if (!fromLower) {
    const Vector3 line{b->probe[0].x - b->probe[1].x, b->probe[0].y - b->probe[1].y, b->probe[0].z - b->probe[1].z};
    b->angles[2] = enemyVehicleRollOf(line, b->angles[0], b->angles[1]);
  }
}

// Each probe is a vertical line from 5 above the higher of probe and ground to 1 below the ground.
// With the probe at 12 and the ground at 10 it runs from 17 down to 9. The contacts are read by
// the next frame's attitude step.
void RegisterProbes(EnemyKind14Body* b) {
  for (s32 i = 0; i < 2; ++i) {
    const float top = std::fmax(b->probe[i].y, b->groundHeight[i]) + 5.0f;
    const Point3 start{b->probe[i].x, top, b->probe[i].z};
    const Point3 end{b->probe[i].x, b->groundHeight[i] - 1.0f, b->probe[i].z};
    if (b->wheelProbe[i])
      collisionEntrySegment(b->wheelProbe[i], &start, &end, &b->wheelContacts[i], b->task.id, kSegmentKind);
  }
}

// The wheel points under the current matrix.
void PlaceProbes(EnemyKind14Body* b, bool heights) {
  for (s32 i = 0; i < 2; ++i) {
    Point3 w;
    kpCalcPoint(nullptr, &kKind14WheelPoints[i], &w);
    b->probe[i].x = w.x;
    b->probe[i].z = w.z;
    // In the stop animations the heights come from the vehicle's pose, so probing can later resume
    // from where the wheels are.
    if (heights) b->probe[i].y = b->groundHeight[i] = w.y;
  }
}

// ---- Draw entry helpers.

EnemyKind14Entry* EntryOf(DisplayEntry* e) { return reinterpret_cast<EnemyKind14Entry*>(e); }

}  // namespace

EnemyKind14Tables* enemyKind14Tables() { return &g_tables; }

// ---- Create, relocation.

void enemyCreateKind14(EnemyRecord* record, const EnemyPlacement* placement) {
  // No halt hook is handed over here; the path codes set it when they want the vehicle to coast.
  enemyVehicleCreate<EnemyKind14Body>(record, placement, &kKind14Params, enemyKind14GroundFollow,
                                      enemyKind14GroundProbe, enemyKind14Exec, enemyKind14Display, enemyKind14Init,
                                      enemyKind14Destroy);
}

void enemyRelocateKind14(u32, u32 newBase) {
  // The data block opens with its own table of the records' offsets: the static tables are taken from it
  // on every load, so what the slot held before is never read.
  const u32 base = ImageAddress(kEnemyDataBase + newBase);
  // The table is copied word for word over the start of the struct, so the order of the pointer
  // fields there must match the data.
  ZT_CHECK_TEXT(enemyVehicleReadTable(newBase, reinterpret_cast<u32*>(&g_tables), kKind14TableWords),
                "kind 14 data table offsets inside the data slot");
  // One clear covers both members, which requires effectTextures to follow textures directly. They
  // stay null if the kind has no texture group.
  std::memset(g_tables.textures, 0, sizeof g_tables.textures + sizeof g_tables.effectTextures);
  // The old base is 0 because the table holds offsets, not addresses. Models go before motions,
  // since a motion is relocated together with its model.
  for (ObjectNode*& m : g_tables.model) nodeTreeRelocate(&m, 0, base);
  nodeTreeRelocate(&g_tables.shadow, 0, base);
  for (ObjectNode*& m : g_tables.effectModel) nodeTreeRelocate(&m, 0, base);
  nodeTreeRelocate(&g_tables.puffModel, 0, base);
  for (s32 i = 0; i < kKind14Effects; ++i)
    if (g_tables.effectMotion[i]) motionRelocate(g_tables.effectModel[i], &g_tables.effectMotion[i], 0, base);
  if (g_tables.puffMotion) motionRelocate(g_tables.puffModel, &g_tables.puffMotion, 0, base);
  dataTreeRelocate(&g_tables.primitive, 0, base);
  dataTreeRelocate(&g_tables.polygon, 0, base);
  motionListRelocate(kKind14Motions, g_tables.motion, g_tables.model[0], 0, base);
  if (TextureGroupItem* group = enemyKindTextureGroup(kKind)) {
    g_tables.textures[0] = g_tables.textures[1] = g_tables.effectTextures = group->list;
  }
  // The row keeps pointers into the static tables, so it stays valid when a later load refills
  // them.
  if (EnemyKindData* row = enemyKindDataRow(kKind)) {
    *row = EnemyKindData{&g_tables.model[0], &g_tables.textures[0], &g_tables.shadow, 0, nullptr};
  }
}

// ---- The body task.

void enemyKind14Init(TaskRecord* task) {
  EnemyKind14Body* b = BodyOf(task);
  g_codeReported = false;  // each vehicle reports a bad point code once
  b->requestedState = 0;
  b->motionState = -1;  // state 0 is entered on the first motion step
  // A default for point code 14 arriving without a collision: the vehicle then makes the plain
  // stop.
  b->pendingState = 2;
  b->textures = g_tables.textures[0];
  b->model = g_tables.model[0];
  b->effectTextures = g_tables.effectTextures;
  b->puffModel = g_tables.puffModel;
  b->shadowModel = g_tables.shadow;
  b->overlayMotion = g_tables.motion[14];
  // Needs both a model and motion 0. Without the work the display draws nothing.
  b->work = b->model && g_tables.motion[0] ? zbCreateMotionWork(b->model, g_tables.motion[0], 1) : nullptr;
  b->puffFrame = -1.0f;
  b->groundProbe = collisionAllocSegment(task->id);
  for (CollisionSegment*& s : b->wheelProbe) s = collisionAllocSegment(task->id);
  if (g_tables.primitive) b->primitive = collisionCreateModel(64, 0x1C0, 0, g_tables.primitive);
  if (g_tables.polygon) b->polygon = collisionCreateMeshModel(g_tables.polygon);
}

void enemyKind14Exec(TaskRecord* task) {
  EnemyKind14Body* b = BodyOf(task);
  EnemyRecord* r = RecordOf(b);
  if (!r || (r->flags & kEnemyFinished)) return;
  // Comes first because the matrix pushed further down is built from the angles set here.
  enemyKind14Attitude(b);
  // A vehicle marked stopped that still has speed goes on with its path code, so it can brake the
  // rest away.
  if (!((r->flags & kVehicleStopped) && r->speed == 0.0f)) {
    // Written again each frame, so another value in passedValue cannot break off a blocked stop.
    if (r->flags & kVehicleBlocked) b->brain->passedValue = 13;
    enemyKind14PathCode(b);
  }
  enemyKind14MotionStep(b);
  enemyVehiclePushMatrix(task, r, b->angles);
  // Has to stand between the push and the pop, as the wheel points are taken through the current
  // matrix.
  enemyKind14Collision(b);
  kpPopMatrix(1);
  enemyVehicleRunningEntry(task, r, enemyKind14EntryDraw, enemyKind14EntryInit, enemyKind14EntryRelease,
                           sizeof(EnemyKind14Entry));
}

void enemyKind14Display(TaskRecord* task) {
  EnemyKind14Body* b = BodyOf(task);
  EnemyRecord* r = RecordOf(b);
  if (!r || (r->flags & (kEnemyFinished | kVehicleNotStarted))) return;
  const VehicleParams& p = P(b);
  if (enemyLibDepthFade(&kKind14FadeSphere, p.fadeNear, p.fadeFar) == 0) {
    // A retiring vehicle is finished only once its fade is zero, so it does not vanish in plain
    // view. The exec does nothing from then on.
    if (r->flags & kEnemyRetire) r->flags |= kEnemyFinished;
    return;
  }
  if (!b->work) return;
  enemyVehicleDrawBody(b);
  enemyVehicleDrawEffect(b);
  if (b->puffMotion && b->puffFrame >= 0.0f)
    enemyVehicleDrawPart(b->puffModel, b->puffMotion, b->puffFrame, b->angles[0], b->angles[2], b->puffPosition, 0xC02);
}

void enemyKind14Destroy(TaskRecord* task) {
  EnemyKind14Body* b = BodyOf(task);
  enemyVehicleBodyFree(b);
  // The wheel probes are this kind's own, so they are freed here after the shared body parts. The
  // task id, with which they were allocated, is given back last.
  for (CollisionSegment*& s : b->wheelProbe)
    if (s) collisionFreeSegment(s);
  b->wheelProbe[0] = b->wheelProbe[1] = nullptr;
  enemyFreeTaskId(task->id);
}

// ---- Path codes, turns, motion.

void enemyKind14PathCode(EnemyKind14Body* b) {
  if (!b->brain) return;
  s32 code = b->brain->passedValue;
  if (code < 0 || code >= kCodes) {
    // A point code is placement data: one outside the table drives on as code 0.
    if (!g_codeReported) ZT_CHECK_TEXT(false, "kind 14 path point code 0 to 15");
    g_codeReported = true;
    code = 0;
  }
  switch (code) {
    case 0: break;
    case 9:
    case 10: CodeSkid(b, code); break;
    case 11: CodeTurnOut(b); break;
    case 12: CodeFall(b); break;
    case 13: CodeBlockedStop(b); break;
    case 14: CodeContactStop(b); break;
    case 15: CodeEnd(b); break;
    // Only codes 1 to 8 get here; the range check and the cases above take all the others.
    default: CodeTurn(b, code); break;
  }
}

void enemyKind14TurnOfCode(EnemyKind14Body* b) {
  // In units of 0x10000 to the circle, 0x2000 is 45 degrees, 0x4000 is 90 and 0x6000 is 135. Wider
  // turns get more frames. Codes 9 and 10 turn as far as 7 and 8.
  static constexpr struct {
    s32 angle;
    float frames;
  } kTurns[11] = {{0, 0.0f},        {0x2000, 10.0f}, {-0x2000, 10.0f}, {0x3000, 13.0f},
                  {-0x3000, 13.0f}, {0x4000, 16.0f}, {-0x4000, 16.0f}, {0x6000, 21.0f},
                  {-0x6000, 21.0f}, {0x6000, 21.0f}, {-0x6000, 21.0f}};
  const s32 code = b->brain ? b->brain->passedValue : 0;
  // Codes without a turn use row 0, which also keeps the index inside the table.
  const s32 i = code >= 1 && code <= 10 ? code : 0;
  b->turnAngle = kTurns[i].angle;
  b->turnFrames = kTurns[i].frames;
}

void enemyKind14MotionStep(EnemyKind14Body* b) {
  enemyVehicleMotionStep(b, enemyKind14TurnOfCode, kStateTable, kStates);
}

void enemyKind14PuffStep(EnemyKind14Body* b) {
  if (!b->puffMotion) return;
  if (b->puffFrame < 0.0f) {
    // The puff starts: the stopped model again, and the puff where track 5 of the current motion stands.
    b->puffFrame = 0.0f;
    if (g_tables.model[2]) b->model = g_tables.model[2];
    b->textures = g_tables.textures[1];
    s32 nodes = 0;
    if (b->model) zbCountNodes(b->model, &nodes);
    const ZbMotion* m = b->motion;
    // The node count, the track and the frame are all checked before the position is read. If one
    // check fails, the puff starts at the x and z it already had.
    if (m && nodes > kPuffTrack && m->tracks && (m->tracks[kPuffTrack].flags & kZbPosition) &&
        m->tracks[kPuffTrack].position && b->frame >= 0.0f && b->frame < static_cast<float>(m->frameCount)) {
      b->puffPosition = m->tracks[kPuffTrack].position[static_cast<s32>(b->frame)];
    }
    b->puffPosition.y = 0.0f;
    return;
  }
  b->puffPosition.y -= kPuffFall;
  const float last = static_cast<float>(b->puffMotion->frameCount > 0 ? b->puffMotion->frameCount - 1 : 0);
  // Holds the last frame if the motion is shorter than the sinking; an empty motion stays on frame
  // 0.
  b->puffFrame = std::fmin(b->puffFrame + 1.0f, last);
  if (b->puffPosition.y < kPuffEnd) {
    // Without its motion the puff is neither stepped nor drawn, until a swap sets it again.
    b->puffMotion = nullptr;
    b->puffFrame = -1.0f;
  }
}

// ---- Attitude.

void enemyKind14Attitude(EnemyKind14Body* b) {
  EnemyRecord* r = RecordOf(b);
  if (!r || (r->flags & kVehicleDormant)) return;
  // A stopped vehicle whose wheels have not yet touched ground is still settling and gets its own
  // step. Once landed it falls through, and with no speed it keeps its angles.
  if ((r->flags & kVehicleStopped) && !(r->flags & kVehicleLanded)) {
    enemyKind14StoppedAttitude(b);
    return;
  }
  if (!Moving(r)) return;
  const s32 s = b->motionState;
  if (s == 3) {
    b->angles[0] = b->angles[2] = 0;
    return;
  }
  // In the landing and the stop animations the angles stay as they are. The zeroed speeds mean
  // that any settling afterwards starts from rest.
  if (InStates(s, 4, 8)) {
    b->probeSpeed[0] = b->probeSpeed[1] = 0.0f;
    return;
  }
  const VehicleParams& p = P(b);
  const bool turning = TurnState(s);
  for (s32 i = 0; i < 2; ++i) {
    if (const ContactRecord* c = enemyVehicleGroundContact(b->wheelContacts[i], b->task.id)) {
      ProbeOnContact(b, i, c);
    } else if (!turning) {
      b->probeSpeed[i] = b->probe[i].y - b->previousHeight[i];
      b->groundHeight[i] += b->probeSpeed[i];
      // If the vehicle stops without a stop animation before the next contact, the settling goes
      // on from this speed.
      b->probeSpeed[i] = std::fmin(b->probeSpeed[i] - p.gravity, kVehicleRiseLimit);
    }
    b->previousHeight[i] = b->probe[i].y;
  }
  PitchAndRoll(b, turning);
}

// Lets each wheel without contact drop on its own: the probe takes the height predicted last time,
// the prediction moves by the speed, and the speed loses the gravity. One wheel touching is enough
// to mark the vehicle landed, which ends the probing.
void enemyKind14StoppedAttitude(EnemyKind14Body* b) {
  EnemyRecord* r = RecordOf(b);
  const VehicleParams& p = P(b);
  bool touched = false;
  for (s32 i = 0; i < 2; ++i) {
    if (const ContactRecord* c = enemyVehicleGroundContact(b->wheelContacts[i], b->task.id)) {
      ProbeOnContact(b, i, c);
      touched = true;
    } else {
      b->probe[i].y = b->groundHeight[i];
      b->groundHeight[i] += b->probeSpeed[i];
      b->probeSpeed[i] -= p.gravity;
    }
    b->previousHeight[i] = b->probe[i].y;
  }
  PitchAndRoll(b, false);
  if (touched) r->flags |= kVehicleLanded;
}

// ---- Collision.

void enemyKind14Collision(EnemyKind14Body* b) {
  EnemyRecord* r = RecordOf(b);
  if (r->flags & kVehicleDormant) {
    // Keeps the ground heights level with the waiting record, so the vehicle does not start with a
    // step up or down.
    b->groundHeight[0] = b->groundHeight[1] = r->position.y;
    return;
  }
  // One shape is entered at a time: the polygon mesh once stopped, the primitive model, which
  // feeds the contact reaction, before that.
  const bool stopped = (r->flags & kVehicleStopped) != 0;
  if (stopped) {
    if (b->polygon) collisionEntryMeshModel(b->polygon, b->work, 0.0f, &b->polygonContacts, b->task.id, nullptr);
  } else if (b->primitive) {
    collisionEntryModel(b->primitive, b->work, 0.0f, &b->primitiveContacts, b->task.id, nullptr);
  }
  const bool probes = !stopped || !(r->flags & kVehicleLanded);
  // The probe speeds count too, so a vehicle that stands still while its wheels are dropping keeps
  // being probed.
  const bool moving = Moving(r) || b->probeSpeed[0] != 0.0f || b->probeSpeed[1] != 0.0f;
  if (!probes || !moving) {
    // Cleared so that the attitude step does not take an old contact for a fresh one.
    b->wheelContacts[0] = b->wheelContacts[1] = nullptr;
    return;
  }
  const s32 s = b->motionState;
  if (s == 3) return;
  if (InStates(s, 4, 8)) {
    PlaceProbes(b, true);
    return;
  }
  // Only x and z are moved; the heights stay as the ground contacts left them.
  PlaceProbes(b, false);
  RegisterProbes(b);
}

// ---- The brain's callbacks.

void enemyKind14GroundFollow(EnemyPathBrain* brain) {
  EnemyKind14Body* b = BodyOf(brain);
  EnemyRecord* r = brain->record;
  // A vehicle that stands on the ground is skipped, so it does not react to contacts.
  if (!b || !r || !((r->flags & kVehicleAirborne) || Moving(r))) return;
  if (const ContactRecord* hit =
          enemyVehicleFollowGround(brain, b->groundContacts, b->primitiveContacts, b->task.id, nullptr, P(b)))
    enemyKind14ContactReact(b, hit);
}

// Returns the index into the two state tables of enemyKind14ContactReact. Below 2730, about 15
// degrees, the directions count as equal; above 31857, within about 5 degrees of half a circle, as
// opposite. Between them the sign of the cross product tells the two sides apart.
s32 enemyKind14ContactSide(const Vector3& normal, const Vector3& segment) {
  const s32 a = enemyVehicleAngleBetween(normal, segment);
  if (a < 2730) return 0;
  if (a > 31857) return 1;
  return enemyVehicleCrossY(normal, segment) < 0.0f ? 2 : 3;
}

// Replaces the record's motion with a knock. Contact code 30 leads to a stop state picked by side,
// 31 changes only speed and direction and leaves the path code alone, and any other code blocks
// the vehicle.
void enemyKind14ContactReact(EnemyKind14Body* b, const ContactRecord* c) {
  EnemyRecord* r = RecordOf(b);
  const auto* d = static_cast<const ContactDetail*>(c->detail);
  const VehicleContact vc = enemyVehicleContact(d, r->angles[1]);
  Vector3 v{};
  if (c->code == 30) {
    enemyLibKnockVector(&v, d, 0.5f);
    static constexpr s32 kTurning[4] = {9, 10, 8, 7};
    static constexpr s32 kDriving[4] = {2, 2, 6, 5};
    const s32 side = enemyKind14ContactSide(vc.normal, vc.segment);
    // The state is only noted here; CodeContactStop requests it when the path code is handled.
    b->pendingState = (b->motionState == 14 || b->motionState == 15) ? kTurning[side] : kDriving[side];
    b->brain->passedValue = 14;
  } else if (c->code == 31) {
    enemyLibKnockVector(&v, d, 0.88f);
  } else {
    b->brain->passedValue = 13;
    r->flags |= kVehicleBlocked;
    v = {-vc.normal.x, 0.0f, -vc.normal.z};
  }
  // Only the horizontal part of the knock becomes speed. The record's angles are turned to it
  // while the body's own angles, which build its matrix, are not touched here.
  r->speed = std::sqrt(v.x * v.x + v.z * v.z);
  enemyLibTurnToVector(r->angles, &v, 0x8000);
}

void enemyKind14GroundProbe(EnemyPathBrain* brain) {
  EnemyKind14Body* b = BodyOf(brain);
  if (!b || !brain->record) return;
  enemyVehicleGroundProbe(brain, b->groundProbe, &b->groundContacts, b->task.id);
}

void enemyKind14Coast(EnemyPathBrain* brain) { enemyVehicleCoast(brain, kKind14Params); }

// ---- The deferred draw entry.

void enemyKind14EntryInit(TaskRecord* task, DisplayEntry* entry) {
  EnemyKind14Body* b = BodyOf(task);
  EnemyKind14Entry* e = EntryOf(entry);
  enemyVehicleEntryFill(b, e);
  // Set before the block is asked for, so the release is right even when no puff was stored.
  e->puff = nullptr;
  if (b->puffMotion && b->puffFrame >= 0.0f) {
    // Without a block (the pool is empty) the entry draws no puff.
    if (auto* block = static_cast<EnemyKind14PuffBlock*>(blockAlloc(sizeof(EnemyKind14PuffBlock)))) {
      *block = EnemyKind14PuffBlock{b->puffFrame, b->angles[0], b->angles[2], b->puffPosition};
      e->puff = block;
    }
  }
  // Paired with the subtraction in enemyKind14EntryRelease, so each filled entry must be released
  // exactly once.
  enemyKindCountAdd(kKind);
}

void enemyKind14EntryDraw(DisplayEntry* entry) {
  EnemyKind14Entry* e = EntryOf(entry);
  // An entry whose models are not drawn draws no puff either.
  if (!enemyVehicleEntryDrawModels(e, kKind14FadeSphere, kKind14Params.fadeFar)) return;
  // The block holds the puff's state as it was when the entry was filled, so the body may step or
  // end its own puff before this runs.
  if (e->puff)
    enemyVehicleDrawPart(g_tables.puffModel, g_tables.puffMotion, e->puff->frame, e->puff->pitch, e->puff->roll,
                         e->puff->position, 0x400);
}

void enemyKind14EntryRelease(DisplayEntry* entry) {
  EnemyKind14Entry* e = EntryOf(entry);
  if (e->puff) blockFree(e->puff);
  e->puff = nullptr;
  enemyKindCountSub(kKind);
}
