// Enemy kind 7: its create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind7(EnemyRecord* record);
void enemyRelocateKind7(u32 oldBase, u32 newBase);
s32 enemySoundIdKind7(s32 event, s32 argument);
