// Text images: a string measured and drawn with a bitmap font into an image texture of the recording device.
#include "FRAMEWORK/text_image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "kit/font_writer.h"
#include "kit/reports.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

// Gives each texel of the 8 by 4 sheet its own value, so a misplaced glyph or row shows up. The
// high byte runs from 0x80 to 0x9F, which keeps drawn texels apart from the zero background. For
// example, (3, 1) gives 0x8D3D.
uint16_t SheetValue(uint32_t x, uint32_t y) { return static_cast<uint16_t>((0x80 + x * 4 + y) << 8 | (x * 20 + y)); }
// The high byte becomes alpha and the low byte is repeated in red, green and blue: 0x8D3D becomes
// 0x8D3D3D3D.
u32 Argb(uint16_t t) { return u32(t >> 8) << 24 | u32(t & 0xFF) * 0x010101u; }

struct ImageDeleter {
  void operator()(ImageTexture* image) const { DeleteImageTexture(image); }
};
using Image = std::unique_ptr<ImageTexture, ImageDeleter>;

class TextImageTest : public testing::Test {
 protected:
  TextImageTest() : cwd_(dir_.path()) {
    kit::RemoveSetupFile();
    GetApplication()->SetupDirectories();
    kit::FontFile f;
    f.glyphHeight = 4;
    f.rowLength = 8;
    // The glyph of 'A' takes sheet columns 0 to 2 and moves the pen by 4. The glyph of 0x3042
    // takes columns 3 to 5, starts 1 past the pen and then moves it 5 further. An 'A', 0x3042, 'A'
    // therefore stand at columns 0, 5 and 10.
    f.glyphs = {{0, 0, 1, 1, 0, 1}, {0, 0, 3, 4, 0, 4}, {3, 0, 6, 4, 1, 5}};
    f.Map('A', 1);
    f.Map(0x3042, 2);
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 8; ++x) f.Texel(x, y) = SheetValue(x, y);
    dir_.Write("CUSTOM/text.fnt", kit::BuildFont(f));
    font_ = std::make_unique<XFont>("text.fnt");
  }
  void SetUp() override {
    ASSERT_EQ(video_.Init(), kit::RecordingVideo::kNoExit);
    ASSERT_TRUE(font_->HasGlyphs());
  }

  // The image's texels, and what they should be with glyphs placed at the given columns.
  static std::vector<u32> Texels(const ImageTexture* image) {
    D3DLOCKED_RECT locked;
    std::vector<u32> out;
    // A failed lock gives an empty list, which cannot equal an expected image.
    if (FAILED(image->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return out;
    for (u32 y = 0; y < image->height; ++y) {
      // Pitch counts bytes and may exceed width times 4, so rows are stepped through a byte
      // pointer.
      const u32* row = reinterpret_cast<const u32*>(static_cast<const u8*>(locked.pBits) + y * locked.Pitch);
      out.insert(out.end(), row, row + image->width);
    }
    image->texture->UnlockRect(0);
    return out;
  }
  struct Placed {
    u32 sheetX, x;
  };
  // The glyphs are 4 high and drawn from the top, so rows 4 and below stay 0.
  static std::vector<u32> Expected(u32 width, u32 height, std::initializer_list<Placed> glyphs) {
    std::vector<u32> out(size_t(width) * height, 0);
    for (const Placed& p : glyphs)
      for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 3; ++x) out[y * width + p.x + x] = Argb(SheetValue(p.sheetX + x, y));
    return out;
  }

  kit::TempDir dir_;
  kit::ScopedCurrentFolder cwd_;
  kit::RecordingVideo video_;
  std::unique_ptr<XFont> font_;
};

TEST_F(TextImageTest, WideStringBecomesAnImageOfItsWidthRoundedToEight) {
  const WideChar text[] = {'A', 0x3042, 'A', 0};
  // The pen moves by 4, 6 and 4, and 1 more makes 15.
  ASSERT_EQ(font_->MeasureWideText(text), 15);
  // Drops the start-up calls, so that Calls()[0] below is the CreateTexture of this image.
  video_.device()->ClearRecords();
  Image image(MakeWideTextImage(font_.get(), text, 0));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16u);
  EXPECT_EQ(image->height, 8u);  // the line height
  EXPECT_EQ(image->dynamic, 0);
  ASSERT_EQ(video_.device()->CountCalls("CreateTexture"), 1u);
  const auto& call = video_.device()->Calls()[0];
  EXPECT_EQ(call.args, (std::vector<u32>{16, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED}));
  EXPECT_EQ(Texels(image.get()), Expected(16, 8, {{0, 0}, {3, 5}, {0, 10}}));
}

TEST_F(TextImageTest, WithALimitTheImageIsSixteenWiderAndTheDrawingStopsAtTheRoundedWidth) {
  const WideChar text[] = {'A', 0x3042, 'A', 0};
  // Measured to 6 within 10, rounded to 8: the drawing stops once past 8, after the wide character.
  Image image(MakeWideTextImage(font_.get(), text, 10));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 24u);
  // The pen is at 4 after the first 'A' and at 10 after the wide character, which is past 8, so
  // the second 'A' is left out.
  EXPECT_EQ(Texels(image.get()), Expected(24, 8, {{0, 0}, {3, 5}}));

  Image roomy(MakeWideTextImage(font_.get(), text, 100));
  ASSERT_TRUE(roomy);
  // The 15 measured round up to 16, and the limit adds 16 more.
  EXPECT_EQ(roomy->width, 32u);
  EXPECT_EQ(Texels(roomy.get()), Expected(32, 8, {{0, 0}, {3, 5}, {0, 10}}));
}

TEST_F(TextImageTest, EightBitText) {
  Image image(MakeTextImage(font_.get(), "AA", 0));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16u);  // 1 + 4 + 4 rounded up
  EXPECT_EQ(Texels(image.get()), Expected(16, 8, {{0, 0}, {0, 4}}));
}

TEST_F(TextImageTest, NoFontNoImage) {
  EXPECT_EQ(MakeTextImage(nullptr, "A", 0), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("font"));
}

}  // namespace
