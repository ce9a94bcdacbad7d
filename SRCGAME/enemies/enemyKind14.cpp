#include "SRCGAME/enemies/enemyKind14.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind14(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind14(u32, u32) {}
