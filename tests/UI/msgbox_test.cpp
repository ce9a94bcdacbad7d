// The message box: the line-breaking rule, the layout of lines and answers, the first second without
// input, choosing without wrap-around and the shared answer word; the exit confirmation the game opens
// with OpenGameOverlay type 10, and type 9 closing every overlay.
#include "UI/MsgBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "HOST/input/xinput.h"
#include "UI/Install.h"
#include "ui_fixture.h"

namespace {

using uitest::TextImageWidth;
using uitest::UiTest;

using Lines = std::vector<std::u16string>;

// Widths are counted in characters. With width 10, "hello world" is 11 long, so the line goes back
// to the space after "hello"; "world again" is 11 long too and breaks the same way. The limit is
// not strict: a character that may not start a line, or one pulled along by an opening bracket,
// makes a line of five at width 4.
TEST(LineBreaking, Cases) {
  const struct {
    const char* name;
    std::u16string text;
    int width;
    Lines lines;
  } cases[] = {
      {"breaks after a space, keeping it", u"hello world again", 10, {u"hello ", u"world ", u"again"}},
      {"a text of exactly the width", u"abcdefghij", 10, {u"abcdefghij"}},
      {"a first line without a break is cut hard", u"abcdefghijklmnop", 10, {u"abcdefghij", u"klmnop"}},
      {"a later line without a break is cut hard", u"abc defghijklmnopq", 5, {u"abc ", u"defgh", u"ijklm", u"nopq"}},
      // The line before ends with "(": the new line has no last character yet, so nothing joins it.
      {"a hard cut after an opening bracket", u"ab(cdefghijk", 3, {u"ab(", u"cde", u"fgh", u"ijk"}},
      {"a text opening with a bracket", u"(abcdefghijkl", 5, {u"(abcd", u"efghi", u"jkl"}},
      {"the ideographic comma stays on the line before",
       u"\u3042\u3044\u3046\u3048\u3001\u304A\u304B\u304D",
       4,
       {u"\u3042\u3044\u3046\u3048\u3001", u"\u304A\u304B\u304D"}},
      {"the ideographic full stop stays on the line before",
       u"\u3042\u3044\u3046\u3048\u3002\u304A",
       4,
       {u"\u3042\u3044\u3046\u3048\u3002", u"\u304A"}},
      {"an opening corner bracket takes the next character along",
       u"\u3042\u3044\u3046\u300C\u3048\u304A",
       4,
       {u"\u3042\u3044\u3046\u300C\u3048", u"\u304A"}},
      {"wide characters break anywhere",
       u"\u3042\u3044\u3046\u3048\u304A\u304B",
       4,
       {u"\u3042\u3044\u3046\u3048", u"\u304A\u304B"}},
      {"fullwidth Latin letters are no break",
       u"\uFF21\uFF22\uFF23\uFF24\uFF25\uFF46",
       4,
       {u"\uFF21\uFF22\uFF23\uFF24", u"\uFF25\uFF46"}},
      {"fullwidth Latin after a space", u"ab \uFF23\uFF24\uFF45\uFF46", 4, {u"ab ", u"\uFF23\uFF24\uFF45\uFF46"}},
      {"an empty text", u"", 10, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BreakLines(c.text.c_str(), c.width), c.lines) << c.name;
  }
  // A null text and a width of zero give no lines at all, just as the empty text does. The null
  // needs its own check because the table's text is a std::u16string.
  EXPECT_TRUE(BreakLines(nullptr, 10).empty());
  EXPECT_TRUE(BreakLines(u"abc", 0).empty());
}

// The three classes are independent: a space is both a break and barred from starting a line. The
// samples sit on the edges of the ranges: U+FF20 and U+FF3B break while U+FF21 and U+FF3A, the
// first and last fullwidth capitals between them, do not. U+3000, the ideographic space, is no
// break either.
TEST(LineBreaking, CharacterClasses) {
  for (WideChar c : {u' ', u'\u3001', u'\u3042', u'\u30A1', u'\uFF1F', u'\uFF20', u'\uFF3B', u'\uFF5B'})
    EXPECT_TRUE(IsLineBreakCharacter(c)) << std::hex << int(c);
  for (WideChar c : {u'a', u'.', u'\u3000', u'\uFF21', u'\uFF3A', u'\uFF41', u'\uFF5A'})
    EXPECT_FALSE(IsLineBreakCharacter(c)) << std::hex << int(c);
  for (WideChar c : {u' ', u')', u'?', u'\u3001', u'\u3002', u'\u31F0', u'\u31FF', u'\uFF1F', u'\u00BB'})
    EXPECT_TRUE(IsNoLineStartCharacter(c)) << std::hex << int(c);
  for (WideChar c : {u'(', u'a', u'\u300C'}) EXPECT_FALSE(IsNoLineStartCharacter(c)) << std::hex << int(c);
  for (WideChar c : {u'(', u'[', u'\u300C', u'\u00AB', u'\uFF5F'})
    EXPECT_TRUE(IsNoLineEndCharacter(c)) << std::hex << int(c);
  for (WideChar c : {u')', u' ', u'\u300D'}) EXPECT_FALSE(IsNoLineEndCharacter(c)) << std::hex << int(c);
}

// An owner that keeps what its box told it.
class Owner : public RenderElement {
 public:
  void OnNotify(RenderElement* sender, int value) override { heard.push_back({sender, value}); }
  // The box that sent a notice may already be deleted when a test reads this, so the pointer is
  // only compared, not followed.
  std::vector<std::pair<RenderElement*, int>> heard;
};

class MsgBoxTest : public UiTest {
 protected:
  // The tree takes the owner and the owner takes the box, so a test deletes neither. The owner
  // stays on the root after its box has closed, which keeps heard readable. A second call points
  // owner at the new one; the earlier owner remains in the tree.
  MsgBox* Open(const MsgBoxParams& p) {
    owner = new Owner;
    auto* box = new MsgBox(p);
    owner->AddChild(box);
    video()->AddOverlay(owner);
    return box;
  }
  // The initial answer is passed on unchecked, so that a test can hand the box a number out of
  // range.
  static MsgBoxParams TwoAnswers(s32 initial = 0) {
    MsgBoxParams p;
    p.message = u"Overwrite the save?";
    p.firstAnswer = u"Yes";
    p.secondAnswer = u"No";
    p.initialAnswer = initial;
    return p;
  }
  // A press and its release, each read in a frame.
  void Press(u16 buttons) {
    Tap(buttons);
    Frame();
  }
  // The box keeps text lines and answers in one list of children; whatever is not a MsgBoxOption
  // counts as a line, in the order of the list. Inside the fixture this name hides the alias
  // Lines.
  std::vector<RenderElement*> Lines(const MsgBox* box) const {
    std::vector<RenderElement*> out;
    for (RenderElement* c : box->Children())
      if (!dynamic_cast<MsgBoxOption*>(c)) out.push_back(c);
    return out;
  }
  Owner* owner = nullptr;
};

TEST_F(MsgBoxTest, LinesAndAnswersAreLaidOutAroundThePanel) {
  MsgBoxParams p = TwoAnswers();
  p.message = u"The memory card is full, so the game cannot be saved.";
  p.secondMessage = u"Continue?";
  MsgBox* box = Open(p);
  EXPECT_EQ(box->x, 640.0f);
  EXPECT_EQ(box->y, 360.0f);
  EXPECT_EQ(box->anchor, 4);
  ASSERT_NE(box->Image(), nullptr);
  EXPECT_EQ(box->Image()->width, 400u);
  const std::vector<RenderElement*> lines = Lines(box);
  // "The memory card is full, so the " and "game cannot be saved.", then the second message.
  ASSERT_EQ(lines.size(), 3u);
  // Characters in each line. The space at the break stays on the first line and counts towards its
  // 32, so the image is as wide as the text with that space.
  const int widths[3] = {32, 21, 9};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]->x, 0.0f);
    // Offsets from the centre of the box, 50 apart: -100, -50 and 0. The second message simply
    // continues the rows of the first.
    EXPECT_EQ(lines[i]->y, -100.0f + 50 * i);
    EXPECT_EQ(lines[i]->anchor, 4);
    EXPECT_EQ(lines[i]->colour, 0xFF606000u);
    EXPECT_EQ(lines[i]->Image()->width, static_cast<u32>(TextImageWidth(widths[i])));
  }
  // Two answers a column (400 / 3 = 133) apart around the centre.
  ASSERT_EQ(box->count, 2);
  // Half a column to each side: 133 / 2 = 66.5.
  EXPECT_FLOAT_EQ(box->answers[0]->x, -66.5f);
  EXPECT_FLOAT_EQ(box->answers[1]->x, 66.5f);
  for (MsgBoxOption* o : box->answers) {
    EXPECT_EQ(o->y, 150.0f);
    EXPECT_EQ(o->anchor, 4);
    EXPECT_EQ(o->colour, 0xFFFFFF00u);
    ASSERT_EQ(o->Children().size(), 1u);
    EXPECT_EQ(o->Children().front()->colour, 0xFF606000u);
    EXPECT_EQ(o->Children().front()->anchor, 4);
  }
  EXPECT_EQ(box->answers[0]->value, 0);
  EXPECT_EQ(box->answers[1]->value, 1);
  // Drawn after the first second: the answers' centres sit at y 510.
  box->timer = 2.0;
  // With the timer already past the first second, one frame is enough to have the answers drawn.
  Frame();
  ASSERT_NE(DrawOf(box->answers[1]), nullptr);
  // An answer's place is relative to the box, whose centre is at x 640: 640 + 66.5 = 706.5.
  EXPECT_NEAR(Centre(*DrawOf(box->answers[1])).x, 706.5f, 1e-3);
  EXPECT_NEAR(Centre(*DrawOf(box->answers[1])).y, 510.0f, 1e-3);
}

