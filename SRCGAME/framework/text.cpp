/*
 * Measures and draws zero-terminated strings with a bitmap font, one sheet cell per glyph. The
 * width functions go through Measure and the draw functions through textDraw; both walk the bytes
 * with EscapeLength and IsLead, so a change to the text syntax has to reach both loops. textDraw
 * hands the glyphs to a GlyphRun, which moves a pen and fills g_glyphs from the start, and then
 * submits the filled part as one sprite set. The current font is shared state: a text must be
 * measured and drawn under the same textSetFont choice for the two to agree.
 */
#include "SRCGAME/framework/text.h"

#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/textFonts.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u16 kGlyphAttribute = 0x2580;
constexpr u16 kSheetFullWidth = 1;
constexpr u16 kSheetSingleByte = 2;

const TextFont* g_font = &textFonts[0];
SpriteEntry g_glyphs[kTextGlyphMax];

// 0x8C and 0x9C lie inside the lead range but are single-byte glyphs, with fixed cells in
// GlyphRun::Add.
bool IsLead(u8 b) { return b >= 0x80 && b <= 0x9F && b != 0x8C && b != 0x9C; }
bool IsButtonGlyph(u32 code) { return code >= 0xFF01 && code <= 0xFF0F; }

// These opaque colours replace the caller's colour, alpha included. An unlisted digit gives white,
// not the colour the draw began with.
u32 EscapeColour(u8 digit) {
  switch (digit) {
    case '1': return 0xFF000000u;
    case '2': return 0xFFC80000u;
    case '3': return 0xFF00FF00u;
    case '4': return 0xFF4040FFu;
    case '5': return 0xFFFFFF00u;
    case '6': return 0xFFFF2E00u;
    default: return kWhite;
  }
}

// The bytes an escape at p takes, or 0 when the text ends inside it. p[0] is '$'.
s32 EscapeLength(const u8* p) {
  // Bytes are tested left to right, so nothing beyond the terminating zero is read. "$c[2]" takes
  // 5 bytes, and its brackets are not checked. An unknown escape such as "$$" takes 2 and shows
  // nothing.
  if (!p[1]) return 0;
  if (p[1] == 'b') return p[2] ? 3 : 0;
  if (p[1] == 'c') return p[2] && p[3] && p[4] ? 5 : 0;
  return 2;
}

s32 Measure(const char* text, bool firstLine) {
  if (!text) return 0;
  const float half = g_font->advance * 0.5f;
  s32 sum = 0;
  const u8* p = reinterpret_cast<const u8*>(text);
  while (*p) {
    if (*p == '$') {
      const s32 length = EscapeLength(p);
      if (!length) break;
      if (firstLine && (p[1] == 'n' || p[1] == 'm')) break;
      // strlen counts bytes, so a two-byte button code comes to one full advance. With an advance
      // of 24, "A$b1" is 12 + 2 * 12 = 36 and "$bs" is 5 * 12 = 60.
      if (p[1] == 'b') sum = s32(float(sum) + float(std::strlen(textButtonName(p[2]))) * half);
      p += length;
      continue;
    }
    if (firstLine && *p == '\n') break;
    sum = s32(float(sum) + half);
    if (IsLead(*p)) {
      if (!p[1]) break;
      // The half for the second byte; the first byte's half was added before the lead test.
      sum = s32(float(sum) + half);
      p += 2;
      continue;
    }
    ++p;
  }
  return sum;
}

// Collects the glyphs of one draw call.
class GlyphRun {
 public:
  GlyphRun(s32 x, s32 y, u32 colour, float scaleX, float scaleY)
      : f_(*g_font), startX_(x), x_(x), y_(y), colour_(colour), sx_(scaleX), sy_(scaleY) {}

