#include "SRCGAME/characters/charaSpray.h"

// Not yet built: the character data's pickup, marker and token tables. No table has an entry.
void* charaStageModel(s32, s32, s32) { return nullptr; }
