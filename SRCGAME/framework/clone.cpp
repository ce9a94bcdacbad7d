#include "SRCGAME/framework/clone.h"

#include <cstdint>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkTypes.h"

namespace {

constexpr u32 kNodeBytes = 52;
constexpr u32 kModelBytes = 24;
constexpr u32 kEndWord = 0x00FF;

u8* g_blocks = nullptr;  // the first 32 KB boundary of the allocation

u32& InUse(s32 block) { return *reinterpret_cast<u32*>(g_blocks + u32(block) * kCloneBlockSize); }

template <class T>
const T* Follow(const void* pointer) {
  return static_cast<const T*>(TranslateConsolePtr(pointer));
}
// A node or model record named by a pointer read from holder (the record itself for a tree's top): one
// named from loaded data must lie whole inside the image (null otherwise, reported).
template <class T>
const T* Record(const void* holder, const void* pointer) {
  const T* p = Follow<T>(pointer);
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(holder ? holder : p, p, sizeof(T), alignof(T)),
                     "clone source record inside the image"))
    return nullptr;
  return p;
}
// A list named by a model record: one named from loaded data starts inside the image.
const void* List(const void* model, const void* pointer) {
  const void* p = Follow<void>(pointer);
  return ZT_CHECK_TEXT(host::PointerFromDataOk(model, p), "clone source list inside the image") ? p : nullptr;
}
// The bytes a list may be measured in: a list in loaded data ends at the image's end at the latest.
u32 Room(const void* list, u32 room) {
  return host::InImage(list) && host::ImageBytesFrom(list) < room ? host::ImageBytesFrom(list) : room;
}
// The first vertex chunk's head and count records of 24 bytes, inside the image for loaded data.
bool RecordsHeld(const u8* list, s32 count) {
  return ZT_CHECK_TEXT(host::PointerFromDataOk(list, list, 8 + u64(count < 0 ? 0 : count) * 24),
                       "clone vertex records inside the image");
}

u16 Read16(const u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}

// One copy: the block it is built in and its cursor. A slot that would pass the block's end fails the
// whole copy.
class BlockWriter {
 public:
  BlockWriter() {
    if (!ZT_CHECK_TEXT(g_blocks != nullptr, "clonePoolInit has run")) return;
    for (s32 i = 0; i < kCloneBlockCount; ++i) {
      if (InUse(i)) continue;
      InUse(i) = 1;
      block_ = i;
      cursor_ = kCloneBlockHead;
      return;
    }
    ZT_CHECK_TEXT(false, "a free clone block");
  }
  bool ok() const { return block_ >= 0 && !overflow_; }
  u32 room() const { return kCloneBlockSize - cursor_; }

  template <class T = u8>
  T* Take(u32 bytes) {
    if (!ok()) return nullptr;
    if (!ZT_CHECK_TEXT(bytes <= room(), "the copy fits its clone block")) {
      overflow_ = true;
      return nullptr;
    }
    u8* p = g_blocks + u32(block_) * kCloneBlockSize + cursor_;
    cursor_ += bytes;
    return reinterpret_cast<T*>(p);
  }
  // A list of the measured size in a slot of the next multiple of 32 above it.
  u8* TakeList(u32 size) {
    if (!size) {
      // No end word within the block's room: the list cannot fit.
      ZT_CHECK_TEXT(false, "the copy fits its clone block");
      overflow_ = true;
      return nullptr;
    }
    return Take((size + 32) & ~31u);
  }
  // Answers the copy, or null with the block given back.
  ObjectNode* Finish(ObjectNode* top) {
    if (top && ok()) return top;
    if (block_ >= 0) InUse(block_) = 0;
    return nullptr;
  }

 private:
  s32 block_ = -1;
  u32 cursor_ = 0;
  bool overflow_ = false;
};

void* CopyList(BlockWriter& w, const void* model, const void* stored, u32 (*measure)(const void*, u32)) {
  const void* list = List(model, stored);
  if (!list) return nullptr;
  const u32 size = measure(list, Room(list, w.room()));
  u8* slot = w.TakeList(size);
  if (slot) std::memcpy(slot, list, size);
  return slot;
}

