/*
 * Supplies the keyboard's 75-cell code grids and turns a character into its voiced form. The kana
 * grid is a fixed table; the four Latin grids share one layout and take their remaining cells from
 * a small per-language table. They are filled together on the first request for a Latin grid and
 * handed out as writable storage, so a caller's edits are still there for later callers.
 */
#include "SRCGAME/frontend/nameEntryGrids.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr u16 T = kCellThreeKey, W = kCellTwoKey, E = kCellEmpty, F = kCellFiller;

// The source lines hold 13 codes but a grid row is 15 cells: 0x8341 is cell 15, the start of row
// 1, and the first W pair is cells 58 and 59.
u16 g_kana[kGridCells] = {
    T,      T,      T,      T,      T,      T,      T,      T,      T,      T,      T,      T,      T,
    T,      T,      0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x836E, 0x8371, 0x8374, 0x8377,
    0x837A, 0x838F, 0x8392, 0x8393, E,      E,      0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x837D, 0x837E,
    0x8380, 0x8381, 0x8382, 0x815B, 0x8149, 0x8148, W,      W,      0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
    0x8384, 0x8386, 0x8388, 0x814A, 0x814B, T,      T,      T,      W,      W,
};

struct LatinCells {
  u16 row1[5], row2[5], row3[3], row4[4];
};

constexpr LatinCells kLanguageCells[4] = {
    {{E, E, E, E, E}, {E, E, E, E, E}, {F, 0x8149, 0x8148}, {E, E, E, E}},              // English
    {{0xC4, 0xD6, 0xDC, 0xDF, E}, {E, E, E, E, E}, {F, 0x8149, 0x8148}, {E, E, E, E}},  // German
    {{0xC0, 0xC2, 0xC4, 0xC9, 0xC8},
     {0xCA, 0xCB, 0xCE, 0xCF, 0xD4},
     {0xD6, 0xDB, 0xDC},
     {0xD9, 0xC7, 0xBC, E}},                                                                             // French
    {{0xC1, 0xC9, 0xCD, 0xD3, 0xDA}, {0xDC, 0xA1, 0x8149, 0xBF, 0x8148}, {E, E, E}, {0x8279, E, E, E}},  // Spanish
};

u16 g_latin[4][kGridCells];

void BuildLatin(s32 language, u16* cells) {
  const LatinCells& own = kLanguageCells[language];
  std::fill(cells, cells + kGridCells, E);
  std::fill(cells, cells + 15, T);
  for (s32 i = 0; i < 9; ++i) cells[15 + i] = u16(0x8250 + i);
  cells[24] = 0x824F;
  for (s32 i = 0; i < 10; ++i) cells[30 + i] = u16(0x8260 + i);  // A to J
  if (language == 3) {
    // Spanish: K L M N, N with tilde, O to S, then T to Z.
    for (s32 i = 0; i < 4; ++i) cells[45 + i] = u16(0x826A + i);
    cells[49] = 0xD1;
    // The extra letter in cell 49 pushes the alphabet on by one, so row 3 ends with S in cell 54
    // and row 4 takes seven letters, T in 60 to Z in 66.
    for (s32 i = 0; i < 5; ++i) cells[50 + i] = u16(0x826E + i);
    for (s32 i = 0; i < 7; ++i) cells[60 + i] = u16(0x8273 + i);
  } else {
    for (s32 i = 0; i < 10; ++i) cells[45 + i] = u16(0x826A + i);  // K to T
    for (s32 i = 0; i < 6; ++i) cells[60 + i] = u16(0x8274 + i);   // U to Z
  }
  std::copy(own.row1, own.row1 + 5, cells + 25);
  std::copy(own.row2, own.row2 + 5, cells + 40);
  std::copy(own.row3, own.row3 + 3, cells + 55);
  // Spanish holds Z in cell 66 already; its own cells 67-69 are empty.
  if (language == 3)
    std::copy(own.row4 + 1, own.row4 + 4, cells + 67);
  else
    std::copy(own.row4, own.row4 + 4, cells + 66);
  cells[58] = cells[59] = W;
  cells[70] = cells[71] = cells[72] = T;
  cells[73] = cells[74] = W;
}

}  // namespace

u16* nameEntryGrid(s32 grid, s32 language) {
  if (grid == 0) return g_kana;
  const s32 l = language >= 1 && language <= 4 ? language - 1 : 0;
  // The build runs once; repeating it would wipe what callers wrote into the cells.
  static bool built = false;
  if (!built) {
    for (s32 i = 0; i < 4; ++i) BuildLatin(i, g_latin[i]);
    built = true;
  }
  return g_latin[l];
}

s32 nameEntryVoiced(s32 key, s32 code) {
  static constexpr u16 kVoiced[] = {0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C,
                                    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A};
  static constexpr u16 kHalfVoiced[] = {0x836E, 0x8371, 0x8374, 0x8377, 0x837A};
  // The voiced form follows its plain code directly and the half-voiced form comes second: 0x836E
  // gives 0x836F with key 0x814A and 0x8370 with 0x814B. A code that is already voiced is in
  // neither table and comes back unchanged.
  if (key == 0x814A && std::find(std::begin(kVoiced), std::end(kVoiced), code) != std::end(kVoiced)) return code + 1;
  if (key == 0x814B && std::find(std::begin(kHalfVoiced), std::end(kHalfVoiced), code) != std::end(kHalfVoiced))
    return code + 2;
  return code;
}
