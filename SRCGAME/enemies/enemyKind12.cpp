#include "SRCGAME/enemies/enemyKind12.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind12(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind12(u32, u32) {}
