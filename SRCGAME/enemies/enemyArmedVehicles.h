// Enemy kinds 13, 15 and 32, the armed path vehicles: their create and relocation functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind13(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind13(u32 oldBase, u32 newBase);
void enemyRelocateKind15(u32 oldBase, u32 newBase);
