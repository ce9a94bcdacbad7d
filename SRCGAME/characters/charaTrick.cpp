#include "SRCGAME/characters/charaTrick.h"

#include "SRCGAME/characters/charaMode.h"

// Not yet built: tricks and combos. Nothing is scored and there is no combo to drop.
void charaComboReset(CharaRecord*) {}
void charaTrickAirA(CharaRecord*, s32) {}
void charaTrickAirB(CharaRecord*, s32) {}
void charaTrickAirC(CharaRecord*, s32) {}

// Not yet built: the combo's end, trick scoring and the wall ride. A wall met returns the skater to the
// base mode with entry 1.
void charaComboEnd(CharaRecord*) {}
void charaTrickScore(CharaRecord*, s32, s32) {}
void charaTrick180(CharaRecord*) {}
void charaEnterWallRide(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
