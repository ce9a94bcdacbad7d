// The keyed paths of the event actors: position, rotation and scale keys, one key per frame, sampled at a
// float position between two keys. The skater actors and the ribbon's tracks use the same records.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpTypes.h"

// A position or scale key, and a rotation key (16-bit angle units stored as int32).
struct EventPathKey {
  s32 frame;
  float x, y, z;
};
struct EventPathAngleKey {
  s32 frame;
  s32 x, y, z;
};
static_assert(sizeof(EventPathKey) == 16 && sizeof(EventPathAngleKey) == 16);

// The key table a path's MotionRecord names; a null channel pointer means the channel is absent.
struct EventPathKeys {
  EventPathKey* position;
  EventPathAngleKey* rotation;
  EventPathKey* scale;
  u32 positionCount;
  u32 rotationCount;
  u32 scaleCount;
};
static_assert(sizeof(EventPathKeys) == 24 && offsetof(EventPathKeys, positionCount) == 12 &&
              offsetof(EventPathKeys, scaleCount) == 20);

// Samplers at position x (i = floor(x), t = x - i): each writes its channel and answers 1 only while the
// key table and the channel lie in the console-memory image and i + 1 is below the channel's key count;
// else the output is left unchanged and the answer is 0. Angles interpolate the stored integers as they
// are, without wrap-around.
s32 pathPointAt(const MotionRecord* path, float x, Point3* out);
s32 pathAnglesAt(const MotionRecord* path, float x, s32* out);
s32 pathScaleAt(const MotionRecord* path, float x, Vector3* out);
// Position key i of the path's position channel (the ribbon's tracks); 0 when it has none there.
s32 pathPositionKey(const MotionRecord* path, s32 i, Point3* out);
// The path record's frame count, 0 for a path outside the image.
u32 pathFrameCount(const MotionRecord* path);
