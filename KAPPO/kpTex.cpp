#include "KAPPO/kpTex.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpStub.h"
#include "KAPPO/kpTexConv.h"

namespace {

constexpr u32 kUnknownSize = 0xFFFFFFFFu;

TextureSlot* g_slots = nullptr;
s32 g_slotCount = 0;
TextureList* g_list = nullptr;
TextureSlot* g_current = nullptr;
s32 g_autoIndex = -17;
// The entries that hold a reference to each slot's texture. Only a holder can give a reference back:
// an entry left over from before kpReleaseTextureAll, or one released twice, cannot free the texture
// that another list has since loaded into the same slot.
std::vector<std::vector<const TextureNameEntry*>> g_holders;

u32 Read32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u32 Read16(const u8* p) { return u32(p[0]) | u32(p[1]) << 8; }

// How far texture data read from memory may be read: inside the console-memory image up to the image's
// end, inside the block that file reads may fill besides the image up to that block's end (or the size
// the caller gives, when smaller); elsewhere only as far as the caller says, since nothing else bounds
// it. False (reported) for data outside both of no given size.
u32 ReadBlockBytesFrom(const void* p) {
  return host::InImage(p) ? host::ImageBytesFrom(p) : adxfExtraDestinationBytesFrom(p);
}
bool DataBound(const void* p, u32 callerSize, u32* available) {
  if (const u32 bytes = ReadBlockBytesFrom(p)) {
    *available = std::min(bytes, callerSize);
    return true;
  }
  *available = callerSize;
  return ZT_CHECK_TEXT(callerSize != kUnknownSize, "texture data inside the console-memory image or of a given size");
}

// An address just past the image: a pointer into loaded data that ran out of it, never a buffer of the
// program's own.
bool AtImageEnd(const void* p) {
  return reinterpret_cast<uintptr_t>(p) == uintptr_t(host::kImageBase) + host::kImageSize;
}

// Texture-info arrays of the program's own that it names in entries of loaded lists (the loader
// describes memory textures so): an entry in the image may point at one of these outside it.
std::vector<std::pair<const TextureInfo*, u32>> g_programInfos;

bool ProgramTextureInfo(const TextureInfo* info) {
  for (const auto& [base, count] : g_programInfos)
    if (info >= base && info < base + count) return true;
  return false;
}

// The table index of a slot pointer, -1 when the word does not point at a slot of the table (a global
// index still in the slot word, a never-loaded entry, garbage).
s32 SlotIndexOf(const TextureSlot* slot) {
  if (!g_slots || !slot) return -1;
  const uintptr_t p = reinterpret_cast<uintptr_t>(slot);
  const uintptr_t first = reinterpret_cast<uintptr_t>(g_slots);
  if (p < first || (p - first) % sizeof(TextureSlot) != 0) return -1;
  const uintptr_t index = (p - first) / sizeof(TextureSlot);
  return index < uintptr_t(g_slotCount) ? static_cast<s32>(index) : -1;
}

// The entries of a list; a list in loaded data must have all of them inside the image.
TextureNameEntry* Entries(const TextureList* list) {
  if (!list) return nullptr;
  auto* entries = static_cast<TextureNameEntry*>(TranslateConsolePtr(list->entries));
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(list, entries, u64(list->count) * sizeof(TextureNameEntry),
                                             alignof(TextureNameEntry)),
                     "texture list entries inside the image"))
    return nullptr;
  return entries;
}

// Entry n of the current list, or null when there is none.
TextureNameEntry* CurrentEntry(u32 n) {
  if (!g_list || n >= g_list->count) return nullptr;
  TextureNameEntry* entries = Entries(g_list);
  return entries ? &entries[n] : nullptr;
}

// The loaded slot an entry names, or null.
TextureSlot* LoadedSlot(const TextureNameEntry* entry) {
  if (!entry) return nullptr;
  const s32 s = SlotIndexOf(entry->slot);
  return s >= 0 && g_slots[s].texture ? &g_slots[s] : nullptr;
}

u32 PixelFormatOf(const TextureSlot& slot) { return (slot.type >> 16) & 0xFF; }
u32 DataFormatOf(const TextureSlot& slot) { return (slot.type >> 24) & 0xFF; }

