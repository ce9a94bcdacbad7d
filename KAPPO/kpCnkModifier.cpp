#include "KAPPO/kpCnkModifier.h"

#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkRead.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"

using namespace cnkread;

namespace {

// Unrelocated data still holds console addresses, which name nothing in this process.
bool relocated(const void* p) {
  const u32 a = u32(reinterpret_cast<uintptr_t>(p));
  return ZT_CHECK_TEXT(!(a >= 0x8C000000u && a <= 0x8CFFFFFFu), "modifier volume data relocated");
}

s32 entries() { return 2 * kpCnkWorkBufferEntries(); }  // 16-byte entries in a buffer counted in 32s

// A pointer read from record that loaded data may hold: null, or (for a record in the image) into the image.
bool inData(const void* record, const void* p, u64 bytes = 1, uintptr_t alignment = 1) {
  return ZT_CHECK_TEXT(host::PointerFromDataOk(record, p, bytes, alignment), "chunk data pointer inside the image");
}

}  // namespace

void kpCnkModVolumeTriangles(const void* chunk, const ModWorkVertex* buffer) {
  if (!kpQueueIsLocked()) return;
  const u8* p = static_cast<const u8*>(chunk);
  const u32 size = U16(p + 2);
  if (!ZT_CHECK_TEXT(size >= 1, "triangle chunk holds its triangle word")) return;
  const u32 word = U16(p + 4);
  const u32 count = word & kCnkStripCountMask;
  const u32 stride = 3 + (word >> kCnkStripUserShift);  // words per triangle
  if (!ZT_CHECK_TEXT(count * stride <= size - 1, "triangles inside their chunk")) return;
  const s32 n = entries();
  const u8* t = p + 6;
  for (u32 k = 0; k < count; ++k, t += 2 * stride) {
    const s32 i[3] = {S16(t), S16(t + 2), S16(t + 4)};
    if (!ZT_CHECK_TEXT(i[0] >= 0 && i[0] < n && i[1] >= 0 && i[1] < n && i[2] >= 0 && i[2] < n,
                       "triangle vertex inside the vertex work buffer"))
      continue;
    for (s32 index : i) {
      QueueVertex* q = kpQueueReserveVertex();
      if (q == nullptr) return;
      const ModWorkVertex& e = buffer[index];
      q->x = e.sx;
      q->y = e.sy;
      q->intensity = 1.0f / e.rhw;
      q->rhw = e.rhw;
      q->colour = 0xFF000000u;
    }
  }
}

