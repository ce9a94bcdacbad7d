// The characters' warped model draws (the gesture guide's arrows, the overhead marks), recorded instead of
// drawn: the call is wrapped at link time.
#pragma once

#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpTypes.h"

namespace charatest {

struct Warp {
  ObjectNode* node;
  float dx, dy, k;
  Matrix44 matrix;  // the current matrix at the call
  s32 clampUV;      // the Easy mode's texture-coordinate clamp at the call
};
std::vector<Warp>& Warps();

}  // namespace charatest
