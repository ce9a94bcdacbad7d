// Enemy kinds 2 and 6: their create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind2(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind6(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind2(u32 oldBase, u32 newBase);
void enemyRelocateKind6(u32 oldBase, u32 newBase);
s32 enemySoundIdKind2(s32 event, s32 argument);
s32 enemySoundIdKind6(s32 event, s32 argument);