TEST_F(MsgBoxTest, OneAnswerSitsInTheMiddle) {
  MsgBoxParams p;
  p.message = u"Saved.";
  p.firstAnswer = u"OK";
  p.firstPicture = 1;
  MsgBox* box = Open(p);
  // Without a second answer the count is 1 and the second slot stays null, so code that walks the
  // answers has to stop at count or test for null.
  ASSERT_EQ(box->count, 1);
  EXPECT_EQ(box->answers[0]->x, 0.0f);
  EXPECT_EQ(box->answers[1], nullptr);
  // Picture number 1 is the file numbered 2.
  ASSERT_NE(box->answers[0]->Image(), nullptr);
}

// Valid numbers run from 0 to one less than the number of answers. Anything else falls back to 0,
// including 2, the first number past the end, and -1.
TEST_F(MsgBoxTest, TheInitialAnswerMustNameAnAnswer) {
  const struct {
    s32 initial;
    s32 selected;
  } cases[] = {{0, 0}, {1, 1}, {5, 0}, {-1, 0}, {2, 0}};
  for (const auto& c : cases) {
    // This box has no parent and never enters the tree, so it can live on the stack.
    MsgBox box(TwoAnswers(c.initial));
    EXPECT_EQ(box.selected, c.selected) << c.initial;
  }
}

