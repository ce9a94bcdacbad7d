/*
 * Checks the debug text calls, the library's stubs and its two memory copies. Text goes through a
 * replaceable print target, which the fixture points at a list, so each call can be compared by
 * place, colour and final text. The stubs are judged by the names they leave in the recorded
 * reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KAPPO/kpStub.h"
#include "kit/reports.h"

namespace {

struct Drawn {
  int column, row;
  u32 colour;
  std::string text;
};
// At namespace scope because the print target is a lambda without captures.
std::vector<Drawn> g_drawn;

class DebugTextTest : public testing::Test {
 protected:
  void SetUp() override {
    g_drawn.clear();
    kpSetDebugPrintTarget([](int column, int row, u32 colour, const char* text) {
      g_drawn.push_back({column, row, colour, text});
    });
    // The colour persists between calls, so each test starts from white.
    kpPrintColor(0xFFFFFFFFu);
  }
  void TearDown() override { kpSetDebugPrintTarget(nullptr); }
};

TEST_F(DebugTextTest, LocationsFormatsAndColour) {
  // A location holds the column in the upper 16 bits and the row in the lower.
  kpPrintDecimal((3 << 16) | 7, 42, 5);
  kpPrintColor(0xFF00FF00u);
  kpPrint(1 << 16, "%d%%", 50);
  kpPrintString(2, "100% sure %s");
  kpPrintDecimal((-1 * 65536) | 4, -3, 3);
  ASSERT_EQ(g_drawn.size(), 4u);
  EXPECT_EQ(g_drawn[0].text, "00042");
  EXPECT_EQ(g_drawn[0].column, 3);
  EXPECT_EQ(g_drawn[0].row, 7);
  EXPECT_EQ(g_drawn[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(g_drawn[1].text, "50%");
  EXPECT_EQ(g_drawn[1].colour, 0xFF00FF00u);
  // A text is data, never a format.
  EXPECT_EQ(g_drawn[2].text, "100% sure %s");
  EXPECT_EQ(g_drawn[2].column, 0);
  EXPECT_EQ(g_drawn[2].row, 2);
  EXPECT_EQ(g_drawn[3].column, -1);  // the column is an arithmetic shift
  // The sign counts towards the width of 3.
  EXPECT_EQ(g_drawn[3].text, "-03");
}

TEST_F(DebugTextTest, LongFormatsAreCut) {
  const std::string big(2000, 'a');
  kpPrint(0, "%s", big.c_str());
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].text.size(), 511u);
}

// The black shadow is drawn first, one cell right and down, so the white number lies over it.
TEST_F(DebugTextTest, FpsIsAShadowedNumberNearTheTopRight) {
  kpDrawFps();
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].colour, 0xFF000000u);
  EXPECT_EQ(g_drawn[1].colour, 0xFFFFFFFFu);
  EXPECT_EQ(g_drawn[0].column, g_drawn[1].column + 1);
  EXPECT_EQ(g_drawn[0].row, 6);
  EXPECT_EQ(g_drawn[1].row, 5);
}

TEST(Stubs, ReportTheirNamesAndDoNothingElse) {
  kpCnkSetAmbient(1.0f, 2.0f, 3.0f);
  kpWaitVSync();
  kpSetFadeColor(0xFFu);
  kpFadeEnable();
  kpExitTexture();
  const auto& names = kit::RecordedReports().unimplemented;
  EXPECT_EQ(names, (std::vector<std::string>{"kpCnkSetAmbient", "kpWaitVSync", "kpSetFadeColor", "kpFadeEnable",
                                             "kpExitTexture"}));
  // The calls below do nothing on purpose and must not report themselves.
  kit::RecordedReports().Clear();
  kpRenderSync();
  kpInit3D();
  kpTexNop();
  kpPrintTextureUse();
  EXPECT_TRUE(kit::RecordedReports().unimplemented.empty());
}

TEST(MemoryCopies, BytesAndWords) {
  u8 src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  u8 dst[12] = {};
  kpMemCopy(dst, src, 5);
  EXPECT_EQ(dst[4], 5);
  EXPECT_EQ(dst[5], 0);
  u8 dst4[12] = {};
  // Counts 4-byte words, so 2 copies 8 bytes.
  kpMemCopy4(dst4, src, 2);
  EXPECT_EQ(dst4[7], 8);
  EXPECT_EQ(dst4[8], 0);
}

}  // namespace
