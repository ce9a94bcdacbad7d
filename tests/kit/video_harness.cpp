#include "kit/video_harness.h"

#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "kit/setup_file.h"

namespace kit {

RecordingVideo::RecordingVideo(const host::d3d9::RecordingAdapter& adapter) {
  DestroyVideo();
  host::d3d9::UseRecordingBackEnd(adapter);
  host::SetExitHandler([](int code) { throw ProcessExit{code}; });
  host::SetMessageBoxHandler([this](const std::string& c, const std::string& t) { boxes_.push_back({c, t}); });
}

RecordingVideo::~RecordingVideo() {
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
  return kNoExit;
}

CVideoWin32* RecordingVideo::video() const { return static_cast<CVideoWin32*>(GetVideo()); }

bool PrepareOpenGLVideo(int width, int height, std::unique_ptr<ScopedSetupFile>* file, std::string* why) {
  std::string reason;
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

}  // namespace kit
