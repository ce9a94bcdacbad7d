/*
 * Passes achievement unlocks and leaderboard calls on to the store wrapper. An unlock first goes
 * through the music-track check, which reads the track table, may grant the collection achievement
 * and sends a notice through the hooks, and then reaches the store. A download notes its listener
 * and start time in one shared request object; the wait ends with the static result callback, the
 * per-frame timeout check or a cancel.
 */
#include "FRAMEWORK/leaderboard.h"

#include <iterator>

#include "FRAMEWORK/music_track_data.h"
#include "FRAMEWORK/system.h"

namespace {

AchievementNoticeHooks g_noticeHooks;
constexpr int kNoticeTextId = 192;
constexpr int kNoticeLength = 256;  // 255 characters and the terminator

}  // namespace

static_assert(std::size(kMusicTrackTexts) == kMusicTrackCount, "a title and a file for every row");

// The achievement numbers are the game's; the titles and files are our sample tracks (music_track_data.h).
MusicTrack MusicTrackTable[kMusicTrackCount] = {
    {1, kMusicTrackTexts[0].title, kMusicTrackTexts[0].file},  {0, kMusicTrackTexts[1].title, kMusicTrackTexts[1].file},
    {2, kMusicTrackTexts[2].title, kMusicTrackTexts[2].file},  {3, kMusicTrackTexts[3].title, kMusicTrackTexts[3].file},
    {4, kMusicTrackTexts[4].title, kMusicTrackTexts[4].file},  {9, kMusicTrackTexts[5].title, kMusicTrackTexts[5].file},
    {17, kMusicTrackTexts[6].title, kMusicTrackTexts[6].file},
};

void SetAchievementNoticeHooks(const AchievementNoticeHooks& hooks) { g_noticeHooks = hooks; }

// Copies the format through put, which drops characters once n - 1 are written, so the terminator
// has room. "%%" becomes "%"; after the first title, a further "%s" is copied as it stands. With
// "Got %s" and the title "Song", n = 8 gives "Got Son". A null format or title counts as empty.
void FormatAchievementNotice(WideChar* out, int n, const WideChar* format, const WideChar* title) {
  if (!out || n <= 0) return;
  int k = 0;
  auto put = [&](WideChar c) {
    if (k + 1 < n) out[k++] = c;
  };
  bool placed = false;
  for (const WideChar* p = format ? format : u""; *p; ++p) {
    if (*p == u'%' && p[1] == u'%') {
      put(u'%');
      ++p;
      continue;
    }
    if (*p == u'%' && !placed) {
      const WideChar* q = p + 1;
      if (*q == u'l' || *q == u'h') ++q;
      if (*q == u's' || *q == u'S') {
        for (const WideChar* t = title ? title : u""; *t; ++t) put(*t);
        placed = true;
        p = q;
        continue;
      }
    }
    put(*p);
  }
  out[k] = 0;
}

// Must run before the store unlocks n: an achievement already held returns here without a notice,
// so repeated unlocks stay quiet.
void NotifyMusicAchievement(int n) {
  SteamWrapper* wrapper = GetSteamWrapper();
  if (wrapper->GetAchievement(n)) return;
  int held = 0;
  const MusicTrack* track = nullptr;
  for (const MusicTrack& row : MusicTrackTable) {
    if (row.achievement == n) {
      // The row for n counts as held although the store does not have it yet. With the other six
      // tracks held, this makes seven and grants the collection achievement.
      track = &row;
      ++held;
    } else if (wrapper->GetAchievement(row.achievement)) {
      ++held;
    }
  }
  if (held == kMusicTrackCount) UnlockAchievement(kAllMusicAchievement);
  if (!track) return;
  WideChar text[kNoticeLength];
  FormatAchievementNotice(text, kNoticeLength, GetApplication()->GetString(kNoticeTextId), track->title);
  if (g_noticeHooks.showPopup) g_noticeHooks.showPopup(text);
  if (g_noticeHooks.playNotice) g_noticeHooks.playNotice();
}

bool UnlockAchievement(int n) {
  // The collection achievement skips the notice step, which itself calls this function to grant
  // it.
  if (n != kAllMusicAchievement) NotifyMusicAchievement(n);
  return GetSteamWrapper()->UnlockAchievement(n);
}

bool IsAchievementUnlocked(int n) { return GetSteamWrapper()->GetAchievement(n); }

void UploadLeaderboardScore(int n, s32 score) { GetSteamWrapper()->UploadLeaderboardScore(n, score); }

LeaderboardRequest* GetLeaderboardRequest() {
  static LeaderboardRequest request;
  return &request;
}

s32 LeaderboardRequest::Download(int n, s32 kind, s32 start, u32 maximumRows, CStatsListener* target) {
  // The request is filled in before the wrapper is called, because the answer can arrive during
  // that call and OnResult would then need the listener.
  listener = target;
  requestTime = GetFrameClock()->total;
  waiting = true;
  return GetSteamWrapper()->DownloadLeaderboard(n, kind, start, maximumRows, &LeaderboardRequest::OnResult);
}

void LeaderboardRequest::OnResult(const LeaderboardRow* rows, s32 status, s32 board, s32 kind, s32 count, s32 start,
                                  s32 total) {
  LeaderboardRequest* request = GetLeaderboardRequest();
  request->requestTime = 0.0;
  request->waiting = false;
  if (request->listener) request->listener->OnLeaderboardResult(rows, status, board, kind, count, start, total);
}

void LeaderboardRequest::CheckTimeout() {
  if (!waiting || GetFrameClock()->total - requestTime <= kTimeoutSeconds) return;
  // The listener is copied and the request cleared before it is told, so a new Download started
  // from inside its callback is not wiped out afterwards.
  CStatsListener* target = listener;
  requestTime = 0.0;
  waiting = false;
  listener = nullptr;
  GetSteamWrapper()->CancelRequests();
  if (target) target->OnLeaderboardResult(nullptr, kLeaderboardNoAnswer, 0, 0, 0, 0, 0);
}

// Unlike a timeout, this tells the listener nothing.
void LeaderboardRequest::Cancel() {
  requestTime = 0.0;
  waiting = false;
  listener = nullptr;
  GetSteamWrapper()->CancelRequests();
}
