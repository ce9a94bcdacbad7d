/*
 * Turns a bitmap font file into pointers to its character map, glyph records and texel sheet, then
 * measures and draws strings from them. The constructor tries g_fontArchive first and a loose file
 * second, so OpenFontsArchive has to run before a font that exists only in the archive is built.
 * Parse sets the pointers after its last fatal check, and Measure and Draw take a null glyphs to
 * mean a font without data. Both advance by the same rule, while CopyGlyph does the clipping.
 */
#include "FRAMEWORK/xfont.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"

namespace {

// Far beyond any real font; a larger file or glyph height is taken for damage, not allocated.
constexpr u32 kMaxFontFileSize = 64u << 20;
constexpr u32 kMaxGlyphHeight = 1024;

u16 Read16(const u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}
u32 Read32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// A negative length counts up to the NUL; any other length is used as given, so the text then
// needs no terminator.
template <typename Char>
int Length(const Char* text, int length) {
  if (!text) return 0;
  if (length >= 0) return length;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// The unsigned cast matters where char is signed: byte 0xE9 must become 233, not 0xFFFFFFE9, which
// would miss the character map.
template <typename Char>
u32 Code(Char c) {
  if constexpr (sizeof(Char) == 1)
    return static_cast<u8>(c);
  else
    return static_cast<u16>(c);
}

}  // namespace

bool OpenFontsArchive(const char* name) {
  // Start-up opens it once; opening again (a new set of folders) replaces the earlier archive.
  delete g_fontArchive;
  g_fontArchive = OpenArchive(name);
  return g_fontArchive != nullptr;
}

XFont::XFont(const char* name) {
  if (!name) return;
  // Measure adds the margin to its result; Draw does not shift the pen by it.
  margin = strcasecmp(name, "mainmenu.fnt") == 0 ? 8 : 0;
  letterSpacing = 0;
  wideSpacing = 0;

  u32 size = 0;
  if (g_fontArchive) {
    std::string entry = name;
    for (char& c : entry)
      if (c == '\\') c = '/';
    const int index = g_fontArchive->Find(entry.c_str());
    if (index >= 0) {
      size = g_fontArchive->GetEntrySize(index);
      if (!ZT_CHECK_TEXT(size <= kMaxFontFileSize, "font file too large")) return;
      if (size) {
        fileBytes = new u8[size]();
        g_fontArchive->SeekEntry(index);
        g_fontArchive->Read(fileBytes, size);
      }
    }
  }
  // Reached with no bytes when the archive is absent, lacks the entry or holds it empty. An
  // oversized entry has already returned, without trying the loose file.
  if (!fileBytes) {
    CApplication* app = GetApplication();
    const char* path = app->CustomPath(name);
    FILE* file = path ? app->FileOpen(path, false) : nullptr;
    if (!file) return;
    const long fileSize = app->FileSize(file);
    if (fileSize <= 0 ||
        !ZT_CHECK_TEXT(static_cast<unsigned long>(fileSize) <= kMaxFontFileSize, "font file too large")) {
      app->FileClose(file);
      return;
    }
    size = static_cast<u32>(fileSize);
    fileBytes = new u8[size];
    const size_t got = app->FileRead(file, fileBytes, size);
    app->FileClose(file);
    if (got != size) {
      delete[] fileBytes;
      fileBytes = nullptr;
      return;
    }
  }
  // A failed parse leaves the pointers null, and clearing the height makes GetLineHeight return 4.
  if (!Parse(size)) {
    delete[] fileBytes;
    fileBytes = nullptr;
    glyphHeight = 0;
  }
}

XFont::~XFont() { delete[] fileBytes; }

// Each check comes before the reads that depend on it, so the order of the steps must stay.
bool XFont::Parse(u32 size) {
  const u8* b = fileBytes;
  if (!ZT_CHECK_TEXT(size >= kFontMapOffset, "font header truncated")) return false;
  glyphHeight = Read32(b + kFontGlyphHeightOffset);
  for (int i = 0; i < 3; ++i) headerValues[i] = Read32(b + kFontValuesOffset + 4 * i);
  sheetRowLength = Read32(b + kFontRowLengthOffset);
  headerExtra = Read32(b + kFontExtraOffset);
  maxCode = Read16(b + kFontMaxCodeOffset);
  // With maxCode 255 the map takes 512 bytes, so the count is at 30 + 512 = 542 and the records
  // start at 544; 100 glyphs of 12 bytes put the sheet at 1744.
  const u64 countOffset = kFontMapOffset + 2 * (u64(maxCode) + 1);
  if (!ZT_CHECK_TEXT(countOffset + 2 <= size, "font character map truncated")) return false;
  glyphCount = Read16(b + countOffset);
  const u64 tableOffset = countOffset + 2;
  const u64 sheetOffset = tableOffset + u64(glyphCount) * sizeof(FontGlyph);
  if (!ZT_CHECK_TEXT(sheetOffset <= size, "font glyph table truncated")) return false;
  // Glyph 0 stands in for every unmapped code: a font needs it.
  if (!ZT_CHECK_TEXT(glyphCount > 0, "font without glyphs")) return false;
  if (!ZT_CHECK_TEXT(glyphHeight <= kMaxGlyphHeight, "font glyph height too large")) return false;

  charMap = b + kFontMapOffset;
  glyphs = b + tableOffset;
  sheet = b + sheetOffset;
  const u64 sheetTexels = (size - sheetOffset) / 2;
  // A partial last row is dropped: 1000 texels at 300 per row give 3 rows. A zero row length gives
  // no rows, so nothing is drawn.
  sheetRows = sheetRowLength ? static_cast<u32>(sheetTexels / sheetRowLength) : 0;

  // Damage the drawing clips away, reported once here rather than at every draw.
  bool mapInRange = true;
  for (u32 c = 0; c <= maxCode; ++c) mapInRange = mapInRange && Read16(charMap + 2 * c) < glyphCount;
  ZT_CHECK_TEXT(mapInRange, "font character map names a glyph past the glyph table");
  bool glyphsInSheet = true;
  for (u32 i = 0; i < glyphCount; ++i) {
    FontGlyph g;
    std::memcpy(&g, glyphs + i * sizeof(FontGlyph), sizeof g);
    glyphsInSheet = glyphsInSheet && g.x0 <= g.x1 && g.y0 <= g.y1 && g.x1 <= sheetRowLength && g.y1 <= sheetRows;
  }
  ZT_CHECK_TEXT(glyphsInSheet, "font glyph outside the glyph sheet");
  return true;
}

// Codes above maxCode and map entries past the table both fall back to glyph 0. Callers test
// glyphs for null first.
FontGlyph XFont::Glyph(u32 code) const {
  u32 index = 0;
  if (code <= maxCode) {
    index = Read16(charMap + 2 * code);
    if (index >= glyphCount) index = 0;
  }
  FontGlyph g;
  std::memcpy(&g, glyphs + index * sizeof(FontGlyph), sizeof g);
  return g;
}

template <typename Char>
int XFont::Measure(const Char* text, int length, int widthLimit) const {
  const int base = margin + 1;
  if (!glyphs) return base;
  const int n = Length(text, length);
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    const u32 code = Code(text[i]);
    const FontGlyph g = Glyph(code);
    int bearing = g.bearing;
    if (i == 0 && bearing < 0) bearing = -bearing;
    sum += bearing;
    const int width = g.advance + letterSpacing + (code > 0x3000 ? wideSpacing : 0);
    // With base 1, no bearings, width 10 and limit 25, two characters give 21 and the third would
    // give 31, so 21 is returned. The bearing of the rejected character is already in the sum.
    if (widthLimit && base + sum + width > widthLimit) return base + sum;
    sum += width;
  }
  return base + sum;
}

