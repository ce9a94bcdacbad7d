// The link-time wrappers of the HUD tests (tests/CMakeLists.txt names them): recorded while the HUD fixture
// is active, passed on otherwise.
#include "HOST/base/types.h"
#include "KAPPO/kpMatrix.h"
#include "hud_fixture.h"

struct ObjectNode;
struct ZbMotion;

extern "C" {
void __real__Z11voiceDjPlayi(s32 n);
// With the linker's wrap option, calls to the plain name arrive here and __real_ reaches the
// original. The active flag is read on each call, so one binary serves tests with and without the
// HUD fixture.
void __wrap__Z11voiceDjPlayi(s32 n) {
  if (!hudtest::recorded().active) return __real__Z11voiceDjPlayi(n);
  hudtest::recorded().voices.push_back(n);
}
void __real__Z19kpCnkEasyDrawObjectP10ObjectNode(ObjectNode* node);
void __wrap__Z19kpCnkEasyDrawObjectP10ObjectNode(ObjectNode* node) {
  if (!hudtest::recorded().active) return __real__Z19kpCnkEasyDrawObjectP10ObjectNode(node);
  hudtest::recorded().models.push_back(node);
  // The matrix is copied at the time of the call, since later drawing changes the current one. It
  // is stored at the same index as its model.
  Matrix44 m;
  kpGetMatrix(&m);
  hudtest::recorded().modelMatrices.push_back(m);
}
s32 __real__Z12zbDrawMotionP10ObjectNodePK8ZbMotionfi(ObjectNode* root, const ZbMotion* motion, float frame, s32 mode);
s32 __wrap__Z12zbDrawMotionP10ObjectNodePK8ZbMotionfi(ObjectNode* root, const ZbMotion* motion, float frame, s32 mode) {
  if (!hudtest::recorded().active) return __real__Z12zbDrawMotionP10ObjectNodePK8ZbMotionfi(root, motion, frame, mode);
  hudtest::MotionDraw draw{root, motion, frame, mode, {}};
  kpGetMatrix(&draw.matrix);
  hudtest::recorded().motions.push_back(draw);
  // Nothing is drawn while recording, so the caller gets this fixed result.
  return 1;
}
bool __real__Z17UnlockAchievementi(int n);
bool __wrap__Z17UnlockAchievementi(int n) {
  if (!hudtest::recorded().active) return __real__Z17UnlockAchievementi(n);
  hudtest::recorded().achievements.push_back(n);
  return true;
}
}
