// The game's camera views and how one becomes the base of the matrix stack.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct ViewRecord {
  Point3 position;
  Vector3 direction;  // need not be of unit length
  s32 roll;           // 16-bit angle units
  s32 angle;          // full horizontal perspective angle, 16-bit units
  float near;         // negative
  float far;          // negative
  Vector3 side;
  Vector3 up;
};
static_assert(sizeof(ViewRecord) == 64 && offsetof(ViewRecord, roll) == 24 && offsetof(ViewRecord, side) == 40);

// Position 0, direction (0, 0, -1), roll 0, angle 0x2AAA, near -1, far -60000, side (1, 0, 0), up (0, 1, 0).
ViewRecord* kpInitView(ViewRecord* view);
// Makes the view current: the base of the matrix stack and the projection distance.
void kpSetView(const ViewRecord* view);
