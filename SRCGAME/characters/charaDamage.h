// Contacts, pickups and damage of a character.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;
struct ContactDetail;

// The shared damage step: the combo is dropped, the amount taken from the health (unless the scene
// protects the skater), the hurt voice played when asked, then either the invulnerability starts or the
// skater is defeated.
void charaTakeDamage(CharaRecord* chara, s32 amount, s32 withVoice);

// The contact handler of a frame: applies the pickups, then condenses the damaging contacts into the
// contact code 0..10 of what touched the skater; the direction code 0..11 and the strength are written
// only when a damaging contact was found. Hit effects are made only while effectsAllowed is nonzero.
s32 charaContact(CharaRecord* chara, s32* direction, float* strength, s32 effectsAllowed);
// The class of a body part (its node attribute): 2 or 3 for the two grouped sets of parts, 1 for the
// other parts up to 19, 0 beyond.
s32 charaBodyClass(u32 bodyPart);
// The direction code 0..11 of a hit from where the other came and where the skater faces; also sets the
// hit heading the reactions turn the skater to.
s32 charaHitDirection(CharaRecord* chara, const ContactDetail* detail, s32 bodyClass);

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
