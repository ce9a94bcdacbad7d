#include "SRCGAME/characters/charaTrick.h"

// Not yet built: tricks and combos. Nothing is scored and there is no combo to drop.
void charaComboReset(CharaRecord*) {}
void charaTrickAirA(CharaRecord*, s32) {}
void charaTrickAirB(CharaRecord*, s32) {}
void charaTrickAirC(CharaRecord*, s32) {}
