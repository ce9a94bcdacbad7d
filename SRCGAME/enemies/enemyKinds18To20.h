// Enemy kinds 18, 19 and 20: their shared create function and their relocation functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind18(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind18(u32 oldBase, u32 newBase);
void enemyRelocateKind19(u32 oldBase, u32 newBase);
void enemyRelocateKind20(u32 oldBase, u32 newBase);
