// Texture slots: PVR data loaded into host textures of the video object, shared by global index and
// reference-counted, named by the game through texture lists; selection for drawing, release, texel
// reload and read-back in the console layout.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

class IDirect3DTexture9;

// One entry of the library's slot table. A slot is free exactly when its texture is null.
struct TextureSlot {
  s32 globalIndex;  // -1 after start-up
  s32 spare;        // -1 after start-up, not otherwise used
  IDirect3DTexture9* texture;
  u32 type;  // pixel format in bits 16-23, data format in bits 24-31
  u32 width, height;
  s16 refCount;
};

// Raw texel data without a PVR header, as described in loaded data.
struct TextureInfo {
  u32 address;  // console address of the texels
  u32 type;     // pixel format in bits 16-23, data format in bits 24-31
  u32 unused[2];
  u32 width;
  u32 height;
};
static_assert(sizeof(TextureInfo) == 24, "TextureInfo is 24 bytes");

constexpr u32 KPD_TEXATTR_TYPE_MEMORY = 0x40000000u;  // the name is a TextureInfo, the texels are in memory
constexpr u32 KPD_TEXATTR_GLOBALINDEX = 0x00800000u;  // the slot word holds the global index to use

struct TextureNameEntry {
  const void* name;  // file name, or TextureInfo with KPD_TEXATTR_TYPE_MEMORY
  u32 attributes;
  union {
    TextureSlot* slot;  // written by the loader
    s32 globalIndex;    // before loading, with KPD_TEXATTR_GLOBALINDEX
  };
};
static_assert(sizeof(TextureNameEntry) == 12, "TextureNameEntry is 12 bytes");
static_assert(offsetof(TextureNameEntry, attributes) == 4 && offsetof(TextureNameEntry, slot) == 8,
              "TextureNameEntry layout");

struct TextureList {
  TextureNameEntry* entries;
  u32 count;
};
static_assert(sizeof(TextureList) == 8, "TextureList is 8 bytes");

// Set-up.
void kpInitTexture(TextureSlot* slots, s32 count);
void kpInitTextureSlots(TextureSlot* slots, s32 count);
s32 kpFindFreeTexture();
s32 kpFindTextureG(s32 globalIndex);
// The number of slots that hold a texture.
s32 kpCountUsedTextures();

// Lists and selection. Selection calls answer -1 on failure and leave the render state alone.
s32 kpSetTextureList(TextureList* list);
TextureList* kpGetTextureList();
s32 kpSetTexture(u32 n);
// The loaded slot that entry n of the list names, or null: the list's entries are translated and the
// entry's slot word must point at a slot of the table that holds a texture (an entry whose load failed
// or never ran still holds its global index there).
TextureSlot* kpListEntrySlot(const TextureList* list, u32 n);
s32 kpSetTextureNumG(s32 globalIndex);
s32 kpGetTextureG();
void kpSetTextureName(TextureNameEntry* entry, const void* name, u32 thirdWord, u32 attributes);
void kpInitTextureInfo(TextureInfo* info, const void* address, u32 type, u32 width, u32 height);

// Loading. kpLoadTextureFromMem answers 1 when the entry names a loaded texture, -1 when the data was
// refused (the entry keeps its slot word). Data in the console-memory image is read up to the image's end
// at most; data outside it only with kpLoadTextureFromMemSized, whose caller knows the block that holds it
// (size bytes from address). kpLoadTextureNumEntry takes the size of texels outside the image from a
// TextureInfo of the program's own; one in loaded data must point into the image.
s32 kpLoadTextureFromMem(TextureNameEntry* entry, const void* address, const TextureInfo* info);
s32 kpLoadTextureFromMemSized(TextureNameEntry* entry, const void* address, const TextureInfo* info, u32 size);
// An array of the program's own that entries of loaded lists may name as their texture info (outside the
// image, where loaded data may otherwise not point).
void kpAllowTextureInfoArray(const TextureInfo* base, u32 count);
s32 kpLoadTextureNumEntry(TextureNameEntry* entry);
s32 kpLoadTexture(TextureList* list);
s32 kpLoadTextureNum(u32 n);

// Release.
s32 kpReleaseTexture(TextureList* list);
s32 kpReleaseTextureNum(u32 n);
void kpReleaseTextureAll();

// Texel reload from memory and read-back into memory in the console layout: inside the image up to its
// end; a buffer of the program's own outside it must hold the slot's texels.
s32 kpReLoadTextureNum(u32 n, const void* address, u32 attributes, u32 level);
// The rectangle record is not read: the whole slot is reloaded.
s32 kpReLoadTextureNumMem(u32 n, const void* address, u32 attributes, const void* rectangle = nullptr);
s32 kpReLoadTextureNumG(s32 globalIndex, const void* address, u32 attributes);
// The destination holds width x height texels of the slot's pixel format, without gaps.
s32 kpReceiveTextureNum(u32 n, void* address);
s32 kpReceiveTextureG(s32 globalIndex, void* address);

// The video object's texture calls.
IDirect3DTexture9* kpCreateTexture(u32 width, u32 height, u32 pixelFormat, u32 levels);
void* kpLockTexture(IDirect3DTexture9* texture, u32 level, s32* pitch, u32 write);
void kpUnlockTexture(IDirect3DTexture9* texture, u32 level, void* texels);
IDirect3DTexture9* kpGetSpecialTexture(u32 handle);
void kpReleaseHostTexture(IDirect3DTexture9* texture);
