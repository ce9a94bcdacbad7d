// Enemy kinds 10 and 30: their create and relocation functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind10(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind30(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind10(u32 oldBase, u32 newBase);