ObjectNode* CopyNode(BlockWriter& w, const ObjectNode* parent, const ObjectNode* stored) {
  const ObjectNode* src = Record<ObjectNode>(parent, stored);
  if (!src) return nullptr;
  auto* node = w.Take<ObjectNode>(kCloneNodeSlot);
  if (!node) return nullptr;
  std::memcpy(node, src, kNodeBytes);
  if (src->model) {
    const ChunkModel* m = Record<ChunkModel>(src, src->model);
    if (!m) return nullptr;
    auto* model = w.Take<ChunkModel>(kCloneModelSlot);
    if (!model) return nullptr;
    std::memcpy(model, m, kModelBytes);
    node->model = model;
    if (m->vertexList && !(model->vertexList = CopyList(w, m, m->vertexList, cloneVertexListSize))) return nullptr;
    if (m->polygonList && !(model->polygonList = CopyList(w, m, m->polygonList, clonePolygonListSize))) return nullptr;
  }
  node->child = src->child ? CopyNode(w, src, src->child) : nullptr;
  if (!w.ok()) return nullptr;
  node->sibling = src->sibling ? CopyNode(w, src, src->sibling) : nullptr;
  return w.ok() ? node : nullptr;
}

struct Weights {
  float w1, w2, w3;
  float Of(float a, float b, float c) const { return w1 * a + w2 * b + w3 * c; }
};

s32 FirstChunkCount(const u8* list) {
  VertexChunkHead h;
  std::memcpy(&h, list, sizeof h);
  if ((h.type | h.flags << 8) == kEndWord) return 0;
  return h.count < 0 ? 0 : h.count;
}

ObjectNode* MorphNode(BlockWriter& w, const ObjectNode* p1, const ObjectNode* p2, const ObjectNode* p3,
                      const ObjectNode* s1, const ObjectNode* s2, const ObjectNode* s3, const Weights& k) {
  const ObjectNode* n1 = Record<ObjectNode>(p1, s1);
  const ObjectNode* n2 = Record<ObjectNode>(p2, s2);
  const ObjectNode* n3 = Record<ObjectNode>(p3, s3);
  if (!n1 || !n2 || !n3) return nullptr;
  auto* node = w.Take<ObjectNode>(kCloneNodeSlot);
  if (!node) return nullptr;
  std::memcpy(node, n3, kNodeBytes);
  if (!n3->model) {
    // The copy keeps tree 3's links; a walk of the copy (outside the image) would take them as the
    // program's own, so only links that lead to whole records inside the image are kept.
    if (!Record<ObjectNode>(n3, n3->child)) node->child = nullptr;
    if (!Record<ObjectNode>(n3, n3->sibling)) node->sibling = nullptr;
    return node;
  }
  const ChunkModel* m1 = Record<ChunkModel>(n1, n1->model);
  const ChunkModel* m2 = Record<ChunkModel>(n2, n2->model);
  const ChunkModel* m3 = Record<ChunkModel>(n3, n3->model);
  if (!m1 || !m2 || !m3) return nullptr;
  const u8* v1 = static_cast<const u8*>(List(m1, m1->vertexList));
  const u8* v2 = static_cast<const u8*>(List(m2, m2->vertexList));
  const u8* v3 = static_cast<const u8*>(List(m3, m3->vertexList));
  if (!v1 || !v2 || !v3 || !RecordsHeld(v1, 0) || !RecordsHeld(v2, 0) || !RecordsHeld(v3, 0)) return nullptr;

  // The first chunk's records: position and normal, six floats each, behind its 8-byte head. Trees 1 and
  // 2 are read with tree 3's count, so theirs must hold as many.
  const s32 count = FirstChunkCount(v3);
  if (FirstChunkCount(v1) < count || FirstChunkCount(v2) < count) return nullptr;
  if (!RecordsHeld(v1, count) || !RecordsHeld(v2, count) || !RecordsHeld(v3, count)) return nullptr;
  const u32 size = cloneVertexListSize(v3, Room(v3, w.room()));
  const u32 blended = 8 + u32(count) * 24;
  if (size && !ZT_CHECK_TEXT(blended + 4 <= size, "vertex records inside their list")) return nullptr;
  auto* model = w.Take<ChunkModel>(kCloneModelSlot);
  if (!model) return nullptr;
  std::memcpy(model, m3, kModelBytes);
  node->model = model;
  u8* list = w.TakeList(size);
  if (!list) return nullptr;
  std::memcpy(list, v3, 8);
  for (u32 i = 0; i < u32(count) * 6; ++i) {
    float a, b, c;
    std::memcpy(&a, v1 + 8 + 4 * i, 4);
    std::memcpy(&b, v2 + 8 + 4 * i, 4);
    std::memcpy(&c, v3 + 8 + 4 * i, 4);
    const float v = k.Of(a, b, c);
    std::memcpy(list + 8 + 4 * i, &v, 4);
  }
  const u32 end = kEndWord;
  std::memcpy(list + blended, &end, 4);
  model->vertexList = list;

  if (m3->polygonList) {
    if (!m1->polygonList || !m2->polygonList) return nullptr;
    if (!(model->polygonList = CopyList(w, m3, m3->polygonList, clonePolygonListSize))) return nullptr;
  }
  for (int i = 0; i < 3; ++i) model->centre[i] = k.Of(m1->centre[i], m2->centre[i], m3->centre[i]);
  model->radius = k.Of(m1->radius, m2->radius, m3->radius);

  node->child = MorphNode(w, n1, n2, n3, n1->child, n2->child, n3->child, k);
  if (!w.ok()) return nullptr;
  node->sibling = MorphNode(w, n1, n2, n3, n1->sibling, n2->sibling, n3->sibling, k);
  return w.ok() ? node : nullptr;
}

}  // namespace

