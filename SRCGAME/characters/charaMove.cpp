#include "SRCGAME/characters/charaMove.h"

// Not yet built: the body registration. The character registers no body.
void charaRegisterBody(CharaRecord*) {}
