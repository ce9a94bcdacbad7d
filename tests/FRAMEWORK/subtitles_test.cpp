/*
 * Checks how subtitle text is parsed into a linked list of entries, and how the entry of a given
 * frame is put on screen. The load tests build a file in memory, write it to a temporary folder,
 * load it and read back lines, times and frames; faulty files are among them. The render tests
 * swap the drawing functions for ones that log into memory. Those have to be in place before the
 * load, because loading opens the font, and must stay until the entries are cleared.
 */
#include "FRAMEWORK/subtitles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/subtitle_writer.h"
#include "kit/temp_dir.h"

namespace {

using kit::SubtitleEntry;
using kit::SubtitleTiming;

// Gives a line of either format as UTF-16, so one expected string serves both. Narrow bytes go
// through unsigned char, which keeps 0xE9 at 0x00E9 where a signed char would give 0xFFE9. A null
// line becomes an empty string.
std::u16string Text(const Subtitle* e, int i, bool wide) {
  if (wide) {
    const WideChar* w = e->WideLine(i);
    return w ? std::u16string(w) : std::u16string();
  }
  std::u16string out;
  for (const char* p = e->Line(i); p && *p; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

// At 30 frames a second these entries cover frames 45 to 90 and 120 to 157; the render tests use
// the gap between them.
std::vector<SubtitleEntry> TwoEntries() {
  return {{"1", SubtitleTiming(1500, 3000), {u"Hello there", u"second line"}},
          {"2", SubtitleTiming(4000, 5250), {u"Bye"}}};
}

class SubtitlesLoad : public ::testing::Test {
 protected:
  // The path is the same for each call, so a later file in a test replaces the earlier one.
  std::string Write(const std::vector<uint8_t>& bytes) { return dir.Write("VIDEOS/INTRO_EN.srt", bytes); }
  kit::TempDir dir;
  Subtitles subs;
};

struct FormatCase {
  const char* name;
  bool wide;
  std::u16string lineEnd;
};

class SubtitlesFormats : public SubtitlesLoad, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SubtitlesFormats, TwoEntriesLoadWithTheirLinesAndFrames) {
  const FormatCase& c = GetParam();
  const std::u16string text = kit::SubtitleText(TwoEntries(), c.lineEnd);
  ASSERT_TRUE(subs.Load(Write(c.wide ? kit::SubtitleWideBytes(text) : kit::SubtitleNarrowBytes(text)).c_str(), 30.0f));
  EXPECT_EQ(subs.IsWide(), c.wide);
  ASSERT_EQ(subs.EntryCount(), 2);
  const Subtitle* a = subs.First();
  const Subtitle* b = a->next;
  EXPECT_EQ(a->startTime, 1500);
  EXPECT_EQ(a->endTime, 3000);
  EXPECT_EQ(a->startFrame, 45);
  EXPECT_EQ(a->endFrame, 90);
  ASSERT_EQ(a->lineCount, 2);
  EXPECT_EQ(Text(a, 0, c.wide), u"Hello there");
  EXPECT_EQ(Text(a, 1, c.wide), u"second line");
  EXPECT_EQ(b->previous, a);
  EXPECT_EQ(b->startFrame, 120);
  // 5250 ms gives 157.5 frames, and the fraction is cut off.
  EXPECT_EQ(b->endFrame, 157);
  ASSERT_EQ(b->lineCount, 1);
  EXPECT_EQ(Text(b, 0, c.wide), u"Bye");
  EXPECT_EQ(b->next, nullptr);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, SubtitlesFormats,
                         ::testing::Values(FormatCase{"WideCrLf", true, u"\r\n"}, FormatCase{"WideLf", true, u"\n"},
                                           FormatCase{"WideCr", true, u"\r"}, FormatCase{"NarrowCrLf", false, u"\r\n"},
                                           FormatCase{"NarrowLf", false, u"\n"}, FormatCase{"NarrowCr", false, u"\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubtitlesLoad, WideTextKeepsCharactersBeyondAscii) {
  const std::u16string text = kit::SubtitleText({{"1", SubtitleTiming(0, 1000), {u"\u00C9t\u00E9 \u65E5\u672C"}}});
  ASSERT_TRUE(subs.Load(Write(kit::SubtitleWideBytes(text)).c_str(), 30.0f));
  EXPECT_EQ(Text(subs.First(), 0, true), u"\u00C9t\u00E9 \u65E5\u672C");
}

// Files that stop the load: the entries read before the fault stay, the answer is false.
struct StopCase {
  const char* name;
  std::u16string text;
  int entries;     // entries kept (including an empty one made for a bad number line)
  int firstLines;  // lines of the first entry
};

class SubtitlesStops : public SubtitlesLoad, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SubtitlesStops, KeepTheEntriesBeforeTheFault) {
  const StopCase& c = GetParam();
  // Both passes use the same subs, so the second load must drop the entries of the first, or the
  // count would be too high.
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    EXPECT_FALSE(
        subs.Load(Write(wide ? kit::SubtitleWideBytes(c.text) : kit::SubtitleNarrowBytes(c.text)).c_str(), 30.0f));
    EXPECT_EQ(subs.EntryCount(), c.entries);
    if (c.entries > 0) {
      EXPECT_EQ(subs.First()->lineCount, c.firstLines);
    }
  }
}

// A faulty number or timing still leaves its entry in the count. With the numbers 1 and 3 the
// count is 2 and the first entry keeps its one line; a lone entry numbered 2 gives a count of 1
// and no lines.
INSTANTIATE_TEST_SUITE_P(
    Faults, SubtitlesStops,
    ::testing::Values(
        StopCase{"NumberSkipsAhead",
                 kit::SubtitleText({{"1", SubtitleTiming(0, 1000), {u"a"}}, {"3", SubtitleTiming(2000, 3000), {u"b"}}}),
                 2, 1},
        StopCase{"FirstNumberNotOne", kit::SubtitleText({{"2", SubtitleTiming(0, 1000), {u"a"}}}), 1, 0},
        StopCase{"NumberFollowedByText", kit::SubtitleText({{"1 x", SubtitleTiming(0, 1000), {u"a"}}}), 1, 0},
        StopCase{"TextAfterEndTime", kit::SubtitleText({{"1", SubtitleTiming(0, 1000) + " X", {u"a"}}}), 1, 0},
        StopCase{"TimingMissingAField", kit::SubtitleText({{"1", "00:00:01,000 --> 00:00:02", {u"a"}}}), 1, 0},
        StopCase{"TimingWithoutArrow", kit::SubtitleText({{"1", "00:00:01,000 00:00:02,000", {u"a"}}}), 1, 0},
        StopCase{"NoTimingLine", u"1\r\n", 1, 0},
        StopCase{"SecondTimingBad",
                 kit::SubtitleText({{"1", SubtitleTiming(0, 1000), {u"a", u"b"}}, {"2", "garbage", {u"c"}}}), 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubtitlesLoad, NumberLineMayEndInSpacesAndTabs) {
  ASSERT_TRUE(subs.Load(Write(kit::SubtitleNarrowBytes(kit::SubtitleText({{"1 \t ", SubtitleTiming(0, 1000), {u"a"}},
                                                                          {"2\t", SubtitleTiming(0, 1000), {u"b"}}})))
                            .c_str(),
                        25.0f));
  EXPECT_EQ(subs.EntryCount(), 2);
}

TEST_F(SubtitlesLoad, AtMostEightLinesAnEntry) {
  for (int count : {8, 9, 10}) {
    SCOPED_TRACE(count);
    std::vector<std::u16string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(u"line " + std::u16string(1, char16_t(u'0' + i)));
    ASSERT_TRUE(
        subs.Load(Write(kit::SubtitleWideBytes(kit::SubtitleText(
                            {{"1", SubtitleTiming(0, 1000), lines}, {"2", SubtitleTiming(2000, 3000), {u"next"}}})))
                      .c_str(),
                  30.0f));
    ASSERT_EQ(subs.EntryCount(), 2);
    EXPECT_EQ(subs.First()->lineCount, 8);
    EXPECT_EQ(Text(subs.First(), 7, true), u"line 7");
    EXPECT_EQ(Text(subs.First()->next, 0, true), u"next");
  }
}

TEST_F(SubtitlesLoad, AddLineRefusesTheNinth) {
  Subtitle e;
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(e.AddLine(new char[2]{'a', 0}));
  EXPECT_FALSE(e.AddLine(new char[2]{'b', 0}));
  EXPECT_EQ(e.lineCount, 8);
}

TEST_F(SubtitlesLoad, FilesThatLoadNothing) {
  EXPECT_FALSE(subs.Load(dir.Join("missing.srt").c_str(), 30.0f));
  EXPECT_EQ(subs.First(), nullptr);
  EXPECT_FALSE(subs.Load(Write({}).c_str(), 30.0f));
  EXPECT_EQ(subs.First(), nullptr);
  // UTF-16 big-endian.
  std::vector<uint8_t> be = {0xFE, 0xFF};
  for (char16_t c : kit::SubtitleText(TwoEntries())) {
    be.push_back(static_cast<uint8_t>(c >> 8));
    be.push_back(static_cast<uint8_t>(c & 0xFF));
  }
  EXPECT_FALSE(subs.Load(Write(be).c_str(), 30.0f));
  EXPECT_EQ(subs.First(), nullptr);
  // Only the byte-order mark.
  EXPECT_FALSE(subs.Load(Write({0xFF, 0xFE}).c_str(), 30.0f));
  EXPECT_EQ(subs.First(), nullptr);
  EXPECT_FALSE(subs.Load(nullptr, 30.0f));
}

// The old entries must go even when the new file cannot be opened, or lines of the previous file
// would go on showing.
TEST_F(SubtitlesLoad, AFailedLoadClearsThePreviousEntries) {
  ASSERT_TRUE(subs.Load(Write(kit::SubtitleWideBytes(kit::SubtitleText(TwoEntries()))).c_str(), 30.0f));
  EXPECT_FALSE(subs.Load(dir.Join("missing.srt").c_str(), 30.0f));
  EXPECT_EQ(subs.First(), nullptr);
}

TEST_F(SubtitlesLoad, TheTextEndsAtItsTerminatorWithoutLineEnd) {
  // The last line has no line end; an odd byte count leaves half a character; a NUL ends the text early.
  std::vector<uint8_t> wide = kit::SubtitleWideBytes(u"1\r\n00:00:00,000 --> 00:00:01,000\r\nlast");
  // This byte is the low half of a character whose high half is missing; it is read with a zero
  // high byte, as 'x'.
  wide.push_back('x');
  ASSERT_TRUE(subs.Load(Write(wide).c_str(), 30.0f));
  ASSERT_EQ(subs.First()->lineCount, 1);
  EXPECT_EQ(Text(subs.First(), 0, true), u"lastx");

  std::vector<uint8_t> narrow = kit::SubtitleNarrowBytes(u"1\n00:00:00,000 --> 00:00:01,000\nshown\n");
  // The well-formed second entry behind this NUL must not be counted.
  narrow.push_back(0);
  for (char c : std::string("\n2\n00:00:02,000 --> 00:00:03,000\nhidden\n")) narrow.push_back(static_cast<uint8_t>(c));
  ASSERT_TRUE(subs.Load(Write(narrow).c_str(), 30.0f));
  EXPECT_EQ(subs.EntryCount(), 1);
}

// The empty lines after the last entry must not be taken for a third entry with a bad number,
// which would make the load fail.
TEST_F(SubtitlesLoad, TrailingEmptyLinesAndAUtf8MarkAreAccepted) {
  std::vector<uint8_t> bytes = {0xEF, 0xBB, 0xBF};
  for (uint8_t b : kit::SubtitleNarrowBytes(kit::SubtitleText(TwoEntries(), u"\n") + u"\n\n\n")) bytes.push_back(b);
  ASSERT_TRUE(subs.Load(Write(bytes).c_str(), 30.0f));
  EXPECT_EQ(subs.EntryCount(), 2);
}

// A frame is the time multiplied by the rate and by 0.001, cut toward zero: 1000 ms at 29.97 gives
// 29, and 2002 ms gives 59.99994 and so 59. The 3723456 ms are 01:02:03,456, which brings the hour
// and minute fields into play.
TEST_F(SubtitlesLoad, TimesBecomeFramesInSinglePrecision) {
  struct Case {
    int ms;
    float fps;
    int frame;
  } cases[] = {{1500, 30.0f, 45}, {1000, 29.97f, 29}, {2002, 29.97f, 59}, {0, 30.0f, 0}, {3723456, 25.0f, 93086}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    ASSERT_TRUE(subs.Load(
        Write(kit::SubtitleNarrowBytes(kit::SubtitleText({{"1", SubtitleTiming(c.ms, c.ms), {u"x"}}}))).c_str(),
        c.fps));
    EXPECT_EQ(subs.First()->startTime, c.ms);
    // Repeats the calculation in float and in this order, because double arithmetic or rounding
    // could land on another frame.
    EXPECT_EQ(subs.First()->startFrame, static_cast<int>(static_cast<float>(c.ms) * c.fps * 0.001f));
    EXPECT_EQ(subs.First()->startFrame, c.frame);
  }
}

// Drawing through a recording stand-in for the fonts and the element tree.
struct RecordedElement {
  std::u16string text;
  bool wide = false;
  int anchor = -1;
  u32 colour = 0;
  float x = 0, y = 0;
  int renders = 0;
  // Closing sets this flag instead of freeing, so a test can still look at the element afterwards.
  bool closed = false;
};

// Owns the elements that makeLine creates and frees them at the end, whether or not they were
// closed.
struct DrawingLog {
  std::vector<RecordedElement*> made;
  std::vector<std::string> fontsOpened;
  int fontsDeleted = 0;
  int lineHeight = 24;
  ~DrawingLog() {
    for (auto* e : made) delete e;
  }
};

// The drawing functions are lambdas without captures, so they reach the log of the running test
// through this pointer. It is set from SetUp to TearDown.
DrawingLog* g_log = nullptr;
// Its address serves as the font handle, so deleteFont and makeLine can check that they get back
// what openFont gave.
int g_fontToken = 0;

class SubtitlesRender : public SubtitlesLoad {
 protected:
  // Saves the drawing functions and puts in the logging ones before the load, since Load opens the
  // font through them. Each test starts with the two wide entries loaded and nothing drawn.
  void SetUp() override {
    g_log = &log;
    SubtitleDrawing& d = GetSubtitleDrawing();
    saved = d;
    d.openFont = [](const char* name) -> void* {
      g_log->fontsOpened.push_back(name);
      return &g_fontToken;
    };
    d.deleteFont = [](void* font) {
      EXPECT_EQ(font, &g_fontToken);
      ++g_log->fontsDeleted;
    };
    // A non-null wide pointer decides the format; otherwise text is read byte by byte. The
    // positions of the lines follow from the height written back here.
    d.makeLine = [](void* font, const char* text, const WideChar* wide, int* height) -> void* {
      EXPECT_EQ(font, &g_fontToken);
      auto* e = new RecordedElement;
      e->wide = wide != nullptr;
      if (wide)
        e->text = wide;
      else
        for (const char* p = text; p && *p; ++p) e->text.push_back(static_cast<unsigned char>(*p));
      *height = g_log->lineHeight;
      g_log->made.push_back(e);
      return e;
    };
    d.place = [](void* element, int anchor, u32 colour, float x, float y) {
      auto* e = static_cast<RecordedElement*>(element);
      e->anchor = anchor;
      e->colour = colour;
      e->x = x;
      e->y = y;
    };
    d.render = [](void* element) { ++static_cast<RecordedElement*>(element)->renders; };
    d.close = [](void* element) { static_cast<RecordedElement*>(element)->closed = true; };
    const std::u16string text = kit::SubtitleText(TwoEntries());
    ASSERT_TRUE(subs.Load(Write(kit::SubtitleWideBytes(text)).c_str(), 30.0f));
  }
  // Clear comes first because it closes lines and deletes the font through the logging functions,
  // which need g_log. As a member of the base class, subs is destroyed after log, so its
  // destructor would be too late for this.
  void TearDown() override {
    subs.Clear();
    GetSubtitleDrawing() = saved;
    g_log = nullptr;
  }
  std::vector<RecordedElement*> Open() const {
    std::vector<RecordedElement*> out;
    for (auto* e : log.made)
      if (!e->closed) out.push_back(e);
    return out;
  }
  DrawingLog log;
  SubtitleDrawing saved;
};

TEST_F(SubtitlesRender, TheEntryOfTheFrameShowsItsLinesAboveLine640) {
  EXPECT_EQ(log.fontsOpened, std::vector<std::string>{"PAUSEMENU.FNT"});
  subs.Render(44);
  EXPECT_TRUE(log.made.empty());
  subs.Render(45);
  ASSERT_EQ(log.made.size(), 2u);
  EXPECT_EQ(log.made[0]->text, u"Hello there");
  EXPECT_TRUE(log.made[0]->wide);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(log.made[i]->anchor, 4);
    EXPECT_EQ(log.made[i]->colour, 0xFFFFFFFFu);
    EXPECT_EQ(log.made[i]->x, 640.0f);
    EXPECT_EQ(log.made[i]->renders, 1);
  }
  // Two lines of 24 end at 640: the first is placed at 592 and the second at 616.
  EXPECT_EQ(log.made[0]->y, 640.0f - 2 * 24);
  EXPECT_EQ(log.made[1]->y, 640.0f - 24);
  // Later frames of the same entry draw the same elements again.
  subs.Render(60);
  subs.Render(90);
  EXPECT_EQ(log.made.size(), 2u);
  // The end frame still belongs to the entry, so frames 45, 60 and 90 make three renders.
  EXPECT_EQ(log.made[0]->renders, 3);
}

TEST_F(SubtitlesRender, BetweenEntriesNothingShowsAndTheNextEntryReplacesTheLines) {
  subs.Render(50);
  ASSERT_EQ(Open().size(), 2u);
  subs.Render(100);  // between 90 and 120
  EXPECT_TRUE(Open().empty());
  EXPECT_EQ(subs.ShownCount(), 0);
  subs.Render(120);
  ASSERT_EQ(Open().size(), 1u);
  EXPECT_EQ(Open()[0]->text, u"Bye");
  EXPECT_EQ(Open()[0]->y, 640.0f - 24);
  // Straight from one entry to the other, and back.
  subs.Render(50);
  // Going back to an earlier frame finds the first entry again and makes new elements for it.
  ASSERT_EQ(Open().size(), 2u);
  EXPECT_EQ(Open()[0]->text, u"Hello there");
  subs.Render(130);
  ASSERT_EQ(Open().size(), 1u);
  subs.Render(1000);  // past the last entry
  EXPECT_TRUE(Open().empty());
  subs.Render(-5);  // before the first
  EXPECT_TRUE(Open().empty());
}

TEST_F(SubtitlesRender, ClearClosesTheShownLinesAndDeletesTheFont) {
  subs.Render(50);
  subs.Clear();
  EXPECT_TRUE(Open().empty());
  EXPECT_EQ(log.fontsDeleted, 1);
  EXPECT_EQ(subs.First(), nullptr);
  subs.Render(50);
  // With no entries left nothing new is made, so the total stays at the two lines from before
  // Clear.
  EXPECT_EQ(log.made.size(), 2u);
}

TEST_F(SubtitlesRender, EightBitFilesDrawEightBitText) {
  ASSERT_TRUE(subs.Load(Write(kit::SubtitleNarrowBytes(kit::SubtitleText(TwoEntries()))).c_str(), 30.0f));
  EXPECT_EQ(log.fontsDeleted, 1);  // the first load's font went with its entries
  subs.Render(130);
  // SetUp loaded the wide file but drew nothing, so the one element made is the narrow "Bye".
  ASSERT_EQ(log.made.size(), 1u);
  EXPECT_FALSE(log.made[0]->wide);
  EXPECT_EQ(log.made[0]->text, u"Bye");
}

}  // namespace
