/*
 * Assembles a DDS file by writing header fields at fixed offsets into a zeroed 128-byte buffer and
 * appending the caller's data unchanged. PackTexels and the block functions produce that data, and
 * the DXT3 and DXT5 blocks reuse the DXT1 block as their colour half. Data length is not checked
 * against the size or mip count.
 */
#include "kit/dds_writer.h"

#include <cstring>

namespace kit {
namespace {

void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// The bit count and masks are cleared because a default format describes 32-bit RGB. The code's
// closing zero is not copied.
DdsPixelFormat DdsFourCc(const char (&code)[5]) {
  DdsPixelFormat format;
  format.flags = kDdsFourCc;
  std::memcpy(format.fourCc, code, 4);
  format.bitCount = 0;
  for (uint32_t& m : format.masks) m = 0;
  return format;
}

std::vector<uint8_t> BuildDds(uint32_t width, uint32_t height, const DdsPixelFormat& format,
                              const std::vector<uint8_t>& data, uint32_t mipCount) {
  std::vector<uint8_t> out(128, 0);
  std::memcpy(out.data(), "DDS ", 4);
  // The header size excludes the 4 magic bytes before it.
  Put32(&out, 4, 124);
  // Caps, height, width, pixel format; mip count when there are levels; linear size or pitch.
  const bool blocks = format.flags & kDdsFourCc;
  Put32(&out, 8, 0x1 | 0x2 | 0x4 | 0x1000 | (mipCount > 1 ? 0x20000u : 0) | (blocks ? 0x80000u : 0x8u));
  Put32(&out, 12, height);
  Put32(&out, 16, width);
  // Partial blocks count as whole ones: 5 x 5 texels in DXT1 need 2 x 2 blocks of 8 bytes, so 32.
  // Other block codes count 16 bytes each. Uncompressed formats store the row pitch, so 10 texels
  // of 16 bits give 20.
  Put32(&out, 20,
        blocks ? ((width + 3) / 4) * ((height + 3) / 4) * (std::memcmp(format.fourCc, "DXT1", 4) ? 16 : 8)
               : width * (format.bitCount / 8));
  Put32(&out, 28, mipCount);
  Put32(&out, 76, 32);
  Put32(&out, 80, format.flags);
  std::memcpy(out.data() + 84, format.fourCc, 4);
  Put32(&out, 88, format.bitCount);
  for (int i = 0; i < 4; ++i) Put32(&out, 92 + 4 * i, format.masks[i]);
  Put32(&out, 108, 0x1000 | (mipCount > 1 ? 0x400008u : 0));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> PackTexels(const std::vector<uint32_t>& values, uint32_t bytesPerTexel) {
  std::vector<uint8_t> out;
  for (uint32_t v : values)
    for (uint32_t i = 0; i < bytesPerTexel; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

std::array<uint8_t, 8> Dxt1Block(uint16_t c0, uint16_t c1, const std::array<int, 16>& indices) {
  uint32_t bits = 0;
  // Texel 0 takes the lowest two bits, and higher index bits are masked off.
  for (int i = 0; i < 16; ++i) bits |= uint32_t(indices[i] & 3) << (2 * i);
  return {static_cast<uint8_t>(c0),         static_cast<uint8_t>(c0 >> 8),   static_cast<uint8_t>(c1),
          static_cast<uint8_t>(c1 >> 8),    static_cast<uint8_t>(bits),      static_cast<uint8_t>(bits >> 8),
          static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

std::array<uint8_t, 16> Dxt3Block(const std::array<int, 16>& alphas, uint16_t c0, uint16_t c1,
                                  const std::array<int, 16>& indices) {
  std::array<uint8_t, 16> block{};
  // Two alphas share a byte, the even texel in the low half: 1 followed by 2 gives 0x21.
  for (int i = 0; i < 16; ++i) block[i / 2] |= static_cast<uint8_t>((alphas[i] & 15) << (4 * (i % 2)));
  const auto colour = Dxt1Block(c0, c1, indices);
  std::memcpy(block.data() + 8, colour.data(), 8);
  return block;
}

std::array<uint8_t, 16> Dxt5Block(uint8_t a0, uint8_t a1, const std::array<int, 16>& alphaIndices, uint16_t c0,
                                  uint16_t c1, const std::array<int, 16>& indices) {
  std::array<uint8_t, 16> block{};
  block[0] = a0;
  block[1] = a1;
  uint64_t bits = 0;
  // Sixteen 3-bit indices fill 48 bits, stored below as six bytes. Texel 2 spans bits 6 to 8 and
  // so crosses a byte, which is why they are gathered in one integer first.
  for (int i = 0; i < 16; ++i) bits |= uint64_t(alphaIndices[i] & 7) << (3 * i);
  for (int i = 0; i < 6; ++i) block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
  const auto colour = Dxt1Block(c0, c1, indices);
  std::memcpy(block.data() + 8, colour.data(), 8);
  return block;
}

}  // namespace kit
