#include "SRCGAME/enemies/enemyCrew.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateKind26(EnemyRecord*, const EnemyPlacement*) {}
void enemyCreateKind27(EnemyRecord*, const EnemyPlacement*) {}
void enemyCreateKind28(EnemyRecord*, const EnemyPlacement*) {}
void enemyCreateKind29(EnemyRecord*, const EnemyPlacement*) {}
s32 enemySoundIdKind26(s32, s32) { return -1; }
s32 enemySoundIdKind28(s32, s32) { return -1; }
s32 enemySoundIdKind29(s32, s32) { return -1; }
