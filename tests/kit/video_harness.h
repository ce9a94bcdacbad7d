// A video object over the recording Direct3D device for tests: the process exit of the fatal paths is
// turned into an exception, message boxes are recorded, and the device is destroyed afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HOST/d3d9/recording.h"

class CVideoWin32;

namespace kit {

class ScopedSetupFile;

// What a test sees instead of the process ending.
struct ProcessExit {
  int code;
};

struct MessageBoxRecord {
  std::string caption;
  std::string text;
};

class RecordingVideo {
 public:
  explicit RecordingVideo(const host::d3d9::RecordingAdapter& adapter = {});
  ~RecordingVideo();
  RecordingVideo(const RecordingVideo&) = delete;
  RecordingVideo& operator=(const RecordingVideo&) = delete;

  // Runs CVideoWin32::Init(2); answers the exit code when the start-up ended the process, else kNoExit.
  int Init();
  static constexpr int kNoExit = -0x7FFFFFFF;
  CVideoWin32* video() const;
  host::d3d9::RecordingDevice* device() const { return host::d3d9::LastRecordingDevice(); }
  const std::vector<MessageBoxRecord>& boxes() const { return boxes_; }

 private:
  std::vector<MessageBoxRecord> boxes_;
};

// Prepares a start-up on the real OpenGL back end with a windowed width x height output: no video object,
// the process exit turned into ProcessExit, message boxes silenced, and a "setup.dat" asking for that
// output (kept alive by *file). False, with the reason, when no OpenGL 3.3 core context can be had here.
bool PrepareOpenGLVideo(int width, int height, std::unique_ptr<ScopedSetupFile>* file, std::string* why);

}  // namespace kit
