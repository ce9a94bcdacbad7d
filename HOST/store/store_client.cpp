#include "HOST/store/store_client.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "HOST/files/files.h"
#include "HOST/locale/locale.h"

namespace host {
namespace {

std::atomic<StoreClient*> g_store{nullptr};

// Store files are small; anything larger is not ours and is not read.
constexpr size_t kMaxStoreFile = 1 << 20;
constexpr size_t kMaxBoards = 256;
constexpr size_t kMaxRowsPerBoard = 10000;
constexpr size_t kMaxPersona = 63;
// Entry lists of old downloads are dropped once this many are kept.
constexpr size_t kKeptDownloads = 16;

bool ValidStatName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

bool ValidBoardName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Cloud names are relative paths with '/' separators: no empty, "." or ".." part, no backslash, no
// control character, and not a temporary name of our own atomic writes.
bool ValidCloudName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') return false;
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
  }
  return true;
}

std::string CleanPersona(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    if (out.size() == kMaxPersona) break;
    out.push_back(c);
  }
  return out;
}

std::vector<std::string> SplitLines(const std::vector<unsigned char>& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur.push_back(static_cast<char>(c));
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::vector<std::string> SplitBy(const std::string& line, char sep, size_t maxParts) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() + 1 < maxParts) {
    const size_t end = line.find(sep, start);
    if (end == std::string::npos) break;
    parts.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  parts.push_back(line.substr(start));
  return parts;
}

bool ParseS32(const std::string& text, s32* out) {
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<s32>(v);
  return true;
}

bool ParseU64(const std::string& text, u64* out) {
  if (text.empty() || text.size() > 20 || text[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

bool ReadSmallFile(const std::string& path, std::vector<unsigned char>* out) {
  struct stat st;
  if (::stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<unsigned long long>(st.st_size) > kMaxStoreFile) return false;
  return ReadWholeFile(path, out);
}

void ListCloud(const std::string& root, const std::string& prefix, int depth,
               std::vector<std::pair<std::string, s32>>* out) {
  if (depth > 8) return;
  for (const std::string& entry : ListFolder(root + (prefix.empty() ? "" : "/" + prefix))) {
    const std::string name = prefix.empty() ? entry : prefix + "/" + entry;
    const std::string path = root + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ListCloud(root, name, depth + 1, out);
    } else if (S_ISREG(st.st_mode) && ValidCloudName(name)) {
      const s32 size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<s32>(st.st_size);
      out->emplace_back(name, size);
    }
  }
}

}  // namespace

StoreClient& Store() {
  static LocalStore local;
  StoreClient* s = g_store.load();
  return s ? *s : local;
}

StoreClient* SetStore(StoreClient* client) { return g_store.exchange(client); }

std::string LoginName() {
  for (const char* var : {"USER", "LOGNAME"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      const std::string name = CleanPersona(v);
      if (!name.empty()) return name;
    }
  }
  struct passwd pw;
  struct passwd* found = nullptr;
  char buffer[1024];
  if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name) {
    const std::string name = CleanPersona(found->pw_name);
    if (!name.empty()) return name;
  }
  return "Player";
}

LocalStore::LocalStore(std::string folder) : folder_(std::move(folder)) {}

bool LocalStore::Init() {
  if (folder_.empty()) folder_ = UserDataFolder();
  running_ = !folder_.empty() && MakeFolder(folder_) && MakeFolder(folder_ + "/store") &&
             MakeFolder(folder_ + "/cloud") && ::access(ResolvePath(folder_ + "/store").c_str(), W_OK) == 0 &&
             ::access(ResolvePath(folder_ + "/cloud").c_str(), W_OK) == 0;
  statsLoaded_ = false;
  achievements_.clear();
  stats_.clear();
  boards_.clear();
  downloads_.clear();
  pending_.clear();
  if (running_) LoadLeaderboards();
  return running_;
}

void LocalStore::Shutdown() {
  running_ = false;
  statsLoaded_ = false;
  pending_.clear();
  downloads_.clear();
}

CallHandle LocalStore::Queue(std::function<void()> deliver, u64 delayFrames) {
  Pending p;
  p.handle = nextCall_++;
  const u64 extra = std::min<u64>(delayFrames, ~0ull / 4);
  p.dueFrame = frame_ + 1 + extra;
  p.deliver = std::move(deliver);
  pending_.push_back(std::move(p));
  return pending_.back().handle;
}