void ReleaseSlotTexture(TextureSlot& slot) {
  // A released texture must not stay selected for drawing.
  RenderState* rs = kpCurrentRenderState();
  if (rs->texture == slot.texture) rs->texture = nullptr;
  kpReleaseHostTexture(slot.texture);
  slot.texture = nullptr;
}

void AddHolder(s32 slot, const TextureNameEntry* entry) {
  if (slot >= 0 && size_t(slot) < g_holders.size()) g_holders[slot].push_back(entry);
}

bool RemoveHolder(s32 slot, const TextureNameEntry* entry) {
  if (slot < 0 || size_t(slot) >= g_holders.size()) return false;
  auto& h = g_holders[slot];
  const auto it = std::find(h.begin(), h.end(), entry);
  if (it == h.end()) return false;
  h.erase(it);
  return true;
}

void ReleaseEntry(TextureNameEntry* entry) {
  TextureSlot* slot = LoadedSlot(entry);
  if (!slot || !RemoveHolder(SlotIndexOf(slot), entry)) return;
  const s16 was = slot->refCount;
  slot->refCount = static_cast<s16>(was - 1);
  if (was <= 1) ReleaseSlotTexture(*slot);
}

// Converts every level of a new texture from texels (texelBytes of them).
void FillLevels(IDirect3DTexture9* texture, const u8* texels, u32 texelBytes, u32 width, u32 height, u32 pf, u32 df,
                u32 levels, u32 onlyLevel) {
  const u32 count = levels ? levels : 1;
  for (u32 i = 0; i < count; ++i) {
    if (levels && onlyLevel != 0 && i + 1 != onlyLevel) continue;
    s32 pitch = 0;
    void* bits = kpLockTexture(texture, i, &pitch, 1);
    if (!ZT_CHECK_TEXT(bits, "texture level locked")) continue;
    kpTransferTexture(texels, width, bits, pitch, width >> i, height >> i, pf, df, i, levels, texelBytes);
    kpUnlockTexture(texture, i, bits);
  }
}

// The load itself, over available bytes of data.
s32 LoadFromMemory(TextureNameEntry* entry, const u8* p, u32 available, const TextureInfo* info) {
  if (!ZT_CHECK(entry != nullptr) || !ZT_CHECK_TEXT(p != nullptr, "texture data")) return -1;
  s32 globalIndex = -1;
  while (available >= 4 && std::memcmp(p, "GBIX", 4) == 0) {
    if (!ZT_CHECK_TEXT(available >= 12 && u64(Read32(p + 4)) + 8 <= available, "GBIX chunk fits the data")) return -1;
    const u32 step = 8 + Read32(p + 4);
    globalIndex = static_cast<s32>(Read32(p + 8));
    p += step;
    available -= step;
  }
  u32 pf, df, width, height, texelBytes;
  const u8* texels;
  if (available >= 4 && std::memcmp(p, "PVRT", 4) == 0) {
    if (!ZT_CHECK_TEXT(available >= 16, "PVRT header fits the data")) return -1;
    pf = p[8];
    df = p[9];
    width = Read16(p + 12);
    height = Read16(p + 14);
    texels = p + 16;
    texelBytes = available == kUnknownSize ? kUnknownSize : available - 16;
  } else if (info) {
    pf = (info->type >> 16) & 0xFF;
    df = (info->type >> 24) & 0xFF;
    width = info->width;
    height = info->height;
    texels = p;
    texelBytes = available;
  } else {
    ZT_CHECK_TEXT(false, "texture data starts with GBIX or PVRT");
    return -1;
  }

  // A header that does not fit its data is refused before anything is shared or created.
  if (!ZT_CHECK_TEXT(width >= 1 && height >= 1 && width <= kKpMaxTextureSide && height <= kKpMaxTextureSide,
                     "texture sizes in range"))
    return -1;
  const u32 needed = pf == kKpPixelFormatSpecial ? 4 : kpTextureSourceBytes(pf, df, width, height);
  if (!ZT_CHECK_TEXT(needed <= texelBytes, "texel data holds every level")) return -1;

  if (entry->attributes & KPD_TEXATTR_GLOBALINDEX) globalIndex = entry->globalIndex;
  if (globalIndex == -1) globalIndex = --g_autoIndex;

  const s32 shared = kpFindTextureG(globalIndex);
  if (shared >= 0) {
    TextureSlot& slot = g_slots[shared];
    slot.refCount = static_cast<s16>(slot.refCount + 1);
    entry->slot = &slot;
    AddHolder(shared, entry);
    return 1;
  }

  // A full table refuses the load before anything is created.
  const s32 s = kpFindFreeTexture();
  if (!ZT_CHECK_TEXT(s >= 0, "a free texture slot")) return -1;

  IDirect3DTexture9* texture = nullptr;
  const u32 levels = kpLevelCount(df, width);
  if (pf == kKpPixelFormatSpecial) {
    texture = kpGetSpecialTexture(Read32(texels));
  } else {
    texture = kpCreateTexture(width, height, pf, levels ? levels : 1);
    if (texture) FillLevels(texture, texels, texelBytes, width, height, pf, df, levels, 0);
  }
  if (!ZT_CHECK_TEXT(texture != nullptr, "texture created")) return -1;

  TextureSlot& slot = g_slots[s];
  slot.globalIndex = globalIndex;
  slot.texture = texture;
  slot.width = width;
  slot.height = height;
  slot.type = (pf | df << 8) << 16;
  slot.refCount = 1;
  g_holders[s].clear();
  AddHolder(s, entry);
  entry->slot = &slot;
  return 1;
}

