// The dialog base over frames (its states, the fades, covering another dialog, notices from any child, a
// dialog without buttons, both dialogs of a pair going in one pass), the buttons' sizes and highlight, the
// switch, and the dialogs of the family that nothing opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/xfont.h"
#include "HOST/input/xinput.h"
#include "UI/DlgBase.h"
#include "ui_fixture.h"

namespace {

using uitest::kFrame;
using uitest::TextImageWidth;
using uitest::UiTest;

// Shared by the dialogs of a test in this file: each one appends its name to what happened to it,
// so the entries give the order across dialogs and can still be read after a dialog is deleted.
// SetUp clears it, and tests that loop over cases clear it again where old entries would satisfy a
// check.
std::vector<std::string> g_log;

bool Logged(const std::string& entry) { return std::find(g_log.begin(), g_log.end(), entry) != g_log.end(); }

// A dialog whose init, closing and deletion leave entries in g_log. The number of its buttons is
// chosen by the test, zero included.
class TestDlg : public DlgBase {
 public:
  TestDlg(const DlgBaseParams& p, int count, std::string n) : DlgBase(p), buttonCount(count), name(std::move(n)) {}
  ~TestDlg() override { g_log.push_back("~" + name); }
  // The base runs first, then the entry is written, and the buttons come last, so "init" is logged
  // before any button exists.
  void init() override {
    DlgBase::init();
    g_log.push_back("init " + name);
    BuildButtons();
  }
  void OnClosing() override {
    DlgBase::OnClosing();
    g_log.push_back("closing " + name);
  }
  // Button i carries the value i and stands at y = 200 + 100 * i, so two buttons are at 200 and
  // 300. With a count of zero CurrentButton gives null, which is why the highlight is guarded.
  void BuildButtons() override {
    for (int i = 0; i < buttonCount; ++i) {
      BtnParams p;
      p.value = i;
      p.x = 640;
      p.y = 200 + 100 * i;
      p.width = 100;
      p.height = 40;
      AddButton(new BtnBase(p));
    }
    if (BtnBase* b = CurrentButton()) b->SetHighlight(true);
  }
  void OnSelect() override {}

  int buttonCount;
  std::string name;
};

// The frame (counted from 1 after the fader was made) in which a fader of that time first tells its
// parent: its timer advances by a frame after each of its updates.
int NotifyFrame(float fadeTime) {
  // The time is summed frame by frame rather than divided out, so rounding falls as it does in a
  // timer that adds frames. The comparison is strict: a sum exactly equal to the fade time needs
  // one more frame.
  double t = 0.0;
  for (int k = 1;; ++k) {
    if (t > fadeTime) return k;
    t += kFrame;
  }
}

class DlgBaseTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_log.clear();
  }
  // Frames until the condition holds (checked after each frame); -1 when it did not within the limit.
  template <typename Pred>
  int FramesUntil(Pred pred, int limit = 400) {
    // At least one frame runs even if the condition already holds, so the smallest result is 1 and
    // callers test for a count above 0.
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (pred()) return n;
    }
    return -1;
  }
  // The dialog belongs to the overlays from here on. The returned pointer is good only until the
  // dialog is popped or cleared, after which tests may look at g_log but not at the dialog.
  TestDlg* Open(const std::string& name, int buttons, DlgBaseParams p = DlgBaseParams(), bool hide = true) {
    auto* d = new TestDlg(p, buttons, name);
    PushOverlay(d, hide);
    return d;
  }
  void ToActive(DlgBase* d) {
    // An ASSERT in a helper leaves only the helper. If the dialog never becomes active, the
    // failure is recorded but the calling test carries on.
    ASSERT_GT(FramesUntil([&] { return d->state == DlgBase::kActive; }), 0);
  }
};

