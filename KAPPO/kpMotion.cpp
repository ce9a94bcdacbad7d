#include "KAPPO/kpMotion.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkDraw.h"
#include "KAPPO/kpMatrix.h"

namespace {

using Handler = void (*)(const ObjectNode* node);

// The one playback state, rewritten by every draw-motion call and by kpMotionBegin.
struct MotionState {
  float frame = 0.0f;
  u32 frameCount = 0;
  s32 kind = 0;  // key lists per node, 0 to 4
  u16 flags = 0;
  const u32* cursor = nullptr;  // the next node's block
  const u32* block = nullptr;   // the current node's block: kind list pointers, then kind counts
  s32 channel = 0;              // next list of the current block
  s32 rotateZXY = 0;            // rotation order of the root of the walk
  Handler position = nullptr;
  Handler angle = nullptr;
  Handler scale = nullptr;
  MotionDrawMode mode = MotionDrawMode::kSimple;
};

MotionState g_motion;
MotionDrawObserver g_observer = nullptr;

// Kinds above 4 or with the high byte set would make the walk step through blocks of a size the data
// does not have: such motions play as if they had no key lists.
s32 checkedKind(u16 kind) {
  if (!ZT_CHECK_TEXT((kind & 0xFF00) == 0 && (kind & 0x3F) <= 4, "motion kind is 0 to 4")) return 0;
  return kind & 0x3F;
}

// List i of the current block with its key count, or null. A channel past the block's lists would read
// the counts as pointers, and a list of no keys has no pair to blend: both keep the node's own value.
const void* blockList(s32 index, u32* count) {
  const MotionState& s = g_motion;
  if (s.block == nullptr) return nullptr;
  if (!ZT_CHECK_TEXT(index < s.kind, "motion has a key list for every channel")) return nullptr;
  const void* list = reinterpret_cast<const void*>(static_cast<uintptr_t>(s.block[index]));
  *count = s.block[s.kind + index];
  if (list != nullptr && *count == 0) return nullptr;
  if (!kpMotionListOk(s.block, list, *count, sizeof(MotionKeyPoint))) return nullptr;
  return list;
}

// The node pointer stored in record, when it may be followed.
ObjectNode* nodeAt(const void* record, ObjectNode* node) {
  return ZT_CHECK_TEXT(host::PointerFromDataOk(record, node, sizeof *node, alignof(ObjectNode)),
                       "chunk data pointer inside the image")
             ? node
             : nullptr;
}

u32 keyFrame(const void* keys, size_t stride, u32 i) {
  u32 frame;
  std::memcpy(&frame, static_cast<const u8*>(keys) + stride * i, sizeof frame);
  return frame;
}

void rotateBy(const s32* a, s32 zxy) {
  if (zxy)
    kpRotateZXY(nullptr, a[0], a[1], a[2]);
  else
    kpRotateXYZ(nullptr, a[0], a[1], a[2]);
}

void ownPosition(const ObjectNode* node) {
  kpTranslate(nullptr, node->position[0], node->position[1], node->position[2]);
}
void ownAngle(const ObjectNode* node) { rotateBy(node->angle, g_motion.rotateZXY); }
void ownScale(const ObjectNode* node) { kpScale(nullptr, node->scale[0], node->scale[1], node->scale[2]); }

void keyedPosition(const ObjectNode* node) {
  u32 count = 0;
  const void* list = blockList(g_motion.channel++, &count);
  if (list == nullptr) return ownPosition(node);
  Point3 p;
  kpMotionLerpPoint(static_cast<const MotionKeyPoint*>(list), count, g_motion.frame, &p);
  kpTranslate(nullptr, p.x, p.y, p.z);
}

void keyedAngle(const ObjectNode* node) {
  u32 count = 0;
  const void* list = blockList(g_motion.channel++, &count);
  if (list == nullptr) return ownAngle(node);
  s32 a[3];
  kpMotionLerpAngle(static_cast<const MotionKeyAngle*>(list), count, g_motion.frame, a);
  rotateBy(a, g_motion.rotateZXY);
}

void keyedScale(const ObjectNode* node) {
  u32 count = 0;
  const void* list = blockList(g_motion.channel++, &count);
  if (list == nullptr) return ownScale(node);
  Point3 p;
  kpMotionLerpPoint(static_cast<const MotionKeyPoint*>(list), count, g_motion.frame, &p);
  kpScale(nullptr, p.x, p.y, p.z);
}

void evaluateNode(const ObjectNode* node) {
  MotionState& s = g_motion;
  s.block = (s.kind >= 1 && s.kind <= 4) ? s.cursor : nullptr;
  // A key table that runs out of the image ends the keys: the nodes after it keep their own values.
  if (s.block != nullptr && !kpMotionBlockOk(nullptr, s.block, s.kind)) s.block = s.cursor = nullptr;
  s.channel = 0;
  s.position(node);
  s.angle(node);
  s.scale(node);
  if (s.block != nullptr) s.cursor += 2 * s.kind;
}

void drawModel(ChunkModel* model) {
  if (g_observer != nullptr) g_observer(model, kpMatrixStack().current, g_motion.mode);
  if (g_motion.mode == MotionDrawMode::kEasy)
    kpCnkEasyDrawModelInner(model);
  else
    kpCnkSimpleDrawModelInner(model);
}

void walk(ObjectNode* node, CnkTreeBudget& budget, u32 depth) {
  for (; node != nullptr && budget.Visit(depth); node = nodeAt(node, node->sibling)) {
    // A full stack keeps the level in a local, so the pop does not take the parent's level with it.
    Matrix44 saved;
    const bool pushed = ZT_CHECK_TEXT(kpPushMatrix(nullptr) != 0, "matrix stack full");
    if (!pushed) kpGetMatrix(&saved);
    if (node->flags & kNodeNoKeys) {
      kpTranslate(nullptr, node->position[0], node->position[1], node->position[2]);
      rotateBy(node->angle, node->flags & kNodeRotateZXY);
      kpScale(nullptr, node->scale[0], node->scale[1], node->scale[2]);
    } else {
      evaluateNode(node);
    }
    ChunkModel* model = node->model;
    if (!ZT_CHECK_TEXT(host::PointerFromDataOk(node, model, sizeof *model, alignof(ChunkModel)),
                       "chunk data pointer inside the image"))
      model = nullptr;
    if (model != nullptr && !(node->flags & kNodeHide)) drawModel(model);
    walk(nodeAt(node, node->child), budget, depth + 1);
    if (pushed)
      kpPopMatrix(1);
    else
      kpSetMatrix(nullptr, &saved);
  }
}

// false when f is at or past the motion's end (nothing to draw).
bool beginDraw(ObjectNode* node, const MotionRecord* motion, float f, MotionDrawMode mode) {
  MotionState& s = g_motion;
  if (motion != nullptr && !kpMotionRecordOk(motion)) return false;
  if (motion != nullptr) {
    if (f >= static_cast<float>(motion->frameCount)) return false;
    s.kind = checkedKind(motion->kind);
    s.flags = motion->flags;
    s.cursor = motion->keyTable;
    if (s.kind >= 1 && !kpMotionBlockOk(motion, s.cursor, s.kind)) s.cursor = nullptr;
    s.frameCount = motion->frameCount;
  } else {
    s.kind = 0;
    s.flags = 0;
  }
  s.frame = f;
  s.block = nullptr;
  s.mode = mode;
  s.rotateZXY = node != nullptr ? static_cast<s32>(node->flags & kNodeRotateZXY) : 0;
  s.position = (s.flags & kMotionPosition) ? keyedPosition : ownPosition;
  s.angle = (s.flags & kMotionAngle) ? keyedAngle : ownAngle;
  s.scale = (s.flags & kMotionScale) ? keyedScale : ownScale;
  return true;
}

void walkTree(ObjectNode* node) {
  CnkTreeBudget budget;
  walk(node, budget, 0);
}

}  // namespace

