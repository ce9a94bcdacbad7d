#include "SRCGAME/stages/uvAnim.h"

#include <cstdint>
#include <cstdlib>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTypes.h"

namespace {

// How many 16-bit words may be read from the stream: up to the image's end for loaded data, unbounded
// (the chunk sizes alone) for the program's own models.
u32 wordsAvailable(const void* stream) {
  if (!host::InImage(stream)) return UINT32_MAX / 2;
  return host::ImageBytesFrom(stream) / 2;
}

void shiftModel(ChunkModel* model, s32 du, s32 dv, s32 texture) {
  if (!model || !model->polygonList) return;
  u16* w = static_cast<u16*>(model->polygonList);
  const u32 limit = wordsAvailable(w);
  bool shifting = false;
  u32 at = 0;
  while (at < limit) {
    const u32 type = w[at] & 0xFF;
    if (type <= 3) {
      at += 1;
    } else if (type == 8) {
      if (at + 1 >= limit) return;
      shifting = static_cast<s32>(w[at + 1] & 0x3FFF) == texture;
      at += 2;
    } else if ((type >= 17 && type <= 23) || type == 64) {
      if (at + 1 >= limit) return;
      at += 2 + w[at + 1];
    } else if (type == 65 || type == 71) {
      if (at + 2 >= limit) return;
      const u32 end = at + 2 + w[at + 1];  // the chunk's declared end
      if (end > limit) return;
      if (shifting) {
        u32 p = at + 2;
        const u32 strips = w[p++] & 0x3FFF;
        for (u32 s = 0; s < strips; ++s) {
          if (p >= end) return;  // a count past the chunk: the data is damaged
          const u32 count = static_cast<u32>(std::abs(static_cast<s32>(static_cast<s16>(w[p++]))));
          if (p + 3 * count > end) return;
          for (u32 v = 0; v < count; ++v, p += 3) {
            w[p + 1] = static_cast<u16>(w[p + 1] + du);
            w[p + 2] = static_cast<u16>(w[p + 2] + dv);
          }
        }
      }
      at = end;
    } else {
      return;  // 255 ends the stream; anything else is not walked
    }
  }
}

}  // namespace

void uvAnimShiftTree(ObjectNode* tree, s32 du, s32 dv, s32 texture) {
  for (ObjectNode* node = tree; node; node = node->sibling) {
    shiftModel(node->model, du, dv, texture);
    if (node->child) uvAnimShiftTree(node->child, du, dv, texture);
  }
}

void uvAnimStep(ObjectNode* tree, UvAnimTable* table) {
  if (!table || !table->entries) return;
  for (s32 i = 0; i < table->count; ++i) {
    UvAnimEntry& entry = table->entries[i];
    s32 sum = 0;
    for (s32 k = 0; k < entry.count; ++k) {
      const UvAnimStep& step = entry.steps[k];
      sum += step.frames;
      if (sum == entry.counter)
        uvAnimShiftTree(tree, static_cast<s32>(step.du), static_cast<s32>(step.dv), entry.texture);
    }
    if (++entry.counter > sum) entry.counter = 0;
  }
}
