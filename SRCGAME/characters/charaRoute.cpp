/*
 * Tracks a skater's progress through a list of checkpoints and switches the skater into the modes
 * that close a run. The record holds a cursor into the list; each step function compares the
 * current checkpoint's kind and first volume list with what the mode has just done, then moves the
 * cursor on. Results leave through the done word that the record points to. The session tests read
 * flags through the hooks, and the enter functions set up the record and install the function that
 * runs the mode afterwards.
 */
#include "SRCGAME/characters/charaRoute.h"

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/task.h"

namespace {

constexpr TaskId kTaskIdSession = 26;
constexpr TaskId kTaskIdIntroPause = 30;
constexpr s32 kActionWait = 19;
constexpr s32 kActionGoal = 21;
constexpr s32 kCameraEnd = 9;
constexpr s32 kCameraGoal = 8;
constexpr s32 kStateGoalC = 7;
constexpr s32 kStateGoal = 5;
constexpr s32 kStateFailD = 8;
constexpr s32 kStateFail = 9;

bool Computer(const CharaRecord* chara) { return (chara->flags & kCharaComputer) != 0; }

// The done word lives outside the record and may be absent, so the writes here go through this
// test. A later value replaces an earlier one.
void Done(CharaRecord* chara, s32 value) {
  if (chara->routeDone) *chara->routeDone = value;
}

bool InFirst(CharaRecord* chara, const RouteCheckpoint* cp) {
  return pointInVolumeSetA(&chara->position, &cp->volumes) != 0;
}

// The current checkpoint when it has the kind and holds the skater.
const RouteCheckpoint* Inside(CharaRecord* chara, s32 kind) {
  const RouteCheckpoint* cp = charaRouteCurrent(chara);
  return cp && cp->kind == kind && InFirst(chara, cp) ? cp : nullptr;
}

// Moves to the next entry; the end-marker test is the caller's.
void Next(CharaRecord* chara) {
  // Steps one pointer slot without checking it, so the caller needs a non-null route. The two
  // totals belong to a single checkpoint and restart at zero for the next.
  chara->route = static_cast<RouteCheckpoint**>(chara->route) + 1;
  chara->routeDistance = 0.0f;
  chara->routeTime = 0.0f;
}

// A distance or time checkpoint of the two kinds, counted for this frame.
void StepRun(CharaRecord* chara, s32 distanceKind, s32 timeKind) {
  const RouteCheckpoint* cp = charaRouteCurrent(chara);
  if (!cp || (cp->kind != distanceKind && cp->kind != timeKind)) return;
  // Both totals grow even while the skater is outside the volume; the volume only decides when
  // they are compared. With a time of 60 the 60th call is the first that can advance, and a skater
  // who enters on call 80 advances at once.
  chara->routeDistance += chara->speed;
  chara->routeTime += 1.0f;
  if (!InFirst(chara, cp)) return;
  const bool reached = cp->kind == distanceKind ? chara->routeDistance >= cp->distance : chara->routeTime >= cp->time;
  if (reached) charaRouteAdvance(chara);
}

}  // namespace

const RouteCheckpoint* charaRouteCurrent(CharaRecord* chara) {
  auto* const* route = static_cast<RouteCheckpoint* const*>(chara->route);
  if (!route) return nullptr;
  // The list is loaded data without a bound of its own: a slot outside the image, a null entry or one
  // outside the image ends the walk there.
  const bool readable = host::InImage(route, sizeof *route) && reinterpret_cast<uintptr_t>(route) % 4 == 0;
  const RouteCheckpoint* cp = readable ? *route : nullptr;
  if (!ZT_CHECK_TEXT(cp && host::InImage(cp, sizeof *cp) && reinterpret_cast<uintptr_t>(cp) % 4 == 0,
                     "route checkpoint inside the image")) {
    // With the route dropped, later calls leave at the null test above instead of failing the same
    // check again.
    chara->route = nullptr;
    return nullptr;
  }
  return cp;
}

void charaRouteAdvance(CharaRecord* chara) {
  // Guards the pointer step in Next against a null route. The second lookup below checks the new
  // slot, so a list that breaks off without an end marker clears the route and leaves the done
  // word alone.
  if (!charaRouteCurrent(chara)) return;
  Next(chara);
  const RouteCheckpoint* cp = charaRouteCurrent(chara);
  if (cp && cp->kind == kRouteEnd) Done(chara, 1);
}

void charaRouteLeftArea(CharaRecord* chara) {
  const RouteCheckpoint* cp = charaRouteCurrent(chara);
  if (cp && pointInVolumeSetB(&chara->position, &cp->volumes)) Done(chara, 2);
}

void charaRouteStepRun(CharaRecord* chara) { StepRun(chara, kRouteRunDistance, kRouteRunTime); }
void charaRouteStepRunE(CharaRecord* chara) { StepRun(chara, kRouteRideDistance, kRouteRideTime); }

void charaRouteStepJump(CharaRecord* chara) {
  const RouteCheckpoint* cp = charaRouteCurrent(chara);
  if (!cp || !InFirst(chara, cp)) return;
  if (cp->kind == kRouteJump) {
    charaRouteAdvance(chara);
  } else if (cp->kind == kRouteTrickJump) {
    // A take-off without the trick word fails the route but leaves the cursor where it is. Outside
    // the volume a take-off has already returned without effect.
    if (chara->trickWord) {
      charaRouteAdvance(chara);
    } else {
      Done(chara, 2);
    }
  }
}

