// Enemy kind 12, the leaning path vehicle: its create and relocation functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind12(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind12(u32 oldBase, u32 newBase);
