// The polygon queue: strips of pre-transformed screen-space vertices in four lists, written straight into
// the video object's locked vertex buffer and handed to the video object once a frame by the flush.
//   list 1 opaque, list 2 translucent (sorted back to front), list 3 alpha-tested, list 4 modifier volumes.
// Every operation does nothing (or answers null) while no vertex buffer is locked. A strip that does not fit
// its list or the buffer is dropped whole and reported; nothing is written past the buffers.
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstring>

#include "HOST/base/types.h"
#include "KAPPO/kpRender.h"

// The 32-byte vertex of the video object's vertex buffers and of its vertex shader.
struct QueueVertex {
  float x;          // output pixels
  float y;          // output pixels
  float intensity;  // toon value (negative: the second toon colour); other shaders ignore it
  float rhw;        // 1/z, z the view depth
  float u;
  float v;
  u32 colour;    // ARGB
  u32 specular;  // ARGB, added when state bit 4 is set
};
static_assert(sizeof(QueueVertex) == 32, "QueueVertex is 32 bytes");
static_assert(offsetof(QueueVertex, intensity) == 8 && offsetof(QueueVertex, rhw) == 12);
static_assert(offsetof(QueueVertex, u) == 16 && offsetof(QueueVertex, v) == 20);
static_assert(offsetof(QueueVertex, colour) == 24 && offsetof(QueueVertex, specular) == 28);

struct QueueStrip {
  RenderState state;   // the render-state block when the strip was opened
  u32 firstVertex;     // index into the frame's vertex buffer
  u32 vertexCount;     // set when the strip is closed
  float nearestDepth;  // smallest view depth among its vertices; 65536.0 when opened
  u8 tag;              // the render state's tag
};
static_assert(sizeof(QueueStrip) == 36 && offsetof(QueueStrip, firstVertex) == 20 &&
              offsetof(QueueStrip, nearestDepth) == 28 && offsetof(QueueStrip, tag) == 32);

struct QueueList {
  QueueStrip* strips;
  u32 count;
  u32 capacity;  // strips the array holds
};

// The library's queue globals.
struct QueueCursor {
  QueueVertex* vertexMemory;  // the locked vertex buffer, null when none is locked
  u32 vertexCount;            // vertices written into the locked buffer this frame
  QueueList* openList;        // the list of the open strip (the last selected one)
  u8 openKind;                // 0 no strip open, else the list number 1 to 4
  QueueStrip* currentStrip;   // the open strip record
  u32 capacity;               // vertices per vertex buffer
  u8 bufferNumber;            // which of the three vertex buffers is in use
  u8 repeat;                  // the next vertex is written twice
  u8 restart;                 // kpQueueNextStrip opens a new record instead of joining
  u8 sort;                    // lists 1 and 3 are sorted at the next flush
  u8 dropped;                 // the open strip did not fit and is being discarded
  float farthestDepth;        // largest view depth among the frame's vertices
  u32 frameCounter;           // flushed frames
};
QueueCursor& kpQueueCursor();
// List number 1 to 4 (anything else: null).
QueueList* kpQueueList(s32 list);

constexpr int kQueueBufferCount = 3;
constexpr float kQueueOpenDepth = 65536.0f;

// Capacities: list 1 2*s1 strips, list 2 2*|s2|, list 3 2*s3, list 4 2*(m1 + m2); each of the three vertex
// buffers (s1 + m1 + |s2| + m2 + s3) / 5 vertices. Creates the buffers, allocates the lists and locks.
void kpInitPolygonQueue(s32 s1, s32 m1, s32 s2, s32 m2, s32 s3);
// Releases every texture slot and frees the strip arrays; the vertex buffers stay with the video object.
void kpExitPolygonQueue();

// Opens a strip in list 1 to 4 (closing an open one first); for list 4 the volume flag selects whether
// the volume also shades the translucent list.
inline void kpQueueBegin(s32 list, u8 textured, u8 volume);
// Appends one vertex; answers where it was stored (null when no buffer is locked).
inline QueueVertex* kpQueueVertex(const QueueVertex* v);
void kpQueueVertices(const QueueVertex* v, s32 count);
// The next vertex slot, counted but without depth tracking (the caller fills it); null when not locked.
QueueVertex* kpQueueReserveVertex();
// Ends the open strip's run: joins the next run by degenerate vertices, or in restart mode opens a new
// record with the same state.
void kpQueueNextStrip();
inline void kpQueueEnd();
// Closes the open strip whether or not a buffer is locked (the flush, after it let go of the buffer).
void kpQueueCloseOpenStrip();