TEST_F(DlgBaseTest, TheWholeLifeFollowsTheFadeTimes) {
  // Two fade times show that the frame counts follow the parameter and are not fixed.
  for (float fade : {0.5f, 0.25f}) {
    SCOPED_TRACE(fade);
    g_log.clear();
    DlgBaseParams p;
    p.fadeTime = fade;
    TestDlg* d = Open("A", 2, p);
    const int n = NotifyFrame(fade);
    // The opening fader is there before the first frame has run, and it is the only child because
    // the buttons are built later.
    ASSERT_EQ(d->Children().size(), 1u);
    EXPECT_NE(dynamic_cast<Fader*>(d->Children().front()), nullptr);

    // Opening: black after the fade, then the content at once.
    std::vector<s32> states;
    // The n + 3 frames cover n of opening, one in which the content is built and two active ones.
    // The second active frame shows that the state has settled.
    for (int k = 1; k <= n + 3; ++k) {
      Frame();
      states.push_back(d->state);
      if (d->state == DlgBase::kBuilt) {
        EXPECT_EQ(k, n + 1);
        EXPECT_TRUE(Logged("init A"));
        EXPECT_EQ(d->paused, 1);  // the animations wait for the time spent building
        EXPECT_EQ(d->buttons.size(), 2u);
        for (RenderElement* c : d->Children()) EXPECT_EQ(dynamic_cast<Fader*>(c), nullptr);
      }
    }
    // The fader tells its parent in frame n, and the dialog acts on it in its next update. So n
    // entries read kOpening and entry n + 1 reads kBuilt.
    std::vector<s32> expected(static_cast<size_t>(n), DlgBase::kOpening);
    expected.push_back(DlgBase::kBuilt);
    expected.push_back(DlgBase::kActive);
    expected.push_back(DlgBase::kActive);
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(d->buttons[0]->IsHighlighted());
    EXPECT_FALSE(d->buttons[1]->IsHighlighted());

    // Closing: black again, the content goes, the black fades away, then the pop.
    d->StartClose();
    EXPECT_EQ(d->state, DlgBase::kClosing);
    // Closing takes n + 1 frames for the same reason as opening: n until the fader's notice and
    // one to act on it.
    EXPECT_EQ(FramesUntil([&] { return d->state == DlgBase::kRevealing; }), n + 1);
    EXPECT_TRUE(Logged("closing A"));
    EXPECT_TRUE(d->buttons.empty());
    ASSERT_EQ(d->Children().size(), 1u);
    // The closing fader has been replaced, not reused: the single child is now one that fades the
    // other way, over a dialog which has already dropped its buttons.
    auto* reveal = dynamic_cast<Fader*>(d->Children().front());
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->fadeIn, 1);
    EXPECT_EQ(d->colour, 0u);
    // The reveal is counted from the frame that entered kRevealing and ends after n frames,
    // without the extra one. From here on d is deleted, so only the log and the stack may be
    // examined.
    EXPECT_EQ(FramesUntil([&] { return Logged("~A"); }), n);
    EXPECT_TRUE(OverlayStack().empty());
  }
}

