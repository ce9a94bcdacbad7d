#include "KAPPO/kpQueue.h"

#include <cstdlib>
#include <cstring>

#include "FRAMEWORK/video.h"
#include "HOST/base/report.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpTex.h"

QueueList kpqueue_detail::lists[4] = {};  // lists 1 to 4
// Where the vertices and the depth of a dropped strip, or of vertices queued with no strip open, go.
QueueStrip kpqueue_detail::scratchStrip{};
QueueCursor kpqueue_detail::cursor = {nullptr, 0, &lists[0], 0, &scratchStrip, 0, 0, 0, 0, 0, 0, 0.0f, 0};

namespace {

QueueList (&g_lists)[4] = kpqueue_detail::lists;
QueueStrip& g_scratchStrip = kpqueue_detail::scratchStrip;
QueueVertex g_scratchVertex{};
QueueCursor& g_cursor = kpqueue_detail::cursor;

QueueList* SelectList(s32 list) {
  if (list < 1 || list > 4) return nullptr;
  return &g_lists[list - 1];
}

// Counts the open strip into its list, or forgets a dropped one and gives its vertices back.
inline void CloseStrip() {
  QueueCursor& c = g_cursor;
  if (c.dropped) {
    if (c.currentStrip != &g_scratchStrip) c.vertexCount = c.currentStrip->firstVertex;
    c.dropped = 0;
    c.currentStrip = &g_scratchStrip;
    return;
  }
  if (c.currentStrip == &g_scratchStrip) return;
  c.currentStrip->vertexCount = c.vertexCount - c.currentStrip->firstVertex;
  ++c.openList->count;
  c.currentStrip = &g_scratchStrip;
}

// The next record of the open list := the render state rs, with the state word word, at the vertex count.
// The block is copied as it stands and its word written afterwards: a wide copy of a block whose word was
// just stored would wait for that store.
inline void OpenRecord(const RenderState& rs, u32 word) {
  QueueCursor& c = g_cursor;
  QueueList* list = c.openList;
  c.repeat = 0;
  c.dropped = 0;
  if (__builtin_expect(!list->strips || list->count >= list->capacity, 0)) {
    ZT_CHECK_TEXT(false, "polygon queue list full: strip dropped");
    c.dropped = 1;
    c.currentStrip = &g_scratchStrip;
    return;
  }
  QueueStrip& s = list->strips[list->count];
  std::memcpy(&s.state, &rs, sizeof(RenderState));
  s.state.stateWord = word;
  s.firstVertex = c.vertexCount;
  s.vertexCount = 0;
  s.nearestDepth = kQueueOpenDepth;
  s.tag = rs.tag;
  c.currentStrip = &s;
}

void OpenRecord() {
  const RenderState& rs = *kpCurrentRenderState();
  OpenRecord(rs, rs.stateWord);
}

// The open strip did not fit: it is dropped (reported once) and its vertices are given back.
__attribute__((noinline)) bool NoRoom() {
  QueueCursor& c = g_cursor;
  if (c.dropped) return false;
  ZT_CHECK_TEXT(false, "polygon queue vertex buffer full: strip dropped");
  if (c.currentStrip != &g_scratchStrip) {
    c.vertexCount = c.currentStrip->firstVertex;
    c.dropped = 1;
  }
  return false;
}

// Room for n more vertices; every vertex asks, so the answer for a strip that fits is inline.
inline bool Room(u32 n) {
  const QueueCursor& c = g_cursor;
  if (__builtin_expect(!c.dropped && c.vertexCount <= c.capacity && n <= c.capacity - c.vertexCount, 1)) return true;
  return NoRoom();
}

void TrackDepth(const QueueVertex& v) {
  QueueCursor& c = g_cursor;
  const float z = 1.0f / v.rhw;
  if (z > c.farthestDepth) c.farthestDepth = z;
  if (z < c.currentStrip->nearestDepth) c.currentStrip->nearestDepth = z;
}

void FreeLists() {
  for (QueueList& l : g_lists) {
    std::free(l.strips);
    l = QueueList{};
  }
}

// The video object is going away: its buffers are released after this.
void EmptyForVideo() {
  kpQueueUnlock();
  kpQueueReset();
}

}  // namespace