int XFont::MeasureText(const char* text, int length, int widthLimit) const { return Measure(text, length, widthLimit); }

int XFont::MeasureWideText(const WideChar* text, int length, int widthLimit) const {
  return Measure(text, length, widthLimit);
}

// Clips in signed 64-bit, so the differences can go negative without wrapping. At x = -3 copying
// starts at glyph column 3, which lands on target column 0; at x = 95 in a 100-texel target it
// ends before column 5. Only the left edge is clipped at the start, so topRow must not be
// negative.
void XFont::CopyGlyph(const FontGlyph& g, u32* texels, int pitch, int targetWidth, int rows, int x, int topRow,
                      int rowCount) const {
  // The glyph's columns and rows, cut to what both the sheet and the target hold.
  const s64 glyphWidth = g.x1 > g.x0 ? g.x1 - g.x0 : 0;
  const s64 firstColumn = std::max<s64>(0, -s64(x));
  const s64 endColumn = std::min({glyphWidth, s64(targetWidth) - x, s64(sheetRowLength) - g.x0});
  const s64 endRow = std::min({s64(rowCount), s64(rows) - topRow, s64(sheetRows) - g.y0});
  if (firstColumn >= endColumn || endRow <= 0) return;
  u8* destRow = reinterpret_cast<u8*>(texels) + s64(topRow) * pitch;
  const u8* sourceRow = sheet + (u64(g.y0) * sheetRowLength + g.x0) * 2;
  for (s64 r = 0; r < endRow; ++r, destRow += pitch, sourceRow += u64(sheetRowLength) * 2) {
    u32* dest = reinterpret_cast<u32*>(destRow);
    for (s64 c = firstColumn; c < endColumn; ++c) {
      const u16 t = Read16(sourceRow + c * 2);
      // The high byte becomes the top byte and the low byte fills the other three: 0x80FF gives
      // 0x80FFFFFF. Zero texels are skipped, so overlapping glyphs do not erase each other.
      if (t) dest[x + c] = u32(t >> 8) << 24 | u32(t & 0xFF) * 0x010101u;
    }
  }
}

