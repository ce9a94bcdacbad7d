// The boot screens' and the title's tests: link-time wrappers (tests/CMakeLists.txt names them) of the
// Start button, the music, the sequence voice of the menu sounds and the logo's model draws, recorded and answered from
// a script while on, passed on otherwise.
#pragma once

#include <vector>

#include "HOST/base/types.h"

struct ObjectNode;
struct ZbMotion;
struct TaskRecord;

namespace titletest {

// One logo model draw with the drawing state it met.
struct ModelDraw {
  const ObjectNode* model;
  const ZbMotion* motion;  // null: drawn without motion
  float frame;
  s32 mode;
  float depthScale;
  u32 control3D;
  u32 overrideMask, overrideValue;
  float constant[4];
  const void* textureList;
};

// A sound of the menu sounds' sequence voice.
struct Sound {
  s32 voice, bank, number;
};

struct Calls {
  bool on = false;
  // The Start button as the title reads it this frame.
  bool startPressed = false;
  bool startHeld = false;
  s32 musicStops = 0;
  s32 practiceMusic = 0;
  std::vector<Sound> sounds;
  std::vector<ModelDraw> draws;
};
Calls& calls();

}  // namespace titletest
