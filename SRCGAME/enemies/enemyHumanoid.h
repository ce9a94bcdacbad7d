// The humanoid kinds 0, 1, 3 and 4: their create, relocation and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateSquad(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind1(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind3(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind4(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind0(u32 oldBase, u32 newBase);
void enemyRelocateKind1(u32 oldBase, u32 newBase);
void enemyRelocateKind3(u32 oldBase, u32 newBase);
s32 enemySoundIdKind0(s32 event, s32 argument);
s32 enemySoundIdKind1(s32 event, s32 argument);
s32 enemySoundIdKind3(s32 event, s32 argument);
s32 enemySoundIdKind4(s32 event, s32 argument);
