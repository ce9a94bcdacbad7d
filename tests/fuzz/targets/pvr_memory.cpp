// PVR data and texture lists in loaded data: a block placed flush with the end of the console-memory
// image holds a TextureList at its start and, where its words say, the entries, the TextureInfo records,
// the file names and the texel data. The target relocates the block as the loader does (offsets into it
// become image addresses, or console addresses) and loads the list, selects its entries, reloads and
// reads back entry 0 at an offset of the block, and loads the whole block once more from a copy outside
// the image whose size it gives.
// Input: a flag byte (1 console addresses, 2 select, 4 reload, 8 read back, 16 load the copy; bits 5-7 the
// reload level), the reload offset word, then the block.
#include <algorithm>
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "common/fuzz_input.h"
#include "common/texture_slots.h"

namespace {

// Turns the offset at word p of the block into a pointer (when the word lies wholly inside the block).
void Relocate(u8* block, size_t size, size_t at, bool console) {
  if (at + 4 > size) return;
  u32 offset;
  std::memcpy(&offset, block + at, 4);
  const u32 base = console ? fuzz::ConsoleAddressOf(block) : static_cast<u32>(reinterpret_cast<uintptr_t>(block));
  const u32 pointer = base + offset;
  std::memcpy(block + at, &pointer, 4);
}

// The block offset of a relocated pointer (when it points into the block).
bool OffsetOf(const u8* block, size_t size, size_t at, bool console, size_t* offset) {
  if (at + 4 > size) return false;
  u32 pointer;
  std::memcpy(&pointer, block + at, 4);
  const u32 base = console ? fuzz::ConsoleAddressOf(block) : static_cast<u32>(reinterpret_cast<uintptr_t>(block));
  *offset = pointer - base;
  return *offset < size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const bool console = flags & 1;
  const u32 reloadOffset = in.Word();
  const fuzz::Bytes bytes = in.Rest();
  u8* block = fuzz::PlaceAtImageEnd(bytes, 4);
  const size_t n = bytes.size();

  // The loader's relocation: the list's entry pointer, each entry's name, each memory entry's texel address.
  Relocate(block, n, 0, console);
  size_t entries = 0;
  if (OffsetOf(block, n, 0, console, &entries)) {
    u32 count = 0;
    if (n >= 8) std::memcpy(&count, block + 4, 4);
    for (u32 i = 0; i < count && entries + 12 * size_t(i) + 12 <= n; ++i) {
      const size_t e = entries + 12 * size_t(i);
      u32 attributes;
      std::memcpy(&attributes, block + e + 4, 4);
      Relocate(block, n, e, console);
      size_t info = 0;
      if ((attributes & KPD_TEXATTR_TYPE_MEMORY) && OffsetOf(block, n, e, console, &info))
        Relocate(block, n, info, console);
    }
  }

  fuzz::TextureSlots slots;
  TextureList* list = n >= 8 ? reinterpret_cast<TextureList*>(block) : nullptr;
  if (list) {
    kpLoadTexture(list);
    if (flags & 2) {
      kpSetTextureList(list);
      for (u32 i = 0; i < 8; ++i) kpSetTexture(i);
    }
    if (flags & 12) {
      kpSetTextureList(list);
      // Inside the block, or at its end (the image's end): what lies outside the image is the program's
      // own buffer, which these calls take as holding the slot's texels.
      u8* at = block + (n ? reloadOffset % (n + 1) : 0);
      if (flags & 4) kpReLoadTextureNum(0, at, KPD_TEXATTR_TYPE_MEMORY, flags >> 5);
      if (flags & 8) kpReceiveTextureNum(0, at);
    }
  }
  if (flags & 16) {
    // The same bytes as PVR data outside the image, in a block of exactly their size.
    const std::vector<u8> copy(bytes.begin(), bytes.end());
    TextureNameEntry entry{};
    kpLoadTextureFromMemSized(&entry, copy.data(), nullptr, static_cast<u32>(copy.size()));
  }
  if (list) kpReleaseTexture(list);
  return 0;
}