QueueCursor& kpQueueCursor() { return g_cursor; }
QueueList* kpQueueList(s32 list) { return SelectList(list); }

void kpInitPolygonQueue(s32 s1, s32 m1, s32 s2, s32 m2, s32 s3) {
  auto nonNegative = [](s32 v) -> s64 { return ZT_CHECK(v >= 0) ? v : 0; };
  const s64 a1 = nonNegative(s1), b1 = nonNegative(m1), b2 = nonNegative(m2), a3 = nonNegative(s3);
  const s64 a2 = s2 < 0 ? -static_cast<s64>(s2) : s2;
  const s64 strips[4] = {2 * a1, 2 * a2, 2 * a3, 2 * (b1 + b2)};  // lists 1, 2, 3, 4
  s64 vertices = (a1 + b1 + a2 + b2 + a3) / 5;
  // A buffer's byte size must fit the video object's int.
  if (!ZT_CHECK(vertices <= 0x7FFFFFFF / static_cast<s64>(sizeof(QueueVertex)))) vertices = 0;

  CVideo* video = GetVideo();
  kpQueueUnlock();
  FreeLists();
  g_cursor.capacity = static_cast<u32>(vertices);
  video->CreateVertexBuffers(kQueueBufferCount, static_cast<int>(vertices * sizeof(QueueVertex)));
  for (int k : {0, 2, 1, 3}) {  // allocated in the order lists 1, 3, 2, 4
    QueueList& l = g_lists[k];
    s64 n = strips[k];
    if (!ZT_CHECK(n <= 0x7FFFFFFF / static_cast<s64>(sizeof(QueueStrip)))) n = 0;
    l.strips = n ? static_cast<QueueStrip*>(std::calloc(static_cast<size_t>(n), sizeof(QueueStrip))) : nullptr;
    l.capacity = l.strips ? static_cast<u32>(n) : 0;
    l.count = 0;
    ZT_CHECK_TEXT(l.strips || n == 0, "polygon queue list allocation failed");
  }
  g_cursor.openList = &g_lists[0];
  g_cursor.openKind = 0;
  g_cursor.currentStrip = &g_scratchStrip;
  kpQueueReset();
  GetVideoHooks().emptyPolygonQueue = EmptyForVideo;
  kpQueueLock();
}

void kpExitPolygonQueue() {
  kpReleaseTextureAll();
  kpReleaseFreedImages();
  // The strips are gone: nothing may be filed into them any more.
  g_cursor.openKind = 0;
  g_cursor.dropped = 0;
  g_cursor.currentStrip = &g_scratchStrip;
  g_cursor.openList = &g_lists[0];
  FreeLists();
}

void kpqueue_detail::QueueBeginGeneral(s32 list, u8 textured, u8 volume) {
  QueueCursor& c = g_cursor;
  if (!c.vertexMemory) return;
  if (c.openKind) CloseStrip();
  const u32 control = kpGet3DControl();
  if (list == 2 && (control & k3dList2ToList3)) list = 3;
  RenderState& rs = *kpCurrentRenderState();
  u32 word = rs.stateWord;
  if (QueueList* l = SelectList(list)) c.openList = l;
  if (list == 4) {
    textured = 0;
    word = volume ? (word | kRsModifierTranslucent) : (word & ~kRsModifierTranslucent);
  }
  word &= ~(kRsSpecular | kRsTextured | kRsModifierShaded);
  if (textured & 1) word |= kRsTextured;
  if (control & k3dModifierShaded) word |= kRsModifierShaded;
  OpenRecord(rs, word);
  // Strips in a row mostly leave the word as it was; an unchanged word is not stored again.
  if (rs.stateWord != word) rs.stateWord = word;
  c.openKind = static_cast<u8>(c.openList - g_lists + 1);
}

