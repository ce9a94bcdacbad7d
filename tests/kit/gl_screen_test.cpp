/*
 * Starts the library for each test and takes it down again, with started_ telling TearDown how far
 * SetUp got. Flush hangs a PixelGrab over the frame as an overlay, so the pixels are copied out
 * while kpFlushFrame is still drawing. They stay in pixels_ for the test to read until the next
 * flush.
 */
#include "kit/gl_screen_test.h"

#include <string>

#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "KAPPO/kpFlush.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace kit {
namespace {

class PixelGrab : public RenderElement {
 public:
  PixelGrab(std::vector<u32>* pixels, int width, int height) : pixels_(pixels), width_(width), height_(height) {}
  void Render(const float*, float) override {
    u32 w = 0, h = 0;
    pixels_->clear();
    host::d3d9::ReadRenderTarget(static_cast<CVideoWin32*>(GetVideo())->GetDevice(), nullptr, pixels_, &w, &h);
    // A target of another size would make Pixel's row arithmetic wrong, so its pixels are dropped.
    if (w != static_cast<u32>(width_) || h != static_cast<u32>(height_)) pixels_->clear();
  }

 private:
  std::vector<u32>* pixels_;
  int width_, height_;
};

}  // namespace

OpenGLScreenTest::~OpenGLScreenTest() = default;

void OpenGLScreenTest::SetUp() {
  std::string why;
  if (!PrepareOpenGLVideo(width_, height_, &file_, &why)) GTEST_SKIP() << why;
  // Static, so that the array outlives SetUp.
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  const s32 mode[3] = {49, 0, 2};
  try {
    kpInitScreen(mode);
  } catch (const ProcessExit&) {
    // FAIL returns from SetUp with started_ still false, so TearDown skips the library's own
    // shutdown.
    FAIL() << "start-up on OpenGL refused the card";
  }
  slots_.assign(4, TextureSlot{});
  kpInitTexture(slots_.data(), 4);
  kpInitPolygonQueue(20, 0, -10, 0, 10);
  kpSetBackColor(back_);
  started_ = true;
}

void OpenGLScreenTest::TearDown() {
  if (started_) {
    kpExitPolygonQueue();
    // Takes the slot array away from the library before slots_ is destroyed with the fixture.
    kpInitTexture(nullptr, 0);
    kpInitRenderState(nullptr);
    kpSet3DControl(0);
  }
  DestroyVideo();
  host::SetExitHandler(nullptr);
  host::SetMessageBoxHandler(nullptr);
}

void OpenGLScreenTest::Flush() {
  GetVideo()->AddOverlay(new PixelGrab(&pixels_, width_, height_));
  kpFlushFrame();
  GetVideo()->ClearRoot();
}

}  // namespace kit
