#include "SRCGAME/characters/charaSound.h"

// Not yet built: the character's sounds and voices. Nothing plays.
void charaPlayVoice(CharaRecord*) {}
void charaSoundSpray(CharaRecord*) {}
