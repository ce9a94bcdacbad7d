#include "SRCGAME/enemies/enemyKind7.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind7(EnemyRecord*) {}
void enemyRelocateKind7(u32, u32) {}
s32 enemySoundIdKind7(s32, s32) { return -1; }
