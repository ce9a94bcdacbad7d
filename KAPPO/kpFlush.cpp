/*
 * Draws the queued strips of a frame or of a render to texture. Lists 1 and 3 go first, then the
 * volumes of list 4 shade the pixels these marked in the stencil buffer; the marks are cleared,
 * list 2 is drawn, and a second volume pass follows. g_applied keeps the state of the last strip,
 * so that only changed groups of state reach the video object. At the end the next vertex buffer
 * is taken and the queue is emptied.
 */
#include "KAPPO/kpFlush.h"

#include <algorithm>
#include <cmath>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "HOST/base/report.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"

namespace {

// The state last sent for a strip. kpStencilMark and kpModifierPass set the device directly and
// leave this record as it is, so a list has to begin with kpApplyStripState, which sends all
// groups.
RenderState g_applied{};

// Stencil bits: 6-7 mark pixels that receive shading, 0 the inside parity of one volume, 5 the pixels
// inside any volume.
constexpr int kMarkOpaque = 0x80;
constexpr int kMarkTranslucent = 0x40;
constexpr int kParity = 0x01;
constexpr int kInside = 0x20;
enum { kAlways = 0, kEqual = 1, kNotEqual = 2 };
enum { kKeep = 0, kReplace = 1, kInvert = 2, kZero = 3 };

bool Bit(u32 word, u32 mask) { return (word & mask) != 0; }

bool HasVolumes() {
  const QueueList* l = kpQueueList(4);
  return l && l->count != 0;
}

float FourthShaderValue() { return kpQueueCursor().farthestDepth + 1.0f; }

// std::sort needs a consistent order, and a NaN compares false both ways, so it is turned into
// infinity first.
float SortDepth(float d) {
  if (std::isnan(d)) return INFINITY;
  return d < 0.01f ? 0.01f : d;
}

// Which groups of state calls a strip needs, given the state applied last.
enum : u32 {
  kGroupTexture = 1 << 0,
  kGroupCull = 1 << 1,
  kGroupShader = 1 << 2,
  kGroupAddress = 1 << 3,
  kGroupBlend = 1 << 4,
  kGroupFilter = 1 << 5,
  kGroupStencil = 1 << 6,
  kGroupDepth = 1 << 7,
  kGroupScissor = 1 << 8,
  kGroupBias = 1 << 9,
  kGroupAll = (1 << 10) - 1,
};

// A state field that StateCalls reads must be tested here in the group that reads it; otherwise a
// change of that field alone would not reach the device. The list number is not compared, because
// a new list begins with all groups.
u32 ChangedGroups(const RenderState& s, const RenderState& a) {
  const u32 d = s.stateWord ^ a.stateWord;
  u32 g = 0;
  if ((d & (kRsTextured | (3u << kRsShadeShift) | kRsToon)) || s.texture != a.texture) g |= kGroupTexture;
  if (d & kRsCullMask) g |= kGroupCull;
  if ((d & (kRsList2Alpha | kRsList2OpaqueTexel | kRsSpecular)) || s.alphaReference != a.alphaReference)
    g |= kGroupShader;
  if (d & (kRsMirrorU | kRsMirrorV | kRsClampU | kRsClampV)) g |= kGroupAddress;
  if (d & ((kRsBlendFieldMask << kRsSourceBlendShift) | (kRsBlendFieldMask << kRsDestBlendShift))) g |= kGroupBlend;
  if (d & (3u << kRsFilterShift)) g |= kGroupFilter;
  if (d & (kRsModifierShaded | kRsModifierIgnore)) g |= kGroupStencil;
  if (d & kRsNoDepthWrite) g |= kGroupDepth;
  if (s.scissorX0 != a.scissorX0 || s.scissorY0 != a.scissorY0 || s.scissorX1 != a.scissorX1 ||
      s.scissorY1 != a.scissorY1)
    g |= kGroupScissor;
  if (s.depthBias != a.depthBias) g |= kGroupBias;
  return g;
}

void StateCalls(CVideo* video, const RenderState& s, s32 list, u32 groups) {
  const u32 w = s.stateWord;
  if (groups & kGroupTexture) {
    video->SetTexture(Bit(w, kRsTextured), s.texture);
    video->SelectPixelShader(Bit(w, kRsTextured), list != 1, Bit(w, kRsToon) ? 255 : static_cast<int>(RsShadeMode(w)));
  }
  if (groups & kGroupCull) video->SetCull(1, static_cast<int>(w & kRsCullMask));
  if (groups & kGroupShader) {
    // List 1 gets alpha false and ignore true, list 3 the reverse; in list 2 the strip's own bits
    // decide.
    const bool alpha = list == 3 || (list == 2 && Bit(w, kRsList2Alpha));
    const bool ignore = list == 1 || (list == 2 && Bit(w, kRsList2OpaqueTexel));
    video->SetShaderFlags(Bit(w, kRsSpecular), alpha, ignore, FourthShaderValue(), s.alphaReference);
  }
  if (groups & kGroupAddress)
    video->SetTextureAddress(Bit(w, kRsClampU), Bit(w, kRsMirrorU), Bit(w, kRsClampV), Bit(w, kRsMirrorV));
  if ((groups & kGroupBlend) && list != 1)
    video->SetBlend(1, static_cast<int>(RsSourceBlend(w)), static_cast<int>(RsDestBlend(w)));
  if (groups & kGroupFilter) video->SetTextureFilter(RsFilter(w) != 0);
  if (groups & kGroupStencil) {
    // The pixels of a strip without the shaded bit are set to 0 instead of being left alone, so
    // that a surface drawn over a marked one removes the mark.
    const int enable = !Bit(w, kRsModifierIgnore) && HasVolumes() ? 1 : 0;
    video->SetStencil(enable, -1, -1, -1, -1, kKeep, kKeep, Bit(w, kRsModifierShaded) ? kReplace : kZero);
  }
  if (groups & kGroupDepth) video->SetDepth(1, Bit(w, kRsNoDepthWrite) ? 0 : 1);
  // An X0 of 0xFFFF means no scissor. The record holds corners and the call takes a size: X from
  // 100 to 300 becomes a width of 200.
  if (groups & kGroupScissor)
    video->SetScissor(s.scissorX0 != 0xFFFF, s.scissorX0, s.scissorY0, s.scissorX1 - s.scissorX0,
                      s.scissorY1 - s.scissorY0);
  if (groups & kGroupBias) video->SetDepthBias(s.depthBias);
}

void FlushList(s32 list) {
  CVideo* video = GetVideo();
  QueueList* l = kpQueueList(list);
  const int batch = list == 1 ? 0 : (list == 3 ? 1 : 2);
  video->BeginBatch(batch);
  if (list == 2)
    video->SetBlend(1, -1, -1);
  else
    video->SetBlend(0, 1, 0);
  // Sent before the sort, so it may not belong to the strip that is drawn first; kpDrawQueuedStrip
  // compares with g_applied and sends the difference.
  if (l->count) kpApplyStripState(&l->strips[0], list);
  if (list == 2 || kpQueueCursor().sort)
    std::sort(l->strips, l->strips + l->count,
              [](const QueueStrip& a, const QueueStrip& b) { return kpCompareStrips(&a, &b) < 0; });
  for (u32 i = 0; i < l->count; ++i) kpDrawQueuedStrip(&l->strips[i], list);
  video->EndBatch(batch);
}

// The darkening quad covers the whole output (and the screen record, should that reach beyond it, as a
// render target larger than the window does): the stencil already limits the shading to the marked
// pixels, wherever the record's centre lies.
void ShadedArea(float* x1, float* y1) {
  const ScreenState& st = kpScreenState();
  const ScreenRecord& s = st.screen;
  *x1 = std::max({static_cast<float>(st.outputWidth), s.width, s.centreX + s.width * 0.5f});
  *y1 = std::max({static_cast<float>(st.outputHeight), s.height, s.centreY + s.height * 0.5f});
}

// Steps a to d of a frame: the lists with the marking and the first modifier pass.
void DrawLists(CVideo* video, bool depthBias) {
  QueueCursor& c = kpQueueCursor();
  video->SetDepth(1, 1);
  // The buffer being filled is locked and has to be released before the device draws from it.
  kpQueueUnlock();
  video->SetVertexBuffer(c.bufferNumber);
  kpQueueCloseOpenStrip();
  kpStencilMark(0);
  kpFlushList1();
  kpFlushList3();
  if (depthBias) video->SetDepthBias(0);
  kpModifierPass(0);
  kpStencilMark(1);
  kpFlushList2();
}

// The next vertex buffer (locked when lock) and the empty queue.
void RotateAndReset(bool lock, bool countFrame) {
  QueueCursor& c = kpQueueCursor();
  kpQueueUnlock();
  c.bufferNumber = static_cast<u8>((c.bufferNumber + 1) % kQueueBufferCount);
  if (lock) kpQueueLock();
  // Renders to texture do not count as frames.
  if (countFrame) ++c.frameCounter;
  kpQueueReset();
}

}  // namespace

