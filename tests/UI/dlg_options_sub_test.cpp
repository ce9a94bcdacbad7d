// The options' controls picture by language, and the credits: the lines read from the file with their
// styles, the reading pace at both speeds, the drawing order, closing by itself, on back and when the file
// is empty or missing, and what the dialog releases however it goes.
#include <dirent.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "FRAMEWORK/images.h"
#include "HOST/files/files.h"
#include "HOST/input/xinput.h"
#include "UI/DlgOptionsSub.h"
#include "UI/Widgets.h"
#include "kit/wide_text.h"
#include "ui_fixture.h"

namespace {

using kit::ByteOrderMark;
using uitest::TextImageWidth;
using uitest::UiTest;

// The count includes the "." and ".." entries and the descriptor that opendir itself holds, so one
// result means little alone. Only the difference between two calls tells whether a file was left
// open. When the folder can't be opened the result is 0.
int OpenFileCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

class SubDialogTest : public UiTest {
 protected:
  // The two fonts get different heights so that CreditLinesAndTheirStyles can tell from a line's
  // height which font drew it.
  void SetUp() override {
    UiTest::SetUp();
    WriteFont("Font28.fnt", 24);
    WriteFont("REGULAR24_CREDITS.FNT", 20);
    WritePicture("BACKGROUND1_talsen.png", 64, 36);
  }
  // A frame runs before the predicate is first asked, so the smallest success is 1. After `limit`
  // frames without success the result is -1, which is why callers test for a value above 0.
  template <typename Pred>
  int FramesUntil(Pred pred, int limit = 600) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (pred()) return n;
    }
    return -1;
  }
  void WriteCredits(const std::vector<unsigned char>& bytes, const char* name = "credits.txt") {
    install.Write(std::string("CUSTOM/") + name, bytes);
  }
  // PushOverlay puts the dialog on the overlay stack. The returned pointer is for looking only,
  // and is dead once the dialog has closed or a frame has followed ClearOverlays.
  DlgOptionsCredits* OpenCredits() {
    auto* d = new DlgOptionsCredits(DlgBaseParams());
    PushOverlay(d, true);
    return d;
  }
  // Waits for the end of kOpening, whatever comes next: a dialog without its file goes straight to
  // kClosing, where ToActive would wait in vain. A failed ASSERT returns from this helper, not
  // from the test that called it.
  void ToBuilt(DlgBase* d) {
    ASSERT_GT(FramesUntil([&] { return d->state != DlgBase::kOpening; }), 0);
  }
  void ToActive(DlgBase* d) {
    ASSERT_GT(FramesUntil([&] { return d->state == DlgBase::kActive; }), 0);
  }
  // A slot goes back to null when its line has left the screen, so this counts the lines standing
  // now, not the lines read so far.
  int LinesMade(const DlgOptionsCredits* d) const {
    int n = 0;
    for (RenderElement* e : d->lines) n += e ? 1 : 0;
    return n;
  }
  // The place of the element's draw among the last frame's draws, or -1.
  int DrawIndex(const RenderElement* e) const {
    // Draws are matched by texture, and the first match wins. Two elements sharing one texture
    // would therefore get the same index.
    const auto& draws = device()->Draws();
    for (size_t i = 0; i < draws.size(); ++i)
      if (e && e->Image() && draws[i].texture == e->Image()->texture) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(SubDialogTest, ControlsPictureByLanguage) {
  // Languages 0 and 3 share the English picture. 6 and -1 lie just outside the known range on
  // either side and must give null rather than some default name.
  const struct {
    int language;
    const char* name;
  } cases[] = {
      {0, "controls_EN.png"}, {1, "controls_ES.png"}, {2, "controls_JP.png"}, {3, "controls_EN.png"},
      {4, "controls_FR.png"}, {5, "controls_DE.png"}, {6, nullptr},           {-1, nullptr},
  };
  for (const auto& c : cases) {
    const char* got = DlgOptionsControls::PictureName(c.language);
    if (c.name)
      EXPECT_STREQ(got, c.name) << c.language;
    else
      EXPECT_EQ(got, nullptr) << c.language;
  }
}

TEST_F(SubDialogTest, ControlsShowTheirPictureUnderTheTitle) {
  // The pass without the picture has to come first, since the file stays in the folder once
  // written. In that pass the dialog must still open, with its title and status bar and a null
  // picture.
  for (bool written : {false, true}) {
    SCOPED_TRACE(written);
    if (written) WritePicture("controls_EN.png", 320, 180);
    auto* d = new DlgOptionsControls(DlgBaseParams());
    PushOverlay(d, true);
    ToActive(d);
    int bars = 0, titles = 0;
    for (RenderElement* e : d->Children()) {
      bars += dynamic_cast<StatusBar*>(e) != nullptr;
      titles += dynamic_cast<Title*>(e) != nullptr;
    }
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(titles, 1);
    EXPECT_TRUE(d->buttons.empty());
    EXPECT_EQ(d->picture != nullptr, written);
    if (d->picture) {
      EXPECT_EQ(d->picture->x, 640);
      EXPECT_EQ(d->picture->y, 360);
      EXPECT_EQ(d->picture->anchor, 4);
      EXPECT_EQ(d->picture->aspectCorrected, 1);
      EXPECT_EQ(d->picture->width, 320);
    }
    Tap(host::kXInputB);
    EXPECT_EQ(d->state, DlgBase::kClosing);
    // Clearing the stack does not delete the dialog at once; the next frame does. Without that
    // frame the old dialog would still exist when the next pass opens its own.
    ClearOverlays();
    Frame();
  }
}

TEST_F(SubDialogTest, CreditLinesAndTheirStyles) {
  // This line is 303 characters with its tag. Reading stops at 255, and taking off the 3 of the
  // tag leaves the 252 expected below.
  const std::u16string longLine = u"[1]" + std::u16string(300, u'A');
  WriteCredits(kit::WideLinesFile(
      {u"[1]Name", u"AB", u"Anna", u"[7]X", u"[2]Staff", u"[1]N\u00E9v\u3042xyz", u"", longLine, u"[0]Zero"}));
  const struct {
    u32 colour;
    int height;  // of the style's font
    int characters;
    float scale;
  } expected[] = {
      {0xFFFFFF00u, 16, 4, 1}, {0xFF00FFFFu, 28, 2, 2},   {0xFF00FFFFu, 28, 1, 2},
      {0xFF00FFFFu, 28, 1, 2}, {0xFFFFFFFFu, 24, 5, 1},   {0xFFFFFF00u, 16, 3, 1},
      {0xFF00FFFFu, 28, 0, 2}, {0xFFFFFF00u, 16, 252, 1}, {0xFF00FFFFu, 28, 4, 2},
  };
  DlgOptionsCredits* d = OpenCredits();
  ToBuilt(d);
  for (size_t i = 1; i < std::size(expected); ++i) d->ReadNextLine();
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    RenderElement* e = d->lines[i];
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->colour, expected[i].colour);
    EXPECT_EQ(e->height, expected[i].height);
    EXPECT_EQ(e->width, TextImageWidth(expected[i].characters));
    EXPECT_EQ(e->scaleX, expected[i].scale);
    EXPECT_EQ(e->scaleY, expected[i].scale);
    EXPECT_EQ(e->x, 640);
    EXPECT_EQ(e->y, 765);
    EXPECT_EQ(e->anchor, 4);
    EXPECT_EQ(e->Parent(), d);
  }
  // The file is done: no further line.
  d->ReadNextLine();
  // The second call covers a read after the end has been met: it must neither use the closed file
  // nor add a tenth line.
  d->ReadNextLine();
  EXPECT_EQ(d->file, nullptr);
  EXPECT_EQ(LinesMade(d), static_cast<int>(std::size(expected)));
}

