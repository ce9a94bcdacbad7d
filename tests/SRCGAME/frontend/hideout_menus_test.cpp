// The hideout's menu screens: the extras and store-features hosts of the edition's overlays, the music
// player, the hideout notice and the records screen, run under the hideout controller with a fake overlay
// opener, a fake status bar, music requests read from a bare music state and player, and kit blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FRAMEWORK/overlay_bridge.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/soundTasks.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/extrasMenu.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/musicScreen.h"
#include "SRCGAME/frontend/noticeScreen.h"
#include "SRCGAME/frontend/records.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/frontend/storeMenu.h"
#include "frontend_fixture.h"
#include "kit/hideout_block_writer.h"
#include "kit/png_writer.h"
#include "kit/records_set_writer.h"

namespace {

// Id of the idle task that stands in for the game's flow task; the tests create the hideout, the
// notice and the records under it.
constexpr TaskId kFlow = 6;
// Length given to the record's spin motion. The spin tests derive their frame counts from it, so
// they follow if it changes.
constexpr s32 kSpinFrames = 10;
// Body for tasks that need to exist with their id and record size but must do nothing by
// themselves.
void Idle(TaskRecord*) {}

// What the fake opener and status bar saw.
struct OverlaySeen {
  struct Open {
    s32 type;
    void* userData;
    OverlayCallback callback;
  };
  std::vector<Open> opened;
  std::vector<std::pair<s32, s32>> barsCreated;
  // Counts calls, not bars: a screen that closes its bar and is then destroyed adds two.
  int barsDestroyed = 0;
};
// The fake openers are lambdas without captures, so they reach this record through a function
// static instead of the fixture. It outlives a test, which is why SetUp resets it.
OverlaySeen& Seen() {
  static OverlaySeen s;
  return s;
}

class HideoutMenus : public fetest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    Seen() = OverlaySeen{};
    OverlayOpeners o;
    // The store menu lists two options, the extras menu four: that tells the two types apart.
    o.genericMenu = [](const OverlayHandler& h, const WideChar*, const s32*, int count) {
      Seen().opened.push_back({count == 2 ? kOverlayStoreMenu : kOverlayExtrasMenu, h.userData, h.callback});
    };
    o.createStatusBar = [](s32 confirm, s32 back) { Seen().barsCreated.push_back({confirm, back}); };
    o.destroyStatusBar = [] { ++Seen().barsDestroyed; };
    // The openers are process-wide, so TearDown puts back an empty set; otherwise a later test
    // would still report into this recording.
    SetOverlayOpeners(o);
    // A block installed by an earlier test would leave its strings and models here. Zeroing it
    // lets a test that skips InstallBlock count on absent strings.
    std::memset(ImagePtr(kHideoutDataAddress), 0, 0x10000);
    kit::RecordsSet::Clear();
    saveRecord() = saveRecordInitialImage();
    saveRecord().cleared[1] = 1;  // no notice due: the hideout opens on the room
    std::memset(hideoutNoticeShown, 0, sizeof hideoutNoticeShown);
    hideoutLastScreen = 2;
    gameLanguage = 1;
    flow_ = taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kFlow, 0);
    ASSERT_NE(flow_, nullptr);
    flowSetExitCode(-1);
    // A music state and player that only take requests.
    ASSERT_NE(taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, kMusicStateSize, kTaskIdMusicState, 0), nullptr);
    ASSERT_NE(taskCreate(nullptr, Idle, nullptr, nullptr, nullptr, kMusicPlayerSize, kTaskIdMusicPlayer, 0), nullptr);
    // Requests are read from two places: the track number from this state, the pending flag from
    // the player. Both tasks are idle, so nothing but TakeRequest consumes a request here.
    musicState()->track = kTrackNone;
  }
  void TearDown() override {
    SetOverlayOpeners(OverlayOpeners{});
    // The language is a global, and the test of the time labels leaves it at 0.
    gameLanguage = 1;
    FrontEndTest::TearDown();
  }

  // The hideout's strings "s0" to "s79", a music player with its record spin, as the hideout's load
  // leaves them.
  void InstallBlock(bool spin = true) {
    kit::HideoutBlock b;
    std::vector<std::string> texts;
    for (int i = 0; i < 80; ++i) texts.push_back("s" + std::to_string(i));
    b.Strings(texts);
    b.Slot(hideoutslot::kMusicModel, kit::AddNode(b.block(), 0));
    b.Slot(hideoutslot::kRecordModel, kit::AddNode(b.block(), 0));
    if (spin) b.Slot(hideoutslot::kRecordSpin, kit::AddMotionHeader(b.block(), kSpinFrames));
    b.Install();
  }
  // Opens the hideout on the room, then asks for the screen and lets the switch happen.
  HideoutMenuRecord* OpenScreen(s32 screen) {
    hideoutMenuCreate(flow_);
    Frame();
    EXPECT_EQ(hideoutMenu()->currentScreen, 1);
    hideoutSetNext(screen);
    Frames(2);
    EXPECT_EQ(hideoutMenu()->currentScreen, screen);
    return hideoutMenu();
  }
  // The track requested since the last call, or -2; the request is taken.
  s32 TakeRequest() {
    MusicPlayerRecord* p = musicPlayer();
    if (!p->requestFlag) return -2;
    p->requestFlag = 0;
    return musicState()->track;
  }
  TaskRecord* flow_ = nullptr;
};

