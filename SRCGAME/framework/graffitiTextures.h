// The graffiti texture sets 700, 701 and 702: the player's graffiti designs as textures, built or refreshed
// from the loaded graffiti pictures.
#pragma once

#include "HOST/base/types.h"

// Builds or reloads the sets named by bits 0x1 (700), 0x2 (701) and 0x4 (702); bit 0x8 selects the
// loaded-image form. Answers the last texture call's result.
s32 graffitiTexturesLoad(s32 flags);
// Releases each named set's textures.
void graffitiTexturesRelease(s32 flags);