TEST_F(SubDialogTest, AFileIsReadFromItsFirstByteUnlessItStartsWithAMark) {
  for (ByteOrderMark mark : {ByteOrderMark::kNone, ByteOrderMark::kLittleEndian, ByteOrderMark::kSwapped}) {
    SCOPED_TRACE(static_cast<int>(mark));
    WriteCredits(kit::WideLinesFile({u"[1]Name"}, mark));
    DlgOptionsCredits* d = OpenCredits();
    ToBuilt(d);
    ASSERT_NE(d->lines[0], nullptr);
    // A mark taken for text would push "[1]" away from the start of the line. The yellow of style
    // 1 and a width of 4 characters show that the tag was found in its place.
    EXPECT_EQ(d->lines[0]->colour, 0xFFFFFF00u);
    EXPECT_EQ(d->lines[0]->width, TextImageWidth(4));
    ClearOverlays();
    Frame();
  }
}

TEST_F(SubDialogTest, OneLineIsReadPerFortyFiveUnitsAtBothSpeeds) {
  // A line is due once 45 units have been travelled: 13 normal frames make 43.3 and the 14th makes
  // 46.7. The distance starts again from 0 at each read and the surplus is dropped. At the fast
  // speed 10 frames cover 333 units, yet give 5 reads and not 7, so 6 lines with the first.
  const struct {
    const char* what;
    u16 held;
    int frames;
    int lines;
    float firstY;
  } cases[] = {
      // 100 units a second: 3.33 a frame, a line every 14 frames.
      {"normal, before the second read", 0, 13, 1, 765 - 13 * 100.0f / 30},
      {"normal", 0, 14, 2, 765 - 14 * 100.0f / 30},
      {"normal, two reads", 0, 28, 3, 765 - 28 * 100.0f / 30},
      // Confirm held: 33.3 a frame, a line every 2 frames.
      {"fast", host::kXInputA, 1, 1, 765 - 1000.0f / 30},
      {"fast, five reads", host::kXInputA, 10, 6, 765 - 10 * 1000.0f / 30},
  };
  // Thirty lines are more than the longest case reads, so the end of the file cannot disturb the
  // counts.
  std::vector<std::u16string> many(30, u"[1]Line");
  std::vector<unsigned char> bytes;
  for (const auto& l : many) {
    auto b = kit::WideTextFile(l + u"\r\n");
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  WriteCredits(bytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DlgOptionsCredits* d = OpenCredits();
    ToActive(d);
    // The opening frames neither scroll nor read: one line is there, and firstY is reckoned from
    // 765 with the frames of the case alone.
    EXPECT_EQ(LinesMade(d), 1);
    Hold(c.held);
    Frames(c.frames);
    Release();
    EXPECT_EQ(LinesMade(d), c.lines);
    ASSERT_NE(d->lines[0], nullptr);
    EXPECT_NEAR(d->lines[0]->y, c.firstY, 0.01);
    ClearOverlays();
    Frame();
  }
}

TEST_F(SubDialogTest, TheDialogClosesOnceTheLastLineHasLeft) {
  WriteCredits(kit::WideLinesFile({u"AB"}));
  DlgOptionsCredits* d = OpenCredits();
  ToActive(d);
  Hold(host::kXInputA);
  // 810 units at 33.3 a frame: the line is above -45 in the 25th frame.
  Frames(24);
  ASSERT_NE(d->lines[0], nullptr);
  EXPECT_EQ(d->state, DlgBase::kActive);
  // 765 - 800 is -35, not yet past -45. The next frame takes the line to about -68, where its slot
  // is emptied and the dialog, with nothing left to show or read, starts closing in the same
  // frame.
  EXPECT_NEAR(d->lines[0]->y, 765 - 24 * 1000.0f / 30, 0.01);
  Frame();
  EXPECT_EQ(d->lines[0], nullptr);
  EXPECT_EQ(d->state, DlgBase::kClosing);
  Release();
}

TEST_F(SubDialogTest, AnEmptyOrMissingFileClosesTheDialog) {
  // Empty: on the first update once active.
  WriteCredits({});
  DlgOptionsCredits* d = OpenCredits();
  ToActive(d);
  EXPECT_EQ(LinesMade(d), 0);
  Frame();
  EXPECT_EQ(d->state, DlgBase::kClosing);
  ClearOverlays();
  Frame();

  // Missing: as soon as it is built, never active, and it goes by itself.
  ASSERT_TRUE(host::RemoveFile(install.Join("CUSTOM/credits.txt")));
  d = OpenCredits();
  ToBuilt(d);
  EXPECT_EQ(d->state, DlgBase::kClosing);
  std::vector<s32> states;
  // The stack is tested before the state is read, because the frame that empties the stack may
  // also delete the dialog.
  for (int i = 0; i < 200 && !OverlayStack().empty(); ++i) {
    states.push_back(d->state);
    Frame();
  }
  EXPECT_TRUE(OverlayStack().empty());
  for (s32 s : states) EXPECT_NE(s, DlgBase::kActive);
}

TEST_F(SubDialogTest, TheFrameAndTheStatusBarLieOverTheLines) {
  WriteCredits(kit::WideLinesFile({u"[1]Name"}));
  DlgOptionsCredits* d = OpenCredits();
  ToActive(d);
  Frames(3);
  ASSERT_NE(d->frame, nullptr);
  ASSERT_NE(d->statusBar, nullptr);
  ASSERT_FALSE(d->statusBar->Children().empty());
  const int line = DrawIndex(d->lines[0]);
  const int frame = DrawIndex(d->frame);
  const int hint = DrawIndex(d->statusBar->Children().back());
  // A missing draw gives -1, and the two comparisons below would then hold without proving any
  // order.
  ASSERT_GE(line, 0);
  EXPECT_GT(frame, line);
  EXPECT_GT(hint, frame);
  // Frame and status bar are kept out of the child list and held by pointers of their own. That is
  // how they come after the lines, which are children, and why the dialog has to release them
  // itself.
  for (RenderElement* e : d->Children()) {
    EXPECT_NE(e, d->frame);
    EXPECT_NE(e, d->statusBar);
  }
}

TEST_F(SubDialogTest, BackHandsTheStatusBarOverAndReleasesTheRest) {
  // Two lines, so that the file is still open when back is pressed: the first was read at
  // building, the second is still waiting.
  WriteCredits(kit::WideLinesFile({u"[1]Name", u"[1]More"}));
  DlgOptionsCredits* d = OpenCredits();
  ToActive(d);
  // Kept here because back clears the dialog's own pointer. From then on the bar is an ordinary
  // child and leaves with the dialog's content.
  StatusBar* bar = d->statusBar;
  Tap(host::kXInputB);
  EXPECT_EQ(d->state, DlgBase::kClosing);
  EXPECT_EQ(d->statusBar, nullptr);
  EXPECT_EQ(d->frame, nullptr);
  EXPECT_EQ(d->file, nullptr);
  for (XFont* f : d->styleFonts) EXPECT_EQ(f, nullptr);
  EXPECT_EQ(bar->Parent(), d);
  ASSERT_NE(d->lines[0], nullptr);  // the lines made stay until the content goes
  EXPECT_GT(FramesUntil([&] { return OverlayStack().empty(); }), 0);
}

TEST_F(SubDialogTest, ADialogDeletedAnyOtherWayReleasesWhatItHolds) {
  WriteCredits(kit::WideLinesFile({u"[1]Name", u"[1]More"}));
  // The dialog is deleted either by the frame after ClearOverlays or by clearing the root with no
  // frame between. Both must close the file and take the elements along.
  for (bool clearRoot : {false, true}) {
    SCOPED_TRACE(clearRoot);
    const int before = OpenFileCount();
    DlgOptionsCredits* d = OpenCredits();
    ToActive(d);
    ASSERT_NE(d->file, nullptr);
    EXPECT_EQ(OpenFileCount(), before + 1);
    ClearOverlays();
    if (clearRoot)
      video()->ClearRoot();
    else
      Frame();
    EXPECT_TRUE(root().Children().empty());
    EXPECT_EQ(OpenFileCount(), before);
  }
}

class JapaneseSubDialogTest : public SubDialogTest {
 protected:
  // The constructor runs before SetUp, so the locale is in place when the fixture starts the
  // program's parts.
  JapaneseSubDialogTest() { locale = "ja_JP.UTF-8"; }
};

TEST_F(JapaneseSubDialogTest, TheJapaneseCreditsAndControls) {
  // The two files differ in style and length, so the line tells which one was read: white and 5
  // characters for the Japanese file, yellow and 4 for the other.
  WriteCredits(kit::WideLinesFile({u"[1]Name"}));
  WriteCredits(kit::WideLinesFile({u"[2]Staff"}), "credits_JP.txt");
  DlgOptionsCredits* d = OpenCredits();
  ToBuilt(d);
  ASSERT_NE(d->lines[0], nullptr);
  EXPECT_EQ(d->lines[0]->colour, 0xFFFFFFFFu);
  EXPECT_EQ(d->lines[0]->width, TextImageWidth(5));
}

}  // namespace