  // Each answers false once the glyph buffer is full: the rest of the text is cut.
  bool Single(u8 b, bool always) {
    // Visibility is tested before Add, so a glyph outside the window takes no room in the buffer.
    if ((always || Visible()) && !Add(b, 0, kSheetSingleByte, f_.advance * sx_ * 0.5f, 100)) return false;
    // The pen drops to a whole pixel after each glyph. At advance 24 and scale 0.7 the step is
    // 8.4, so glyphs from x = 0 land at 0, 8 and 16.
    x_ = s32(float(x_) + f_.advance * sx_ * 0.5f);
    return true;
  }
  bool Full(u32 code, bool always) {
    const u16 sheet = IsButtonGlyph(code) ? kSheetSingleByte : kSheetFullWidth;
    if ((always || Visible()) && !Add(0, code, sheet, f_.advance * sx_, 0)) return false;
    x_ = s32(float(x_) + f_.advance * sx_);
    return true;
  }
  // The glyphs of a "$b" name, drawn wherever the pen is.
  bool Name(const char* name) {
    const u8* p = reinterpret_cast<const u8*>(name);
    while (*p) {
      if (IsLead(*p) && p[1]) {
        if (!Full(u32(p[0]) << 8 | p[1], true)) return false;
        p += 2;
      } else {
        if (!Single(*p, true)) return false;
        ++p;
      }
    }
    return true;
  }
  void NewLine(float step) {
    x_ = startX_;
    y_ = s32(float(y_) + step);
  }
  void SetColour(u32 colour) { colour_ = colour; }
  s32 count() const { return count_; }
  const TextFont& font() const { return f_; }

 private:
  // Tests the pen position alone; the scaled size of the glyph plays no part.
  bool Visible() const {
    return x_ >= kTextVisibleMin && x_ <= kTextVisibleRight && y_ >= kTextVisibleMin && y_ <= kTextVisibleBottom;
  }

  bool Add(u8 b, u32 code, u16 sheet, float width, s16 depth) {
    if (!ZT_CHECK_TEXT(count_ < kTextGlyphMax, "count < TEXT_GLYPH_MAX")) return false;
    SpriteEntry& e = g_glyphs[count_++];
    e.texture = sheet;
    e.attribute = kGlyphAttribute;
    e.x = float(x_);
    e.y = float(y_);
    e.width = width;
    e.height = f_.lineHeight * sy_;
    e.angle = 0;
    e.depth = depth;
    e.pivotX = e.pivotY = 0.5f;
    // The colour is copied into the entry, so a later SetColour leaves the glyphs already
    // collected as they are.
    for (u32& c : e.colour) c = colour_;
    s32 column, row;
    float cellWidth;
    if (code) {
      // Code 0x8260 is cell 224, which at 21 columns is row 10, column 14.
      const s32 d = textFullWidthCell(code);
      column = d % f_.columns;
      row = d / f_.columns;
      cellWidth = f_.cellWidth;
    } else {
      if (b == 0x8C || b == 0x9C) {
        column = b == 0x8C ? 20 : 21;
        row = 4;
      } else {
        // Half-width cells double the columns. 'A' is 65, and at 2 * 21 = 42 per row it sits in
        // row 1, column 23, so u0 is 23 * 14 / 608.
        column = b % (2 * f_.columns);
        row = b / (2 * f_.columns);
      }
      cellWidth = f_.cellWidth * 0.5f;
    }
    e.u0 = float(column) * cellWidth / f_.sheetSize;
    e.v0 = float(row) * f_.cellHeight / f_.sheetSize;
    e.u1 = float(column + 1) * cellWidth / f_.sheetSize;
    e.v1 = float(row + 1) * f_.cellHeight / f_.sheetSize;
    return true;
  }

  const TextFont& f_;
  s32 startX_, x_, y_;
  u32 colour_;
  float sx_, sy_;
  s32 count_ = 0;
};

}  // namespace

TextFont textFonts[3] = {
    {608.0f, 2.0f, 24.0f, 24.0f, 21, 21, &textFontTextureLists[kTextFontMain], 28.0f, 26.0f},
    {608.0f, 2.0f, 24.0f, 24.0f, 21, 21, &textFontTextureLists[kTextFontBasic], 28.0f, 26.0f},
    {608.0f, 2.0f, 24.0f, 24.0f, 21, 21, &textFontTextureLists[kTextFontSimple], 28.0f, 26.0f},
};

