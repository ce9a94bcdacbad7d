// The how-to-play page: the mark-up laid out from small files (blocks, attributes, nesting, wrapping,
// pictures, titles, stray mark-up), the text file by language with its fallback, scrolling and its limits,
// leaving with back, and the status bar drawn last.
#include "UI/Instructions.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "FRAMEWORK/images.h"
#include "HOST/files/files.h"
#include "HOST/input/xinput.h"
#include "UI/Widgets.h"
#include "kit/reports.h"
#include "kit/wide_text.h"
#include "ui_fixture.h"

namespace {

using kit::ByteOrderMark;
using uitest::TextImageWidth;
using uitest::UiTest;

// Lays out small how-to-play texts and compares the page's elements and pen position with
// worked-out numbers. The Instructions constructor reads the text file and builds the elements, so
// each test writes its file first and constructs the page afterwards. Pages that are only
// inspected live on the stack; those that need frames and input come from new and are handed to
// the overlay stack, which disposes of them. The expected positions share a few steps: lines start
// at y 150, a paragraph moves the pen down 50 first, and a wrapped line moves it down 30.
constexpr u32 kWhite = 0xFFFFFFFFu, kYellow = 0xFFFFFF00u, kCyan = 0xFF00FFFFu;
// Text heights of the preset fonts: 14, 16, 20 (10 and 12 for the Japanese layout's own two).
constexpr int kP0 = 14, kP1 = 16, kP2 = 20;

// One expected element, compared by ExpectLaid in child order. A text is recognised by its
// character count, which fixes the image width, and by its height, which tells the preset. For a
// picture the colour is not compared, and height holds the picture's width: {-1, 0, 0, 150, 48} is
// a picture 48 wide at (0, 150).
struct Laid {
  int characters;  // -1: a picture of the given width
  u32 colour;
  float x, y;
  int height;
  s32 anchor = 0;
};

class InstructionsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The fonts differ in size, so the text heights 14, 16, 20, 10 and 12 are distinct and a wrong
    // preset or a wrong layout shows up in the height column.
    WriteFont("REGULAR16.FNT", 10);
    WriteFont("REGULAR24.FNT", 16);
    WriteFont("REGULAR16_HOWTOPLAY.FNT", 6);
    WriteFont("REGULAR20_HOWTOPLAY.FNT", 8);
    WritePicture("BACKGROUND1.PNG", 64, 36);
    WritePicture("BACKGROUND1_talsen.png", 64, 36);
    WritePicture("pic.png", 48, 20);
    // Eleven characters, which is the title width that the page without a text file is checked
    // against later.
    SetString(137, u"How to play");
  }
  // Replaces the named file in CUSTOM, so a loop over cases can reuse one name. It must run before
  // the page is constructed. Without a third argument the file has no byte order mark; one test
  // passes the little-endian mark, so both forms are read.
  void WriteText(const std::string& name, const std::u16string& text, ByteOrderMark mark = ByteOrderMark::kNone) {
    install.Write("CUSTOM/" + name, kit::WideTextFile(text, mark));
  }
  // Copies the page's child pointers, in layout order, into a vector that can be indexed. The
  // elements still belong to the page, so the result must not outlive it.
  std::vector<RenderElement*> PageElements(const Instructions& i) const {
    return {i.page->Children().begin(), i.page->Children().end()};
  }
  // Compares every laid-out element with its expectation. Text must have aspectCorrected 0 and
  // pictures 1, which keeps the two apart even when a width happens to agree.
  void ExpectLaid(const Instructions& page, const std::vector<Laid>& expected) {
    const std::vector<RenderElement*> got = PageElements(page);
    // Guards the indexing of expected below. A failed ASSERT leaves only this helper, so the
    // calling test goes on to its next check, such as the one on penY.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      const Laid& e = expected[k];
      const RenderElement* g = got[k];
      if (e.characters >= 0) {
        EXPECT_EQ(g->width, TextImageWidth(e.characters));
        EXPECT_EQ(g->colour, e.colour);
        EXPECT_EQ(g->height, e.height);
        EXPECT_EQ(g->aspectCorrected, 0);
      } else {
        EXPECT_EQ(g->width, e.height);  // a picture: its width in the height column
        EXPECT_EQ(g->aspectCorrected, 1);
      }
      EXPECT_EQ(g->x, e.x);
      EXPECT_EQ(g->y, e.y);
      EXPECT_EQ(g->anchor, e.anchor);
      EXPECT_EQ(g->scaleX, 1.0f);
    }
  }
  template <typename Pred>
  int FramesUntil(Pred pred, int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (pred()) return n;
    }
    return -1;
  }
};

