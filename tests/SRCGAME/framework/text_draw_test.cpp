// Text drawing and measuring: escapes, glyph cells, the visible window, the glyph limit and texts that
// end inside an escape, on the recording device.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/textFonts.h"
#include "draw_fixture.h"

namespace {

using drawtest::Strip;

constexpr u32 kWhite = 0xFFFFFFFFu;
// Side of a font sheet in texels, the divisor that turns a cell's texel edges into u and v;
// TheFontIsOneOfThree checks it against each font's sheetSize.
constexpr float kSheet = 608.0f;

// One drawn quad, taken from two of its corners: width and height are differences between them,
// colour and rhw come from the first vertex alone.
struct Glyph {
  float x, y, w, h;
  float u0, v0, u1, v1;
  u32 colour;
  float rhw;
  IDirect3DTexture9* texture;
};

class TextDrawTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // The fonts and their texture lists are globals, so the font is chosen explicitly here. Within
    // a list, entry 1 holds the full-width sheet and entry 2 the single-byte one; tests compare
    // texture pointers to see which sheet a glyph came from.
    textSetFont(0);
    fullWidth_ = Load(&textFontTextureLists[0].entries[1], 401);
    singleByte_ = Load(&textFontTextureLists[0].entries[2], 402);
    font1_ = Load(&textFontTextureLists[1].entries[2], 412);
  }
  void TearDown() override {
    textSetFont(0);
    for (TextureList& l : textFontTextureLists) {
      kpReleaseTexture(&l);
      // Blanking the entries after the release leaves no texture name or pointer behind for the
      // next test, which fills the same global lists again.
      for (u32 i = 0; i < l.count; ++i) l.entries[i] = TextureNameEntry{};
    }
    DrawTest::TearDown();
  }

  // The drawn glyphs in order: each a quad from its top-left to its bottom-right vertex.
  static std::vector<Glyph> Glyphs() {
    std::vector<Glyph> out;
    for (const Strip& s : Strips()) {
      // A non-fatal check followed by a skip, because a fatal gtest assertion cannot stand in a
      // function that returns a value. The skip keeps v[3] from being read on a short strip.
      EXPECT_EQ(s.v.size(), 4u);
      if (s.v.size() != 4) continue;
      const QueueVertex& a = s.v[0];
      const QueueVertex& d = s.v[3];
      out.push_back({a.x, a.y, d.x - a.x, d.y - a.y, a.u, a.v, d.u, d.v, a.colour, a.rhw, s.strip.state.texture});
    }
    return out;
  }
  static std::vector<Glyph> Draw(const char* text, s32 x = 100, s32 y = 50, u32 colour = 0xFF123456u) {
    // The queue is emptied first, so the result holds the glyphs of this text alone and can be
    // compared by count and index.
    kpQueueReset();
    textDraw(x, y, -10.0f, text, colour, 1.0f, 1.0f);
    return Glyphs();
  }

  IDirect3DTexture9* fullWidth_ = nullptr;
  IDirect3DTexture9* singleByte_ = nullptr;
  IDirect3DTexture9* font1_ = nullptr;
};

// At scale 1 a single-byte glyph is half of the font's advance of 24, so 12. Button names count
// their spelled-out letters: "Start" is 5 * 12 = 60 and "Unknown" 7 * 12 = 84. The line width
// stops at the first break, the whole width adds up what follows it too.
TEST_F(TextDrawTest, Widths) {
  const std::string forty(40, 'x');
  struct Case {
    const char* name;
    const char* text;
    s32 width, lineWidth;
  } const cases[] = {
      {"a letter", "A", 12, 12},
      {"the colour escape adds nothing", "A$c[3]B", 24, 24},
      {"a two-byte button name", "$bl", 24, 24},
      {"Start", "$bs", 60, 60},
      {"any other key: Unknown", "$bq", 84, 84},
      {"40 single-byte glyphs", forty.c_str(), 480, 480},
      {"the first line ends at $n", "AB$nCD", 48, 24},
      {"and at $m", "AB$mCD", 48, 24},
      {"and at a new-line byte, which counts in the whole width", "AB\nCD", 60, 24},
      {"a two-byte code is two halves",
       "\x82\x60"
       "A",
       36, 36},
      {"other escapes add nothing", "$xA$$", 12, 12},
      {"empty", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(textWidth(c.text), c.width);
    EXPECT_EQ(textLineWidth(c.text), c.lineWidth);
  }
  // A null text measures as 0 in all three functions, the same as an empty one.
  EXPECT_EQ(textWidth(nullptr), 0);
  EXPECT_EQ(textLineWidth(nullptr), 0);
  EXPECT_EQ(textWidthScaled(nullptr, 2.0f), 0);
  // The whole sum is scaled and truncated once.
  EXPECT_EQ(textWidthScaled("AB$nC", 1.5f), 54);
  // 12 * 0.99 = 11.88 is cut to 11, not rounded to 12.
  EXPECT_EQ(textWidthScaled("A", 0.99f), 11);
}

TEST_F(TextDrawTest, TheColourEscapeColoursWhatFollows) {
  const std::vector<Glyph> g = Draw("A$c[3]B");
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].colour, 0xFF123456u);
  EXPECT_EQ(g[1].colour, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(g[1].x, 112.0f);  // one half advance after A: the escape takes no room
  struct Case {
    char digit;
    u32 colour;
  } const cases[] = {{'1', 0xFF000000u}, {'2', 0xFFC80000u}, {'3', 0xFF00FF00u}, {'4', 0xFF4040FFu},
                     {'5', 0xFFFFFF00u}, {'6', 0xFFFF2E00u}, {'0', kWhite},      {'9', kWhite}};
  // Digits outside 1 to 6 give white rather than the colour passed in. Draw's default colour is
  // not white, so the '0' and '9' cases can tell the two apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digit);
    const std::string text = std::string("$c[") + c.digit + "]A";
    const std::vector<Glyph> one = Draw(text.c_str());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].colour, c.colour);
  }
}

