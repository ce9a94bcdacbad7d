// Texel conversion between the console's texture layouts (twiddled, vector-quantised, plain rows, with
// mip levels stored smallest first) and the plain rows of a locked host texture level, both ways.
#pragma once

#include "HOST/base/types.h"

// Pixel formats: 16-bit texels for 0, 1, 2 and 5, 32-bit for 6; 3 and 4 are never converted; 0xAA names
// a texture the video object provides itself (its texel data holds the handle).
constexpr u32 kKpPixelFormatSpecial = 0xAA;

// Data formats (texel layouts).
enum KpDataFormat : u32 {
  kKpTwiddled = 1,
  kKpTwiddledMip = 2,
  kKpVq = 3,
  kKpVqMip = 4,
  kKpRows = 9,
  kKpRowsOther = 11,
  kKpTwiddledRect = 13,
  kKpSmallVq = 16,
  kKpSmallVqMip = 17,
  kKpTwiddledMipOther = 18,
};

// The largest side converted, which keeps every size well inside 32 bits.
constexpr u32 kKpMaxTextureSide = 4096;

// Bytes per texel of a convertible pixel format, 0 for the others.
u32 kpTexelBytes(u32 pixelFormat);
// True for the mipmapped data formats 2, 4, 17 and 18.
bool kpIsMipmapped(u32 dataFormat);
// Level count of a texture: the bit length of the width for mipmapped data, else 0 (a single level).
u32 kpLevelCount(u32 dataFormat, u32 width);
// Position of the highest set bit (-1 for 0).
s32 kpLog2(u32 value);
// The bits of v (below 1024) spread to the even bit positions.
u32 kpSpreadBits(u32 v);
// Size in bytes of the small code book of a texture of this full width.
u32 kpSmallCodeBookBytes(u32 width, bool mipmapped);

// How many bytes of texel data, counted from the first texel, the conversion of every level reads;
// 0 when the combination is not converted or its sizes are out of range (nothing would be written).
u32 kpTextureSourceBytes(u32 pixelFormat, u32 dataFormat, u32 width, u32 height);

// Converts level i (of L, 0 for a single-level texture) of a texture of full width W into a locked
// destination whose rows lie pitch bytes apart. sourceBytes is how much texel data there is: a level that
// would read past it is refused, and a code-book entry past it reads as zero.
void kpTransferTexture(const void* texels, u32 fullWidth, void* destination, s32 pitch, u32 levelWidth, u32 levelHeight,
                       u32 pixelFormat, u32 dataFormat, u32 level, u32 levelCount, u32 sourceBytes = 0xFFFFFFFFu);

// Copies a locked level 0 (rows pitch bytes apart) back into the console layout at destination, which
// holds width x height texels without gaps. Data formats 1 (twiddled) and 9 (rows) only.
void kpReceiveTexture(u32 dataFormat, u32 pixelFormat, void* destination, const void* source, s32 pitch, u32 width,
                      u32 height);

// The transfer-mode word; every value converts the same way here.
void kpSetTransferMode(u32 word);
u32 kpGetTransferMode();
