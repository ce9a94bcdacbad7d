// Enemy kind 21: its create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind21(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind21(u32 oldBase, u32 newBase);
s32 enemySoundIdKind21(s32 event, s32 argument);