void LocalStore::RunCallbacks() {
  ++frame_;
  // Calls made by an answer wait for the next run, as the client's own queue does.
  const CallHandle limit = nextCall_;
  for (;;) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.handle < limit && p.dueFrame <= frame_; });
    if (it == pending_.end()) break;
    std::function<void()> deliver = std::move(it->deliver);
    pending_.erase(it);
    deliver();
  }
}

void LocalStore::CancelCall(CallHandle call) {
  if (call == 0) return;
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.handle == call; }),
                 pending_.end());
}

// Statistics and achievements.

bool LocalStore::LoadStats() {
  achievements_.clear();
  stats_.clear();
  std::vector<unsigned char> bytes;
  if (!ReadSmallFile(folder_ + "/store/stats.txt", &bytes)) return true;  // nothing stored yet
  for (const std::string& line : SplitLines(bytes)) {
    const std::vector<std::string> parts = SplitBy(line, ' ', 3);
    if (parts.size() != 3 || !ValidStatName(parts[1])) continue;
    s32 value = 0;
    if (!ParseS32(parts[2], &value)) continue;
    if (parts[0] == "achievement") achievements_[parts[1]] = value != 0;
    if (parts[0] == "stat") stats_[parts[1]] = value;
  }
  return true;
}

bool LocalStore::RequestCurrentStats() {
  if (!running_) return false;
  statsLoaded_ = LoadStats();
  return statsLoaded_;
}

bool LocalStore::GetAchievement(const std::string& name, bool* achieved) {
  if (!running_ || !statsLoaded_ || !ValidStatName(name)) return false;
  auto it = achievements_.find(name);
  if (achieved) *achieved = it != achievements_.end() && it->second;
  return true;
}

bool LocalStore::SetAchievement(const std::string& name) {
  if (!running_ || !statsLoaded_ || !ValidStatName(name)) return false;
  achievements_[name] = true;
  return true;
}

bool LocalStore::GetStat(const std::string& name, s32* value) {
  if (!running_ || !statsLoaded_ || !ValidStatName(name)) return false;
  auto it = stats_.find(name);
  if (value) *value = it == stats_.end() ? 0 : it->second;
  return true;
}

bool LocalStore::SetStat(const std::string& name, s32 value) {
  if (!running_ || !statsLoaded_ || !ValidStatName(name)) return false;
  stats_[name] = value;
  return true;
}

bool LocalStore::StoreStats() {
  if (!running_ || !statsLoaded_) return false;
  std::string text;
  for (const auto& [name, on] : achievements_) text += "achievement " + name + (on ? " 1\n" : " 0\n");
  for (const auto& [name, value] : stats_) text += "stat " + name + " " + std::to_string(value) + "\n";
  return WriteFileAtomic(folder_ + "/store/stats.txt", text.data(), text.size());
}

// Leaderboards.

void LocalStore::LoadLeaderboards() {
  boards_.clear();
  std::vector<unsigned char> bytes;
  if (!ReadSmallFile(folder_ + "/store/leaderboards.txt", &bytes)) return;
  for (const std::string& line : SplitLines(bytes)) {
    const std::vector<std::string> parts = SplitBy(line, '\t', 4);
    Row row;
    if (parts.size() != 4 || !ValidBoardName(parts[0]) || !ParseU64(parts[1], &row.user) ||
        !ParseS32(parts[2], &row.score))
      continue;
    row.name = CleanPersona(parts[3]);
    auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.name == parts[0]; });
    if (it == boards_.end()) {
      if (boards_.size() == kMaxBoards) continue;
      boards_.push_back(Board{parts[0], {}});
      it = boards_.end() - 1;
    }
    const bool known = std::any_of(it->rows.begin(), it->rows.end(), [&](const Row& r) { return r.user == row.user; });
    if (!known && it->rows.size() < kMaxRowsPerBoard) it->rows.push_back(row);
  }
  for (Board& b : boards_) {
    std::stable_sort(b.rows.begin(), b.rows.end(), [](const Row& a, const Row& c) { return a.score > c.score; });
  }
}

