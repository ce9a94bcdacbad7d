// Enemy kind 17: its create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind17(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind17(u32 oldBase, u32 newBase);
s32 enemySoundIdKind17(s32 event, s32 argument);
