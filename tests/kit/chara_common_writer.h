// Writes the characters' tables of the common data block (the effect models, the gesture guide's arrow
// tables, the pickup, marker and token tables) with the block's header and pointer table, straight into
// the image as a relocated block.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "HOST/base/types.h"
#include "SRCGAME/characters/charaCommonData.h"

namespace kit {

struct CharaCommonSpec {
  std::vector<void*> effectModels;  // the first entries of the 41-model table; none: the entry stays 0
  // The guide's four tables by stroke row (normal model and motion, failed model and motion); an empty
  // table stays 0.
  std::array<std::vector<void*>, 4> guide;
  // The pickup, marker and token tables: rows of model, motion, collision definition; an empty table
  // stays 0.
  std::array<std::vector<std::array<void*, 3>>, 3> stageTables;
  // Further entries of the pointer table, by index.
  std::map<s32, void*> entries;
  s32 tableCount = 64;  // entries of the block's pointer table
};

// Places the block at the common block's address, its tables at `at` onward (an image address).
void WriteCharaCommonBlock(const CharaCommonSpec& spec, u32 at = 0x203A0000u);

}  // namespace kit
