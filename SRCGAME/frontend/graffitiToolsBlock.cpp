/*
 * Turns words of the studio's resource block into usable pointers and draws its sprite sets. Each
 * lookup goes through graffitiToolsBlockSlot, which applies the shared front-end table rule; the
 * sprite and text helpers then check what lies behind the pointer. A failed check gives null, and
 * the draw call then does nothing.
 */
#include "SRCGAME/frontend/graffitiToolsBlock.h"

#include <cstdint>
#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/frontend/hideoutData.h"

namespace {

// Finds entry n by its byte offset: n = 3 reads the word at byte 12, so the image must hold 16
// bytes from the table's start.
const char* TableText(u32 table, s32 n) {
  if (n < 0) return nullptr;
  const u8* entries = static_cast<const u8*>(graffitiToolsBlockSlot(table));
  if (entries == nullptr) return nullptr;
  // The table's length is not stored: entry n is read only while it lies in the image.
  const u64 at = u64(n) * 4;
  if (!host::InImage(entries, at + 4)) return nullptr;
  u32 word;
  std::memcpy(&word, entries + at, sizeof word);
  if (word == 0 || word == 0xFFFFFFFFu) return nullptr;
  const char* text = reinterpret_cast<const char*>(uintptr_t(word));
  if (!host::InImage(text)) return nullptr;
  // The search stops at the image's end, so unterminated text gives null.
  return std::memchr(text, 0, host::ImageBytesFrom(text)) != nullptr ? text : nullptr;
}

}  // namespace

const void* graffitiToolsBlockSlot(u32 offset, u32 minBytes) {
  return frontEndTableSlot(ImagePtr<const u8>(kGraffitiToolsBlockAddress), toolsblock::kTableBytes, offset, minBytes);
}

SpriteSet* graffitiToolsSpriteSet(u32 offset) {
  auto* set = static_cast<SpriteSet*>(const_cast<void*>(graffitiToolsBlockSlot(offset, sizeof(SpriteSet))));
  if (set == nullptr || set->count < 0) return nullptr;
  // An empty set passes without a look at its entries pointer.
  if (set->count > 0 && (!host::InImage(set->entries, u64(set->count) * sizeof(SpriteEntry)) ||
                         reinterpret_cast<uintptr_t>(set->entries) % 4 != 0))
    return nullptr;
  return set;
}

const char* graffitiToolsText(s32 n) { return TableText(toolsblock::kTexts, n); }

const char* graffitiToolsDesignText(u32 table, s32 n) {
  // Other slots name models or sprites, whose bytes must not be read as text pointers.
  if (table != toolsblock::kDesignTextsFirst && table != toolsblock::kDesignTextsSecond) return nullptr;
  return TableText(table, n);
}

void graffitiToolsDrawSet(u32 offset, float x, float y, float depth) {
  SpriteSet* set = graffitiToolsSpriteSet(offset);
  if (set == nullptr) return;
  spriteSetPos(set, x, y, depth);
  spriteSetDraw(nullptr, set);
}
