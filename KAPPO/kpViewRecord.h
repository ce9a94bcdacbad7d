// The camera view the game keeps: where it stands, where it looks, its roll and perspective angle, and
// the unit side and up axes that the look-at and roll operations keep up to date.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct ViewRecord {
  Point3 position;
  Vector3 direction;  // the viewing direction; any length
  s32 roll;           // 16-bit units
  s32 angle;          // full horizontal perspective angle, 16-bit units (0x2AAA by default)
  float nearZ;        // negative: -1.0 by default
  float farZ;         // negative: -60000.0 by default
  Vector3 side;       // (1, 0, 0) by default
  Vector3 up;         // (0, 1, 0) by default
};

static_assert(sizeof(ViewRecord) == 64, "view record");
static_assert(offsetof(ViewRecord, direction) == 12 && offsetof(ViewRecord, roll) == 24, "view record");
static_assert(offsetof(ViewRecord, angle) == 28 && offsetof(ViewRecord, nearZ) == 32, "view record");
static_assert(offsetof(ViewRecord, farZ) == 36 && offsetof(ViewRecord, side) == 40, "view record");
static_assert(offsetof(ViewRecord, up) == 52, "view record");