// ---- The extras and store-features hosts.

TEST_F(HideoutMenus, EachHostOpensItsOverlayOnceAndAnyOtherCodeReturnsToTheRoom) {
  struct Case {
    s32 screen;
    TaskId task;
    s32 type;
    s32 code;
  };
  const Case cases[] = {{7, kTaskIdStoreMenu, kOverlayStoreMenu, 0},
                        {7, kTaskIdStoreMenu, kOverlayStoreMenu, 8},
                        {8, kTaskIdExtrasMenu, kOverlayExtrasMenu, 0},
                        {8, kTaskIdExtrasMenu, kOverlayExtrasMenu, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen << " code " << c.code);
    // The controller of the previous case has to go before OpenScreen makes another; on the first
    // pass there is none and null is passed.
    taskKill(hideoutMenu() ? &hideoutMenu()->task : nullptr);
    Frames(2);
    Seen().opened.clear();
    HideoutMenuRecord* m = OpenScreen(c.screen);
    // Extra frames after the switch, so that a host opening its overlay on every update would be
    // caught by the count of one.
    Frames(3);
    ASSERT_EQ(Seen().opened.size(), 1u);
    const OverlaySeen::Open open = Seen().opened[0];
    EXPECT_EQ(open.type, c.type);
    EXPECT_EQ(open.userData, taskGet(c.task));
    ASSERT_NE(open.callback, nullptr);
    // The host leaves the controller's request alone until the overlay answers. The next check
    // then expects the return to be set within the callback itself, before another frame runs.
    EXPECT_EQ(m->nextScreen, c.screen);
    open.callback(open.userData, c.code, 0);
    EXPECT_EQ(m->nextScreen, 1);
    EXPECT_EQ(taskGet(kTaskIdRecords), nullptr);
    Frames(3);
    EXPECT_EQ(m->currentScreen, 1);
    EXPECT_EQ(taskGet(c.task), nullptr);
    // The overlay answering again after its screen is gone does nothing.
    m->nextScreen = 1;
    open.callback(open.userData, 8, 0);
    open.callback(open.userData, 0, 0);
    EXPECT_EQ(taskGet(kTaskIdRecords), nullptr);
    EXPECT_EQ(m->nextScreen, 1);
  }
}

TEST_F(HideoutMenus, TheScoreViewStartsTheRecordsUnderTheExtrasMenuAndTheSwitchEndsThem) {
  HideoutMenuRecord* m = OpenScreen(8);
  Frame();
  ASSERT_EQ(Seen().opened.size(), 1u);
  const OverlaySeen::Open open = Seen().opened[0];
  TaskRecord* extras = taskGet(kTaskIdExtrasMenu);
  ASSERT_NE(extras, nullptr);
  // Set to 1 beforehand so that the 0 expected below proves that starting the records clears the
  // word.
  recordsClosed = 1;
  open.callback(open.userData, kExtrasCodeScoreView, 0);
  TaskRecord* rec = taskGet(kTaskIdRecords);
  ASSERT_NE(rec, nullptr);
  // The records are a child of the extras menu, not of the hideout. The second half of the test
  // relies on this: ending the menu ends them too.
  EXPECT_EQ(rec->parent, extras);
  EXPECT_EQ(reinterpret_cast<ExtrasMenuRecord*>(extras)->recordsTask, rec);
  EXPECT_EQ(recordsClosed, 0);
  EXPECT_EQ(m->nextScreen, 8) << "the score view keeps the extras screen";
  Frames(3);
  ASSERT_NE(taskGet(kTaskIdRecords), nullptr);
  // Back on the records: the closed word for the menu, then the menu closes with code 0.
  padState.pressed = 0x2;
  Frame();
  EXPECT_EQ(recordsClosed, 1);
  Frames(2);
  EXPECT_EQ(taskGet(kTaskIdRecords), nullptr);
  // Closing the records does not close the menu beneath them; the overlay has to answer again,
  // this time with code 0, before the room comes back.
  open.callback(open.userData, 0, 0);
  Frames(3);
  EXPECT_EQ(m->currentScreen, 1);
  EXPECT_EQ(taskGet(kTaskIdExtrasMenu), nullptr);

  // The controller's switch while the records run takes them along.
  hideoutSetNext(8);
  Frames(3);
  // The recording was not cleared, so the second visit to the screen appears as entry 1.
  ASSERT_EQ(Seen().opened.size(), 2u);
  const OverlaySeen::Open again = Seen().opened[1];
  again.callback(again.userData, kExtrasCodeScoreView, 0);
  ASSERT_NE(taskGet(kTaskIdRecords), nullptr);
  hideoutSetNext(1);
  Frames(3);
  EXPECT_EQ(taskGet(kTaskIdExtrasMenu), nullptr);
  EXPECT_EQ(taskGet(kTaskIdRecords), nullptr);
  // A late score view of the menu that outlived its screen starts nothing.
  again.callback(again.userData, kExtrasCodeScoreView, 0);
  EXPECT_EQ(taskGet(kTaskIdRecords), nullptr);
}

