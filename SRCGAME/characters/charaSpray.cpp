#include "SRCGAME/characters/charaSpray.h"

// Not yet built: the character data's pickup, marker and token tables. No table has an entry.
void* charaStageModel(s32, s32, s32) { return nullptr; }

// Not yet built: the spray button. A press sprays nothing and the spraying mode is never entered.
s32 charaSprayPress(CharaRecord*) { return 0; }
void sprayStart(CharaRecord*) {}
