/*
 * Diverts leaderboard uploads at link time: while recording is active each board and score pair is
 * stored in call order, otherwise the real upload runs.
 */
#include "results_wraps.h"

namespace resulttest {
Uploads& uploads() {
  static Uploads u;
  return u;
}
}  // namespace resulttest

extern "C" {
void __real__Z22UploadLeaderboardScoreii(int n, s32 score);
void __wrap__Z22UploadLeaderboardScoreii(int n, s32 score) {
  if (!resulttest::uploads().active) return __real__Z22UploadLeaderboardScoreii(n, score);
  resulttest::uploads().sent.emplace_back(n, score);
}
}
