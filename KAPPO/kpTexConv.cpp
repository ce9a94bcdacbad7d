#include "KAPPO/kpTexConv.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "HOST/base/report.h"

namespace {

// The twiddle tables only reach this far; larger twiddled or code-book textures are refused.
constexpr u32 kMaxTwiddleSide = 1024;
constexpr u32 kMaxRowSide = kKpMaxTextureSide;
constexpr u32 kCodeBookBytes = 2048;

u32 g_transferMode = 0;

constexpr u32 Spread(u32 v) {
  u32 r = 0;
  for (u32 bit = 0; bit < 10; ++bit) r |= ((v >> bit) & 1u) << (2 * bit);
  return r;
}

struct SpreadTables {
  std::array<u32, kMaxTwiddleSide> s{};   // S(v)
  std::array<u32, kMaxTwiddleSide> s2{};  // S(v) << 1
  constexpr SpreadTables() {
    for (u32 v = 0; v < kMaxTwiddleSide; ++v) {
      s[v] = Spread(v);
      s2[v] = Spread(v) << 1;
    }
  }
};
constexpr SpreadTables kTables;

bool IsTwiddled(u32 df) {
  return df == kKpTwiddled || df == kKpTwiddledMip || df == kKpTwiddledRect || df == kKpTwiddledMipOther;
}
bool IsVq(u32 df) { return df == kKpVq || df == kKpVqMip || df == kKpSmallVq || df == kKpSmallVqMip; }
bool IsRows(u32 df) { return df == kKpRows || df == kKpRowsOther; }
bool IsPowerOfTwo(u32 v) { return v != 0 && (v & (v - 1)) == 0; }

// Texel offset of the level of side 2^k in mipmapped twiddled data: one padding texel, then every
// smaller level. The same sum gives the 1024 level, which no table lists.
u32 TwiddleMipOffset(u32 k) { return ((1u << (2 * k)) + 2) / 3; }
// Byte offset of the index data of the level of side 2^k in mipmapped code-book data.
u32 VqMipOffset(u32 k) { return k == 0 ? 0 : TwiddleMipOffset(k - 1); }

// Where one level's texels start and end in the source, in bytes; false when the level reads nothing.
struct LevelSpan {
  u32 start = 0;  // byte offset of the level's data (twiddled texels or VQ index bytes)
  u32 end = 0;    // one past the last byte the level reads
};

bool TwiddledSpan(u32 bpp, u32 w, u32 h, u32 level, u32 levels, LevelSpan* span) {
  const u32 g = std::min(w, h);
  if (g == 0 || g > kMaxTwiddleSide || std::max(w, h) > kMaxRowSide) return false;
  const u32 s = static_cast<u32>(kpLog2(g));
  const u32 k = levels ? levels - 1 - level : 0;
  const u32 offset = levels ? TwiddleMipOffset(k) : 0;
  const u32 lastInSquare = 3 * kTables.s[g - 1];
  const u32 squares = ((h - 1) >> s) + ((w - 1) >> s);
  span->start = offset * bpp;
  span->end = (offset + lastInSquare + g * g * squares + 1) * bpp;
  return true;
}

u32 VqIndexStart(u32 df, u32 fullWidth, u32 level, u32 levels) {
  u32 start =
      (df == kKpSmallVq || df == kKpSmallVqMip) ? kpSmallCodeBookBytes(fullWidth, df == kKpSmallVqMip) : kCodeBookBytes;
  if (levels) start += VqMipOffset(levels - 1 - level);
  return start;
}

bool VqSpan(u32 df, u32 fullWidth, u32 w, u32 h, u32 level, u32 levels, LevelSpan* span) {
  if (w == 0 || h == 0 || w > kMaxTwiddleSide || h > kMaxTwiddleSide) return false;
  span->start = VqIndexStart(df, fullWidth, level, levels);
  if (w == 1) {
    span->end = span->start + 1;
  } else if (h / 2 == 0) {
    span->end = span->start;  // no whole 2x2 block
  } else {
    span->end = span->start + ((kTables.s2[w / 2 - 1] | kTables.s[h / 2 - 1]) + 1);
  }
  return true;
}

template <typename T>
inline T* Row(void* base, s32 pitch, u32 y) {
  return reinterpret_cast<T*>(static_cast<u8*>(base) + static_cast<std::ptrdiff_t>(pitch) * y);
}

// Texel i of source data, whatever its alignment: "GBIX" chunks of any length may put the texels at any
// address. The copy is one load.
template <typename T>
inline T Texel(const u8* src, u32 i) {
  T v;
  std::memcpy(&v, src + size_t(i) * sizeof(T), sizeof(T));
  return v;
}

template <typename T>
void TwiddledToRows(const u8* src, T* dstBase, s32 pitch, u32 w, u32 h) {
  const u32 g = std::min(w, h);
  const u32 s = static_cast<u32>(kpLog2(g));
  const u32 square = g * g;
  if (IsPowerOfTwo(g) && g >= 4 && (w & (g - 1)) == 0 && (h & (g - 1)) == 0) {
    // Whole squares: sixteen consecutive source texels are one 4x4 tile, so four rows are filled at once.
    const u32 mask = g - 1;
    for (u32 y = 0; y < h; y += 4) {
      T* d0 = Row<T>(dstBase, pitch, y);
      T* d1 = Row<T>(dstBase, pitch, y + 1);
      T* d2 = Row<T>(dstBase, pitch, y + 2);
      T* d3 = Row<T>(dstBase, pitch, y + 3);
      const u32 sy = kTables.s[y & mask];
      const u32 rowSquares = square * (y >> s);
      for (u32 x = 0; x < w; x += 4) {
        const u8* q = src + sizeof(T) * (rowSquares + square * (x >> s) + (kTables.s2[x & mask] | sy));
        d0[x] = Texel<T>(q, 0), d0[x + 1] = Texel<T>(q, 2), d0[x + 2] = Texel<T>(q, 8), d0[x + 3] = Texel<T>(q, 10);
        d1[x] = Texel<T>(q, 1), d1[x + 1] = Texel<T>(q, 3), d1[x + 2] = Texel<T>(q, 9), d1[x + 3] = Texel<T>(q, 11);
        d2[x] = Texel<T>(q, 4), d2[x + 1] = Texel<T>(q, 6), d2[x + 2] = Texel<T>(q, 12), d2[x + 3] = Texel<T>(q, 14);
        d3[x] = Texel<T>(q, 5), d3[x + 1] = Texel<T>(q, 7), d3[x + 2] = Texel<T>(q, 13), d3[x + 3] = Texel<T>(q, 15);
      }
    }
    return;
  }
  if (IsPowerOfTwo(g)) {
    const u32 mask = g - 1;
    for (u32 y = 0; y < h; ++y) {
      T* dst = Row<T>(dstBase, pitch, y);
      const u32 sy = kTables.s[y & mask];
      const u32 rowSquares = square * (y >> s);
      for (u32 x0 = 0; x0 < w; x0 += g) {
        const u32 block = rowSquares + square * (x0 >> s);
        const u32 n = std::min(g, w - x0);
        for (u32 x = 0; x < n; ++x) dst[x0 + x] = Texel<T>(src, block + (kTables.s2[x] | sy));
      }
    }
    return;
  }
  for (u32 y = 0; y < h; ++y) {
    T* dst = Row<T>(dstBase, pitch, y);
    const u32 sy = kTables.s[y % g];
    for (u32 x = 0; x < w; ++x) dst[x] = Texel<T>(src, (kTables.s2[x % g] | sy) + square * ((y >> s) + (x >> s)));
  }
}

void VqToRows(const u8* texels, const u8* index, u16* dstBase, s32 pitch, u32 w, u32 h, u32 sourceBytes) {
  const auto code = [&](u8 n, u16 out[4]) {
    const u32 at = u32(n) * 8;
    if (at + 8 <= sourceBytes) {
      std::memcpy(out, texels + at, 8);
    } else {
      out[0] = out[1] = out[2] = out[3] = 0;
    }
  };
  u16 t[4];
  if (w == 1) {
    code(index[0], t);
    dstBase[0] = t[3];
    return;
  }
  for (u32 by = 0; by < h / 2; ++by) {
    u16* top = Row<u16>(dstBase, pitch, 2 * by);
    u16* bottom = Row<u16>(dstBase, pitch, 2 * by + 1);
    const u32 sy = kTables.s[by];
    for (u32 bx = 0; bx < w / 2; ++bx) {
      code(index[kTables.s2[bx] | sy], t);
      top[2 * bx] = t[0];
      bottom[2 * bx] = t[1];
      top[2 * bx + 1] = t[2];
      bottom[2 * bx + 1] = t[3];
    }
  }
}

void RowsToRows(const u8* src, u8* dstBase, s32 pitch, u32 rowBytes, u32 h) {
  for (u32 y = 0; y < h; ++y) std::memcpy(Row<u8>(dstBase, pitch, y), src + size_t(rowBytes) * y, rowBytes);
}

bool RowsFit(u32 bpp, u32 w, u32 h) { return w != 0 && h != 0 && w <= kMaxRowSide && h <= kMaxRowSide && bpp; }

// The level's span in the source, or false when the combination converts nothing.
bool LevelSourceSpan(u32 pf, u32 df, u32 fullWidth, u32 w, u32 h, u32 level, u32 levels, LevelSpan* span) {
  const u32 bpp = kpTexelBytes(pf);
  if (bpp == 0) return false;
  if (IsTwiddled(df)) return TwiddledSpan(bpp, w, h, level, levels, span);
  if (IsVq(df)) return bpp == 2 && VqSpan(df, fullWidth, w, h, level, levels, span);
  if (IsRows(df)) {
    if (!RowsFit(bpp, w, h)) return false;
    span->start = 0;
    span->end = bpp * w * h;
    return true;
  }
  return false;
}

}  // namespace

