// Shared test main: every test runs with recording sinks, a private user-data folder and no display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"

namespace {

class SinkReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { kit::RecordedReports().Clear(); }
  // The graphics library keeps pointers to the caller's matrix buffer and texture list; tests hand it
  // their own, so put it back on memory that outlives every test.
  void OnTestEnd(const testing::TestInfo&) override {
    static Matrix44 stack[32];
    kpInitMatrix(stack, 32, 0);
    static TextureList none{nullptr, 0};
    kpSetTextureList(&none);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  static kit::TempDir userData;
  setenv("XDG_DATA_HOME", userData.path().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  kit::InstallRecordingSinks();
  testing::UnitTest::GetInstance()->listeners().Append(new SinkReset);
  return RUN_ALL_TESTS();
}
