// The crew kinds 26 to 29: their create and sound-id functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind26(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind27(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind28(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind29(EnemyRecord* record, const EnemyPlacement* placement);
s32 enemySoundIdKind26(s32 event, s32 argument);
s32 enemySoundIdKind28(s32 event, s32 argument);
s32 enemySoundIdKind29(s32 event, s32 argument);
