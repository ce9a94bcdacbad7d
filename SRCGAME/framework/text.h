// The game's own text: captions, menu lines and counters drawn with the bitmap fonts whose glyphs sit in
// texture sheets. A text is a zero-terminated byte string of single-byte glyphs with '$' escapes for
// pad-button glyphs ("$b" and a key), colours ("$c[d]") and line breaks ("$n", "$m"); a byte 0x80 to
// 0x9F (but 0x8C and 0x9C) leads a two-byte code of a full-width glyph. A drawn text is one sprite set of
// glyph entries; the width measures let callers centre and right-align texts before drawing.
//
// Every escape and two-byte code ends at the text's terminating zero: an unfinished one at the end of a
// text ends the text.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

struct TextureList;

struct TextFont {
  float sheetSize;  // texels across and down a glyph sheet
  float unused;
  float advance;     // of a full-width glyph on screen; single-byte glyphs advance half of it
  float lineHeight;  // of a glyph on screen and of a line step
  s32 columns;       // full-width cells per sheet row
  s32 rows;
  TextureList* textures;  // entry 1 full-width glyphs, entry 2 single-byte and button glyphs
  float cellWidth;        // texels; a single-byte glyph uses half a cell
  float cellHeight;
};
static_assert(sizeof(TextFont) == 36 && offsetof(TextFont, textures) == 24 && offsetof(TextFont, cellHeight) == 32);

extern TextFont textFonts[3];

// A draw collects at most this many glyphs; the rest of a longer text is cut and reported.
constexpr s32 kTextGlyphMax = 256;
// The window in which glyphs are drawn (both ends included); glyphs outside it still advance the pen.
constexpr s32 kTextVisibleMin = -24;
constexpr s32 kTextVisibleRight = 640;
constexpr s32 kTextVisibleBottom = 480;

// n 0 to 2; any other n is refused and the current font stays. Font 0 is current at start.
void textSetFont(s32 n);
const TextFont* textCurrentFont();

// The text drawn for "$b" and the key: a two-byte button glyph, "Start" or "Unknown".
const char* textButtonName(s32 key);

// The full-width cell of a two-byte code (row-major, the font's columns per row).
s32 textFullWidthCell(u32 code);

// Widths in pixels at the current font. A null text is 0 wide. Every byte adds half an advance (the bytes
// of a two-byte code and line-break bytes too), "$b" names their length in half advances, other escapes
// nothing. textLineWidth measures the first line: it stops at a '\n' byte, "$n" and "$m".
s32 textWidthScaled(const char* text, float scale);
s32 textWidth(const char* text);
s32 textLineWidth(const char* text);

// Draws the text with its pen starting at (x, y), in the colour (ARGB) until a "$c" escape changes it.
void textDraw(s32 x, s32 y, float depth, const char* text, u32 colour, float scaleX, float scaleY);
// White is 0xFFFFFFFF; the scale is 1.0 where none is given.
void textDrawScaled(s32 x, s32 y, float depth, const char* text, float scale);
void textDrawColor(s32 x, s32 y, float depth, const char* text, u32 colour);
void textDrawScaledXY(s32 x, s32 y, float depth, const char* text, float scaleX, float scaleY);
void textDrawColorScaled(s32 x, s32 y, float depth, const char* text, u32 colour, float scale);
void textDrawWhite(s32 x, s32 y, float depth, const char* text);
