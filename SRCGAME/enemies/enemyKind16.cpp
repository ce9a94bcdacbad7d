#include "SRCGAME/enemies/enemyKind16.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind16(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind16(u32, u32) {}
s32 enemySoundIdKind16(s32, s32) { return -1; }
