// Painting on the canvas slots: fills through the dither mask, merge and copy in 32-texel blocks, the
// refusals, the reloads and the slot and rectangle drawing on the recording device.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpTexConv.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/frontend/texelPaint.h"
#include "SRCGAME/stageplay/stagePlayHooks.h"
#include "frontend_fixture.h"

namespace {

// A texel keeps the high four bits of each colour byte: FF, ED, CB, A9 become F, E, C, A.
constexpr u32 kColour = 0xFFEDCBA9u;  // written as 0xFECA
constexpr u16 kTexel = 0xFECA;

// The buffers are 0x40000 bytes apart, so canvas 1 starts at 0x8CA40000. At two bytes a texel the
// largest slot used here, 128 x 64, takes 0x4000 of that.
u16* Canvas(u32 n) {
  return static_cast<u16*>(TranslateConsolePtr(reinterpret_cast<const void*>(uintptr_t(0x8CA00000u + n * 0x40000u))));
}

class TexelPaintTest : public fetest::FrontEndTest {
 protected:
  // The lists are freed before the base fixture shuts down what they were created on.
  void TearDown() override {
    for (TextureList* l : made_) textureListFree(l);
    FrontEndTest::TearDown();
  }
  // Blank slots over the canvas buffers of the console memory, one spec per slot.
  TextureList* Blank(std::vector<std::pair<s32, s32>> sizes) {
    // Slot i always lies over Canvas(i), which lets a test fill and read texels directly in memory
    // without going through the list.
    std::vector<BlankTextureSpec> specs;
    for (size_t i = 0; i < sizes.size(); ++i)
      specs.push_back({sizes[i].first, sizes[i].second, s32(545 + i), Canvas(u32(i))});
    // Noted for TearDown, which frees the list even when the test stops early at a failed ASSERT.
    made_.push_back(textureListCreateBlank(specs.data(), s32(specs.size())));
    return made_.back();
  }
  // The slot's texels as rows: '#' the test colour, '.' zero, '?' anything else.
  static std::vector<std::string> Picture(u32 n, s32 width, s32 height) {
    // Rows are read width texels apart, so width has to be the slot's real width; a smaller one
    // would give a skewed picture.
    std::vector<std::string> rows;
    for (s32 y = 0; y < height; ++y) {
      std::string row;
      for (s32 x = 0; x < width; ++x) {
        const u16 t = Canvas(n)[y * width + x];
        row += t == kTexel ? '#' : t == 0 ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<TextureList*> made_;
};

struct FillCase {
  const char* name;
  std::function<void(TextureList*)> paint;
  std::vector<std::string> expected;  // 8 x 8
};

TEST_F(TexelPaintTest, FillsWriteTheTexelsOfTheirShapes) {
  using P = TexelPoint;
  const std::vector<std::string> none(8, "........");
  // Rectangles leave out their far edges: (1, 1) to (4, 3) writes x 1 to 3 and y 1 to 2. Triangles
  // and polygons include theirs, as the pictures below show.
  const std::vector<std::string> rect = {"........", ".###....", ".###....", "........",
                                         "........", "........", "........", "........"};
  const std::vector<std::string> flatBottom = {"........", "...#....", "..###...", ".#####..",
                                               "........", "........", "........", "........"};
  // Float corners are rounded before the fill: 0.6, 0.4, 3.6, 2.6 become 1, 0, 4, 3. Parts outside
  // the texture are cut off, so x 6 to 20 writes columns 6 and 7. With the mask 0xA5A5 a texel is
  // written where x + y is even, counted from the texture's corner: row 5 gets x 3, 5, 7 and row 6
  // gets x 4, 6.
  const std::vector<FillCase> cases = {
      {"rectangle", [](TextureList* l) { texelFillRect(l, 0, 1, 1, 4, 3, kColour, 0xFFFF); }, rect},
      {"swapped corners", [](TextureList* l) { texelFillRect(l, 0, 4, 3, 1, 1, kColour, 0xFFFF); }, rect},
      {"rounded to nearest",
       [](TextureList* l) { texelFillRect(l, 0, 0.6f, 0.4f, 3.6f, 2.6f, kColour, 0xFFFF); },
       {".###....", ".###....", ".###....", "........", "........", "........", "........", "........"}},
      {"left of the texture", [](TextureList* l) { texelFillRect(l, 0, -5, 1, -1, 3, kColour, 0xFFFF); }, none},
      {"above the texture", [](TextureList* l) { texelFillRect(l, 0, 1, -4, 4, -1, kColour, 0xFFFF); }, none},
      {"past the right edge",
       [](TextureList* l) { texelFillRect(l, 0, 6, 0, 20, 2, kColour, 0xFFFF); },
       {"......##", "......##", "........", "........", "........", "........", "........", "........"}},
      {"checker anchored at the texture's corner",
       [](TextureList* l) { texelFillRect(l, 0, 3, 5, 8, 8, kColour, 0xA5A5); },
       {"........", "........", "........", "........", "........", "...#.#.#", "....#.#.", "...#.#.#"}},
      {"flat-top triangle",
       [](TextureList* l) {
         // Each row down loses a texel at both ends: x 1 to 5, then 2 to 4, then 3 alone.
         texelFillTriangle(l, 0, P{1, 1}, P{5, 1}, P{3, 3}, kColour, 0xFFFF);
       },
       {"........", ".#####..", "..###...", "...#....", "........", "........", "........", "........"}},
      {"flat-bottom triangle",
       [](TextureList* l) {
         // The top point is passed second, so the fill cannot rely on points sorted by height.
         texelFillTriangle(l, 0, P{1, 3}, P{3, 1}, P{5, 3}, kColour, 0xFFFF);
       },
       flatBottom},
      {"triangle with a point outside",
       [](TextureList* l) {
         // The left edge runs from (-4, 0) to (3, 4) and reaches x = -0.5 in row 2 and 1.25 in row
         // 3. Rows 0 to 2 therefore start at the border, row 3 at x 1 and row 4 is the single
         // point.
         texelFillTriangle(l, 0, P{-4, 0}, P{3, 0}, P{3, 4}, kColour, 0xFFFF);
       },
       {"####....", "####....", "####....", ".###....", "...#....", "........", "........", "........"}},
      {"triangle wholly left of the texture",
       [](TextureList* l) {
         // Without clipping, a negative x would land at the end of the row above.
         texelFillTriangle(l, 0, P{-6, 0}, P{-2, 0}, P{-4, 4}, kColour, 0xFFFF);
       },
       none},
      {"triangle wholly right of the texture",
       [](TextureList* l) {
         // Texel 9 of an 8-wide row is texel 1 of the next row, so an unclipped fill would appear
         // on the left side.
         texelFillTriangle(l, 0, P{9, 0}, P{12, 0}, P{10, 4}, kColour, 0xFFFF);
       },
       none},
      {"triangle wholly below the texture",
       [](TextureList* l) {
         // Row 9 would start at texel 72, behind the 64 texels of the slot.
         texelFillTriangle(l, 0, P{1, 9}, P{5, 9}, P{3, 12}, kColour, 0xFFFF);
       },
       none},
      {"polygon of two points",
       [](TextureList* l) {
         // Two points enclose no area, so nothing is drawn, not even a line.
         const P pts[2] = {{0, 0}, {7, 7}};
         texelFillPolygon(l, 0, pts, 2, kColour, 0xFFFF);
       },
       none},
      {"polygon of three points",
       [](TextureList* l) {
         // Three points make a single triangle; starting at the top point must give the same
         // picture as the flat-bottom case.
         const P pts[3] = {{3, 1}, {5, 3}, {1, 3}};
         texelFillPolygon(l, 0, pts, 3, kColour, 0xFFFF);
       },
       flatBottom},
      {"square polygon as a fan",
       [](TextureList* l) {
         // Split from the first point into (1, 1), (4, 1), (4, 3) and (1, 1), (4, 3), (1, 3). With
         // the far edges included this writes 4 x 3 texels, where texelFillRect with the same
         // corners writes 3 x 2.
         const P pts[4] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
         texelFillPolygon(l, 0, pts, 4, kColour, 0xFFFF);
       },
       {"........", ".####...", ".####...", ".####...", "........", "........", "........", "........"}},
  };
  TextureList* list = Blank({{8, 8}});
  ASSERT_NE(list, nullptr);
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a blank 8 x 8 canvas, so its picture holds nothing of the case before.
    std::fill(Canvas(0), Canvas(0) + 64, u16(0));
    c.paint(list);
    EXPECT_EQ(Picture(0, 8, 8), c.expected);
  }
}

TEST_F(TexelPaintTest, TheA5A5MaskWritesHalfOfALargeRectangleInACheckerFromTheOrigin) {
  TextureList* list = Blank({{64, 64}});
  ASSERT_NE(list, nullptr);
  for (float start : {0.0f, 3.0f}) {
    SCOPED_TRACE(start);
    std::fill(Canvas(0), Canvas(0) + 64 * 64, u16(0));
    // The rectangle starts two rows lower than its column: for 3 it runs from (3, 5) to the far
    // corner.
    texelFillRect(list, 0, start, start + 2, 64, 64, kColour, 0xA5A5);
    int written = 0, wrong = 0;
    for (s32 y = 0; y < 64; ++y)
      for (s32 x = 0; x < 64; ++x) {
        const bool inside = x >= start && y >= start + 2;
        const bool want = inside && (x + y) % 2 == 0;
        const u16 t = Canvas(0)[y * 64 + x];
        written += t == kTexel;
        // Counts both missing texels and texels written where none should be.
        wrong += want != (t == kTexel);
      }
    EXPECT_EQ(wrong, 0);
    if (start == 0.0f) {
      // From row 2 down, 62 rows of 64 texels are covered and half of them written: 1984.
      EXPECT_EQ(written, 64 * 62 / 2);
    }
  }
}

TEST_F(TexelPaintTest, MergeAndCopyCoverWhole32TexelBlocks) {
  TextureList* list = Blank({{64, 64}, {64, 64}});
  ASSERT_NE(list, nullptr);
  u16* dst = Canvas(0);
  u16* src = Canvas(1);
  const auto reset = [&] {
    std::fill(dst, dst + 64 * 64, u16(0x2222));
    std::fill(src, src + 64 * 64, u16(0));
    // The width is even, so the nonzero texels form columns at even x, and each block contains
    // both kinds of source texel.
    for (s32 i = 0; i < 64 * 64; i += 2) src[i] = 0x7777;  // every other texel zero
  };
  // (40, 10) to (50, 20) rounds out to x 32..64, y 0..32.
  const auto inBlock = [](s32 x, s32 y) { return x >= 32 && y < 32; };
  // The corners are passed in swapped order as well, from (50, 20) back to (40, 10), and must give
  // the same block.
  for (bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merge" : "copy");
    reset();
    if (merge)
      texelMergeRect(list, 0, list, 1, 50, 20, 40, 10);
    else
      texelCopyRect(list, 0, list, 1, 50, 20, 40, 10);
    int wrong = 0;
    for (s32 y = 0; y < 64; ++y)
      for (s32 x = 0; x < 64; ++x) {
        const s32 i = y * 64 + x;
        // Outside the block the destination keeps 0x2222. Inside, a nonzero source texel is taken
        // by both operations; for a zero one the merge keeps the destination and the copy writes
        // the zero.
        const u16 want = !inBlock(x, y) ? 0x2222 : src[i] != 0 ? src[i] : merge ? 0x2222 : 0;
        wrong += dst[i] != want;
      }
    EXPECT_EQ(wrong, 0);
  }
  // A zero source: the merge leaves the destination, the copy clears it.
  std::fill(src, src + 64 * 64, u16(0));
  std::fill(dst, dst + 64 * 64, u16(0x2222));
  texelMergeRect(list, 0, list, 1, 0, 0, 64, 64);
  EXPECT_EQ(std::count(dst, dst + 64 * 64, u16(0x2222)), 64 * 64);
  // The corners lie beyond the slot on every side, and the whole 4096 texels are still covered.
  texelCopyRect(list, 0, list, 1, -10, -10, 100, 100);
  EXPECT_EQ(std::count(dst, dst + 64 * 64, u16(0)), 64 * 64);
}

TEST_F(TexelPaintTest, SlotsThatCannotBeWalkedSafelyAreRefused) {
  // Against slot 0, slot 1 is half as wide and slot 2 half as high, which gives one mismatch in
  // each direction.
  TextureList* list = Blank({{64, 64}, {32, 64}, {64, 32}});
  ASSERT_NE(list, nullptr);
  std::fill(Canvas(0), Canvas(0) + 64 * 64, u16(0x1111));
  std::fill(Canvas(1), Canvas(1) + 32 * 64, u16(0x3333));
  std::fill(Canvas(2), Canvas(2) + 64 * 32, u16(0x3333));
  // A texture info of the program's own over texels outside the console memory, and an entry without the
  // memory attribute.
  std::vector<u16> outside(64 * 64, 0x4444);
  // Size and type match slot 0, so the place of the texels in memory is the one reason to refuse
  // this entry.
  TextureInfo info{};
  kpInitTextureInfo(&info, outside.data(), kBlankTextureType, 64, 64);
  TextureNameEntry entries[2] = {};
  entries[0].name = &info;
  entries[0].attributes = 0x40800000u;
  // Copied from a valid slot, then stripped of the 0x40000000 bit alone, so that nothing but the
  // attribute can cause the refusal.
  entries[1] = list->entries[0];
  entries[1].attributes = 0x00800000u;
  // Built on the stack and not added to made_, so TearDown does not try to free it.
  TextureList odd{entries, 2};
  const std::vector<std::pair<const char*, std::function<void()>>> refusals = {
      {"merge of a narrower source", [&] { texelMergeRect(list, 0, list, 1, 0, 0, 64, 64); }},
      {"copy of a narrower source", [&] { texelCopyRect(list, 0, list, 1, 0, 0, 64, 64); }},
      {"copy into a narrower destination", [&] { texelCopyRect(list, 1, list, 0, 0, 0, 64, 64); }},
      {"copy of a shorter source", [&] { texelCopyRect(list, 0, list, 2, 0, 0, 64, 64); }},
      {"slot past the list", [&] { texelFillRect(list, 3, 0, 0, 64, 64, kColour, 0xFFFF); }},
      {"negative slot", [&] { texelFillRect(list, -1, 0, 0, 64, 64, kColour, 0xFFFF); }},
      {"null list", [&] { texelFillRect(nullptr, 0, 0, 0, 64, 64, kColour, 0xFFFF); }},
      {"texels outside the console memory", [&] { texelFillRect(&odd, 0, 0, 0, 64, 64, kColour, 0xFFFF); }},
      {"entry without the memory attribute", [&] { texelFillRect(&odd, 1, 0, 0, 64, 64, kColour, 0xFFFF); }},
      {"copy from outside the console memory", [&] { texelCopyRect(list, 0, &odd, 0, 0, 0, 64, 64); }},
  };
  for (const auto& [name, call] : refusals) {
    SCOPED_TRACE(name);
    // Reports from an earlier refusal would satisfy the check below, so each call must raise its
    // own.
    kit::RecordedReports().Clear();
    call();
    EXPECT_FALSE(kit::RecordedReports().assertions.empty());
    // A refusal has to come before the first write: both canvases and the outside texels must be
    // exactly as filled.
    EXPECT_EQ(std::count(Canvas(0), Canvas(0) + 64 * 64, u16(0x1111)), 64 * 64);
    EXPECT_EQ(std::count(Canvas(1), Canvas(1) + 32 * 64, u16(0x3333)), 32 * 64);
    EXPECT_EQ(std::count(outside.begin(), outside.end(), u16(0x4444)), 64 * 64);
  }
}

TEST_F(TexelPaintTest, ReloadsUploadTheWholeSlotAndRestoreTheTransferMode) {
  TextureList* list = Blank({{64, 32}, {64, 32}});
  ASSERT_NE(list, nullptr);
  for (bool rect : {false, true}) {
    SCOPED_TRACE(rect ? "rectangle" : "slot");
    // The texels differ between the two passes, so the second cannot succeed on what the first had
    // uploaded.
    for (s32 i = 0; i < 64 * 32; ++i) Canvas(1)[i] = u16(i + (rect ? 7 : 3));
    std::vector<u16> want(Canvas(1), Canvas(1) + 64 * 32);
    // Selects an empty list first, so finding the slot's list current afterwards shows that the
    // reload selected it. It is static because the current list is held by pointer.
    static TextureList none{nullptr, 0};
    kpSetTextureList(&none);
    kpSetTransferMode(5);
    if (rect)
      texelReloadRect(list, 1, 3, 3, 4, 4);  // the video layer reloads the whole slot all the same
    else
      texelReloadSlot(list, 1);
    // The mode goes back to 0, not to the 5 that was set before the call.
    EXPECT_EQ(kpGetTransferMode(), 0u);
    EXPECT_EQ(kpGetTextureList(), list);
    std::vector<u16> back(64 * 32, 0);
    // Reads the uploaded texture back, so the comparison does not just look at the canvas memory
    // again.
    kpReceiveTextureNum(1, back.data());
    EXPECT_EQ(back, want);
  }
}

TEST_F(TexelPaintTest, TheSlotIsDrawnWholeAtItsSize) {
  TextureList* list = Blank({{64, 32}, {128, 64}});
  ASSERT_NE(list, nullptr);
  // Empties the queue so that the strips found below come from this one draw.
  kpQueueReset();
  texelDrawSlot(list, 1, 100, 50, -3.0f, 0x21);
  const auto strips = Strips();
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0].v.size(), 4u);
  // Taking the extremes keeps the check independent of the order of the vertices.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, maxU = 0, maxV = 0;
  for (const QueueVertex& v : strips[0].v) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    maxU = std::max(maxU, v.u), maxV = std::max(maxV, v.v);
  }
  EXPECT_FLOAT_EQ(minX, 100.0f);
  // Slot 1 is 128 x 64, so the right edge is 100 + 128 and the bottom 50 + 64. The size of slot 0
  // would give 164 and 82.
  EXPECT_FLOAT_EQ(maxX, 228.0f);
  EXPECT_FLOAT_EQ(minY, 50.0f);
  EXPECT_FLOAT_EQ(maxY, 114.0f);
  EXPECT_FLOAT_EQ(maxU, 1.0f);
  EXPECT_FLOAT_EQ(maxV, 1.0f);
}

