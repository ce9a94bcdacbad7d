// Enemy kind 14, the path vehicle: its create and relocation functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind14(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind14(u32 oldBase, u32 newBase);
