/*
 * Reads pointers out of the hideout's data block and checks each before handing it on.
 * frontEndTableSlot holds the rule for a table of pointer words, and the slot and string lookups
 * build on it. Callers must expect null for any resource.
 */
#include "SRCGAME/frontend/hideoutData.h"

#include <cstring>

#include "HOST/base/memory.h"

namespace {

// A pointer word read from the block: usable only when it names enough bytes inside the image.
const void* Usable(u32 word, u32 bytes, u32 alignment) {
  // Both 0 and -1 mark an empty slot, so they are refused before the word is treated as an
  // address.
  if (word == 0 || word == 0xFFFFFFFFu) return nullptr;
  const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(word));
  if (!host::InImage(p, bytes) || word % alignment != 0) return nullptr;
  return p;
}

// Copying the bytes avoids asking for an aligned address.
u32 WordAt(const u8* p) {
  u32 w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

const u8* hideoutDataBase() { return ImagePtr<const u8>(kHideoutDataAddress); }

const void* frontEndTableSlot(const u8* table, u32 tableBytes, u32 offset, u32 minBytes) {
  // For the hideout table of 0x4E8 bytes the last offset accepted is 0x4E4, whose word ends
  // exactly at the table's end.
  if (offset >= tableBytes || offset % 4 != 0) return nullptr;
  return Usable(WordAt(table + offset), minBytes == 0 ? 1 : minBytes, 4);
}

const void* hideoutDataSlot(u32 offset, u32 minBytes) {
  return frontEndTableSlot(hideoutDataBase(), hideoutslot::kTableBytes, offset, minBytes);
}

const char* hideoutString(s32 n) {
  if (n < 0) return nullptr;
  const u8* table = static_cast<const u8*>(hideoutDataSlot(hideoutslot::kStrings));
  if (table == nullptr) return nullptr;
  // Widened to 64 bits first, so a large n cannot wrap around to a small offset.
  const u64 at = static_cast<u64>(n) * 4;
  if (!host::InImage(table, at + 4)) return nullptr;
  // Text may start at any byte, hence the alignment of 1.
  const char* text = static_cast<const char*>(Usable(WordAt(table + at), 1, 1));
  if (text == nullptr) return nullptr;
  const u32 room = host::ImageBytesFrom(text);
  return std::memchr(text, 0, room) != nullptr ? text : nullptr;
}
