// The options dialog (its rows, what each opens over which dialog, the background flag and the game's
// suspension, the handler's one call, OpenGameOverlay type 5) and the settings dialog (the volume slider's
// steps and wave, the switches' bindings, saving on back).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/system.h"
#include "HOST/files/files.h"
#include "HOST/input/xinput.h"
#include "UI/DlgOptions.h"
#include "UI/DlgOptionsSub.h"
#include "UI/Install.h"
#include "UI/Instructions.h"
#include "kit/save_slot.h"
#include "kit/store_fixture.h"
#include "kit/wide_text.h"
#include "ui_fixture.h"

namespace {

using uitest::TextImageWidth;
using uitest::UiTest;

struct Call {
  void* userData;
  s32 code, value;
  // EXPECT_EQ compares whole vectors of calls, which needs equality on the element.
  bool operator==(const Call& o) const { return userData == o.userData && code == o.code && value == o.value; }
};
// The handler's callback is a plain function pointer and can capture nothing, so its calls are
// gathered in a global that SetUp empties.
std::vector<Call> g_calls;
void Record(void* userData, s32 code, s32 value) { g_calls.push_back({userData, code, value}); }
// Just the address matters: it shows that the handler's user data comes back unchanged.
int g_token;

class PlainOverlay : public Overlay {
 public:
  PlainOverlay() : Overlay(false) {}
};

class OptionsTest : public UiTest {
 protected:
  void SetUp() override {
    // Settings are one object for the whole process. Dropping it before and after each test keeps
    // a volume or switch set by one test out of the next.
    DestroyGameSettings();
    UiTest::SetUp();
    // The labels are told apart by width alone, so within one dialog's rows each text has its own
    // length: 5, 3, 8 and 7 characters for the options, 2 to 5 for the switches, and 5 and 6 for
    // off and on.
    for (const auto& [id, text] : std::vector<std::pair<unsigned, std::u16string>>{
             {5, u"Options"},
             {137, u"Howto"},
             {138, u"Pad"},
             {139, u"Settings"},
             {140, u"Credits"},
             {167, u"Volume"},
             {168, u"Aa"},
             {176, u"Bbb"},
             {169, u"Cccc"},
             {170, u"Ddddd"},
             {123, u"Offff"},
             {124, u"Onnnnn"},
         })
      strings[id] = text;
    SetString(5, u"Options");
    WritePicture("BACKGROUND1.PNG", 64, 36);
    WritePicture("volume_bg.png", 200, 20);
    WritePicture("volume_wave.png", 190, 16);
    // The credits dialog closes by itself when its file is missing, and FourRowsAndWhatEachOpens
    // would then wait in vain for it to become active.
    install.Write("CUSTOM/credits.txt", kit::WideLinesFile({u"[1]Name"}));
    g_calls.clear();
    SetGameSuspended(false);
  }
  void TearDown() override {
    UiTest::TearDown();
    SetGameSuspended(false);
    DestroyGameSettings();
  }
  // The result is the number of frames run, from 1 up, or -1 when the limit is reached. The
  // predicate is asked after the frame, so it must not touch a dialog which that frame may have
  // deleted.
  template <typename Pred>
  int FramesUntil(Pred pred, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (pred()) return n;
    }
    return -1;
  }
  void ToActive(DlgBase* d) {
    ASSERT_GT(FramesUntil([&] { return d->state == DlgBase::kActive; }), 0);
  }
  // `background` goes into flag0, which decides both the picture and the suspension of the game.
  // Without a handler the callback keeps its default, and the dialog must then leave without
  // calling anything.
  DlgOptions* OpenOptions(u8 background, bool withHandler = true) {
    DlgBaseParams p;
    if (withHandler) {
      p.handler.callback = Record;
      p.handler.userData = &g_token;
    }
    p.flag0 = background;
    auto* d = new DlgOptions(p);
    PushOverlay(d, true);
    return d;
  }
  // A press in one frame, then a frame with nothing held, so the next press is new.
  void Press(u16 buttons) {
    Tap(buttons);
    Frame();
  }
  std::string SettingsPath() { return kit::SlotFilePath(store.folder(), 10, "ZUBTOK___SET"); }
  // A copy of the five values, so a snapshot taken before a change can be compared with the
  // settings after it.
  std::array<s32, 5> Settings() {
    std::array<s32, 5> v;
    for (int i = 0; i < 5; ++i) v[i] = GetGameSettings()->Get(i);
    return v;
  }

