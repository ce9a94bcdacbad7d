// The character's effect tasks: the standing child tasks made at init, and the hit effects.
#pragma once

#include "KAPPO/kpTex.h"

struct CharaRecord;

void charaCreateSubTasks(CharaRecord* chara, TextureList* texList);
