#include "SRCGAME/enemies/enemyArmedVehicles.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind13(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind13(u32, u32) {}
void enemyRelocateKind15(u32, u32) {}