s32 kpCompareStrips(const QueueStrip* a, const QueueStrip* b) {
  // Tags are signed bytes, so 0xFF counts as -1 and sorts after 0. With equal tags, depths of 3
  // for a and 12 for b give 1, which places b first.
  if (a->tag != b->tag) return static_cast<s8>(b->tag) - static_cast<s8>(a->tag);
  const float da = SortDepth(a->nearestDepth);
  const float db = SortDepth(b->nearestDepth);
  if (db > da) return 1;
  if (db < da) return -1;
  return 0;
}

void kpApplyStripState(const QueueStrip* strip, s32 list) {
  StateCalls(GetVideo(), strip->state, list, kGroupAll);
  g_applied = strip->state;
}

void kpUpdateStripState(const QueueStrip* strip, s32 list) {
  const u32 groups = ChangedGroups(strip->state, g_applied);
  if (!groups) return;
  StateCalls(GetVideo(), strip->state, list, groups);
  g_applied = strip->state;
}

void kpDrawQueuedStrip(const QueueStrip* strip, s32 list) {
  if (strip->vertexCount < 3) return;
  kpUpdateStripState(strip, list);
  GetVideo()->DrawPrimitive(1, static_cast<int>(strip->firstVertex), static_cast<int>(strip->vertexCount));
}

