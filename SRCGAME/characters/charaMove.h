// The movement and collision helpers of the character modes, and the body registration the character
// task makes every frame.
#pragma once

struct CharaRecord;

void charaRegisterBody(CharaRecord* chara);