// ---- The music player.

class MusicPlayer : public HideoutMenus {
 protected:
  MusicScreenRecord* Open() {
    InstallBlock();
    OpenScreen(11);
    MusicScreenRecord* s = musicScreen();
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Runs until the record rests; answers the frames it took.
  int UntilResting(MusicScreenRecord* s, int limit = 200) {
    int n = 0;
    while (s->state != 2 && n < limit) {
      Frame();
      ++n;
    }
    EXPECT_EQ(s->state, 2);
    return n;
  }
};

TEST_F(MusicPlayer, TheFirstTrackPlaysAfterTheFadeAndEachStepRequestsItsTrackAtOnce) {
  MusicScreenRecord* s = Open();
  // The bar is asked for with no confirm entry and a back entry.
  ASSERT_EQ(Seen().barsCreated, (std::vector<std::pair<s32, s32>>{{0, 1}}));
  TakeRequest();  // the hideout's own music
  // States 0 and 1 come before the first spin. The request is checked before each frame, so the
  // frame that leaves state 1 must itself bring both the forward spin and the first request.
  while (s->state <= 1) {
    EXPECT_EQ(TakeRequest(), -2);
    Frame();
  }
  EXPECT_EQ(s->state, 4);
  EXPECT_EQ(TakeRequest(), 137);
  UntilResting(s);

  // Left from track 0: track 26 (music track 163) at once, then the record spins back from its end.
  padState.held = 0x40;
  Frame();
  padState.held = 0;
  EXPECT_EQ(s->track, 26);
  EXPECT_EQ(TakeRequest(), 163);
  EXPECT_EQ(s->state, 3);
  // A backward spin starts on the motion's last frame, 9 for a length of 10, already within the
  // frame of the step.
  EXPECT_FLOAT_EQ(s->recordFrame, kSpinFrames - 1);
  float last = s->recordFrame;
  while (s->state == 3) {
    Frame();
    // The frame that ends the spin changes the state to resting, so the one-per-frame countdown is
    // checked only while state 3 lasts; the checks after the loop cover the final position 0.
    if (s->state == 3) {
      EXPECT_FLOAT_EQ(s->recordFrame, last - 1.0f);
    }
    last = s->recordFrame;
  }
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(s->recordFrame, 0.0f);
  EXPECT_EQ(TakeRequest(), -2);

  // Right from 26, by the stick: track 0 (music track 137), a forward spin.
  padState.stickX = 127;
  Frame();
  padState.stickX = 0;
  Frame();
  EXPECT_EQ(s->track, 0);
  EXPECT_EQ(TakeRequest(), 137);
  EXPECT_EQ(s->state, 4);
  // The step frame and the frame after it have already run, so 8 of the spin's 10 frames are left.
  // A held direction can therefore step again 10 frames after the last step, the interval the next
  // test measures.
  EXPECT_EQ(UntilResting(s), kSpinFrames - 2);
}

TEST_F(MusicPlayer, HoldingADirectionStepsOneTrackPerSpin) {
  MusicScreenRecord* s = Open();
  UntilResting(s);
  TakeRequest();
  padState.held = 0x80;
  std::vector<s32> requests;
  std::vector<int> at;
  // Thirty frames hold three steps, at frames 0, 10 and 20; a fourth would fall on frame 30, just
  // past the loop. The requests start at 138 because the first step goes from index 0 to index 1.
  for (int f = 0; f < 3 * kSpinFrames; ++f) {
    Frame();
    if (const s32 t = TakeRequest(); t != -2) {
      requests.push_back(t);
      at.push_back(f);
    }
  }
  padState.held = 0;
  EXPECT_EQ(requests, (std::vector<s32>{138, 139, 140}));
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[1] - at[0], kSpinFrames);
  EXPECT_EQ(at[2] - at[1], kSpinFrames);
}