// A frame lasts 1/30 s. Ten frames and three presses with their releases, two frames each, make 16
// frames, still inside the first second. The 30 frames with the button held then run past its end,
// to frame 46.
TEST_F(MsgBoxTest, TheFirstSecondIgnoresInputAndKeepsNoPress) {
  MsgBox* box = Open(TwoAnswers());
  Frames(10);
  Press(host::kXInputA);
  Press(host::kXInputStart);
  Press(host::kXInputDpadRight);
  EXPECT_EQ(box->selected, 0);
  // A confirm held from within the first second past its end does not answer either.
  Hold(host::kXInputA);
  Frames(30);
  EXPECT_TRUE(owner->heard.empty());
  EXPECT_EQ(MsgBoxChoice, -1);
  EXPECT_EQ(box->alive, 1);
  // The button has to be seen up for a frame before the next press counts as a new one.
  Release();
  Frame();
  EXPECT_EQ(box->scaleX, 1.0f);
  Press(host::kXInputA);
  ASSERT_EQ(owner->heard.size(), 1u);
  EXPECT_EQ(owner->heard[0].first, box);
  EXPECT_EQ(owner->heard[0].second, 0);
  EXPECT_TRUE(owner->Children().empty());  // the box closed itself and went
}

TEST_F(MsgBoxTest, LeftAndRightStopAtTheEnds) {
  MsgBox* box = Open(TwoAnswers());
  // 32 frames are about 1.07 s, just past the second in which input is ignored. The other tests
  // that answer a box wait the same way.
  Frames(32);
  const struct {
    u16 button;
    s16 stick;
    s32 selected;
  } steps[] = {
      {host::kXInputDpadLeft, 0, 0},
      {host::kXInputDpadRight, 0, 1},
      {host::kXInputDpadRight, 0, 1},
      {0, -20000, 0},
      {0, -20000, 0},
      {0, 20000, 1},
  };
  // The steps build on each other: each starts from the selection the one before it left. The
  // frame after the release matters, since without it two equal steps in a row would be one held
  // button and the stop at the end would go untested.
  for (const auto& s : steps) {
    Hold(s.button, s.stick);
    Frame();
    Release();
    Frame();
    EXPECT_EQ(box->selected, s.selected);
  }
  // Start confirms just as A does.
  Press(host::kXInputStart);
  ASSERT_EQ(owner->heard.size(), 1u);
  EXPECT_EQ(owner->heard[0].second, 1);
  EXPECT_EQ(MsgBoxChoice, 1);
}