TEST_F(DlgBaseTest, ACoveringDialogHidesTheCoveredOneAtFullBlackAndHandsItBack) {
  TestDlg* a = Open("A", 1);
  ToActive(a);
  DlgBaseParams p;
  // Naming a covered dialog in the parameters is enough to change that dialog's state: the
  // constructor does it, before the cover is pushed or has run a frame.
  p.covered = a;
  auto* b = new TestDlg(p, 1, "B");
  EXPECT_EQ(a->state, DlgBase::kCovered);
  // Pushed without hiding what lies below, since the covered dialog has to remain in view while
  // the fade darkens it. The cover hides it later by itself.
  PushOverlay(b, false);
  // Visible under the opening fade, hidden once the cover is built.
  const int hiddenAt = FramesUntil([&] { return !a->visible; });
  // The cover was opened with default parameters, so this relies on the default fade time being
  // 0.5.
  EXPECT_EQ(hiddenAt, NotifyFrame(0.5f) + 1);
  EXPECT_EQ(b->state, DlgBase::kBuilt);
  ToActive(b);
  // Some further frames show that the covered dialog does not become active by itself while its
  // cover is up.
  Frames(5);
  EXPECT_EQ(a->state, DlgBase::kCovered);
  b->StartClose();
  EXPECT_GT(FramesUntil([&] { return b->state == DlgBase::kRevealing; }), 0);
  // The covered dialog must be visible again when the reveal starts, or the black would fade away
  // over nothing. Its state stays kCovered until the cover is deleted.
  EXPECT_TRUE(a->visible);
  EXPECT_EQ(a->state, DlgBase::kCovered);
  EXPECT_GT(FramesUntil([&] { return Logged("~B"); }), 0);
  EXPECT_EQ(a->state, DlgBase::kActive);
  // The link back to the cover has to be cleared as the cover goes, since it would otherwise point
  // at a deleted dialog.
  EXPECT_EQ(a->cover, nullptr);
  ASSERT_EQ(OverlayStack().size(), 1u);
  EXPECT_EQ(OverlayStack().back(), a);
}

TEST_F(DlgBaseTest, ANoticeFromAnyChildEndsTheRunningFade) {
  // Each case gives the state a fade leads to, so one body can test both the opening and the
  // closing fade.
  const struct {
    const char* what;
    bool closing;
    s32 next;
  } cases[] = {{"opening", false, DlgBase::kBuilt}, {"closing", true, DlgBase::kRevealing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestDlg* d = Open("A", 1);
    if (c.closing) {
      ToActive(d);
      d->StartClose();
    }
    Frame();
    // A plain element sends the notice, not the fader. Only two frames have run when the next
    // state is checked, far fewer than the fade needs, so the change can come only from the
    // notice.
    auto* other = new RenderElement;
    d->AddChild(other);
    d->OnNotify(other, 7);
    Frame();
    EXPECT_EQ(d->state, c.next);
    // Clearing plus one frame removes the dialog in its half-finished state, so the next case
    // starts with no overlays.
    ClearOverlays();
    Frame();
  }
}

TEST_F(DlgBaseTest, ADialogWithoutButtonsStaysActive) {
  TestDlg* d = Open("A", 0);
  ToActive(d);
  Frames(10);
  EXPECT_EQ(d->state, DlgBase::kActive);
  EXPECT_EQ(d->CurrentButton(), nullptr);
}

// Both dialogs of a pair go in one pass: the covered one, being older, is deleted first. The cover
// borrows the covered dialog's picture as the options' sub-dialogs do.
TEST_F(DlgBaseTest, APairGoesCleanlyWithClearedOverlaysAndWithAClearedRoot) {
  for (bool clearRoot : {false, true}) {
    SCOPED_TRACE(clearRoot ? "root cleared" : "overlays cleared");
    g_log.clear();
    TestDlg* a = Open("A", 1);
    ToActive(a);
    // The cover takes the same image pointer below without owning it. As the covered dialog is
    // deleted first, the cover's destructor must not depend on that dialog or its picture still
    // being there.
    a->SetPicture(CreateImageTexture(64, 32, false));
    DlgBaseParams p;
    p.covered = a;
    p.image = a->image;
    auto* b = new TestDlg(p, 1, "B");
    PushOverlay(b, false);
    ToActive(b);
    EXPECT_EQ(b->image, a->image);
    ClearOverlays();
    // The two ways out are emptying the whole root at once and an ordinary frame that removes the
    // cleared overlays. Both must give the same order.
    if (clearRoot)
      video()->ClearRoot();
    else
      Frame();
    // No "closing" entry appears: clearing deletes the dialogs without going through StartClose,
    // so cleanup that has to happen on every way out cannot rest on OnClosing alone.
    EXPECT_EQ(g_log, (std::vector<std::string>{"init A", "init B", "~A", "~B"}));
    EXPECT_TRUE(root().Children().empty());
    Frame();
  }
}

class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The 200 by 100 size is what the expected sizes and scales in the table below are worked out
    // from.
    WritePicture("btn.png", 200, 100);
    font = std::make_unique<XFont>("PAUSEMENU.FNT");
  }
  void TearDown() override {
    // The font is released before the base fixture is torn down, so it does not outlive what that
    // fixture set up.
    font.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<XFont> font;
};