TEST_F(MusicPlayer, BackIsTakenOnlyAtRestAndBringsBackTheHideoutMusicUnlessItPlays) {
  struct Case {
    const char* what;
    bool garagePlaying;
    s32 request;
  };
  for (const Case c : {Case{"a jukebox track plays", false, kTrackGarage}, Case{"the hideout music plays", true, -2}}) {
    SCOPED_TRACE(c.what);
    taskKill(hideoutMenu() ? &hideoutMenu()->task : nullptr);
    Frames(2);
    // The bar count must start from zero for each case, and the kill above may itself have closed
    // a bar.
    Seen() = OverlaySeen{};
    MusicScreenRecord* s = Open();
    UntilResting(s);
    // One step to the right puts the record into a forward spin, state 4, so that back can be
    // pressed while it turns.
    padState.held = 0x80;
    Frame();
    padState.held = 0;
    ASSERT_EQ(s->state, 4);
    padState.pressed = 0x2;
    Frame();
    EXPECT_EQ(s->state, 4) << "back during a spin";
    EXPECT_EQ(Seen().barsDestroyed, 0);
    UntilResting(s);
    // Requesting the garage track and then taking the request leaves it in the music state as the
    // playing track with nothing pending. In the other case the same TakeRequest discards the
    // request of the step, so whatever follows comes from back.
    if (c.garagePlaying) musicRequest(kTrackGarage);
    TakeRequest();
    padState.pressed = 0x2;
    Frame();
    // State 5 is the closing screen. The bar goes and the music is settled in the frame of the
    // press, but the controller is asked for the room later, which the bounded loop waits for.
    EXPECT_EQ(s->state, 5);
    EXPECT_EQ(Seen().barsDestroyed, 1);
    EXPECT_EQ(TakeRequest(), c.request);
    HideoutMenuRecord* m = hideoutMenu();
    for (int i = 0; i < 60 && m->nextScreen == 11; ++i) Frame();
    EXPECT_EQ(m->nextScreen, 1);
    Frames(3);
    EXPECT_EQ(m->currentScreen, 1);
    EXPECT_EQ(musicScreen(), nullptr);
    EXPECT_EQ(Seen().barsDestroyed, 2) << "the destroy closes the bar again";
  }
}

TEST_F(MusicPlayer, TheTitleAndArtistShowOnlyWhileTheRecordRests) {
  MusicScreenRecord* s = Open();
  for (int i = 0; i < 200 && s->state != 2; ++i) {
    // Checked in each state passed on the way to rest, so the stages before the first spin are
    // covered as well as the spin itself.
    EXPECT_TRUE(musicScreenTexts(s).empty()) << "state " << s->state;
    Frame();
  }
  ASSERT_EQ(s->state, 2);
  EXPECT_EQ(musicScreenTexts(s).size(), 2u);
  padState.held = 0x40;
  Frame();
  padState.held = 0;
  EXPECT_TRUE(musicScreenTexts(s).empty());
  UntilResting(s);
  // Gathered anew after the step: the titles must follow the current index, now 26, rather than
  // the track first shown.
  const std::vector<MenuText> texts = musicScreenTexts(s);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, jukeboxTitles[26]);
  EXPECT_EQ(texts[1].text, jukeboxArtists[26]);
  EXPECT_EQ(texts[0].x, 130);
  EXPECT_EQ(texts[0].y, 135);
  EXPECT_EQ(texts[1].x, 130);
  EXPECT_EQ(texts[1].y, 165);
  for (const MenuText& t : texts) {
    EXPECT_EQ(t.colour, 0xFFFFFFFFu);
    EXPECT_EQ(t.depth, -40.0f);
  }
}

TEST_F(MusicPlayer, WithoutTheSpinMotionTheRecordStillStepsAndRests) {
  // The fixture's Open would install the full block with its spin motion, so the screen is opened
  // by hand here.
  InstallBlock(false);
  OpenScreen(11);
  MusicScreenRecord* s = musicScreen();
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 100 && s->state != 2; ++i) Frame();
  ASSERT_EQ(s->state, 2);
  padState.held = 0x40;
  Frame();
  padState.held = 0;
  // With no motion to run, the record must be back at rest within these two frames, on the new
  // track; a screen waiting for an end that never comes would stay in its spin state.
  Frames(2);
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(s->track, 26);
}

// ---- The notice.

TEST_F(HideoutMenus, TheNoticeIsChosenByTheClearedFlagsAndMarkedShown) {
  struct Case {
    u8 cleared27, cleared3;
    const char* text;
    int flag;
  };
  // Both flags are set in the first case, which shows that flag 27 takes precedence over flag 3.
  // The strings and the shown flags run in parallel: string 69 + n goes with flag n.
  const Case cases[] = {{1, 1, "s71", 2}, {0, 1, "s70", 1}, {0, 0, "s69", 0}};
  InstallBlock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    taskKill(noticeScreen() ? &noticeScreen()->task : nullptr);
    Frames(1);
    // The previous case marked its own notice as shown. Without this reset that mark would remain
    // and spoil both the choice and the check of the three flags.
    std::memset(hideoutNoticeShown, 0, sizeof hideoutNoticeShown);
    saveRecord().cleared[27] = c.cleared27;
    saveRecord().cleared[3] = c.cleared3;
    noticeScreenCreate(flow_);
    NoticeScreenRecord* n = noticeScreen();
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n->text, c.text);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(hideoutNoticeShown[k], k == c.flag ? 1 : 0) << k;
    const std::vector<MenuText> texts = noticeScreenTexts(n);
    ASSERT_EQ(texts.size(), 1u);
    // textWidth measures in the current font, so font 0 is selected before the centring is
    // checked. The line is centred on x 320: a text 31 wide would start at 320 - 15 = 305, since
    // the half is rounded down.
    textSetFont(0);
    EXPECT_EQ(texts[0].x, 320 - textWidth(c.text) / 2);
    EXPECT_EQ(texts[0].y, 228);
    EXPECT_EQ(texts[0].depth, -0.15f);
  }
}

