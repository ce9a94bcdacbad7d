// The game's bridge to achievements and leaderboard downloads with their timeout.
#pragma once

class LeaderboardRequest {
 public:
  void CheckTimeout();
};

LeaderboardRequest* GetLeaderboardRequest();
