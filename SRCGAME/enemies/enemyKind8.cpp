#include "SRCGAME/enemies/enemyKind8.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind8(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind8(u32, u32) {}
s32 enemySoundIdKind8(s32, s32) { return -1; }
