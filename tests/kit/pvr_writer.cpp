/*
 * Builds PVR textures from a seed, together with the pictures their levels must decode to.
 * MakePvrTexture picks the layout by data format: PatternPicture makes a level and TwiddledLayout
 * or RowLayout turns it into bytes, while MakeVq draws codes at random and fills picture and index
 * bytes from the same draw. Texel bytes run from the smallest level up but the levels list runs
 * from the largest down, so the two orders must stay opposite. PvrTexture::File then puts the
 * index chunks and the header before the texel bytes. Equal arguments give equal bytes on every
 * run.
 */
#include "kit/pvr_writer.h"

#include <algorithm>
#include <stdexcept>

namespace kit {
namespace {

// Writes the low bytes of value, lowest first, over bytes that already exist: out must reach at +
// bytes, since nothing here grows it.
void Put(std::vector<uint8_t>& out, size_t at, uint32_t value, unsigned bytes) {
  for (unsigned b = 0; b < bytes; ++b) out[at + b] = static_cast<uint8_t>(value >> (8 * b));
}

void Append32(std::vector<uint8_t>& out, uint32_t value) {
  for (unsigned b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(value >> (8 * b)));
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Morton index inside a square: bit b of y goes to bit 2b, bit b of x to bit 2b + 1.
uint32_t Morton(unsigned x, unsigned y) {
  // For x 3, y 1 the y bit gives 1 and the x bits give 2 + 8, so the index is 11.
  uint32_t r = 0;
  for (unsigned b = 0; b < 16; ++b) {
    r |= ((y >> b) & 1u) << (2 * b);
    r |= ((x >> b) & 1u) << (2 * b + 1);
  }
  return r;
}

unsigned TexelBytes(uint8_t pixelFormat) {
  switch (pixelFormat) {
    case 0:
    case 1:
    case 2:
    case 5: return 2;
    case 6: return 4;
    default: throw std::invalid_argument("pvr_writer: pixel format without a texel size");
  }
}

// Counts halvings until nothing is left: 8 gives 4 levels (8, 4, 2, 1) and 0 gives none.
unsigned LevelCount(unsigned width) {
  unsigned n = 0;
  while (width) {
    ++n;
    width >>= 1;
  }
  return n;
}

// A linear congruential generator. Next drops the lowest 8 bits of the state, which repeat
// soonest, because callers take remainders of the result.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// Code-book textures: every level is built from 2x2 codes named by index bytes.
void MakeVq(PvrTexture& t, bool mipmapped, unsigned bookBytes, uint32_t seed) {
  if (t.width != t.height) throw std::invalid_argument("pvr_writer: code-book textures are square");
  Random rng{seed * 2654435761u + 7};
  // A code is four 16-bit texels, 8 bytes, so 2048 bytes hold 256 codes, the most that an index
  // byte can name.
  const unsigned codes = bookBytes / 8;
  std::vector<uint16_t> book(size_t(codes) * 4);
  // 40503 is odd, so the products cannot repeat modulo 65536 within the 1024 entries of the
  // largest book.
  for (size_t i = 0; i < book.size(); ++i) book[i] = static_cast<uint16_t>(i * 40503u + seed);  // distinct
  t.texels.assign(bookBytes, 0);
  for (size_t i = 0; i < book.size(); ++i) Put(t.texels, 2 * i, book[i], 2);
  const unsigned levels = mipmapped ? LevelCount(t.width) : 1;
  // Index data: levels smallest first; the 1x1 level has one byte, a level of side n has (n/2)^2 bytes.
  std::vector<PvrPicture> smallestFirst;
  for (unsigned k = 0; k < levels; ++k) {
    // Mipmapped sides double from 1, so the last level matches the texture only when its width is
    // a power of two.
    const unsigned side = mipmapped ? (1u << k) : t.width;
    PvrPicture p{side, side, std::vector<uint32_t>(size_t(side) * side)};
    if (side == 1) {
      const uint8_t code = static_cast<uint8_t>(rng.Next() % codes);
      t.texels.push_back(code);
      // A 1x1 level shows a single texel of its code, the fourth, which is the bottom right one in
      // larger levels.
      p.texels[0] = book[size_t(code) * 4 + 3];
    } else {
      const unsigned blocks = side / 2;
      std::vector<uint8_t> index(size_t(blocks) * blocks);
      for (unsigned by = 0; by < blocks; ++by)
        for (unsigned bx = 0; bx < blocks; ++bx) {
          const uint8_t code = static_cast<uint8_t>(rng.Next() % codes);
          index[Morton(bx, by)] = code;
          const uint16_t* c = &book[size_t(code) * 4];
          // A code holds its left column first, then its right one. That is Morton order with y in
          // the low bit, the same order the index bytes follow.
          p.texels[size_t(2 * by) * side + 2 * bx] = c[0];
          p.texels[size_t(2 * by + 1) * side + 2 * bx] = c[1];
          p.texels[size_t(2 * by) * side + 2 * bx + 1] = c[2];
          p.texels[size_t(2 * by + 1) * side + 2 * bx + 1] = c[3];
        }
      Append(t.texels, index);
    }
    smallestFirst.push_back(std::move(p));
  }
  t.levels.assign(smallestFirst.rbegin(), smallestFirst.rend());
}

}  // namespace

PvrPicture PatternPicture(unsigned width, unsigned height, unsigned bytesPerTexel, uint32_t seed) {
  PvrPicture p{width, height, std::vector<uint32_t>(size_t(width) * height)};
  for (size_t i = 0; i < p.texels.size(); ++i) {
    // The odd factor keeps the low 16 bits distinct over 65536 texels (256 x 256), and the seed
    // shifts the whole sequence.
    const uint32_t v = static_cast<uint32_t>(i) * 40503u + seed * 2654435761u;
    p.texels[i] = bytesPerTexel == 2 ? (v & 0xFFFFu) : v;
  }
  return p;
}

std::vector<uint8_t> TwiddledLayout(const PvrPicture& picture, unsigned bytesPerTexel) {
  const unsigned g = std::min(picture.width, picture.height);
  std::vector<uint8_t> out(size_t(picture.width) * picture.height * bytesPerTexel);
  for (unsigned y = 0; y < picture.height; ++y)
    for (unsigned x = 0; x < picture.width; ++x) {
      // Only one of the two quotients can be above 0, as the other axis is g long. In an 8 x 4
      // picture g is 4, and texel (5, 2) lies in square 1 at Morton(1, 2) = 6, so at 16 + 6 = 22.
      // Squares fill without gaps only when g is a power of two.
      const size_t at = size_t(x / g + y / g) * g * g + Morton(x % g, y % g);
      Put(out, at * bytesPerTexel, picture.At(x, y), bytesPerTexel);
    }
  return out;
}

std::vector<uint8_t> RowLayout(const PvrPicture& picture, unsigned bytesPerTexel) {
  std::vector<uint8_t> out(picture.texels.size() * bytesPerTexel);
  for (size_t i = 0; i < picture.texels.size(); ++i) Put(out, i * bytesPerTexel, picture.texels[i], bytesPerTexel);
  return out;
}

unsigned SmallCodeBookBytes(unsigned width, bool mipmapped) {
  // Sizes are in bytes at 8 per code, so 128 means 16 codes and MakeVq draws no index above 15.
  if (width == 8 || width == 16) return 128;
  if (width == 32) return mipmapped ? 512 : 256;
  if (width == 64) return mipmapped ? 2048 : 1024;
  return 2048;
}

PvrTexture MakePvrTexture(uint8_t pixelFormat, uint8_t dataFormat, unsigned width, unsigned height, uint32_t seed) {
  PvrTexture t;
  t.pixelFormat = pixelFormat;
  t.dataFormat = dataFormat;
  t.width = width;
  t.height = height;
  const unsigned bpp = TexelBytes(pixelFormat);
  switch (dataFormat) {
    case 1:
    case 13:
      t.levels.push_back(PatternPicture(width, height, bpp, seed));
      t.texels = TwiddledLayout(t.levels[0], bpp);
      break;
    case 2:
    case 18: {
      if (width != height) throw std::invalid_argument("pvr_writer: mipmapped textures are square");
      // One unused texel, then the levels from 1x1 up.
      t.texels.assign(bpp, 0xEE);
      const unsigned levels = LevelCount(width);
      for (unsigned k = 0; k < levels; ++k) {
        const unsigned side = 1u << k;
        // Each level goes to the front, which leaves the largest first in levels while its bytes
        // are appended last. The seed moves by 101 per level so that levels do not start with the
        // same texels.
        t.levels.insert(t.levels.begin(), PatternPicture(side, side, bpp, seed + 101 * k));
        Append(t.texels, TwiddledLayout(t.levels.front(), bpp));
      }
      break;
    }
    case 3:
    case 4:
      if (bpp != 2) throw std::invalid_argument("pvr_writer: code books hold 16-bit texels");
      MakeVq(t, dataFormat == 4, 2048, seed);
      break;
    case 16:
    case 17:
      if (bpp != 2) throw std::invalid_argument("pvr_writer: code books hold 16-bit texels");
      MakeVq(t, dataFormat == 17, SmallCodeBookBytes(width, dataFormat == 17), seed);
      break;
    case 9:
    case 11:
      t.levels.push_back(PatternPicture(width, height, bpp, seed));
      t.texels = RowLayout(t.levels[0], bpp);
      break;
    default: throw std::invalid_argument("pvr_writer: unknown data format");
  }
  return t;
}

std::vector<uint8_t> GbixChunk(uint32_t globalIndex, uint32_t length) {
  std::vector<uint8_t> out{'G', 'B', 'I', 'X'};
  Append32(out, length);
  Append32(out, globalIndex);
  // The size is the 8 bytes of tag and length plus the payload, so the default length of 8 gives
  // 16 bytes with four zeros after the index.
  out.resize(8 + std::max<uint32_t>(length, 4), 0);
  return out;
}

std::vector<uint8_t> PvrtHeader(uint8_t pixelFormat, uint8_t dataFormat, unsigned width, unsigned height,
                                uint32_t texelBytes) {
  std::vector<uint8_t> out{'P', 'V', 'R', 'T'};
  // An 8 x 8 texture of 16-bit texels has 128 texel bytes and stores 136 here.
  Append32(out, texelBytes + 8);
  out.push_back(pixelFormat);
  out.push_back(dataFormat);
  out.push_back(0);
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(width));
  out.push_back(static_cast<uint8_t>(width >> 8));
  out.push_back(static_cast<uint8_t>(height));
  out.push_back(static_cast<uint8_t>(height >> 8));
  return out;
}

std::vector<uint8_t> PvrTexture::File(const std::vector<uint32_t>& globalIndexes) const {
  std::vector<uint8_t> out;
  for (uint32_t g : globalIndexes) Append(out, GbixChunk(g));
  Append(out, PvrtHeader(pixelFormat, dataFormat, width, height, static_cast<uint32_t>(texels.size())));
  Append(out, texels);
  return out;
}

}  // namespace kit