TEST_F(HideoutMenus, TheNoticeShowsNinetyTwoFramesBetweenTheFades) {
  InstallBlock();
  saveRecord().cleared[1] = 0;  // notice 1 is due: the hideout opens on it
  hideoutMenuCreate(flow_);
  Frame();
  ASSERT_EQ(hideoutMenu()->currentScreen, 10);
  NoticeScreenRecord* n = noticeScreen();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(hideoutNoticeShown[0], 1);
  // Both marks keep the first frame in which their state was seen. If neither state came up they
  // would both stay at -1 and give a difference of 0, so the check for 92 still fails.
  int frame = 0, shownAt = -1, fadeOutAt = -1;
  for (; frame < 400 && hideoutMenu()->currentScreen == 10; ++frame) {
    Frame();
    if (shownAt < 0 && n->state == 2) shownAt = frame;
    if (fadeOutAt < 0 && n->state == 3) fadeOutAt = frame;
  }
  EXPECT_EQ(fadeOutAt - shownAt, 92);
  Frames(3);
  EXPECT_EQ(hideoutMenu()->currentScreen, 1);
}

TEST_F(HideoutMenus, ANoticeWithoutItsStringDrawsNothing) {
  // No block is installed, so the cleared data area has no string to give. The frames at the end
  // run the notice's update and display with the null text.
  noticeScreenCreate(flow_);
  ASSERT_NE(noticeScreen(), nullptr);
  EXPECT_EQ(noticeScreen()->text, nullptr);
  EXPECT_TRUE(noticeScreenTexts(noticeScreen()).empty());
  Frames(5);
}

// ---- The records screen.

class Records : public HideoutMenus {
 protected:
  // The list is long if flag 3 is set or if the clear count is not zero. The count is zeroed here
  // so that the flag alone decides; a test that wants the count to decide sets it afterwards.
  void Long(bool on) {
    saveRecord().cleared[3] = on ? 1 : 0;
    saveRecord().clearCount = 0;
  }
  // The records screen, browsing (no opening models: the opening ends at once).
  RecordsRecord* Open() {
    // The records are created directly under the flow task, without a controller or extras menu. A
    // test that needs record-set models installs them before calling this.
    InstallBlock();
    recordsCreate(flow_, 1);
    Frame();
    RecordsRecord* r = records();
    EXPECT_NE(r, nullptr);
    EXPECT_EQ(r->state, 1);
    return r;
  }
  void Press(u32 bits) {
    padState.pressed = bits;
    Frame();
  }
  // State 1 is browsing. The result is 0 if the list does not move, and 100 means that it never
  // came to rest, which the caller has to catch by its own checks.
  int UntilBrowsing(RecordsRecord* r) {
    int n = 0;
    for (; n < 100 && r->state != 1; ++n) Frame();
    return n;
  }
  // Every record table filled: value 1000 + 10 t + i, grade and character by the entry.
  static void FillTables() {
    for (int t = 0; t < kSaveRecordTables; ++t)
      for (int i = 0; i < kSaveRecordTableEntries; ++i)
        saveRecord().tables[t][i] = SaveRecordEntry{u32(1000 + 10 * t + i), u8(i), u8(i + 2), 0, 0};
  }
  // The texts (not their shadows) in the colour.
  static std::vector<MenuText> InColour(const std::vector<MenuText>& all, u32 colour) {
    std::vector<MenuText> out;
    for (const MenuText& t : all)
      if (t.colour == colour) out.push_back(t);
    return out;
  }
};

TEST_F(Records, UpFromTheFirstTableWrapsByTheListLength) {
  struct Case {
    bool longList;
    s32 cursor;
    s32 state;
    float step;
    int scrollFrames;
  };
  // 23.2 at 2.0 a frame: twelve frames; the short list does not scroll.
  for (const Case c : {Case{false, 11, 1, 1.0f, 0}, Case{true, 19, 3, 2.0f, 12}}) {
    SCOPED_TRACE(c.longList ? "long" : "short");
    taskKill(records() ? &records()->task : nullptr);
    Frames(1);
    Long(c.longList);
    RecordsRecord* r = Open();
    Press(0x10);
    EXPECT_EQ(r->cursor, c.cursor);
    EXPECT_EQ(r->state, c.state);
    EXPECT_EQ(r->scrollStep, c.step);
    EXPECT_EQ(UntilBrowsing(r), c.scrollFrames);
    EXPECT_FLOAT_EQ(r->scroll, c.longList ? 23.2f : 0.0f);
    // Down from the last table wraps to the first, so the cursor is 0 for either length.
    Press(0x20);
    EXPECT_EQ(r->cursor, 0);
  }
}

