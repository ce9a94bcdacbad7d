// The graffiti tools' resource block: loaded to its fixed place, its console pointers turned into image
// addresses as the load does, then every word read through the accessor: the sprite sets drawn, the tools
// and design texts walked to their terminators as the studio's text drawing does.
// Input: the block (table words and text entries as console addresses 0x8C900000 plus an offset).
#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::PlaceLoadedBlock(ImagePtr(kGraffitiToolsBlockAddress), data, size, toolsblock::kTableBytes, 1u << 20);
  volatile size_t total = 0;
  for (u32 slot = 0; slot < toolsblock::kTableBytes + 8; slot += 2)
    total = total + (graffitiToolsBlockSlot(slot) != nullptr ? 1 : 0);
  for (u32 slot = 0; slot < toolsblock::kTableBytes + 8; slot += 4)
    if (const SpriteSet* set = graffitiToolsSpriteSet(slot))
      for (s32 i = 0; i < set->count; ++i) {
        u32 colour;  // every entry read whole, as the drawer does
        std::memcpy(&colour, &set->entries[i].colour[3], sizeof colour);
        total = total + colour + size_t(set->entries[i].texture);
      }
  for (s32 n = -1; n < 80; ++n) {
    if (const char* text = graffitiToolsText(n)) total = total + std::strlen(text);
    if (const char* text = graffitiToolsDesignText(toolsblock::kDesignTextsFirst, n)) total = total + std::strlen(text);
    if (const char* text = graffitiToolsDesignText(toolsblock::kDesignTextsSecond, n))
      total = total + std::strlen(text);
  }
  return 0;
}
