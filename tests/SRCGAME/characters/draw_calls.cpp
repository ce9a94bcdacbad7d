/*
 * Appends each warped draw's arguments to one shared list, together with the matrix and clamp in
 * force at the call.
 */
#include "draw_calls.h"

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"

namespace charatest {
std::vector<Warp>& Warps() {
  static std::vector<Warp> warps;
  return warps;
}
}  // namespace charatest

extern "C" void __wrap__Z18drawObjectWarpEasyP10ObjectNodefff(ObjectNode* node, float dx, float dy, float k) {
  charatest::Warp w{node, dx, dy, k, {}, kpCnkEasyClampUV};
  kpGetMatrix(&w.matrix);
  charatest::Warps().push_back(w);
}
