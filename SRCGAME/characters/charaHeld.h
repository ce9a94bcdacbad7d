// The held sequence: a skater grabbed by three enemies is pinned, struggles (dragging the group with the
// stick, shortening the hold with presses of button 1) and breaks free back into the base mode.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// Enters the sequence once all three hold slots are taken; the direction word and strength of the
// frame's contact are not used.
void charaEnterHeld(CharaRecord* chara, s32 direction, float strength);
void charaModeHeldPinned(CharaRecord* chara);
void charaModeHeldStruggle(CharaRecord* chara);
void charaModeHeldRelease(CharaRecord* chara);