TEST_F(TexelPaintTest, TheRectangleIsAnOutlineUnlessFilledAndTexturedOnlyWhenNegative) {
  InstallFrontEnd();  // the stage play's rectangle entry is this one
  struct Case {
    s32 attribute;
    bool filled;
    bool textured;
  };
  // The bit 0x20 asks for a filled rectangle. The top bit makes the signed attribute negative, and
  // that turns the texture on.
  for (const Case& c : {Case{0, false, false}, Case{0x20, true, false}, Case{s32(0x80000020u), true, true}}) {
    SCOPED_TRACE(c.attribute);
    kpQueueReset();
    stagePlayHooks().drawQuad2D(40, 30, 200, 130, -2.0f, 0xFF787878u, c.attribute);
    const auto strips = Strips();
    ASSERT_FALSE(strips.empty());
    size_t vertices = 0;
    float maxU = 0;
    for (const auto& s : strips) {
      vertices += s.v.size();
      for (const QueueVertex& v : s.v) {
        EXPECT_EQ(v.colour, 0xFF787878u);
        // One pixel of slack on each side of 40 to 200 leaves room for the width of the outline.
        EXPECT_GE(v.x, 39.0f);
        EXPECT_LE(v.x, 201.0f);
        maxU = std::max(maxU, v.u);
      }
    }
    if (c.filled) {
      ASSERT_EQ(strips.size(), 1u);
      EXPECT_EQ(vertices, 4u);
    } else {
      // Lines about a pixel wide along the four edges: no vertex inside the rectangle.
      EXPECT_GE(vertices, 16u);
      for (const auto& s : strips)
        for (const QueueVertex& v : s.v) {
          // Being near any one of the four edge coordinates is enough, since a vertex on the top
          // edge may have any x between the corners.
          const bool nearEdge =
              std::abs(v.x - 40) < 2 || std::abs(v.x - 200) < 2 || std::abs(v.y - 30) < 2 || std::abs(v.y - 130) < 2;
          EXPECT_TRUE(nearEdge) << v.x << ", " << v.y;
        }
    }
    if (c.textured)
      EXPECT_FLOAT_EQ(maxU, 256.0f / 255.0f);
    else
      EXPECT_FLOAT_EQ(maxU, 0.0f);
  }
}

}  // namespace