void kpFlushList1() { FlushList(1); }
void kpFlushList3() { FlushList(3); }
void kpFlushList2() { FlushList(2); }

void kpStencilMark(u8 second) {
  CVideo* video = GetVideo();
  const int r = second ? kMarkTranslucent : kMarkOpaque;
  // Clearing before the translucent list drops the marks of lists 1 and 3, so that the second pass
  // does not shade their pixels again.
  video->Clear(false, false, true);
  video->SetStencil(HasVolumes() ? 1 : 0, kMarkOpaque | kMarkTranslucent, kAlways, r, r, kKeep, kKeep, kReplace);
  video->SetScissor(false, 0, 0, 0, 0);
}

void kpModifierPass(u8 second) {
  if (!HasVolumes()) return;
  CVideo* video = GetVideo();
  const QueueList* volumes = kpQueueList(4);
  const int r = second ? kMarkTranslucent : kMarkOpaque;
  video->BeginBatch(3);
  video->SetColorWrite(false);
  video->SetBlend(0, -1, -1);
  video->SetDepth(1, 0);
  video->SelectPixelShader(false, false, 0);
  video->SetShaderFlags(false, true, false, FourthShaderValue(), 0);
  video->SetTexture(false, nullptr);
  video->SetCull(0, 0);
  video->SetScissor(false, 0, 0, 0, 0);
  // Each volume is drawn and collected by itself: over two overlapping volumes together, the
  // parity of a pixel inside both would be even. For one volume, a marked pixel 0x80 with only the
  // back face behind the scene becomes 0x81 and counts as inside; with both faces behind the scene
  // it flips twice, back to 0x80, and does not.
  for (u32 i = 0; i < volumes->count; ++i) {
    const QueueStrip& s = volumes->strips[i];
    if (second && !Bit(s.state.stateWord, kRsModifierTranslucent)) continue;
    const int first = static_cast<int>(s.firstVertex), count = static_cast<int>(s.vertexCount);
    // Every face of the volume that lies behind the scene flips the parity of a marked pixel...
    video->SetStencil(1, kParity, kEqual, r | kParity, r, kKeep, kInvert, kKeep);
    video->DrawPrimitive(0, first, count);
    // ...and an odd parity puts the pixel inside; the second draw collects it and clears the parity.
    video->SetCull(1, 2);
    // The depth test is off for the collecting draw, because the faces that flipped the parity lie
    // behind the scene and would fail it.
    video->SetDepth(0, 0);
    video->SetStencil(1, kInside, kNotEqual, kInside, kParity, kKeep, kKeep, kReplace);
    video->DrawPrimitive(0, first, count);
    video->SetDepth(1, 0);
    video->SetCull(0, 0);
  }
  video->SetDepth(1, 0);
  // Only pixels with the inside bit pass, and drawing one clears its bit, so the quad darkens it
  // once.
  video->SetStencil(1, kInside, kEqual, kInside, kInside, kKeep, kKeep, kZero);
  video->SetColorWrite(true);
  video->SetBlend(1, 0, 4);
  const float x0 = 0.0f, y0 = 0.0f;
  float x1, y1;
  ShadedArea(&x1, &y1);
  const QueueVertex quad[4] = {
      {x1, y0, 1.0f, 1.0f, 0.0f, 0.0f, 0x7F000000u, 0},
      {x1, y1, 1.0f, 1.0f, 0.0f, 0.0f, 0x7F000000u, 0},
      {x0, y0, 1.0f, 1.0f, 0.0f, 0.0f, 0x7F000000u, 0},
      {x0, y1, 1.0f, 1.0f, 0.0f, 0.0f, 0x7F000000u, 0},
  };
  video->SelectPixelShader(false, true, 0);
  video->DrawPrimitiveUP(1, quad, 4, sizeof(QueueVertex));
  video->SetStencil(0, 0, 0, 0, 0, 0, 0, 0);
  video->SetDepth(1, 1);
  // In Direct3D 9 a draw from user memory unbinds the vertex stream, and the lists drawn after
  // this pass need it back.
  video->SetVertexBuffer(kpQueueCursor().bufferNumber);
  video->EndBatch(3);
}

