// Tricks, combos and the wall ride: the scoring of tricks into the running combo.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// Drops the running combo.
void charaComboReset(CharaRecord* chara);
// Scores the air trick entries index (A), index + 2 of type 2 (B) and of type 3 (C).
void charaTrickAirA(CharaRecord* chara, s32 index);
void charaTrickAirB(CharaRecord* chara, s32 index);
void charaTrickAirC(CharaRecord* chara, s32 index);
