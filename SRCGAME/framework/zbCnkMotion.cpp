#include "SRCGAME/framework/zbCnkMotion.h"

#include <cmath>
#include <cstdint>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/zbMotionWalk.h"

namespace {

// A key of three values: floats for positions and scales, s32 16-bit-unit angles for angles.
template <typename T>
struct Key {
  u32 frame;
  T v[3];
};
static_assert(sizeof(Key<float>) == 16 && sizeof(Key<s32>) == 16, "keys are 16 bytes");

inline float lerp(float a, float b, float s) { return zbLerpFloat(a, b, s); }
inline s32 lerp(s32 a, s32 b, float s) { return zbLerpAngleLong(a, b, s); }
inline float fromCurve(float v, float) { return v; }
inline s32 fromCurve(float v, s32) { return zbTruncate(v); }

// Every index read stays inside [0, c): c > 0 here.
template <typename T>
void keyValue(const Key<T>* K, u32 c, const ZbCnkMotionFrame* f, bool spline, T* out) {
  if (f->next == 0) {
    // The motion's last frame runs back to its first: from the last key to the first, in both modes.
    for (int n = 0; n < 3; ++n) out[n] = lerp(K[c - 1].v[n], K[0].v[n], f->fraction);
    return;
  }
  u32 k = 0;
  while (k < c && K[k].frame < f->next) ++k;
  if (k == c) k = c - 1;
  const u32 k0 = k > 0 ? k - 1 : 0;
  const Key<T>& a = K[k0];
  const Key<T>& b = K[k];
  const float span = static_cast<float>(b.frame) - static_cast<float>(a.frame);
  // A segment of no length (the first key lies past the frame, or two keys share a frame) holds its end.
  if (!(span > 0.0f)) {
    for (int n = 0; n < 3; ++n) out[n] = b.v[n];
    return;
  }
  const float s = (static_cast<float>(f->frame) + f->fraction - static_cast<float>(a.frame)) / span;
  if (!spline) {
    for (int n = 0; n < 3; ++n) out[n] = lerp(a.v[n], b.v[n], s);
    return;
  }
  const Key<T>& p0 = (f->frame == 0 || k0 == 0) ? a : K[k0 - 1];
  const Key<T>& p3 = (k + 1 >= c || b.frame == c - 1) ? b : K[k + 1];
  const Key<T>* P[4] = {&p0, &a, &b, &p3};
  Point3 points[4];
  for (int q = 0; q < 4; ++q)
    points[q] = {static_cast<float>(P[q]->v[0]), static_cast<float>(P[q]->v[1]), static_cast<float>(P[q]->v[2])};
  Point3 r;
  kpCubicBezierPoint(points, &r, nullptr, (s + 1.0f) * 0.3333f);
  out[0] = fromCurve(r.x, T{});
  out[1] = fromCurve(r.y, T{});
  out[2] = fromCurve(r.z, T{});
}

}  // namespace

s32 zbCnkSplitFrame(const MotionRecord* motion, float f, ZbCnkMotionFrame* out) {
  motion = kpCnkRecord<const MotionRecord>(motion);
  if (motion == nullptr) return -1;
  const s32 index = zbCnkKeyListIndex(motion->flags);
  const u32 n = motion->frameCount;
  // Written so that NaN fails too.
  if (index < 0 || !(f >= 0.0f && f < static_cast<float>(n))) return -1;
  const float whole = std::floor(f);
  const u32 i = static_cast<u32>(whole);
  out->loaded = host::InImage(motion);
  out->keys = motion->keyTable;
  out->frame = i;
  out->next = i + 1 < n ? i + 1 : 0;
  out->fraction = f - whole;
  out->mode = (motion->kind >> 6) & 3;
  return index;
}

ZbKeyList zbCnkKeyList(const ZbCnkMotionFrame* frame, s32 index, s32 k) {
  const u32 lists = static_cast<u32>(index) + 1;
  const u32* entry = frame->keys;
  // The key table of loaded data lies in the image entry by entry, and each entry's keys with their
  // count: an entry or a list that does not has no keys (the node keeps its own values).
  const bool inside =
      !frame->loaded || (host::InImage(entry, 8 * lists) && reinterpret_cast<uintptr_t>(entry) % 4 == 0);
  if (entry == nullptr || !ZT_CHECK_TEXT(inside, "motion key table entry inside the image")) return {nullptr, 0};
  const u32 count = entry[lists + k];
  const void* keys = reinterpret_cast<const void*>(static_cast<uintptr_t>(entry[k]));
  // A count of 0 with a pointer would have the interpolators read the key before the first.
  if (count == 0) return {nullptr, 0};
  if (!ZT_CHECK_TEXT(!frame->loaded || host::PointerFromDataOk(entry, keys, u64(count) * sizeof(Key<float>), 4),
                     "motion keys inside the image"))
    return {nullptr, 0};
  return {keys, count};
}