TEST_F(ButtonTest, SizeFromPictureAndText) {
  // A size of 0 is taken from the scaled picture. With the aspect kept, the smaller ratio wins:
  // 300 by 100 gives min(1.5, 1) = 1, and 100 by 100 gives min(0.5, 1) = 0.5. A label above or
  // below is centred half the button plus half the 16 high text away: 50 + 8 = 58. Without a
  // picture that button half is 0, leaving 8, although the button then takes its size from the
  // text.
  const struct {
    const char* what;
    const char* picture;
    const WideChar* text;
    s32 placement, width, height;
    float scale;
    u8 stretch;
    float w, h;
    bool hasPicture;
    float sx, sy, labelY;
  } cases[] = {
      {"picture at half scale", "btn.png", nullptr, 0, 0, 0, 0.5f, 0, 100, 50, true, 0.5f, 0.5f, 0},
      {"width given, aspect kept", "btn.png", nullptr, 0, 300, 0, 1.0f, 0, 300, 100, true, 1.0f, 1.0f, 0},
      {"width given, stretched", "btn.png", nullptr, 0, 300, 0, 1.0f, 1, 300, 100, true, 1.5f, 1.0f, 0},
      {"both given, aspect kept", "btn.png", nullptr, 0, 100, 100, 1.0f, 0, 100, 100, true, 0.5f, 0.5f, 0},
      {"text above", "btn.png", u"Top", 1, 0, 0, 1.0f, 0, 200, 100, true, 1.0f, 1.0f, -58},
      {"text below", "btn.png", u"Low", 2, 0, 0, 1.0f, 0, 200, 100, true, 1.0f, 1.0f, 58},
      {"text centred", "btn.png", u"Mid", 0, 0, 0, 1.0f, 0, 200, 100, true, 1.0f, 1.0f, 0},
      {"picture fails, text kept", "missing.png", u"Label", 0, 0, 0, 1.0f, 0, float(TextImageWidth(5)), 16, false, 1, 1,
       0},
      {"picture fails, text below", "missing.png", u"Label", 2, 0, 0, 1.0f, 0, float(TextImageWidth(5)), 16, false, 1,
       1, 8},
      {"picture fails, no text", "missing.png", nullptr, 0, 0, 0, 1.0f, 0, 0, 0, false, 1, 1, 0},
      {"picture fails, size given", "missing.png", nullptr, 0, 40, 30, 1.0f, 0, 40, 30, false, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BtnParams p;
    p.value = 7;
    p.x = 320;
    p.y = 240;
    p.width = c.width;
    p.height = c.height;
    p.imageName = c.picture;
    p.text = c.text;
    p.textPlacement = c.placement;
    p.font = font.get();
    p.imageScale = c.scale;
    p.stretch = c.stretch;
    BtnBase b(p);
    EXPECT_EQ(b.GetValue(), 7);
    EXPECT_EQ(b.x, 320);
    EXPECT_EQ(b.y, 240);
    EXPECT_EQ(b.anchor, 4);
    EXPECT_FLOAT_EQ(b.width, c.w);
    EXPECT_FLOAT_EQ(b.height, c.h);
    // A picture that cannot be loaded leaves the pointer null, and the label is made regardless.
    EXPECT_EQ(b.picture != nullptr, c.hasPicture);
    if (b.picture) {
      EXPECT_FLOAT_EQ(b.picture->scaleX, c.sx);
      EXPECT_FLOAT_EQ(b.picture->scaleY, c.sy);
      EXPECT_EQ(b.picture->anchor, 4);
    }
    EXPECT_EQ(b.label != nullptr, c.text != nullptr);
    if (b.label) {
      EXPECT_FLOAT_EQ(b.label->y, c.labelY);
      EXPECT_EQ(b.label->colour, 0xFFFFFF00u);
      EXPECT_EQ(b.label->anchor, 4);
    }
    EXPECT_EQ(b.colour, 0u);
  }
}

TEST_F(ButtonTest, TheHighlightBlendsOverAThirdOfASecondBothWays) {
  // The blend is linear between 0.5 and 1.0 over 0.3 seconds: at 0.15 it is half way, 0.5 + 0.5 *
  // 0.15 / 0.3 = 0.75, in either direction.
  const struct {
    bool on;
    double t;
    float alpha;
  } cases[] = {
      {true, 0.0, 0.5f},  {true, 0.15, 0.75f},  {true, 0.3, 1.0f},  {true, 1.0, 1.0f},
      {false, 0.0, 1.0f}, {false, 0.15, 0.75f}, {false, 0.3, 0.5f}, {false, 1.0, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.on ? "on " : "off ") << c.t);
    BtnParams p;
    BtnBase b(p);
    // A new button is not highlighted, so switching it off would do nothing. It is first switched
    // on and carried well past the blend, which makes the later change start from 1.0.
    if (!c.on) {
      b.SetHighlight(true);
      b.timer = 5.0;
      b.Update();
    }
    b.SetHighlight(c.on);
    // A change of highlight restarts the timer at zero. That is why the test sets its own time
    // after the call and not before.
    EXPECT_EQ(b.timer, 0.0);
    EXPECT_EQ(b.transition, 1);
    b.timer = c.t;
    b.Update();
    EXPECT_NEAR(b.alpha, c.alpha, 1e-5);
    EXPECT_EQ(b.transition, c.t < BtnBase::kBlendTime ? 1 : 0);
  }
  // The same highlight again changes nothing.
  BtnBase b{BtnParams()};
  b.SetHighlight(false);
  EXPECT_EQ(b.transition, 0);
  b.Update();
  EXPECT_FLOAT_EQ(b.alpha, 0.5f);
}