u32 kpTexelBytes(u32 pixelFormat) {
  switch (pixelFormat) {
    case 0:
    case 1:
    case 2:
    case 5: return 2;
    case 6: return 4;
    default: return 0;
  }
}

bool kpIsMipmapped(u32 dataFormat) {
  return dataFormat == kKpTwiddledMip || dataFormat == kKpVqMip || dataFormat == kKpSmallVqMip ||
         dataFormat == kKpTwiddledMipOther;
}

u32 kpLevelCount(u32 dataFormat, u32 width) {
  return kpIsMipmapped(dataFormat) ? static_cast<u32>(kpLog2(width) + 1) : 0;
}

s32 kpLog2(u32 value) {
  s32 bit = -1;
  while (value) {
    value >>= 1;
    ++bit;
  }
  return bit;
}

u32 kpSpreadBits(u32 v) { return v < kMaxTwiddleSide ? kTables.s[v] : Spread(v); }

u32 kpSmallCodeBookBytes(u32 width, bool mipmapped) {
  switch (width) {
    case 8:
    case 16: return 128;
    case 32: return mipmapped ? 512 : 256;
    case 64: return mipmapped ? 2048 : 1024;
    default: return 2048;
  }
}

u32 kpTextureSourceBytes(u32 pixelFormat, u32 dataFormat, u32 width, u32 height) {
  const u32 levels = kpLevelCount(dataFormat, width);
  if (levels > 11) return 0;  // wider than the twiddle tables
  u32 end = 0;
  const u32 count = levels ? levels : 1;
  for (u32 i = 0; i < count; ++i) {
    LevelSpan span;
    if (LevelSourceSpan(pixelFormat, dataFormat, width, width >> i, height >> i, i, levels, &span))
      end = std::max(end, span.end);
  }
  return end;
}

