// The polygon-list interpreter shared by the chunk drawers (included by kpCnk.h).
#pragma once

#include <cstdlib>

#include "HOST/base/report.h"
#include "KAPPO/kpCnkRead.h"
#include "KAPPO/kpQueue.h"

template <typename DrawStrip>
void kpCnkWalkPolygonList(const void* list, bool drawStrips, CnkColour* diffuse, CnkColour* specular,
                          const char* source, const char* function, DrawStrip drawStrip) {
  const u8* p = static_cast<const u8*>(list);
  const u8* end = cnkread::End(list);
  const cnkread::DrawScope scope;
  for (;;) {
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, 2), cnkread::kUnterminated) || !cnkread::TakeChunk()) break;
    const u32 head = cnkread::U16(p);
    if (head == kCnkEnd) break;
    const u32 type = head & 0xFF;
    if (type < kCnkInvalidFirst) {
      if (type == kCnkBlend) kpCnkSetBlendChunk(head);
      p += 2;
      continue;
    }
    if (type <= kCnkInvalidLast) {
      DebugAssert("false", source, function, __LINE__);
      p += 2;
      continue;
    }
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, 4), cnkread::kUnterminated)) break;
    if (type <= kCnkTextureLast) {
      kpCnkSetTextureChunk(s32(head), cnkread::U16(p + 2));
      p += 4;
      continue;
    }
    // Type 255 under flags other than 0 has no layout; going on would read the list with the wrong meaning.
    if (!ZT_CHECK_TEXT(type != 0xFF, "polygon chunk type")) break;
    const u32 size = cnkread::U16(p + 2);
    if (!ZT_CHECK_TEXT(cnkread::Fits(p, end, 4 + 2 * u64(size)), cnkread::kUnterminated)) break;
    const u8* next = p + 4 + 2 * size;
    if (type <= kCnkMaterialLast) {
      const u32 k = type - kCnkMaterialFirst;
      const u32 needed = 2 * ((k & 1) + ((k >> 1) & 1) + ((k >> 2) & 1));
      if (ZT_CHECK_TEXT(needed <= size, "material colours inside their chunk"))
        kpCnkSetMaterialChunk(s32(head), p + 4, diffuse, nullptr, specular);
    } else if (type <= kCnkStripUV1024) {
      if (drawStrips && ZT_CHECK_TEXT(size >= 1, "strip chunk holds its strip word")) drawStrip(head, p, next);
    } else {
      kpQueueEnd();
    }
    p = next;
  }
}

// One strip of a strip chunk: its vertex records start at first; the first two are recordBytes long, every
// further one further bytes (its user words follow the record). length is the stored count, whose sign
// gives the winding.
struct CnkStrip {
  const u8* first;
  u32 count;
  s32 length;
  u32 recordBytes;
  u32 further;
};

// Walks the strips of the strip chunk [p, end) with the chunk's strip word. A strip running past the chunk
// ends the chunk; a strip with an index outside the work buffer is skipped whole (every index is checked
// before anything of it is queued, so a bad strip leaves no part behind); strips of fewer than 3 vertices
// draw nothing. draw(strip) gets every other strip.
template <typename Draw>
void kpCnkForEachStrip(const u8* p, const u8* end, u32 stripWord, u32 recordBytes, s32 entries, Draw draw) {
  const u32 strips = stripWord & kCnkStripCountMask;
  const u32 userBytes = 2 * (stripWord >> kCnkStripUserShift);
  const u32 rec = recordBytes;
  const u32 further = rec + userBytes;
  for (u32 k = 0; k < strips; ++k) {
    if (!ZT_CHECK_TEXT(end - p >= 2, "strip inside its chunk")) return;
    const s32 length = cnkread::S16(p);
    const u32 n = u32(std::abs(length));
    const u32 bytes = 2 + (n <= 2 ? n * rec : 2 * rec + (n - 2) * further);
    if (!ZT_CHECK_TEXT(u32(end - p) >= bytes, "strip inside its chunk")) return;
    const u8* first = p + 2;
    p += bytes;
    bool inside = true;
    for (u32 i = 0; i < n; ++i) {
      const s32 index = cnkread::S16(i < 2 ? first + i * rec : first + 2 * rec + (i - 2) * further);
      inside &= index >= 0 && index < entries;
    }
    if (!ZT_CHECK_TEXT(inside, "strip vertex inside the vertex work buffer") || n < 3) continue;
    draw(CnkStrip{first, n, length, rec, further});
  }
}
