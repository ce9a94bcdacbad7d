#include "SRCGAME/enemies/enemyHumanoid.h"

// Not yet built: the kind's tasks, tables and sounds. Its create function makes nothing, its relocation
// moves nothing and its sound-id function answers no sound.
void enemyCreateSquad(EnemyRecord*, const EnemyPlacement*) {}
void enemyCreateKind1(EnemyRecord*, const EnemyPlacement*) {}
void enemyCreateKind3(EnemyRecord*, const EnemyPlacement*) {}
void enemyCreateKind4(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind0(u32, u32) {}
void enemyRelocateKind1(u32, u32) {}
void enemyRelocateKind3(u32, u32) {}
s32 enemySoundIdKind0(s32, s32) { return -1; }
s32 enemySoundIdKind1(s32, s32) { return -1; }
s32 enemySoundIdKind3(s32, s32) { return -1; }
s32 enemySoundIdKind4(s32, s32) { return -1; }