TEST_F(ButtonTest, AHighlightedButtonPulses) {
  // The scale swings by 0.05 around 1.2 once a second: 1.25 at a quarter, 1.2 at the half and 1.15
  // at three quarters. It needs both the pulse flag and the highlight; lacking either, the scale
  // stays at 1.
  const struct {
    u8 pulse;
    bool on;
    double t;
    float scale;
  } cases[] = {
      {1, true, 0.25, 1.25f}, {1, true, 0.75, 1.15f}, {1, true, 0.5, 1.2f},
      {0, true, 0.25, 1.0f},  {1, false, 0.25, 1.0f},
  };
  for (const auto& c : cases) {
    BtnParams p;
    p.pulse = c.pulse;
    BtnBase b(p);
    b.SetHighlight(c.on);
    b.timer = c.t;
    b.Update();
    EXPECT_NEAR(b.scaleX, c.scale, 1e-5) << c.t;
    EXPECT_NEAR(b.scaleY, c.scale, 1e-5) << c.t;
  }
}

TEST_F(ButtonTest, SwitchStatesWithAndWithoutAnOnText) {
  // Only an initial state of 1 counts as on, so 2 starts as off and the first Activate turns it to
  // 1. With no on text the switch has no on state, and Activate leaves it at 0.
  const struct {
    const char* what;
    const WideChar* on;
    s32 initial;
    std::vector<s32> afterEachActivate;
  } cases[] = {
      {"on text, from off", u"On", 0, {1, 0, 1}}, {"on text, from on", u"On", 1, {0, 1}},
      {"on text, initial 2", u"On", 2, {1, 0}},   {"no on text", nullptr, 0, {0, 0}},
      {"no on text, initial 2", nullptr, 2, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SwitchParams p;
    p.text = u"Row";
    p.font = font.get();
    p.offText = u"Off";
    p.onText = c.on;
    p.initialState = c.initial;
    p.textOffsetX = 250;
    BtnSwitch s(p);
    ASSERT_NE(s.stateText[0], nullptr);
    EXPECT_EQ(s.stateText[1] != nullptr, c.on != nullptr);
    EXPECT_EQ(s.stateText[0]->x, 250);
    EXPECT_EQ(s.stateText[0]->colour, 0xFFFFFFFFu);
    // The on text may not exist, so a null entry counts as not shown.
    auto shown = [&](int i) { return s.stateText[i] && s.stateText[i]->visible; };
    EXPECT_EQ(s.GetState(), c.initial == 1 ? 1 : 0);
    EXPECT_EQ(shown(0), s.GetState() == 0);
    EXPECT_EQ(shown(1), s.GetState() == 1);
    for (s32 expected : c.afterEachActivate) {
      s.Activate();
      EXPECT_EQ(s.GetState(), expected);
      EXPECT_EQ(shown(0), expected == 0);
      EXPECT_EQ(shown(1), expected == 1);
    }
  }
  // Without an off text the off state shows an empty text.
  SwitchParams p;
  p.font = font.get();
  BtnSwitch s(p);
  ASSERT_NE(s.stateText[0], nullptr);
  EXPECT_TRUE(s.stateText[0]->visible);
}

// The dialogs of the family that no menu opens.
class UnusedDialogsTest : public DlgBaseTest {};

// The fixture's SetUp clears g_log but not this list, so a test that reads it has to clear it
// first.
std::vector<std::pair<s32, s32>> g_calls;
void Record(void*, s32 code, s32 value) { g_calls.emplace_back(code, value); }

TEST_F(UnusedDialogsTest, YesNoWrapsAndHandsTheAnswerDown) {
  SetString(124, u"Yes");
  SetString(123, u"No");
  // The result is the index of the chosen button. Two presses to the right go 0, 1 and back to 0,
  // and a single one to the left goes from 0 to 1.
  const struct {
    std::vector<u16> presses;
    s32 result;
  } cases[] = {
      {{}, 0},
      {{host::kXInputDpadRight}, 1},
      {{host::kXInputDpadLeft}, 1},  // wraps from the first to the last
      {{host::kXInputDpadRight, host::kXInputDpadRight}, 0},
  };
  for (const auto& c : cases) {
    TestDlg* below = Open("below", 0);
    ToActive(below);
    auto* q = new DlgYesNo(DlgBaseParams(), u"Title", u"Message");
    PushOverlay(q, true);
    ToActive(q);
    ASSERT_EQ(q->buttons.size(), 2u);
    // The two buttons stand 60 to either side of x = 640.
    EXPECT_EQ(q->buttons[0]->x, 580);
    EXPECT_EQ(q->buttons[1]->x, 700);
    EXPECT_EQ(q->buttons[0]->y, 415);
    for (u16 b : c.presses) {
      Tap(b);
      Frame();
    }
    Tap(host::kXInputA);
    EXPECT_EQ(q->result, c.result);
    EXPECT_EQ(q->state, DlgBase::kClosing);
    EXPECT_GT(FramesUntil([&] { return OverlayStack().size() == 1; }), 0);
    // The answer reaches the dialog underneath as the question is popped. By then q is deleted, so
    // its own result was checked earlier.
    EXPECT_EQ(below->result, c.result);
    ClearOverlays();
    Frame();
  }
}

TEST_F(UnusedDialogsTest, GameOverChoicesClearTheStackAndTellTheHandler) {
  // The first two points each hit a choice. The third lies between them and the fourth below the
  // first, and both must leave the handler uncalled.
  const struct {
    float x, y;
    std::vector<std::pair<s32, s32>> calls;
  } cases[] = {
      {422, 525, {{0, 0}}},
      {844, 570, {{4, 0}}},
      {640, 525, {}},
      {422, 600, {}},
  };
  for (const auto& c : cases) {
    g_calls.clear();
    Open("below", 0);
    DlgBaseParams p;
    p.handler.callback = Record;
    auto* m = new GameOverMenu(p);
    PushOverlay(m, true);
    ToActive(m);
    m->OnPointerUp(m, 0, c.x, c.y);
    EXPECT_EQ(g_calls, c.calls) << c.x;
    // A choice empties the whole stack, the dialog below included, while a miss leaves it alone.
    // After a hit m must not be used again.
    EXPECT_EQ(OverlayStack().empty(), !c.calls.empty());
    ClearOverlays();
    Frame();
  }
}

TEST_F(UnusedDialogsTest, TouchRelayPacksThePointerAndNamesTheArrows) {
  // Fractions are cut off, x goes into the low 16 bits and y into the high ones: 100 + 200 * 65536
  // = 13107300. A negative x is masked to 16 bits, so -1 becomes 0xFFFF and does not spill into y.
  EXPECT_EQ(DlgTouchNotify::PackPointer(100.7f, 200.2f), 100 | 200 << 16);
  EXPECT_EQ(DlgTouchNotify::PackPointer(-1.0f, 0.0f), 0xFFFF);
  g_calls.clear();
  DlgBaseParams p;
  p.handler.callback = Record;
  auto* d = new DlgTouchNotify(p);
  PushOverlay(d, true);
  d->OnPointerDown(d, 0, 5, 6);  // not yet active: nothing
  ToActive(d);
  d->OnPointerDown(d, 0, 5, 6);
  d->OnPointerMove(d, 0, 7, 8);
  // A release near the left or right edge is reported twice: first as a plain pointer-up with its
  // position, then as the arrow's own code with the value 0.
  d->OnPointerUp(d, 0, 60, 360);
  d->OnPointerUp(d, 0, 1220, 380);
  EXPECT_EQ(g_calls,
            (std::vector<std::pair<s32, s32>>{
                {9, 5 | 6 << 16}, {10, 7 | 8 << 16}, {11, 60 | 360 << 16}, {3, 0}, {11, 1220 | 380 << 16}, {4, 0}}));
}

TEST_F(UnusedDialogsTest, JapaneseInstructionPagesTurnWithinTheirRange) {
  char name[64];
  DlgJapInstructions::PageName(3, true, name, sizeof name);
  EXPECT_STREQ(name, "JAP_INSTRUCTIONS/HD/Zub-3.png");
  DlgJapInstructions::PageName(21, false, name, sizeof name);
  EXPECT_STREQ(name, "JAP_INSTRUCTIONS/SD/Zub-21.png");

  const bool wide = video()->IsWideScreen();
  // All 21 pages are written before the dialog exists, in the folder that matches the screen, so
  // each turn finds its picture. At 64 by 36 they need a factor of 20 to fill 1280 by 720.
  for (int page = 1; page <= 21; ++page) {
    DlgJapInstructions::PageName(page, wide, name, sizeof name);
    WritePicture(name, 64, 36);
  }
  auto* d = new DlgJapInstructions(DlgBaseParams());
  PushOverlay(d, true);
  ToActive(d);
  ASSERT_NE(d->pageElement, nullptr);
  EXPECT_EQ(d->page, 1);
  EXPECT_FLOAT_EQ(d->pageElement->scaleX, 20.0f);
  EXPECT_FLOAT_EQ(d->pageElement->scaleY, 20.0f);
  Tap(host::kXInputDpadLeft);
  EXPECT_EQ(d->page, 1);
  // Twenty presses lead from page 1 to 21. The other five must leave the page where it is.
  for (int i = 0; i < 25; ++i) {
    Tap(host::kXInputDpadRight);
    Frame();
  }
  EXPECT_EQ(d->page, 21);
  Tap(host::kXInputB);
  EXPECT_EQ(d->state, DlgBase::kClosing);
}

}  // namespace
