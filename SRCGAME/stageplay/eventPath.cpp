/*
 * Blends neighbouring keys of a path into a point, a set of angles or a scale, once the data has
 * proved readable. KeysOf checks the record and its key table, PairAt checks one channel and finds
 * the two keys, and Mix blends them. A failed check ends the sampler before it writes its output.
 */
#include "SRCGAME/stageplay/eventPath.h"

#include <cmath>

#include "SRCGAME/framework/relocate.h"

namespace {

const EventPathKeys* KeysOf(const MotionRecord* path) {
  if (!imageRecord(path, sizeof(MotionRecord))) return nullptr;
  const auto* keys = reinterpret_cast<const EventPathKeys*>(path->keyTable);
  return imageRecord(keys, sizeof(EventPathKeys)) ? keys : nullptr;
}

// The two keys either side of x, when the channel holds them inside the image.
template <class Key>
const Key* PairAt(const Key* keys, u32 count, float x, float* t) {
  // The negated test also turns away NaN, and the upper limit, 2^32 - 256, is the largest float
  // below 2^32, so the cast to u32 cannot overflow.
  if (!keys || !(x >= 0.0f) || x >= 4294967040.0f) return nullptr;
  const float whole = std::floor(x);
  const u32 i = static_cast<u32>(whole);
  // The sum is 64-bit so that i + 1 cannot wrap to 0. With 10 keys the last pair starts at 8, so x
  // = 9.0 fails although key 9 exists.
  if (u64(i) + 1 >= count || !imageRecord(keys + i, 2 * sizeof(Key))) return nullptr;
  *t = x - whole;
  return keys + i;
}

float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

}  // namespace

s32 pathPointAt(const MotionRecord* path, float x, Point3* out) {
  const EventPathKeys* keys = KeysOf(path);
  float t = 0.0f;
  const EventPathKey* k = keys ? PairAt(keys->position, keys->positionCount, x, &t) : nullptr;
  if (!k) return 0;
  *out = Point3{Mix(k[0].x, k[1].x, t), Mix(k[0].y, k[1].y, t), Mix(k[0].z, k[1].z, t)};
  return 1;
}

s32 pathAnglesAt(const MotionRecord* path, float x, s32* out) {
  const EventPathKeys* keys = KeysOf(path);
  float t = 0.0f;
  const EventPathAngleKey* k = keys ? PairAt(keys->rotation, keys->rotationCount, x, &t) : nullptr;
  if (!k) return 0;
  // The cast drops the fraction toward zero: 100 and 103 at t = 0.5 give 101.
  out[0] = static_cast<s32>(Mix(float(k[0].x), float(k[1].x), t));
  out[1] = static_cast<s32>(Mix(float(k[0].y), float(k[1].y), t));
  out[2] = static_cast<s32>(Mix(float(k[0].z), float(k[1].z), t));
  return 1;
}

s32 pathScaleAt(const MotionRecord* path, float x, Vector3* out) {
  const EventPathKeys* keys = KeysOf(path);
  float t = 0.0f;
  const EventPathKey* k = keys ? PairAt(keys->scale, keys->scaleCount, x, &t) : nullptr;
  if (!k) return 0;
  *out = Vector3{Mix(k[0].x, k[1].x, t), Mix(k[0].y, k[1].y, t), Mix(k[0].z, k[1].z, t)};
  return 1;
}

s32 pathPositionKey(const MotionRecord* path, s32 i, Point3* out) {
  const EventPathKeys* keys = KeysOf(path);
  if (!keys || !keys->position || i < 0 || u32(i) >= keys->positionCount ||
      !imageRecord(keys->position + i, sizeof(EventPathKey)))
    return 0;
  const EventPathKey& k = keys->position[i];
  *out = Point3{k.x, k.y, k.z};
  return 1;
}

u32 pathFrameCount(const MotionRecord* path) { return imageRecord(path, sizeof(MotionRecord)) ? path->frameCount : 0; }
