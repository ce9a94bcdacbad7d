// The program's tables of the demo events: the DJ voice stream of each cut and the textures each demo's
// file list loads. The kit's demo writer reads this header too, so kit-made demo archives and the program
// always agree on where the textures lie.
#pragma once

#include "HOST/base/types.h"

struct TextureList;

constexpr s32 kDemoEventCount = 35;
constexpr s32 kDemoEventNoVoice = -1;

// The stream cut `cut` of demo `demo` starts with; -1 for none, for a cut beyond the demo's row and for a
// demo outside 0..34.
s32 demoEventVoice(s32 demo, s32 cut);
// The number of cuts the voice row of the demo names (0 outside 0..34).
s32 demoEventVoiceCuts(s32 demo);

// One pair of a demo's texture row: a texture list the loader fills, and the addresses of its entries'
// texels in the demo's texture file (the image addresses of their console places: the loader reads the
// addresses of a group of the program's own as image addresses). A row ends with a null pair.
struct DemoEventTexturePair {
  TextureList* list;
  u32* addresses;
};
static_assert(sizeof(DemoEventTexturePair) == 8);

// The row of the demo (its pairs, then the null pair); null outside 0..34. The loader takes the row as
// the texture group of the demo's texture file.
DemoEventTexturePair* demoEventTextureRow(s32 demo);

// Ours: every demo's texture file is read to console address 0x8CF00000 and holds one list of two
// textures, the texels of entry k at kDemoEventTextureFile + k * kDemoEventTextureStride.
constexpr u32 kDemoEventTextureFile = 0x8CF00000u;
constexpr u32 kDemoEventTextureStride = 0x1000u;
constexpr s32 kDemoEventTexturesPerDemo = 2;
