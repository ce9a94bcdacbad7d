/*
 * Builds, refreshes and releases the graffiti texture sets chosen by a bit mask. A normal load
 * builds a set whose list is null and only reloads the pixels of one that has a list; the
 * loaded-image form releases and rebuilds it. The format flag is read only when a normal load
 * builds a set, so a change to it shows after a release and a new load.
 */
#include "SRCGAME/framework/graffitiTextures.h"

#include "HOST/base/memory.h"
#include "KAPPO/kpTex.h"

namespace {

constexpr u32 kNameAttributes = KPD_TEXATTR_TYPE_MEMORY | KPD_TEXATTR_GLOBALINDEX;  // 0x40800000
constexpr u32 kReloadAttributes = KPD_TEXATTR_TYPE_MEMORY;                          // 0x40000000
constexpr u32 kFormatPending = 0x902;
constexpr u32 kFormatReady = 0x900;
constexpr u32 kSharedImage = 0x20FB8000;
constexpr u32 kSharedFormat = 0x402;
constexpr u32 kSharedSide = 256;
constexpr u32 kLoadedFormat = 0x302;
constexpr u32 kLoadedSide = 512;

struct SetImage {
  u32 image;
  u32 width, height;
  u32 loadedImage;  // the graffiti picture of the loaded-image form
};
constexpr SetImage kSets[kGraffitiSets] = {
    {0x20F80000, 512, 128, 0x20F00000},
    {0x20FA0000, 256, 128, 0x20F20000},
    {0x20FB0000, 128, 128, 0x20F40000},
};

struct GraffitiSet {
  TextureList* list;  // null while released
  u8 flag;
  TextureList storage;
  TextureNameEntry entries[2];
  TextureInfo infos[2];
};
GraffitiSet g_sets[kGraffitiSets];

bool Named(s32 flags, s32 n) { return (flags >> n) & 1; }

// A non-null list marks the set as built. It points into the static g_sets, so it holds between
// calls.
s32 Build(GraffitiSet& set) {
  set.storage = {set.entries, 2};
  const s32 result = kpLoadTexture(&set.storage);
  set.list = &set.storage;
  return result;
}

s32 BuildNormal(s32 n) {
  GraffitiSet& set = g_sets[n];
  const SetImage& image = kSets[n];
  const s32 number = kGraffitiFirstSet + n;
  if (set.list) {
    // The textures stay; only their pixels are refreshed in place.
    kpSetTextureList(set.list);
    // Numbers 0 and 1 are entries of the list made current just above, so that call comes first.
    kpReLoadTextureNum(0, ImagePtr(image.image), kReloadAttributes, 0);
    return kpReLoadTextureNum(1, ImagePtr(kSharedImage), kReloadAttributes, 0);
  }
  kpInitTextureInfo(&set.infos[0], ImagePtr(image.image), set.flag ? kFormatReady : kFormatPending, image.width,
                    image.height);
  kpSetTextureName(&set.entries[0], &set.infos[0], number, kNameAttributes);
  kpInitTextureInfo(&set.infos[1], ImagePtr(kSharedImage), kSharedFormat, kSharedSide, kSharedSide);
  kpSetTextureName(&set.entries[1], &set.infos[1], kGraffitiSharedTexture, kNameAttributes);
  return Build(set);
}

s32 BuildLoaded(s32 n) {
  // Drops the old list before its entries are overwritten below; n = 2 passes 0x4, which names set
  // 2 alone.
  graffitiTexturesRelease(1 << n);
  GraffitiSet& set = g_sets[n];
  const s32 number = kGraffitiFirstSet + n;
  // Both entries take the same picture and number, so the shared texture is not in this form: n =
  // 2 gives 0x20F40000 under 702 twice.
  for (s32 e = 0; e < 2; ++e) {
    kpInitTextureInfo(&set.infos[e], ImagePtr(kSets[n].loadedImage), kLoadedFormat, kLoadedSide, kLoadedSide);
    kpSetTextureName(&set.entries[e], &set.infos[e], number, kNameAttributes);
  }
  return Build(set);
}

}  // namespace

s32 graffitiTexturesLoad(s32 flags) {
  s32 result = 0;
  for (s32 n = 0; n < kGraffitiSets; ++n) {
    if (!Named(flags, n)) continue;
    // Bit 0x8 names no set, as n stops at 2: 0xB builds sets 0 and 1 in the loaded-image form and
    // answers set 1's result.
    result = (flags & 0x8) ? BuildLoaded(n) : BuildNormal(n);
  }
  return result;
}

void graffitiTexturesRelease(s32 flags) {
  for (s32 n = 0; n < kGraffitiSets; ++n) {
    if (!Named(flags, n) || !g_sets[n].list) continue;
    kpReleaseTexture(g_sets[n].list);
    g_sets[n].list = nullptr;
  }
}

void graffitiTexturesInvalidate(s32 flags) {
  for (s32 n = 0; n < kGraffitiSets; ++n)
    if (Named(flags, n)) g_sets[n].flag = 0;
}

void graffitiTexturesMarkReady(s32 flags) {
  for (s32 n = 0; n < kGraffitiSets; ++n)
    if (Named(flags, n)) g_sets[n].flag = 1;
}

TextureList* graffitiTextureList(s32 n) { return n >= 0 && n < kGraffitiSets ? g_sets[n].list : nullptr; }

u8 graffitiTextureFlag(s32 n) { return n >= 0 && n < kGraffitiSets ? g_sets[n].flag : 0; }
