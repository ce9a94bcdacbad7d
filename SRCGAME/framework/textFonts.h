// The glyph sheets of the game's three text fonts, as the texture lists that the loader's font texture
// groups fill and load (the hideout, graffiti studio, system option and main font loads) and that the
// text drawer selects. A list's entry 1 holds the full-width glyphs, entry 2 the single-byte glyphs and
// the button glyphs.
//
// Entry 0, the count of three entries and the order of the fonts are the project's own: the game's data
// tables that would give them are not known. textFonts.cpp says so beside the data.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTex.h"

enum : s32 {
  kTextFontMain = 0,    // "E_FONTMAIN.AFS"
  kTextFontBasic = 1,   // "E_FONTBASIC.AFS"
  kTextFontSimple = 2,  // "E_FONTSIMPLE.AFS"
  kTextFontCount = 3,
};
constexpr u32 kTextFontSheets = 3;
// Ours: sheet j of a font's texture file starts j * 0x10000 bytes after the file's start (a 256 x 128
// sheet of 16-bit texels with its header fits one step). The load lists name the sheets so.
constexpr u32 kTextFontSheetStride = 0x10000u;

extern TextureNameEntry textFontTextureEntries[kTextFontCount][kTextFontSheets];
extern TextureList textFontTextureLists[kTextFontCount];
