// The held mode: a skater grabbed by enemies, struggling free and released.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// Enters the held mode once all three hold slots are taken, with the direction word and strength of the
// frame's contact.
void charaEnterHeld(CharaRecord* chara, s32 direction, float strength);