// With a single answer there is nowhere to move, so both directions leave 0 selected, and the
// confirm still reports it.
TEST_F(MsgBoxTest, OneAnswerIgnoresLeftAndRight) {
  MsgBoxParams p;
  p.message = u"Done";
  p.firstAnswer = u"OK";
  MsgBox* box = Open(p);
  Frames(32);
  Press(host::kXInputDpadRight);
  Press(host::kXInputDpadLeft);
  EXPECT_EQ(box->selected, 0);
  Press(host::kXInputA);
  ASSERT_EQ(owner->heard.size(), 1u);
  EXPECT_EQ(owner->heard[0].second, 0);
  EXPECT_EQ(MsgBoxChoice, 0);
}

// Only the selected answer changes its size. Update is called on the answers directly because a
// frame would move their time on from the 0.25 set here. At that moment the width is at 1.2 while
// the height is at 1, so the two do not swell together.
TEST_F(MsgBoxTest, TheSelectedAnswerPulses) {
  MsgBox* box = Open(TwoAnswers(1));
  box->answers[0]->timer = 0.25;
  box->answers[1]->timer = 0.25;
  box->answers[0]->Update();
  box->answers[1]->Update();
  EXPECT_EQ(box->answers[0]->scaleX, 1.0f);
  EXPECT_FLOAT_EQ(box->answers[1]->scaleX, 1.2f);
  EXPECT_NEAR(box->answers[1]->scaleY, 1.0f, 1e-6);
}

TEST_F(MsgBoxTest, TheChoiceWordIsMinusOneWhileABoxIsOpen) {
  // A stale answer is put here first, so that the -1 below shows that opening the box reset the
  // word.
  MsgBoxChoice = 1;
  MsgBox* first = Open(TwoAnswers());
  EXPECT_EQ(MsgBoxChoice, -1);
  Frames(32);
  Press(host::kXInputDpadRight);
  // Moving the selection does not touch the word; it is written when the answer is confirmed.
  EXPECT_EQ(MsgBoxChoice, -1);
  Press(host::kXInputA);
  EXPECT_EQ(MsgBoxChoice, 1);
  (void)first;
  // A new box sets it back; closing that box unanswered leaves it so.
  Open(TwoAnswers());
  EXPECT_EQ(MsgBoxChoice, -1);
  // This deletes the owners and the open box without an answer, so owner must not be used after
  // it.
  video()->ClearRoot();
  Frame();
  EXPECT_EQ(MsgBoxChoice, -1);
}

class JapaneseMsgBox : public uitest::JapaneseUiTest {};

TEST_F(JapaneseMsgBox, LinesWrapAtTwentyWithTighterWideCharacters) {
  // The parameters hold only a pointer to this text, so it is declared before the box and outlives
  // it.
  const std::u16string kana(30, u'\u3042');
  MsgBoxParams p;
  p.message = kana.c_str();
  p.firstAnswer = u"\u306F\u3044";
  MsgBox box(p);
  std::vector<const RenderElement*> lines;
  for (const RenderElement* c : box.Children())
    if (!dynamic_cast<const MsgBoxOption*>(c)) lines.push_back(c);
  // 30 characters at 20 a line make 20 and 10. The second line is 10 x 2 + 1 = 21 wide, in an
  // image of 24.
  ASSERT_EQ(lines.size(), 2u);
  // 20 characters of 8 - 6: 41 wide, an image of 48; the rest 10 characters.
  EXPECT_EQ(lines[0]->Image()->width, 48u);
  EXPECT_EQ(lines[1]->Image()->width, 24u);
  // The answers are made with the plain spacing again.
  EXPECT_EQ(box.answers[0]->Children().front()->Image()->width, static_cast<u32>(TextImageWidth(2)));
}

