// Enemy kinds 8 and 24: their create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind8(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind8(u32 oldBase, u32 newBase);
s32 enemySoundIdKind8(s32 event, s32 argument);
