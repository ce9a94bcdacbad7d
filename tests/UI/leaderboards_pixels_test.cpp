// The leaderboards page through the real OpenGL back end (offscreen, Mesa's software renderer): five rows
// of a board over the test store and the selected tile grown in front of its neighbours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "UI/Leaderboards.h"
#include "UI/Overlay.h"
#include "kit/png_writer.h"
#include "kit/setup_file.h"
#include "kit/store_fixture.h"
#include "kit/strings_table.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

// A quarter of the 1280 x 720 layout.
constexpr int kW = 320, kH = 180;
constexpr u32 kRowColours[5] = {0x0000FF, 0x00FF00, 0xFF00FF, 0x00FFFF, 0x808000};
constexpr u32 kSelectedTile = 0xFF0000;
constexpr u32 kOtherTile = 0x0080FF;

class LeaderboardsPixels : public testing::Test {
 protected:
  void SetUp() override {
    auto picture = [this](const std::string& name, u32 w, u32 h, u32 rgb) {
      install_.Write("CUSTOM/" + name, kit::BuildPng(w, h, std::vector<uint32_t>(size_t(w) * h, 0xFF000000u | rgb)));
    };
    for (int i = 0; i < 5; ++i) picture("LBROW" + std::to_string(i + 1) + ".PNG", 600, 80, kRowColours[i]);
    for (int d = 0; d < 5; ++d)
      for (int k = 0; k < 4; ++k)
        picture("lb" + std::to_string(d) + std::to_string(k) + ".png", 200, 80,
                d == 0 && k == 0 ? kSelectedTile : kOtherTile);
    kit::StringsTable t;
    t.texts.resize(234);
    install_.Write("CUSTOM/STRINGS.STR", t.Bytes());
    env_ = std::make_unique<kit::ScopedEnv>("LC_ALL", "en_US.UTF-8");
    DestroyApplication();
    DestroySteamWrapper();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    GetApplication()->SetupDirectories();

    std::string why;
    if (!kit::PrepareOpenGLVideo(kW, kH, &file_, &why)) GTEST_SKIP() << why;
    v_ = static_cast<CVideoWin32*>(GetVideo());
    try {
      v_->Init(2);
    } catch (const kit::ProcessExit&) {
      FAIL() << "start-up on OpenGL refused the card";
    }
    ASSERT_TRUE(v_->IsInitialized());
    // The store of the test only now: the start-up reads "setup.dat" from the usual user-data folder.
    store_ = std::make_unique<kit::StoreFixture>();
    store_->Start();
    ResetFrameClock();
  }
  void TearDown() override {
    ClearOverlays();
    DestroyVideo();
    host::SetExitHandler(nullptr);
    host::SetMessageBoxHandler(nullptr);
    DestroyApplication();
    SetGameSuspended(false);
    store_.reset();
    DestroySteamWrapper();
    ResetFrameClock();
    cwd_.reset();
    env_.reset();
  }
  // One frame of 1/30 s: the store's answers, then the element tree.
  void Frame() {
    FrameClock* clock = GetFrameClock();
    clock->delta = 1.0 / 30;
    clock->total += clock->delta;
    GetSteamWrapper()->Update();
    GetLeaderboardRequest()->CheckTimeout();
    v_->UpdateOverlays();
  }
  // The pixel under a point of the layout.
  u32 At(float layoutX, float layoutY) {
    std::vector<u32> p;
    u32 w = 0, h = 0;
    EXPECT_TRUE(host::d3d9::ReadRenderTarget(v_->GetDevice(), nullptr, &p, &w, &h));
    EXPECT_EQ(w, static_cast<u32>(kW));
    const int x = static_cast<int>(layoutX * kW / 1280), y = static_cast<int>(layoutY * kH / 720);
    return p[static_cast<size_t>(y * kW + x)] & 0xFFFFFF;
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedEnv> env_;
  std::unique_ptr<kit::StoreFixture> store_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::ScopedSetupFile> file_;
  CVideoWin32* v_ = nullptr;
};

TEST_F(LeaderboardsPixels, FiveRowsAndTheSelectedTileInFront) {
  for (int i = 0; i < 5; ++i) {
    const u64 user = 500 + i;
    store_->store().friends.insert(user);
    store_->store().AddEntry("LEADERBOARD_0", user, "P" + std::to_string(i), 100 - i);
  }
  auto* page = new Leaderboards;
  PushOverlay(page, true);
  // The opening fade, the build, the answer, and the rows' second of popping in.
  for (int i = 0; i < 90; ++i) Frame();
  ASSERT_EQ(page->state, Leaderboards::kShowing);
  // A fixed point of the selected tile's pulse: 1.2 + 0.1 sin(pi / 2) = 1.3.
  page->tiles[0]->timer = 0.25;
  page->tiles[0]->Update();
  ASSERT_FLOAT_EQ(page->tiles[0]->scaleX, 1.3f);
  v_->BeginFrame(0x000000);
  v_->RenderOverlays();

  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(450, 200.0f + 96 * i), kRowColours[i]) << "row " << i;
  // Between the rows and left of them: nothing.
  EXPECT_EQ(At(450, 248), 0u);
  EXPECT_EQ(At(130, 200), 0u);
  // The selected tile (200 x 80 around (854, 100)) at 1.3 times its size over its neighbours.
  EXPECT_EQ(At(780, 120), kSelectedTile);
  EXPECT_EQ(At(739, 120), kSelectedTile);
  EXPECT_EQ(At(960, 130), kSelectedTile);  // over the tile of board 1
  EXPECT_EQ(At(715, 120), 0u);
  // An unselected tile keeps its size: board 5 ends at x 1060.
  EXPECT_EQ(At(1040, 350), kOtherTile);
  EXPECT_EQ(At(1075, 318), 0u);
}

}  // namespace