template <typename Char>
int XFont::Draw(u32* texels, int pitch, int widthLimit, int rows, const Char* text, int length) const {
  if (!texels || pitch <= 0 || rows <= 0) return 0;
  std::memset(texels, 0, size_t(pitch) * rows);
  const int n = Length(text, length);
  if (n == 1 && text[0] == '#') return 0;
  if (!glyphs) return 0;
  const int targetWidth = pitch / 4;
  int pen = 0;
  for (int i = 0; i < n; ++i) {
    const u32 code = Code(text[i]);
    const FontGlyph g = Glyph(code);
    int bearing = g.bearing, extra = 0;
    // A first glyph with bearing -3 and advance 10 is drawn at 0 instead of off the left edge, and
    // the pen still moves 13, as Measure counts it.
    if (i == 0 && bearing < 0) {
      extra = -bearing;
      bearing = 0;
    }
    int topRow = 0;
    int rowCount = std::min<int>(rows, g.y1 > g.y0 ? g.y1 - g.y0 : 0);
    if constexpr (sizeof(Char) == 2) {
      // The fonts' sheets hold these two glyphs out of line with the others: the long dash is drawn lower
      // and the copyright sign shorter.
      if (code == 0x2015) topRow = 10;
      // This may go below zero on a tiny target; CopyGlyph then copies nothing.
      if (code == 0x00A9) rowCount -= 2;
    }
    CopyGlyph(g, texels, pitch, targetWidth, rows, pen + bearing, topRow, rowCount);
    pen += bearing + g.advance + extra + letterSpacing + (code > 0x3000 ? wideSpacing : 0);
    // Tested after drawing, so the glyph that crosses the limit is still drawn, whereas Measure
    // leaves it out.
    if (widthLimit > 0 && pen > widthLimit) break;
  }
  return 0;
}

int XFont::DrawText(u32* texels, int pitch, int widthLimit, int rows, const char* text, int length) const {
  return Draw(texels, pitch, widthLimit, rows, text, length);
}

int XFont::DrawWideText(u32* texels, int pitch, int widthLimit, int rows, const WideChar* text, int length) const {
  return Draw(texels, pitch, widthLimit, rows, text, length);
}
