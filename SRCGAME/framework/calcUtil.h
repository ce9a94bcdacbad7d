// Distances and 16-bit angle arithmetic used throughout the game. Angles are 16-bit units (0x10000 a
// full turn) held in 32-bit integers.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

// sqrt(dx*dx + dz*dz) of the x and z of two points.
float calcDistanceXZ(const Point3* a, const Point3* b);
// Moves the angle toward the target by at most step the shorter way (a difference of exactly 0x8000
// goes the wrapping way). The answer is not wrapped: callers keep its low 16 bits.
s32 calcAngleApproach(s32 angle, s32 target, s32 step);
// The target when it is less than step away, else value moved by step toward it.
float calcValueApproach(float value, float target, float step);
// The low 16 bits as a signed value, -32768..32767.
s32 calcAngleSigned(s32 angle);
// b - a of the low 16 bits, folded into -32768..32767.
s32 calcAngleDiff(s32 a, s32 b);
