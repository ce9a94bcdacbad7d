// The game's and the menus' bridge to achievements and leaderboards: unlocks with the music-track notice
// and the collection achievement, score uploads, and the one leaderboard download request, which always
// gets an answer within 10 seconds of active play.
#pragma once

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "HOST/base/types.h"

// One row of the music-track achievements: achievement number, the track's title, its music file.
struct MusicTrack {
  u8 achievement;
  const WideChar* title;
  const char* file;
};
constexpr int kMusicTrackCount = 7;
// The collection achievement, granted once every track of the table is held.
constexpr int kAllMusicAchievement = 29;
// Rows 0-6 name achievements 1, 0, 2, 3, 4, 9, 17; their titles and files come from music_track_data.h.
extern MusicTrack MusicTrackTable[kMusicTrackCount];

// The unlock notice: the popup goes up to the edition's menus (empty until they fill it); the sound is
// the mixer's notice sound unless a caller sets another.
struct AchievementNoticeHooks {
  void (*showPopup)(const WideChar* text) = nullptr;     // a notice that closes itself after 3 seconds
  void (*playNotice)() = &AudioPlayback::MidPlayNotice;  // the unlock notice sound
};
void SetAchievementNoticeHooks(const AchievementNoticeHooks& hooks);

bool UnlockAchievement(int n);
void NotifyMusicAchievement(int n);
bool IsAchievementUnlocked(int n);
void UploadLeaderboardScore(int n, s32 score);
// The notice text: format with its first "%s" (or "%ls", "%S") replaced by title, cut to n - 1 characters.
void FormatAchievementNotice(WideChar* out, int n, const WideChar* format, const WideChar* title);

// The leaderboard screen's listener.
class CStatsListener {
 public:
  virtual ~CStatsListener() = default;
  virtual void OnLeaderboardResult(const LeaderboardRow* rows, s32 status, s32 board, s32 kind, s32 count, s32 start,
                                   s32 total) = 0;
};

class LeaderboardRequest {
 public:
  static constexpr double kTimeoutSeconds = 10.0;

  // Asks for rows; the listener hears the answer once (status 3 at once without a store). The status
  // of the request is returned.
  s32 Download(int n, s32 kind, s32 start, u32 maximumRows, CStatsListener* listener);
  // Drops the waiting request and its listener (the leaderboard screen closes or starts over).
  void Cancel();
  // Each active frame: a request without an answer for more than 10 seconds of the frame clock is told
  // status 2 and dropped.
  void CheckTimeout();
  bool IsWaiting() const { return waiting; }

 private:
  static void OnResult(const LeaderboardRow* rows, s32 status, s32 board, s32 kind, s32 count, s32 start, s32 total);

  CStatsListener* listener = nullptr;
  double requestTime = 0.0;
  bool waiting = false;
};

LeaderboardRequest* GetLeaderboardRequest();
