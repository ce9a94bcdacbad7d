// Route checkpoints and the run-end modes of a skater. A route is a list of checkpoint volumes that the
// modes advance by what the skater does inside them; the spawner reads the done word (1 the list reached
// its end marker, 2 the skater failed or left). The run-end tests turn the session's flags into the end,
// wait and goal modes.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/cameraZone.h"

struct CharaRecord;

// The checkpoint kinds: what advances them.
enum RouteCheckpointKind : s32 {
  kRouteRunDistance = 0,   // the grind's distance
  kRouteRunTime = 1,       // the grind's time
  kRouteRideDistance = 2,  // the wall ride's distance
  kRouteRideTime = 3,      // the wall ride's time
  kRouteTrickJump = 4,     // a take-off with the trick word
  kRouteSpot = 5,          // a one-press piece started or a piece finished
  kRouteQuickTurn = 6,     // the quick turn
  kRouteJump = 7,          // any take-off
  kRouteGroundFrames = 8,  // the sixth frame on plain ground
  kRouteEnd = 9,           // the end marker
};

// A checkpoint record of the loaded route data.
struct RouteCheckpoint {
  s32 kind;
  float distance;
  float time;
  PlaneVolumeSets volumes;  // the first list must hold the skater; the second fails the route
};
static_assert(sizeof(RouteCheckpoint) == 28);
static_assert(offsetof(RouteCheckpoint, distance) == 4 && offsetof(RouteCheckpoint, time) == 8 &&
              offsetof(RouteCheckpoint, volumes) == 12 &&
              offsetof(RouteCheckpoint, volumes) + offsetof(PlaneVolumeSets, volumesB) == 20);

// The checkpoint the route stands at, null without a route or past its readable end.
const RouteCheckpoint* charaRouteCurrent(CharaRecord* chara);
// Makes the next checkpoint current; reaching the end marker sets the done word to 1.
void charaRouteAdvance(CharaRecord* chara);

// Every frame: the second volume list of the current checkpoint fails the route.
void charaRouteLeftArea(CharaRecord* chara);
// The route steps of the modes: the grind (kinds 0, 1), the wall ride (2, 3), a take-off (4, 7), the quick
// turn (6) and the sixth plain-ground frame (8).
void charaRouteStepRun(CharaRecord* chara);
void charaRouteStepRunE(CharaRecord* chara);
void charaRouteStepJump(CharaRecord* chara);
void charaRouteStep6(CharaRecord* chara);
void charaRouteStep8(CharaRecord* chara);
// The spraying's route hooks: a one-press piece started (advances without the end-marker test), the
// one-press fill finished for the player (the end marker's done word), and a piece completed.
void charaRouteSpotHook(CharaRecord* chara);
void charaRouteSpotDone(CharaRecord* chara);
void charaRouteSpotReached(CharaRecord* chara);

// The run-state tests; all false for a computer-driven character.
s32 charaSessionClear(CharaRecord* chara);
s32 charaSessionGoal(CharaRecord* chara);
s32 charaSessionFlagB(CharaRecord* chara);
s32 charaMustStop(CharaRecord* chara);

// The run-end modes.
void charaEnterEndMode(CharaRecord* chara, s32 action);
void charaEndModeExec(CharaRecord* chara);
void charaEnterWaitMode(CharaRecord* chara);
void charaWaitModeExec(CharaRecord* chara);
void charaEnterGoalMode(CharaRecord* chara);
void charaGoalModeExec(CharaRecord* chara);
void charaGoalHoldExec(CharaRecord* chara);