bool kpMotionRecordOk(const MotionRecord* motion) {
  return ZT_CHECK_TEXT(host::PointerFromDataOk(motion, motion, sizeof *motion, alignof(MotionRecord)),
                       "motion data inside the image");
}

bool kpMotionBlockOk(const MotionRecord* motion, const u32* block, s32 kind) {
  // The key table of a record in loaded data must lead into the image; a block lying in the image must
  // end inside it.
  const u64 bytes = 8 * u64(kind > 0 ? kind : 0);
  return ZT_CHECK_TEXT(host::PointerFromDataOk(motion, block, bytes, alignof(u32)) &&
                           host::PointerFromDataOk(block, block, bytes, alignof(u32)),
                       "motion key table inside the image");
}

bool kpMotionListOk(const u32* block, const void* list, u32 count, size_t stride) {
  return ZT_CHECK_TEXT(host::PointerFromDataOk(block, list, u64(count) * stride, alignof(u32)),
                       "motion keys inside the image");
}

s32 kpMotionTruncate(float v) {
  if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<s32>(v);
  return INT_MIN;
}

MotionKeyPair kpMotionSearchKeys(const void* keys, u32 count, size_t stride, float f) {
  const u32 k = static_cast<u32>(kpMotionTruncate(f));
  u32 lo = 0, hi = count;
  while (hi - lo > 1) {
    const u32 mid = lo + (hi - lo) / 2;
    if (k < keyFrame(keys, stride, mid))
      hi = mid;
    else
      lo = mid;
  }
  const u32 a = keyFrame(keys, stride, lo);
  const u32 b = keyFrame(keys, stride, (lo + 1) % count);
  const u32 delta = b - a;
  const float fromA = f - static_cast<float>(a);
  // Past the last key the pair is (last, first) with a negative step: one frame blends back to the start.
  const float t = static_cast<s32>(delta) > 0 ? fromA / static_cast<float>(delta) : fromA;
  return {lo, t};
}

