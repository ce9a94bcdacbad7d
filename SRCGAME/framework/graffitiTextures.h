// The graffiti texture sets 700, 701 and 702: the player's three graffiti designs (one per size class) kept
// resident as two-entry texture lists, each with the set's own texture and the shared texture 703, built
// or refreshed from the pictures in the console-memory image.
#pragma once

#include "HOST/base/types.h"

struct TextureList;

constexpr s32 kGraffitiSets = 3;
constexpr s32 kGraffitiFirstSet = 700;
constexpr s32 kGraffitiSharedTexture = 703;

// Builds or reloads the sets named by bits 0x1 (700), 0x2 (701) and 0x4 (702); bit 0x8 selects the
// loaded-image form, which rebuilds each named set from the graffiti picture loaded at 0x20F00000,
// 0x20F20000 or 0x20F40000. Answers the last texture call's result (0 when no set is named).
s32 graffitiTexturesLoad(s32 flags);
// Releases each named set's textures and forgets its list.
void graffitiTexturesRelease(s32 flags);
// The format flag byte of each named set: cleared (the set's own texture is built in format 0x902) or set
// (0x900).
void graffitiTexturesInvalidate(s32 flags);
void graffitiTexturesMarkReady(s32 flags);
// Set n's list (0..2), null while released.
TextureList* graffitiTextureList(s32 n);
u8 graffitiTextureFlag(s32 n);
