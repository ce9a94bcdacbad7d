// Link-time wrappers of the play HUD's tests (tests/CMakeLists.txt names them): the tiny-model draws, the
// motion draws at a whole frame and the motion work's frame copies are recorded while active, passed on otherwise; the
// placing at a start record is recorded and done without entering the base mode (a stand-in player has no probes).
#pragma once

#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/characters/spawn.h"

struct ObjectNode;
struct ZbMotion;

namespace playwraps {

struct TinyDraw {
  const ObjectNode* model;
  Matrix44 matrix;
};
struct FrameCopy {
  const ObjectNode* root;
  const ZbMotion* work;
  const ZbMotion* source;
  s32 frame;
};
struct Placing {
  SkaterStartRecord start;
  s32 controllerId, charaId, keep;
};
struct FrameDraw {
  const ObjectNode* root;
  const ZbMotion* motion;
  s32 frame, mode;
};
struct Recorded {
  std::vector<Placing> placings;
  std::vector<FrameDraw> frameDraws;
  std::vector<TinyDraw> tiny;
  std::vector<FrameCopy> copies;
  bool active = false;
};
Recorded& recorded();

}  // namespace playwraps
