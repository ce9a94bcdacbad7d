// The calls the stages make downward to parts that are not theirs to test here (the drawing of the stage
// tree, the stage collision, the background colour, the scripted skaters) and to the stage parts other
// tests cover (movers, motion actors, the wait object, the graffiti counts, the drops): wrapped at link
// time, each recorded into the rig's call list.
#pragma once

#include "HOST/base/types.h"

namespace stagetest {

// While fake is false (the default) every wrapper also calls the real function and the queries answer
// its result, so that other tests of this folder see the real parts.
struct Answers {
  bool fake = false;
  s32 spotInUse = 0;
  s32 spotsDone = 0;
  s32 areaDone[6] = {0, 0, 0, 0, 0, 0};
};
Answers& Answer();

}  // namespace stagetest