// The window runs from -24 to 640 in x and from -24 to 480 in y, both ends included, and is tested
// on the glyph's top-left corner. From x = -36, A is skipped and B lands on -36 + 12 = -24, so a
// skipped glyph still moves the pen.
TEST_F(TextDrawTest, GlyphsOutsideTheVisibleWindowAreSkippedButAdvanceThePen) {
  struct Case {
    const char* name;
    s32 x, y;
    const char* text;
    std::vector<float> xs;  // of the drawn glyphs
  } const cases[] = {
      {"x = 641 is skipped", 629, 50, "AB", {629}},
      {"x = 640 is drawn", 628, 50, "AB", {628, 640}},
      {"x = -24 is drawn after a skipped glyph", -36, 50, "AB", {-24}},
      {"x = -25 is skipped", -25, 50, "A", {}},
      {"a full-width glyph at 641 is skipped", 641, 50, "\x82\x60", {}},
      {"y = 481 is skipped", 100, 481, "AB", {}},
      {"y = 480 and y = -24 are drawn", 100, 480, "A", {100}},
      {"y = -25 is skipped", 100, -25, "A", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Glyph> g = Draw(c.text, c.x, c.y);
    // The count has to match before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(g.size(), c.xs.size());
    for (size_t i = 0; i < g.size(); ++i) EXPECT_FLOAT_EQ(g[i].x, c.xs[i]);
  }
  EXPECT_EQ(Draw("A", 100, -24).size(), 1u);
}

// The glyphs that a $b escape produces are queued wherever the pen stands, while ordinary
// characters after the escape go through the window test again.
TEST_F(TextDrawTest, ButtonNameGlyphsAreDrawnWithoutTheWindowTest) {
  std::vector<Glyph> g = Draw("$bl", 700, 50);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_FLOAT_EQ(g[0].x, 700.0f);
  EXPECT_FLOAT_EQ(g[0].w, 24.0f);
  EXPECT_EQ(g[0].texture, fullWidth_);
  g = Draw("$bsA", 700, 50);
  ASSERT_EQ(g.size(), 5u);  // "Start"; the A after it lies outside
  // Fifth letter of "Start": 700 + 4 * 12 = 748. The A would follow at 760, past the limit of 640.
  EXPECT_FLOAT_EQ(g[4].x, 748.0f);
  EXPECT_EQ(g[4].texture, singleByte_);
  EXPECT_EQ(Draw("$bq", -200, 900).size(), 7u);  // "Unknown"
}

// A cell index is split into row and column by the glyphs in a row: 42 single-byte or 21
// full-width. 65 = 1 * 42 + 23 gives column 23, row 1. 0x8340 - 0x8220 = 288 = 13 * 21 + 15 gives
// column 15, row 13. 0x8C and 0x9C do not use their own value as the index: they land on 188 and
// 189.
TEST_F(TextDrawTest, GlyphCellsOfEachMappingRange) {
  struct Case {
    const char* name;
    const char* text;
    s32 column, row;
    bool full;
  } const cases[] = {
      {"A: 65 in the grid of 42", "A", 23, 1, false},
      {"a byte of the first row", "\x01", 1, 0, false},
      {"0x8C is a single-byte glyph", "\x8C", 20, 4, false},
      {"0x9C is a single-byte glyph", "\x9C", 21, 4, false},
      {"0xFF", "\xFF", 3, 6, false},
      {"0x8140: the first full-width cell", "\x81\x40", 0, 0, true},
      {"0x823F: the last below 0x8240", "\x82\x3F", 3, 12, true},
      {"0x8240: from 0x8180", "\x82\x40", 3, 9, true},
      {"0x833F: the last from 0x8180", "\x83\x3F", 6, 21, true},
      {"0x8340: from 0x8220", "\x83\x40", 15, 13, true},
      {"0x889F", "\x88\x9F", 4, 79, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Glyph> g = Draw(c.text);
    ASSERT_EQ(g.size(), 1u);
    // Cell width in the sheet, which differs from the width on screen: 28 texels are drawn 24
    // wide, 14 texels 12 wide.
    const float w = c.full ? 28.0f : 14.0f;
    EXPECT_FLOAT_EQ(g[0].u0, float(c.column) * w / kSheet);
    EXPECT_FLOAT_EQ(g[0].v0, float(c.row) * 26.0f / kSheet);
    EXPECT_FLOAT_EQ(g[0].u1, float(c.column + 1) * w / kSheet);
    EXPECT_FLOAT_EQ(g[0].v1, float(c.row + 1) * 26.0f / kSheet);
    EXPECT_EQ(g[0].texture, c.full ? fullWidth_ : singleByte_);
    EXPECT_FLOAT_EQ(g[0].w, c.full ? 24.0f : 12.0f);
  }
  // The button glyphs 0xFF01 to 0xFF0F sit behind the single-byte glyphs of their sheet.
  EXPECT_EQ(textFullWidthCell(0xFF01), 147);
  // 147 = 7 * 21 is the start of row 7, just after row 6 where the single-byte glyph 0xFF lies.
  // 0xFF0F is 14 cells further on, and 0xFF10 is back in the general range counted from 0x8220.
  EXPECT_EQ(textFullWidthCell(0xFF0F), 161);
  EXPECT_EQ(textFullWidthCell(0xFF10), 0xFF10 - 0x8220);
}

TEST_F(TextDrawTest, LineStepsAndScales) {
  kpQueueReset();
  textDraw(100, 50, -10.0f, "AB$nC$mD", kWhite, 2.0f, 3.0f);
  const std::vector<Glyph> g = Glyphs();
  ASSERT_EQ(g.size(), 4u);
  // The half advance is 12 * 2 = 24 and the line height 24 * 3 = 72. $n moves down by one line
  // height, 50 + 72 = 122, and $m by a third more, 122 + 96 = 218; both return x to 100.
  const float want[4][2] = {{100, 50}, {124, 50}, {100, 122}, {100, 218}};  // 72 and trunc(96.0000003)
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(g[i].x, want[i][0]);
    EXPECT_FLOAT_EQ(g[i].y, want[i][1]);
    EXPECT_FLOAT_EQ(g[i].w, 24.0f);
    EXPECT_FLOAT_EQ(g[i].h, 72.0f);
  }
  // The pen is truncated after every advance: at scale 0.1 each glyph moves it one pixel.
  kpQueueReset();
  // Each advance is 12 * 0.1 = 1.2, cut to 1, so the third glyph stands at 12. Truncating only the
  // final position would give the same 12, but drawing without truncation would give 12.4.
  textDraw(10, 10, -10.0f, "ABC", kWhite, 0.1f, 0.1f);
  const std::vector<Glyph> small = Glyphs();
  ASSERT_EQ(small.size(), 3u);
  EXPECT_FLOAT_EQ(small[2].x, 12.0f);
}

TEST_F(TextDrawTest, SingleByteGlyphsLieInFrontOfFullWidthOnes) {
  const std::vector<Glyph> g = Draw("A\x82\x60");
  ASSERT_EQ(g.size(), 2u);
  // rhw is -1 / z. Single-byte glyphs have 100 / 32767 added to the z passed in, which brings them
  // slightly nearer than -10 and makes their rhw slightly larger.
  EXPECT_FLOAT_EQ(g[0].rhw, -1.0f / (100.0f / 32767.0f - 10.0f));
  EXPECT_FLOAT_EQ(g[1].rhw, -1.0f / -10.0f);
}

TEST_F(TextDrawTest, ATextEndingInsideAnEscapeReadsNothingPastItsZero) {
  const long page = sysconf(_SC_PAGESIZE);
  auto* pages =
      static_cast<char*>(mmap(nullptr, size_t(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  // With the second page unreadable, reading even one byte past a text that ends at the page
  // boundary faults, so an overrun stops the test instead of passing unnoticed.
  ASSERT_EQ(mprotect(pages + page, size_t(page), PROT_NONE), 0);
  // An escape cut off by the end of the text adds neither width nor glyph. A lone lead byte still
  // counts one half, "A\x82" being 12 + 12 = 24, but is not drawn.
  struct Case {
    const char* text;
    s32 width, glyphs;
  } const cases[] = {
      {"A$", 12, 1},    {"A$b", 12, 1},   {"A$c", 12, 1},     {"A$c[", 12, 1},
      {"A$c[3", 12, 1}, {"A\x82", 24, 1}, {"$bl\x82", 36, 1}, {"A$n", 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The terminating zero is the last readable byte.
    const size_t n = std::strlen(c.text) + 1;
    // Each text is aligned to the end of the page, so leftovers of a longer earlier case can only
    // lie in front of it.
    char* text = pages + page - n;
    std::memcpy(text, c.text, n);
    EXPECT_EQ(textWidth(text), c.width);
    EXPECT_LE(textLineWidth(text), c.width);
    EXPECT_EQ(textWidthScaled(text, 2.0f), 2 * c.width);
    EXPECT_EQ(Draw(text).size(), size_t(c.glyphs));
  }
  munmap(pages, size_t(2 * page));
}

TEST_F(TextDrawTest, ADrawCollectsAt256GlyphsAndReportsTheRest) {
  const std::string text(300, 'A');
  kpQueueReset();
  textDraw(0, 100, -10.0f, text.c_str(), kWhite, 0.1f, 1.0f);  // one pixel a glyph: all inside the window
  EXPECT_EQ(Glyphs().size(), 256u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("count < TEXT_GLYPH_MAX"));
  // Cleared so that the last check sees only what the second draw reports.
  kit::RecordedReports().Clear();
  // At full scale the glyphs stand at multiples of 12, and 53 * 12 = 636 is the last one within
  // 640, which makes 54.
  EXPECT_EQ(Draw(std::string(256, 'A').c_str(), 0, 100).size(), 54u);  // x 0 to 636; the rest lie outside
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(TextDrawTest, TheFontIsOneOfThree) {
  // Font 1 is chosen before the bad numbers are tried, so that keeping the current font can be
  // told from falling back to font 0.
  textSetFont(1);
  EXPECT_EQ(textCurrentFont(), &textFonts[1]);
  std::vector<Glyph> g = Draw("A");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].texture, font1_);
  for (s32 n : {3, -1}) {
    SCOPED_TRACE(n);
    textSetFont(n);
    EXPECT_EQ(textCurrentFont(), &textFonts[1]);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("n >= 0 && n < 3"));
  }
  // The three fonts share one set of measures, which the cell and width numbers in the other tests
  // rely on: 21 columns of 28 texels take 588 of the sheet's 608.
  for (const TextFont& f : textFonts) {
    EXPECT_FLOAT_EQ(f.sheetSize, 608.0f);
    EXPECT_FLOAT_EQ(f.advance, 24.0f);
    EXPECT_FLOAT_EQ(f.lineHeight, 24.0f);
    EXPECT_EQ(f.columns, 21);
    EXPECT_FLOAT_EQ(f.cellWidth, 28.0f);
    EXPECT_FLOAT_EQ(f.cellHeight, 26.0f);
  }
  EXPECT_EQ(textFonts[0].textures, &textFontTextureLists[kTextFontMain]);
  EXPECT_EQ(textFonts[2].textures, &textFontTextureLists[kTextFontSimple]);
}

TEST_F(TextDrawTest, TheWrappers) {
  struct Case {
    const char* name;
    // The wrappers have different signatures; lambdas without captures convert to one plain
    // function pointer type, so they fit in a single table.
    void (*draw)();
    u32 colour;
    float w, h;  // of a single-byte glyph
  } const cases[] = {
      {"scaled", [] { textDrawScaled(100, 50, -10.0f, "A", 2.0f); }, kWhite, 24, 48},
      {"colour", [] { textDrawColor(100, 50, -10.0f, "A", 0xFF102030u); }, 0xFF102030u, 12, 24},
      {"scaled x and y", [] { textDrawScaledXY(100, 50, -10.0f, "A", 2.0f, 3.0f); }, kWhite, 24, 72},
      {"colour scaled", [] { textDrawColorScaled(100, 50, -10.0f, "A", 0xFF102030u, 0.5f); }, 0xFF102030u, 6, 12},
      {"white", [] { textDrawWhite(100, 50, -10.0f, "A"); }, kWhite, 12, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kpQueueReset();
    c.draw();
    const std::vector<Glyph> g = Glyphs();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].colour, c.colour);
    EXPECT_FLOAT_EQ(g[0].w, c.w);
    EXPECT_FLOAT_EQ(g[0].h, c.h);
  }
  kpQueueReset();
  // A null text queues nothing; the reset before it removes the glyph left by the last table case.
  textDrawWhite(100, 50, -10.0f, nullptr);
  EXPECT_TRUE(Glyphs().empty());
}

}  // namespace