TEST_F(Records, APageChangeSetsTheTargetAndTheScrollDirection) {
  Long(false);
  // Has to follow the Long call, which zeroes the count.
  saveRecord().clearCount = 2;  // the clear count alone gives the long list too
  RecordsRecord* r = Open();
  struct Step {
    u32 press;
    s32 cursor, state;
    float target;
  };
  // Four tables make a page, so cursor 8 is the first of page 2. The steps build on each other:
  // each starts from the cursor the previous one left. State 3 moves the offset up to 11.6 and
  // state 2 brings it back to 0.
  const Step steps[] = {
      {0x20, 1, 1, 0.0f}, {0x20, 2, 1, 0.0f},
      {0x20, 3, 1, 0.0f}, {0x20, 4, 1, 0.0f},  // page 1 has the same offset: no scroll
      {0x20, 5, 1, 0.0f}, {0x20, 6, 1, 0.0f},
      {0x20, 7, 1, 0.0f}, {0x20, 8, 3, 11.6f},  // down the list
      {0x10, 7, 2, 0.0f},                       // and back up
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.cursor);
    Press(s.press);
    EXPECT_EQ(r->cursor, s.cursor);
    EXPECT_EQ(r->state, s.state);
    EXPECT_FLOAT_EQ(r->scrollTarget, s.target);
    EXPECT_EQ(r->scrollStep, 1.0f);
    if (s.state != 1) {
      // Input waits while the list scrolls, and the scroll ends on the target.
      Press(0x20);
      EXPECT_EQ(r->cursor, s.cursor);
      UntilBrowsing(r);
      EXPECT_FLOAT_EQ(r->scroll, s.target);
    }
  }
}

// Angles take 0x10000 for a full turn, with 0 as up, 0x4000 as right and 0x8000 as down. Holding a
// direction must not repeat the move, and swinging in from the side does not count as a flick.
TEST_F(Records, TheStickFlickNeedsThePreviousFrameCentredOrOpposite) {
  struct Case {
    const char* what;
    s32 previousAngle;
    float previousMagnitude;
    s32 angle;
    float magnitude;
    s32 move;
  };
  const Case cases[] = {
      {"up from the centre", 0, 0.0f, 0x0000, 1.0f, -1},
      {"up held", 0x0000, 1.0f, 0x0000, 1.0f, 0},
      {"up from down", 0x8000, 1.0f, 0x0000, 0.7f, -1},
      {"up from right", 0x4000, 1.0f, 0x0000, 1.0f, 0},
      {"diagonal", 0, 0.0f, 0x2000, 1.0f, 0},
      {"angle up, no magnitude", 0, 0.0f, 0x0000, 0.0f, 0},
      {"down from the centre", 0, 0.0f, 0x8000, 1.0f, 1},
      {"down from up", 0x0000, 0.5f, 0x8000, 1.0f, 1},
      {"down held", 0x8000, 1.0f, 0x8000, 1.0f, 0},
  };
  RecordsRecord* r = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Table 5 leaves room on both sides: a move gives 4 or 6, both still on page 1, so no scroll
    // starts that would block the input of the next case.
    r->cursor = 5;
    recordsPreviousStickAngle = c.previousAngle;
    recordsPreviousStickMagnitude = c.previousMagnitude;
    padState.stickAngle = c.angle;
    padState.stickMagnitude = c.magnitude;
    Frame();
    EXPECT_EQ(r->cursor, 5 + c.move);
    // The stick is remembered on every frame, moved or not; without that, a held stick would look
    // like a new flick on the next frame.
    EXPECT_EQ(recordsPreviousStickAngle, c.angle);
    EXPECT_EQ(recordsPreviousStickMagnitude, c.magnitude);
  }
  padState.stickAngle = 0;
  padState.stickMagnitude = 0.0f;
}

