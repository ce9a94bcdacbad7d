/*
 * Checks the layer between the game and the store wrapper: leaderboard requests that time out, and
 * achievement unlocks that show a notice. A request goes to the store, and its listener hears
 * either the answer or a timeout, whichever comes first, and nothing more after that. Time passes
 * only through Frame, which moves a manual clock and then runs the store and the timeout check.
 * The notice tests replace the popup and the sound with recorders, except for one that looks at
 * the sound request itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/system.h"
#include "HOST/clock/clock.h"
#include "kit/audio_rig.h"
#include "kit/store_fixture.h"

namespace {

struct Heard {
  s32 status, board, kind, count, start, total;
  // Notes only whether rows were passed, since the tests here never look at their contents.
  bool rows;
};

class RecordingListener : public CStatsListener {
 public:
  void OnLeaderboardResult(const LeaderboardRow* rows, s32 status, s32 board, s32 kind, s32 count, s32 start,
                           s32 total) override {
    heard.push_back(Heard{status, board, kind, count, start, total, rows != nullptr});
  }
  std::vector<Heard> heard;
};

std::vector<std::u16string> g_popups;
int g_notices = 0;

class LeaderboardBridge : public testing::Test {
 protected:
  void SetUp() override {
    previousClock = host::SetClock(&clock);
    ResetFrameClock();
    GetFrameClock();
    g_popups.clear();
    g_notices = 0;
    AchievementNoticeHooks hooks;
    hooks.showPopup = [](const WideChar* text) { g_popups.emplace_back(text); };
    hooks.playNotice = [] { ++g_notices; };
    SetAchievementNoticeHooks(hooks);
  }
  void TearDown() override {
    // A request still waiting would point at a listener that was a local of the finished test.
    GetLeaderboardRequest()->Cancel();
    SetAchievementNoticeHooks(AchievementNoticeHooks());
    host::SetClock(previousClock);
    ResetFrameClock();
  }
  // One active frame of the given length: the clock, the store's callbacks, the timeout check.
  void Frame(double seconds) {
    clock.Advance(static_cast<uint64_t>(seconds * 1e6));
    GetFrameClock()->Update();
    // The store's callbacks run before the timeout check, so an answer arriving in this frame is
    // heard before the request can expire in it.
    GetSteamWrapper()->Update();
    GetLeaderboardRequest()->CheckTimeout();
  }

  host::ManualClock clock;
  host::Clock* previousClock = nullptr;
  kit::StoreFixture fx;
};

TEST_F(LeaderboardBridge, AnUnansweredDownloadTimesOutAfterTenSecondsAndIsCancelled) {
  // A missing board never answers, so only the timeout can end this request.
  fx.store().missingBoards = {"LEADERBOARD_1"};
  fx.Start();
  RecordingListener listener;
  EXPECT_EQ(GetLeaderboardRequest()->Download(1, kLeaderboardGlobal, 0, 10, &listener), 0);
  for (int i = 0; i < 10; ++i) Frame(1.0);  // exactly 10 seconds: still waiting
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_TRUE(GetLeaderboardRequest()->IsWaiting());
  // The limit has to be passed, not just reached: 10.0 s still waits, 10.5 s expires.
  Frame(0.5);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].status, 2);
  EXPECT_FALSE(listener.heard[0].rows);
  EXPECT_FALSE(GetLeaderboardRequest()->IsWaiting());
  Frame(20.0);
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(LeaderboardBridge, AStoreAnswerArrivingTooLateIsNotHeard) {
  // At 0.5 s a frame the answer is held back for about 15 s, while the request expires in frame
  // 21, at 10.5 s. The 40 frames run well past both.
  fx.store().delayFrames = 30;
  fx.Start();
  RecordingListener listener;
  GetLeaderboardRequest()->Download(1, kLeaderboardGlobal, 0, 10, &listener);
  for (int i = 0; i < 40; ++i) Frame(0.5);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].status, 2);
  EXPECT_EQ(fx.store().PendingCalls(), 0);
}

TEST_F(LeaderboardBridge, ARequestMadeWhileTheClockStandsAtZeroStillTimesOut) {
  fx.store().missingBoards = {"LEADERBOARD_1"};
  fx.Start();
  // A start time of 0 must not be mistaken for having no request, so the test makes sure the clock
  // really stands there.
  ASSERT_EQ(GetFrameClock()->total, 0.0);
  RecordingListener listener;
  GetLeaderboardRequest()->Download(1, kLeaderboardGlobal, 0, 10, &listener);
  Frame(11.0);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].status, 2);
}

TEST_F(LeaderboardBridge, AnAnswerStopsTheClock) {
  fx.Start();
  RecordingListener listener;
  GetLeaderboardRequest()->Download(2, kLeaderboardGlobal, 0, 10, &listener);
  Frame(0.1);
  Frame(0.1);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].status, 0);
  EXPECT_EQ(listener.heard[0].board, 2);
  // Far beyond the ten seconds, to show that the answer also ended the timeout.
  Frame(30.0);
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(LeaderboardBridge, CancelDropsTheRequestAndItsAnswer) {
  fx.Start();
  RecordingListener listener;
  GetLeaderboardRequest()->Download(2, kLeaderboardGlobal, 0, 10, &listener);
  // A cancel is silent: the listener hears no status for it, neither from the store nor from the
  // timeout.
  GetLeaderboardRequest()->Cancel();
  for (int i = 0; i < 30; ++i) Frame(1.0);
  EXPECT_TRUE(listener.heard.empty());
}

TEST_F(LeaderboardBridge, WithoutAStoreTheListenerHearsStatus3Once) {
  fx.store().failInit = true;
  fx.Start();
  RecordingListener listener;
  // The listener is called before Download returns, so no frame is needed and nothing is left
  // waiting.
  EXPECT_EQ(GetLeaderboardRequest()->Download(6, kLeaderboardFriends, 3, 10, &listener), 3);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].status, 3);
  EXPECT_EQ(listener.heard[0].board, 6);
  EXPECT_FALSE(GetLeaderboardRequest()->IsWaiting());
  Frame(20.0);
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(LeaderboardBridge, MusicTrackUnlocksShowTheirNoticeAndTheLastGrantsTheCollection) {
  SteamWrapper* w = fx.Start();
  // Six of the seven tracks that make up the collection; 17 is held back, so achievement 29 must
  // not be granted yet.
  const int tracks[] = {1, 0, 2, 3, 4, 9};
  for (int n : tracks) UnlockAchievement(n);
  EXPECT_EQ(g_popups.size(), 6u);
  EXPECT_EQ(g_notices, 6);
  EXPECT_FALSE(w->GetAchievement(29));
  UnlockAchievement(3);  // already held: nothing, and the collection is not checked again
  EXPECT_EQ(g_popups.size(), 6u);
  UnlockAchievement(17);
  EXPECT_EQ(g_popups.size(), 7u);
  EXPECT_TRUE(w->GetAchievement(17));
  EXPECT_TRUE(w->GetAchievement(29));
  EXPECT_TRUE(IsAchievementUnlocked(29));
}

TEST_F(LeaderboardBridge, TheCollectionItselfAndOtherAchievementsShowNoNotice) {
  SteamWrapper* w = fx.Start();
  UnlockAchievement(29);
  UnlockAchievement(12);
  EXPECT_TRUE(g_popups.empty());
  EXPECT_EQ(g_notices, 0);
  EXPECT_TRUE(w->GetAchievement(12));
}

TEST_F(LeaderboardBridge, AnyOtherUnlockGrantsTheCollectionOnceTheSevenAreHeld) {
  SteamWrapper* w = fx.Start();
  // Unlocking on the wrapper directly skips the bridge's check of the collection, so 29 stays
  // locked with all seven held. The next unlock through the bridge, here 12, makes up for it.
  for (int n : {1, 0, 2, 3, 4, 9, 17}) w->UnlockAchievement(n);  // held without the bridge
  EXPECT_FALSE(w->GetAchievement(29));
  UnlockAchievement(12);
  EXPECT_TRUE(g_popups.empty());
  EXPECT_TRUE(w->GetAchievement(29));
}

// Without hooks of the menus, and with the menus' popup alone, the unlock still sounds: the notice sound
// of the interface sounds (sound 12 of bank 0 on sequence voice 0).
TEST_F(LeaderboardBridge, TheNoticeSoundsByDefault) {
  fx.Start();
  AudioPlayback::SetOutput(new kit::ManualSoundOutput());
  struct Case {
    const char* name;
    bool popup;
    int achievement;
  } cases[] = {{"no hooks set", false, 1}, {"only the popup set", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AchievementNoticeHooks hooks;
    if (c.popup) hooks.showPopup = [](const WideChar* text) { g_popups.emplace_back(text); };
    SetAchievementNoticeHooks(hooks);
    g_popups.clear();
    MidiRequest& voice0 = AudioPlayback::MidiRequestRecord(0);
    // Put into a known state, so the values checked below can only come from this unlock.
    voice0.flags = 0;
    voice0.sound = -1;
    UnlockAchievement(c.achievement);
    EXPECT_EQ(voice0.flags.load(), kRequestStop | kRequestStart);
    EXPECT_EQ(voice0.bank, 0);
    EXPECT_EQ(voice0.sound, 12);
    EXPECT_EQ(g_popups.size(), c.popup ? 1u : 0u);
  }
  // Takes back the request the last unlock left on the voice, before the output is removed.
  AudioPlayback::MidiRequestRecord(0).flags = 0;
  AudioPlayback::SetOutput(nullptr);
}

// The first %s, %ls or %S is replaced, a later one stays as text, and %% becomes a single percent
// sign. The size counts the terminator, so 9 leaves room for the 8 characters of "Track Wa". A
// null format gives an empty text.
TEST(AchievementNotice, TheTitleGoesInForThePlaceholder) {
  const struct {
    const char16_t* format;
    const char16_t* title;
    int size;
    const char16_t* expected;
  } cases[] = {
      {u"Unlocked: %s!", u"Waves", 64, u"Unlocked: Waves!"},
      {u"%ls unlocked", u"Waves", 64, u"Waves unlocked"},
      {u"100%% %S and %s", u"A", 64, u"100% A and %s"},
      {u"No placeholder", u"Waves", 64, u"No placeholder"},
      {u"Track %s", u"Waves", 9, u"Track Wa"},
      {nullptr, u"Waves", 8, u""},
  };
  for (const auto& c : cases) {
    WideChar out[64];
    FormatAchievementNotice(out, c.size, c.format, c.title);
    EXPECT_EQ(std::u16string(out), std::u16string(c.expected));
  }
}

}  // namespace
