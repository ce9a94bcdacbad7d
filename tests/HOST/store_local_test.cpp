/*
 * Exercises the store that works from a local folder: achievements and stats, leaderboards, cloud
 * files and the overlay. Init and then RequestCurrentStats must succeed before stats can be used.
 * Leaderboard requests only queue an answer, which RunCallbacks delivers later, so the helpers
 * below pair each request with one run. Persistence is tested by opening a second store on the
 * same folder, and TestStore adds scripted delays, failures, boards and friends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HOST/files/files.h"
#include "HOST/store/store_client.h"
#include "kit/temp_dir.h"

namespace {

using host::LeaderboardDataRequest;
using host::LeaderboardUploadMethod;
using host::LocalStore;
using host::TestStore;

// Brings a store to the point where stats calls work; the two steps depend on this order.
LocalStore* Started(LocalStore* s) {
  EXPECT_TRUE(s->Init());
  EXPECT_TRUE(s->RequestCurrentStats());
  return s;
}

// Looks a board up and waits for the answer with a single run, giving 0 if the board is missing or
// the call failed. The callback writes to a local, so use this only with delayFrames at 0; a later
// answer would find that local gone.
u64 FindBoard(LocalStore& s, const std::string& name) {
  u64 handle = 0;
  s.FindLeaderboard(name, [&](const host::LeaderboardFindResult& r, bool io) {
    if (!io && r.found) handle = r.leaderboard;
  });
  s.RunCallbacks();
  return handle;
}

// Sends a score under the keep-best rule and returns the answer of the one run that follows. The
// same need for an undelayed store holds as in FindBoard.
host::LeaderboardScoreUploaded Upload(LocalStore& s, u64 board, s32 score) {
  host::LeaderboardScoreUploaded out;
  s.UploadLeaderboardScore(board, LeaderboardUploadMethod::kKeepBest, score,
                           [&](const host::LeaderboardScoreUploaded& r, bool) { out = r; });
  s.RunCallbacks();
  return out;
}

// Collects the rows of one request. They are fetched by index inside the answer, through the
// handle it carries. A failed assertion there leaves only the callback, so the rows gathered so
// far are still returned.
std::vector<host::LeaderboardEntry> Download(LocalStore& s, u64 board, LeaderboardDataRequest kind, s32 from, s32 to) {
  std::vector<host::LeaderboardEntry> out;
  s.DownloadLeaderboardEntries(board, kind, from, to, [&](const host::LeaderboardScoresDownloaded& d, bool io) {
    ASSERT_FALSE(io);
    for (s32 i = 0; i < d.entryCount; ++i) {
      host::LeaderboardEntry e;
      ASSERT_TRUE(s.GetDownloadedLeaderboardEntry(d.entries, i, &e));
      out.push_back(e);
    }
  });
  s.RunCallbacks();
  return out;
}

TEST(LocalStoreStats, AchievementsAndStatsSurviveARestartOnlyOnceStored) {
  kit::TempDir dir;
  {
    // The inner scope ends this store before another opens the same folder, so the second can know
    // only what reached the disk.
    LocalStore s(dir.path());
    Started(&s);
    ASSERT_TRUE(s.SetAchievement("ACHIEVEMENT_3"));
    ASSERT_TRUE(s.SetStat("RUNS", 42));
    ASSERT_TRUE(s.StoreStats());
    ASSERT_TRUE(s.SetAchievement("ACHIEVEMENT_4"));  // never stored
    s.Shutdown();
  }
  LocalStore s(dir.path());
  Started(&s);
  bool got = false;
  ASSERT_TRUE(s.GetAchievement("ACHIEVEMENT_3", &got));
  EXPECT_TRUE(got);
  // The flag is still true from the read before, so false here proves that the call wrote it.
  ASSERT_TRUE(s.GetAchievement("ACHIEVEMENT_4", &got));
  EXPECT_FALSE(got);
  s32 runs = 0;
  ASSERT_TRUE(s.GetStat("RUNS", &runs));
  EXPECT_EQ(runs, 42);
  // A finished save must not leave its temporary file behind.
  EXPECT_FALSE(host::FileExists(dir.Join("store/stats.txt.tmp")));
}

TEST(LocalStoreStats, NothingWorksBeforeTheStatsAreRequested) {
  kit::TempDir dir;
  LocalStore s(dir.path());
  // Init alone is not enough: reading, setting and storing are all refused until the stats have
  // been requested.
  ASSERT_TRUE(s.Init());
  bool got = true;
  EXPECT_FALSE(s.GetAchievement("ACHIEVEMENT_1", &got));
  EXPECT_FALSE(s.SetAchievement("ACHIEVEMENT_1"));
  EXPECT_FALSE(s.StoreStats());
}

TEST(LocalStoreStats, DamagedStoreFilesAreReadAsFarAsTheyMakeSense) {
  kit::TempDir dir;
  // Only the first line is well formed. The stat's value does not fit an s32, so RUNS must read 0,
  // neither a clamped number nor the 5 the variable starts with.
  dir.Write("store/stats.txt",
            "achievement ACHIEVEMENT_1 1\ngarbage\nachievement ../x 1\nstat RUNS 99999999999999\n"
            "achievement ACHIEVEMENT_2 1 extra\n\x01\x02\xff\n");
  // The fields are board, user, score and name. The second line has a letter for its user and the
  // third ends too early, which leaves one entry, Ann's.
  dir.Write("store/leaderboards.txt", "LEADERBOARD_1\t5\t100\tAnn\nLEADERBOARD_1\tx\t7\tBad\nLEADERBOARD_1\t6\n");
  LocalStore s(dir.path());
  Started(&s);
  bool got = false;
  ASSERT_TRUE(s.GetAchievement("ACHIEVEMENT_1", &got));
  EXPECT_TRUE(got);
  s32 runs = 5;
  ASSERT_TRUE(s.GetStat("RUNS", &runs));
  EXPECT_EQ(runs, 0);
  const u64 board = FindBoard(s, "LEADERBOARD_1");
  EXPECT_EQ(s.GetLeaderboardEntryCount(board), 1);
  EXPECT_EQ(s.GetFriendPersonaName(5), "Ann");
}

TEST(LocalStoreStart, AStoreWithoutAUsableFolderIsNotRunning) {
  kit::TempDir dir;
  // The store's root is a plain file, so no folder can be made under it.
  const std::string notAFolder = dir.Write("file", "x");
  LocalStore s(notAFolder);
  EXPECT_FALSE(s.Init());
  EXPECT_FALSE(s.RequestCurrentStats());
  EXPECT_EQ(s.FindLeaderboard("LEADERBOARD_1", nullptr), 0u);
  EXPECT_FALSE(s.FileWrite("SAVE/0/A", "x", 1));
  EXPECT_EQ(s.GetFileCount(), 0);
}

TEST(LocalStoreCalls, AnswersArriveInALaterRunAndNotAfterACancel) {
  kit::TempDir dir;
  TestStore s(dir.path());
  Started(&s);
  int answers = 0;
  host::CallHandle second = 0;
  // The sums tell the answers apart: the outer call adds 1 in the first run, the one made inside
  // it adds 10 in the second, and the cancelled one would add 100.
  s.FindLeaderboard("LEADERBOARD_1", [&](const host::LeaderboardFindResult& r, bool) {
    ++answers;
    EXPECT_TRUE(r.found);
    // A call made inside an answer waits for the next run.
    second = s.FindLeaderboard("LEADERBOARD_2", [&](const host::LeaderboardFindResult&, bool) { answers += 10; });
  });
  const host::CallHandle cancelled = s.FindLeaderboard("LEADERBOARD_3", [&](auto&, bool) { answers += 100; });
  EXPECT_EQ(answers, 0);
  s.CancelCall(cancelled);
  s.RunCallbacks();
  EXPECT_EQ(answers, 1);
  EXPECT_NE(second, 0u);
  s.RunCallbacks();
  EXPECT_EQ(answers, 11);
}

TEST(LocalStoreCalls, ScriptedDelaysFailuresAndMissingBoards) {
  kit::TempDir dir;
  TestStore s(dir.path());
  Started(&s);
  // With a delay of 2, two runs pass in silence and the third delivers. The variable starts at -1
  // so that no answer yet differs from the 0 of a board not found.
  s.delayFrames = 2;
  s.missingBoards = {"LEADERBOARD_9"};
  s.failingCalls = {"download"};
  int found = -1;
  s.FindLeaderboard("LEADERBOARD_9", [&](const host::LeaderboardFindResult& r, bool) { found = r.found; });
  s.RunCallbacks();
  s.RunCallbacks();
  EXPECT_EQ(found, -1);
  s.RunCallbacks();
  EXPECT_EQ(found, 0);
  // The delay has to be off again before FindBoard, which runs the callbacks only once.
  s.delayFrames = 0;
  bool io = false;
  s.DownloadLeaderboardEntries(FindBoard(s, "LEADERBOARD_1"), LeaderboardDataRequest::kGlobal, 1, 10,
                               [&](const host::LeaderboardScoresDownloaded&, bool f) { io = f; });
  s.RunCallbacks();
  // A scripted failure still answers, with the failure flag set, so a waiting caller is not left
  // hanging.
  EXPECT_TRUE(io);
}

TEST(LocalStoreLeaderboards, KeepBestUploadsAndTheirPersistence) {
  kit::TempDir dir;
  // The local player's name comes from this variable, and the row read back at the end must carry
  // it.
  kit::ScopedEnv user("USER", "skater");
  {
    LocalStore s(dir.path());
    Started(&s);
    const u64 board = FindBoard(s, "LEADERBOARD_2");
    ASSERT_NE(board, 0u);
    EXPECT_TRUE(Upload(s, board, 100).scoreChanged);
    const auto lower = Upload(s, board, 50);
    // A lower score is a successful upload that changes nothing, so success and scoreChanged have
    // to be read separately.
    EXPECT_TRUE(lower.success);
    EXPECT_FALSE(lower.scoreChanged);
    EXPECT_TRUE(Upload(s, board, 150).scoreChanged);
  }
  LocalStore s(dir.path());
  Started(&s);
  const u64 board = FindBoard(s, "LEADERBOARD_2");
  // Three uploads by one player leave a single row holding the best score, 150.
  const auto rows = Download(s, board, LeaderboardDataRequest::kGlobal, 1, 10);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].score, 150);
  EXPECT_EQ(rows[0].globalRank, 1);
  EXPECT_EQ(s.GetFriendPersonaName(rows[0].user), "skater");
}

TEST(LocalStoreLeaderboards, RangesOfTheThreeRequests) {
  kit::TempDir dir;
  TestStore s(dir.path());
  Started(&s);
  // Users 100 to 109 get scores from 1000 down to 100, so before the upload user 100 + i stands at
  // rank i + 1.
  for (int i = 0; i < 10; ++i) s.AddEntry("LEADERBOARD_1", 100 + i, "p" + std::to_string(i), 1000 - 100 * i);
  // User 103 has 700 points and rank 4. User 108 has 200 and moves from rank 9 to 10 once the
  // player's 450 is in.
  s.friends = {103, 108};
  const u64 board = FindBoard(s, "LEADERBOARD_1");
  Upload(s, board, 450);  // rank 7, between 500 and 400
  struct Case {
    LeaderboardDataRequest kind;
    s32 from, to;
    std::vector<s32> ranks;
  };
  // Global ranges are absolute ranks cut to the board's 1 to 11. Ranges around the user are
  // offsets from rank 7, so -2 to 1 gives 5 to 8. The friends request is given 0 and 0 yet returns
  // both friends and the player.
  const Case cases[] = {
      {LeaderboardDataRequest::kGlobal, 2, 4, {2, 3, 4}},
      {LeaderboardDataRequest::kGlobal, 9, 20, {9, 10, 11}},
      {LeaderboardDataRequest::kGlobal, -5, 1, {1}},
      {LeaderboardDataRequest::kGlobalAroundUser, -2, 1, {5, 6, 7, 8}},
      {LeaderboardDataRequest::kFriends, 0, 0, {4, 7, 10}},
  };
  for (const Case& c : cases) {
    std::vector<s32> ranks;
    for (const auto& e : Download(s, board, c.kind, c.from, c.to)) ranks.push_back(e.globalRank);
    EXPECT_EQ(ranks, c.ranks) << static_cast<int>(c.kind) << " " << c.from << ".." << c.to;
  }
  EXPECT_EQ(s.GetLeaderboardEntryCount(board), 11);
}

TEST(LocalStoreCloud, FilesAreWrittenListedReadAndDeleted) {
  kit::TempDir dir;
  LocalStore s(dir.path());
  Started(&s);
  const std::vector<unsigned char> data(700, 0x5A);
  ASSERT_TRUE(s.FileWrite("SAVE/3/ZUBTOK___SYS", data.data(), 700));
  ASSERT_TRUE(s.FileWrite("SAVE/10/ZUBTOK___SET", "abcd", 4));
  EXPECT_TRUE(s.FileExists("save/3/zubtok___sys"));  // names match whatever their case
  EXPECT_EQ(s.GetFileSize("SAVE/3/ZUBTOK___SYS"), 700);
  EXPECT_GT(s.GetFileTimestamp("SAVE/3/ZUBTOK___SYS"), 0);
  ASSERT_EQ(s.GetFileCount(), 2);
  std::string name;
  s32 size = 0;
  // The list is ordered by name as text, where "SAVE/10" comes before "SAVE/3", so index 1 is the
  // file that was written first.
  ASSERT_TRUE(s.GetFileNameAndSize(1, &name, &size));
  EXPECT_EQ(name, "SAVE/3/ZUBTOK___SYS");
  EXPECT_EQ(size, 700);
  EXPECT_FALSE(s.GetFileNameAndSize(2, &name, &size));
  // The buffer is larger than the file, so the result must be the 700 bytes read and not the size
  // asked for.
  std::vector<unsigned char> back(1000, 0);
  EXPECT_EQ(s.FileRead("SAVE/3/ZUBTOK___SYS", back.data(), 1000), 700);
  EXPECT_EQ(back[699], 0x5A);
  EXPECT_TRUE(s.FileDelete("SAVE/3/ZUBTOK___SYS"));
  EXPECT_FALSE(s.FileExists("SAVE/3/ZUBTOK___SYS"));
  EXPECT_FALSE(s.FileDelete("SAVE/3/ZUBTOK___SYS"));
  EXPECT_FALSE(host::FileExists(dir.Join("cloud/SAVE/10/ZUBTOK___SET.tmp")));
}

TEST(LocalStoreCloud, NamesThatWouldLeaveTheCloudFolderAreRefused) {
  kit::TempDir dir;
  LocalStore s(dir.path());
  Started(&s);
  // Refused are empty and absolute names, parent and single-dot steps, empty parts, backslashes, a
  // trailing slash, and the .tmp ending, which would clash with the temporary files of a save.
  for (const char* name :
       {"", "/abs", "../outside", "SAVE/../../x", "SAVE//x", "SAVE\\x", "SAVE/x.tmp", "a/./b", "tail/"}) {
    EXPECT_FALSE(s.FileWrite(name, "x", 1)) << name;
    EXPECT_FALSE(s.FileExists(name)) << name;
  }
  EXPECT_FALSE(host::FileExists(dir.Join("outside")));
  // The size passed is far beyond the one-letter text, so the limit must be checked before any
  // data is read.
  EXPECT_FALSE(s.FileWrite("big", "x", LocalStore::kMaxCloudFileSize + 1));
}

TEST(LocalStoreCloud, ScriptedCloudFailures) {
  kit::TempDir dir;
  TestStore s(dir.path());
  Started(&s);
  // Written before the failures are switched on, so that there is a file for the failed delete to
  // leave in place.
  ASSERT_TRUE(s.FileWrite("A", "x", 1));
  s.failingCloud = {"write", "delete", "read"};
  EXPECT_FALSE(s.FileWrite("A", "y", 1));
  EXPECT_FALSE(s.FileDelete("A"));
  char c = 0;
  // A failed read reports 0 bytes, as the result is a count and not an error code.
  EXPECT_EQ(s.FileRead("A", &c, 1), 0);
  EXPECT_TRUE(s.FileExists("A"));
}

TEST(LocalStoreOverlay, TheScriptedOverlayIsHeardInRunCallbacks) {
  kit::TempDir dir;
  TestStore s(dir.path());
  Started(&s);
  std::vector<bool> heard;
  s.SetOverlayListener([&](bool on) { heard.push_back(on); });
  s.SetOverlayActive(true);
  // Switching the overlay only queues the news; the listener hears it in the next run.
  EXPECT_TRUE(heard.empty());
  s.RunCallbacks();
  EXPECT_EQ(heard, std::vector<bool>{true});
}

}  // namespace
