/*
 * Works out flat distances and moves angles or plain values toward a target by a limited step,
 * keeping no state between calls.
 */
#include "SRCGAME/framework/calcUtil.h"

#include <cmath>

#include "OTHERS/mathWrap.h"

float calcDistanceXZ(const Point3* a, const Point3* b) {
  const float dx = b->x - a->x;
  const float dz = b->z - a->z;
  return mathSqrt(dx * dx + dz * dz);
}

s32 calcAngleApproach(s32 angle, s32 target, s32 step) {
  const s32 a = angle & 0xFFFF;
  const s32 b = target & 0xFFFF;
  if (b > a) {
    const s32 d = b - a;
    if (d < 0x8000) return d < step ? b : a + step;
    // The wrapping distance: from 0x10 to 0xF000 it is 0x1010, so a step of 0x100 goes down
    // through zero to -0xF0, whose low 16 bits are 0xFF10.
    const s32 e = a - b + 0x10000;
    return e < step ? b : a - step;
  }
  const s32 d = a - b;
  if (d < 0x8000) return d < step ? b : a - step;
  const s32 e = b - a + 0x10000;
  return e < step ? b : a + step;
}

float calcValueApproach(float value, float target, float step) {
  const float d = target - value;
  if (step > std::fabs(d)) return target;
  return d >= 0.0f ? value + step : value - step;
}

s32 calcAngleSigned(s32 angle) {
  const s32 low = angle & 0xFFFF;
  return low >= 0x8000 ? low - 0x10000 : low;
}

s32 calcAngleDiff(s32 a, s32 b) { return calcAngleSigned((b & 0xFFFF) - (a & 0xFFFF)); }
