// DirectDraw-surface files: the first level of the first surface, either uncompressed texels described by
// bit masks (RGB, luminance or alpha only, 8 to 32 bits) or DXT1, DXT3 and DXT5 blocks. Mip levels, other
// cube faces and volume slices after it are not read: the texture loader makes its own mip chain.
#include <cstring>

#include "HOST/image/decoders.h"

namespace host::image {
namespace {

// Byte offsets in the file: the four-byte magic, then the 124-byte header with its 32-byte pixel format.
constexpr size_t kHeaderSizeAt = 4, kHeightAt = 12, kWidthAt = 16;
constexpr size_t kFormatSizeAt = 76, kFormatFlagsAt = 80, kFourCcAt = 84, kBitCountAt = 88, kMasksAt = 92;
constexpr size_t kDataAt = 128;
constexpr u32 kHeaderSize = 124, kFormatSize = 32;

constexpr u32 kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCc = 0x4, kRgb = 0x40, kLuminance = 0x20000;

constexpr u32 FourCc(const char (&s)[5]) {
  return u32(u8(s[0])) | u32(u8(s[1])) << 8 | u32(u8(s[2])) << 16 | u32(u8(s[3])) << 24;
}

u32 Le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = "DDS: " + why;
  return false;
}

u32 Argb(u32 a, u32 r, u32 g, u32 b) { return a << 24 | r << 16 | g << 8 | b; }

// A channel through its mask, scaled to 8 bits with rounding (a 5-bit 16 is 132, as bit replication gives).
u32 MaskedChannel(u32 value, u32 mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const u64 m = mask >> shift;
  return static_cast<u32>(((u64((value & mask) >> shift)) * 255 + m / 2) / m);
}

// Uncompressed -----------------------------------------------------------------------------------------

bool DecodeMasked(const u8* data, size_t size, u32 width, u32 height, u32 flags, DecodedImage* out,
                  std::string* error) {
  const u32 bits = Le32(data + kBitCountAt);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(error, "unsupported bit count");
  u32 mask[4];  // red (or luminance), green, blue, alpha
  for (int i = 0; i < 4; ++i) mask[i] = Le32(data + kMasksAt + 4 * i);
  if (!(flags & kAlphaPixels) && !(flags & kAlphaOnly)) mask[3] = 0;
  if (flags & kLuminance) mask[1] = mask[2] = 0;
  if (flags & kAlphaOnly) mask[0] = mask[1] = mask[2] = 0;
  const u64 valueMask = bits == 32 ? 0xFFFFFFFFu : (u64(1) << bits) - 1;
  for (u32 m : mask)
    if (m & ~valueMask) return Fail(error, "bit mask wider than the texel");
  if ((flags & (kRgb | kLuminance)) && !mask[0]) return Fail(error, "no colour mask");
  if ((flags & kAlphaOnly) && !mask[3]) return Fail(error, "no alpha mask");

  const u32 bytes = bits / 8;
  const u64 rowBytes = u64(width) * bytes;
  if (rowBytes * height > size - kDataAt) return Fail(error, "truncated texels");
  out->hasAlpha = mask[3] != 0;
  out->texels.assign(size_t(width) * height, 0);
  const u8* p = data + kDataAt;
  for (u32 *t = out->texels.data(), *end = t + out->texels.size(); t != end; ++t, p += bytes) {
    u32 v = 0;
    for (u32 i = 0; i < bytes; ++i) v |= u32(p[i]) << (8 * i);
    const u32 a = mask[3] ? MaskedChannel(v, mask[3]) : 255;
    if (flags & kLuminance) {
      const u32 l = MaskedChannel(v, mask[0]);
      *t = Argb(a, l, l, l);
    } else {
      *t = Argb(a, MaskedChannel(v, mask[0]), MaskedChannel(v, mask[1]), MaskedChannel(v, mask[2]));
    }
  }
  return true;
}

// Block-compressed -------------------------------------------------------------------------------------

enum class BlockKind { kDxt1, kDxt3, kDxt5 };

// The four colours of a colour block, 0xAARRGGBB. DXT1 blocks whose first endpoint is not above the second
// have three colours and transparent black; the colour blocks of DXT3 and DXT5 always have four.
void ColourPalette(const u8* block, bool allowThreeColours, u32 palette[4]) {
  const u32 c0 = u32(block[0]) | u32(block[1]) << 8, c1 = u32(block[2]) | u32(block[3]) << 8;
  u32 rgb[2][3];
  for (int i = 0; i < 2; ++i) {
    const u32 c = i ? c1 : c0;
    const u32 r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    rgb[i][0] = r << 3 | r >> 2;
    rgb[i][1] = g << 2 | g >> 4;
    rgb[i][2] = b << 3 | b >> 2;
  }
  u32 mix[2][3];
  const bool four = c0 > c1 || !allowThreeColours;
  for (int k = 0; k < 3; ++k) {
    if (four) {
      mix[0][k] = (2 * rgb[0][k] + rgb[1][k] + 1) / 3;
      mix[1][k] = (rgb[0][k] + 2 * rgb[1][k] + 1) / 3;
    } else {
      mix[0][k] = (rgb[0][k] + rgb[1][k] + 1) / 2;
      mix[1][k] = 0;
    }
  }
  palette[0] = Argb(255, rgb[0][0], rgb[0][1], rgb[0][2]);
  palette[1] = Argb(255, rgb[1][0], rgb[1][1], rgb[1][2]);
  palette[2] = Argb(255, mix[0][0], mix[0][1], mix[0][2]);
  palette[3] = four ? Argb(255, mix[1][0], mix[1][1], mix[1][2]) : 0;
}

// The sixteen alphas of a block, texels in rows from the top left; 255 for DXT1 (its coverage is in the
// colour palette).
void BlockAlphas(const u8* block, BlockKind kind, u32 alphas[16]) {
  if (kind == BlockKind::kDxt1) {
    for (int i = 0; i < 16; ++i) alphas[i] = 255;
  } else if (kind == BlockKind::kDxt3) {
    for (int i = 0; i < 16; ++i) alphas[i] = ((block[i / 2] >> (4 * (i % 2))) & 15) * 17;
  } else {
    const u32 a0 = block[0], a1 = block[1];
    u32 table[8] = {a0, a1};
    if (a0 > a1) {
      for (u32 i = 1; i <= 6; ++i) table[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
      for (u32 i = 1; i <= 4; ++i) table[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
      table[6] = 0;
      table[7] = 255;
    }
    u64 indices = 0;
    for (int i = 0; i < 6; ++i) indices |= u64(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) alphas[i] = table[(indices >> (3 * i)) & 7];
  }
}

bool DecodeBlocks(const u8* data, size_t size, u32 width, u32 height, BlockKind kind, DecodedImage* out,
                  std::string* error) {
  const u32 blockBytes = kind == BlockKind::kDxt1 ? 8 : 16;
  const u32 across = (width + 3) / 4, down = (height + 3) / 4;
  if (u64(across) * down * blockBytes > size - kDataAt) return Fail(error, "truncated blocks");
  out->hasAlpha = true;
  out->texels.assign(size_t(width) * height, 0);
  const u8* block = data + kDataAt;
  for (u32 by = 0; by < down; ++by) {
    for (u32 bx = 0; bx < across; ++bx, block += blockBytes) {
      const u8* colour = block + blockBytes - 8;
      u32 palette[4], alphas[16];
      ColourPalette(colour, kind == BlockKind::kDxt1, palette);
      BlockAlphas(block, kind, alphas);
      const u32 indices = Le32(colour + 4);
      for (u32 i = 0; i < 16; ++i) {
        const u32 x = bx * 4 + i % 4, y = by * 4 + i / 4;
        if (x >= width || y >= height) continue;
        const u32 c = palette[(indices >> (2 * i)) & 3];
        out->texels[size_t(y) * width + x] =
            (c & 0x00FFFFFFu) | (kind == BlockKind::kDxt1 ? c & 0xFF000000u : alphas[i] << 24);
      }
    }
  }
  return true;
}

std::string FourCcText(u32 code) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

}  // namespace

bool LooksLikeDds(const u8* data, size_t size) { return size >= 4 && std::memcmp(data, "DDS ", 4) == 0; }

bool DecodeDds(const u8* data, size_t size, DecodedImage* out, std::string* error) {
  if (size < kDataAt) return Fail(error, "truncated header");
  if (Le32(data + kHeaderSizeAt) != kHeaderSize || Le32(data + kFormatSizeAt) != kFormatSize)
    return Fail(error, "bad header size");
  const u32 width = Le32(data + kWidthAt), height = Le32(data + kHeightAt);
  if (const std::string why = ImageSizeRefusal("", width, height); !why.empty()) return Fail(error, why);
  const u32 flags = Le32(data + kFormatFlagsAt);
  bool ok;
  if (flags & kFourCc) {
    const u32 code = Le32(data + kFourCcAt);
    if (code == FourCc("DXT1"))
      ok = DecodeBlocks(data, size, width, height, BlockKind::kDxt1, out, error);
    else if (code == FourCc("DXT3"))
      ok = DecodeBlocks(data, size, width, height, BlockKind::kDxt3, out, error);
    else if (code == FourCc("DXT5"))
      ok = DecodeBlocks(data, size, width, height, BlockKind::kDxt5, out, error);
    else
      return Fail(error, "unsupported format '" + FourCcText(code) + "'");
  } else if (flags & (kRgb | kLuminance | kAlphaOnly)) {
    ok = DecodeMasked(data, size, width, height, flags, out, error);
  } else {
    return Fail(error, "unknown pixel format");
  }
  if (!ok) return false;
  out->width = width;
  out->height = height;
  out->format = FileFormat::kDds;
  return true;
}

}  // namespace host::image
