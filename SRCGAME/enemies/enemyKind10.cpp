#include "SRCGAME/enemies/enemyKind10.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind10(EnemyRecord*, const EnemyPlacement*) {}
void enemyCreateKind30(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind10(u32, u32) {}
