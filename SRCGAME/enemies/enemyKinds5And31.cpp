#include "SRCGAME/enemies/enemyKinds5And31.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind5(EnemyRecord*, const EnemyPlacement*) {}
void enemyCreateKind31(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind5(u32, u32) {}
s32 enemySoundIdKind5(s32, s32) { return -1; }
