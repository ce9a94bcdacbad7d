#include "SRCGAME/enemies/enemyKinds5And31.h"

// Not yet built: kinds 5 and 23. Their create function makes nothing, their relocation moves nothing and
// their sound-id function answers no sound.
void enemyCreateKind5(EnemyRecord*, const EnemyPlacement*) {}
void enemyRelocateKind5(u32, u32) {}
s32 enemySoundIdKind5(s32, s32) { return -1; }
