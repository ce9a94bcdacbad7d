#include "kit/video_harness.h"

#include "FRAMEWORK/video_win32.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"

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

}  // namespace kit