s32 ReloadSlot(TextureSlot* slot, const void* address, u32 level, bool singleLevel) {
  if (!slot) return -1;
  const u8* src = static_cast<const u8*>(TranslateConsolePtr(address));
  if (!ZT_CHECK_TEXT(src != nullptr, "texel data") || !ZT_CHECK_TEXT(!AtImageEnd(src), "texel data")) return -1;
  // Texels in the image are read up to its end; a buffer of the program's own outside it (a blank list's,
  // the render texture's) is the caller's buffer for this very texture and holds what the slot needs.
  const u32 available = host::InImage(src) ? host::ImageBytesFrom(src) : kUnknownSize;
  const u32 pf = PixelFormatOf(*slot), df = DataFormatOf(*slot);
  const u32 levels = singleLevel ? 0 : kpLevelCount(df, slot->width);
  FillLevels(slot->texture, src, available, slot->width, slot->height, pf, df, levels, level);
  return 0;
}

s32 ReceiveSlot(TextureSlot* slot, void* address) {
  if (!slot) return -1;
  u8* dst = static_cast<u8*>(TranslateConsolePtr(address));
  if (!ZT_CHECK_TEXT(dst != nullptr && !AtImageEnd(dst), "read-back destination")) return -1;
  const u32 pf = PixelFormatOf(*slot), df = DataFormatOf(*slot);
  const u64 bytes = u64(kpTexelBytes(pf)) * slot->width * slot->height;
  if (!ZT_CHECK_TEXT(!host::InImage(dst) || host::InImage(dst, bytes), "read-back fits the image")) return -1;
  s32 pitch = 0;
  void* bits = kpLockTexture(slot->texture, 0, &pitch, 0);
  if (!ZT_CHECK_TEXT(bits, "texture level locked")) return -1;
  kpReceiveTexture(df, pf, dst, bits, pitch, slot->width, slot->height);
  kpUnlockTexture(slot->texture, 0, bits);
  return 0;
}

}  // namespace

void kpInitTexture(TextureSlot* slots, s32 count) {
  kpInitTextureSlots(slots, count);
  g_autoIndex = -17;
  kpSetTextureCountSource(kpCountUsedTextures);
}

void kpInitTextureSlots(TextureSlot* slots, s32 count) {
  g_slots = slots;
  g_slotCount = slots && count > 0 ? count : 0;
  g_current = nullptr;
  g_holders.assign(size_t(g_slotCount), {});
  for (s32 i = 0; i < g_slotCount; ++i) {
    slots[i].globalIndex = -1;
    slots[i].spare = -1;
    slots[i].texture = nullptr;
    slots[i].type = 0;
    slots[i].width = slots[i].height = 0;
    slots[i].refCount = 0;
  }
}

s32 kpFindFreeTexture() {
  for (s32 i = 0; i < g_slotCount; ++i)
    if (!g_slots[i].texture) return i;
  return -1;
}

s32 kpFindTextureG(s32 globalIndex) {
  for (s32 i = 0; i < g_slotCount; ++i)
    if (g_slots[i].texture && g_slots[i].globalIndex == globalIndex) return i;
  return -1;
}

