#include "SRCGAME/characters/charaMode.h"

#include "SRCGAME/characters/chara.h"

// Not yet built: the base mode and its entries. The mode only names itself.
void charaModeBase(CharaRecord* chara) { chara->modeNumber = kModeBase; }

void charaSetBaseMode(CharaRecord* chara, s32) { chara->modeFn = charaModeBase; }
