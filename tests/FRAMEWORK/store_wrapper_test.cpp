/*
 * Checks the store wrapper against a local store whose failures, delays and entries the tests
 * choose. Requests are made on the wrapper, and fx.Frames then lets the store's answers arrive.
 * Record keeps each answer in g_answers, which is cleared before every test. Faults such as
 * failInit are set before fx.Start. The rules checked are that a new request replaces a download
 * in flight, that uploads are never dropped that way, and that a failed write of the statistics is
 * tried again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FRAMEWORK/steam_wrapper.h"
#include "kit/store_fixture.h"
#include "kit/temp_dir.h"

namespace {

struct Answer {
  std::vector<LeaderboardRow> rows;
  s32 status, board, kind, count, start, total;
};
std::vector<Answer> g_answers;

void Record(const LeaderboardRow* rows, s32 status, s32 board, s32 kind, s32 count, s32 start, s32 total) {
  Answer a{{}, status, board, kind, count, start, total};
  // The rows are copied, so the tests can read them after the callback has returned. An answer
  // without rows leaves the list empty.
  if (rows) a.rows.assign(rows, rows + count);
  g_answers.push_back(a);
}

class StoreWrapper : public testing::Test {
 protected:
  void SetUp() override { g_answers.clear(); }
  kit::StoreFixture fx;
};

TEST_F(StoreWrapper, WithoutAStoreNothingIsUnlockedAndADownloadAnswersStatus3AtOnce) {
  fx.store().failInit = true;
  SteamWrapper* w = fx.Start();
  EXPECT_FALSE(w->IsInitialized());
  EXPECT_FALSE(w->UnlockAchievement(3));
  EXPECT_FALSE(w->GetAchievement(3));
  // Without a store the score is dropped, not queued, so no upload is pending afterwards.
  w->UploadLeaderboardScore(1, 100);
  EXPECT_EQ(w->PendingUploads(), 0);
  // Record is called before this returns, with the requested board and start handed back but no
  // rows.
  EXPECT_EQ(w->DownloadLeaderboard(4, kLeaderboardGlobal, 7, 10, Record), kLeaderboardStoreNotStarted);
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0].status, 3);
  EXPECT_EQ(g_answers[0].board, 4);
  EXPECT_EQ(g_answers[0].start, 7);
  EXPECT_EQ(g_answers[0].count, 0);
}

TEST_F(StoreWrapper, AFailedStatisticsStoreIsRetriedEveryFrameUntilItHolds) {
  // The unlock makes the first attempt and the next two frames the second and third, all failing.
  // The fourth succeeds one frame later, and the count then stays at 4.
  fx.store().failStoreStats = 3;
  SteamWrapper* w = fx.Start();
  EXPECT_TRUE(w->UnlockAchievement(12));
  EXPECT_TRUE(w->IsStatsPending());
  EXPECT_TRUE(w->GetAchievement(12));  // set in the store at once, stored later
  fx.Frames(2);
  EXPECT_TRUE(w->IsStatsPending());
  EXPECT_EQ(fx.store().storeStatsCalls, 3);
  fx.Frames(1);
  EXPECT_FALSE(w->IsStatsPending());
  fx.Frames(3);
  EXPECT_EQ(fx.store().storeStatsCalls, 4);
  EXPECT_TRUE(fx.Restart()->GetAchievement(12));
}

TEST_F(StoreWrapper, TheStoreLanguageNamesTheStringColumn) {
  fx.Start();
  const struct {
    const char* lang;
    int index;
  } cases[] = {{"en_GB.UTF-8", 0}, {"es_ES", 1}, {"ja_JP", 2}, {"fr_FR", 4}, {"de_DE", 5}, {"it_IT", 0}};
  for (const auto& c : cases) {
    // The wrapper is not destroyed between cases, so GetLanguage has to follow the change while it
    // lives.
    kit::ScopedEnv all("LC_ALL", c.lang);
    EXPECT_EQ(GetSteamWrapper()->GetLanguage(), c.index) << c.lang;
  }
}

TEST_F(StoreWrapper, FriendsDownloadFromStartTenTakesEntriesTenToNineteen) {
  SteamWrapper* w = fx.Start();
  for (int i = 0; i < 25; ++i) {
    // Scores fall from 5000 to 4976, so friend i stands at place i among the friends, counted from
    // 0.
    fx.store().AddEntry("LEADERBOARD_5", 1000 + i, "friend" + std::to_string(i), 5000 - i);
    fx.store().friends.insert(1000 + i);
  }
  // The stranger has the best score of all. He moves friend10 from global rank 11 to 12 but is
  // left out of the friends' total of 25.
  fx.store().AddEntry("LEADERBOARD_5", 77, "stranger", 9999);
  EXPECT_EQ(w->DownloadLeaderboard(5, kLeaderboardFriends, 10, 10, Record), 0);
  fx.Frames(2);
  ASSERT_EQ(g_answers.size(), 1u);
  const Answer& a = g_answers[0];
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.count, 10);
  EXPECT_EQ(a.total, 25);
  ASSERT_EQ(a.rows.size(), 10u);
  EXPECT_EQ(a.rows[0].userId, 1010u);
  EXPECT_STREQ(a.rows[0].personaName, "friend10");
  EXPECT_EQ(a.rows[0].score, 4990);
  EXPECT_EQ(a.rows[0].globalRank, 12);  // behind the stranger
  EXPECT_EQ(a.rows[9].userId, 1019u);
}

TEST_F(StoreWrapper, RowCountsAndTotalsOfTheOtherKinds) {
  SteamWrapper* w = fx.Start();
  for (int i = 0; i < 150; ++i) fx.store().AddEntry("LEADERBOARD_1", 500 + i, "p", 10000 - i);
  fx.store().AddEntry("LEADERBOARD_2", 9, "q", 10);
  struct Case {
    int board;
    s32 kind, start;
    u32 maximum;
    s32 count, total, firstRank;
  };
  const Case cases[] = {
      {1, kLeaderboardGlobal, 0, 5, 5, 150, 1},     {1, kLeaderboardGlobal, 20, 5, 5, 150, 21},
      {1, kLeaderboardGlobal, 0, 500, 100, 150, 1},  // clamped to the 100-row table
      {1, kLeaderboardAroundUser, 0, 10, 0, 0, 0},   // the user has no entry
      {2, kLeaderboardFriends, 5, 10, 0, 0, 0},      // fewer friends than the start
  };
  for (const Case& c : cases) {
    g_answers.clear();
    w->DownloadLeaderboard(c.board, c.kind, c.start, c.maximum, Record);
    fx.Frames(2);
    ASSERT_EQ(g_answers.size(), 1u);
    EXPECT_EQ(g_answers[0].count, c.count) << c.kind << " " << c.start;
    EXPECT_EQ(g_answers[0].total, c.total) << c.kind << " " << c.start;
    if (c.count > 0) {
      EXPECT_EQ(g_answers[0].rows[0].globalRank, c.firstRank);
    }
  }
}

TEST_F(StoreWrapper, AroundTheUserTotalIsLimitedToTheMaximum) {
  SteamWrapper* w = fx.Start();
  for (int i = 0; i < 30; ++i) fx.store().AddEntry("LEADERBOARD_1", 500 + i, "p", 1000 - i);
  // The score of 985 puts the user in the middle of the board, level with the entry made for i =
  // 15, so there are neighbours on both sides.
  w->UploadLeaderboardScore(1, 985);
  fx.Frames(3);
  w->DownloadLeaderboard(1, kLeaderboardAroundUser, 0, 4, Record);
  fx.Frames(2);
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0].count, 4);
  EXPECT_EQ(g_answers[0].total, 4);
  // Of the four rows, two stand above the user and one below. The total is 4 as well, not the 31
  // entries on the board.
  EXPECT_EQ(g_answers[0].rows[2].userId, host::LocalStore::kLocalUserId);
}

TEST_F(StoreWrapper, AFailedDownloadAnswersStatus1AndAMissingBoardNothing) {
  fx.store().failingCalls = {"download"};
  fx.store().missingBoards = {"LEADERBOARD_8"};
  SteamWrapper* w = fx.Start();
  w->DownloadLeaderboard(3, kLeaderboardGlobal, 0, 10, Record);
  fx.Frames(2);
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0].status, 1);
  EXPECT_EQ(g_answers[0].board, 3);
  g_answers.clear();
  w->DownloadLeaderboard(8, kLeaderboardGlobal, 0, 10, Record);
  // More frames than the two a normal answer takes here. A missing board gives no answer at all,
  // so a caller that must not wait forever needs a timeout of its own.
  fx.Frames(5);
  EXPECT_TRUE(g_answers.empty());
}

TEST_F(StoreWrapper, UploadsKeepTheBestScoreAndOutliveLaterRequests) {
  SteamWrapper* w = fx.Start();
  w->UploadLeaderboardScore(3, 500);
  // The lower score arrives second and must not replace the 500; the 800 sent later does.
  w->UploadLeaderboardScore(3, 300);
  w->DownloadLeaderboard(3, kLeaderboardGlobal, 0, 10, Record);  // cancels no upload
  // Both uploads are still counted, although a download was requested after them.
  EXPECT_EQ(w->PendingUploads(), 2);
  fx.Frames(3);
  EXPECT_EQ(w->PendingUploads(), 0);
  s32 score = 0;
  ASSERT_TRUE(fx.store().UserScore("LEADERBOARD_3", &score));
  EXPECT_EQ(score, 500);
  // The download went ahead too (its board was found before the scores arrived, so it may be empty).
  EXPECT_EQ(g_answers.size(), 1u);
  w->UploadLeaderboardScore(3, 800);
  fx.Frames(3);
  ASSERT_TRUE(fx.store().UserScore("LEADERBOARD_3", &score));
  EXPECT_EQ(score, 800);
}

TEST_F(StoreWrapper, ANewRequestCancelsTheDownloadInFlight) {
  SteamWrapper* w = fx.Start();
  w->DownloadLeaderboard(1, kLeaderboardGlobal, 0, 10, Record);
  // The first request is dropped without an answer, so Record hears only about board 2.
  w->DownloadLeaderboard(2, kLeaderboardGlobal, 0, 10, Record);
  fx.Frames(3);
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0].board, 2);
  g_answers.clear();
  w->DownloadLeaderboard(1, kLeaderboardGlobal, 0, 10, Record);
  // An upload also cancels the download in flight, yet its own score still reaches the board.
  w->UploadLeaderboardScore(1, 10);
  fx.Frames(3);
  EXPECT_TRUE(g_answers.empty());
  s32 score = 0;
  EXPECT_TRUE(fx.store().UserScore("LEADERBOARD_1", &score));
}

TEST_F(StoreWrapper, PersonaNamesAreCutWholeCharactersAtThirtyOneBytes) {
  SteamWrapper* w = fx.Start();
  std::string name(29, 'a');
  // The 29 letters and the first character make exactly 31 bytes. The second would need 33, and
  // cutting it at the limit would leave half a character.
  name += "\xC3\xA9\xC3\xA9";  // two 2-byte characters: the second does not fit
  fx.store().AddEntry("LEADERBOARD_1", 42, name, 100);
  w->DownloadLeaderboard(1, kLeaderboardGlobal, 0, 1, Record);
  fx.Frames(2);
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(std::string(g_answers[0].rows[0].personaName), std::string(29, 'a') + "\xC3\xA9");
}

TEST_F(StoreWrapper, TheStoreOverlayIsFollowed) {
  SteamWrapper* w = fx.Start();
  fx.store().SetOverlayActive(true);
  // The wrapper learns of the change when the store's callbacks run, so each switch is followed by
  // a frame.
  fx.Frames(1);
  EXPECT_TRUE(w->IsOverlayActive());
  fx.store().SetOverlayActive(false);
  fx.Frames(1);
  EXPECT_FALSE(w->IsOverlayActive());
}

}  // namespace