void kpTransferTexture(const void* texels, u32 fullWidth, void* destination, s32 pitch, u32 levelWidth, u32 levelHeight,
                       u32 pixelFormat, u32 dataFormat, u32 level, u32 levelCount, u32 sourceBytes) {
  if (levelWidth == 0 || levelHeight == 0) return;  // a level of a non-square chain that has run out
  LevelSpan span;
  if (!ZT_CHECK_TEXT(levelCount <= 11 && (levelCount == 0 || level < levelCount), "false") ||
      !ZT_CHECK_TEXT(
          LevelSourceSpan(pixelFormat, dataFormat, fullWidth, levelWidth, levelHeight, level, levelCount, &span),
          "false"))
    return;
  if (!ZT_CHECK_TEXT(span.end <= sourceBytes, "level data lies inside the texel data")) return;
  if (!texels || !destination) return;
  const u8* src = static_cast<const u8*>(texels);
  const u32 bpp = kpTexelBytes(pixelFormat);
  if (IsTwiddled(dataFormat)) {
    if (bpp == 2)
      TwiddledToRows(src + span.start, static_cast<u16*>(destination), pitch, levelWidth, levelHeight);
    else
      TwiddledToRows(src + span.start, static_cast<u32*>(destination), pitch, levelWidth, levelHeight);
  } else if (IsVq(dataFormat)) {
    VqToRows(src, src + span.start, static_cast<u16*>(destination), pitch, levelWidth, levelHeight, sourceBytes);
  } else {
    RowsToRows(src, static_cast<u8*>(destination), pitch, bpp * levelWidth, levelHeight);
  }
}

