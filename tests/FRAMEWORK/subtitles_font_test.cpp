// Subtitle lines drawn for real: the bitmap font into text images, shown as elements on the recording device.
#include <gtest/gtest.h>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/render_element.h"
#include "FRAMEWORK/subtitles.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/recording.h"
#include "kit/font_writer.h"
#include "kit/subtitle_writer.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

// Builds a font with one solid glyph, 3 by 6 texels, mapped to 'z' alone. The subtitle text in the
// test has no 'z', so the checks rest on the height of the images and not on the look of the
// letters.
kit::FontFile OneGlyphFont() {
  kit::FontFile f;
  f.glyphHeight = 6;
  f.rowLength = 4;
  f.glyphs = {{0, 0, 3, 6, 0, 4}};
  for (uint32_t y = 0; y < 6; ++y)
    for (uint32_t x = 0; x < 4; ++x) f.Texel(x, y) = 0xFFFF;
  f.Map('z', 0);
  return f;
}

TEST(SubtitlesWithTheFont, LinesStandAboveEachOtherEndingAtSixForty) {
  kit::TempDir dir;
  kit::ScopedCurrentFolder cwd(dir.path());
  GetApplication()->SetupDirectories();
  // The font must be on disk before Load, which opens PAUSEMENU.FNT.
  dir.Write("CUSTOM/PAUSEMENU.FNT", kit::BuildFont(OneGlyphFont()));
  const std::string path =
      dir.Write("movie.srt", kit::SubtitleWideBytes(kit::SubtitleText(
                                 {{"1", kit::SubtitleTiming(0, 2000), {u"First line", u"Second"}}})));
  kit::RecordingVideo rv;
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);

  {
    // The inner scope destroys subs while the application and the recording device still exist.
    Subtitles subs;
    ASSERT_TRUE(subs.Load(path.c_str(), 30.0f));
    const size_t drawsBefore = rv.device()->Draws().size();
    // The entry ends at 2000 ms, which is frame 60 at 30 frames a second, so frame 10 lies inside
    // it and frame 90 past it.
    subs.Render(10);
    ASSERT_EQ(subs.ShownCount(), 2);
    for (int i = 0; i < 2; ++i) {
      auto* e = static_cast<RenderElement*>(subs.Shown(i));
      ASSERT_NE(e, nullptr);
      ASSERT_NE(e->Image(), nullptr);
      const float h = static_cast<float>(e->Image()->height);
      EXPECT_GT(h, 0.0f);
      EXPECT_EQ(e->anchor, 4);
      EXPECT_EQ(e->colour, 0xFFFFFFFFu);
      EXPECT_FLOAT_EQ(e->x, 640.0f);
      EXPECT_FLOAT_EQ(e->y, 640.0f - (2 - i) * h);
    }
    EXPECT_GE(rv.device()->Draws().size(), drawsBefore + 2) << "each line is drawn";
    subs.Render(90);  // past the entry: the lines go
    EXPECT_EQ(subs.ShownCount(), 0);
  }
  DestroyApplication();
}

}  // namespace
