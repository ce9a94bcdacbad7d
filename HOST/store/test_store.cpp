/*
 * Adds scripted failures, call counters and hand-fed leaderboard data to the local store, so a
 * test can steer it and see what was asked of it. Overrides count or fail first and otherwise hand
 * the call on to LocalStore. Leaderboard rows go straight into boards_, where UserScore looks them
 * up.
 */
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>

#include "HOST/files/files.h"
#include "HOST/store/store_client.h"

namespace host {

bool TestStore::Init() {
  if (failInit) {
    // Cleared so that a failed Init after a good one does not leave the flag set.
    running_ = false;
    return false;
  }
  return LocalStore::Init();
}

bool TestStore::StoreStats() {
  // Refused calls are counted too. With failStoreStats at 2, two calls return false and the third
  // reaches LocalStore.
  ++storeStatsCalls;
  if (failStoreStats > 0) {
    --failStoreStats;
    return false;
  }
  return LocalStore::StoreStats();
}

void TestStore::CancelCall(CallHandle call) {
  // A change in the size of pending_ shows that the call was really removed; otherwise nothing is
  // counted.
  const size_t before = pending_.size();
  LocalStore::CancelCall(call);
  if (pending_.size() != before) ++cancelledCalls;
}

CallHandle TestStore::FindLeaderboard(const std::string& name,
                                      std::function<void(const LeaderboardFindResult&, bool)> done) {
  ++findCalls;
  return LocalStore::FindLeaderboard(name, std::move(done));
}

CallHandle TestStore::UploadLeaderboardScore(u64 leaderboard, LeaderboardUploadMethod method, s32 score,
                                             std::function<void(const LeaderboardScoreUploaded&, bool)> done) {
  ++uploadCalls;
  return LocalStore::UploadLeaderboardScore(leaderboard, method, score, std::move(done));
}

CallHandle TestStore::DownloadLeaderboardEntries(u64 leaderboard, LeaderboardDataRequest request, s32 from, s32 to,
                                                 std::function<void(const LeaderboardScoresDownloaded&, bool)> done) {
  ++downloadCalls;
  return LocalStore::DownloadLeaderboardEntries(leaderboard, request, from, to, std::move(done));
}

void TestStore::AddEntry(const std::string& board, u64 user, const std::string& persona, s32 score) {
  auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.name == board; });
  if (it == boards_.end()) {
    boards_.push_back(Board{board, {}});
    it = boards_.end() - 1;
  }
  it->rows.push_back(Row{user, score, persona});
  // Highest score first, with ties in the order added: 50, 80, 50 becomes 80 and then the two 50s
  // as they came.
  std::stable_sort(it->rows.begin(), it->rows.end(), [](const Row& a, const Row& c) { return a.score > c.score; });
}

bool TestStore::UserScore(const std::string& board, s32* score) const {
  for (const Board& b : boards_) {
    if (b.name != board) continue;
    for (const Row& r : b.rows) {
      if (r.user == kLocalUserId) {
        if (score) *score = r.score;
        return true;
      }
    }
  }
  return false;
}

bool TestStore::SetFileTimestamp(const std::string& name, s64 seconds) {
  struct utimbuf times;
  times.actime = static_cast<time_t>(seconds);
  times.modtime = static_cast<time_t>(seconds);
  return ::utime(ResolvePath(CloudPath(name)).c_str(), &times) == 0;
}

void TestStore::SetOverlayActive(bool active) {
  // The listener is read when the queued function runs, so one set after this call still hears of
  // it.
  Queue(
      [this, active] {
        if (overlayListener_) overlayListener_(active);
      },
      0);
}

}  // namespace host