void kpReceiveTexture(u32 dataFormat, u32 pixelFormat, void* destination, const void* source, s32 pitch, u32 width,
                      u32 height) {
  const u32 bpp = kpTexelBytes(pixelFormat);
  if (!destination || !source) return;
  if (dataFormat == kKpTwiddled && bpp != 0) {
    // The console layout of a twiddled rectangle: squares of the shorter side in Morton order, one after
    // another along the longer side. For a square this is plain Morton order.
    if (!ZT_CHECK_TEXT(
            IsPowerOfTwo(width) && IsPowerOfTwo(height) && width <= kMaxTwiddleSide && height <= kMaxTwiddleSide,
            "twiddled read-back needs power-of-two sides"))
      return;
    const u32 g = std::min(width, height);
    const u32 s = static_cast<u32>(kpLog2(g));
    const u32 mask = g - 1;
    for (u32 y = 0; y < height; ++y) {
      const u8* row = static_cast<const u8*>(source) + static_cast<std::ptrdiff_t>(pitch) * y;
      const u32 sy = kTables.s[y & mask];
      for (u32 x = 0; x < width; ++x) {
        const u32 at = (kTables.s2[x & mask] | sy) + g * g * ((y >> s) + (x >> s));
        std::memcpy(static_cast<u8*>(destination) + size_t(at) * bpp, row + size_t(x) * bpp, bpp);
      }
    }
    return;
  }
  if (dataFormat == kKpRows && bpp != 0) {
    if (!ZT_CHECK_TEXT(RowsFit(bpp, width, height), "false")) return;
    // The console rows follow each other without gaps: the destination pitch is the row's own size.
    const u32 rowBytes = bpp * width;
    for (u32 y = 0; y < height; ++y)
      std::memcpy(static_cast<u8*>(destination) + size_t(rowBytes) * y,
                  static_cast<const u8*>(source) + static_cast<std::ptrdiff_t>(pitch) * y, rowBytes);
    return;
  }
  ZT_CHECK_TEXT(false, "false");
}

void kpSetTransferMode(u32 word) { g_transferMode = word; }
u32 kpGetTransferMode() { return g_transferMode; }
