// The name entry's keyboard grids: 15 x 5 cells, each a character code or a marker of the keys around the
// characters. Row 0 holds the function keys; the kana grid serves every language, the Latin grid differs by
// language.
#pragma once

#include "HOST/base/types.h"

constexpr s32 kGridColumns = 15;
constexpr s32 kGridRows = 5;
constexpr s32 kGridCells = kGridColumns * kGridRows;

// Cell markers.
constexpr u16 kCellThreeKey = 0x24;  // a cell of a three-cell key
constexpr u16 kCellTwoKey = 0x23;    // a cell of a two-cell key
constexpr u16 kCellEmpty = 0x40;     // skipped by the cursor
constexpr u16 kCellFiller = 0x25;    // skipped by the cursor sideways

// The key cells (the first cell of each key).
enum : s32 {
  kKeyLatinGrid = 0,
  kKeyKanaGrid = 3,
  kKeyMoveLeft = 6,
  kKeyMoveRight = 9,
  kKeyDelete = 12,
  kKeyBack = 58,
  kKeyEditor = 70,
  kKeyDone = 73,
};

// The grid in use: 0 the kana grid; otherwise the Latin grid of the language word (1 English, 2 German,
// 3 French, 4 Spanish; any other word takes the English grid). The cells are writable: the done key's cells
// follow the letter count.
u16* nameEntryGrid(s32 grid, s32 language);
// The code the voicing key (0x814A or 0x814B) makes of the code; the code itself when it has no such form.
s32 nameEntryVoiced(s32 key, s32 code);