// Each row is a complete text file with the elements it must give. Offsets add up through nesting:
// 10 and 7 on the paragraph give (10, 207), and a further 5 and 1 on the line inside give (15,
// 208). The pen stays at 200 because offsets do not move it. Wrapping ten letters at 4 gives 4, 4
// and 2 letters at y 200, 230 and 260, and there the pen does follow to 260.
TEST_F(InstructionsTest, MarkUpAndWhatItLaysOut) {
  const std::u16string longRun(2000, u'A');
  const std::u16string wideRun(200, u'B');
  const struct {
    const char* what;
    std::u16string text;
    std::vector<Laid> laid;
    // The pen's height after the last block. It is the base line without the y offset, and the
    // scrolling limit is later worked out from it.
    s32 penY;
  } cases[] = {
      {"preset, colour, x offset, two empty values",
       u"[P1|FFFF0000|20|||Hello]",
       {{5, 0xFFFF0000u, 20, 200, kP1}},
       200},
      {"a value before the first bar is the colour", u"[P|1|Hi]", {{2, 0x00000001u, 0, 200, kP0}}, 200},
      {"a nested line inherits and the paragraph continues",
       u"[P2|Ab [L||5|Cd] Ef]",
       {{2, kCyan, 0, 200, kP2}, {2, kCyan, 5, 200, kP2}, {2, kCyan, 24, 200, kP2}},
       200},
      {"nested offsets add up",
       u"[P||10|7|A[L||5|1|B]]",
       {{1, kWhite, 10, 207, kP0}, {1, kWhite, 15, 208, kP0}},
       200},
      {"a line run continues on its line",
       u"[L1|One][L|Two]",
       {{3, kYellow, 0, 150, kP1}, {3, kWhite, 32, 150, kP0}},
       150},
      {"a title is centred right of the page edge and leaves the pen",
       u"[T2|Title][P|Next]",
       {{5, kCyan, 590, 200, kP2, 3}, {4, kWhite, 0, 250, kP0}},
       250},
      {"a word longer than the wrap width is cut after it",
       u"[P||||4|ABCDEFGHIJ]",
       {{4, kWhite, 0, 200, kP0}, {4, kWhite, 0, 230, kP0}, {2, kWhite, 0, 260, kP0}},
       260},
      {"a last single character gets its own line",
       u"[P||||4|ABCDEFGHI]",
       {{4, kWhite, 0, 200, kP0}, {4, kWhite, 0, 230, kP0}, {1, kWhite, 0, 260, kP0}},
       260},
      {"a wrap width above 159 counts as 159",
       u"[P||||500|" + wideRun + u"]",
       {{159, kWhite, 0, 200, kP0}, {41, kWhite, 0, 230, kP0}},
       230},
      {"a picture moves the pen right", u"[I|pic.png][L|After]", {{-1, 0, 0, 150, 48}, {5, kWhite, 48, 150, kP0}}, 150},
      {"a picture that does not load draws nothing", u"[I|nothere.png][L|After]", {{5, kWhite, 0, 150, kP0}}, 150},
      {"stray closers and bars", u"] x | [P|Text]]|", {{4, kWhite, 0, 200, kP0}}, 200},
      {"text outside every block is never shown", u"Ignored [P|Shown] more", {{5, kWhite, 0, 200, kP0}}, 200},
      {"a preset past the three is the first",
       u"[P7|X][P2|Y]",
       {{1, kWhite, 0, 200, kP0}, {1, kCyan, 0, 250, kP2}},
       250},
      {"text left open at the end is dropped", u"[P|Tail", {}, 200},
      {"an unknown block kind draws nothing", u"[Q|Quiet][P|Loud]", {{4, kWhite, 0, 200, kP0}}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("instructions_EN.txt", c.text);
    // Built anew for each case and destroyed at the end of the pass, so no element or pen position
    // carries over from the previous text.
    Instructions page(Instructions::kHowToPlay);
    EXPECT_EQ(page.japaneseLayout, 0);
    ExpectLaid(page, c.laid);
    EXPECT_EQ(page.penY, c.penY);
  }
}

// The default wrap width is 80 characters here, so 2000 letters make 25 full lines. The first is
// at 200 and the last at 200 + 24 * 30 = 920, where the pen stays.
TEST_F(InstructionsTest, ARunHasNoLengthLimit) {
  WriteText("instructions_EN.txt", u"[P|" + std::u16string(2000, u'A') + u"]", ByteOrderMark::kLittleEndian);
  Instructions page(Instructions::kHowToPlay);
  const std::vector<RenderElement*> got = PageElements(page);
  ASSERT_EQ(got.size(), 25u);
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k]->width, TextImageWidth(80));
    EXPECT_EQ(got[k]->y, 200 + 30 * static_cast<int>(k));
  }
  EXPECT_EQ(page.penY, 200 + 24 * 30);
}

