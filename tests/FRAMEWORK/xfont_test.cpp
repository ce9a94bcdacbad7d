// Bitmap fonts: loading from the font archive and loose files, measuring and drawing 8-bit and 16-bit
// texts texel by texel, and fonts whose data points outside the sheet or the target.
#include "FRAMEWORK/xfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/system.h"
#include "kit/arc_writer.h"
#include "kit/font_writer.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"

namespace {

constexpr uint32_t kSheetWidth = 16;

// Sheet texel at (x, y) of the test font: every texel distinct and nonzero, except one hole in 'B'.
uint16_t SheetValue(uint32_t x, uint32_t y) {
  if (x == 5 && y == 1) return 0;
  return static_cast<uint16_t>((0x40 + x * 8 + y) << 8 | (x * 16 + y));
}

u32 Argb(uint16_t t) { return u32(t >> 8) << 24 | u32(t & 0xFF) * 0x010101u; }

// Glyph 0 the default; 1 'A' (also '#'); 2 'B' with a negative bearing; 3 a wide character; 4 U+2015;
// 5 U+00A9.
kit::FontFile TestFont() {
  kit::FontFile f;
  f.glyphHeight = 4;
  f.rowLength = kSheetWidth;
  f.glyphs = {{0, 0, 2, 3, 0, 3}, {2, 0, 5, 4, 1, 4},  {5, 0, 7, 2, -2, 3},
              {7, 0, 9, 4, 0, 2}, {9, 0, 11, 2, 0, 2}, {11, 0, 13, 4, 0, 2}};
  f.Map('A', 1);
  f.Map('#', 1);
  f.Map('B', 2);
  f.Map(0x3000, 3);
  f.Map(0x3001, 3);
  f.Map(0x2015, 4);
  f.Map(0x00A9, 5);
  f.Map(0x3042, 3);  // the highest code
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < kSheetWidth; ++x) f.Texel(x, y) = SheetValue(x, y);
  return f;
}

// What a drawing should leave: glyph rectangles of the sheet placed by hand.
struct Bitmap {
  int width, rows;
  std::vector<u32> texels;
  Bitmap(int w, int r) : width(w), rows(r), texels(size_t(w) * r, 0) {}
  void Place(int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint16_t t = SheetValue(sx + x, sy + y);
        if (t) texels[size_t(dy + y) * width + dx + x] = Argb(t);
      }
  }
};

class XFontTest : public testing::Test {
 protected:
  XFontTest() : cwd_(dir_.path()) { GetApplication()->SetupDirectories(); }
  ~XFontTest() override {
    delete g_fontArchive;
    g_fontArchive = nullptr;
  }
  void WriteLoose(const std::string& name, const std::vector<uint8_t>& bytes) { dir_.Write("CUSTOM/" + name, bytes); }
  void WriteArchive(const std::vector<kit::ArcFile>& files) {
    dir_.Write("CUSTOM/FONTS.ARC", kit::BuildArc(files));
    ASSERT_TRUE(OpenFontsArchive("FONTS.ARC"));
  }
  kit::TempDir dir_;
  kit::ScopedCurrentFolder cwd_;
};

TEST_F(XFontTest, DrawsAnEightBitTextTexelByTexel) {
  WriteLoose("test.fnt", kit::BuildFont(TestFont()));
  XFont font("test.fnt");
  ASSERT_TRUE(font.HasGlyphs());
  EXPECT_EQ(font.GetLineHeight(), 8);
  EXPECT_EQ(font.Margin(), 0);

  Bitmap want(16, 4);
  want.Place(2, 0, 3, 4, 1, 0);  // 'A' after its bearing of 1
  want.Place(5, 0, 2, 2, 3, 0);  // 'B' pulled back 2 over 'A'; its hole leaves 'A' showing
  std::vector<u32> got(16 * 4, 0xDEADBEEFu);
  EXPECT_EQ(font.DrawText(got.data(), 16 * 4, 0, 4, "AB"), 0);
  EXPECT_EQ(got, want.texels);
  EXPECT_EQ(got[1 * 16 + 3], Argb(SheetValue(4, 1)));
  // bearing 1 + advance 4, then bearing -2 + advance 3, after the base of margin + 1.
  EXPECT_EQ(font.MeasureText("AB"), 7);
  EXPECT_EQ(font.MeasureText("ABAB", 2), 7);
}

