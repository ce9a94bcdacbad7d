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
// Ends the running combo, scoring it.
void charaComboEnd(CharaRecord* chara);
// Scores the trick of the given table entry and value into the combo.
void charaTrickScore(CharaRecord* chara, s32 entry, s32 value);
// Starts the "180" trick of a flick-back jump.
void charaTrick180(CharaRecord* chara);
// Enters the wall ride on the wall object the classification found.
void charaEnterWallRide(CharaRecord* chara);
