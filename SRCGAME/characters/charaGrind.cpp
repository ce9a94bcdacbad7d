#include "SRCGAME/characters/charaGrind.h"

#include "SRCGAME/characters/charaMode.h"

// Not yet built: the grind mode. A skater meeting a rail returns to the base mode with entry 1.
void charaEnterGrind(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