TEST_F(XFontTest, DrawsAWideTextWithTheWideSpacingAndTheTwoShiftedCharacters) {
  WriteLoose("test.fnt", kit::BuildFont(TestFont()));
  XFont font("test.fnt");
  font.SetWideSpacing(3);
  const WideChar text[] = {0x3042, 'A', 0x2015, 0x00A9, 0};

  Bitmap want(16, 12);
  want.Place(7, 0, 2, 4, 0, 0);    // the wide character, then 2 + 3 of spacing
  want.Place(2, 0, 3, 4, 6, 0);    // 'A' at 5 + its bearing
  want.Place(9, 0, 2, 2, 10, 10);  // U+2015 ten rows lower
  want.Place(11, 0, 2, 2, 12, 0);  // U+00A9 with two rows fewer than its four
  std::vector<u32> got(16 * 12, 0xDEADBEEFu);
  EXPECT_EQ(font.DrawWideText(got.data(), 16 * 4, 0, 12, text), 0);
  EXPECT_EQ(got, want.texels);
  EXPECT_EQ(font.MeasureWideText(text), 1 + 5 + 5 + 2 + 2);

  // The spacing counts for codes above U+3000 only.
  const WideChar at3000[] = {0x3000, 0}, at3001[] = {0x3001, 0};
  EXPECT_EQ(font.MeasureWideText(at3000), 3);
  EXPECT_EQ(font.MeasureWideText(at3001), 6);
  // The 8-bit drawing of 0xA9 is not shortened.
  Bitmap want8(16, 4);
  want8.Place(11, 0, 2, 4, 0, 0);
  std::vector<u32> got8(16 * 4);
  font.DrawText(got8.data(), 16 * 4, 0, 4, "\xA9");
  EXPECT_EQ(got8, want8.texels);
}

TEST_F(XFontTest, HashAloneDrawsNothing) {
  WriteLoose("test.fnt", kit::BuildFont(TestFont()));
  XFont font("test.fnt");
  std::vector<u32> got(16 * 4, 0xDEADBEEFu);
  font.DrawText(got.data(), 16 * 4, 0, 4, "#");
  EXPECT_EQ(got, std::vector<u32>(16 * 4, 0));
  const WideChar wide[] = {'#', 0};
  std::fill(got.begin(), got.end(), 0xDEADBEEFu);
  font.DrawWideText(got.data(), 16 * 4, 0, 4, wide);
  EXPECT_EQ(got, std::vector<u32>(16 * 4, 0));
  // In a longer text it is an ordinary character.
  font.DrawText(got.data(), 16 * 4, 0, 4, "##");
  EXPECT_NE(got, std::vector<u32>(16 * 4, 0));
}

TEST_F(XFontTest, UnmappedCodesUseGlyphZero) {
  WriteLoose("test.fnt", kit::BuildFont(TestFont()));
  XFont font("test.fnt");
  Bitmap want(16, 4);
  want.Place(0, 0, 2, 3, 0, 0);
  const WideChar aboveMax[] = {0x4E00, 0};
  std::vector<u32> got(16 * 4);
  for (const char* text : {"Z", "\xC8"}) {  // map entry 0
    EXPECT_EQ(font.MeasureText(text), 4) << text;
    font.DrawText(got.data(), 16 * 4, 0, 4, text);
    EXPECT_EQ(got, want.texels);
  }
  EXPECT_EQ(font.MeasureWideText(aboveMax), 4);
  font.DrawWideText(got.data(), 16 * 4, 0, 4, aboveMax);
  EXPECT_EQ(got, want.texels);
}

