// What the game framework calls of the enemies: the enemy task-id pool and the exec of an enemy kind's
// loader task. Filled by the enemies at start-up; empty until then.
#pragma once

#include "SRCGAME/framework/services.h"

struct EnemyServices {
  // The first free id of the enemy pool 669..1180, or -1 when all are taken.
  ServiceEntry<"enemyAllocTaskId", s32()> enemyAllocTaskId;
  // Exec of an enemy kind loader task: loads the kind's data through the loader task 7, relocates it and
  // loads its sound bank.
  ServiceTaskExec<"enemyKindLoaderExec"> enemyKindLoaderExec;
};
EnemyServices& enemyServices();
