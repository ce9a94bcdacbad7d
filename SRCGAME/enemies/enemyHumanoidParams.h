// The movement and timing block of a humanoid squad (24 words): one per kind, pointed to by the squad's
// brain and read by the brain and its bodies. Distances in world units, speeds in units per frame, angles
// in 16-bit units.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

struct EnemyHumanoidParams {
  s32 chaseFrames;           // 0: chase frames before the squad pauses
  s32 pauseFrames;           // 1
  s32 routeFrames;           // 2: route following before the brain decides anew
  float topSpeed;            // 3
  float attackSpeed;         // 4
  float catchUpSpeed;        // 5: extra speed to catch up with the formation
  float acceleration;        // 6
  float deceleration;        // 7
  float attackRange;         // 8
  float formationTolerance;  // 9
  float slowBehindLeader;    // 10: slow-down distance behind a leader
  float slowToTarget;        // 11: slow-down distance to a direct target
  float arrivalDistance;     // 12
  float arrivedDistance;     // 13: arrival distance once arrived
  float fadeStart;           // 14
  float fadeEnd;             // 15
  float viewRadius;          // 16: view and evade radius
  float gravity;             // 17
  float maxFallSpeed;        // 18
  float diveDistance;        // 19
  s32 diveFrames;            // 20: also the squad's aim lead
  s32 maxTurn;               // 21
  s32 turnRateStep;          // 22
  s32 stunFrames;            // 23
};
static_assert(sizeof(EnemyHumanoidParams) == 96 && offsetof(EnemyHumanoidParams, topSpeed) == 12 &&
              offsetof(EnemyHumanoidParams, fadeStart) == 56 && offsetof(EnemyHumanoidParams, diveFrames) == 80 &&
              offsetof(EnemyHumanoidParams, stunFrames) == 92);

// The blocks of the humanoid kinds 0, 1, 3 and 4 (the other kinds keep theirs in their own files).
extern const EnemyHumanoidParams enemyHumanoidParamsKind0;
extern const EnemyHumanoidParams enemyHumanoidParamsKind1;
extern const EnemyHumanoidParams enemyHumanoidParamsKind3;
extern const EnemyHumanoidParams enemyHumanoidParamsKind4;