s32 kpCountUsedTextures() {
  s32 n = 0;
  for (s32 i = 0; i < g_slotCount; ++i) n += g_slots[i].texture != nullptr;
  return n;
}

s32 kpSetTextureList(TextureList* list) {
  if (!list) return -1;
  g_list = list;
  return 1;
}

TextureList* kpGetTextureList() { return g_list; }

TextureSlot* kpListEntrySlot(const TextureList* list, u32 n) {
  if (!list || n >= list->count) return nullptr;
  TextureNameEntry* entries = Entries(list);
  return entries ? LoadedSlot(&entries[n]) : nullptr;
}

s32 kpSetTexture(u32 n) {
  TextureSlot* slot = kpListEntrySlot(g_list, n);
  if (!slot) return -1;
  g_current = slot;
  kpCurrentRenderState()->texture = slot->texture;
  return 1;
}

s32 kpSetTextureNumG(s32 globalIndex) {
  const s32 s = kpFindTextureG(globalIndex);
  if (s < 0) return -1;
  g_current = &g_slots[s];
  kpCurrentRenderState()->texture = g_current->texture;
  return 0;
}

s32 kpGetTextureG() { return g_current ? g_current->globalIndex : 0; }

void kpSetTextureName(TextureNameEntry* entry, const void* name, u32 thirdWord, u32 attributes) {
  if (!ZT_CHECK(entry != nullptr)) return;
  entry->name = name;
  entry->attributes = attributes;
  entry->globalIndex = static_cast<s32>(thirdWord);
}

void kpInitTextureInfo(TextureInfo* info, const void* address, u32 type, u32 width, u32 height) {
  if (!ZT_CHECK(info != nullptr)) return;
  info->address = static_cast<u32>(reinterpret_cast<uintptr_t>(address));
  info->type = type << 16;
  info->unused[0] = info->unused[1] = 0;
  info->width = width;
  info->height = height;
}

s32 kpLoadTextureFromMem(TextureNameEntry* entry, const void* address, const TextureInfo* info) {
  return kpLoadTextureFromMemSized(entry, address, info, kUnknownSize);
}

s32 kpLoadTextureFromMemSized(TextureNameEntry* entry, const void* address, const TextureInfo* info, u32 size) {
  const u8* p = static_cast<const u8*>(TranslateConsolePtr(address));
  u32 available = 0;
  if (p && !DataBound(p, size, &available)) return -1;
  return LoadFromMemory(entry, p, available, info);
}

void kpAllowTextureInfoArray(const TextureInfo* base, u32 count) {
  if (base && count && !ProgramTextureInfo(base)) g_programInfos.emplace_back(base, count);
}

s32 kpLoadTextureNumEntry(TextureNameEntry* entry) {
  if (!ZT_CHECK(entry != nullptr)) return -1;
  if (entry->attributes & KPD_TEXATTR_TYPE_MEMORY) {
    const TextureInfo* info = static_cast<const TextureInfo*>(TranslateConsolePtr(entry->name));
    if (!ZT_CHECK_TEXT(info != nullptr, "texture info") ||
        !ZT_CHECK_TEXT(
            ProgramTextureInfo(info) || host::PointerFromDataOk(entry, info, sizeof *info, alignof(TextureInfo)),
            "texture info inside the image"))
      return -1;
    // A console address names its place in the image: the texels there are bounded by the image, as
    // those given by an image address are.
    const void* texels = TranslateConsolePtr(reinterpret_cast<const void*>(uintptr_t(info->address)));
    // A record of the program's own (outside the image) gives the size of texels outside the image by its
    // type and sizes; texels in the image, or in the block reads fill besides it, are bounded by that.
    if (!host::InImage(info) && ReadBlockBytesFrom(texels) == 0) {
      const u32 pf = (info->type >> 16) & 0xFF, df = (info->type >> 24) & 0xFF;
      const u32 bytes = pf == kKpPixelFormatSpecial ? 4 : kpTextureSourceBytes(pf, df, info->width, info->height);
      return kpLoadTextureFromMemSized(entry, texels, info, bytes);
    }
    return kpLoadTextureFromMem(entry, texels, info);
  }
  const char* name = static_cast<const char*>(TranslateConsolePtr(entry->name));
  if (!name) return -1;
  // A name in loaded data must end inside the image.
  if (!ZT_CHECK_TEXT(!host::InImage(entry) || std::memchr(name, 0, host::ImageBytesFrom(name)) != nullptr,
                     "texture file name inside the image"))
    return -1;
  CApplication* app = GetApplication();
  const char* path = app->CurrentPath(name);
  if (!path) return -1;
  FILE* file = app->FileOpen(path, false);
  if (!file) return -1;  // a missing file loads nothing, silently
  const long size = app->FileSize(file);
  std::vector<u8> buffer(size > 0 ? size_t(size) : 0);
  const size_t got = buffer.empty() ? 0 : app->FileRead(file, buffer.data(), buffer.size());
  app->FileClose(file);
  return LoadFromMemory(entry, buffer.data(), static_cast<u32>(got), nullptr);
}

