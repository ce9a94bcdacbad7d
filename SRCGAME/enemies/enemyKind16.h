// Enemy kind 16: its create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind16(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind16(u32 oldBase, u32 newBase);
s32 enemySoundIdKind16(s32 event, s32 argument);