// Every case of kpQueueVertex: the repeated vertex of a join, a strip without room, no strip open.
QueueVertex* kpqueue_detail::QueueVertexGeneral(const QueueVertex* v) {
  QueueCursor& c = g_cursor;
  QueueVertex* const memory = c.vertexMemory;
  if (!memory) return nullptr;
  const QueueVertex copy = *v;  // v may be the last written vertex itself
  const bool repeat = c.repeat != 0;
  if (!Room(repeat ? 2 : 1)) return &g_scratchVertex;
  TrackDepth(copy);
  // The cursor is read once and written once: stores into the vertex memory could otherwise alias it.
  u32 count = c.vertexCount;
  if (repeat) {
    memory[count++] = copy;
    c.repeat = 0;
  }
  QueueVertex* slot = &memory[count];
  *slot = copy;
  c.vertexCount = count + 1;
  return slot;
}

void kpQueueVertices(const QueueVertex* v, s32 count) {
  QueueCursor& c = g_cursor;
  if (!c.vertexMemory || count <= 0) return;
  if (!Room(static_cast<u32>(count) + (c.repeat ? 1 : 0))) return;
  for (s32 i = 0; i < count; ++i) TrackDepth(v[i]);
  if (c.repeat) {
    c.vertexMemory[c.vertexCount++] = v[0];
    c.repeat = 0;
  }
  std::memcpy(&c.vertexMemory[c.vertexCount], v, static_cast<size_t>(count) * sizeof(QueueVertex));
  c.vertexCount += static_cast<u32>(count);
}

QueueVertex* kpQueueReserveVertex() {
  QueueCursor& c = g_cursor;
  if (!c.vertexMemory) return nullptr;
  if (!Room(1)) return &g_scratchVertex;
  return &c.vertexMemory[c.vertexCount++];
}

void kpQueueNextStrip() {
  QueueCursor& c = g_cursor;
  if (!c.vertexMemory || !c.openKind) return;
  if (c.restart) {
    if (c.dropped) {
      CloseStrip();
    } else if (c.currentStrip != &g_scratchStrip) {
      c.currentStrip->vertexCount = c.vertexCount - c.currentStrip->firstVertex;
      ++c.openList->count;
    }
    OpenRecord();
    return;
  }
  if (c.dropped || c.currentStrip == &g_scratchStrip) return;
  if (c.vertexCount > c.currentStrip->firstVertex) {
    kpQueueVertex(&c.vertexMemory[c.vertexCount - 1]);
    if (!c.dropped) c.repeat = 1;
  }
}

void kpqueue_detail::QueueEndGeneral() {
  QueueCursor& c = g_cursor;
  if (!c.vertexMemory) return;
  if (c.openKind) CloseStrip();
  c.openKind = 0;
}

void kpQueueCloseOpenStrip() {
  if (g_cursor.openKind) CloseStrip();
  g_cursor.openKind = 0;
}

s32 kpQueueIsLocked() { return g_cursor.vertexMemory ? 1 : 0; }
u32 kpQueueVertexCount() { return g_cursor.vertexCount; }

void kpQueueUnlock() {
  QueueCursor& c = g_cursor;
  if (!c.vertexMemory) return;
  if (CVideo* video = FindVideo())
    video->UnlockVertexBuffer(c.bufferNumber, static_cast<int>(c.vertexCount * sizeof(QueueVertex)));
  c.vertexMemory = nullptr;
}

void kpQueueLock() {
  QueueCursor& c = g_cursor;
  if (c.vertexMemory) return;
  if (CVideo* video = FindVideo()) c.vertexMemory = static_cast<QueueVertex*>(video->LockVertexBuffer(c.bufferNumber));
}

void kpQueueReset() {
  QueueCursor& c = g_cursor;
  for (QueueList& l : g_lists) l.count = 0;
  c.vertexCount = 0;
  c.repeat = 0;
  c.restart = 0;
  c.sort = 0;
  c.dropped = 0;
  c.farthestDepth = 0.0f;
  c.openKind = 0;
  c.currentStrip = &g_scratchStrip;
  // No strip names a texture any more.
  kpReleaseFreedImages();
}

void kpQueueResetCursor() {
  QueueCursor& c = g_cursor;
  c.vertexMemory = nullptr;
  c.bufferNumber = 0;
  kpQueueReset();
}

void kpSetStripRestart(u8 flag) { g_cursor.restart = flag != 0 ? 1 : 0; }
void kpEnableStripSort() { g_cursor.sort = 1; }
