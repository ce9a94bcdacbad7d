// Enemy kinds 5, 23 and 31: their create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind5(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind31(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind5(u32 oldBase, u32 newBase);
s32 enemySoundIdKind5(s32 event, s32 argument);
