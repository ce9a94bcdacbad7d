// The graffiti spraying of a skater: the character data's pickup, marker and token tables.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// The tables of the character data that charaStageModel reads, and the item of a row.
enum CharaStageTable : s32 { kStagePickups = 0, kStageMarkers = 1, kStageTokens = 2 };
enum CharaStageItem : s32 { kStageItemModel = 0, kStageItemMotion = 1, kStageItemCollision = 2 };

// The model, motion or collision definition of a row of one of the tables; null when there is none.
void* charaStageModel(s32 table, s32 row, s32 item);

// The spray button's step in the base and air modes; 1 when a piece of several layers must start the
// spraying mode.
s32 charaSprayPress(CharaRecord* chara);
// Enters the spraying mode on the spray target in reach.
void sprayStart(CharaRecord* chara);