TEST_F(Records, EachTableShowsItsEntriesLabelsAndValues) {
  struct Case {
    s32 table;
    size_t values;
    std::vector<std::string> labels;
  };
  FillTables();
  saveRecord().clearCount = 1;  // every stage name shown
  const Case cases[] = {
      {0, 4, {"s8", "s9", "s10", "s11"}},
      {1, 5, {"1", "2", "3", "4", "5"}},
      {4, 4, {"s12", "s13", "s14", "s15"}},
      {8, 5, {"s16", "s17", "s18", "s19", "s20"}},
      {11, 5, {"1", "2", "3", "4", "5"}},
      {12, 5, {"s63"}},
      {16, 5, {"s64"}},
  };
  RecordsRecord* r = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // Setting the cursor directly avoids input and scrolling; the texts are built from the cursor
    // as it stands.
    r->cursor = c.table;
    const std::vector<MenuText> texts = recordsTexts(r);
    // Every text follows its shadow copy.
    ASSERT_EQ(texts.size() % 2, 0u);
    // The shadow comes first, one unit right and down of its text and at depth -0.3 against -0.2.
    for (size_t k = 0; k < texts.size(); k += 2) {
      EXPECT_EQ(texts[k].text, texts[k + 1].text);
      EXPECT_EQ(texts[k].x, texts[k + 1].x + 1);
      EXPECT_EQ(texts[k].y, texts[k + 1].y + 1);
      EXPECT_EQ(texts[k].colour, 0xFF000064u);
      EXPECT_EQ(texts[k].depth, -0.3f);
      EXPECT_EQ(texts[k + 1].depth, -0.2f);
    }
    // The district's title and percentage.
    const s32 page = c.table / 4;
    saveRecord().percentages[page] = 42;
    const std::vector<MenuText> head = InColour(recordsTexts(r), 0xFF00A2FFu);
    ASSERT_EQ(head.size(), 2u);
    EXPECT_EQ(head[0].text, "s" + std::to_string(58 + page));
    EXPECT_EQ(head[0].x, 120);
    EXPECT_EQ(head[0].y, 90);
    EXPECT_EQ(head[0].scale, 0.8f);
    EXPECT_EQ(head[1].text, "42");
    textSetFont(0);
    // The percentage is right-aligned: its left edge plus its scaled width must land on 310,
    // whatever the number of digits.
    EXPECT_EQ(head[1].x + textWidthScaled("42", 0.8f), 310);
    const std::vector<MenuText> values = InColour(texts, 0xFFF0F000u);
    EXPECT_EQ(values.size(), c.values);
    // The second table of a page holds times, drawn with a label and a decimal point, so its
    // values are not the plain numbers compared here.
    if (c.table % 4 != 1) {
      for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].text, std::to_string(1000 + 10 * c.table + i));
      }
    }
    std::vector<std::string> labels;
    for (const MenuText& t : InColour(texts, 0xFFFFFFFFu)) labels.push_back(t.text);
    EXPECT_EQ(labels, c.labels);
  }
}

TEST_F(Records, StageNamesWaitForTheirClearedFlagsUntilTheStoryIsCleared) {
  struct Case {
    s32 table;
    std::vector<u8> cleared;
    u32 clears;
    std::vector<std::string> labels;
  };
  // For the first thirteen stages the flag k releases string k + 7: flags 2 and 4 give s9 and s11,
  // flag 13 gives s20. Tables 12 and 16 have one name each, released by flags 22 and 27. A clear
  // count above zero releases the name without its flag, as the last case shows.
  const Case cases[] = {
      {0, {}, 0, {}},         {0, {2, 4}, 0, {"s9", "s11"}}, {4, {5}, 0, {"s12"}}, {8, {13}, 0, {"s20"}},
      {12, {22}, 0, {"s63"}}, {16, {27}, 0, {"s64"}},        {16, {}, 0, {}},      {16, {}, 5, {"s64"}},
  };
  RecordsRecord* r = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // Starts from the initial record again, so that flags set for an earlier case cannot release a
    // name in this one.
    saveRecord() = saveRecordInitialImage();
    for (u8 k : c.cleared) saveRecord().cleared[k] = 1;
    saveRecord().clearCount = c.clears;
    r->cursor = c.table;
    std::vector<std::string> labels;
    for (const MenuText& t : InColour(recordsTexts(r), 0xFFFFFFFFu)) labels.push_back(t.text);
    EXPECT_EQ(labels, c.labels);
  }
}

TEST_F(Records, TimesAreShownWithTheLanguagesLabelAndEmptyOnesAsADash) {
  struct Case {
    s32 language;
    std::string label;
  };
  // Language 0 has no label of its own here and gets the same one as language 1.
  const Case cases[] = {{1, "LAP"}, {2, "ZEIT"}, {3, "TEMPS"}, {4, "TIEMPO"}, {0, "LAP"}};
  // Times are stored in hundredths and padded to six characters: 12345 becomes "123.45" and 5
  // becomes "  0.05". A zero marks an empty entry.
  saveRecord().tables[5][0].value = 12345;
  saveRecord().tables[5][1].value = 5;
  saveRecord().tables[5][2].value = 0;
  RecordsRecord* r = Open();
  r->cursor = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    gameLanguage = c.language;
    const std::vector<MenuText> values = InColour(recordsTexts(r), 0xFFF0F000u);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0].text, c.label + " 123.45");
    EXPECT_EQ(values[1].text, c.label + "   0.05");
    EXPECT_EQ(values[2].text, "-");
    EXPECT_EQ(values[2].y, 238);
  }
}

