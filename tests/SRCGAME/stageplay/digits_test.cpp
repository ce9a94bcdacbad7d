// The digit drawers, the time drawer, the stage score and its display (task 85), read back as the sprite
// quads they queue: each glyph of the kit's fonts has its own colour.
#include "SRCGAME/stageplay/digits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SRCGAME/stageplay/stagePlayData.h"
#include "hud_fixture.h"
#include "kit/reports.h"
#include "kit/stageplay_block_writer.h"

namespace {

using hudtest::HudTest;
using hudtest::Sprite;
using kit::DigitColour;

// The sprites are listed in the order they are queued, so a right-aligned number starts with its
// last digit. A symbol is written as 20 plus its number.
struct Expect {
  s32 glyph;  // 0-9, 10 the separator, 20 and 21 the symbols
  float x, y;
};

// Colour tells which glyph of which row was drawn; places are checked to a thousandth. A wrong
// count ends this helper only, since ASSERT returns from the function it stands in, and the
// calling test runs on.
void ExpectGlyphs(const std::vector<Sprite>& got, s32 row, const std::vector<Expect>& want, float width,
                  const std::string& name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    // The symbols belong to no digit row, so their colour is looked up under row 0 whatever row
    // the digits use.
    const u32 colour = want[i].glyph >= 20 ? DigitColour(0, want[i].glyph) : DigitColour(row, want[i].glyph);
    EXPECT_EQ(got[i].colour, colour) << name << " sprite " << i;
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << name << " sprite " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << name << " sprite " << i;
    // Symbols have their own width: the digits after one start 12 x scale further on, where a
    // digit would take 24 x scale.
    if (want[i].glyph < 20) {
      EXPECT_NEAR(got[i].width, width, 1e-3) << name << " sprite " << i;
    }
  }
}

TEST_F(HudTest, DigitDrawersPlaceEachGlyphByTheirRule) {
  using Draw = std::function<void()>;
  struct Case {
    std::string name;
    Draw draw;
    s32 row;
    float width;  // each digit's drawn width
    std::vector<Expect> sprites;
  };
  // At scale 1 a digit is 24 wide. Left starts at x; right puts the last digit at 100 - 24 = 76
  // and steps back to 52. Centred takes half the total off x: 123 at scale 0.5 is 3 x 12 = 36
  // wide, so it starts at 100 - 18 = 82.
  const std::vector<Case> cases = {
      {"left 0 is one digit", [] { digitsDrawLeft(100, 50, -0.5f, 0, 1.0f, 0); }, 0, 24, {{0, 100, 50}}},
      {"left 10 is two", [] { digitsDrawLeft(100, 50, -0.5f, 10, 1.0f, 0); }, 0, 24, {{1, 100, 50}, {0, 124, 50}}},
      {"left -15 as 15", [] { digitsDrawLeft(100, 50, -0.5f, -15, 1.0f, 1); }, 1, 24, {{1, 100, 50}, {5, 124, 50}}},
      {"right ends at x, last digit first",
       [] { digitsDrawRight(100, 50, -0.5f, 10, 1.0f, 0); },
       0,
       24,
       {{0, 76, 50}, {1, 52, 50}}},
      {"right at scale 2", [] { digitsDrawRight(200, 10, -0.5f, 5, 2.0f, 2); }, 2, 48, {{5, 152, 10}}},
      {"centred moves left by half",
       [] { digitsDrawCentred(100, 50, -0.5f, 10, 1.0f, 0); },
       0,
       24,
       {{1, 76, 50}, {0, 100, 50}}},
      {"centred at half scale",
       [] { digitsDrawCentred(100, 50, -0.5f, 123, 0.5f, 0); },
       0,
       12,
       {{1, 82, 50}, {2, 94, 50}, {3, 106, 50}}},
      {"symbol first, the digits after its width",
       [] { digitsDrawWithSymbol(100, 50, -0.5f, 70, 1.0f, 0, 1); },
       0,
       24,
       {{21, 100, 50}, {7, 112, 50}, {0, 136, 50}}},
      {"symbol 0 at scale 2",
       [] { digitsDrawWithSymbol(100, 50, -0.5f, 3, 2.0f, 0, 0); },
       0,
       48,
       {{20, 100, 50}, {3, 124, 50}}},
      {"the most negative value has ten digits",
       [] { digitsDrawLeft(0, 0, -0.5f, -2147483647 - 1, 1.0f, 0); },
       0,
       24,
       {{2, 0, 0},
        {1, 24, 0},
        {4, 48, 0},
        {7, 72, 0},
        {4, 96, 0},
        {8, 120, 0},
        {3, 144, 0},
        {6, 168, 0},
        {4, 192, 0},
        {8, 216, 0}}},
  };
  for (const Case& c : cases) {
    kpQueueReset();
    c.draw();
    const std::vector<Sprite> got = Glyphs();
    ExpectGlyphs(got, c.row, c.sprites, c.width, c.name);
    for (const Sprite& s : got) EXPECT_NEAR(s.depth, -0.5f, 1e-4) << c.name;
  }
}

