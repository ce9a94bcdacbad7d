// Contacts, pickups and damage of a character.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// The shared damage step: the combo is dropped, the amount taken from the health (unless the scene
// protects the skater), the hurt voice played when asked, then either the invulnerability starts or the
// skater is defeated.
void charaTakeDamage(CharaRecord* chara, s32 amount, s32 withVoice);
