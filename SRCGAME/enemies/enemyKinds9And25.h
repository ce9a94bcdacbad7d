// Enemy kinds 9 and 25: their create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind9(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind9(u32 oldBase, u32 newBase);
s32 enemySoundIdKind9(s32 event, s32 argument);
