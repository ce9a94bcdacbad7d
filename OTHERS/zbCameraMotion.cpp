#include "OTHERS/zbCameraMotion.h"

#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"

namespace {

// The key at or before f (searched back from the last) and the local parameter from it. A frame before
// the first key finds nothing: the first key stands in, at its own value.
template <typename Key>
u32 findSegment(const Key* keys, u32 count, float f, float* u) {
  const u32 first = keys[0].frame;
  for (u32 k = count; k-- > 0;) {
    const float relative = static_cast<float>(keys[k].frame - first);
    if (relative <= f) {
      *u = f - relative;
      return k;
    }
  }
  *u = 0.0f;
  return 0;
}

Point3 pointAt(const MotionKeyPoint* keys, u32 count, float f) {
  float u;
  const u32 k = findSegment(keys, count, f, &u);
  const MotionKeyPoint& a = keys[k];
  if (k + 1 == count || u == 0.0f) return {a.x, a.y, a.z};
  const MotionKeyPoint& b = keys[k + 1];
  if (u == 1.0f) return {b.x, b.y, b.z};
  return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
}

s32 scalarAt(const MotionKeyScalar* keys, u32 count, float f) {
  float u;
  const u32 k = findSegment(keys, count, f, &u);
  if (k + 1 == count) return keys[k].value;
  s32 d = static_cast<s32>(static_cast<u32>(keys[k + 1].value) - static_cast<u32>(keys[k].value));
  if (d > 32768) d -= 65536;
  if (d < -32768) d += 65536;
  return static_cast<s32>(static_cast<float>(d) * u + static_cast<float>(keys[k].value));
}

}  // namespace

void zbCalcCameraMotion(const ViewRecord* base, const ZbCameraMotion* motion, float f, ViewRecord* out) {
  if (!out) return;
  if (base) std::memmove(out, base, sizeof(ViewRecord));
  if (!motion || !motion->keys) return;
  const ZbCameraKeys& k = *motion->keys;
  // A count of 0 would start the backward search before the first key: such a list drives nothing.
  if (k.position && k.positionCount) {
    const Point3 p = pointAt(k.position, k.positionCount, f);
    calcPoint(&p, &out->position);
  }
  if (k.target && k.targetCount) {
    const Point3 t = pointAt(k.target, k.targetCount, f);
    Point3 target;
    calcPoint(&t, &target);
    out->direction = {target.x - out->position.x, target.y - out->position.y, target.z - out->position.z};
    normalizeVector(&out->direction);
  }
  if (k.roll && k.rollCount) out->roll = scalarAt(k.roll, k.rollCount, f);
  if (k.angle && k.angleCount) out->angle = scalarAt(k.angle, k.angleCount, f);
}