  kit::StoreFixture store;
};

TEST_F(OptionsTest, FourRowsAndWhatEachOpens) {
  const struct {
    const char* what;
    int downs;
    s32 value;
  } cases[] = {
      {"how to play", 0, DlgOptions::kHowToPlay},
      {"controls", 1, DlgOptions::kControls},
      {"settings", 2, DlgOptions::kSettings},
      {"credits", 3, DlgOptions::kCredits},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DlgOptions* o = OpenOptions(1);
    ToActive(o);
    ASSERT_EQ(o->buttons.size(), 4u);
    // A row's value is not its position: the second row carries 2 and the third 1. Code that reads
    // the value must not take it for an index.
    const s32 values[] = {0, 2, 1, 3};
    const int labels[] = {5, 3, 8, 7};
    for (size_t i = 0; i < 4; ++i) {
      BtnBase* b = o->buttons[i];
      EXPECT_EQ(b->GetValue(), values[i]);
      EXPECT_EQ(b->x, 640);
      EXPECT_EQ(b->y, 270 + 100 * static_cast<int>(i));
      EXPECT_EQ(b->picture, nullptr);
      ASSERT_NE(b->label, nullptr);
      EXPECT_EQ(b->label->width, TextImageWidth(labels[i]));
      EXPECT_EQ(b->label->colour, 0xFFFFFF00u);
      EXPECT_EQ(b->pulse, 1);
    }
    for (int i = 0; i < c.downs; ++i) Press(host::kXInputDpadDown);
    EXPECT_EQ(o->current, c.downs);
    // Exactly one row is highlighted, the one `current` points to.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(o->buttons[i]->IsHighlighted(), static_cast<int>(i) == c.downs);
    // Tap and not Press, because the checks below look at the stack right after the confirming
    // frame, before the fade has moved on.
    Tap(host::kXInputA);
    ASSERT_EQ(OverlayStack().size(), 2u);
    Overlay* top = OverlayStack().back();
    if (c.value == DlgOptions::kHowToPlay) {
      auto* page = dynamic_cast<Instructions*>(top);
      ASSERT_NE(page, nullptr);
      // The instructions are no DlgBase and have no opening fade to cover the change, so the
      // options are hidden at once and stay kActive instead of becoming kCovered.
      EXPECT_EQ(page->kind, Instructions::kHowToPlay);
      EXPECT_FALSE(o->visible);  // pushed hiding the options
      EXPECT_EQ(o->state, DlgBase::kActive);
      // Back returns to the options.
      Frame();
      Tap(host::kXInputB);
      EXPECT_EQ(OverlayStack().size(), 1u);
      EXPECT_TRUE(o->visible);
    } else {
      auto* sub = dynamic_cast<DlgBase*>(top);
      ASSERT_NE(sub, nullptr);
      // The three casts are each compared with the case, so a dialog of the wrong kind fails
      // twice: once for what it is and once for what it isn't.
      EXPECT_EQ(dynamic_cast<DlgOptionsControls*>(sub) != nullptr, c.value == DlgOptions::kControls);
      EXPECT_EQ(dynamic_cast<DlgOptionsSettings*>(sub) != nullptr, c.value == DlgOptions::kSettings);
      EXPECT_EQ(dynamic_cast<DlgOptionsCredits*>(sub) != nullptr, c.value == DlgOptions::kCredits);
      EXPECT_EQ(sub->covered, o);
      // The sub-dialog is handed the options' own picture and, once active, shows that same object
      // rather than a second one loaded from the file.
      EXPECT_EQ(sub->paramsImage, o->image);
      EXPECT_NE(sub->paramsImage, nullptr);
      EXPECT_EQ(sub->paramsFont, nullptr);
      EXPECT_EQ(sub->handler.callback, &Record);
      EXPECT_EQ(sub->handler.userData, &g_token);
      EXPECT_EQ(sub->x, 0);
      EXPECT_EQ(sub->y, 0);
      EXPECT_FLOAT_EQ(sub->fadeTime, 0.5f);
      EXPECT_EQ(o->state, DlgBase::kCovered);
      EXPECT_TRUE(o->visible);  // the sub-dialog's opening fade darkens it
      // At full black it is hidden and the sub-dialog shows the options' picture.
      ASSERT_GT(FramesUntil([&] { return sub->state == DlgBase::kActive; }), 0);
      EXPECT_FALSE(o->visible);
      EXPECT_EQ(sub->image, o->image);
    }
    ClearOverlays();
    Frame();
  }
}