// The same 30 characters that take two lines in Japanese fit into one here, as 30 is below 32.
TEST_F(MsgBoxTest, OtherLanguagesWrapAtThirtyTwo) {
  const std::u16string kana(30, u'\u3042');
  MsgBoxParams p;
  p.message = kana.c_str();
  p.firstAnswer = u"OK";
  MsgBox box(p);
  ASSERT_EQ(box.Children().size(), 2u);  // one line and the answer
  EXPECT_EQ(box.Children().front()->Image()->width, static_cast<u32>(TextImageWidth(30)));
}

// The callback is a plain function and cannot capture anything, so what it receives goes into
// globals. The -7 is none of the values the tests expect, which makes a call that never came
// visible.
int g_calls = 0;
void* g_user = nullptr;
s32 g_code = -7, g_value = -7;
void Answered(void* user, s32 code, s32 value) {
  ++g_calls;
  g_user = user;
  g_code = code;
  g_value = value;
}

class ConfirmExitTest : public MsgBoxTest {
 protected:
  // The globals outlive a single test, so they are set back before each one.
  void SetUp() override {
    MsgBoxTest::SetUp();
    g_calls = 0;
    g_user = nullptr;
    g_code = g_value = -7;
    InstallEditionMenus();
  }
};

TEST_F(ConfirmExitTest, TypeTenAsksAndHandsTheAnswerToTheGame) {
  const struct {
    std::vector<u16> presses;
    s32 answer;
  } cases[] = {
      {{}, 1},  // the second answer is preselected
      {{host::kXInputDpadLeft}, 0},
  };
  // Both cases run in one fixture, so each has to leave the stack and the root empty for the next;
  // the checks at the end of the loop hold it to that.
  for (const auto& c : cases) {
    int user = 0;
    g_calls = 0;
    // Set to true first, so that the false below can only come from the overlay, and the true
    // after closing shows that the pacing was given back.
    video()->SetThirtyFpsMode(true);
    OpenGameOverlay(10, &user, Answered);
    ASSERT_EQ(OverlayStack().size(), 1u);
    auto* confirm = dynamic_cast<ConfirmExitOverlay*>(TopOverlay());
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(video()->ThirtyFpsMode());
    ASSERT_NE(confirm->box, nullptr);
    EXPECT_EQ(confirm->box->selected, 1);
    EXPECT_EQ(confirm->box->answers[0]->Children().front()->Image()->width, static_cast<u32>(TextImageWidth(3)));
    Frames(32);
    for (u16 b : c.presses) Press(b);
    // Choosing alone does not call the game; only the confirm does.
    EXPECT_EQ(g_calls, 0);
    Press(host::kXInputA);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_user, &user);
    EXPECT_EQ(g_code, 0);
    EXPECT_EQ(g_value, c.answer);
    EXPECT_EQ(MsgBoxChoice, c.answer);
    EXPECT_TRUE(OverlayStack().empty());
    EXPECT_TRUE(video()->ThirtyFpsMode());
    EXPECT_TRUE(root().Children().empty());
    // More frames after closing show that the answer is handed over once and not repeated.
    Frames(3);
    EXPECT_EQ(g_calls, 1);
  }
}

// The callback may be null: the confirm then still closes the overlay and there is nobody to tell.
TEST_F(ConfirmExitTest, WithoutACallbackItOnlyCloses) {
  OpenGameOverlay(10, nullptr, nullptr);
  Frames(32);
  Press(host::kXInputA);
  EXPECT_EQ(g_calls, 0);
  EXPECT_TRUE(OverlayStack().empty());
}

// Both overlays have a callback, yet closing them this way calls neither, so the game gets no
// answer from a confirmation that was cleared.
TEST_F(ConfirmExitTest, TypeNineClosesEveryOverlay) {
  OpenGameOverlay(10, nullptr, Answered);
  OpenGameOverlay(10, nullptr, Answered);
  ASSERT_EQ(OverlayStack().size(), 2u);
  EXPECT_EQ(OverlayStack()[0]->visible, 0);  // hidden by the push
  OpenGameOverlay(9, nullptr, nullptr);
  EXPECT_TRUE(OverlayStack().empty());
  EXPECT_TRUE(video()->ThirtyFpsMode());
  // The stack is empty at once, but the elements stay on the root until its next update deletes
  // them.
  Frame();
  EXPECT_TRUE(root().Children().empty());
  EXPECT_EQ(g_calls, 0);
}

}  // namespace
