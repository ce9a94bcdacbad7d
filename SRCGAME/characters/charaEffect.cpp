#include "SRCGAME/characters/charaEffect.h"

// Not yet built: the character's effect tasks. None is created.
void charaCreateSubTasks(CharaRecord*, TextureList*) {}
