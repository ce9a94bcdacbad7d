// Enemy kind 11: its create and relocation functions.
#pragma once

#include "SRCGAME/enemies/enemyTypes.h"

void enemyCreateKind11(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind11(u32 oldBase, u32 newBase);