TEST_F(HudTest, DigitDrawersRefuseARowOrSymbolOutsideTheirTables) {
  kpQueueReset();
  digitsDrawLeft(0, 0, -0.5f, 12, 1.0f, 3);
  digitsDrawRight(0, 0, -0.5f, 12, 1.0f, -1);
  EXPECT_TRUE(Glyphs().empty());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("digit font row 0..2"));
  // A symbol the tables do not hold is left out; the digits are still drawn from x.
  digitsDrawWithSymbol(100, 0, -0.5f, 4, 1.0f, 0, 10);
  // The refused symbol takes no room either: the 4 stands at x = 100 itself, not 12 further on.
  ExpectGlyphs(Glyphs(), 0, {{4, 100, 0}}, 24, "symbol 10");
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("digit symbol 0 or 1"));
}

TEST_F(HudTest, AnAbsentOrDamagedGlyphWordDrawsNothingOfThatGlyph) {
  // The test installs its own fonts, digits 24 x 32 and symbols 12 wide, so that single words can
  // be damaged before Install. Each glyph has a four-byte word, hence glyph 3 at offset 12.
  kit::StagePlayBlockFile block;
  block.DigitFonts(24, 32, 12);
  // Glyph 3 of row 0 names a place outside the image; glyph 0 of row 1 is missing.
  block.SetWord(stageplayslot::kDigitsRow0 + 12, 0x9F000000u);
  block.SetWord(stageplayslot::kDigitsRow1, 0);
  block.Install();
  kpQueueReset();
  digitsDrawLeft(0, 0, -0.5f, 434, 1.0f, 0);
  // The damaged 3 keeps its room: the second 4 is at 48, not 24, because the advance comes from
  // the row's glyph 0.
  ExpectGlyphs(Glyphs(), 0, {{4, 0, 0}, {4, 48, 0}}, 24, "row 0 without glyph 3");
  kpQueueReset();
  digitsDrawLeft(0, 0, -0.5f, 12, 1.0f, 1);
  EXPECT_TRUE(Glyphs().empty()) << "a row without glyph 0 has no advance";
  // Starting from -1 shows that measuring writes the zeros and does not just leave the outputs
  // alone.
  s32 w = -1, h = -1;
  digitsMeasure(12, 1, 1.0f, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(HudTest, MeasureCountsWholeGlyphWidthsAtTheScale) {
  struct Case {
    s32 value, row;
    float scale;
    s32 width, height;
  };
  // A digit's size is cut to a whole number before it is multiplied: 24 x 0.7 = 16.8 becomes 16,
  // so three digits are 48 wide, not 50. The height 22.4 becomes 22, and the minus sign of -123
  // adds nothing.
  for (const Case& c : std::vector<Case>{
           {0, 0, 1.0f, 24, 32}, {123, 0, 1.5f, 108, 48}, {-123, 2, 0.7f, 48, 22}, {100000, 1, 1.0f, 144, 32}}) {
    s32 w = 0, h = 0;
    digitsMeasure(c.value, c.row, c.scale, &w, &h);
    EXPECT_EQ(w, c.width) << c.value << " at " << c.scale;
    EXPECT_EQ(h, c.height) << c.value << " at " << c.scale;
  }
  digitsMeasure(5, 0, 1.0f, nullptr, nullptr);  // either out may be null
}

TEST_F(HudTest, TimeDrawsSecondsWithTwoSmallerDecimals) {
  struct Case {
    s32 frames;
    std::vector<s32> glyphs;  // right to left: hundredths, separator, seconds
  };
  // Thirty frames make a second and the hundredths are rounded to the nearest: 61 / 30 = 2.033
  // reads 2.03, and 59 / 30 = 1.967 reads 1.97.
  for (const Case& c :
       std::vector<Case>{{61, {3, 0, 10, 2}}, {59, {7, 9, 10, 1}}, {0, {0, 0, 10, 0}}, {3600, {0, 0, 10, 0, 2, 1}}}) {
    kpQueueReset();
    digitsDrawTime(600, 32, -0.15f, c.frames, 1.0f, 2);
    const std::vector<Sprite> got = Glyphs();
    ASSERT_EQ(got.size(), c.glyphs.size()) << c.frames;
    // Glyphs overlap by 16: the hundredths step 8 x 0.75, the separator 8 x 0.6, the seconds 8; the
    // hundredths are raised by a quarter of the glyph's height.
    const float want[6][3] = {{594, 40, 18},    {588, 40, 18},    {593.2f, 76, 24},
                              {575.2f, 32, 24}, {567.2f, 32, 24}, {559.2f, 32, 24}};
    // Six places are enough for 3600, which is 120.00; a case with more seconds digits needs more
    // rows. The separator brings the running x to 588 - 4.8 = 583.2 but is drawn 10 to the right
    // of it; the seconds go on from 583.2 - 8 = 575.2.
    for (size_t j = 0; j < got.size(); ++j) {
      EXPECT_EQ(got[j].colour, DigitColour(2, c.glyphs[j])) << c.frames << " glyph " << j;
      EXPECT_NEAR(got[j].x, want[j][0], 1e-3) << c.frames << " glyph " << j;
      EXPECT_NEAR(got[j].y, want[j][1], 1e-3) << c.frames << " glyph " << j;
      EXPECT_NEAR(got[j].width, want[j][2], 1e-3) << c.frames << " glyph " << j;
      // The overlapping glyphs get distinct depths, each 0.01 above the last: -0.15, -0.14, -0.13
      // and so on.
      EXPECT_NEAR(got[j].depth, -0.15f + 0.01f * static_cast<float>(j), 1e-4) << c.frames << " glyph " << j;
    }
  }
}

TEST_F(HudTest, AVeryLongTimeStillDrawsItsSecondsAndHundredths) {
  // The stage's time comes from the scene's data: the largest frame count is 71582792 seconds and some
  // hundredths, whose count does not fit 32 bits.
  kpQueueReset();
  // 71582792 seconds are 7158279200 hundredths, past the 4294967295 that an unsigned 32-bit count
  // can hold.
  digitsDrawTime(600, 32, -0.15f, 2147483647, 1.0f, 2);
  const std::vector<Sprite> got = Glyphs();
  ASSERT_EQ(got.size(), 2u + 1u + 8u);
  EXPECT_EQ(got[2].colour, DigitColour(2, 10));
  EXPECT_EQ(got.back().colour, DigitColour(2, 7));
}

TEST_F(HudTest, TheStageScoreAddsUpAndTheScoreDisplayClearsAndShowsIt) {
  sessionScoreAdd(250);
  sessionScoreAdd(-50);
  EXPECT_EQ(sessionScoreGet(), 200);
  sessionScoreClear();
  EXPECT_EQ(sessionScoreGet(), 0);

  sessionScoreAdd(999);
  TaskRecord* display = scoreDisplayCreate(nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->id, kTaskIdScoreDisplay);
  EXPECT_EQ(sessionScoreGet(), 0) << "creating task 85 clears the score";
  // A second create while the display lives returns the same task and adds no other.
  EXPECT_EQ(scoreDisplayCreate(nullptr), display);
  scoreDisplaySetPosition(display, 300, 60);
  scoreDisplaySetDepth(display, -0.3f);
  // Added after the display was made, so the 45 drawn below shows that the score is read when the
  // frame runs, not at creation.
  sessionScoreAdd(45);
  Frame();
  ExpectGlyphs(Glyphs(), 0, {{5, 276, 60}, {4, 252, 60}}, 24, "score 45");
  for (const Sprite& s : Glyphs()) EXPECT_NEAR(s.depth, -0.3f, 1e-4);

  Scene(0, 0x4);
  Frame();
  EXPECT_TRUE(Glyphs().empty()) << "scene flag 0x4 hides the score";
}

}  // namespace
