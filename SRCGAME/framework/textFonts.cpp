#include "SRCGAME/framework/textFonts.h"

// Ours, not the game's: three entries per font (entry 0 unused by the text code) and the font order main,
// basic, simple. The loader names the lists; the entries are filled when a font group loads.
TextureNameEntry textFontTextureEntries[kTextFontCount][kTextFontSheets] = {};

TextureList textFontTextureLists[kTextFontCount] = {
    {textFontTextureEntries[kTextFontMain], kTextFontSheets},
    {textFontTextureEntries[kTextFontBasic], kTextFontSheets},
    {textFontTextureEntries[kTextFontSimple], kTextFontSheets},
};