bool zbCnkKeyPoint(ZbKeyList list, const ZbCnkMotionFrame* frame, bool spline, float* out) {
  if (list.keys == nullptr || list.count == 0) return false;
  keyValue(static_cast<const Key<float>*>(list.keys), list.count, frame, spline, out);
  return true;
}

bool zbCnkKeyAngle(ZbKeyList list, const ZbCnkMotionFrame* frame, bool spline, s32* out) {
  if (list.keys == nullptr || list.count == 0) return false;
  keyValue(static_cast<const Key<s32>*>(list.keys), list.count, frame, spline, out);
  return true;
}

void zbCnkDrawMotion(ObjectNode* root, const MotionRecord* motion, float frame) {
  ZbCnkMotionFrame f;
  const s32 index = zbCnkSplitFrame(motion, frame, &f);
  if (index < 0) return;
  zbMotionTable.cnkDraw[index](root, &f);
}

namespace {

// Trees in loaded data are followed as the graphics library's walks follow them: records whole inside
// the image, within the node and depth limits.
void walk(ObjectNode* node, ZbCnkMotionFrame* f, s32 index, ZbModelDrawer draw, CnkTreeBudget& budget, u32 depth) {
  const s32 spline = f->mode != 0 ? 1 : 0;
  const ZbKeyInterpolator* interpolate = zbMotionTable.keyInterpolator;
  for (; node != nullptr && budget.Visit(depth); node = kpCnkFollow<ObjectNode>(node, node->sibling)) {
    ScopedMatrix level;
    const ZbKeyList position = zbCnkKeyList(f, index, 0);
    interpolate[0 + spline](node, position.keys, f, position.count);
    if (index >= 1) {
      const ZbKeyList angles = zbCnkKeyList(f, index, 1);
      interpolate[2 + spline](node, angles.keys, f, angles.count);
    } else {
      zbNodeAngles(node);
    }
    if (index == 2) {
      const ZbKeyList scale = zbCnkKeyList(f, index, 2);
      interpolate[4 + spline](node, scale.keys, f, scale.count);
    } else {
      zbNodeScale(node);
    }
    if (ChunkModel* model = kpCnkFollow<ChunkModel>(node, node->model)) draw(model);
    // A motion without a key table has no entries to move on through.
    if (f->keys) f->keys += 2 * (index + 1);
    if (ObjectNode* child = kpCnkFollow<ObjectNode>(node, node->child)) walk(child, f, index, draw, budget, depth + 1);
  }
}

}  // namespace

void zbCnkWalk(ObjectNode* node, ZbCnkMotionFrame* f, s32 index, ZbModelDrawer draw) {
  CnkTreeBudget budget;
  walk(kpCnkRecord<ObjectNode>(node), f, index, draw, budget, 0);
}

void zbCnkDrawWalkPositions(ObjectNode* node, ZbCnkMotionFrame* f) { zbCnkWalk(node, f, 0, kpCnkTinyDrawModel); }
void zbCnkDrawWalkAngles(ObjectNode* node, ZbCnkMotionFrame* f) { zbCnkWalk(node, f, 1, kpCnkTinyDrawModel); }
void zbCnkDrawWalkScales(ObjectNode* node, ZbCnkMotionFrame* f) { zbCnkWalk(node, f, 2, kpCnkTinyDrawModel); }

namespace {

void position(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* f, u32 count, bool spline) {
  float v[3];
  if (zbCnkKeyPoint({keys, count}, f, spline, v))
    kpTranslate(nullptr, v[0], v[1], v[2]);
  else
    zbNodePosition(node);
}
void angles(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* f, u32 count, bool spline) {
  s32 a[3];
  if (zbCnkKeyAngle({keys, count}, f, spline, a))
    kpRotate(a, 0);
  else
    zbNodeAngles(node);
}
void scale(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* f, u32 count, bool spline) {
  float v[3];
  if (zbCnkKeyPoint({keys, count}, f, spline, v))
    kpScale(nullptr, v[0], v[1], v[2]);
  else
    zbNodeScale(node);
}

}  // namespace

void zbCnkPositionLinear(const ObjectNode* n, const void* k, const ZbCnkMotionFrame* f, u32 c) {
  position(n, k, f, c, false);
}
void zbCnkPositionSpline(const ObjectNode* n, const void* k, const ZbCnkMotionFrame* f, u32 c) {
  position(n, k, f, c, true);
}
void zbCnkAngleLinear(const ObjectNode* n, const void* k, const ZbCnkMotionFrame* f, u32 c) {
  angles(n, k, f, c, false);
}
void zbCnkAngleSpline(const ObjectNode* n, const void* k, const ZbCnkMotionFrame* f, u32 c) {
  angles(n, k, f, c, true);
}
void zbCnkScaleLinear(const ObjectNode* n, const void* k, const ZbCnkMotionFrame* f, u32 c) {
  scale(n, k, f, c, false);
}
void zbCnkScaleSpline(const ObjectNode* n, const void* k, const ZbCnkMotionFrame* f, u32 c) { scale(n, k, f, c, true); }
