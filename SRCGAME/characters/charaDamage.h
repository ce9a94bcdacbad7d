// Contacts, pickups and damage of a character.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// The shared damage step: the combo is dropped, the amount taken from the health (unless the scene
// protects the skater), the hurt voice played when asked, then either the invulnerability starts or the
// skater is defeated.
void charaTakeDamage(CharaRecord* chara, s32 amount, s32 withVoice);

// The contact handler of a frame: the contact code 0..10 of what touched the skater, with the direction
// word and strength of the hit; family 1 serves the ground modes, family 2 the modes in the air.
s32 charaContact(CharaRecord* chara, s32* direction, float* strength, s32 family);

// The reactions by contact code; nonzero when the reaction took the frame. Family 1 (base, tumbling
// and held release) and family 2 (tumbling in the air and the air mode).
s32 charaReactComputer(CharaRecord* chara, s32 direction, float strength);
s32 charaReactHit(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode5(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode6(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode7(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode8(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode9(CharaRecord* chara, s32 direction, float strength);
s32 charaReactPush(CharaRecord* chara, s32 direction, float strength);
s32 charaReactComputerB(CharaRecord* chara, s32 direction, float strength);
s32 charaReactHitB(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode5B(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode6B(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode7B(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode8B(CharaRecord* chara, s32 direction, float strength);
s32 charaReactCode9B(CharaRecord* chara, s32 direction, float strength);
s32 charaReactPushB(CharaRecord* chara, s32 direction, float strength);
