// The results' tests record the leaderboard uploads (results_wraps.cpp; tests/CMakeLists.txt names the
// wrapper). While `active` is set the uploads are recorded and not passed on.
#pragma once

#include <utility>
#include <vector>

#include "HOST/base/types.h"

namespace resulttest {
struct Uploads {
  std::vector<std::pair<s32, s32>> sent;  // (board, score)
  bool active = false;
};
Uploads& uploads();
}  // namespace resulttest
