// The per-kind function tables of kinds 0..32: create (record, placement), relocation (old base, new base;
// base kinds only, kind 4 by kind 1's) and sound id (event, argument). Writable program data: an empty row
// is null.
#pragma once

#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyTypes.h"

using EnemyCreateFn = void (*)(EnemyRecord* record, const EnemyPlacement* placement);
using EnemyRelocateFn = void (*)(u32 oldBase, u32 newBase);
using EnemySoundIdFn = s32 (*)(s32 event, s32 argument);

extern EnemyCreateFn EnemyCreateTable[kEnemyKindCount];
extern EnemyRelocateFn EnemyRelocateTable[kEnemyKindCount];
extern EnemySoundIdFn EnemySoundIdTable[kEnemyKindCount];

// Puts the three tables back to the program's rows (tests replace rows with fakes).
void enemyTablesReset();
