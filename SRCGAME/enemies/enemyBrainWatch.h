// The watch brain of the composite kinds: it holds the record at its placement until one member has
// appeared, watches the record's trigger, raises and drops the alert while the player stays near and
// retires the squad; the members, riders and volley controller do the rest.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

struct EnemyWatchBrain {
  TaskRecord task;
  EnemyRecord* record;
  s32 state;
  s32 timer;
  const void* params;  // the kind's block (the brain reads none of it)
  Vector3 heading;     // the start facing, then toward the player while alert
  s32 riderCount;      // live riders, counted down by the riders as they end
};

using EnemyWatchBrainState = void (*)(EnemyWatchBrain* brain);
constexpr s32 kEnemyWatchBrainStates = 7;
// Reset, wait to be shown, watch, alert, calm down, retire, wait for the squad to end.
extern const EnemyWatchBrainState enemyWatchBrainStates[kEnemyWatchBrainStates];

void enemyWatchBrainInit(TaskRecord* task);
void enemyWatchBrainExec(TaskRecord* task);
void enemyWatchBrainDestroy(TaskRecord* task);
