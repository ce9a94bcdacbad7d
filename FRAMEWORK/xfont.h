// Bitmap fonts (".fnt" files from the font archive "FONTS.ARC" or loose in the custom-data folder): one
// font file held in memory, measuring 8-bit and 16-bit strings and drawing them into the 32-bit texels of
// a locked texture. Glyph rectangles are clipped to the glyph sheet and to the target, whatever the file
// says.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

// Opens the font archive and keeps it for XFont; false (and no archive) when it does not open.
bool OpenFontsArchive(const char* name);

// Byte offsets of the font file's header (little-endian u32 values, then the u16 highest code M; the
// character map of M + 1 u16 glyph indices follows, then the u16 glyph count and the glyph records).
constexpr size_t kFontGlyphHeightOffset = 4;
constexpr size_t kFontValuesOffset = 8;
constexpr size_t kFontRowLengthOffset = 20;
constexpr size_t kFontExtraOffset = 24;
constexpr size_t kFontMaxCodeOffset = 28;
constexpr size_t kFontMapOffset = 30;

// One glyph: its rectangle in the sheet (right and bottom exclusive) and its spacing.
struct FontGlyph {
  u16 x0, y0, x1, y1;
  s16 bearing;  // pixels added before the glyph
  s16 advance;  // pixels the pen moves after the glyph
};
static_assert(sizeof(FontGlyph) == 12, "FontGlyph record");
static_assert(offsetof(FontGlyph, bearing) == 8 && offsetof(FontGlyph, advance) == 10, "FontGlyph fields");

class XFont {
 public:
  // Loads the font; a font found nowhere, or whose file is damaged, has no glyph data: it measures every
  // string as an empty one and draws only the cleared bitmap.
  explicit XFont(const char* name);
  ~XFont();
  XFont(const XFont&) = delete;
  XFont& operator=(const XFont&) = delete;

  // Width in pixels of length characters (-1: up to the NUL); a nonzero limit stops before the first
  // character that would pass it.
  int MeasureText(const char* text, int length = -1, int widthLimit = 0) const;
  int MeasureWideText(const WideChar* text, int length = -1, int widthLimit = 0) const;
  // Clears rows x pitch bytes of texels and draws the text from the top left; drawing stops once the
  // running width passes widthLimit (0: no limit). Returns 0.
  int DrawText(u32* texels, int pitch, int widthLimit, int rows, const char* text, int length = -1) const;
  int DrawWideText(u32* texels, int pitch, int widthLimit, int rows, const WideChar* text, int length = -1) const;

  // Extra advance after every 16-bit character above U+3000.
  void SetWideSpacing(int pixels) { wideSpacing = pixels; }
  int GetLineHeight() const { return static_cast<int>(glyphHeight) + 4; }

  bool HasGlyphs() const { return glyphs != nullptr; }
  int Margin() const { return margin; }

 private:
  bool Parse(u32 size);
  FontGlyph Glyph(u32 code) const;
  template <typename Char>
  int Measure(const Char* text, int length, int widthLimit) const;
  template <typename Char>
  int Draw(u32* texels, int pitch, int widthLimit, int rows, const Char* text, int length) const;
  void CopyGlyph(const FontGlyph& g, u32* texels, int pitch, int targetWidth, int rows, int x, int topRow,
                 int rowCount) const;

  u8* fileBytes = nullptr;
  // Pointers into the file bytes (read with memcpy: the file fixes no alignment).
  const u8* sheet = nullptr;    // u16 texels, sheetRowLength per row
  const u8* glyphs = nullptr;   // glyphCount FontGlyph records
  const u8* charMap = nullptr;  // u16 glyph index per code 0..M
  u32 headerValues[3] = {};
  u32 sheetRowLength = 0;
  u32 headerExtra = 0;
  u32 glyphHeight = 0;
  u16 maxCode = 0;
  u16 glyphCount = 0;
  s32 letterSpacing = 0;
  s32 wideSpacing = 0;
  s32 margin = 0;
  u32 sheetRows = 0;  // whole rows of texels the file holds after the glyph table
};
