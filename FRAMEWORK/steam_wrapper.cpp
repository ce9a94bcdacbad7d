/*
 * Runs every request to the store client through a single object made on first use. A leaderboard
 * request takes two asynchronous steps: the board's name is looked up first, and the callback that
 * receives the board then starts the upload or the download. Downloads share one set of request
 * fields, so one can be in flight at a time, while each upload owns a slot. Callbacks hold a
 * pointer to the object, so the destructor withdraws them before it goes.
 */
#include "FRAMEWORK/steam_wrapper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HOST/base/report.h"
#include "HOST/locale/locale.h"

namespace {

// Destroyed by the application object's destructor or at process exit, whichever comes first.
SteamWrapper* g_wrapper = nullptr;

// The longest result is 12 characters of prefix, 11 for the smallest int and the terminator, 24
// bytes of the 32.
std::string AchievementName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "ACHIEVEMENT_%d", n);
  return name;
}

std::string LeaderboardName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "LEADERBOARD_%d", n);
  return name;
}

s32 ClampToS32(s64 v) { return static_cast<s32>(std::clamp<s64>(v, INT32_MIN, INT32_MAX)); }

// Copies UTF-8 text into a field, cut before a character that would not fit whole.
void CopyPersona(char* out, size_t cap, const std::string& name) {
  size_t n = std::min(name.size(), cap - 1);
  // name[n] is the first byte left out; while it is a continuation byte (10xxxxxx), the cut lies
  // inside a character and moves back. With cap 32 and a three-byte character at bytes 30 to 32, n
  // goes from 31 to 30 and the character is dropped whole.
  if (n < name.size()) {
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

}  // namespace

SteamWrapper* GetSteamWrapper() {
  if (!g_wrapper) {
    g_wrapper = new SteamWrapper();
    // A static initialiser runs once, so the exit handler is registered a single time even if the
    // wrapper is destroyed and made again.
    static const bool registered = (std::atexit(DestroySteamWrapper), true);
    (void)registered;
  }
  return g_wrapper;
}

void DestroySteamWrapper() {
  SteamWrapper* w = g_wrapper;
  // Cleared before the delete, so a second call at process exit finds null and deletes nothing.
  g_wrapper = nullptr;
  delete w;
}

SteamWrapper::SteamWrapper() {
  userDataPath[0] = '\0';
  host::StoreClient& store = host::Store();
  store.SetOverlayListener([this](bool active) { OnGameOverlayActivated(active); });
  overlayActive = 0;
  statsPending = 0;
  initialised = store.Init() ? 1 : 0;
  if (initialised) store.RequestCurrentStats();
}

SteamWrapper::~SteamWrapper() {
  host::StoreClient& store = host::Store();
  store.Shutdown();
  store.SetOverlayListener(nullptr);
  store.CancelCall(findCall);
  store.CancelCall(downloadCall);
  findCall = downloadCall = 0;
  resultFunction = nullptr;
  CancelUploads();
}

void SteamWrapper::Update() {
  host::StoreClient& store = host::Store();
  store.RunCallbacks();
  if (statsPending) statsPending = store.StoreStats() ? 0 : 1;
}

bool SteamWrapper::GetAchievement(int n) {
  if (!initialised) return false;
  bool achieved = false;
  // A failed query reads as not achieved.
  return host::Store().GetAchievement(AchievementName(n), &achieved) && achieved;
}

bool SteamWrapper::UnlockAchievement(int n) {
  if (!initialised) return false;
  host::StoreClient& store = host::Store();
  const bool set = store.SetAchievement(AchievementName(n));
  // The result reports the unlock alone; a store that fails here is left to Update through
  // statsPending.
  statsPending = store.StoreStats() ? 0 : 1;
  return set;
}

void SteamWrapper::UploadLeaderboardScore(int n, s32 score) {
  if (!initialised) return;
  CancelRequests();
  int slot = 0;
  while (slot < kMaxUploads && uploads[slot].used) ++slot;
  // With all eight slots taken the new score is dropped, though the download has already been
  // cancelled.
  if (!ZT_CHECK_TEXT(slot < kMaxUploads, "a free upload slot")) return;
  Upload& u = uploads[slot];
  u = Upload{1, n, score, 0, 0};
  u.findCall = host::Store().FindLeaderboard(
      LeaderboardName(n),
      [this, slot](const host::LeaderboardFindResult& found, bool io) { OnUploadLeaderboardFound(slot, found, io); });
  // A zero handle counts as a call that did not start, so the slot is freed here.
  if (u.findCall == 0) u = Upload{};
}

void SteamWrapper::OnUploadLeaderboardFound(int slot, const host::LeaderboardFindResult& found, bool ioFailure) {
  Upload& u = uploads[slot];
  u.findCall = 0;
  // Nothing to send to: the score is dropped.
  if (ioFailure || !found.found) {
    u = Upload{};
    return;
  }
  leaderboard = found.leaderboard;
  // The slot is freed whatever the answer says; a failed upload is not repeated.
  u.uploadCall = host::Store().UploadLeaderboardScore(
      found.leaderboard, host::LeaderboardUploadMethod::kKeepBest, u.score,
      [this, slot](const host::LeaderboardScoreUploaded&, bool) { uploads[slot] = Upload{}; });
  if (u.uploadCall == 0) u = Upload{};
}

int SteamWrapper::PendingUploads() const {
  int n = 0;
  for (const Upload& u : uploads) n += u.used;
  return n;
}

void SteamWrapper::CancelUploads() {
  host::StoreClient& store = host::Store();
  for (Upload& u : uploads) {
    store.CancelCall(u.findCall);
    store.CancelCall(u.uploadCall);
    u = Upload{};
  }
}

s32 SteamWrapper::DownloadLeaderboard(int n, s32 downloadKind, s32 first, u32 maximum,
                                      LeaderboardResultFunction function) {
  if (!initialised) {
    if (function) function(nullptr, kLeaderboardStoreNotStarted, n, downloadKind, 0, first, 0);
    return kLeaderboardStoreNotStarted;
  }
  // Must come before the fields below are overwritten: a pending callback would otherwise answer
  // the old request with the new request's values.
  CancelRequests();
  ZT_CHECK(downloadKind >= kLeaderboardFriends && downloadKind <= kLeaderboardGlobal);
  leaderboardNumber = n;
  kind = downloadKind;
  start = first;
  maximumRows = maximum;
  resultFunction = function;
  findCall = host::Store().FindLeaderboard(
      LeaderboardName(n), [this](const host::LeaderboardFindResult& found, bool io) { OnLeaderboardFound(found, io); });
  // Here the value means just that the request was issued; the rows come later through the
  // function.
  return kLeaderboardRowsDelivered;
}

void SteamWrapper::CancelRequests() {
  if (!initialised) return;
  host::StoreClient& store = host::Store();
  store.CancelCall(findCall);
  store.CancelCall(downloadCall);
  findCall = downloadCall = 0;
  resultFunction = nullptr;
}

void SteamWrapper::OnLeaderboardFound(const host::LeaderboardFindResult& found, bool ioFailure) {
  findCall = 0;
  // A waiting download then runs into its timeout.
  if (ioFailure || !found.found) return;
  leaderboard = found.leaderboard;
  // Widened to 64 bits so the sums cannot overflow. A start of 2147483647 with 100 rows gives an
  // end of 2147483747, which ClampToS32 brings back to 2147483647.
  const s64 s = start, m = maximumRows;
  host::LeaderboardDataRequest request = host::LeaderboardDataRequest::kGlobal;
  // Global ranks count from 1 and start from 0: start 20 with 10 rows asks for ranks 21 to 30.
  s64 from = s + 1, to = s + m;
  if (kind == kLeaderboardFriends) {
    request = host::LeaderboardDataRequest::kFriends;
    from = s;
    to = s + m - 1;
  } else if (kind == kLeaderboardAroundUser) {
    request = host::LeaderboardDataRequest::kGlobalAroundUser;
    // Offsets relative to the user's own entry. For 10 rows, -2 to 10 spans up to 13 entries, and
    // OnScoresDownloaded keeps the first 10.
    from = -2;
    to = m;
  }
  downloadCall = host::Store().DownloadLeaderboardEntries(
      found.leaderboard, request, ClampToS32(from), ClampToS32(to),
      [this](const host::LeaderboardScoresDownloaded& d, bool io) { OnScoresDownloaded(d, io); });
}

void SteamWrapper::OnScoresDownloaded(const host::LeaderboardScoresDownloaded& downloaded, bool ioFailure) {
  downloadCall = 0;
  if (!resultFunction) return;
  if (ioFailure) {
    resultFunction(nullptr, kLeaderboardDownloadFailed, leaderboardNumber, kind, 0, start, 0);
    return;
  }
  host::StoreClient& store = host::Store();
  const s64 n = std::max<s32>(downloaded.entryCount, 0);
  // Only the friends answer is indexed from start. With 25 entries, start 20 and 10 rows wanted,
  // five rows are read, from entry 20.
  const s64 first = kind == kLeaderboardFriends ? std::max<s32>(start, 0) : 0;
  s64 count = std::min<s64>(kind == kLeaderboardFriends ? n - first : n, maximumRows);
  // Keeps the count within the rows array, and turns the negative count of a friends start past
  // the end into 0.
  count = std::clamp<s64>(count, 0, kMaxRows);
  for (s64 i = 0; i < count; ++i) {
    host::LeaderboardEntry entry;
    if (!store.GetDownloadedLeaderboardEntry(downloaded.entries, static_cast<s32>(first + i), &entry)) {
      // An unreadable entry ends the list; the rows before it are still delivered.
      count = i;
      break;
    }
    LeaderboardRow& row = rows[i];
    row.globalRank = entry.globalRank;
    row.score = entry.score;
    row.userId = entry.user;
    CopyPersona(row.personaName, sizeof row.personaName, store.GetFriendPersonaName(entry.user));
  }
  // For friends the total is the number of entries downloaded, before start and the row limit are
  // applied.
  s64 total = n;
  if (kind == kLeaderboardGlobal) {
    total = store.GetLeaderboardEntryCount(downloaded.leaderboard);
  } else if (kind == kLeaderboardAroundUser) {
    total = n == 0 ? 0 : std::min<s64>(store.GetLeaderboardEntryCount(downloaded.leaderboard), maximumRows);
  }
  // The rows are the wrapper's own array, overwritten by later downloads; entries from count
  // onwards may still hold an earlier answer.
  resultFunction(rows, kLeaderboardRowsDelivered, leaderboardNumber, kind, static_cast<s32>(count), start,
                 ClampToS32(total));
}

// The system language is consulted only when the store did not start. Unlisted languages give 0,
// and 3 is never returned.
int SteamWrapper::GetLanguage() {
  if (initialised) {
    host::StoreClient& store = host::Store();
    store.GetAvailableGameLanguages();
    const std::string lang = store.GetCurrentGameLanguage();
    if (lang == "english") return 0;
    if (lang == "spanish") return 1;
    if (lang == "french") return 4;
    if (lang == "german") return 5;
    if (lang == "japanese") return 2;
    return 0;
  }
  switch (host::UserPrimaryLanguage()) {
    case host::kLangGerman: return 5;
    case host::kLangSpanish: return 1;
    case host::kLangFrench: return 4;
    case host::kLangJapanese: return 2;
    default: return 0;
  }
}

const char* SteamWrapper::UserDataPath(const char* name) {
  const std::string folder = host::Store().GetUserDataFolder();
  // A path longer than 255 bytes is cut, and the next call overwrites the text returned by this
  // one.
  std::snprintf(userDataPath, sizeof userDataPath, "%s\\%s", folder.empty() ? "." : folder.c_str(), name ? name : "");
  return userDataPath;
}