TEST_F(XFontTest, WidthLimits) {
  WriteLoose("test.fnt", kit::BuildFont(TestFont()));
  XFont font("test.fnt");
  font.SetWideSpacing(3);
  const WideChar wide2[] = {0x3042, 0x3042, 0};
  struct Case {
    const char* text;
    const WideChar* wide;
    int limit, want;
  } cases[] = {
      {"Z", nullptr, 3, 1},   // bearing 0: the first character does not fit, margin + 1
      {"Z", nullptr, 4, 4},   // exactly at the limit fits
      {"AB", nullptr, 5, 2},  // 'A' needs 1 + 1 + 4: the result holds its bearing, not its width
      {"AB", nullptr, 6, 4},  // 'A' fits; 'B' does not (7), yet its bearing of -2 counts
      {"AB", nullptr, 7, 7}, {nullptr, wide2, 11, 11}, {nullptr, wide2, 10, 6},
  };
  for (const Case& c : cases) {
    const int got = c.text ? font.MeasureText(c.text, -1, c.limit) : font.MeasureWideText(c.wide, -1, c.limit);
    EXPECT_EQ(got, c.want) << (c.text ? c.text : "wide") << " limit " << c.limit;
  }

  // Drawing stops once the running width passes the limit: the glyph that passes it is still drawn.
  Bitmap want(32, 4);
  want.Place(2, 0, 3, 4, 1, 0);
  want.Place(2, 0, 3, 4, 6, 0);
  std::vector<u32> got(32 * 4);
  font.DrawText(got.data(), 32 * 4, 6, 4, "AAAA");
  EXPECT_EQ(got, want.texels);
  want.Place(2, 0, 3, 4, 11, 0);
  want.Place(2, 0, 3, 4, 16, 0);
  font.DrawText(got.data(), 32 * 4, 0, 4, "AAAA");
  EXPECT_EQ(got, want.texels);
}

TEST_F(XFontTest, MainMenuFontMeasuresEightWiderAndDrawsTheSame) {
  const auto bytes = kit::BuildFont(TestFont());
  WriteLoose("MainMenu.FNT", bytes);
  WriteLoose("other.fnt", bytes);
  XFont menu("mainmenu.fnt"), other("other.fnt");
  ASSERT_TRUE(menu.HasGlyphs());
  EXPECT_EQ(menu.Margin(), 8);
  for (const char* text : {"", "A", "AB#Z"}) EXPECT_EQ(menu.MeasureText(text), other.MeasureText(text) + 8) << text;
  EXPECT_EQ(menu.MeasureText(""), 9);
  std::vector<u32> a(16 * 4), b(16 * 4);
  menu.DrawText(a.data(), 64, 0, 4, "AB");
  other.DrawText(b.data(), 64, 0, 4, "AB");
  EXPECT_EQ(a, b);
}

TEST_F(XFontTest, ArchiveEntryUnderItsSlashNameComesBeforeTheLooseFile) {
  kit::FontFile wide = TestFont();
  wide.glyphs[1].advance = 20;  // 'A' differs between the two copies
  const auto archived = kit::BuildFont(TestFont());
  WriteArchive({{"fonts/test.fnt", archived}, {"empty.fnt", {}}});
  WriteLoose("fonts/test.fnt", kit::BuildFont(wide));
  WriteLoose("loose.fnt", kit::BuildFont(wide));
  WriteLoose("empty.fnt", kit::BuildFont(wide));

  EXPECT_EQ(XFont("fonts\\test.fnt").MeasureText("A"), 6);
  EXPECT_EQ(XFont("FONTS/TEST.FNT").MeasureText("A"), 6);
  // Not in the archive, or there with no bytes: the loose file.
  EXPECT_EQ(XFont("loose.fnt").MeasureText("A"), 22);
  EXPECT_EQ(XFont("empty.fnt").MeasureText("A"), 22);
}

TEST_F(XFontTest, MissingFontHasNoGlyphsAndDrawsNothing) {
  XFont font("nowhere.fnt");
  EXPECT_FALSE(font.HasGlyphs());
  EXPECT_EQ(font.MeasureText("AB"), 1);
  const WideChar wide[] = {'A', 0};
  EXPECT_EQ(font.MeasureWideText(wide), 1);
  std::vector<u32> got(16 * 4, 0xDEADBEEFu);
  font.DrawText(got.data(), 64, 0, 4, "AB");
  EXPECT_EQ(got, std::vector<u32>(16 * 4, 0));
  EXPECT_EQ(font.GetLineHeight(), 4);
}

struct DamageCase {
  const char* name;
  void (*damage)(std::vector<uint8_t>&);
  const char* report;
};

class XFontDamage : public XFontTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(XFontDamage, IsRefusedAndReported) {
  auto bytes = kit::BuildFont(TestFont());
  GetParam().damage(bytes);
  WriteLoose("bad.fnt", bytes);
  XFont font("bad.fnt");
  EXPECT_FALSE(font.HasGlyphs());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion(GetParam().report));
  EXPECT_EQ(font.MeasureText("AB"), 1);
  std::vector<u32> got(8 * 2, 0xDEADBEEFu);
  font.DrawText(got.data(), 32, 0, 2, "AB");
  EXPECT_EQ(got, std::vector<u32>(8 * 2, 0));
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

