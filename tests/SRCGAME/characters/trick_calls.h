// Calls the tricks, grinds and wall rides make that the tests watch: the take-off classes, the store's
// achievements and the banners' texts. The calls are wrapped at link time (trick_calls.cpp); the take-off
// and the achievements still run.
#pragma once

#include <string>
#include <vector>

#include "HOST/base/types.h"

namespace charatest {

struct TextDraw {
  s32 x, y;
  float z;
  std::string text;
  u32 colour;
};

struct TrickCalls {
  std::vector<s32> takeOffs;      // the classes, in order
  std::vector<s32> achievements;  // the numbers unlocked, in order
  std::vector<TextDraw> texts;
};
TrickCalls& Calls();

}  // namespace charatest
