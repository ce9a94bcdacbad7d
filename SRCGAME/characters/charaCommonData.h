// Where the characters' shared pictures lie in the common data block (load kind 6): the effect model
// table, the gesture guide's arrow tables and the character data's pickup, marker and token tables. The
// kit's writers use the same numbers and layouts, so kit-made blocks and the program agree.
//
// Given: the block's entries 0 (the spray cone's texture list), 8 to 11 (the pickups' texture lists), 18,
// 19 and 40 (the tokens' and collectibles' texture lists) and 20 to 35 (the flip-book hit effect's models'
// texture lists, model n using entry n) are texture lists of their users. Ours: every
// number and layout below; the tables take entries after 40 and before the enemies' (64 on).
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

constexpr s32 kCharaCommonModelCount = 41;  // charaCommonModel answers 0..40
constexpr s32 kCharaStrokeRows = 11;        // the guide's tables are indexed by stroke row 0..10

enum CharaCommonEntry : s32 {
  kCharaCommonEffectModels = 41,  // an array of kCharaCommonModelCount model pointers
  kCharaCommonGuideModels = 42,   // four arrays of kCharaStrokeRows pointers: the arrow models and motions,
  kCharaCommonGuideMotions = 43,  // normal and failed
  kCharaCommonGuideFailModels = 44,
  kCharaCommonGuideFailMotions = 45,
  kCharaCommonPickupTable = 46,  // three CharaStageTable records
  kCharaCommonMarkerTable = 47,
  kCharaCommonTokenTable = 48,
  kCharaCommonEffectMotions = 49,   // an array of kCharaCommonModelCount ZbMotion pointers: effect n's motion
  kCharaCommonMeshDefinition = 50,  // the character's mesh collision definition
};

// A row of the pickup, marker or token table: the model, its motion and its collision definition, each
// null when the row has none.
struct CharaStageRow {
  void* items[3];
};
// The table: its row count, then the rows.
struct CharaStageTableRecord {
  s32 rowCount;
  CharaStageRow rows[1];
};
static_assert(sizeof(CharaStageRow) == 12 && offsetof(CharaStageTableRecord, rows) == 4);