void kpMotionLerpPoint(const MotionKeyPoint* keys, u32 count, float f, Point3* out) {
  const MotionKeyPair p = kpMotionSearchKeys(keys, count, sizeof(MotionKeyPoint), f);
  const MotionKeyPoint& a = keys[p.lo];
  const MotionKeyPoint& b = keys[(p.lo + 1) % count];
  const float u = 1.0f - p.t;
  out->x = a.x * u + b.x * p.t;
  out->y = a.y * u + b.y * p.t;
  out->z = a.z * u + b.z * p.t;
}

void kpMotionSplinePoint(const MotionKeyPoint* keys, u32 count, float f, Point3* out) {
  const MotionKeyPair p = kpMotionSearchKeys(keys, count, sizeof(MotionKeyPoint), f);
  // The key before the first is the last one.
  const MotionKeyPoint& p0 = keys[(p.lo + count - 1) % count];
  const MotionKeyPoint& p1 = keys[p.lo];
  const MotionKeyPoint& p2 = keys[(p.lo + 1) % count];
  const MotionKeyPoint& p3 = keys[(p.lo + 2) % count];
  const float t = p.t, t2 = t * t, t3 = t2 * t;
  const float w0 = 0.5f * (2.0f * t2 - t3 - t);
  const float w1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
  const float w2 = 2.0f * t2 - 1.5f * t3 + 0.5f * t;
  const float w3 = 0.5f * (t3 - t2);
  out->x = p0.x * w0 + p1.x * w1 + p2.x * w2 + p3.x * w3;
  out->y = p0.y * w0 + p1.y * w1 + p2.y * w2 + p3.y * w3;
  out->z = p0.z * w0 + p1.z * w1 + p2.z * w2 + p3.z * w3;
}

void kpMotionLerpAngle(const MotionKeyAngle* keys, u32 count, float f, s32* out) {
  const MotionKeyPair p = kpMotionSearchKeys(keys, count, sizeof(MotionKeyAngle), f);
  const MotionKeyAngle& a = keys[p.lo];
  const MotionKeyAngle& b = keys[(p.lo + 1) % count];
  const float u = 1.0f - p.t;
  // No wrap between 0xFFFF and 0: keys either side of it blend the long way round.
  out[0] = kpMotionTruncate(static_cast<float>(a.x) * u + static_cast<float>(b.x) * p.t);
  out[1] = kpMotionTruncate(static_cast<float>(a.y) * u + static_cast<float>(b.y) * p.t);
  out[2] = kpMotionTruncate(static_cast<float>(a.z) * u + static_cast<float>(b.z) * p.t);
}

s32 kpMotionLerpScalar(const MotionKeyScalar* keys, u32 count, float f) {
  const MotionKeyPair p = kpMotionSearchKeys(keys, count, sizeof(MotionKeyScalar), f);
  const MotionKeyScalar& a = keys[p.lo];
  const MotionKeyScalar& b = keys[(p.lo + 1) % count];
  return kpMotionTruncate(static_cast<float>(a.value) * (1.0f - p.t) + static_cast<float>(b.value) * p.t);
}

