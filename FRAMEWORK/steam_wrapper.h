// The edition's one gateway to the store client: start-up and shut-down, per-frame callbacks, achievements
// and their statistics, leaderboard uploads and downloads, the store overlay, the game language and paths
// in the user's data folder.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "HOST/store/store_client.h"

// One downloaded leaderboard row; a download writes only these fields.
struct LeaderboardRow {
  s64 globalRank;
  char personaName[32];  // UTF-8, cut to 31 bytes at a character boundary, terminated
  u64 userId;
  s64 score;
};
static_assert(sizeof(LeaderboardRow) == 56, "leaderboard row");
static_assert(offsetof(LeaderboardRow, personaName) == 8, "leaderboard row");
static_assert(offsetof(LeaderboardRow, userId) == 40, "leaderboard row");
static_assert(offsetof(LeaderboardRow, score) == 48, "leaderboard row");

// Status of a download's answer.
enum LeaderboardStatus : s32 {
  kLeaderboardRowsDelivered = 0,
  kLeaderboardDownloadFailed = 1,
  kLeaderboardNoAnswer = 2,
  kLeaderboardStoreNotStarted = 3,
};

// Download kinds.
enum LeaderboardKind : s32 { kLeaderboardFriends = 0, kLeaderboardAroundUser = 1, kLeaderboardGlobal = 2 };

// Receives a download's answer: (rows, status, leaderboard number, kind, row count, start, total).
using LeaderboardResultFunction = void (*)(const LeaderboardRow* rows, s32 status, s32 board, s32 kind, s32 count,
                                           s32 start, s32 total);

class SteamWrapper {
 public:
  static constexpr int kMaxRows = 100;
  // Score uploads waiting for their leaderboard or for the store's answer.
  static constexpr int kMaxUploads = 8;

  SteamWrapper();
  ~SteamWrapper();
  SteamWrapper(const SteamWrapper&) = delete;
  SteamWrapper& operator=(const SteamWrapper&) = delete;

  // Each frame: the store's callbacks, then a failed statistics store is tried again.
  void Update();

  // Achievements "ACHIEVEMENT_%d".
  bool GetAchievement(int n);
  bool UnlockAchievement(int n);

  // Leaderboards "LEADERBOARD_%d". An upload keeps the best score and is carried through even when other
  // requests follow; a download answers through the function (status 3 at once without a store) and is
  // cancelled by any later request.
  void UploadLeaderboardScore(int n, s32 score);
  s32 DownloadLeaderboard(int n, s32 kind, s32 start, u32 maximumRows, LeaderboardResultFunction function);
  // Drops the download in flight and its result function.
  void CancelRequests();

  // Language index of the string table: 0 English, 1 Spanish, 2 Japanese, 4 French, 5 German.
  int GetLanguage();
  // The user's data folder + "\" + name, in the wrapper's own buffer.
  const char* UserDataPath(const char* name);
  bool IsOverlayActive() const { return overlayActive != 0; }
  bool IsInitialized() const { return initialised != 0; }
  bool IsStatsPending() const { return statsPending != 0; }
  int PendingUploads() const;
  void OnGameOverlayActivated(bool active) { overlayActive = active ? 1 : 0; }

 private:
  struct Upload {
    u8 used;
    s32 board;
    s32 score;
    host::CallHandle findCall;
    host::CallHandle uploadCall;
  };

  void OnLeaderboardFound(const host::LeaderboardFindResult& found, bool ioFailure);
  void OnScoresDownloaded(const host::LeaderboardScoresDownloaded& downloaded, bool ioFailure);
  void OnUploadLeaderboardFound(int slot, const host::LeaderboardFindResult& found, bool ioFailure);
  void CancelUploads();

  u64 leaderboard = 0;
  host::CallHandle findCall = 0;
  host::CallHandle downloadCall = 0;
  Upload uploads[kMaxUploads] = {};
  s32 leaderboardNumber = 0;
  s32 kind = 0;
  s32 start = 0;
  u32 maximumRows = 0;
  LeaderboardResultFunction resultFunction = nullptr;
  LeaderboardRow rows[kMaxRows] = {};
  u8 initialised = 0;
  u8 overlayActive = 0;
  u8 statsPending = 0;
  char userDataPath[256];
};

SteamWrapper* GetSteamWrapper();
// Shuts the store client down (the application object's destructor, or process exit).
void DestroySteamWrapper();
