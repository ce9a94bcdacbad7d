// The store client the edition talks to: achievements and statistics, leaderboards with asynchronous call
// results, cloud files, the user's name and language, the store overlay. The real back end is a local
// store kept in the user-data folder (the overlay never opens); tests install a scripted one.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HOST/base/types.h"

namespace host {

// Identifies an asynchronous call; 0 names no call (the call could not be made).
using CallHandle = u64;

enum class LeaderboardUploadMethod { kKeepBest, kForceUpdate };
// Global: ranks from..to (1-based). Around the user: from..to relative to the user's rank (negative
// before). Friends: every entry of the user and the user's friends; the range is not used.
enum class LeaderboardDataRequest { kGlobal, kGlobalAroundUser, kFriends };

struct LeaderboardFindResult {
  u64 leaderboard = 0;
  bool found = false;
};

struct LeaderboardScoreUploaded {
  bool success = false;
  u64 leaderboard = 0;
  s32 score = 0;
  bool scoreChanged = false;
  s32 globalRankNew = 0;
  s32 globalRankPrevious = 0;
};

struct LeaderboardScoresDownloaded {
  u64 leaderboard = 0;
  u64 entries = 0;  // handle for GetDownloadedLeaderboardEntry
  s32 entryCount = 0;
};

struct LeaderboardEntry {
  u64 user = 0;
  s32 globalRank = 0;
  s32 score = 0;
};

class StoreClient {
 public:
  virtual ~StoreClient() = default;
  // Starts the client; false when it cannot run (no user-data folder, no rights).
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;
  // Delivers every answer that is due, on the calling (main) thread.
  virtual void RunCallbacks() = 0;

  // Statistics and achievements. Nothing works before RequestCurrentStats; SetAchievement and SetStat
  // change the values in memory, StoreStats keeps them.
  virtual bool RequestCurrentStats() = 0;
  virtual bool GetAchievement(const std::string& name, bool* achieved) = 0;
  virtual bool SetAchievement(const std::string& name) = 0;
  virtual bool GetStat(const std::string& name, s32* value) = 0;
  virtual bool SetStat(const std::string& name, s32 value) = 0;
  virtual bool StoreStats() = 0;

  // Leaderboards. Each call's answer reaches its function inside a later RunCallbacks, unless the call
  // was cancelled first; the bool argument is true on an I/O failure.
  virtual CallHandle FindLeaderboard(const std::string& name,
                                     std::function<void(const LeaderboardFindResult&, bool)> done) = 0;
  virtual CallHandle UploadLeaderboardScore(u64 leaderboard, LeaderboardUploadMethod method, s32 score,
                                            std::function<void(const LeaderboardScoreUploaded&, bool)> done) = 0;
  virtual CallHandle DownloadLeaderboardEntries(u64 leaderboard, LeaderboardDataRequest request, s32 from, s32 to,
                                                std::function<void(const LeaderboardScoresDownloaded&, bool)> done) = 0;
  virtual bool GetDownloadedLeaderboardEntry(u64 entries, s32 index, LeaderboardEntry* entry) = 0;
  virtual s32 GetLeaderboardEntryCount(u64 leaderboard) = 0;
  // Forgets a call in flight: its answer never arrives. Unknown or answered calls are ignored.
  virtual void CancelCall(CallHandle call) = 0;

  // The user and friends.
  virtual u64 GetUserId() = 0;
  virtual std::string GetFriendPersonaName(u64 user) = 0;

  // Cloud files, named with '/' between folders ("SAVE/3/ZUBTOK___SYS"). Calls complete before they return.
  virtual s32 GetFileCount() = 0;
  // Name and size of file index of the list GetFileCount just took; false past its end.
  virtual bool GetFileNameAndSize(s32 index, std::string* name, s32* size) = 0;
  virtual bool FileExists(const std::string& name) = 0;
  virtual s32 GetFileSize(const std::string& name) = 0;
  // Seconds since the epoch of the file's last write; 0 when it does not exist.
  virtual s64 GetFileTimestamp(const std::string& name) = 0;
  // Reads at most size bytes; the count read (0 on failure).
  virtual s32 FileRead(const std::string& name, void* data, s32 size) = 0;
  virtual bool FileWrite(const std::string& name, const void* data, s32 size) = 0;
  virtual bool FileDelete(const std::string& name) = 0;