TEST_F(Records, OnlyAKnownGradeAndCharacterOfAFilledEntryDrawTheGrade) {
  struct Case {
    u32 value;
    u8 grade, character;
    bool shown;
  };
  // The second case sits on the upper limits, grade 5 and character 15. The others each break one
  // condition: an empty value, a grade beyond the known ones, or character 16, one past the last.
  const Case cases[] = {{10, 2, 3, true}, {10, 5, 15, true}, {0, 2, 3, false}, {10, 9, 3, false}, {10, 2, 16, false}};
  // Head models for every character, so the display draws them for the shown entries.
  kit::RecordsSet set;
  // A slot takes four bytes, so the sixteen heads lie at consecutive multiples of 4 from the
  // first.
  for (u32 c = 0; c < 16; ++c) set.Slot(recordsslot::kHead + 4 * c, kit::AddNode(set.block(), 0));
  set.Install();
  RecordsRecord* r = Open();
  r->cursor = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.grade) << " " << int(c.character) << " " << c.value);
    saveRecord().tables[6][0] = SaveRecordEntry{c.value, c.grade, c.character, 0, 0};
    const std::vector<MenuText> texts = recordsTexts(r);
    int grades = 0;
    for (const MenuText& t : texts)
      if (t.x == 330 && t.colour != 0xFF000064u) {
        ++grades;
        // Grade g is string 52 + g, so grade 2 reads "s54".
        EXPECT_EQ(t.text, "s" + std::to_string(52 + c.grade));
      }
    EXPECT_EQ(grades, c.shown ? 1 : 0);
    if (c.grade == 2 && c.shown) {
      EXPECT_EQ(InColour(texts, 0xFFA0DC1Eu).size(), 1u);
    }
    // The refused entries go through the display as well, so character 16 is also tried against a
    // set holding sixteen heads.
    Frame();  // drawn with the heads
  }
}

TEST_F(Records, TheOpeningRunsUntilItsLastMotionEndsAndBackClosesTheScreen) {
  kit::RecordsSet set;
  // The two opening motions have different lengths, 4 and 9 frames, so the end must follow the
  // longer one and not the first to finish.
  set.Pair(recordsslot::kOpening, 4);
  set.Pair(recordsslot::kOpening + 8, 9);
  set.Pair(recordsslot::kLooping, 3);
  set.Pair(recordsslot::kTitle, 5);
  set.Pair(recordsslot::kSideList, 5);
  set.Pair(recordsslot::kSideEntry, 5);
  set.Pair(recordsslot::kPageMarker, 5);
  set.Pair(recordsslot::kPageMarker + 8, 5);
  set.Install();
  // The long list makes the Up press below wrap to table 19 and scroll. That takes 12 frames, so
  // the 20 frames after it bring the list to rest before back is pressed.
  Long(true);
  InstallBlock();
  // Created by hand because the fixture's Open expects browsing after a single frame, which does
  // not hold with an opening to play.
  recordsCreate(flow_, 1);
  RecordsRecord* r = records();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->setZ, -44.0f);
  EXPECT_EQ(r->background, nullptr) << "no BACKGROUND1.PNG here";
  int frames = 0;
  for (; frames < 50 && r->state != 1; ++frames) {
    padState.pressed = 0x2;  // not taken during the opening
    Frame();
  }
  // The second motion's last frame, 8, is reached in the eighth frame.
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(recordsClosed, 0);
  Frames(30);  // looping models, the side list and the markers, through a page change
  Press(0x10);
  Frames(20);
  Press(0x2);
  EXPECT_EQ(recordsClosed, 1);
  EXPECT_EQ(r->state, 4);
  EXPECT_EQ(Seen().barsDestroyed, 1);
  Frames(2);
  EXPECT_EQ(records(), nullptr);
  EXPECT_EQ(Seen().barsDestroyed, 2);
}

// On an output of twice the virtual screen, where output pixels and screen units differ.
class RecordsLarge : public Records {
 protected:
  // Set in the constructor because the test framework runs it before SetUp, so the size is in
  // place when the base fixture sets itself up. The virtual screen is 640 by 480.
  RecordsLarge() {
    outputWidth_ = 1280;
    outputHeight_ = 960;
  }
};

TEST_F(RecordsLarge, TheBackgroundPictureIsDrawnBehindEverythingWhileTheScreenRuns) {
  // The picture has to be on disk and the folders set up before Open, since the screen is expected
  // to hold it right after being created.
  install_.Write("CUSTOM/BACKGROUND1.PNG", kit::BuildPng(4, 4, kit::PatternTexels(4, 4)));
  GetApplication()->SetupDirectories();  // the custom-data folder of the install
  RecordsRecord* r = Open();
  ASSERT_NE(r->background, nullptr);
  bool found = false;
  for (const drawtest::Strip& s : Strips())
    if (s.list == 1 && s.v.size() == 4 && s.v[0].intensity == 100.0f) found = true;
  EXPECT_TRUE(found) << "the picture at depth 100";
  // The screen's own projection (distance 450) is put back after its display.
  ScreenRecord game = *kpGetScreenRecord();
  // Any distance other than the screen's own 450 would do; it makes a missing restore visible. The
  // display is called directly so that nothing else in a frame can change the projection before
  // the check.
  game.distance = 321.0f;
  kpSetScreenUnscaled(&game);
  r->task.display(&r->task);
  EXPECT_EQ(kpGetScreenRecord()->distance, 321.0f);
  EXPECT_EQ(kpGetScreenRecord()->width, game.width);
  Press(0x2);
  Frames(2);
  EXPECT_EQ(records(), nullptr);
}

}  // namespace
