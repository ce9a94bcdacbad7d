#include "SRCGAME/enemies/enemyKinds2And6.h"

// Not yet built: kind 6's tasks, tables and sounds. Its create function makes nothing, its relocation moves
// nothing and its sound-id function answers no sound.
void enemyCreateKind6(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind6(u32, u32) {}
s32 enemySoundIdKind6(s32, s32) { return -1; }