  // The user's data folder of this game, without a trailing separator.
  virtual std::string GetUserDataFolder() = 0;
  // Comma-separated list of the languages the game is offered in.
  virtual std::string GetAvailableGameLanguages() = 0;
  virtual std::string GetCurrentGameLanguage() = 0;
  // Called from RunCallbacks when the store overlay opens or closes.
  virtual void SetOverlayListener(std::function<void(bool active)> listener) = 0;
};

// The client in use: the local store unless a test installed another.
StoreClient& Store();
// Installs a client (null restores the local store); returns the previous one.
StoreClient* SetStore(StoreClient* client);

// The user's login name (the persona name of the local store); "Player" when none can be found.
std::string LoginName();

// The local store, all in the user-data folder: store/stats.txt (achievements and statistics),
// store/leaderboards.txt (one line per entry), cloud/ (the cloud files). Every file is written under a
// temporary name and renamed. Answers to asynchronous calls arrive at the next RunCallbacks.
class LocalStore : public StoreClient {
 public:
  // folder: the user-data folder to use; empty: UserDataFolder() at Init.
  explicit LocalStore(std::string folder = "");
  bool Init() override;
  void Shutdown() override;
  void RunCallbacks() override;

  bool RequestCurrentStats() override;
  bool GetAchievement(const std::string& name, bool* achieved) override;
  bool SetAchievement(const std::string& name) override;
  bool GetStat(const std::string& name, s32* value) override;
  bool SetStat(const std::string& name, s32 value) override;
  bool StoreStats() override;

  CallHandle FindLeaderboard(const std::string& name,
                             std::function<void(const LeaderboardFindResult&, bool)> done) override;
  CallHandle UploadLeaderboardScore(u64 leaderboard, LeaderboardUploadMethod method, s32 score,
                                    std::function<void(const LeaderboardScoreUploaded&, bool)> done) override;
  CallHandle DownloadLeaderboardEntries(u64 leaderboard, LeaderboardDataRequest request, s32 from, s32 to,
                                        std::function<void(const LeaderboardScoresDownloaded&, bool)> done) override;
  bool GetDownloadedLeaderboardEntry(u64 entries, s32 index, LeaderboardEntry* entry) override;
  s32 GetLeaderboardEntryCount(u64 leaderboard) override;
  void CancelCall(CallHandle call) override;

  u64 GetUserId() override;
  std::string GetFriendPersonaName(u64 user) override;

  s32 GetFileCount() override;
  bool GetFileNameAndSize(s32 index, std::string* name, s32* size) override;
  bool FileExists(const std::string& name) override;
  s32 GetFileSize(const std::string& name) override;
  s64 GetFileTimestamp(const std::string& name) override;
  s32 FileRead(const std::string& name, void* data, s32 size) override;
  bool FileWrite(const std::string& name, const void* data, s32 size) override;
  bool FileDelete(const std::string& name) override;

  std::string GetUserDataFolder() override;
  std::string GetAvailableGameLanguages() override;
  std::string GetCurrentGameLanguage() override;
  void SetOverlayListener(std::function<void(bool active)> listener) override;

  bool IsRunning() const { return running_; }
  // The folder of the cloud files ("" before Init).
  std::string CloudFolder() const { return running_ ? folder_ + "/cloud" : std::string(); }

  static constexpr u64 kLocalUserId = 0x0110000100000001ull;
  // Larger cloud files are refused (written or read).
  static constexpr s32 kMaxCloudFileSize = 16 * 1024 * 1024;

 protected:
  struct Row {
    u64 user = 0;
    s32 score = 0;
    std::string name;
  };
  struct Board {
    std::string name;
    std::vector<Row> rows;  // best first
  };
  struct Pending {
    CallHandle handle = 0;
    u64 dueFrame = 0;
    std::function<void()> deliver;
  };