INSTANTIATE_TEST_SUITE_P(
    Files, XFontDamage,
    testing::Values(
        DamageCase{"ShortHeader", [](std::vector<uint8_t>& b) { b.resize(20); }, "font header truncated"},
        DamageCase{"MapPastTheEnd", [](std::vector<uint8_t>& b) { Put16(b, 28, 0xFFFF); },
                   "font character map truncated"},
        DamageCase{"GlyphTablePastTheEnd", [](std::vector<uint8_t>& b) { Put16(b, 32 + 2 * 0x3042, 0xFFFF); },
                   "font glyph table truncated"},
        DamageCase{"NoGlyphs", [](std::vector<uint8_t>& b) { Put16(b, 32 + 2 * 0x3042, 0); }, "font without glyphs"},
        DamageCase{"HugeGlyphHeight", [](std::vector<uint8_t>& b) { Put16(b, 6, 0x7FFF); },
                   "font glyph height too large"}),
    [](const testing::TestParamInfo<DamageCase>& i) { return i.param.name; });

// A sheet of 4 x 2 texels; glyphs reach past it, and drawings reach past the target.
TEST_F(XFontTest, GlyphsOutsideTheSheetOrTheTargetAreClipped) {
  kit::FontFile f;
  f.glyphHeight = 2;
  f.rowLength = 4;
  auto value = [](uint32_t x, uint32_t y) { return static_cast<uint16_t>(0x8000 | (y * 4 + x + 1)); };
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 4; ++x) f.Texel(x, y) = value(x, y);
  f.glyphs = {
      {2, 0, 9, 2, 0, 1},      // 0: past the right of the sheet
      {0, 1, 2, 6, 0, 1},      // 1: past its bottom
      {3, 0, 1, 1, 0, 1},      // 2: right before left
      {0, 0, 4, 2, -40, 100},  // 3: wider than the target, with a far advance
      {0, 0, 4, 2, 0, 1},      // 4
      {0, 0, 4, 1, -3, 0},     // 5: pulled back past the left of the target
  };
  f.Map('A', 0);
  f.Map('B', 1);
  f.Map('C', 2);
  f.Map('D', 3);
  f.Map('E', 4);
  f.Map('F', 5);
  f.Map('G', 9);  // past the glyph table: glyph 0
  WriteLoose("clip.fnt", kit::BuildFont(f));
  XFont font("clip.fnt");
  ASSERT_TRUE(font.HasGlyphs());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("font glyph outside the glyph sheet"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("font character map names a glyph past the glyph table"));

  auto argb = [&](uint32_t x, uint32_t y) { return Argb(value(x, y)); };
  struct Case {
    const char* text;
    int rows;
    std::vector<u32> want;  // a target 3 texels wide
  } cases[] = {
      {"A", 2, {argb(2, 0), argb(3, 0), 0, argb(2, 1), argb(3, 1), 0}},
      {"G", 2, {argb(2, 0), argb(3, 0), 0, argb(2, 1), argb(3, 1), 0}},
      {"B", 3, {argb(0, 1), argb(1, 1), 0, 0, 0, 0, 0, 0, 0}},
      {"C", 2, {0, 0, 0, 0, 0, 0}},
      {"DD", 2, {argb(0, 0), argb(1, 0), argb(2, 0), argb(0, 1), argb(1, 1), argb(2, 1)}},
      {"EF", 1, {argb(2, 0), argb(3, 0), argb(2, 0)}},  // F's columns 2 and 3 land on E's 0 and 1
  };
  for (const Case& c : cases) {
    std::vector<u32> got(size_t(3) * c.rows, 0xDEADBEEFu);  // exactly the target: nothing may pass it
    font.DrawText(got.data(), 12, 0, c.rows, c.text);
    EXPECT_EQ(got, c.want) << c.text;
  }

  // U+2015 drawn ten rows lower into a target of 11 rows keeps to its last row.
  const WideChar dash[] = {0x2015, 0};
  std::vector<u32> tall(size_t(3) * 11, 0xDEADBEEFu);
  font.DrawWideText(tall.data(), 12, 0, 11, dash);
  std::vector<u32> want(size_t(3) * 11, 0);
  want[30] = argb(2, 0);
  want[31] = argb(3, 0);
  EXPECT_EQ(tall, want);
}

}  // namespace
