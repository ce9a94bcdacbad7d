// The character's effect tasks: the standing child tasks made at init, and the hit effects.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTex.h"

struct CharaRecord;

void charaCreateSubTasks(CharaRecord* chara, TextureList* texList);
// The hit effects on the body part touched: sparks (A, which also starts the hit flash), the impact (B),
// the shock ring (C) and the splash (D).
void hitEffectCreateA(CharaRecord* chara, s32 bodyPart);
void hitEffectCreateB(CharaRecord* chara, s32 bodyPart);
void hitEffectCreateC(CharaRecord* chara, s32 bodyPart);
void hitEffectCreateD(CharaRecord* chara, s32 bodyPart);