s32 kpCnkModDrawModel(ChunkModel* model) {
  if (model == nullptr || !relocated(model) || !inData(model, model, sizeof *model, alignof(ChunkModel))) return 0;
  if ((kpGet3DControl() & k3dCullModels) && kpCnkModelClip(model)) return 1;
  const u8* vlist = static_cast<const u8*>(model->vertexList);
  if (vlist == nullptr || !relocated(vlist) || !inData(model, vlist)) return 0;
  // Only the first vertex chunk counts, and only as plain positions without flags.
  const u8* vend = End(vlist);
  VertexChunkHead h;
  if (!ZT_CHECK_TEXT(Fits(vlist, vend, sizeof h), kUnterminated)) return 0;
  std::memcpy(&h, vlist, sizeof h);
  if (U16(vlist) != kCnkVertex || h.count <= 0) return 0;
  if (!ZT_CHECK_TEXT(h.size >= 0 && Fits(vlist, vend, 4 + 4 * u64(h.size)), kUnterminated)) return 0;
  auto* buffer = static_cast<ModWorkVertex*>(kpCnkWorkBuffer());
  if (!ZT_CHECK_TEXT(buffer != nullptr, "vertex work buffer installed")) return 0;
  if (!ZT_CHECK_TEXT(h.indexOffset >= 0 && h.indexOffset + h.count <= entries(),
                     "vertex chunk inside the vertex work buffer") ||
      !ZT_CHECK_TEXT(1 + 3 * s32(h.count) <= h.size, "vertex records inside their chunk"))
    return 0;

  const ScreenState& s = kpScreenState();
  const float px = s.aspectX * s.screen.distance, py = s.aspectY * s.screen.distance;
  const float cx = s.screen.centreX, cy = s.screen.centreY;
  const float* m = kpMatrixStack().current->m;
  const u8* r = vlist + sizeof h;
  ModWorkVertex* out = buffer + h.indexOffset;
  s32 nearCount = 0;
  for (s32 i = 0; i < h.count; ++i, r += 12, ++out) {
    const float x = Float(r), y = Float(r + 4), z = Float(r + 8);
    const float vx = x * m[0] + y * m[4] + z * m[8] + m[12];
    const float vy = x * m[1] + y * m[5] + z * m[9] + m[13];
    const float vz = x * m[2] + y * m[6] + z * m[10] + m[14];
    float w;
    if (vz < 1.0f) {
      // In front of the near plane: flattened onto it.
      ++nearCount;
      w = 1.0f;
    } else {
      w = 1.0f / vz;
    }
    out->sx = vx * px * w + cx;
    out->sy = vy * py * w + cy;
    out->rhw = w;
  }
  if (nearCount == h.count) return 0;

  kpQueueBegin(4, 0, (kpGet3DControl() & k3dModifierTranslucent) ? 1 : 0);
  const u8* p = static_cast<const u8*>(model->polygonList);
  if (p && relocated(p) && inData(model, p)) {
    const u8* end = End(p);
    const DrawScope scope;
    for (;;) {
      if (!ZT_CHECK_TEXT(Fits(p, end, 2), kUnterminated) || !TakeChunk()) break;
      const u32 head = U16(p);
      if (head == kCnkEnd) break;
      const u32 type = head & 0xFF;
      if (type < 16) {
        p += 2;
        continue;
      }
      // Type 255 under flags other than 0 has no layout; going on would read the list with the wrong meaning.
      if (!ZT_CHECK_TEXT(type != 0xFF, "polygon chunk type")) break;
      if (!ZT_CHECK_TEXT(Fits(p, end, 4) && Fits(p, end, 4 + 2 * u64(U16(p + 2))), kUnterminated)) break;
      if (type == kCnkTriangleList) kpCnkModVolumeTriangles(p, buffer);
      p += 4 + 2 * U16(p + 2);
    }
  }
  kpQueueEnd();
  return 0;
}

namespace {

// A node pointer as the walk follows it: null when it is not a whole node where loaded data may point.
ObjectNode* nodeAt(const void* record, ObjectNode* node) {
  return node && relocated(node) && inData(record, node, sizeof *node, alignof(ObjectNode)) ? node : nullptr;
}

void walkObject(ObjectNode* node, CnkTreeBudget& budget, u32 depth) {
  for (; node && budget.Visit(depth); node = nodeAt(node, node->sibling)) {
    const u32 f = node->flags;
    ChunkModel* model = node->model;
    if (model && relocated(model) && !inData(node, model, sizeof *model, alignof(ChunkModel))) model = nullptr;
    if ((f & kNodeNoTransform) == kNodeNoTransform) {
      if (!(f & kNodeHide)) kpCnkModDrawModel(model);
      if (!(f & kNodeNoChildren)) walkObject(nodeAt(node, node->child), budget, depth + 1);
      continue;
    }
    // On a full stack the level is kept in a local, so the pop does not take the parent's level with it.
    Matrix44 saved;
    const bool pushed = ZT_CHECK_TEXT(kpPushMatrixEx() != 0, "matrix stack full");
    if (!pushed) kpGetMatrix(&saved);
    if (!(f & kNodeNoTranslate)) kpTranslateV(reinterpret_cast<const Vector3*>(node->position));
    if (!(f & kNodeNoRotate)) kpRotate(node->angle, s32(f & kNodeRotateZXY));
    if (!(f & kNodeNoScale)) kpScaleV(reinterpret_cast<const Vector3*>(node->scale));
    const s32 result = (f & kNodeHide) ? 0 : kpCnkModDrawModel(model);
    if (!(f & kNodeNoChildren) && !((f & kNodeCullChildren) && result == 1))
      walkObject(nodeAt(node, node->child), budget, depth + 1);
    if (pushed)
      kpPopMatrixEx();
    else
      kpSetMatrix(nullptr, &saved);
  }
}

}  // namespace

void kpCnkModDrawObject(ObjectNode* node) {
  CnkTreeBudget budget;
  walkObject(nodeAt(node, node), budget, 0);
}