void charaRouteStep6(CharaRecord* chara) {
  if (Inside(chara, kRouteQuickTurn)) charaRouteAdvance(chara);
}
void charaRouteStep8(CharaRecord* chara) {
  if (Inside(chara, kRouteGroundFrames)) charaRouteAdvance(chara);
}

void charaRouteSpotHook(CharaRecord* chara) {
  // Uses Next, not charaRouteAdvance: when the end marker follows, the done word stays as it was
  // until charaRouteSpotDone finds the marker current and writes 1.
  if (Inside(chara, kRouteSpot)) Next(chara);
}
void charaRouteSpotReached(CharaRecord* chara) {
  if (Inside(chara, kRouteSpot)) charaRouteAdvance(chara);
}
void charaRouteSpotDone(CharaRecord* chara) {
  const RouteCheckpoint* cp = charaRouteCurrent(chara);
  if (cp && cp->kind == kRouteEnd) Done(chara, 1);
}

// ---- Run-end tests.

s32 charaSessionClear(CharaRecord* chara) {
  const CharaHooks& h = charaHooks();
  return !Computer(chara) && (h.sessionFlagA() || h.sessionFlagB() || h.sessionFlagC()) ? 1 : 0;
}
s32 charaSessionGoal(CharaRecord* chara) {
  const CharaHooks& h = charaHooks();
  // Flag B is left out: with B alone set this answers 0, while charaSessionClear and
  // charaSessionFlagB answer 1.
  return !Computer(chara) && (h.sessionFlagA() || h.sessionFlagC()) ? 1 : 0;
}
s32 charaSessionFlagB(CharaRecord* chara) { return !Computer(chara) && charaHooks().sessionFlagB() ? 1 : 0; }

s32 charaMustStop(CharaRecord* chara) {
  // A computer-driven skater gets 0 even when defeated, and the intro pause task holds back a
  // player's stop for as long as it exists.
  if (Computer(chara) || taskGet(kTaskIdIntroPause)) return 0;
  const CharaHooks& h = charaHooks();
  return h.sessionFlagD() || h.sessionFlagE() || chara->defeated ? 1 : 0;
}

// ---- Run-end modes.

void charaEnterEndMode(CharaRecord* chara, s32 action) {
  chara->modeNumber = kModeEnd;
  chara->action = action;
  chara->modeFn = charaEndModeExec;
  chara->endWord = 1;
  chara->spray.tapActive = 0;
  chara->cameraRequest = kCameraEnd;
  chara->faceState = 0;
  chara->invulnerableTimer = 0;
  // A defeated rival only stops: the player's run goes on.
  if (Computer(chara)) return;
  taskKill(taskGet(kTaskIdSession));
  CharaHooks& h = charaHooks();
  h.areaTaskEnd();
  // Flag D selects state 8; a stop caused by flag E or by defeat alone gives 9.
  h.sessionSetState(h.sessionFlagD() ? kStateFailD : kStateFail);
}

void charaEndModeExec(CharaRecord* chara) {
  chara->cameraRequest = kCameraEnd;
  chara->faceState = 0;
}

void charaEnterWaitMode(CharaRecord* chara) {
  // Shares the end mode's number, so the action and the mode function tell the two apart. The
  // voice belongs to the entry, since the mode function may run many times.
  chara->modeNumber = kModeEnd;
  chara->action = kActionWait;
  charaVoiceCue10(chara);
  chara->modeFn = charaWaitModeExec;
}

void charaWaitModeExec(CharaRecord* chara) { chara->faceState = 0; }

void charaEnterGoalMode(CharaRecord* chara) {
  chara->modeNumber = kModeGoal;
  chara->position = *sceneRecordRestartPos();
  const AngleTriple angles = *sceneRecordRestartAngle();
  chara->angleX = angles.x;
  chara->heading = angles.y;
  chara->angleZ = angles.z;
  // The drawn angles take the restart angles too, so the drawn pose and the heading agree from the
  // start.
  chara->drawAngles[0] = angles.x;
  chara->drawAngles[1] = angles.y;
  chara->drawAngles[2] = angles.z;
  chara->action = kActionGoal;
  chara->modeFn = charaGoalModeExec;
  chara->endWord = 1;
  chara->spray.tapActive = 0;
  chara->invulnerableTimer = 0;
  taskKill(taskGet(kTaskIdSession));
  CharaHooks& h = charaHooks();
  // Unlike charaEnterEndMode there is no computer test, so a rival entering here would change the
  // session too; charaSessionGoal answers 0 for rivals.
  h.sessionSetState(h.sessionFlagC() ? kStateGoalC : kStateGoal);
}

void charaGoalModeExec(CharaRecord* chara) {
  chara->cameraRequest = kCameraGoal;
  chara->faceState = 1;
  // Swapping the mode function once the motion has ended means goalReached is set once per entry,
  // while the hold keeps the same camera and face.
  if (chara->motionEnded) {
    chara->modeFn = charaGoalHoldExec;
    chara->goalReached = 1;
  }
}

void charaGoalHoldExec(CharaRecord* chara) {
  chara->cameraRequest = kCameraGoal;
  chara->faceState = 1;
}
