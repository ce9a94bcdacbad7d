// The character's mode machine: the base ground mode and its entry table, through which every other mode
// returns the skater to the ground.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// Returns the skater to the base mode with entry 0..9.
void charaSetBaseMode(CharaRecord* chara, s32 entry);
// The base ground mode's function.
void charaModeBase(CharaRecord* chara);
