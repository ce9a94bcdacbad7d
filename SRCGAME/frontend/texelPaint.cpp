/*
 * Rasterises rectangles, triangles and polygons into 16-bit texels of memory textures, copies
 * blocks between slots, and hands changed slots to the video layer. Each call on a slot first
 * resolves it through SlotOf, which yields the texel pointer and size or refuses. Filled shapes
 * end in Span, which relies on its callers for clipping; merge and copy share Transfer. Painting
 * changes memory alone, so a caller follows it with one of the reload calls to have the texture
 * updated.
 */
#include "SRCGAME/frontend/texelPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpSprite.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpTexConv.h"

namespace {

struct Slot {
  u16* texels;
  s32 width, height;
};

// Slot n of the list when it is a memory texture whose texels lie wholly in the console-memory image;
// otherwise reported and false.
bool SlotOf(const TextureList* list, s32 n, Slot* out) {
  if (!ZT_CHECK_TEXT(list && list->entries && n >= 0 && u32(n) < list->count, "a slot of the texture list"))
    return false;
  const TextureNameEntry& e = list->entries[n];
  if (!ZT_CHECK_TEXT((e.attributes & KPD_TEXATTR_TYPE_MEMORY) && e.name, "a memory texture slot")) return false;
  const auto* info = static_cast<const TextureInfo*>(e.name);
  auto* texels = static_cast<u16*>(TranslateConsolePtr(reinterpret_cast<const void*>(uintptr_t(info->address))));
  // Computed in 64 bits, so a large width and height cannot overflow before the size limits and
  // the image range are checked.
  const u64 bytes = u64(info->width) * info->height * 2;
  if (!ZT_CHECK_TEXT(info->width > 0 && info->height > 0 && info->width <= 4096 && info->height <= 4096 &&
                         host::InImage(texels, bytes) && uintptr_t(texels) % 2 == 0,
                     "slot texels inside the console memory"))
    return false;
  *out = {texels, s32(info->width), s32(info->height)};
  return true;
}

// Halves go up, for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
s32 Round(float v) { return s32(std::floor(v + 0.5f)); }
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// Writes columns left to right - 1 of row y. Nothing is checked here: the callers must have
// clamped the row and both columns to the slot.
void Span(const Slot& s, s32 y, s32 left, s32 right, u16 texel, u16 mask) {
  u16* row = s.texels + size_t(y) * size_t(s.width);
  // A full mask writes every texel, so the per-texel test can be left out.
  if (mask == 0xFFFF) {
    std::fill(row + left, row + right, texel);
    return;
  }
  for (s32 x = left; x < right; ++x)
    if (texelMaskWrites(mask, x, y)) row[x] = texel;
}

// The x where the edge from a to b crosses row y.
float EdgeX(const TexelPoint& a, const TexelPoint& b, float y) { return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y); }

// Rows rowFrom to rowTo of a triangle half between edges (a, b) and (c, d).
void Half(const Slot& s, float fromY, float toY, const TexelPoint& a, const TexelPoint& b, const TexelPoint& c,
          const TexelPoint& d, float xLo, float xHi, u16 texel, u16 mask) {
  // Both end rows are painted, so the row of the middle corner may be covered by both halves of a
  // triangle; with one colour and mask this does no harm.
  s32 r0 = Round(fromY), r1 = Round(toY);
  if (r1 < 0 || r0 > s.height - 1) return;  // wholly above or below the texture
  r0 = std::max(r0, 0);
  r1 = std::min(r1, s.height - 1);
  for (s32 y = r0; y <= r1; ++y) {
    const float e0 = EdgeX(a, b, float(y)), e1 = EdgeX(c, d, float(y));
    // A rounded row can lie just outside the edge, where the line runs far past its ends. From (0,
    // 10.4) to (100, 10.6), row 10 gives x = -200; the clamp to the triangle's own x range brings
    // it back to 0.
    const s32 left = Round(Clamp(std::min(e0, e1), xLo, xHi));
    const s32 right = Round(Clamp(std::max(e0, e1), xLo, xHi));
    Span(s, y, left, right + 1, texel, mask);
  }
}