TEST_F(OptionsTest, UpFromTheFirstRowWrapsToTheLast) {
  DlgOptions* o = OpenOptions(1);
  ToActive(o);
  // With four rows, up from 0 goes to 3 and down from 3 comes back to 0.
  Press(host::kXInputDpadUp);
  EXPECT_EQ(o->current, 3);
  Press(host::kXInputDpadDown);
  EXPECT_EQ(o->current, 0);
}

TEST_F(OptionsTest, TheBackgroundFlagShowsThePictureAndSuspendsTheGame) {
  for (u8 flag : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(flag));
    g_calls.clear();
    SetGameSuspended(false);
    DlgOptions* o = OpenOptions(flag);
    ToActive(o);
    EXPECT_EQ(o->image != nullptr, flag == 1);
    EXPECT_EQ(IsGameSuspended(), flag == 1);
    // Whoever suspended the game meanwhile, leaving the options lifts it.
    SetGameSuspended(true);
    Tap(host::kXInputB);
    EXPECT_EQ(o->state, DlgBase::kClosing);
    // kRevealing is the point where the options give back what they took: the suspension is lifted
    // and the picture is gone, while the handler has still not been told.
    ASSERT_GT(FramesUntil([&] { return o->state == DlgBase::kRevealing; }), 0);
    EXPECT_FALSE(IsGameSuspended());
    EXPECT_EQ(o->image, nullptr);
    EXPECT_TRUE(g_calls.empty());
    // The predicate looks at the recorded calls and not at `o`, since the call comes as the dialog
    // goes and the pointer may be dead in that same frame.
    ASSERT_GT(FramesUntil([&] { return !g_calls.empty(); }), 0);
    EXPECT_TRUE(OverlayStack().empty());
    EXPECT_EQ(g_calls, (std::vector<Call>{{&g_token, 0, 0}}));
  }
}