// The 300-letter name must be reported as an assertion and skipped, while the layout continues:
// the following line starts at x 0, just as after a picture that does not load.
TEST_F(InstructionsTest, APictureNameLongerThanThePathBufferIsRefused) {
  WriteText("instructions_EN.txt", u"[I|" + std::u16string(300, u'a') + u"][L|After]");
  Instructions page(Instructions::kHowToPlay);
  ExpectLaid(page, {{5, kWhite, 0, 150, kP0}});
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("picture name within the path buffer"));
}

TEST_F(InstructionsTest, TextFilesByLanguageAndKind) {
  const struct {
    s32 kind;
    int language;
    const char* name;
    bool japanese;
  } cases[] = {
      {0, 0, "instructions_EN.txt", false},
      {0, 1, "instructions_ES.txt", false},
      {0, 2, "instructions_JP.txt", true},
      {0, 3, nullptr, false},
      {0, 4, "instructions_FR.txt", false},
      {0, 5, "instructions_DE.txt", false},
      {0, 6, nullptr, false},
      {1, 0, "help_EN.txt", false},
      {1, 2, "help_JP.txt", true},
      {1, 5, "help_DE.txt", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so the check passes only if TextFileName
    // writes the flag itself, also for languages 3 and 6, where it returns null.
    bool japanese = !c.japanese;
    const char* got = Instructions::TextFileName(c.kind, c.language, &japanese);
    if (c.name)
      EXPECT_STREQ(got, c.name) << c.language;
    else
      EXPECT_EQ(got, nullptr) << c.language;
    EXPECT_EQ(japanese, c.japanese) << c.language;
  }
  EXPECT_STREQ(Instructions::FallbackFileName(0), "instructions.txt");
  EXPECT_STREQ(Instructions::FallbackFileName(1), "help.txt");
}

// Only help.txt exists, not help_EN.txt, so the eight letters can come from nowhere but the
// fallback. The second page has no file of either name and keeps its pen at the starting 150, with
// no paragraph step taken.
TEST_F(InstructionsTest, TheHelpKindAndTheFallbackFile) {
  SetString(233, u"Help");
  WriteText("help.txt", u"[P|Fallback]");
  Instructions help(Instructions::kHelp);
  EXPECT_EQ(help.kind, Instructions::kHelp);
  ExpectLaid(help, {{8, kWhite, 0, 200, kP0}});
  ASSERT_NE(help.title, nullptr);
  EXPECT_EQ(help.title->width, TextImageWidth(4));
  // With neither file the page stays empty under its title and status bar.
  Instructions none(Instructions::kHowToPlay);
  EXPECT_TRUE(none.page->Children().empty());
  EXPECT_EQ(none.penY, 150);
  EXPECT_EQ(none.title->width, TextImageWidth(11));
  EXPECT_NE(none.statusBar, nullptr);
}

class JapaneseInstructionsTest : public InstructionsTest {
 protected:
  // Set in the constructor because GoogleTest runs SetUp after it, so the locale is in place
  // before the fixture starts anything.
  JapaneseInstructionsTest() { locale = "ja_JP.UTF-8"; }
};

// The same text is laid out twice. From the fallback file, 40 letters fit on one line in the
// normal fonts. From instructions_JP.txt the wrap width is 32, so they split into 32 and 8 at y
// 200 and 230, and the next paragraph moves from 250 to 230 + 50 = 280.
TEST_F(JapaneseInstructionsTest, TheJapaneseFileHasItsOwnLayoutAndTheFallbackTheNormalOne) {
  const std::u16string run = u"[P|" + std::u16string(40, u'A') + u"][P1|Y]";
  WriteText("instructions.txt", run);
  {
    Instructions page(Instructions::kHowToPlay);
    EXPECT_EQ(page.japaneseLayout, 0);
    ExpectLaid(page, {{40, kWhite, 0, 200, kP0}, {1, kYellow, 0, 250, kP1}});
  }
  // The fallback file is still there, so this also shows that the language's own file is
  // preferred.
  WriteText("instructions_JP.txt", run);
  Instructions page(Instructions::kHowToPlay);
  EXPECT_EQ(page.japaneseLayout, 1);
  ExpectLaid(page, {{32, kWhite, 0, 200, 10}, {8, kWhite, 0, 230, 10}, {1, kYellow, 0, 280, 12}});
}

// Scrolling runs at 500 units a second, or 16.67 a frame: six frames down give -100. The lower
// limit fits 520 - penY, which is 520 - 920 = -400 for the long page, so 40 frames stop there
// instead of at -667. A short page rests at 520 - 200 = 320 and moves neither way. The stick at
// -32768 counts as 127/128 of full speed, giving about -99.2, which the tolerance of 0.01 tells
// from -100.
TEST_F(InstructionsTest, ScrollingStopsAtTheTopAndAtTheLaidOutBottom) {
  const struct {
    const char* what;
    std::u16string text;
    s32 penY;
    u16 held;
    s16 stickY;
    int frames;
    float pageY;
  } cases[] = {
      {"short page sits lower", u"[P|Short]", 200, 0, 0, 1, 320},
      {"short page, up", u"[P|Short]", 200, host::kXInputDpadUp, 0, 5, 320},
      {"short page, down", u"[P|Short]", 200, host::kXInputDpadDown, 0, 5, 320},
      {"long page, top", u"[P|" + std::u16string(2000, u'A') + u"]", 920, 0, 0, 3, 0},
      {"long page, up at the top", u"[P|" + std::u16string(2000, u'A') + u"]", 920, host::kXInputDpadUp, 0, 3, 0},
      {"long page, down a little", u"[P|" + std::u16string(2000, u'A') + u"]", 920, host::kXInputDpadDown, 0, 6,
       -6 * 500.0f / 30},
      {"long page, down to the bottom", u"[P|" + std::u16string(2000, u'A') + u"]", 920, host::kXInputDpadDown, 0, 40,
       -400},
      {"long page, stick down", u"[P|" + std::u16string(2000, u'A') + u"]", 920, 0, -32768, 6,
       -6 * 127 * 500.0f / 30 / 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("instructions_EN.txt", c.text);
    // Allocated with new because ClearOverlays at the end of the pass disposes of it; a page on
    // the stack would be destroyed twice.
    auto* page = new Instructions(Instructions::kHowToPlay);
    EXPECT_EQ(page->penY, c.penY);
    PushOverlay(page, true);
    Hold(c.held, 0, c.stickY);
    Frames(c.frames);
    Release();
    EXPECT_NEAR(page->page->y, c.pageY, 0.01);
    ClearOverlays();
    Frame();
  }
}

TEST_F(InstructionsTest, BackLeavesAndTheStatusBarIsDrawnLast) {
  WriteText("instructions_EN.txt", u"[P|Some text]");
  auto* page = new Instructions(Instructions::kHowToPlay);
  PushOverlay(page, true);
  Frames(2);
  ASSERT_NE(page->statusBar, nullptr);
  ASSERT_NE(page->frame, nullptr);
  // The status bar must stay out of the child list, since its place in the drawing order comes
  // from being drawn separately after the children.
  for (RenderElement* e : page->Children()) EXPECT_NE(e, page->statusBar);
  const auto& draws = device()->Draws();
  // Finds the first draw that uses the element's texture, or -1 if the element has no image or was
  // not drawn. Draw order stands in for depth: a higher index lies on top.
  auto index = [&](const RenderElement* e) {
    for (size_t i = 0; i < draws.size(); ++i)
      if (e->Image() && draws[i].texture == e->Image()->texture) return static_cast<int>(i);
    return -1;
  };
  const int text = index(page->page->Children().front());
  const int frame = index(page->frame);
  const int hint = index(page->statusBar->Children().back());
  // The comparisons below build on this one. Once the text is known to be drawn, a frame above it
  // and a hint above the frame cannot be -1 either.
  ASSERT_GE(text, 0);
  EXPECT_GT(frame, text);
  EXPECT_GT(hint, frame);
  EXPECT_GT(hint, index(page->title));
  // Back takes the page off both the overlay stack and the element tree, so the page pointer and
  // the elements found above must not be used after this.
  Tap(host::kXInputB);
  EXPECT_TRUE(OverlayStack().empty());
  EXPECT_TRUE(root().Children().empty());
}

}  // namespace