bool LocalStore::SaveLeaderboards() {
  std::string text;
  for (const Board& b : boards_) {
    for (const Row& r : b.rows) {
      text += b.name + "\t" + std::to_string(r.user) + "\t" + std::to_string(r.score) + "\t" + r.name + "\n";
    }
  }
  return WriteFileAtomic(folder_ + "/store/leaderboards.txt", text.data(), text.size());
}

LocalStore::Board* LocalStore::BoardOf(u64 handle) {
  if (handle == 0 || handle > boards_.size()) return nullptr;
  return &boards_[handle - 1];
}

CallHandle LocalStore::FindLeaderboard(const std::string& name,
                                       std::function<void(const LeaderboardFindResult&, bool)> done) {
  if (!running_) return 0;
  LeaderboardFindResult result;
  if (ValidBoardName(name) && !BoardMissing(name)) {
    auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.name == name; });
    if (it == boards_.end() && boards_.size() < kMaxBoards) {
      boards_.push_back(Board{name, {}});
      it = boards_.end() - 1;
    }
    if (it != boards_.end()) {
      result.found = true;
      result.leaderboard = static_cast<u64>(it - boards_.begin()) + 1;
    }
  }
  const bool io = FailCall("find");
  if (io) result = LeaderboardFindResult();
  return Queue(
      [done = std::move(done), result, io] {
        if (done) done(result, io);
      },
      AnswerDelay());
}

CallHandle LocalStore::UploadLeaderboardScore(u64 leaderboard, LeaderboardUploadMethod method, s32 score,
                                              std::function<void(const LeaderboardScoreUploaded&, bool)> done) {
  if (!running_) return 0;
  LeaderboardScoreUploaded result;
  result.leaderboard = leaderboard;
  result.score = score;
  const bool io = FailCall("upload");
  Board* board = BoardOf(leaderboard);
  if (board && !io) {
    auto rankOf = [&]() -> s32 {
      for (size_t i = 0; i < board->rows.size(); ++i) {
        if (board->rows[i].user == kLocalUserId) return static_cast<s32>(i + 1);
      }
      return 0;
    };
    result.globalRankPrevious = rankOf();
    auto it = std::find_if(board->rows.begin(), board->rows.end(), [](const Row& r) { return r.user == kLocalUserId; });
    if (it == board->rows.end()) {
      if (board->rows.size() < kMaxRowsPerBoard) {
        board->rows.push_back(Row{kLocalUserId, score, LoginName()});
        result.scoreChanged = true;
      }
    } else if (method == LeaderboardUploadMethod::kForceUpdate || score > it->score) {
      result.scoreChanged = it->score != score;
      it->score = score;
      it->name = LoginName();
    }
    std::stable_sort(board->rows.begin(), board->rows.end(),
                     [](const Row& a, const Row& c) { return a.score > c.score; });
    result.globalRankNew = rankOf();
    result.success = !result.scoreChanged || SaveLeaderboards();
  }
  return Queue(
      [done = std::move(done), result, io] {
        if (done) done(result, io);
      },
      AnswerDelay());
}

CallHandle LocalStore::DownloadLeaderboardEntries(u64 leaderboard, LeaderboardDataRequest request, s32 from, s32 to,
                                                  std::function<void(const LeaderboardScoresDownloaded&, bool)> done) {
  if (!running_) return 0;
  LeaderboardScoresDownloaded result;
  result.leaderboard = leaderboard;
  const bool io = FailCall("download");
  Board* board = BoardOf(leaderboard);
  if (board && !io) {
    std::vector<LeaderboardEntry> entries;
    const s64 count = static_cast<s64>(board->rows.size());
    s64 first = 1, last = 0;  // ranks, inclusive
    if (request == LeaderboardDataRequest::kGlobal) {
      first = from;
      last = to;
    } else if (request == LeaderboardDataRequest::kGlobalAroundUser) {
      s64 rank = 0;
      for (s64 i = 0; i < count; ++i) {
        if (board->rows[i].user == kLocalUserId) rank = i + 1;
      }
      if (rank != 0) {
        first = rank + from;
        last = rank + to;
      }
    }
    for (s64 i = 0; i < count; ++i) {
      const Row& r = board->rows[i];
      const s64 rank = i + 1;
      const bool wanted =
          request == LeaderboardDataRequest::kFriends ? IsFriend(r.user) : rank >= first && rank <= last;
      if (wanted) entries.push_back(LeaderboardEntry{r.user, static_cast<s32>(rank), r.score});
    }
    result.entries = nextDownload_++;
    result.entryCount = static_cast<s32>(entries.size());
    downloads_[result.entries] = std::move(entries);
    while (downloads_.size() > kKeptDownloads) downloads_.erase(downloads_.begin());
  }
  return Queue(
      [done = std::move(done), result, io] {
        if (done) done(result, io);
      },
      AnswerDelay());
}