struct Bounds {
  s32 left, top, right, bottom;
};
// The rectangle rounded out to 32-texel blocks, within the slot.
Bounds Blocks(const Slot& s, float x0, float y0, float x1, float y1) {
  const float w = float(s.width), h = float(s.height);
  // In a slot 256 wide, x from 10 to 40 becomes 0 to 64. The clamp cuts off blocks that reach past
  // the slot, and right and bottom are exclusive.
  return {s32(Clamp(std::floor(std::min(x0, x1) / 32.0f) * 32.0f, 0.0f, w)),
          s32(Clamp(std::floor(std::min(y0, y1) / 32.0f) * 32.0f, 0.0f, h)),
          s32(Clamp(std::ceil(std::max(x0, x1) / 32.0f) * 32.0f, 0.0f, w)),
          s32(Clamp(std::ceil(std::max(y0, y1) / 32.0f) * 32.0f, 0.0f, h))};
}

template <bool kMerge>
void Transfer(TextureList* dst, s32 dstSlot, TextureList* src, s32 srcSlot, float x0, float y0, float x1, float y1) {
  Slot d{}, s{};
  if (!SlotOf(dst, dstSlot, &d) || !SlotOf(src, srcSlot, &s)) return;
  // Both are walked with the source's stride.
  if (!ZT_CHECK_TEXT(d.width == s.width && d.height == s.height, "slots of the same size")) return;
  const Bounds b = Blocks(s, x0, y0, x1, y1);
  for (s32 y = b.top; y < b.bottom; ++y) {
    const u16* from = s.texels + size_t(y) * size_t(s.width);
    u16* to = d.texels + size_t(y) * size_t(s.width);
    if constexpr (kMerge) {
      // Zero texels leave the destination as it is, so what was painted there shows through.
      for (s32 x = b.left; x < b.right; ++x)
        if (from[x] != 0) to[x] = from[x];
    } else {
      std::copy(from + b.left, from + b.right, to + b.left);
    }
  }
}

}  // namespace

void texelFillRect(TextureList* list, s32 slot, float x0, float y0, float x1, float y1, u32 colour, u16 mask) {
  Slot s{};
  if (!SlotOf(list, slot, &s)) return;
  const float w = float(s.width), h = float(s.height);
  // The corners may come in either order. Right and bottom are exclusive: x from 1.4 to 3.6 rounds
  // to 1 and 4 and paints columns 1, 2 and 3, while equal rounded edges paint nothing.
  const s32 left = Round(Clamp(std::min(x0, x1), 0.0f, w)), right = Round(Clamp(std::max(x0, x1), 0.0f, w));
  const s32 top = Round(Clamp(std::min(y0, y1), 0.0f, h)), bottom = Round(Clamp(std::max(y0, y1), 0.0f, h));
  const u16 texel = texelColour(colour);
  for (s32 y = top; y < bottom; ++y) Span(s, y, left, right, texel, mask);
}

namespace {

void Triangle(const Slot& s, const TexelPoint& a, const TexelPoint& b, const TexelPoint& c, u16 texel, u16 mask) {
  TexelPoint p[3] = {a, b, c};
  // Half needs the corners from top to bottom: the long edge runs from top to bottom, and the
  // middle corner splits the other side in two.
  std::sort(p, p + 3, [](const TexelPoint& l, const TexelPoint& r) { return l.y < r.y; });
  const TexelPoint &top = p[0], &mid = p[1], &bottom = p[2];
  const float xMin = std::min({a.x, b.x, c.x}), xMax = std::max({a.x, b.x, c.x});
  // Wholly left or right of the texture: clamping would paint the edge column.
  if (xMax < 0.0f || xMin > float(s.width - 1)) return;
  const float xLo = Clamp(xMin, 0.0f, float(s.width - 1)), xHi = Clamp(xMax, 0.0f, float(s.width - 1));
  // The height tests also keep EdgeX from dividing by zero. A triangle whose three corners share
  // one y paints nothing.
  if (mid.y != top.y) Half(s, top.y, mid.y, top, mid, top, bottom, xLo, xHi, texel, mask);
  if (bottom.y != mid.y) Half(s, mid.y, bottom.y, mid, bottom, top, bottom, xLo, xHi, texel, mask);
}

}  // namespace