TEST_F(OptionsTest, TheHandlerHearsZeroZeroOnceWhenTheDialogGoes) {
  // Closing a sub-dialog, which carries the same handler, tells it nothing.
  DlgOptions* o = OpenOptions(1);
  ToActive(o);
  // Two steps down lead to the settings row.
  Press(host::kXInputDpadDown);
  Press(host::kXInputDpadDown);
  Tap(host::kXInputA);
  auto* settings = dynamic_cast<DlgOptionsSettings*>(OverlayStack().back());
  ASSERT_NE(settings, nullptr);
  ToActive(settings);
  Tap(host::kXInputB);
  ASSERT_GT(FramesUntil([&] { return OverlayStack().size() == 1; }), 0);
  EXPECT_EQ(o->state, DlgBase::kActive);
  // The settings dialog was given the same callback and user data, yet its closing is not
  // reported. Otherwise the game would hear that the options had gone while they were still open.
  EXPECT_TRUE(g_calls.empty());
  Frame();
  // Cleared with the stack.
  ClearOverlays();
  // ClearOverlays alone makes no call. The dialog is deleted in the frame that follows, and the
  // report comes from there.
  EXPECT_TRUE(g_calls.empty());
  Frame();
  EXPECT_EQ(g_calls, (std::vector<Call>{{&g_token, 0, 0}}));
  Frames(3);
  EXPECT_EQ(g_calls.size(), 1u);
  // Without a handler nothing is called.
  g_calls.clear();
  OpenOptions(1, false);
  Frames(3);
  ClearOverlays();
  Frame();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(OptionsTest, OpenGameOverlayTypeFiveOpensTheOptionsOverTheGame) {
  // Puts the menus in place that OpenGameOverlay opens by type, so it has to come before the call.
  InstallEditionMenus();
  auto* below = new PlainOverlay;
  PushOverlay(below, true);
  OpenGameOverlay(kOverlayOptions, &g_token, Record);
  ASSERT_EQ(OverlayStack().size(), 2u);
  auto* o = dynamic_cast<DlgOptions*>(OverlayStack().back());
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(below->visible);
  // Opened over the game, the options have no picture of their own and do not suspend it, unlike
  // the case with flag0 set to 1.
  EXPECT_EQ(o->background, 0);
  EXPECT_EQ(o->params.flag1, 1);
  EXPECT_EQ(o->handler.userData, &g_token);
  ToActive(o);
  EXPECT_EQ(o->image, nullptr);
  EXPECT_FALSE(IsGameSuspended());
  Tap(host::kXInputB);
  ASSERT_GT(FramesUntil([&] { return !g_calls.empty(); }), 0);
  EXPECT_EQ(g_calls, (std::vector<Call>{{&g_token, 0, 0}}));
  EXPECT_TRUE(below->visible);
}

class SettingsTest : public OptionsTest {
 protected:
  DlgOptionsSettings* OpenSettings() {
    auto* d = new DlgOptionsSettings(DlgBaseParams());
    PushOverlay(d, true);
    return d;
  }
};

TEST_F(SettingsTest, TheRowsAndTheSwitchesStartingStates) {
  // The switches take their state when the dialog is built, so the settings are written first. The
  // rows from top to bottom stand for settings 0, 3, 1 and 2, which gives the states 0, 1, 1, 0 in
  // the table below.
  GetGameSettings()->Set(0, 0);
  GetGameSettings()->Set(3, 1);
  GetGameSettings()->Set(1, 1);
  GetGameSettings()->Set(2, 0);
  DlgOptionsSettings* d = OpenSettings();
  ToActive(d);
  ASSERT_EQ(d->buttons.size(), 5u);
  BtnBase* slider = d->buttons[0];
  EXPECT_EQ(slider, d->slider);
  EXPECT_EQ(slider->y, 250);
  ASSERT_NE(slider->picture, nullptr);
  EXPECT_EQ(slider->width, 200);
  ASSERT_NE(slider->label, nullptr);
  // Half the text's height, 16, plus half the picture's, 20: the label's centre lies 18 below the
  // picture's, so the two touch without overlapping.
  EXPECT_EQ(slider->label->y, (16 + 20) / 2);  // below the picture
  ASSERT_NE(d->wave, nullptr);
  EXPECT_EQ(d->wave->Parent(), slider);
  // Half the wave picture's width of 190, to the left of the slider's centre.
  EXPECT_EQ(d->wave->x, -95);
  EXPECT_EQ(d->wave->y, -2);
  EXPECT_EQ(d->wave->anchor, 1);
  const struct {
    s32 value;
    int label;
    s32 state;
  } rows[] = {{1, 2, 0}, {2, 3, 1}, {3, 4, 1}, {4, 5, 0}};
  for (size_t i = 0; i < 4; ++i) {
    auto* s = dynamic_cast<BtnSwitch*>(d->buttons[i + 1]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetValue(), rows[i].value);
    EXPECT_EQ(s->y, 400 + 50 * static_cast<int>(i));
    EXPECT_EQ(s->label->width, TextImageWidth(rows[i].label));
    EXPECT_EQ(s->GetState(), rows[i].state);
    EXPECT_EQ(s->stateText[0]->width, TextImageWidth(5));
    EXPECT_EQ(s->stateText[1]->width, TextImageWidth(6));
    EXPECT_EQ(s->stateText[0]->x, 250);
  }
}

TEST_F(SettingsTest, TheSliderStepsByTwoAndStopsInsideItsRange) {
  // `first` is the volume after one frame and `last` after forty. The longest way, from 50 to
  // either end, takes 25 steps of 2, so forty frames also show that it stays there. From 99 and
  // from 1 the step is cut to 1 at the limit.
  const struct {
    const char* what;
    s32 start;
    u16 buttons;
    s16 stick;
    s32 first, last;
  } cases[] = {
      {"right from 50", 50, host::kXInputDpadRight, 0, 52, 100},
      {"right from 99", 99, host::kXInputDpadRight, 0, 100, 100},
      {"left from 50", 50, host::kXInputDpadLeft, 0, 48, 0},
      {"left from 1", 1, host::kXInputDpadLeft, 0, 0, 0},
      {"stick right", 50, 0, 20000, 52, 100},
      {"stick left", 50, 0, -20000, 48, 0},
      {"nothing held", 50, 0, 0, 50, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GetGameSettings()->Set(GameSettings::kSoundBalance, c.start);
    DlgOptionsSettings* d = OpenSettings();
    ToActive(d);
    // Opening the dialog must not move the volume by itself.
    EXPECT_EQ(GetGameSettings()->Get(GameSettings::kSoundBalance), c.start);
    Hold(c.buttons, c.stick);
    std::vector<s32> seen;
    for (int i = 0; i < 40; ++i) {
      Frame();
      seen.push_back(GetGameSettings()->Get(GameSettings::kSoundBalance));
    }
    Release();
    EXPECT_EQ(seen.front(), c.first);
    EXPECT_EQ(seen.back(), c.last);
    // Looking at each pair of frames catches a jump or a value outside 0 to 100 that the first and
    // last values alone would hide.
    for (size_t i = 1; i < seen.size(); ++i) {
      EXPECT_LE(std::abs(seen[i] - seen[i - 1]), 2);
      EXPECT_GE(seen[i], 0);
      EXPECT_LE(seen[i], 100);
    }
    ClearOverlays();
    Frame();
  }
}

TEST_F(SettingsTest, OnlyTheSliderMovesTheVolume) {
  GetGameSettings()->Set(GameSettings::kSoundBalance, 50);
  DlgOptionsSettings* d = OpenSettings();
  ToActive(d);
  // The first switch is now current. Right held for five frames would take the volume to 60 if the
  // slider still listened.
  Press(host::kXInputDpadDown);
  Hold(host::kXInputDpadRight);
  Frames(5);
  Release();
  EXPECT_EQ(GetGameSettings()->Get(GameSettings::kSoundBalance), 50);
}

TEST_F(SettingsTest, TheWaveFollowsTheVolume) {
  DlgOptionsSettings* d = OpenSettings();
  ToActive(d);
  ASSERT_NE(d->wave, nullptr);
  // The scale is 0.5 plus the volume divided by 200, so a volume of 50 gives 0.75. The wave keeps
  // half its width even at 0.
  for (auto [volume, scale] : {std::pair{0, 0.5f}, {50, 0.75f}, {100, 1.0f}}) {
    // Set past the slider on purpose: the wave follows the stored setting in each frame, not the
    // slider's moves.
    GetGameSettings()->Set(GameSettings::kSoundBalance, volume);
    Frame();
    EXPECT_FLOAT_EQ(d->wave->scaleX, scale) << volume;
  }
}

TEST_F(SettingsTest, EachSwitchFlipsItsOwnSettingAtOnce) {
  const struct {
    int downs;
    int setting;
  } cases[] = {{1, 0}, {2, 3}, {3, 1}, {4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.downs);
    // Each case starts from the default settings. The call to Settings() after it creates the
    // object anew.
    DestroyGameSettings();
    const std::array<s32, 5> before = Settings();
    DlgOptionsSettings* d = OpenSettings();
    ToActive(d);
    for (int i = 0; i < c.downs; ++i) Press(host::kXInputDpadDown);
    Tap(host::kXInputA);
    std::array<s32, 5> expected = before;
    // A switch holds 0 or 1, so the flip is 1 minus the old value. Comparing all five values also
    // shows that no other setting was touched.
    expected[static_cast<size_t>(c.setting)] = 1 - before[static_cast<size_t>(c.setting)];
    EXPECT_EQ(Settings(), expected);
    EXPECT_EQ(d->CurrentButton()->GetState(), expected[static_cast<size_t>(c.setting)]);
    // A frame with nothing held makes the second confirm a new press. It must bring back the first
    // state.
    Frame();
    Tap(host::kXInputA);
    EXPECT_EQ(Settings(), before);
    ClearOverlays();
    Frame();
  }
}

TEST_F(SettingsTest, BackSavesOnlyAfterAChange) {
  const struct {
    const char* what;
    int downs;
    u16 action;
    bool written;
  } cases[] = {
      {"nothing changed", 0, 0, false},
      {"confirm on the slider", 0, host::kXInputA, false},
      {"a switch flipped", 1, host::kXInputA, true},
      {"the volume moved", 0, host::kXInputDpadRight, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DestroyGameSettings();
    // A file left by the case before would make the check for an unwritten file fail.
    host::RemoveFile(SettingsPath());
    const std::array<s32, 5> before = Settings();
    DlgOptionsSettings* d = OpenSettings();
    ToActive(d);
    for (int i = 0; i < c.downs; ++i) Press(host::kXInputDpadDown);
    // One press to the right lasts a single frame and moves the volume one step, which is enough
    // to count as a change.
    if (c.action) Press(c.action);
    EXPECT_EQ(Settings() != before, c.written);
    Tap(host::kXInputB);
    EXPECT_EQ(d->state, DlgBase::kClosing);
    // The file is there as soon as back is pressed, while the dialog is still closing, so saving
    // does not wait for the fade.
    EXPECT_EQ(host::FileExists(SettingsPath()), c.written);
    if (c.written) {
      const std::array<s32, 5> now = Settings();
      EXPECT_EQ(kit::ReadFile(SettingsPath()), kit::SettingsFile({now[0], now[1], now[2], now[3], now[4]}));
    }
    // Holds in all the cases: either nothing was changed, or saving has cleared the mark.
    EXPECT_FALSE(GetGameSettings()->IsDirty());
    ClearOverlays();
    Frame();
  }
}

class JapaneseSettingsTest : public SettingsTest {
 protected:
  JapaneseSettingsTest() { locale = "ja_JP.UTF-8"; }
};

TEST_F(JapaneseSettingsTest, TheStateTextsAreTheProgramsOwn) {
  DlgOptionsSettings* d = OpenSettings();
  ToActive(d);
  for (size_t i = 1; i < d->buttons.size(); ++i) {
    auto* s = dynamic_cast<BtnSwitch*>(d->buttons[i]);
    ASSERT_NE(s, nullptr);
    // The strings table still holds texts of 5 and 6 characters for off and on. A width of 2 for
    // both shows that the table was not used for them here.
    EXPECT_EQ(s->stateText[0]->width, TextImageWidth(2));
    EXPECT_EQ(s->stateText[1]->width, TextImageWidth(2));
  }
}

}  // namespace