void textSetFont(s32 n) {
  if (!ZT_CHECK(n >= 0 && n < 3)) return;
  g_font = &textFonts[n];
}

const TextFont* textCurrentFont() { return g_font; }

const char* textButtonName(s32 key) {
  switch (key) {
    case '1': return "\x82\x07";
    case '2': return "\x82\x08";
    case 'a':
    case 'j': return "\x82\x04";
    case 'b': return "\x82\x09";
    case 'd': return "\x82\x0D";
    case 'l': return "\x82\x05";
    case 'r': return "\x82\x06";
    case 's': return "Start";
    case 'x': return "\x82\x0B";
    case 'y': return "\x82\x0A";
    default: return "Unknown";
  }
}

// Each span of codes has its own base: 0x8140 gives cell 0, and 0x8260 gives 0x8260 - 0x8180 =
// 224. The two comparisons leave 0x8240 to 0x833F for the last line.
s32 textFullWidthCell(u32 code) {
  const s32 c = s32(code);
  if (IsButtonGlyph(code)) return (c & 0xFF) + 146;
  if (c <= 0x823F) return c - 0x8140;
  if (c > 0x833F) return c - 0x8220;
  return c - 0x8180;
}

// The sum is taken at scale 1 and truncated again after scaling: 36 at 0.7 gives 25.
s32 textWidthScaled(const char* text, float scale) { return s32(float(Measure(text, false)) * scale); }
s32 textWidth(const char* text) { return textWidthScaled(text, 1.0f); }
s32 textLineWidth(const char* text) { return Measure(text, true); }

void textDraw(s32 x, s32 y, float depth, const char* text, u32 colour, float scaleX, float scaleY) {
  if (!text) return;
  GlyphRun run(x, y, colour, scaleX, scaleY);
  const TextFont& f = run.font();
  const u8* p = reinterpret_cast<const u8*>(text);
  bool more = true;
  // A full buffer ends the walk, but the glyphs collected until then are still drawn below.
  while (more && *p) {
    if (*p == '$') {
      const s32 length = EscapeLength(p);
      if (!length) break;
      switch (p[1]) {
        case 'b': more = run.Name(textButtonName(p[2])); break;
        case 'c': run.SetColour(EscapeColour(p[3])); break;
        case 'n': run.NewLine(f.lineHeight * scaleY); break;
        // Four thirds of a line: 32 pixels at scale 1, against 24 for "$n".
        case 'm': run.NewLine(f.lineHeight * 4.0f * 0.33333334f * scaleY); break;
        default: break;
      }
      p += length;
    } else if (IsLead(*p)) {
      if (!p[1]) break;
      more = run.Full(u32(p[0]) << 8 | p[1], false);
      p += 2;
    } else {
      more = run.Single(*p, false);
      ++p;
    }
  }
  SpriteSet set{g_glyphs, run.count(), 0.0f, 0.0f, depth, 0, 1.0f, 1.0f};
  // The clamp mode is 0 for this draw and is then set to 1 without reading what it was before, so
  // callers come back with mode 1.
  kpColorClampMode(0);
  spriteSetDraw(f.textures, &set);
  kpColorClampMode(1);
}

void textDrawScaled(s32 x, s32 y, float depth, const char* text, float scale) {
  textDraw(x, y, depth, text, kWhite, scale, scale);
}
void textDrawColor(s32 x, s32 y, float depth, const char* text, u32 colour) {
  textDraw(x, y, depth, text, colour, 1.0f, 1.0f);
}
void textDrawScaledXY(s32 x, s32 y, float depth, const char* text, float scaleX, float scaleY) {
  textDraw(x, y, depth, text, kWhite, scaleX, scaleY);
}
void textDrawColorScaled(s32 x, s32 y, float depth, const char* text, u32 colour, float scale) {
  textDraw(x, y, depth, text, colour, scale, scale);
}
void textDrawWhite(s32 x, s32 y, float depth, const char* text) { textDraw(x, y, depth, text, kWhite, 1.0f, 1.0f); }
