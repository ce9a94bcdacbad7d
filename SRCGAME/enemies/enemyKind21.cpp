#include "SRCGAME/enemies/enemyKind21.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind21(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind21(u32, u32) {}
s32 enemySoundIdKind21(s32, s32) { return -1; }
