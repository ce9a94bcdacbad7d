// A video object over the recording Direct3D device for tests: the process exit of the fatal paths is
// turned into an exception, message boxes are recorded, and the device is destroyed afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HOST/d3d9/recording.h"

class CVideoWin32;

namespace kit {

class ScopedCurrentFolder;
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

// The graphics library on a plain 640 x 480 screen (projection 500, centred, square pixels) over an
// initialised video object: a fresh polygon queue, the identity at the stack's base, the default render
// state and the given vertex work buffer. What the drawing benchmarks stand on.
void StartPlainScreen(void* workBuffer, s32 entries);

// Opens the screen (the 640 x 480 virtual screen, 60 Hz) on a recording video object whose desktop is
// width x height: the application remade with folder current (kept so by *cwd) and its console memory
// mapped, a fresh matrix stack, and no "setup.dat". nullptr when the memory cannot be mapped.
std::unique_ptr<RecordingVideo> StartRecordingScreen(const std::string& folder, u32 width, u32 height,
                                                     std::unique_ptr<ScopedCurrentFolder>* cwd);

// Prepares a start-up on the real OpenGL back end with a windowed width x height output: no video object,
// the process exit turned into ProcessExit, message boxes silenced, and a "setup.dat" asking for that
// output (kept alive by *file). False, with the reason, when no OpenGL 3.3 core context can be had here.
bool PrepareOpenGLVideo(int width, int height, std::unique_ptr<ScopedSetupFile>* file, std::string* why);

enum class OpenGLStart { kStarted, kUnavailable, kRefused };

// PrepareOpenGLVideo, then CVideoWin32::Init(2) on that output; *video is the started video object.
// kUnavailable (a test skips) when this machine has no OpenGL 3.3 core context, kRefused (a test fails)
// when the start-up ended the process or left the video object uninitialised; *why says which.
OpenGLStart StartOpenGLVideo(int width, int height, std::unique_ptr<ScopedSetupFile>* file, CVideoWin32** video,
                             std::string* why);

// Destroys the video object and gives the process exit and message boxes back to their defaults.
void StopOpenGLVideo();

// The back buffer's pixels, expected to be width pixels a row; fails the test when they cannot be read.
std::vector<u32> ReadOpenGLPixels(CVideoWin32* video, int width);

}  // namespace kit