void texelFillTriangle(TextureList* list, s32 slot, const TexelPoint& a, const TexelPoint& b, const TexelPoint& c,
                       u32 colour, u16 mask) {
  Slot s{};
  if (SlotOf(list, slot, &s)) Triangle(s, a, b, c, texelColour(colour), mask);
}

void texelFillPolygon(TextureList* list, s32 slot, const TexelPoint* points, s32 count, u32 colour, u16 mask) {
  if (points == nullptr || count < 3) return;
  Slot s{};
  if (!SlotOf(list, slot, &s)) return;
  const u16 texel = texelColour(colour);
  // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4; this covers the outline exactly only
  // when it is convex.
  for (s32 i = 1; i + 1 < count; ++i) Triangle(s, points[0], points[i], points[i + 1], texel, mask);
}

void texelMergeRect(TextureList* dst, s32 dstSlot, TextureList* src, s32 srcSlot, float x0, float y0, float x1,
                    float y1) {
  Transfer<true>(dst, dstSlot, src, srcSlot, x0, y0, x1, y1);
}

void texelCopyRect(TextureList* dst, s32 dstSlot, TextureList* src, s32 srcSlot, float x0, float y0, float x1,
                   float y1) {
  Transfer<false>(dst, dstSlot, src, srcSlot, x0, y0, x1, y1);
}

void texelReloadSlot(TextureList* list, s32 slot) {
  Slot s{};
  if (!SlotOf(list, slot, &s)) return;
  kpSetTextureList(list);
  // Transfer mode 1 applies to this reload alone and is put back to 0 straight after it.
  kpSetTransferMode(1);
  kpReLoadTextureNum(u32(slot), s.texels, KPD_TEXATTR_TYPE_MEMORY, 0);
  kpSetTransferMode(0);
}

void texelReloadRect(TextureList* list, s32 slot, float x0, float y0, float x1, float y1) {
  Slot s{};
  if (!SlotOf(list, slot, &s)) return;
  const Bounds b = Blocks(s, x0, y0, x1, y1);
  // Source and destination positions are the same, since the block goes back to the place it came
  // from.
  const TexelReloadRecord record{
      u32(b.right - b.left), u32(b.bottom - b.top), u32(b.left), u32(b.top), u32(b.left), u32(b.top), u32(s.width)};
  kpSetTextureList(list);
  kpSetTransferMode(1);
  kpReLoadTextureNumMem(u32(slot), s.texels, KPD_TEXATTR_TYPE_MEMORY, &record);
  kpSetTransferMode(0);
}

u16* texelSlotTexels(const TextureList* list, s32 slot, s32* width, s32* height) {
  Slot s;
  if (!SlotOf(list, slot, &s)) return nullptr;
  if (width) *width = s.width;
  if (height) *height = s.height;
  return s.texels;
}

void texelDrawSlot(TextureList* list, s32 slot, float x, float y, float depth, u32 attribute) {
  Slot s{};
  if (!SlotOf(list, slot, &s)) return;
  // The sprite keeps a pointer to this local frame, so the frame has to stay alive through the
  // draw call.
  const SpriteFrame frame{s16(s.width), s16(s.height), 0, 0, 0, 0, 256, 256, s16(slot), {0, 0}};
  const SpriteRecord sprite{x, y, 0.0f, 1.0f, 1.0f, 0, list, &frame};
  kpDrawSprite2D(&sprite, 0, depth, attribute & ~1u);
}

void drawQuad2D(float x0, float y0, float x1, float y1, float depth, u32 colour, s32 attribute) {
  // The corners run round the rectangle, and the texture coordinates below follow the same order.
  const float positions[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  const u32 colours[4] = {colour, colour, colour, colour};
  static const s16 uv[8] = {0, 0, 256, 0, 256, 256, 0, 256};
  const AttrPolygon polygon{positions, colours, attribute < 0 ? uv : nullptr};
  kpDrawPolygon2DAttr(&polygon, 4, depth, u32(attribute));
}
