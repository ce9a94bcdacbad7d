#include "SRCGAME/enemies/enemyKind11.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind11(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind11(u32, u32) {}