  // Queues an answer for the RunCallbacks delayFrames after the next one; returns its handle.
  CallHandle Queue(std::function<void()> deliver, u64 delayFrames);
  // Scripting points of the test back end.
  virtual u64 AnswerDelay() { return 0; }
  virtual bool FailCall(const char* /*kind*/) { return false; }
  virtual bool BoardMissing(const std::string& /*name*/) { return false; }
  virtual bool IsFriend(u64 user) { return user == kLocalUserId; }
  virtual bool FailCloud(const char* /*operation*/) { return false; }

  bool LoadStats();
  bool SaveLeaderboards();
  void LoadLeaderboards();
  Board* BoardOf(u64 handle);
  std::string CloudPath(const std::string& name) const;

  bool running_ = false;
  bool statsLoaded_ = false;
  std::string folder_;
  std::function<void(bool)> overlayListener_;
  std::map<std::string, bool> achievements_;
  std::map<std::string, s32> stats_;
  std::vector<Board> boards_;
  std::map<u64, std::vector<LeaderboardEntry>> downloads_;
  u64 nextDownload_ = 1;
  std::vector<Pending> pending_;
  CallHandle nextCall_ = 1;
  u64 frame_ = 0;
  std::vector<std::pair<std::string, s32>> fileList_;
};

// The scripted back end of the tests: a local store in a folder of the test's choosing whose answers,
// failures and delays the test sets.
class TestStore : public LocalStore {
 public:
  explicit TestStore(std::string folder) : LocalStore(std::move(folder)) {}
  bool Init() override;
  bool StoreStats() override;

  // Makes Init fail (the client is not running).
  bool failInit = false;
  // The next this many StoreStats calls fail.
  int failStoreStats = 0;
  // Answers arrive this many RunCallbacks later than the local store's.
  u64 delayFrames = 0;
  // No asynchronous answer arrives at all.
  bool neverAnswer = false;
  // Call kinds ("find", "upload", "download") answered with an I/O failure.
  std::set<std::string> failingCalls;
  // Leaderboard names the store does not know.
  std::set<std::string> missingBoards;
  // Cloud operations ("write", "delete", "read") that fail.
  std::set<std::string> failingCloud;
  // Friends of the user (the user always counts).
  std::set<u64> friends;

  int storeStatsCalls = 0;
  int findCalls = 0;
  int uploadCalls = 0;
  int downloadCalls = 0;
  int cancelledCalls = 0;

  // Puts an entry of another user into a leaderboard (kept in memory, best first).
  void AddEntry(const std::string& board, u64 user, const std::string& persona, s32 score);
  // The user's score in a leaderboard; false when the user has none.
  bool UserScore(const std::string& board, s32* score) const;
  // Sets a cloud file's time stamp (seconds since the epoch).
  bool SetFileTimestamp(const std::string& name, s64 seconds);
  // The store overlay opens or closes; the listener hears it at the next RunCallbacks.
  void SetOverlayActive(bool active);
  // Calls queued and not yet answered (cancelled ones excluded).
  int PendingCalls() const { return static_cast<int>(pending_.size()); }

  void CancelCall(CallHandle call) override;
  CallHandle FindLeaderboard(const std::string& name,
                             std::function<void(const LeaderboardFindResult&, bool)> done) override;
  CallHandle UploadLeaderboardScore(u64 leaderboard, LeaderboardUploadMethod method, s32 score,
                                    std::function<void(const LeaderboardScoreUploaded&, bool)> done) override;
  CallHandle DownloadLeaderboardEntries(u64 leaderboard, LeaderboardDataRequest request, s32 from, s32 to,
                                        std::function<void(const LeaderboardScoresDownloaded&, bool)> done) override;

 protected:
  u64 AnswerDelay() override { return neverAnswer ? ~0ull / 2 : delayFrames; }
  bool FailCall(const char* kind) override { return failingCalls.count(kind) != 0; }
  bool BoardMissing(const std::string& name) override { return missingBoards.count(name) != 0; }
  bool IsFriend(u64 user) override { return user == kLocalUserId || friends.count(user) != 0; }
  bool FailCloud(const char* operation) override { return failingCloud.count(operation) != 0; }
};

}  // namespace host
