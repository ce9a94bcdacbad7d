#include "SRCGAME/characters/charaHeld.h"

// Not yet built: the held mode. A skater with all hold slots taken stays in its mode.
void charaEnterHeld(CharaRecord*, s32, float) {}