s32 kpLoadTexture(TextureList* list) {
  TextureNameEntry* entries = Entries(list);
  if (!entries) return -1;
  for (u32 i = 0; i < list->count; ++i) kpLoadTextureNumEntry(&entries[i]);
  return 1;
}

s32 kpLoadTextureNum(u32 n) {
  TextureNameEntry* entry = CurrentEntry(n);
  if (!entry) return -1;
  kpLoadTextureNumEntry(entry);
  return 1;
}

s32 kpReleaseTexture(TextureList* list) {
  TextureNameEntry* entries = Entries(list);
  if (!entries) return -1;
  for (u32 i = 0; i < list->count; ++i) ReleaseEntry(&entries[i]);
  return 1;
}

s32 kpReleaseTextureNum(u32 n) {
  TextureNameEntry* entry = CurrentEntry(n);
  if (!entry) return -1;
  ReleaseEntry(entry);
  return 1;
}

void kpReleaseTextureAll() {
  for (s32 i = 0; i < g_slotCount; ++i) {
    if (g_slots[i].texture) ReleaseSlotTexture(g_slots[i]);
    g_holders[i].clear();
  }
}

s32 kpReLoadTextureNum(u32 n, const void* address, u32 attributes, u32 level) {
  (void)attributes;  // memory or not, the texels are read from memory
  return ReloadSlot(LoadedSlot(CurrentEntry(n)), address, level, false);
}

s32 kpReLoadTextureNumMem(u32 n, const void* address, u32 attributes, const void* rectangle) {
  (void)rectangle;
  kpReLoadTextureNum(n, address, attributes, 0);
  return 0;
}

s32 kpReLoadTextureNumG(s32 globalIndex, const void* address, u32 attributes) {
  (void)attributes;
  const s32 s = kpFindTextureG(globalIndex);
  return ReloadSlot(s >= 0 ? &g_slots[s] : nullptr, address, 0, true);
}

s32 kpReceiveTextureNum(u32 n, void* address) {
  ReceiveSlot(LoadedSlot(CurrentEntry(n)), address);
  return 0;
}

s32 kpReceiveTextureG(s32 globalIndex, void* address) {
  const s32 s = kpFindTextureG(globalIndex);
  return ReceiveSlot(s >= 0 ? &g_slots[s] : nullptr, address);
}

IDirect3DTexture9* kpCreateTexture(u32 width, u32 height, u32 pixelFormat, u32 levels) {
  return GetVideo()->CreateTexture(static_cast<int>(width), static_cast<int>(height), static_cast<int>(pixelFormat),
                                   static_cast<int>(levels));
}

void* kpLockTexture(IDirect3DTexture9* texture, u32 level, s32* pitch, u32 write) {
  (void)write;  // the device locks every level for reading and writing
  int p = 0;
  void* bits = GetVideo()->LockTexture(texture, static_cast<int>(level), &p);
  if (pitch) *pitch = p;
  return bits;
}

void kpUnlockTexture(IDirect3DTexture9* texture, u32 level, void* texels) {
  (void)texels;
  GetVideo()->UnlockTexture(texture, static_cast<int>(level));
}

IDirect3DTexture9* kpGetSpecialTexture(u32 handle) { return GetVideo()->GetSpecialTexture(static_cast<int>(handle)); }

void kpReleaseHostTexture(IDirect3DTexture9* texture) {
  if (texture) GetVideo()->ReleaseTexture(texture);
}
