#include "SRCGAME/enemies/enemyKinds18To20.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind18(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind18(u32, u32) {}
void enemyRelocateKind19(u32, u32) {}
void enemyRelocateKind20(u32, u32) {}
