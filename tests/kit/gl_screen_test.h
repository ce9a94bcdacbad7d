// A test fixture with the graphics library started on the real OpenGL back end offscreen: a width x height
// windowed output, a matrix stack, four texture slots, a polygon queue and a clear colour. Flush() draws
// the queued frame and reads its pixels back while the frame is still being drawn (from an overlay element,
// drawn last). Skips when this machine has no OpenGL 3.3 core context.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpTex.h"
#include "kit/setup_file.h"

namespace kit {

class OpenGLScreenTest : public testing::Test {
 protected:
  OpenGLScreenTest(int width, int height, u32 backColour) : width_(width), height_(height), back_(backColour) {}
  ~OpenGLScreenTest() override;
  void SetUp() override;
  void TearDown() override;
  // Flushes the frame; the pixels are read while it is drawn (empty when they could not be read).
  void Flush();
  // The pixel at (x, y) of the last flushed frame, without alpha.
  u32 Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)] & 0xFFFFFFu; }
  const std::vector<u32>& pixels() const { return pixels_; }

 private:
  int width_, height_;
  u32 back_;
  std::vector<u32> pixels_;
  std::unique_ptr<ScopedSetupFile> file_;
  std::vector<TextureSlot> slots_;
  bool started_ = false;
};

}  // namespace kit
