/*
 * Converts PVR texel data into plain rows and back, and compares the result with pictures supplied
 * by the writer in the kit or with source texels numbered by position. kpTransferTexture is given
 * the start of the whole texture, the top width and a level number, and finds the level within the
 * data itself. Its output goes into a Level, whose padding shows writes outside the rows. Refusals
 * are seen through the recorded reports, which pile up across calls, so loops that expect an
 * assertion for each case clear them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "KAPPO/kpTexConv.h"
#include "kit/pvr_writer.h"
#include "kit/reports.h"

namespace {

// Buffers are filled with this before a call, so a byte that differs afterwards has been written.
constexpr u8 kFill = 0xCD;

// A locked level stand-in: rows pitch bytes apart, each row followed by guard bytes that must stay.
struct Level {
  u32 width, height, bpp, pitch;
  std::vector<u8> bytes;
  // slack is the number of guard bytes after each row. Level(4, 4, 2) has a pitch of 4 * 2 + 12 =
  // 20 and holds 20 * 4 + 16 = 96 bytes; the last 16 catch writes below the bottom row.
  Level(u32 w, u32 h, u32 b, u32 slack = 12) : width(w), height(h), bpp(b), pitch(w * b + slack) {
    bytes.assign(size_t(pitch) * h + 16, kFill);
  }
  // Copies bpp bytes into a zeroed u32, so a two-byte texel comes back as its plain value on a
  // little-endian host. bpp must not exceed 4, and x and y are not checked.
  u32 At(u32 x, u32 y) const {
    u32 v = 0;
    std::memcpy(&v, bytes.data() + size_t(y) * pitch + size_t(x) * bpp, bpp);
    return v;
  }
  bool GuardsIntact() const {
    for (u32 y = 0; y < height; ++y)
      for (u32 i = width * bpp; i < pitch; ++i)
        if (bytes[size_t(y) * pitch + i] != kFill) return false;
    for (size_t i = size_t(pitch) * height; i < bytes.size(); ++i)
      if (bytes[i] != kFill) return false;
    return true;
  }
};

// Converts every level of a written texture the way the loader does and compares with its pictures.
void ExpectLevels(const kit::PvrTexture& t, const std::string& label) {
  const u32 bpp = kpTexelBytes(t.pixelFormat);
  const u32 levels = kpLevelCount(t.dataFormat, t.width);
  // kpLevelCount answers 0 for layouts without mip levels, while the writer still supplies one
  // picture.
  ASSERT_EQ(t.levels.size(), levels ? levels : 1u) << label;
  // The size the library asks for may be smaller than the data but never larger, or a complete
  // texture would count as too short.
  EXPECT_LE(kpTextureSourceBytes(t.pixelFormat, t.dataFormat, t.width, t.height), t.texels.size()) << label;
  for (u32 i = 0; i < t.levels.size(); ++i) {
    const kit::PvrPicture& want = t.levels[i];
    // Halving needs no lower limit of 1: the layouts with mip levels are tested with square
    // power-of-two sizes, whose last level is exactly 1x1.
    Level got(t.width >> i, t.height >> i, bpp);
    kpTransferTexture(t.texels.data(), t.width, got.bytes.data(), s32(got.pitch), got.width, got.height, t.pixelFormat,
                      t.dataFormat, i, levels, u32(t.texels.size()));
    // Stops here on a mismatch, because the loops below read the wanted picture with the bounds of
    // the converted one.
    ASSERT_EQ(want.width, got.width) << label;
    // Counts each wrong texel but prints the first three, so a broken layout does not flood the
    // log.
    u32 wrong = 0;
    for (u32 y = 0; y < got.height; ++y)
      for (u32 x = 0; x < got.width; ++x)
        if (got.At(x, y) != want.At(x, y) && wrong++ < 3)
          ADD_FAILURE() << label << " level " << i << " texel (" << x << ", " << y << "): got " << got.At(x, y)
                        << ", want " << want.At(x, y);
    EXPECT_EQ(wrong, 0u) << label << " level " << i;
    EXPECT_TRUE(got.GuardsIntact()) << label << " level " << i;
  }
}

struct Layout {
  u8 dataFormat;
  u32 width, height;
};

TEST(TexelConversion, EveryLayoutAndPixelFormatGivesTheWrittenPictures) {
  // Twiddled rectangles appear both wide and tall, as squares follow each other along the longer
  // side: 32x8 is four 8x8 squares in a line. Row layouts have no power-of-two rule, hence sizes
  // such as 7x3.
  const Layout layouts[] = {
      {1, 1, 1},    {1, 8, 8},    {1, 64, 64},   {1, 128, 64}, {1, 64, 128}, {13, 32, 8},
      {13, 8, 32},  {13, 16, 16}, {13, 256, 32}, {2, 1, 1},    {2, 8, 8},    {2, 256, 256},
      {18, 32, 32}, {9, 7, 3},    {9, 640, 2},   {11, 5, 9},   {9, 1, 1},
  };
  const u8 wide[] = {1, 13, 2, 18, 9, 11};
  for (u8 pf : {0, 1, 2, 5, 6})
    for (const Layout& l : layouts) {
      if (pf == 6 && std::find(std::begin(wide), std::end(wide), l.dataFormat) == std::end(wide)) continue;
      const kit::PvrTexture t = kit::MakePvrTexture(pf, l.dataFormat, l.width, l.height, l.width + pf);
      ExpectLevels(t, "pf " + std::to_string(pf) + " df " + std::to_string(l.dataFormat) + " " +
                          std::to_string(l.width) + "x" + std::to_string(l.height));
    }
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST(TexelConversion, CodeBookLayoutsGiveTheWrittenPictures) {
  // A code covers a 2x2 block, so the small sizes are the special ones: 2x2 is a single index
  // byte, and the chains of layouts 4 and 17 end in a 1x1 level smaller than a block.
  const Layout layouts[] = {
      {3, 2, 2},    {3, 16, 16},  {3, 256, 256}, {4, 1, 1},      {4, 8, 8},      {4, 128, 128},
      {16, 8, 8},   {16, 16, 16}, {16, 32, 32},  {16, 64, 64},   {16, 128, 128}, {17, 8, 8},
      {17, 16, 16}, {17, 32, 32}, {17, 64, 64},  {17, 256, 256}, {16, 4, 4},     {17, 2, 2},
  };
  // Pixel format 6 is left out: its texels take four bytes, and code books are converted for
  // two-byte texels.
  for (u8 pf : {0, 1, 2, 5})
    for (const Layout& l : layouts) {
      const kit::PvrTexture t = kit::MakePvrTexture(pf, l.dataFormat, l.width, l.height, 3 + pf);
      ExpectLevels(t, "pf " + std::to_string(pf) + " df " + std::to_string(l.dataFormat) + " " +
                          std::to_string(l.width) + "x" + std::to_string(l.height));
    }
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

// Source texels numbered by their index, so a destination texel names where it came from.
std::vector<u16> Numbered(size_t n) {
  std::vector<u16> v(n);
  // Numbers wrap at 65536. The 87382 texels of the mip test pass that, so its checks stay with
  // texels of lower index.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<u16>(i);
  return v;
}

TEST(TexelConversion, TwiddledSquareOrderAndRectangles) {
  const std::vector<u16> src = Numbered(128 * 64);
  Level square(4, 4, 2);
  kpTransferTexture(src.data(), 4, square.bytes.data(), s32(square.pitch), 4, 4, 1, kKpTwiddled, 0, 0);
  EXPECT_EQ(square.At(0, 0), 0u);
  // The index interleaves the coordinates, y in the even bits and x in the odd ones. (1, 0) gives
  // 2 and (0, 1) gives 1; for (3, 3), x adds 2 + 8 and y adds 1 + 4, which makes 15.
  EXPECT_EQ(square.At(1, 0), 2u);
  EXPECT_EQ(square.At(0, 1), 1u);
  EXPECT_EQ(square.At(1, 1), 3u);
  EXPECT_EQ(square.At(2, 0), 8u);
  EXPECT_EQ(square.At(3, 3), 15u);

  Level rect(128, 64, 2);
  kpTransferTexture(src.data(), 128, rect.bytes.data(), s32(rect.pitch), 128, 64, 1, kKpTwiddledRect, 0, 0);
  EXPECT_EQ(rect.At(64, 0), 64u * 64u);  // the second 64x64 square
  // Inside the second square this is texel (1, 1), index 3, counted from the square's start at
  // 4096.
  EXPECT_EQ(rect.At(65, 1), 64u * 64u + 3u);
  EXPECT_EQ(rect.At(63, 63), 64u * 64u - 1u);
}

TEST(TexelConversion, MipLevelsAndTheirOffsets) {
  // Each halving down to 1 is a level: 256 takes eight halvings, which makes nine levels.
  EXPECT_EQ(kpLevelCount(kKpTwiddledMip, 256), 9u);
  EXPECT_EQ(kpLevelCount(kKpVqMip, 1024), 11u);
  EXPECT_EQ(kpLevelCount(kKpTwiddled, 256), 0u);
  EXPECT_EQ(kpLevelCount(kKpRows, 256), 0u);

  // Level 0 of a 256-wide twiddled chain starts at texel 21846; number the texels to see it.
  const std::vector<u16> src = Numbered(21846 + 256 * 256);
  Level top(256, 256, 2);
  kpTransferTexture(src.data(), 256, top.bytes.data(), s32(top.pitch), 256, 256, 1, kKpTwiddledMip, 0, 9);
  EXPECT_EQ(top.At(0, 0), 21846u);
  EXPECT_EQ(top.At(0, 1), 21847u);
  Level smallest(1, 1, 2);
  // Level 8 is 256 >> 8 = 1 texel wide, yet the width passed is still that of the top level, from
  // which the offsets follow.
  kpTransferTexture(src.data(), 256, smallest.bytes.data(), s32(smallest.pitch), 1, 1, 1, kKpTwiddledMip, 8, 9);
  EXPECT_EQ(smallest.At(0, 0), 1u);  // past the one unused texel

  EXPECT_EQ(kpTextureSourceBytes(1, kKpTwiddledMip, 256, 256), (21846u + 65536u) * 2u);
  EXPECT_EQ(kpTextureSourceBytes(1, kKpTwiddledMip, 1024, 1024), (349526u + 1024u * 1024u) * 2u);
  // After the 2048-byte book comes one index byte per 2x2 block: 1 + 4 + ... + 16384 = 21845 for
  // the levels from 2 to 256 wide, and one more for the 1x1 level.
  EXPECT_EQ(kpTextureSourceBytes(1, kKpVqMip, 256, 256), 2048u + 21846u);
  EXPECT_EQ(kpTextureSourceBytes(6, kKpRows, 10, 3), 120u);
}

TEST(TexelConversion, CodeBookSingleTexelTakesTheFourthTexel) {
  std::vector<u16> data(1024 + 1, 0);
  for (u16 i = 0; i < 1024; ++i) data[i] = static_cast<u16>(0x1000 + i);
  reinterpret_cast<u8*>(data.data())[2048] = 5;  // the one index byte names code 5
  Level one(1, 1, 2);
  // 2049 is the 2048-byte book plus its single index byte.
  kpTransferTexture(data.data(), 1, one.bytes.data(), s32(one.pitch), 1, 1, 1, kKpVq, 0, 0, 2049);
  // Code 5 covers texels 20 to 23 of the book. A 1x1 level shows the last of them, 0x1000 + 23 =
  // 0x1017.
  EXPECT_EQ(one.At(0, 0), 0x1000u + 5 * 4 + 3);
}

TEST(TexelConversion, SmallCodeBookSizes) {
  // The same width can need a different book with mip levels: 32 takes 256 bytes without and 512
  // with them. At eight bytes a code, 128 bytes hold 16 codes and the full 2048 hold 256.
  struct Case {
    u32 width;
    bool mip;
    u32 bytes;
  } cases[] = {{8, false, 128},    {16, false, 128}, {32, false, 256}, {64, false, 1024}, {128, false, 2048},
               {512, false, 2048}, {8, true, 128},   {16, true, 128},  {32, true, 512},   {64, true, 2048},
               {256, true, 2048},  {4, false, 2048}, {1, true, 2048}};
  for (const Case& c : cases) {
    EXPECT_EQ(kpSmallCodeBookBytes(c.width, c.mip), c.bytes) << c.width << " " << c.mip;
    // The writer works out the size by itself. If the two disagreed, the converter would look for
    // the index bytes in the wrong place.
    EXPECT_EQ(kit::SmallCodeBookBytes(c.width, c.mip), c.bytes) << c.width << " " << c.mip;
  }
}

TEST(TexelConversion, CodesPastTheDataReadAsZero) {
  // An 8x8 small code book texture (128-byte book, 16 index bytes) whose index names code 255.
  kit::PvrTexture t = kit::MakePvrTexture(1, kKpSmallVq, 8, 8, 9);
  ASSERT_EQ(t.texels.size(), 128u + 16u);
  t.texels[128] = 255;  // block (0, 0)
  t.texels[129] = 17;   // block (0, 1): code 17 lies inside the index bytes (bytes 136..143)
  Level got(8, 8, 2);
  kpTransferTexture(t.texels.data(), 8, got.bytes.data(), s32(got.pitch), 8, 8, 1, kKpSmallVq, 0, 0,
                    u32(t.texels.size()));
  // Code 255 would start at byte 255 * 8 = 2040, far past the 144 bytes of data, so its block is
  // filled with zeros.
  EXPECT_EQ(got.At(0, 0), 0u);
  EXPECT_EQ(got.At(1, 1), 0u);
  u16 code17[4];
  std::memcpy(code17, t.texels.data() + 136, 8);
  // Index bytes are twiddled too, y first, so the second one names the block below the first,
  // texels (0, 2) to (1, 3). Code 17 ends exactly at byte 144 and is still read.
  EXPECT_EQ(got.At(0, 2), code17[0]);
  EXPECT_EQ(got.At(1, 3), code17[3]);
  EXPECT_EQ(got.At(2, 0), t.levels[0].At(2, 0));
  EXPECT_TRUE(got.GuardsIntact());
}

TEST(TexelConversion, CombinationsThatAreNotConvertedWriteNothing) {
  struct Case {
    u32 pixelFormat, dataFormat;
  } cases[] = {{3, kKpTwiddled}, {4, kKpTwiddledMip}, {3, kKpRows}, {6, kKpVq}, {6, kKpSmallVqMip}, {1, 5},
               {1, 0},           {0xAA, kKpTwiddled}};
  const std::vector<u16> src = Numbered(4096);
  for (const Case& c : cases) {
    kit::RecordedReports().Clear();
    // Four bytes a texel is the widest format, so the buffer is large enough whichever case is
    // tried.
    Level got(8, 8, 4);
    const std::vector<u8> before = got.bytes;
    // 8192 bytes is the full size of src and more than an 8x8 texture needs, so the refusal is due
    // to the combination and not to short data.
    kpTransferTexture(src.data(), 8, got.bytes.data(), s32(got.pitch), 8, 8, c.pixelFormat, c.dataFormat, 0,
                      kpLevelCount(c.dataFormat, 8), 8192);
    EXPECT_EQ(got.bytes, before) << c.pixelFormat << "/" << c.dataFormat;
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("false")) << c.pixelFormat << "/" << c.dataFormat;
    EXPECT_EQ(kpTextureSourceBytes(c.pixelFormat, c.dataFormat, 8, 8), 0u);
  }
}

TEST(TexelConversion, ALevelPastTheDataIsRefused) {
  const kit::PvrTexture t = kit::MakePvrTexture(1, kKpTwiddledMip, 16, 16, 4);
  Level got(16, 16, 2);
  const std::vector<u8> before = got.bytes;
  // The top level lies last in the chain, so dropping two bytes cuts off its final texel. The
  // whole level is then refused, not just the missing part.
  kpTransferTexture(t.texels.data(), 16, got.bytes.data(), s32(got.pitch), 16, 16, 1, kKpTwiddledMip, 0, 5,
                    u32(t.texels.size()) - 2);
  EXPECT_EQ(got.bytes, before);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("level data lies inside the texel data"));
}

TEST(TexelReadBack, TwiddledAndRowsGiveTheOriginalBytes) {
  const Layout layouts[] = {{1, 8, 8}, {1, 64, 64}, {1, 1, 1}, {1, 32, 8}, {9, 7, 3}, {9, 640, 2}, {9, 1, 5}};
  for (u8 pf : {1, 6})
    for (const Layout& l : layouts) {
      const kit::PvrTexture t = kit::MakePvrTexture(pf, l.dataFormat, l.width, l.height, 21);
      const u32 bpp = kpTexelBytes(pf);
      Level host(l.width, l.height, bpp, 40);  // the host's pitch is wider than the console rows
      kpTransferTexture(t.texels.data(), l.width, host.bytes.data(), s32(host.pitch), l.width, l.height, pf,
                        l.dataFormat, 0, 0, u32(t.texels.size()));
      std::vector<u8> back(t.texels.size() + 64, kFill);
      // The call is given no destination size: it writes width * height texels without gaps, and
      // the caller must provide the room. The 64 extra bytes show whether it stops there.
      kpReceiveTexture(l.dataFormat, pf, back.data(), host.bytes.data(), s32(host.pitch), l.width, l.height);
      const std::string label = std::to_string(pf) + "/" + std::to_string(l.dataFormat) + " " +
                                std::to_string(l.width) + "x" + std::to_string(l.height);
      EXPECT_TRUE(std::equal(t.texels.begin(), t.texels.end(), back.begin())) << label;
      EXPECT_TRUE(std::all_of(back.begin() + t.texels.size(), back.end(), [](u8 b) { return b == kFill; })) << label;
    }
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST(TexelReadBack, OtherLayoutsCopyNothing) {
  Level host(8, 8, 2);
  for (u32 df : {u32(kKpTwiddledMip), u32(kKpVq), u32(kKpTwiddledRect), u32(kKpRowsOther)}) {
    // Cleared on each pass, so the assertion found below belongs to this layout and not to the one
    // before.
    kit::RecordedReports().Clear();
    std::vector<u8> back(256, kFill);
    kpReceiveTexture(df, 1, back.data(), host.bytes.data(), s32(host.pitch), 8, 8);
    EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](u8 b) { return b == kFill; })) << df;
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("false")) << df;
  }
  std::vector<u8> back(256, kFill);
  kpReceiveTexture(kKpTwiddled, 3, back.data(), host.bytes.data(), s32(host.pitch), 8, 8);
  EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](u8 b) { return b == kFill; }));
}

TEST(TexelConversion, SmallHelpers) {
  EXPECT_EQ(kpLog2(1), 0);
  EXPECT_EQ(kpLog2(2), 1);
  // Rounds down: 255 still lies below 2 to the 8th.
  EXPECT_EQ(kpLog2(255), 7);
  EXPECT_EQ(kpLog2(256), 8);
  EXPECT_EQ(kpLog2(0x80000000u), 31);
  EXPECT_EQ(kpSpreadBits(0), 0u);
  // Bit k moves to bit 2k, so binary 11 becomes 101. Two such values, one shifted by a bit,
  // interleave into a twiddled index.
  EXPECT_EQ(kpSpreadBits(3), 5u);
  EXPECT_EQ(kpSpreadBits(1023), 0x55555u);
  kpSetTransferMode(1);
  EXPECT_EQ(kpGetTransferMode(), 1u);
  // The mode outlives the call that sets it, so it is put back to 0 for tests that run later in
  // the same process.
  kpSetTransferMode(0);
}

}  // namespace
