#include "SRCGAME/characters/charaSound.h"

// Not yet built: the character's sounds and voices. Nothing plays and no loop task is made.
void charaPlayVoice(CharaRecord*) {}
void charaSoundSpray(CharaRecord*) {}
TaskRecord* charaLoopRoll(CharaRecord*) { return nullptr; }
TaskRecord* charaLoopCue0(CharaRecord*) { return nullptr; }
void charaEffectRoll(CharaRecord*) {}
