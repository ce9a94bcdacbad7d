// The character's sound and voice starters.
#pragma once

struct CharaRecord;

// The hurt voice.
void charaPlayVoice(CharaRecord* chara);
// Sound 13 of the spraying (also the tutorial's step sound).
void charaSoundSpray(CharaRecord* chara);
