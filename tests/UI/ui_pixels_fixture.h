// Shared set-up of the menu pixel tests: an install folder of the test's own pictures, one-glyph fonts and
// strings, made current, and the video object started on the real OpenGL back end (offscreen, Mesa's
// software renderer) at a quarter of the 1280 x 720 layout.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "kit/font_writer.h"
#include "kit/png_writer.h"
#include "kit/setup_file.h"
#include "kit/strings_table.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace uipixels {

constexpr int kW = 320, kH = 180;

class UiPixels : public testing::Test {
 protected:
  void SetUp() override {
    WriteInstall();
    env_ = std::make_unique<kit::ScopedEnv>("LC_ALL", "en_US.UTF-8");
    DestroyApplication();
    DestroySteamWrapper();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    GetApplication()->SetupDirectories();

    std::string why;
    const kit::OpenGLStart started = kit::StartOpenGLVideo(kW, kH, &file_, &v_, &why);
    if (started == kit::OpenGLStart::kUnavailable) GTEST_SKIP() << why;
    ASSERT_EQ(started, kit::OpenGLStart::kStarted) << why;
    Started();
  }
  void TearDown() override {
    kit::StopOpenGLVideo();
    LeaveInstall();
  }

  // Writes the test's files into the install folder before the start-up.
  virtual void WriteInstall() = 0;
  // What the test sets up once the video object runs.
  virtual void Started() {}

  void LeaveInstall() {
    DestroyApplication();
    DestroySteamWrapper();
    cwd_.reset();
    env_.reset();
  }

  // A picture of one colour under CUSTOM/.
  void Picture(const char* name, u32 w, u32 h, u32 argb) {
    install_.Write(std::string("CUSTOM/") + name, kit::BuildPng(w, h, std::vector<uint32_t>(size_t(w) * h, argb)));
  }
  // A font under CUSTOM/ whose one glyph is a white 8 x 12 block.
  void BlockFont(const char* name) {
    kit::FontFile f;
    f.glyphHeight = 12;
    f.rowLength = 8;
    f.glyphs = {{0, 0, 8, 12, 0, 8}};
    for (uint32_t y = 0; y < 12; ++y)
      for (uint32_t x = 0; x < 8; ++x) f.Texel(x, y) = 0xFFFF;
    install_.Write(std::string("CUSTOM/") + name, kit::BuildFont(f));
  }

  // The pixel under a point of the layout.
  u32 At(float layoutX, float layoutY) {
    const std::vector<u32> p = kit::ReadOpenGLPixels(v_, kW);
    const int x = static_cast<int>(layoutX * kW / 1280), y = static_cast<int>(layoutY * kH / 720);
    return p[static_cast<size_t>(y * kW + x)] & 0xFFFFFF;
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedEnv> env_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::ScopedSetupFile> file_;
  CVideoWin32* v_ = nullptr;
};

}  // namespace uipixels
