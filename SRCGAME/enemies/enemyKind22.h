// Enemy kind 22: its create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind22(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind22(u32 oldBase, u32 newBase);
s32 enemySoundIdKind22(s32 event, s32 argument);