void clonePoolInit() {
  if (!g_blocks) {
    void* raw = dvMemAlloc(kCloneBlockCount * kCloneBlockSize + kCloneBlockSize - 1);
    if (!ZT_CHECK_TEXT(raw != nullptr, "clone pool allocated")) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    g_blocks = reinterpret_cast<u8*>((start + kCloneBlockSize - 1) & ~uintptr_t(kCloneBlockSize - 1));
  }
  for (s32 i = 0; i < kCloneBlockCount; ++i) InUse(i) = 0;
}

ObjectNode* cloneObject(const ObjectNode* tree) {
  BlockWriter w;
  return w.Finish(tree && w.ok() ? CopyNode(w, nullptr, tree) : nullptr);
}

ObjectNode* cloneObjectMorph(const ObjectNode* tree1, const ObjectNode* tree2, const ObjectNode* tree3, float w1,
                             float w2, float w3) {
  BlockWriter w;
  return w.Finish(w.ok() ? MorphNode(w, nullptr, nullptr, nullptr, tree1, tree2, tree3, Weights{w1, w2, w3}) : nullptr);
}

void cloneFree(ObjectNode* copy) {
  if (!copy) return;
  const uintptr_t p = reinterpret_cast<uintptr_t>(copy) - kCloneBlockHead;
  const uintptr_t first = reinterpret_cast<uintptr_t>(g_blocks);
  if (!ZT_CHECK_TEXT(g_blocks && p >= first && p < first + kCloneBlockCount * kCloneBlockSize &&
                         (p - first) % kCloneBlockSize == 0,
                     "a copy of the clone pool"))
    return;
  InUse(s32((p - first) / kCloneBlockSize)) = 0;
}

u32 cloneVertexListSize(const void* list, u32 room) {
  const u8* p = static_cast<const u8*>(list);
  u32 at = 0;
  while (room >= 4 && at <= room - 4) {
    u32 word;
    std::memcpy(&word, p + at, 4);
    if ((word & 0xFFFF) == kEndWord) return at + 4;
    at += 4 + 4 * (word >> 16);
  }
  return 0;
}

// Chunks laid out as the drawers read them: types below 8 are one word, texture chunks 8 to 15 two, type
// 255 ends the list, every other chunk is its head, a size word and that many words.
u32 clonePolygonListSize(const void* list, u32 room) {
  const u8* p = static_cast<const u8*>(list);
  u32 at = 0;
  while (room >= 2 && at <= room - 2) {
    const u32 type = Read16(p + at) & 0xFF;
    if (type == 0xFF) return at + 2;
    if (type < 8) {
      at += 2;
    } else if (type < 16) {
      at += 4;
    } else {
      if (at + 4 > room) return 0;
      at += 4 + 2 * u32(Read16(p + at + 2));
    }
  }
  return 0;
}
