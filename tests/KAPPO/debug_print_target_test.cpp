// The graphics library's debug text reaches the platform's debug print when no other target is set.
#include <gtest/gtest.h>

#include "FRAMEWORK/debug_print.h"
#include "KAPPO/kpStub.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

TEST(DebugPrintTarget, KpPrintDrawsThroughTheDebugPrintAtItsLocation) {
  kit::RemoveSetupFile();
  kit::RecordingVideo video;
  ASSERT_EQ(video.Init(), kit::RecordingVideo::kNoExit);
  DebugPrintInitFont();
  kpSetDebugPrintTarget(nullptr);  // the platform's debug print
  kpPrintColor(0xFF00FF00u);
  video.device()->ClearRecords();

  // A percent sign in the formatted text stays as it is: the text is drawn, not formatted again.
  kpPrint((3 << 16) | 7, "%d%%", 5);
  const auto& draws = video.device()->Draws();
  ASSERT_EQ(draws.size(), 2u);
  // Column 3, row 7, then the debug print's offset of (30, 20).
  EXPECT_EQ(draws[0].VertexFloats(0)[0], 33.0f);
  EXPECT_EQ(draws[0].VertexFloats(0)[1], 27.0f);
  EXPECT_EQ(draws[1].VertexFloats(0)[0], 33.0f + DebugFontCharWidth('5'));
  EXPECT_EQ(draws[0].VertexWord(0, 6), 0xFF00FF00u);
  kpPrintColor(0xFFFFFFFFu);
  DebugPrintReleaseFont();
}

}  // namespace