bool LocalStore::GetDownloadedLeaderboardEntry(u64 entries, s32 index, LeaderboardEntry* entry) {
  auto it = downloads_.find(entries);
  if (it == downloads_.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return false;
  if (entry) *entry = it->second[index];
  return true;
}

s32 LocalStore::GetLeaderboardEntryCount(u64 leaderboard) {
  const Board* board = running_ ? BoardOf(leaderboard) : nullptr;
  return board ? static_cast<s32>(board->rows.size()) : 0;
}

u64 LocalStore::GetUserId() { return kLocalUserId; }

std::string LocalStore::GetFriendPersonaName(u64 user) {
  if (user == kLocalUserId) return LoginName();
  for (const Board& b : boards_) {
    for (const Row& r : b.rows) {
      if (r.user == user) return r.name;
    }
  }
  return "";
}

// Cloud files.

std::string LocalStore::CloudPath(const std::string& name) const { return folder_ + "/cloud/" + name; }

s32 LocalStore::GetFileCount() {
  fileList_.clear();
  if (!running_) return 0;
  ListCloud(ResolvePath(folder_ + "/cloud"), "", 0, &fileList_);
  return static_cast<s32>(fileList_.size());
}

bool LocalStore::GetFileNameAndSize(s32 index, std::string* name, s32* size) {
  if (index < 0 || static_cast<size_t>(index) >= fileList_.size()) return false;
  if (name) *name = fileList_[index].first;
  if (size) *size = fileList_[index].second;
  return true;
}

bool LocalStore::FileExists(const std::string& name) {
  if (!running_ || !ValidCloudName(name)) return false;
  struct stat st;
  return ::stat(ResolvePath(CloudPath(name)).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

s32 LocalStore::GetFileSize(const std::string& name) {
  if (!running_ || !ValidCloudName(name)) return 0;
  struct stat st;
  if (::stat(ResolvePath(CloudPath(name)).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return st.st_size > INT32_MAX ? INT32_MAX : static_cast<s32>(st.st_size);
}

s64 LocalStore::GetFileTimestamp(const std::string& name) {
  if (!running_ || !ValidCloudName(name)) return 0;
  struct stat st;
  if (::stat(ResolvePath(CloudPath(name)).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<s64>(st.st_mtime);
}

s32 LocalStore::FileRead(const std::string& name, void* data, s32 size) {
  if (!running_ || !ValidCloudName(name) || !data || size <= 0 || FailCloud("read")) return 0;
  FILE* f = OpenFile(CloudPath(name), "rb");
  if (!f) return 0;
  const size_t want = static_cast<size_t>(std::min(size, kMaxCloudFileSize));
  const size_t got = std::fread(data, 1, want, f);
  std::fclose(f);
  return static_cast<s32>(got);
}

bool LocalStore::FileWrite(const std::string& name, const void* data, s32 size) {
  if (!running_ || !ValidCloudName(name) || size < 0 || size > kMaxCloudFileSize || (size > 0 && !data)) return false;
  if (FailCloud("write")) return false;
  const std::string path = CloudPath(name);
  const size_t slash = path.rfind('/');
  if (!MakeFolders(path.substr(0, slash))) return false;
  return WriteFileAtomic(path, data, static_cast<size_t>(size));
}

bool LocalStore::FileDelete(const std::string& name) {
  if (!running_ || !ValidCloudName(name) || FailCloud("delete")) return false;
  return RemoveFile(CloudPath(name));
}

// The user's folder and language, the overlay.

std::string LocalStore::GetUserDataFolder() {
  if (folder_.empty()) folder_ = UserDataFolder();
  return folder_;
}

std::string LocalStore::GetAvailableGameLanguages() { return "english,spanish,french,german,japanese"; }

std::string LocalStore::GetCurrentGameLanguage() { return UserLanguageName(); }

void LocalStore::SetOverlayListener(std::function<void(bool)> listener) { overlayListener_ = std::move(listener); }

}  // namespace host
