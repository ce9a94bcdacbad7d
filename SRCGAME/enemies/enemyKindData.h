// The kinds' data records and the enemies' shared resources of the common data block: what a kind's
// drawing takes once its data are loaded, and kind 31's fixed record of effect resources.
#pragma once

#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyTypes.h"

// The kind's record, or null: null unless the kind's data (its base's for 23, 24, 25 and 32) are loaded,
// always for 26..30; kind 31 its fixed record.
EnemyKindData* enemyKindData(s32 kind);
// The records of kinds 0..25 that the kinds' relocation functions fill (null for other kinds).
EnemyKindData* enemyKindDataRow(s32 kind);
// Kind 31's fixed record, filled from the common data block on every call.
EnemyEffectRecord* enemyEffectRecord();

// The common data block's entry, null when it is 0, outside the table or the block is not there.
void* enemyCommonEntry(s32 index);

struct EnemyShadowDisc {
  TextureList* textures;
  ObjectNode* model;
};
EnemyShadowDisc enemyShadowDisc();
