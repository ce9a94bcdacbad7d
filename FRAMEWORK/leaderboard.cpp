#include "FRAMEWORK/leaderboard.h"

LeaderboardRequest* GetLeaderboardRequest() {
  static LeaderboardRequest request;
  return &request;
}

// Not yet built: requests and their timeout come with the store issue.
void LeaderboardRequest::CheckTimeout() {}
