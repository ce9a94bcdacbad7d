#include "SRCGAME/characters/charaEffect.h"

#include "SRCGAME/characters/chara.h"

// Not yet built: the character's effect tasks. None is created.
void charaCreateSubTasks(CharaRecord*, TextureList*) {}

// Not yet built: the hit effect tasks. None is created; the hit flash still starts.
void hitEffectCreateA(CharaRecord* chara, s32) { chara->hitFlashTimer = 9.0f; }
void hitEffectCreateB(CharaRecord*, s32) {}
void hitEffectCreateC(CharaRecord*, s32) {}
void hitEffectCreateD(CharaRecord*, s32) {}