s32 kpQueueIsLocked();
u32 kpQueueVertexCount();
// Lets go of the locked vertex buffer (the video object is about to reset its device) and locks it again.
void kpQueueUnlock();
void kpQueueLock();
// Empties the lists, the vertex count and the flags; the locked buffer stays.
void kpQueueReset();
// The cursor empty: vertex buffer 0, no vertices, no open strip, nothing locked (the video object is new).
void kpQueueResetCursor();
void kpSetStripRestart(u8 flag);
// Lists 1 and 3 are sorted at the next flush.
void kpEnableStripSort();

namespace kpqueue_detail {

// The cursor kpQueueCursor answers, the four lists, the record of dropped strips, and what kpQueueBegin,
// kpQueueVertex and kpQueueEnd do outside their common cases.
extern QueueCursor cursor;
extern QueueList lists[4];
extern QueueStrip scratchStrip;
void QueueBeginGeneral(s32 list, u8 textured, u8 volume);
QueueVertex* QueueVertexGeneral(const QueueVertex* v);
void QueueEndGeneral();

}  // namespace kpqueue_detail

// Every drawer opens and closes a strip for every few vertices, so the common cases are inline too:
// opening with nothing open in a list 1 to 3 with room, closing an open strip that was not dropped.
inline void kpQueueBegin(s32 list, u8 textured, u8 volume) {
  QueueCursor& c = kpqueue_detail::cursor;
  if (__builtin_expect(!c.vertexMemory || c.openKind || list < 1 || list > 3, 0))
    return kpqueue_detail::QueueBeginGeneral(list, textured, volume);
  const u32 control = kpGet3DControl();
  if (list == 2 && (control & k3dList2ToList3)) list = 3;
  QueueList* l = &kpqueue_detail::lists[list - 1];
  if (__builtin_expect(!l->strips || l->count >= l->capacity, 0))
    return kpqueue_detail::QueueBeginGeneral(list, textured, volume);
  RenderState& rs = *kpCurrentRenderState();
  u32 word = rs.stateWord & ~(kRsSpecular | kRsTextured | kRsModifierShaded);
  if (textured & 1) word |= kRsTextured;
  if (control & k3dModifierShaded) word |= kRsModifierShaded;
  c.openList = l;
  c.repeat = 0;
  c.dropped = 0;
  // The block is copied as it stands and its word written afterwards: a wide copy of a block whose word
  // was just stored would wait for that store, and an unchanged word is not stored again.
  QueueStrip& s = l->strips[l->count];
  std::memcpy(&s.state, &rs, sizeof(RenderState));
  s.state.stateWord = word;
  s.firstVertex = c.vertexCount;
  s.vertexCount = 0;
  s.nearestDepth = kQueueOpenDepth;
  s.tag = rs.tag;
  c.currentStrip = &s;
  if (rs.stateWord != word) rs.stateWord = word;
  c.openKind = static_cast<u8>(list);
}

inline void kpQueueEnd() {
  QueueCursor& c = kpqueue_detail::cursor;
  if (!c.vertexMemory) return;
  if (c.openKind) {
    QueueStrip* s = c.currentStrip;
    if (__builtin_expect(c.dropped || s == &kpqueue_detail::scratchStrip, 0)) return kpqueue_detail::QueueEndGeneral();
    s->vertexCount = c.vertexCount - s->firstVertex;
    ++c.openList->count;
    c.currentStrip = &kpqueue_detail::scratchStrip;
  }
  c.openKind = 0;
}

// Every drawer queues every vertex through here, so the common case (one vertex, room left, no join
// pending) is inline: the copy of two 16-byte halves and the depth tracking, nothing else.
inline QueueVertex* kpQueueVertex(const QueueVertex* v) {
  QueueCursor& c = kpqueue_detail::cursor;
  QueueVertex* const memory = c.vertexMemory;
  const u32 count = c.vertexCount;
  if (__builtin_expect(!memory || (c.repeat | c.dropped) || count >= c.capacity, 0))
    return kpqueue_detail::QueueVertexGeneral(v);
  const __m128 low = _mm_loadu_ps(&v->x);   // x, y, intensity, rhw
  const __m128 high = _mm_loadu_ps(&v->u);  // u, v, colour, specular
  const float z = 1.0f / _mm_cvtss_f32(_mm_shuffle_ps(low, low, 3));
  if (z > c.farthestDepth) c.farthestDepth = z;
  QueueStrip* strip = c.currentStrip;
  if (z < strip->nearestDepth) strip->nearestDepth = z;
  QueueVertex* slot = memory + count;
  _mm_storeu_ps(&slot->x, low);
  _mm_storeu_ps(&slot->u, high);
  c.vertexCount = count + 1;
  return slot;
}
