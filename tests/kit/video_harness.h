// A video object over the recording Direct3D device for tests: the process exit of the fatal paths is
// turned into an exception, message boxes are recorded, and the device is destroyed afterwards.
#pragma once

#include <string>
#include <vector>

#include "HOST/d3d9/recording.h"

class CVideoWin32;

namespace kit {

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

}  // namespace kit
