#include "SRCGAME/enemies/enemyKinds9And25.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind9(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind9(u32, u32) {}
s32 enemySoundIdKind9(s32, s32) { return -1; }
