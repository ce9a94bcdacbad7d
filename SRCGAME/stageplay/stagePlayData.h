// The stage-play data block: loaded with the stage data to one fixed place of the console-memory image, a
// table of 32-bit words that point to the HUD's models, motions, sprite sets, digit fonts and the result
// texts. Every stage-play screen reads a word by its byte offset through the one accessor below; the
// offsets are shared with the kit's writer of the block, so both agree on where each resource lives.
//
// The block comes from the game's files: a word is followed only when it is a console address or an image
// address whose record lies inside the image; otherwise the resource is absent and its user draws nothing.
#pragma once

#include "HOST/base/types.h"

// Where the stage data's load leaves the block (console address 0x8C980000).
constexpr u32 kStagePlayDataAddress = 0x20980000u;
constexpr u32 kStagePlayDataConsole = 0x8C980000u;

namespace stageplayslot {
constexpr u32 kArrowModel = 0x048;
constexpr u32 kArrowMotion = 0x04C;
constexpr u32 kFinishedModel = 0x1B4;
constexpr u32 kFinishedMotion = 0x1B8;
constexpr u32 kResultTexts = 0x1E4;
constexpr u32 kEndingCaptions = 0x1E8;
constexpr u32 kTitleSprites = 0x1FC;
constexpr u32 kCursorSprites = 0x200;
constexpr u32 kHealthSprites = 0x214;
constexpr u32 kCanIconLarge = 0x228;
constexpr u32 kCanIcons = 0x22C;
constexpr u32 kWindowSpritesFirst = 0x230;
constexpr u32 kWindowSpritesLast = 0x244;
// Digit fonts: glyphs 0 to 9 of rows 1, 0 and 2 (one word each), the two symbols, the separator of times.
constexpr u32 kDigitsRow1 = 0x248;
constexpr u32 kDigitSymbol0 = 0x270;
constexpr u32 kDigitSymbol1 = 0x274;
constexpr u32 kDigitsRow0 = 0x278;
constexpr u32 kDigitsRow2 = 0x2A0;
constexpr u32 kDigitSeparator = 0x2C8;
// The HUD's common texture list (of the digits, symbols, can icons and message window). Ours: no screen
// names its word, so it follows the digit fonts.
constexpr u32 kHudTextureList = 0x2CC;
// The countdown's four models, one word each, eight bytes apart.
constexpr u32 kCountdownModel0 = 0x1BC;
// The table's size as our sample data has it: one past the last word any screen reads, rounded up.
constexpr u32 kTableBytes = 0x400;
}  // namespace stageplayslot

// A pointer word read from the block or from a record it names (the records hold console addresses as
// the file has them): the record it names with at least minBytes inside the image, else null (reported).
// A null word is absent without a report.
const void* stagePlayDataFollow(u32 word, u32 minBytes = 4);

// The block's start (a place of the image, not necessarily loaded).
const u8* stagePlayDataBase();
// The record the word at the offset names, with at least minBytes of it inside the image; null (reported)
// when the offset lies outside the table or off a word, or the word is neither a console address nor an
// image address of such a record.
const void* stagePlayDataSlot(u32 offset, u32 minBytes = 4);
template <class T>
const T* stagePlayData(u32 offset) {
  return static_cast<const T*>(stagePlayDataSlot(offset, sizeof(T)));
}

namespace stageplayslot {
// The pause screen's markers and card models.
constexpr u32 kMarkerPlayer = 0x000;
constexpr u32 kMarkerSkater = 0x004;
constexpr u32 kMarkerSpot = 0x190;
// The district maps' models, one word per view: district d view v at kMapModels + 4 (6 d + v). Ours: no
// screen names these words, so they follow the HUD texture list.
constexpr u32 kMapModels = 0x2D0;
}  // namespace stageplayslot
