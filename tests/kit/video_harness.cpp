/*
 * Puts the video object on either the recording back end or real OpenGL and takes it down again.
 * Both ways share global state: the video object, the chosen back end, and the exit and
 * message-box handlers. Each start destroys the old video object before it picks a back end, then
 * installs a handler that throws ProcessExit, which the code calling CVideoWin32::Init catches and
 * turns into a result. The handlers stay in place until the matching teardown.
 */
#include "kit/video_harness.h"

#include <gtest/gtest.h>

#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"

namespace kit {

RecordingVideo::RecordingVideo(const host::d3d9::RecordingAdapter& adapter) {
  DestroyVideo();
  host::d3d9::UseRecordingBackEnd(adapter);
  host::SetExitHandler([](int code) { throw ProcessExit{code}; });
  // The handler holds this object's address, so the destructor has to clear it before boxes_ goes.
  host::SetMessageBoxHandler([this](const std::string& c, const std::string& t) { boxes_.push_back({c, t}); });
}

RecordingVideo::~RecordingVideo() {
  // The video object goes first, while the recording back end and both handlers it ran with are
  // still in place.
  DestroyVideo();
  host::d3d9::UseOpenGLBackEnd();
  host::SetExitHandler(nullptr);
  host::SetMessageBoxHandler(nullptr);
}

int RecordingVideo::Init() {
  try {
    video()->Init(2);
  } catch (const ProcessExit& e) {
    return e.code;
  }
  // An exit with code 0 is still an exit and comes back as 0, so success needs a value of its own.
  return kNoExit;
}

CVideoWin32* RecordingVideo::video() const { return static_cast<CVideoWin32*>(GetVideo()); }

void StartPlainScreen(void* workBuffer, s32 entries) {
  kpInitPolygonQueue(250000, 150000, -100000, 100000, 50000);
  ScreenState& s = kpScreenState();
  s.screen = {500.0f, 640.0f, 480.0f, 320.0f, 240.0f};
  s.aspectX = s.aspectY = 1.0f;
  kpResetMatrixStack();
  kpUnitMatrix(nullptr);
  kpInitRenderState(nullptr);
  kpInitVertexBuffer(workBuffer, entries);
}

std::unique_ptr<RecordingVideo> StartRecordingScreen(const std::string& folder, u32 width, u32 height,
                                                     std::unique_ptr<ScopedCurrentFolder>* cwd) {
  DestroyApplication();
  *cwd = std::make_unique<ScopedCurrentFolder>(folder);
  if (!GetApplication()->MapPLMemory()) return nullptr;
  // Static because the matrix library keeps the pointer after this function returns.
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  RemoveSetupFile();
  host::d3d9::RecordingAdapter a;
  a.displayMode.Width = width;
  a.displayMode.Height = height;
  auto video = std::make_unique<RecordingVideo>(a);
  const s32 mode[3] = {49, 0, 2};
  kpInitScreen(mode);
  return video;
}

bool PrepareOpenGLVideo(int width, int height, std::unique_ptr<ScopedSetupFile>* file, std::string* why) {
  std::string reason;
  // Asked before any global state changes: on false the old video object, the handlers and *file
  // are as they were.
  if (!host::d3d9::OpenGLAvailable(&reason)) {
    if (why) *why = "OpenGL 3.3 core is not available offscreen: " + reason;
    return false;
  }
  DestroyVideo();
  host::d3d9::UseOpenGLBackEnd();
  host::SetExitHandler([](int code) { throw ProcessExit{code}; });
  host::SetMessageBoxHandler([](const std::string&, const std::string&) {});
  SetupFile s;
  s.width = width;
  s.height = height;
  s.windowed = 1;
  *file = std::make_unique<ScopedSetupFile>(s);
  return true;
}

OpenGLStart StartOpenGLVideo(int width, int height, std::unique_ptr<ScopedSetupFile>* file, CVideoWin32** video,
                             std::string* why) {
  if (!PrepareOpenGLVideo(width, height, file, why)) return OpenGLStart::kUnavailable;
  *video = static_cast<CVideoWin32*>(GetVideo());
  try {
    (*video)->Init(2);
  } catch (const ProcessExit&) {
    if (why) *why = "start-up on OpenGL refused the card";
    return OpenGLStart::kRefused;
  }
  // Init can also return without an exit and leave the object unusable, so this is checked apart
  // from the catch. After either refusal the handlers are still replaced, and StopOpenGLVideo puts
  // them back.
  if (!(*video)->IsInitialized()) {
    if (why) *why = "the video object is not initialised after the start-up on OpenGL";
    return OpenGLStart::kRefused;
  }
  return OpenGLStart::kStarted;
}

void StopOpenGLVideo() {
  DestroyVideo();
  host::SetExitHandler(nullptr);
  host::SetMessageBoxHandler(nullptr);
}

std::vector<u32> ReadOpenGLPixels(CVideoWin32* video, int width) {
  std::vector<u32> p;
  u32 w = 0, h = 0;
  // Neither check stops the test, so the vector is returned even after a failure and can be empty;
  // look at its size before indexing.
  EXPECT_TRUE(host::d3d9::ReadRenderTarget(video->GetDevice(), nullptr, &p, &w, &h));
  EXPECT_EQ(w, static_cast<u32>(width));
  return p;
}

}  // namespace kit