void kpFlushFrame() {
  GetApplication()->Update();
  if (IsWindowInactive()) return;
  CVideo* video = GetVideo();
  video->BeginFrame(kpGetBackColor());
  const bool movie = video->IsMoviePlaying();
  if (movie) {
    // While a movie plays the queued lists are not drawn; the buffer is only released, and the
    // reset at the end drops them.
    kpQueueUnlock();
    video->UpdateMovieFrame();
  } else {
    DrawLists(video, true);
    video->SetDepthBias(0);
    kpModifierPass(1);
    video->SetTexture(false, nullptr);
  }
  video->EndFrame();
  if (movie && video->IsMovieDone()) video->StopMovie();
  // The window is asked again, because it may have become inactive during the frame; in that case
  // no buffer is locked.
  RotateAndReset(!IsWindowInactive(), true);
}

void kpFlushToTexture(s32 index) {
  // An entry whose load failed or never ran still holds its global index in the slot word: only a word
  // that names a loaded slot of the table is followed.
  const TextureSlot* slot = index >= 0 ? kpListEntrySlot(kpGetTextureList(), static_cast<u32>(index)) : nullptr;
  if (!ZT_CHECK_TEXT(slot != nullptr, "the entry names a loaded texture slot")) {
    // Nothing to draw into: the queued lists are dropped rather than drawn over whatever target is bound.
    RotateAndReset(true, false);
    return;
  }
  IDirect3DTexture9* texture = slot->texture;
  CVideo* video = GetVideo();
  video->BeginRenderToTexture(kpGetBackColor(), texture);
  DrawLists(video, false);
  kpModifierPass(1);
  video->SetTexture(false, nullptr);
  video->EndRenderToTexture(texture);
  RotateAndReset(true, false);
}

s32 kpIsRenderIdle() { return 1; }
