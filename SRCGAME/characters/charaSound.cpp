#include "SRCGAME/characters/charaSound.h"

// Not yet built: the character's sounds and voices. Nothing plays and no loop task is made.
void charaPlayVoice(CharaRecord*) {}
void charaSoundSpray(CharaRecord*) {}
TaskRecord* charaLoopRoll(CharaRecord*) { return nullptr; }
TaskRecord* charaLoopCue0(CharaRecord*) { return nullptr; }
void charaEffectRoll(CharaRecord*) {}
void charaVoicePick56(CharaRecord*) {}
void charaVoicePick56b(CharaRecord*) {}
void charaVoicePick01(CharaRecord*) {}
void charaVoicePick789(CharaRecord*) {}
void charaEffectNear53(CharaRecord*) {}
void charaEffectNear54(CharaRecord*) {}
void charaEffectCue12(CharaRecord*) {}
void charaEffectCue7(CharaRecord*) {}
void charaEffectGroundHit(CharaRecord*) {}
// Not yet built: the hit, pickup, touch and pit sounds. Nothing plays.
void charaEffectCue3(CharaRecord*) {}
void charaEffectCue4(CharaRecord*) {}
void charaEffectCue11(CharaRecord*) {}
void charaVoiceCue12(CharaRecord*) {}
void charaSoundTouch(CharaRecord*) {}
void charaFixedSound40(CharaRecord*) {}
// Not yet built: the spraying's sounds. Nothing plays.
void charaSoundNoCan(CharaRecord*) {}
void charaVoiceCue0(CharaRecord*) {}
void charaSoundLayer(CharaRecord*, int) {}
void charaSoundFinish(CharaRecord*) {}
void charaSoundFail(CharaRecord*) {}
// Not yet built: the grind's, the wall ride's and the wait mode's sounds. Nothing plays.
void charaEffectCue9(CharaRecord*) {}
void charaEffectCue18(CharaRecord*) {}
void charaVoiceEvery30(CharaRecord*) {}
void charaVoiceCue10(CharaRecord*) {}