void kpCnkSimpleDrawMotion(ObjectNode* node, const MotionRecord* motion, float f) {
  node = nodeAt(node, node);
  if (beginDraw(node, motion, f, MotionDrawMode::kSimple)) walkTree(node);
}

s32 kpCnkEasyDrawMotion(ObjectNode* node, const MotionRecord* motion, float f) {
  node = nodeAt(node, node);
  if (!beginDraw(node, motion, f, MotionDrawMode::kEasy))
    return motion != nullptr && kpMotionRecordOk(motion) ? static_cast<s32>(motion->frameCount) : 0;
  walkTree(node);
  return 1;
}

void kpMotionBegin(const MotionRecord* motion, float f) {
  MotionState& s = g_motion;
  if (motion != nullptr && !kpMotionRecordOk(motion)) return;
  if (motion != nullptr) {
    if (f >= static_cast<float>(motion->frameCount)) return;
    s.kind = checkedKind(motion->kind);
    s.flags = motion->flags;
    s.cursor = motion->keyTable;
    if (s.kind >= 1 && !kpMotionBlockOk(motion, s.cursor, s.kind)) s.cursor = nullptr;
    s.frameCount = motion->frameCount;
  } else {
    s.kind = 0;
    s.flags = 0;
    s.cursor = nullptr;
  }
  s.frame = f;
}

Point3* kpMotionCalcPosition(Point3* out, s32 mode) {
  MotionState& s = g_motion;
  s.block = (s.kind >= 1 && s.kind <= 4) ? s.cursor : nullptr;
  if (s.block != nullptr && !kpMotionBlockOk(nullptr, s.block, s.kind)) s.block = nullptr;
  u32 count = 0;
  const auto* list = static_cast<const MotionKeyPoint*>(blockList(0, &count));
  if (list == nullptr) return out;
  if (mode == 0)
    kpMotionLerpPoint(list, count, s.frame, out);
  else
    kpMotionSplinePoint(list, count, s.frame, out);
  return out;
}

s32* kpMotionCalcAngle(s32* out, s32) {
  MotionState& s = g_motion;
  s.block = (s.kind >= 1 && s.kind <= 4) ? s.cursor : nullptr;
  if (s.block != nullptr && !kpMotionBlockOk(nullptr, s.block, s.kind)) s.block = nullptr;
  u32 count = 0;
  const auto* list = static_cast<const MotionKeyAngle*>(blockList((s.flags & kMotionPosition) ? 1 : 0, &count));
  if (list != nullptr) kpMotionLerpAngle(list, count, s.frame, out);
  return out;
}

void kpRotateQuaternion(const float* q) {
  const float w = q[0], x = q[1], y = q[2], z = q[3];
  float s = w * w;
  // s = cos^2 of half the angle; c scales the vector part to the unit axis, d = sin of half the angle.
  float c = 1.0f, d = 1.0f;
  if (s > 0.0f && s < 1.0f) {
    d = kpSqrt(1.0f - s);
    c = 1.0f / d;
  } else if (s >= 1.0f) {
    s = 1.0f;
    c = 0.0f;
    d = 0.0f;
  }
  const float g = 2.0f * s - 1.0f;  // cos of the angle
  const float h = 1.0f - g;
  const float a = 2.0f * w * d;  // sin of the angle
  const float X = x * c, Y = y * c, Z = z * c;
  Matrix44 r = {{h * X * X + g, h * X * Y + a * Z, h * X * Z - a * Y, 0.0f,  //
                 h * X * Y - a * Z, h * Y * Y + g, h * Y * Z + a * X, 0.0f,  //
                 h * X * Z + a * Y, h * Y * Z - a * X, h * Z * Z + g, 0.0f,  //
                 0.0f, 0.0f, 0.0f, 1.0f}};
  kpMultiMatrix(nullptr, &r);
}

void kpCubicBezierPoint(const Point3* points, Point3* out, const void*, float t) {
  const float u = 1.0f - t;
  const float b0 = u * u * u, b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
  const float x = b0 * points[0].x + b1 * points[1].x + b2 * points[2].x + b3 * points[3].x;
  const float y = b0 * points[0].y + b1 * points[1].y + b2 * points[2].y + b3 * points[3].y;
  const float z = b0 * points[0].z + b1 * points[1].z + b2 * points[2].z + b3 * points[3].z;
  *out = {x, y, z};
}

void kpMotionSetDrawObserver(MotionDrawObserver observer) { g_observer = observer; }
