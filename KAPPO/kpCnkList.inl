// The polygon-list interpreter shared by the chunk drawers (included by kpCnk.h).
#pragma once

#include "HOST/base/report.h"
#include "KAPPO/kpCnkRead.h"
#include "KAPPO/kpQueue.h"

template <typename DrawStrip>
void kpCnkWalkPolygonList(const void* list, bool drawStrips, CnkColour* diffuse, CnkColour* specular,
                          const char* source, const char* function, DrawStrip drawStrip) {
  const u8* p = static_cast<const u8*>(list);
  for (;;) {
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
    if (type <= kCnkTextureLast) {
      kpCnkSetTextureChunk(s32(head), cnkread::U16(p + 2));
      p += 4;
      continue;
    }
    // Type 255 under flags other than 0 has no layout; going on would read the list with the wrong meaning.
    if (!ZT_CHECK_TEXT(type != 0xFF, "polygon chunk type")) break;
    const u32 size = cnkread::U16(p + 2);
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
